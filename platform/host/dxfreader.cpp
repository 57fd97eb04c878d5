// The drawing file reader: DXF text (R12 to 2018, ASCII) into a database.
//
// The text is split into groups first, then into sections and records (one
// record per group 0), and only then turned into objects, so that sections
// may come in any order and references may point forward. Objects are built
// in a fresh database that replaces the caller's only when the whole file
// was read.
#include "platform/host/dxfio.h"

#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/entities.h"
#include "platform/host/hugepages.h"
#include "platform/host/layout.h"
#include "platform/host/symtab.h"
#include "platform/win/codepage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <iconv.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---------------------------------------------------------------- tokenizer

namespace
{
// The length of a UTF-8 byte-order mark at the start of text (0 or 3).
size_t byteOrderMark(std::string_view text)
{
    return text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
                   static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF
               ? 3
               : 0;
}

constexpr uint64_t kOnes = 0x0101010101010101ull;

// The ends of the lines among the 64 bytes at p, one bit a byte (bit i for
// p[i]): every LF, and every CR that no LF follows (after is the byte that
// follows the 64, 0 at the end of the text). Lines are found from these
// masks a block at a time, so that where one group ends need not be known
// to look for the next. crlf gets the LFs that follow a CR (crBefore: the
// byte before the 64 is one), whose lines end a byte earlier.
[[gnu::always_inline]] inline uint64_t lineEnds64(const char* p, char after, bool crBefore, uint64_t& crlf)
{
    uint64_t lf = 0, cr = 0;
#if defined(__SSE2__)
    const __m128i nl = _mm_set1_epi8('\n'), ret = _mm_set1_epi8('\r');
    for (int i = 0; i < 4; ++i)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        lf |= uint64_t(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl)))) << (16 * i);
        cr |= uint64_t(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, ret)))) << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i)
    {
        lf |= uint64_t(p[i] == '\n') << i;
        cr |= uint64_t(p[i] == '\r') << i;
    }
#endif
    crlf = lf & ((cr << 1) | uint64_t(crBefore));
    const uint64_t lfAfter = (lf >> 1) | (uint64_t(after == '\n') << 63);
    return lf | (cr & ~lfAfter);
}

struct BlockEnds
{
    uint64_t ends, crlf;
};

// The line ends of the block of the text at p; the last one, shorter than
// 64 bytes, is looked at in a copy padded with bytes that end no line.
[[gnu::always_inline]] inline BlockEnds blockEnds(const char* p, const char* end, bool crBefore)
{
    BlockEnds b;
    const size_t left = static_cast<size_t>(end - p);
    if (left > 64)
    {
        b.ends = lineEnds64(p, p[64], crBefore, b.crlf);
        return b;
    }
    char pad[64] = {};
    std::memcpy(pad, p, left);
    b.ends = lineEnds64(pad, 0, crBefore, b.crlf);
    return b;
}

// The next line of the text, [b, e) without its line end (LF, CR LF or
// CR); false when the text has no more bytes.
[[gnu::always_inline]] inline bool nextLine(zhost::DxfLineCursor& c, const char* end, const char*& b,
                                            const char*& e)
{
    while (c.ends == 0)
    {
        if (c.scan >= end)
        {
            // No line end left: what is left of the text is its last line.
            if (c.start >= end)
                return false;
            b = c.start;
            e = end;
            c.start = end;
            return true;
        }
        const BlockEnds m = blockEnds(c.scan, end, c.block && c.scan[-1] == '\r');
        c.block = c.scan;
        c.ends = m.ends;
        c.crlf = m.crlf;
        c.scan = end - c.scan > 64 ? c.scan + 64 : end;
    }
    const unsigned at = static_cast<unsigned>(std::countr_zero(c.ends));
    c.ends &= c.ends - 1;
    b = c.start;
    // The CR of a CR LF lies in the line: no line ends between it and its LF.
    e = c.block + at - ((c.crlf >> at) & 1);
    c.start = c.block + at + 1;
    return true;
}

// The codes 0 to 999 as most writers put them, right-aligned in three
// columns, as the three bytes read from the text in the order memcpy
// gives them; 0 (three NULs, whose nibbles give code 0) beyond 999, up to
// the 1665 that any three bytes' nibbles give at most.
constexpr auto kThreeColumns = []
{
    std::array<uint32_t, 1666> t{};
    for (uint32_t c = 0; c < 1000; ++c)
    {
        const uint32_t b0 = c >= 100 ? '0' + c / 100 : ' ';
        const uint32_t b1 = c >= 10 ? '0' + c / 10 % 10 : ' ';
        const uint32_t b2 = '0' + c % 10;
        t[c] = std::endian::native == std::endian::little ? b0 | b1 << 8 | b2 << 16
                                                          : b0 << 24 | b1 << 16 | b2 << 8;
    }
    return t;
}();

// The code of a code line as writers put it, k bytes long and the first
// eight bytes of it (and of what follows) in w: blanks, then one to four
// digits. -1 for anything else (a sign, a tab, blanks after the digits, a
// code above 5000), which is left to the full rules; they read the same
// code from what this takes. The byte after the line must be no blank.
inline int writtenCode(uint64_t w, size_t k)
{
    if (k >= 8)
        return -1;
    // Byte k is no blank, so the first byte that is not one lies at or before it.
    const unsigned b = static_cast<unsigned>(std::countr_zero(w ^ (kOnes * ' '))) / 8;
    const unsigned n = static_cast<unsigned>(k) - b;
    if (n - 1 >= 4)
        return -1; // no digits, or more than a code may have
    const uint32_t mask = static_cast<uint32_t>((uint64_t(1) << (8 * n)) - 1);
    const uint32_t x = static_cast<uint32_t>(w >> (8 * b)) & mask;
    // Digits are 0x30 to 0x39: high nibble 3, and still 3 with 6 added to
    // the low one. A carry out of a byte needs one of 0xFA or more, which
    // fails the first test.
    if ((x & 0xF0F0F0F0u) != (0x30303030u & mask) ||
        ((x + 0x06060606u) & 0xF0F0F0F0u & mask) != (0x30303030u & mask))
        return -1;
    // The digits right-aligned in four bytes, the first one lowest, then
    // combined in pairs.
    const uint32_t d = (x & 0x0F0F0F0Fu) << (8 * (4 - n));
    const uint32_t pairs = (d * 10 + (d >> 8)) & 0x00FF00FFu;
    const uint32_t c = (pairs * 100 + (pairs >> 16)) & 0xFFFFu;
    return c > 5000 ? -1 : static_cast<int>(c);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

enum class Scan
{
    Group,
    End,       // no more groups (the text, or a blank last line, ends)
    BadCode,   // a code line that is not a code
    NoValue,   // a code line without its value line
    LongValue, // a value line of 4 GiB or more
};

// The code line [q, e) by the full rules: blanks, an optional minus,
// digits, blanks. last says whether it is the last line of the text.
Scan codeLine(const char* q, const char* e, bool last, int& code)
{
    while (q < e && isBlank(*q))
        ++q;
    const bool negative = q < e && *q == '-';
    if (negative)
        ++q;
    const char* digits = q;
    int c = 0;
    for (; q < e && static_cast<unsigned>(*q - '0') < 10; ++q)
        if (c <= 5000)
            c = c * 10 + (*q - '0');
    const bool noDigits = q == digits;
    while (q < e && isBlank(*q))
        ++q;
    const bool atLineEnd = q == e;
    if (noDigits && !negative && atLineEnd && last)
        return Scan::End;
    if (noDigits || !atLineEnd || c > (negative ? 10 : 5000))
        return Scan::BadCode;
    code = negative ? -c : c;
    return Scan::Group;
}

// The code of the code line [b, e) as most writers put it (see
// kThreeColumns and writtenCode), -1 for any other form. The four bytes
// at b are in the text, which ends at end.
[[gnu::always_inline]] inline int writersCode(const char* b, const char* e, const char* end)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        if (e - b == 3)
        {
            // The digits' low nibbles give the code; a blank's is 0. The
            // code's own form then says whether the line was it (other
            // bytes' nibbles may add up to 1665). One multiply puts ten
            // times the first nibble plus the second in the low byte (each
            // byte of the product stays below 166, so none carries).
            uint32_t w;
            std::memcpy(&w, b, 4);
            w &= 0xFFFFFFu;
            const uint32_t d = w & 0x0F0F0Fu;
            const uint32_t c = ((d * (10 * 256 + 1)) >> 8 & 0xFF) * 10 + (d >> 16);
            if (kThreeColumns[c] == w)
                return static_cast<int>(c);
        }
        if (end - b >= 8)
        {
            uint64_t w;
            std::memcpy(&w, b, 8);
            return writtenCode(w, static_cast<size_t>(e - b));
        }
    }
    return -1;
}

// The next group: its code line and its value line. Called for every
// group of a drawing, so the state is the caller's; lines counts the
// lines read.
[[gnu::always_inline]] inline Scan scanGroup(zhost::DxfLineCursor& cur, const char* end, int& code,
                                             const char*& value, size_t& size, size_t& lines)
{
    // Most groups have both their line ends in the block at hand: both
    // lines are taken at once, the value line is short and the code line
    // is not the text's last.
    if (const uint64_t rest = cur.ends & (cur.ends - 1); rest != 0) [[likely]]
    {
        const unsigned at = static_cast<unsigned>(std::countr_zero(cur.ends));
        const unsigned vat = static_cast<unsigned>(std::countr_zero(rest));
        const char* b = cur.start;
        const char* e = cur.block + at - ((cur.crlf >> at) & 1);
        const char* vb = cur.block + at + 1;
        const char* ve = cur.block + vat - ((cur.crlf >> vat) & 1);
        int c = writersCode(b, e, end);
        if (c < 0)
        {
            if (codeLine(b, e, false, c) != Scan::Group)
            {
                ++lines;
                return Scan::BadCode;
            }
        }
        cur.ends = rest & (rest - 1);
        cur.start = cur.block + vat + 1;
        lines += 2;
        code = c;
        value = vb;
        size = static_cast<size_t>(ve - vb);
        return Scan::Group;
    }
    const char* b;
    const char* e;
    if (!nextLine(cur, end, b, e))
        return Scan::End;
    ++lines;
    int c = end - b >= 4 ? writersCode(b, e, end) : -1;
    if (c < 0)
        if (Scan s = codeLine(b, e, cur.start >= end, c); s != Scan::Group)
            return s;
    if (!nextLine(cur, end, b, e))
        return Scan::NoValue;
    ++lines;
    size = static_cast<size_t>(e - b);
    if (size > UINT32_MAX)
        return Scan::LongValue;
    code = c;
    value = b;
    return Scan::Group;
}

Acad::ErrorStatus scanStatus(Scan s)
{
    switch (s)
    {
    case Scan::Group:
    case Scan::End:
        return Acad::eOk;
    case Scan::NoValue:
        return Acad::eDwgNeedsRecovery;
    case Scan::BadCode:
    case Scan::LongValue:
        break;
    }
    return Acad::eBadDxfSequence;
}
} // namespace

namespace zhost
{
DxfTokenizer::DxfTokenizer(std::string_view text) : m_text(text)
{
    m_cursor.start = m_cursor.scan = text.data() + byteOrderMark(text);
}

bool DxfTokenizer::next(DxfFileToken& token)
{
    if (m_status != Acad::eOk)
        return false;
    const char* value = nullptr;
    size_t size = 0;
    int code = 0;
    const Scan s = scanGroup(m_cursor, m_text.data() + m_text.size(), code, value, size, m_line);
    m_status = scanStatus(s);
    if (s != Scan::Group)
        return false;
    token.code = code;
    token.data = value;
    token.size = static_cast<uint32_t>(size);
    return true;
}

size_t dxfLineAt(std::string_view text, const char* at)
{
    const char* p = text.data();
    const char* last = p + text.size();
    const char* end = at < last ? at : last;
    size_t line = 1;
    for (; p < end; ++p)
    {
        if (*p == '\n')
            ++line;
        else if (*p == '\r' && !(p + 1 < last && p[1] == '\n'))
            ++line;
    }
    return line;
}

bool dxfLooksBinary(std::string_view bytes)
{
    // A binary DXF file opens with a short sentinel line ending in
    // "Binary DXF", CR LF, SUB and NUL; text DXF never holds SUB and NUL there.
    static constexpr std::string_view kSentinelEnd("Binary DXF\r\n\x1a\0", 14);
    if (bytes.substr(0, 40).find(kSentinelEnd) != std::string_view::npos)
        return true;
    // The host's binary drawings start with their version ("AC1024") and
    // carry control bytes right after it.
    if (bytes.size() >= 8 && bytes.substr(0, 4) == "AC10")
    {
        for (size_t i = 6; i < std::min<size_t>(bytes.size(), 32); ++i)
        {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b < 0x09 || (b > 0x0D && b < 0x20))
                return true;
        }
    }
    return false;
}
} // namespace zhost

// ---------------------------------------------------------------- reader

namespace
{
// Leaves the elements of a table it makes room for as they are: the token
// table is sized from the text before the scan, and pages never written
// cost no memory.
template <class T> struct UninitializedAllocator : std::allocator<T>
{
    template <class U> struct rebind
    {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// A group as the reader keeps it (a drawing holds millions): where its value
// line starts in the text, its code and the value's length (kLongValue for a
// value longer than that, whose end is looked for again).
struct Token
{
    uint32_t at;
    int16_t code;
    uint16_t size;
};
constexpr uint16_t kLongValue = 0xFFFF;

// Handles above this are taken as damage rather than handles: real drawings
// stay far below it, and the database's handle seed must not wrap.
constexpr uint64_t kMaxHandle = uint64_t(1) << 52;

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool wequalsNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

std::string_view trimmedBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Most values carry no blanks: those are answered at once, in line (the
// reader asks for nearly every group).
[[gnu::always_inline]] inline std::string_view trimmed(std::string_view s)
{
    if (!s.empty() && s.front() != ' ' && s.front() != '\t' && s.back() != ' ' && s.back() != '\t')
        return s;
    return trimmedBlanks(s);
}

// Into out, whose buffer is used again.
void widenAsciiInto(std::string_view s, std::wstring& out)
{
    out.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<wchar_t>(static_cast<unsigned char>(s[i]));
}

std::wstring widenAscii(std::string_view s)
{
    std::wstring w(s.size(), L'\0');
    for (size_t i = 0; i < s.size(); ++i)
        w[i] = static_cast<unsigned char>(s[i]);
    return w;
}

bool isAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Strict UTF-8: false on any malformed sequence (the caller then tries the
// file's code page, as some programs write 8-bit text into new versions).
bool decodeUtf8(std::string_view in, std::wstring& out)
{
    out.clear();
    out.reserve(in.size());
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    size_t n = in.size();
    for (size_t i = 0; i < n;)
    {
        unsigned c = p[i];
        if (c < 0x80)
        {
            out.push_back(static_cast<wchar_t>(c));
            ++i;
            continue;
        }
        int extra;
        unsigned cp;
        if ((c & 0xE0) == 0xC0)
        {
            extra = 1;
            cp = c & 0x1F;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            extra = 2;
            cp = c & 0x0F;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            extra = 3;
            cp = c & 0x07;
        }
        else
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            if (i + k >= n)
                return false;
            unsigned cc = p[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out.push_back(static_cast<wchar_t>(cp));
        i += extra + 1;
    }
    return true;
}

constexpr int hexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Text of a drawing file: UTF-8 from AC1021 on, the drawing's code page
// before (936 unless $DWGCODEPAGE names another known one), where
// characters outside it come as \U+XXXX (and \M+nXXXX for double-byte
// code pages).
class TextDecoder
{
public:
    TextDecoder() = default;
    ~TextDecoder()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
        if (m_latin != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_latin);
    }
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    void configure(std::string_view acadver, std::string_view codepage)
    {
        int version = 0;
        acadver = trimmed(acadver);
        if (acadver.size() > 2 && equalsNoCase(acadver.substr(0, 2), "AC"))
            std::from_chars(acadver.data() + 2, acadver.data() + acadver.size(), version);
        m_utf8 = version >= 1021;
        std::string cp(trimmed(codepage));
        for (auto& ch : cp)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        std::string iconvName;
        if (cp == "UTF8" || cp == "UTF-8")
            m_utf8 = true;
        else if (cp.rfind("ANSI_", 0) == 0)
            iconvName = "CP" + cp.substr(5);
        else if (cp.rfind("DOS", 0) == 0)
            iconvName = "CP" + cp.substr(3);
        else if (cp == "BIG5")
            iconvName = "BIG5";
        else if (cp == "KSC5601")
            iconvName = "CP949";
        else if (cp == "JOHAB")
            iconvName = "JOHAB";
        else if (cp.rfind("ISO8859-", 0) == 0)
            iconvName = "ISO-8859-" + cp.substr(8);
        if (iconvName == "CP936" || iconvName.empty())
            return; // GBK through the platform's conversion
        m_cd = iconv_open("WCHAR_T", iconvName.c_str());
    }
    bool utf8() const { return m_utf8; }

    // decode(bytes) into out, whose buffer is used again: most values are
    // plain ASCII and need no more than widening.
    void decodeInto(std::string_view bytes, std::wstring& out) const
    {
        bool plain = true;
        for (char c : bytes)
            plain = plain && static_cast<unsigned char>(c) < 0x80 && (m_utf8 || c != '\\');
        if (plain)
            widenAsciiInto(bytes, out);
        else if (!m_utf8 || !decodeUtf8(bytes, out))
            out = decode(bytes);
    }

    std::wstring decode(std::string_view bytes) const
    {
        if (!m_utf8 && bytes.find('\\') != std::string_view::npos)
            return escapedCodePage(bytes);
        if (isAscii(bytes))
            return widenAscii(bytes);
        std::wstring w;
        if (m_utf8 && decodeUtf8(bytes, w))
            return w;
        return codePage(bytes);
    }

private:
    std::wstring codePage(std::string_view bytes) const
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
        {
            // Text that is not valid code page 936 was written in another
            // (older files often say none): Windows-1252 reads every byte.
            int n = MultiByteToWideChar(CP_GBK, MB_ERR_INVALID_CHARS, bytes.data(),
                                        static_cast<int>(bytes.size()), nullptr, 0);
            if (n > 0 || bytes.empty())
                return GbkToWide(bytes);
            if (m_latin == reinterpret_cast<iconv_t>(-1))
                m_latin = iconv_open("WCHAR_T", "CP1252");
            return convert(m_latin, bytes);
        }
        return convert(m_cd, bytes);
    }

    static std::wstring convert(iconv_t cd, std::string_view bytes)
    {
        if (cd == reinterpret_cast<iconv_t>(-1))
            return GbkToWide(bytes);
        std::wstring out(bytes.size() + 1, L'\0');
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(bytes.data());
        size_t srcLeft = bytes.size();
        char* dst = reinterpret_cast<char*>(out.data());
        size_t dstLeft = out.size() * sizeof(wchar_t);
        while (srcLeft > 0)
        {
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
                break;
            if (dstLeft < sizeof(wchar_t))
                break;
            // An undecodable byte becomes '?'.
            *reinterpret_cast<wchar_t*>(dst) = L'?';
            dst += sizeof(wchar_t);
            dstLeft -= sizeof(wchar_t);
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize((reinterpret_cast<wchar_t*>(dst) - out.data()));
        return out;
    }

    // The escapes are taken from the bytes before the code page reads them:
    // their backslash (0x5C) is also a valid trail byte of code page 936, and
    // a pair read across it swallows the escape. Where an escape could also
    // be the end of a double-byte character, the escape wins; the lead byte
    // left alone then shows the text is not 936 (a file with no code page
    // that writes Windows-1252 letters before \U+XXXX escapes).
    std::wstring escapedCodePage(std::string_view bytes) const
    {
        std::vector<std::string_view> runs;
        std::vector<wchar_t> escapes; // escapes[k] follows runs[k]
        size_t start = 0;
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            wchar_t c = 0;
            if (size_t n = bytes[i] == '\\' ? escapeAt(bytes.substr(i), c) : 0)
            {
                runs.push_back(bytes.substr(start, i - start));
                escapes.push_back(c);
                i += n - 1;
                start = i + 1;
            }
        }
        runs.push_back(bytes.substr(start));
        bool gbk = true;
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            for (std::string_view r : runs)
                if (!isAscii(r) && MultiByteToWideChar(CP_GBK, MB_ERR_INVALID_CHARS, r.data(),
                                                       static_cast<int>(r.size()), nullptr, 0) <= 0)
                    gbk = false;
        if (!gbk && m_latin == reinterpret_cast<iconv_t>(-1))
            m_latin = iconv_open("WCHAR_T", "CP1252");
        std::wstring out;
        for (size_t k = 0; k < runs.size(); ++k)
        {
            if (isAscii(runs[k]))
                out += widenAscii(runs[k]);
            else if (m_cd != reinterpret_cast<iconv_t>(-1))
                out += convert(m_cd, runs[k]);
            else
                out += gbk ? GbkToWide(runs[k]) : convert(m_latin, runs[k]);
            if (k < escapes.size())
                out.push_back(escapes[k]);
        }
        return out;
    }

    // The length of the escape at the start of s and its character, or 0:
    // \U+XXXX, a character outside the code page; \M+5XXXX, a double-byte
    // character of code page 936.
    static size_t escapeAt(std::string_view s, wchar_t& c)
    {
        auto hex4 = [&](size_t at, int& v)
        {
            v = 0;
            for (size_t k = at; k < at + 4; ++k)
            {
                int d = hexDigit(static_cast<wchar_t>(static_cast<unsigned char>(s[k])));
                if (d < 0)
                    return false;
                v = v * 16 + d;
            }
            return true;
        };
        int v = 0;
        if (s.size() >= 7 && (s[1] == 'U' || s[1] == 'u') && s[2] == '+' && hex4(3, v) && v != 0)
        {
            c = static_cast<wchar_t>(v);
            return 7;
        }
        if (s.size() >= 8 && (s[1] == 'M' || s[1] == 'm') && s[2] == '+' && s[3] == '5' && hex4(4, v))
        {
            char two[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
            std::wstring w = GbkToWide(std::string_view(two, 2));
            if (w.size() == 1 && w[0] != L'?')
            {
                c = w[0];
                return 8;
            }
        }
        return 0;
    }

    bool m_utf8 = false;
    iconv_t m_cd = reinterpret_cast<iconv_t>(-1);
    mutable iconv_t m_latin = reinterpret_cast<iconv_t>(-1);
};

// Undoes the writer's escapes of control characters ("^J" for a line feed,
// "^ " for a caret).
void decodeCarets(std::wstring& s)
{
    if (s.find(L'^') == std::wstring::npos)
        return;
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == L'^' && i + 1 < s.size())
        {
            wchar_t n = s[i + 1];
            if (n == L' ')
            {
                out.push_back(L'^');
                ++i;
                continue;
            }
            if (n >= L'@' && n <= L'_')
            {
                out.push_back(static_cast<wchar_t>(n - L'@'));
                ++i;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    s.swap(out);
}

// Most reals of a drawing are short decimals ("0.0", "-12.5"): read as an
// integer and divided once by a power of ten. That is exact while the
// digits stay below 2^53 and the power of ten is exact (10^22 at most):
// both operands are exact and the division rounds once, as a full
// conversion does. False for anything else, which from_chars then reads.
bool shortDecimal(std::string_view s, double& v)
{
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = s.data();
    const char* const e = p + s.size();
    const bool negative = p < e && *p == '-';
    if (negative)
        ++p;
    if (e - p > 16)
        return false; // more than 15 digits
    uint64_t m = 0;
    const char* const whole = p;
    for (; p < e && static_cast<unsigned>(*p - '0') < 10; ++p)
        m = m * 10 + static_cast<unsigned>(*p - '0');
    const bool hasWhole = p != whole;
    size_t fraction = 0;
    if (p < e && *p == '.')
    {
        const char* const f = ++p;
        for (; p < e && static_cast<unsigned>(*p - '0') < 10; ++p)
            m = m * 10 + static_cast<unsigned>(*p - '0');
        fraction = static_cast<size_t>(p - f);
    }
    if (p != e || (!hasWhole && fraction == 0))
        return false;
    const double d = static_cast<double>(m) / kPow10[fraction];
    v = negative ? -d : d;
    return true;
}

// The digits of a number that has at most eight, as one word: the first
// digit in the lowest byte, each byte its digit's value, zeros in front.
constexpr uint64_t eightDigits(uint64_t d)
{
    d = d * 10 + (d >> 8); // pairs of digits in every other byte
    return (((d & 0x000000FF000000FF) * (100 + (uint64_t(1000000) << 32))) +
            (((d >> 16) & 0x000000FF000000FF) * (1 + (uint64_t(10000) << 32)))) >>
           32;
}

// The short decimals of nearly every real ("0.0", "100.5", "-12.25"): at
// most eight bytes after the sign, digits around one point, read as one
// word without a loop or a branch per digit. The same value as
// shortDecimal: the digits are an exact integer and the division rounds
// once. limit: the end of the text, which the word must not pass. False for
// anything else, which the caller reads as before.
[[gnu::always_inline]] inline bool wordDecimal(const char* p, size_t n, const char* limit, double& v)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080, kZeros = 0x3030303030303030;
    if (limit - p < 9)
        return false; // the word below lies within the text, sign or not
    const bool negative = *p == '-';
    p += negative;
    n -= negative;
    if (n - 2 > 6)
        return false; // not 2 to 8 bytes
    uint64_t w;
    std::memcpy(&w, p, 8);
    const uint64_t inValue = ~uint64_t(0) >> (64 - 8 * n);
    const uint64_t x = w ^ (kOnes * '.');
    const uint64_t points = (x - kOnes) & ~x & kHigh & inValue; // the lowest is exact
    if (!points)
        return false;
    const unsigned k = static_cast<unsigned>(std::countr_zero(points)) >> 3;
    // The digits with the point taken out, in the low n - 1 bytes; what
    // lies above them only borrows and carries upwards, past what is kept.
    const uint64_t before = (uint64_t(1) << (8 * k)) - 1;
    const uint64_t digits = (w & before) | ((w >> (8 * k) >> 8) << (8 * k));
    const uint64_t kept = inValue >> 8;
    if (((digits + kOnes * 0x46) | (digits - kZeros)) & kHigh & kept)
        return false; // a byte that is no digit (a second point among them)
    const uint64_t m = eightDigits(((digits - kZeros) & kept) << (8 * (9 - n)));
    const double d = static_cast<double>(m) / kPow10[n - 1 - k];
    v = negative ? -d : d;
    return true;
}

bool parseReal(std::string_view s, double& v)
{
    if (shortDecimal(s, v))
        return true; // most values, which carry no blanks
    s = trimmed(s);
    if (shortDecimal(s, v))
        return true;
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
    {
        v = 0.0; // some writers leave optional values empty
        return true;
    }
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range)
    {
        v = 0.0;
        return true;
    }
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

// Digits with an optional minus, 18 at most (most integers of a drawing):
// read without from_chars, to the same value.
bool shortInteger(std::string_view s, int64_t& v)
{
    const char* p = s.data();
    const char* const e = p + s.size();
    const bool negative = p < e && *p == '-';
    if (negative)
        ++p;
    if (p == e || e - p > 18)
        return false;
    int64_t m = 0;
    for (; p < e; ++p)
    {
        const unsigned d = static_cast<unsigned>(*p - '0');
        if (d >= 10)
            return false;
        m = m * 10 + static_cast<int64_t>(d);
    }
    v = negative ? -m : m;
    return true;
}

bool parseInt(std::string_view s, int64_t& v)
{
    if (shortInteger(s, v))
        return true;
    s = trimmed(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
    {
        v = 0;
        return true;
    }
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && p == s.data() + s.size())
        return true;
    double d;
    // Integers written as reals ("1.0") by some programs.
    if (parseReal(s, d) && std::fabs(d) < 9.0e18)
    {
        v = static_cast<int64_t>(std::llround(d));
        return true;
    }
    return false;
}

// Each byte's value as a hexadecimal digit, 16 or more for none: a handle's
// digit costs one load rather than three range tests.
constexpr std::array<uint8_t, 256> kHexValue = []
{
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<size_t>(c)] = static_cast<uint8_t>(hexDigit(static_cast<wchar_t>(c)) & 0xFF);
    return t;
}();

// Hexadecimal digits of a handle, narrow or wide; no blanks.
template <class Ch> AcDbHandle handleOfDigits(std::basic_string_view<Ch> s)
{
    if (s.empty() || s.size() > 16)
        return AcDbHandle();
    uint64_t v = 0;
    for (Ch c : s)
    {
        const auto u = static_cast<std::make_unsigned_t<Ch>>(c);
        const unsigned d = u < kHexValue.size() ? kHexValue[u] : 0xFF;
        if (d > 15)
            return AcDbHandle();
        v = (v << 4) | d;
    }
    if (v >= kMaxHandle)
        return AcDbHandle();
    return AcDbHandle(v);
}

// In line: the tokenizer reads every handle group.
inline AcDbHandle parseHandle(std::string_view s)
{
    return handleOfDigits(trimmed(s));
}

// The same for a handle group already read (its text is ASCII: handle
// groups are widened byte for byte, blanks trimmed).
AcDbHandle parseHandle(const std::wstring& s)
{
    return handleOfDigits(std::wstring_view(s));
}

// The record types that end a section's records.
enum class RecordType : uint8_t
{
    Other,
    Section,
    EndSection,
    Eof,
};

// A group 0 as split needs it, taken while its text is at hand: where it is
// in the token table, its value (the record's type, blanks trimmed) and
// whether that ends a section's records (ENDSEC, EOF, SECTION). split then
// finds the records without reading the token table, which is out of the
// cache by then, and the records are read from these notes.
struct Zero
{
    uint32_t index;
    uint32_t at;
    uint32_t size;
    RecordType type;
    bool endsRecords() const { return type != RecordType::Other; }
};

// A record: the groups from one group 0 to the next.
struct Record
{
    std::string_view type;
    const Token* begin = nullptr; // the groups after group 0
    const Token* end = nullptr;
};

// A section's records, seen through the notes of their groups 0: a drawing
// has a million records, and a table of them beside the notes would be as
// much memory again, taken fresh from the system for every read. The note
// after the last record is the section's ENDSEC.
class Records
{
public:
    Records() = default;
    Records(const Zero* zeros, size_t count, const Token* tokens, const char* text)
        : m_zeros(zeros), m_count(count), m_tokens(tokens), m_text(text)
    {
    }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    Record operator[](size_t i) const
    {
        const Zero& z = m_zeros[i];
        return Record{std::string_view(m_text + z.at, z.size), m_tokens + z.index + 1,
                      m_tokens + m_zeros[i + 1].index};
    }
    Record front() const { return (*this)[0]; }
    Record back() const { return (*this)[m_count - 1]; }

    class Iterator
    {
    public:
        Iterator(const Records& r, size_t i) : m_records(&r), m_i(i) {}
        Record operator*() const { return (*m_records)[m_i]; }
        Iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return m_i != o.m_i; }

    private:
        const Records* m_records;
        size_t m_i;
    };
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, m_count); }

private:
    const Zero* m_zeros = nullptr;
    size_t m_count = 0;
    const Token* m_tokens = nullptr;
    const char* m_text = nullptr;
};

struct Section
{
    std::string name;
    Records records;
    const Token* preambleBegin = nullptr; // groups before the first record (the header's variables)
    const Token* preambleEnd = nullptr;
};

// Groups of an object split into what the object header says and the
// object's own data.
struct ObjectHeader
{
    AcDbHandle handle;
    AcDbObjectId owner;
    bool hasOwner = false;
    AcDbObjectId xdict;
    DxfGroupList appGroups;
    // Ranges of the groups that were split, which must outlive the header.
    // splitHeader, which every header goes through, sets them: a header is
    // made for every object read, and with these cleared as well the whole
    // of it is cleared by a string instruction slower than the rest of its
    // making.
    const DxfGroup* body;
    const DxfGroup* bodyEnd;
    const DxfGroup* xdata;
    const DxfGroup* xdataEnd;
    void setBody(const DxfGroupList& groups)
    {
        body = groups.data();
        bodyEnd = body + groups.size();
    }
};

// Subclass markers some R12 types lack and that readers of newer files
// expect before the type's own groups.
const wchar_t* markerForOldType(const std::wstring& type)
{
    static const std::map<std::wstring, const wchar_t*> markers = {
        {L"3DFACE", L"AcDbFace"},       {L"TRACE", L"AcDbTrace"}, {L"SHAPE", L"AcDbShape"},
        {L"VIEWPORT", L"AcDbViewport"}, {L"3DLINE", L"AcDbLine"},
    };
    auto it = markers.find(type);
    return it == markers.end() ? nullptr : it->second;
}

// Subclass markers that writers use for a class this host declares under
// another marker (an array of block references carries its reference data
// under its own marker).
constexpr std::pair<std::wstring_view, const wchar_t*> kMarkerAliases[] = {
    {std::wstring_view(L"AcDbMInsertBlock"), L"AcDbBlockReference"},
};

bool isMarkerAlias(std::wstring_view marker)
{
    return std::any_of(std::begin(kMarkerAliases), std::end(kMarkerAliases),
                       [&](const auto& a) { return marker == a.first; });
}

// Called for records whose markers include an alias (convert counts them).
void aliasMarkers(const AcRxClass* cls, DxfGroupList& groups)
{
    std::vector<std::wstring> declared;
    for (const DxfClassDecl* d : dxfDeclChain(cls))
        for (const DxfSection& s : d->sections)
            if (s.marker)
                declared.emplace_back(s.marker);
    auto has = [&](const std::wstring& m)
    { return std::find(declared.begin(), declared.end(), m) != declared.end(); };
    for (DxfGroup& g : groups)
    {
        if (g.code != 100)
            continue;
        std::wstring m = g.asString();
        if (has(m))
            continue;
        for (const auto& [from, to] : kMarkerAliases)
            if (m == from && has(to))
                g = DxfGroup::str(100, to);
    }
}

// A set of handles: bits while the handles stay near the number of groups
// (as a drawing's handles do), a hash set for those far beyond.
class HandleSet
{
public:
    void expect(size_t groups) { m_limit = 4 * groups + 4096; }
    size_t count(uint64_t h) const
    {
        if (h < m_bits.size())
            return m_bits[h] ? 1 : 0;
        return m_far.count(h);
    }
    void insert(uint64_t h)
    {
        if (h >= m_bits.size() && h < m_limit)
            m_bits.resize(std::min<uint64_t>(std::max<uint64_t>(h + 1, m_bits.size() * 2), m_limit), false);
        if (h < m_bits.size())
            m_bits[h] = true;
        else
            m_far.insert(h);
    }

private:
    std::vector<bool> m_bits;
    std::unordered_set<uint64_t> m_far;
    uint64_t m_limit = 4096;
};

// What tokenize notes of a group beside its token, by code (from -10).
enum class Noted : uint8_t
{
    Nothing,
    Record,       // 0
    Handle,       // 5, 105
    Layer,        // 8
    ExtendedData, // 1001
};
constexpr auto kNotedCodes = []
{
    std::array<Noted, 5011> t{};
    t[10 + 0] = Noted::Record;
    t[10 + 5] = t[10 + 105] = Noted::Handle;
    t[10 + 8] = Noted::Layer;
    t[10 + 1001] = Noted::ExtendedData;
    return t;
}();

inline RecordType recordType(std::string_view t)
{
    switch (t.size())
    {
    case 3:
        return std::memcmp(t.data(), "EOF", 3) == 0 ? RecordType::Eof : RecordType::Other;
    case 6:
        return std::memcmp(t.data(), "ENDSEC", 6) == 0 ? RecordType::EndSection : RecordType::Other;
    case 7:
        return std::memcmp(t.data(), "SECTION", 7) == 0 ? RecordType::Section : RecordType::Other;
    default:
        return RecordType::Other;
    }
}

class Reader
{
public:
    explicit Reader(AcDbDatabase& db) : m_db(db) {}
    Acad::ErrorStatus run(std::string_view bytes);

private:
    [[gnu::noinline]] Acad::ErrorStatus tokenize(std::string_view bytes);
    static void adviseTableHugePages(const void* table, size_t bytes);
    Acad::ErrorStatus split();
    Acad::ErrorStatus convert(const Token* b, const Token* e, DxfGroupList& out);
    void addGroup(DxfGroupList& out); // convert's, when out has no group left to overwrite
    std::wstring text(std::string_view v) const { return m_decoder.decode(v); }
    Acad::ErrorStatus header(const Token* b, const Token* e);
    void configureDecoder();
    void reserveHandles();
    Acad::ErrorStatus classes(const Section& s);
    Acad::ErrorStatus tables(const Section& s);
    Acad::ErrorStatus blockRecords(const Section& s);
    Acad::ErrorStatus blockEntities(const Section& s);
    Acad::ErrorStatus entities(const Records& recs, size_t from, size_t to, AcDbObjectId block,
                               bool modelOrPaper);
    Acad::ErrorStatus objects(const Section& s);
    void createMissingLayers(const std::vector<const Section*>& entitySections);
    void finish();
    // Objects filed in a dictionary without an owner of their own are the
    // dictionary's.
    void adoptDictionaryEntries();
    // Every reference names an object of the drawing or none.
    void resolveReferences();
    void drop(const std::wstring& cause, const std::wstring& what);

public:
    std::vector<std::wstring> notes() const;
    // The line of the file where reading stopped (0 when unknown).
    size_t failedLine() const { return m_failLine; }

private:
    // The groups are moved into h.
    // xdataAt: where the extended data of groups starts (its size when it
    // has none), as convert found it; unknown when groups were changed since.
    static constexpr size_t kUnknown = static_cast<size_t>(-1);
    Acad::ErrorStatus splitHeader(DxfGroupList& groups, int handleCode, ObjectHeader& h,
                                  size_t xdataAt = kUnknown);
    // Makes the object resident with its handle and reads its data.
    Acad::ErrorStatus load(AcDbObject* obj, ObjectHeader& h, AcDbObjectId owner, AcDbObjectId& id);
    AcRxClass* chooseObjectClass(const std::wstring& type, const DxfGroupList& groups);
    // With space, the owner is model or paper space, as the record's groups
    // say, and is given back there.
    Acad::ErrorStatus loadEntity(const Record& rec, AcDbObjectId owner, AcDbObjectId& id,
                                 bool forceProxy = false, AcDbObjectId* space = nullptr);
    // An entity type as the file spells it: its name, and its class where
    // the name alone decides it (entityClassForDxf looks at the groups of
    // the types byGroups names). Taken once per spelling. Each keeps the
    // list its records are converted into: records of one type have the
    // same groups, so a list used again keeps each group's kind and text
    // buffer.
    struct EntityType
    {
        std::wstring name;
        AcRxClass* cls = nullptr;
        bool byGroups = false;
        DxfGroupList groups;
    };
    EntityType& entityType(std::string_view raw);
    Acad::ErrorStatus attachSubentity(AcDbObjectId owner, AcDbObjectId sub);
    Acad::ErrorStatus seqend(const Record& rec, AcDbObjectId owner);
    // Keeps a handle of something that is not an object here (BLOCK, ENDBLK,
    // SEQEND) so that no new object takes it; false when it is taken.
    bool reserveHandle(AcDbHandle h);

    // The number of DXF sections of the class and its parents.
    int sectionCount(const AcRxClass* cls);

    AcDbObjectId tableId(const wchar_t* which) const;
    AcDbObjectId ensureTable(const wchar_t* which, const wchar_t* className);
    AcDbObjectId findRecord(AcDbObjectId table, const std::wstring& name,
                            AcDbObjectId except = AcDbObjectId()) const;
    AcDbObjectId addRecord(AcDbObjectId table, AcDbSymbolTableRecord* rec, const std::wstring& name,
                           AcDbHandle wanted = AcDbHandle());
    AcDbObjectId ensureRecord(AcDbObjectId table, const wchar_t* className, const std::wstring& name);

    // Lines are counted only for a file that is refused.
    size_t codeLine(const Token& t) const { return zhost::dxfLineAt(m_bytes, m_bytes.data() + t.at) - 1; }
    std::string_view value(const Token& t) const
    {
        if (t.size != kLongValue) [[likely]]
            return std::string_view(m_bytes.data() + t.at, t.size);
        return longValue(t);
    }
    [[gnu::noinline]] std::string_view longValue(const Token& t) const
    {
        size_t end = t.at;
        while (end < m_bytes.size() && m_bytes[end] != '\n' && m_bytes[end] != '\r')
            ++end;
        return m_bytes.substr(t.at, end - t.at);
    }

    AcDbDatabase& m_db;
    std::string_view m_bytes;
    std::vector<Token, UninitializedAllocator<Token>> m_tokens;
    std::vector<Zero> m_zeros; // the records' table from split on; never grows after tokenize
    // The highest handle (group 5 or 105) of the records of each section, in
    // the order of the sections' groups 0, for reserveHandles: read while
    // the text is at hand.
    std::vector<uint64_t> m_sectionTops;
    // The groups 8 outside extended data, for createMissingLayers: where
    // they are in m_tokens and their value. A name that repeats the one
    // noted before it in the same part of a section is left out, as most
    // entities are on the layer of the one before.
    struct LayerGroup
    {
        uint32_t index;
        uint32_t at;
        uint32_t size;
    };
    std::vector<LayerGroup> m_layerGroups;
    std::vector<Section> m_sections;
    TextDecoder m_decoder;
    std::string_view m_acadver, m_codepage;
    HandleSet m_usedHandles;  // handles of objects made so far
    std::vector<bool> m_used; // convert's, kept for its capacity
    // What convert saw in the groups it gave last: how many subclass
    // markers, whether one of them is an alias, what the first group 67
    // says, where the extended data starts; and the reference it met last.
    int m_markers = 0;
    bool m_aliasedMarkers = false;
    std::optional<bool> m_paperSpace;
    size_t m_xdataAt = 0;
    std::pair<uint64_t, AcDbObjectId> m_lastRef{0, AcDbObjectId()};
    // What makes resolveReferences walk every object: references made
    // before their object was (which may never come), an object erased
    // while reading (the reader's own erasures; a dictionary drops an entry
    // it is given twice), handles in extended data.
    std::vector<AcDbObjectId> m_ahead;
    std::vector<AcDbObjectId> m_nonEntities; // objects read that are not entities
    bool m_erasedSome = false;
    bool m_xdataHandles = false;
    std::unordered_map<const AcRxClass*, int> m_sectionCounts;
    DxfGroupList m_spare;        // convert's groups left over, kept for their buffers
    DxfGroupList m_seqendGroups; // seqend's, converted into again
    // By spelling; a drawing has a few dozen at most, most records are of
    // the type of the record before.
    std::vector<std::pair<std::string_view, std::unique_ptr<EntityType>>> m_entityTypes;
    size_t m_lastType = 0;
    std::unordered_map<std::wstring, std::vector<AcRxClass*>> m_objectClasses; // chooseObjectClass's, by type
    AcDbHandle m_handseed;
    // Header variables naming records, resolved once the tables are read.
    std::wstring m_clayer, m_celtype, m_textstyle;
    AcDbObjectId m_firstDictionary;
    std::unordered_map<std::wstring, AcDbObjectId> m_blocksByName; // folded names
    std::set<AcDbObjectId> m_blockDone;
    std::map<AcDbObjectId, AcDbObjectId> m_replacedBy; // records left out for one of the same name
    // Objects given a new handle for one the file had used already, by the
    // handle the file gives them (the first such object of each).
    std::unordered_map<uint64_t, AcDbObjectId> m_renumbered;
    std::map<std::wstring, std::vector<std::wstring>> m_dropped; // by cause, what was dropped
    size_t m_failLine = 0;
};

void Reader::adviseTableHugePages(const void* table, size_t bytes)
{
    // A table this large is mapped fresh for every read (the allocator
    // keeps no block of that size for reuse) and written once from start
    // to end: in small pages its faults take a tenth of the read. A smaller
    // one is reused from the heap after the first read, and the huge page
    // it would leave part-used is a larger share of it.
    constexpr size_t kMappedFresh = size_t(32) << 20;
    if (bytes >= kMappedFresh)
        zhost::adviseHugePages(table, bytes);
}

Acad::ErrorStatus Reader::tokenize(std::string_view bytes)
{
    // Sized from the length of the text, where counting its lines first
    // cost a pass over it: a group of a drawing is seldom shorter than the
    // seven bytes of an empty string. Should the guess fall short, the
    // table grows once, to what the rest of the text can hold at the three
    // bytes a group takes at least. It is written through a pointer of the
    // loop's own and cut to its groups at the end.
    m_tokens.resize(bytes.size() / 7 + 16);
    adviseTableHugePages(m_tokens.data(), m_tokens.size() * sizeof(Token));
    Token* out = m_tokens.data();
    Token* outEnd = out + m_tokens.size();
    // A record of a drawing seldom takes fewer than 64 bytes; growing the
    // notes by doubling copies and faults them in once more.
    m_zeros.reserve(bytes.size() / 64 + 16);
    adviseTableHugePages(m_zeros.data(), m_zeros.capacity() * sizeof(Zero));
    // The tokenizer's scan, without a call per group.
    const char* const end = bytes.data() + bytes.size();
    zhost::DxfLineCursor cur;
    cur.start = cur.scan = bytes.data() + byteOrderMark(bytes);
    // Every group takes two lines; the lines are counted only for the scan
    // that stops.
    size_t lastLines = 0;
    Scan s;
    bool xdata = false;         // since the last group 0
    bool afterSection = false;  // the last group 0 opened a section
    std::string_view lastLayer; // the name noted last, while it may stand for this one
    // The highest handle since the last group 0, and whether that group 0
    // begins a record (rather than a section's groups before its first).
    uint64_t top = 0;
    bool inRecord = false;
    for (;;)
    {
        int code = 0;
        const char* v = nullptr;
        size_t size = 0;
        lastLines = 0;
        s = scanGroup(cur, end, code, v, size, lastLines);
        if (s != Scan::Group)
            break;
        if (out == outEnd) [[unlikely]]
        {
            const size_t n = static_cast<size_t>(out - m_tokens.data());
            m_tokens.resize(n + static_cast<size_t>(end - cur.start) / 3 + 2);
            adviseTableHugePages(m_tokens.data(), m_tokens.size() * sizeof(Token));
            out = m_tokens.data() + n;
            outEnd = m_tokens.data() + m_tokens.size();
        }
        *out++ = Token{static_cast<uint32_t>(v - bytes.data()), static_cast<int16_t>(code),
                       size < kLongValue ? static_cast<uint16_t>(size) : kLongValue};
        const Noted noted = kNotedCodes[static_cast<size_t>(code + 10)];
        if (noted == Noted::Nothing) [[likely]]
            continue;
        const auto index = static_cast<uint32_t>(out - m_tokens.data() - 1);
        if (noted == Noted::Record)
        {
            const std::string_view type = trimmed(std::string_view(v, size));
            const RecordType t = recordType(type);
            m_zeros.push_back(Zero{index, static_cast<uint32_t>(type.data() - bytes.data()),
                                   static_cast<uint32_t>(type.size()), t});
            xdata = false;
            // A record outside a section, or a section left open, is
            // refused by split: the tops are read only of a drawing whose
            // sections follow their groups 0 one for one.
            if (inRecord && !m_sectionTops.empty())
                m_sectionTops.back() = std::max(m_sectionTops.back(), top);
            top = 0;
            inRecord = t == RecordType::Other;
            if (t == RecordType::Section)
                m_sectionTops.push_back(0);
            // A section's groups before its first record belong to no
            // record: a name noted there stands for none after it.
            if (t != RecordType::Other || afterSection)
                lastLayer = std::string_view();
            afterSection = t == RecordType::Section;
            if (t == RecordType::Eof)
                break; // what follows is not the drawing's
        }
        else if (noted == Noted::Handle)
            top = std::max(top, parseHandle(std::string_view(v, size)).value());
        else if (noted == Noted::ExtendedData)
            xdata = true;
        else if (const std::string_view name(v, size); !xdata && name != lastLayer)
        {
            m_layerGroups.push_back(
                LayerGroup{index, static_cast<uint32_t>(v - bytes.data()), static_cast<uint32_t>(size)});
            lastLayer = name;
        }
    }
    m_tokens.resize(static_cast<size_t>(out - m_tokens.data()));
    if (s != Scan::Group)
        m_failLine = 2 * m_tokens.size() + lastLines;
    m_usedHandles.expect(m_tokens.size() + 1);
    return scanStatus(s);
}

Acad::ErrorStatus Reader::split()
{
    const Token* const base = m_tokens.data();
    const Token* p = base;
    const Token* end = p + m_tokens.size();
    // m_zeros[z] is the first group 0 at or after p: records are found from
    // one to the next without looking at the groups between.
    const std::vector<Zero>& zeros = m_zeros;
    size_t z = 0;
    auto nextZero = [&] { return z < zeros.size() ? base + zeros[z].index : end; };
    auto fail = [&](Acad::ErrorStatus es)
    {
        m_failLine = p < end ? codeLine(*p) : (m_tokens.empty() ? 0 : codeLine(m_tokens.back()) + 1);
        return es;
    };
    auto skipComments = [&]()
    {
        while (p < end && p->code == 999)
            ++p;
    };
    skipComments();
    if (p == end)
        return fail(Acad::eBadDxfSequence);
    while (p < end)
    {
        skipComments();
        if (p == end)
            break;
        if (p->code != 0)
            return fail(Acad::eBadDxfSequence);
        std::string_view v = trimmed(value(*p));
        if (v == "EOF")
            return Acad::eOk;
        if (v != "SECTION")
            return fail(Acad::eBadDxfSequence);
        ++p;
        ++z;
        skipComments();
        if (p == end)
            return fail(Acad::eDwgNeedsRecovery);
        if (p->code != 2)
            return fail(Acad::eBadDxfSequence);
        Section s;
        s.name = std::string(trimmed(value(*p)));
        ++p;
        s.preambleBegin = p;
        p = nextZero();
        s.preambleEnd = p;
        // The section's records are the notes up to the first that ends
        // them, which must be its ENDSEC.
        const size_t first = z;
        while (z < zeros.size() && !zeros[z].endsRecords())
            ++z;
        if (z == zeros.size() || zeros[z].type != RecordType::EndSection)
        {
            p = nextZero();
            return fail(Acad::eDwgNeedsRecovery);
        }
        s.records = Records(zeros.data() + first, z - first, base, m_bytes.data());
        p = base + zeros[z].index + 1;
        ++z;
        m_sections.push_back(std::move(s));
    }
    // The text ended without EOF but every section was closed: accepted, as
    // several writers leave EOF out.
    return Acad::eOk;
}

// The y (or z) of the point whose x is at t: the group of that code that
// follows at once, else the first later one of the same part of the record
// (old files write a line's coordinates as 10, 11, 20, 21). The part ends at
// the next x of the same code, a subclass marker, an embedded object or the
// extended data. used is null while no group was taken out of turn.
const Token* coordinate(const Token* t, const Token* e, int code, const std::vector<bool>* used,
                        const Token* b)
{
    for (const Token* u = t + 1; u < e; ++u)
    {
        if (u->code == code && !(used && (*used)[static_cast<size_t>(u - b)]))
            return u;
        if (u->code == t->code || u->code == 100 || u->code == 101 || u->code == 1001)
            return nullptr;
    }
    return nullptr;
}

// Bytes that plain widening does not take: anything above ASCII, the caret
// of the writer's escapes and, in files before UTF-8, the backslash of
// \U+XXXX.
constexpr std::array<bool, 256> plainBytes(bool utf8)
{
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x80; ++c)
        t[static_cast<size_t>(c)] = c != '^' && (utf8 || c != '\\');
    return t;
}
constexpr std::array<bool, 256> kPlainUtf8 = plainBytes(true), kPlainCodePage = plainBytes(false);

// s widened byte for byte into out; false (out then undefined) when s holds
// a byte the decoder must see.
inline bool widenPlain(std::string_view s, std::wstring& out, const std::array<bool, 256>& plain)
{
    out.resize(s.size());
    wchar_t* w = out.data();
    bool ok = true;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(s[i]);
        w[i] = static_cast<wchar_t>(c);
        ok &= plain[c];
    }
    return ok;
}

Acad::ErrorStatus Reader::convert(const Token* b, const Token* e, DxfGroupList& out)
{
    // The groups already in out are overwritten in place, so that a string
    // keeps its buffer: a drawing converts millions of groups, most of them
    // into the list its previous record used. What a shorter record leaves
    // over waits in m_spare for a longer one.
    size_t n = 0;
    const size_t count = static_cast<size_t>(e - b);
    if (out.capacity() < count)
        out.reserve(count);
    // The list's size, kept here: asked for every group, and a vector
    // works it out by a division.
    size_t have = out.size();
    auto slot = [&](int code) -> DxfGroup&
    {
        if (n == have) [[unlikely]]
        {
            addGroup(out);
            ++have;
        }
        DxfGroup& g = out[n++];
        g.code = code;
        g.flat = false;
        return g;
    };
    auto string = [](DxfGroup& g) -> std::wstring&
    {
        if (auto* s = std::get_if<std::wstring>(&g.value))
            return *s;
        return g.value.emplace<std::wstring>();
    };
    auto finish = [&](Acad::ErrorStatus es)
    {
        for (; out.size() > n; out.pop_back())
            m_spare.push_back(std::move(out.back()));
        return es;
    };
    // The value of a group: nearly all are short, and taken without a call.
    auto valueOf = [&](const Token* t)
    {
        if (t->size != kLongValue) [[likely]]
            return std::string_view(m_bytes.data() + t->at, t->size);
        return value(*t);
    };
    const char* const limit = m_bytes.data() + m_bytes.size();
    // In line: convert reads a real for nearly every other group.
    auto real = [&](const Token* t, double& d) __attribute__((always_inline))
    {
        if (wordDecimal(m_bytes.data() + t->at, t->size, limit, d)) [[likely]]
            return true;
        return parseReal(valueOf(t), d);
    };
    // Groups taken as the y or z of a point out of their turn (old files);
    // marked only once there are some.
    std::vector<bool>* used = nullptr;
    auto take = [&](const Token* u)
    {
        if (!used)
        {
            m_used.assign(count, false);
            used = &m_used;
        }
        (*used)[static_cast<size_t>(u - b)] = true;
    };
    auto taken = [&](const Token* u) { return used && (*used)[static_cast<size_t>(u - b)]; };
    auto bad = [&](const Token* at)
    {
        m_failLine = codeLine(*at) + 1; // the value line
        return finish(Acad::eBadDxfSequence);
    };
    const std::array<bool, 256>& plain = m_decoder.utf8() ? kPlainUtf8 : kPlainCodePage;
    m_markers = 0;
    m_aliasedMarkers = false;
    m_paperSpace = std::nullopt;
    m_xdataAt = kUnknown;
    for (const Token* t = b; t < e; ++t)
    {
        int code = t->code;
        if (code == 999)
            continue;
        if (taken(t))
            continue; // the y or z of a point met earlier
        switch (dxfKindOfCode(code))
        {
        case DxfKind::Real:
        {
            double d;
            if (!real(t, d))
                return bad(t);
            slot(code).value = d;
            break;
        }
        case DxfKind::Int16:
        case DxfKind::Int32:
        case DxfKind::Int64:
        case DxfKind::Bool:
        {
            int64_t i;
            if (!parseInt(valueOf(t), i))
                return bad(t);
            if (code == 67 && !m_paperSpace)
                m_paperSpace = i == 1;
            slot(code).value = i;
            break;
        }
        case DxfKind::Point:
        {
            double x, y = 0.0, z = 0.0;
            if (!real(t, x))
                return bad(t);
            // Code 38 is an elevation, not the z of group 18, unless it follows at once.
            const int zCode = code == 18 ? 38 : code + 20;
            const Token* ty = nullptr;
            const Token* tz = nullptr;
            if (t + 2 < e && t[1].code == code + 10 && t[2].code == zCode && !taken(t + 1) && !taken(t + 2))
            {
                // x, y and z in a row, as nearly every point comes: what the
                // search below finds, and nothing is left behind to skip.
                ty = t + 1;
                tz = t + 2;
                if (!real(ty, y))
                    return bad(ty);
                if (!real(tz, z))
                    return bad(tz);
                t += 2;
            }
            else
            {
                ty = coordinate(t, e, code + 10, used, b);
                if (!ty)
                {
                    slot(code).value = x; // a lone coordinate is kept as it came
                    break;
                }
                if (!real(ty, y))
                    return bad(ty);
                take(ty);
                tz = code == 18 ? (ty + 1 < e && ty[1].code == 38 ? ty + 1 : nullptr)
                                : coordinate(t, e, zCode, used, b);
                if (tz)
                {
                    if (!real(tz, z))
                        return bad(tz);
                    take(tz);
                }
            }
            DxfGroup& g = slot(code);
            g.value = AcGePoint3d(x, y, z);
            g.flat = tz == nullptr;
            break;
        }
        case DxfKind::ObjectRef:
        {
            AcDbHandle h = parseHandle(valueOf(t));
            AcDbObjectId id;
            if (!h.isNull())
            {
                // Handles map to the same stub for the whole read: records
                // in a row mostly name one owner.
                if (h.value() != m_lastRef.first)
                {
                    m_db.getAcDbObjectId(id, true, h);
                    m_lastRef = {h.value(), id};
                }
                id = m_lastRef.second;
            }
            if (!id.isNull() && !id.stub()->object)
                m_ahead.push_back(id); // its object is still to come, or never does
            slot(code).value = id;
            break;
        }
        case DxfKind::Handle:
        case DxfKind::Binary:
            m_xdataHandles = m_xdataHandles || code == 1005;
            widenAsciiInto(trimmed(valueOf(t)), string(slot(code)));
            break;
        case DxfKind::String:
        case DxfKind::None:
        case DxfKind::Ename:
        {
            std::wstring& s = string(slot(code));
            const std::string_view v = valueOf(t);
            if (!widenPlain(v, s, plain))
            {
                m_decoder.decodeInto(v, s);
                decodeCarets(s);
            }
            if (code == 100)
            {
                ++m_markers;
                m_aliasedMarkers = m_aliasedMarkers || isMarkerAlias(s);
            }
            if (code == 1001 && m_xdataAt == kUnknown)
                m_xdataAt = n - 1;
            break;
        }
        }
    }
    if (m_xdataAt == kUnknown)
        m_xdataAt = n;
    return finish(Acad::eOk);
}

void Reader::addGroup(DxfGroupList& out)
{
    if (m_spare.empty())
        out.emplace_back();
    else
    {
        out.push_back(std::move(m_spare.back()));
        m_spare.pop_back();
    }
}

void Reader::configureDecoder()
{
    for (const Section& s : m_sections)
    {
        if (s.name != "HEADER")
            continue;
        for (const Token* t = s.preambleBegin; t < s.preambleEnd; ++t)
        {
            if (t->code != 9 || t + 1 >= s.preambleEnd)
                continue;
            std::string_view name = trimmed(value(*t));
            if (name == "$ACADVER")
                m_acadver = value(t[1]);
            else if (name == "$DWGCODEPAGE")
                m_codepage = value(t[1]);
        }
    }
    m_decoder.configure(m_acadver, m_codepage);
}

// New handles (for objects the file gives none, and the ones this reader
// makes) must not take a handle that an object later in the file has, so
// the handle seed goes above every handle in the file first.
void Reader::reserveHandles()
{
    // split made a section of every group 0 SECTION, in their order (the
    // bound is only a guard).
    uint64_t top = 0;
    for (size_t k = 0; k < std::min(m_sections.size(), m_sectionTops.size()); ++k)
        if (m_sections[k].name != "HEADER") // its 5 is the seed, not an object's handle
            top = std::max(top, m_sectionTops[k]);
    m_sectionTops = std::vector<uint64_t>();
    m_db.setHandseed(AcDbHandle(top + 1));
    // Nearly every record is an object, with a handle up to the top.
    m_db.zhostExpectObjects(m_zeros.size(), AcDbHandle(top));
}

Acad::ErrorStatus Reader::header(const Token* b, const Token* e)
{
    DxfGroupList groups;
    if (Acad::ErrorStatus es = convert(b, e, groups); es != Acad::eOk)
        return es;
    auto& kept = m_db.otherHeaderVars();
    for (size_t i = 0; i < groups.size();)
    {
        if (groups[i].code != 9)
        {
            ++i; // stray groups outside a variable
            continue;
        }
        std::wstring name = groups[i].asString();
        DxfGroupList value;
        ++i;
        while (i < groups.size() && groups[i].code != 9)
            value.push_back(groups[i++]);
        const DxfGroup* first = value.empty() ? nullptr : &value.front();
        auto real = [&](double fallback) { return first ? first->asReal(fallback) : fallback; };
        if (name == L"$ACADVER" || name == L"$ACADMAINTVER" || name == L"$DWGCODEPAGE" ||
            name == L"$LASTSAVEDBY")
            continue; // the writer's own
        if (name == L"$INSBASE" && first && first->isPoint())
            m_db.setInsbase(first->asPoint());
        else if (name == L"$EXTMIN" && first && first->isPoint())
            m_db.setExtmin(first->asPoint());
        else if (name == L"$EXTMAX" && first && first->isPoint())
            m_db.setExtmax(first->asPoint());
        else if (name == L"$LTSCALE")
            m_db.setLtscale(real(1.0));
        else if (name == L"$TEXTSIZE")
        {
            double s = real(2.5);
            if (s > 0.0)
                m_db.setTextsize(s);
        }
        else if (name == L"$CLAYER")
            m_clayer = first ? first->asString() : L"";
        else if (name == L"$CELTYPE")
            m_celtype = first ? first->asString() : L"";
        else if (name == L"$TEXTSTYLE")
            m_textstyle = first ? first->asString() : L"";
        else if (name == L"$HANDSEED")
        {
            if (first)
            {
                std::wstring hex = first->asString();
                std::string narrow(hex.begin(), hex.end());
                m_handseed = parseHandle(narrow);
            }
        }
        else
        {
            bool dup = false;
            for (auto& [n, v] : kept)
                if (n == name)
                {
                    v = value; // a variable given twice: the last one counts
                    dup = true;
                }
            if (!dup)
                kept.emplace_back(name, std::move(value));
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus Reader::classes(const Section& s)
{
    for (const Record& r : s.records)
    {
        if (r.type != "CLASS")
            continue;
        DxfGroupList g;
        if (Acad::ErrorStatus es = convert(r.begin, r.end, g); es != Acad::eOk)
            return es;
        std::wstring dxfName;
        for (const DxfGroup& x : g)
            if (x.code == 1)
                dxfName = x.asString();
        if (dxfName.empty())
            continue;
        bool dup = false;
        for (const DxfGroupList& c : m_db.rawClasses())
            for (const DxfGroup& x : c)
                if (x.code == 1 && wequalsNoCase(x.asString(), dxfName))
                    dup = true;
        if (!dup)
            m_db.rawClasses().push_back(std::move(g));
    }
    return Acad::eOk;
}

Acad::ErrorStatus Reader::splitHeader(DxfGroupList& groups, int handleCode, ObjectHeader& h, size_t xdataAt)
{
    // In place: the body is the groups from its first one on; a header group
    // among them (old files put the handle anywhere) is swapped out of the
    // way, so that no group's text is copied or freed. The extended data
    // stays the tail.
    bool marker = false, gotHandle = false;
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t bodyBegin = kNone, body = 0, i = 0;
    for (; i < groups.size(); ++i)
    {
        DxfGroup& g = groups[i];
        if (g.code == 1001)
            break;
        if (!marker)
        {
            if ((g.code == handleCode || (g.code == 5 && handleCode == 105)) && !gotHandle)
            {
                if (const auto* hex = std::get_if<std::wstring>(&g.value))
                    h.handle = parseHandle(*hex);
                gotHandle = true;
                continue;
            }
            const auto* s = std::get_if<std::wstring>(&g.value);
            if (g.code == 102 && s && !s->empty() && (*s)[0] == L'{')
            {
                bool isXdict = *s == L"{ACAD_XDICTIONARY";
                DxfGroupList block{g};
                size_t j = i + 1;
                for (; j < groups.size(); ++j)
                {
                    block.push_back(groups[j]);
                    if (groups[j].code == 102)
                        break;
                }
                i = j;
                if (isXdict)
                {
                    for (const DxfGroup& x : block)
                        if (x.code == 360 && x.isId())
                            h.xdict = x.asId();
                }
                else
                {
                    if (block.back().code != 102)
                        block.push_back(DxfGroup::str(102, L"}"));
                    h.appGroups.insert(h.appGroups.end(), block.begin(), block.end());
                }
                continue;
            }
            if (g.code == 330 && !h.hasOwner)
            {
                const auto* id = std::get_if<AcDbObjectId>(&g.value);
                h.owner = id ? *id : AcDbObjectId();
                h.hasOwner = true;
                continue;
            }
            if (g.code == 100)
                marker = true;
        }
        if (bodyBegin == kNone)
            bodyBegin = body = i;
        else if (body != i)
            std::swap(groups[body], g);
        ++body;
        if (marker && body == i + 1 && xdataAt != kUnknown)
        {
            // Past the first marker every group up to the extended data is
            // the body's, and all of them are in place already.
            i = body = xdataAt;
            break;
        }
    }
    if (bodyBegin == kNone)
        bodyBegin = body = 0;
    h.body = groups.data() + bodyBegin;
    h.bodyEnd = groups.data() + body;
    h.xdata = groups.data() + std::min(i, groups.size());
    h.xdataEnd = groups.data() + groups.size();
    return Acad::eOk;
}

namespace
{
struct LoadedKind
{
    const AcRxClass* cls;
    bool entity, proxyObject, proxyEntity;
};
// Trivially made, so the thread-local needs no guard; looked up once a call.
thread_local LoadedKind t_lastLoaded = {};

[[gnu::noinline]] const LoadedKind& loadedKind(const AcRxClass* cls)
{
    LoadedKind& k = t_lastLoaded;
    if (k.cls == cls)
        return k;
    static const AcRxClass* const entityClass = AcDbEntity::desc();
    static const AcRxClass* const proxyObjectClass = AcDbProxyObject::desc();
    static const AcRxClass* const proxyEntityClass = AcDbProxyEntity::desc();
    k = {cls, false, false, false};
    for (const AcRxClass* c = cls; c; c = c->myParent())
    {
        k.entity |= c == entityClass;
        k.proxyObject |= c == proxyObjectClass;
        k.proxyEntity |= c == proxyEntityClass;
    }
    return k;
}
} // namespace

Acad::ErrorStatus Reader::load(AcDbObject* obj, ObjectHeader& h, AcDbObjectId owner, AcDbObjectId& id)
{
    AcDbHandle wanted = h.handle;
    if (!wanted.isNull() && m_usedHandles.count(wanted.value()))
        wanted = AcDbHandle(); // a duplicate handle: this object gets a new one
    Acad::ErrorStatus es = m_db.addAcDbObjectWithHandle(id, obj, wanted);
    if (es != Acad::eOk)
    {
        delete obj;
        return es;
    }
    if (wanted.isNull() && !h.handle.isNull())
        m_renumbered.emplace(h.handle.value(), id);
    // What the object is: worked out from one walk of its class chain (not a
    // cast, a walk each, per question), once per run of one class.
    const LoadedKind& kind = loadedKind(obj->isA());
    if (!kind.entity)
        m_nonEntities.push_back(id);
    m_usedHandles.insert(id.stub()->handle.value()); // a stub just made
    obj->setOwnerId(owner.isNull() ? h.owner : owner);
    if (!h.xdict.isNull())
        obj->setExtensionDictionaryId(h.xdict);
    if (!h.appGroups.empty())
        obj->mutableAppGroups() = h.appGroups;
    if (kind.proxyObject)
    {
        // Kept exactly, handles inside its data (group 5) included.
        for (const DxfGroup* g = h.body; g < h.bodyEnd; ++g)
            obj->mutableRawGroups().push_back({-1, *g});
    }
    else
    {
        dxfInFields(obj, h.body, h.bodyEnd, DxfForm::File, true);
        // Unclaimed groups before any marker go behind the class's own
        // groups: written before the first marker, other readers refuse
        // them. (Kept entities move theirs themselves.)
        if (!obj->rawGroups().empty() && !kind.proxyEntity)
            if (const int sections = sectionCount(obj->isA()); sections > 0)
                for (AcDbObject::RawGroup& r : obj->mutableRawGroups())
                    if (r.section < 0)
                        r.section = sections - 1;
    }
    if (h.xdata == h.xdataEnd)
        return Acad::eOk;
    const DxfGroupList xdata(h.xdata, h.xdataEnd);
    if (obj->setXdataGroups(xdata, false) != Acad::eOk)
    {
        // Extended data the host would refuse (over-long strings, codes out
        // of range) is kept as it came rather than lost.
        int last = -1;
        for (const AcDbObject::RawGroup& r : obj->rawGroups())
            last = std::max(last, r.section);
        for (const DxfGroup& g : xdata)
            obj->mutableRawGroups().push_back({last, g});
    }
    return Acad::eOk;
}

int Reader::sectionCount(const AcRxClass* cls)
{
    auto [it, added] = m_sectionCounts.try_emplace(cls, 0);
    if (added)
        for (const DxfClassDecl* d : dxfDeclChain(cls))
            it->second += static_cast<int>(d->sections.size());
    return it->second;
}

AcDbObjectId Reader::tableId(const wchar_t* which) const
{
    const std::wstring w(which);
    if (w == L"LAYER")
        return m_db.layerTableId();
    if (w == L"LTYPE")
        return m_db.linetypeTableId();
    if (w == L"STYLE")
        return m_db.textStyleTableId();
    if (w == L"BLOCK_RECORD")
        return m_db.blockTableId();
    if (w == L"APPID")
        return m_db.regAppTableId();
    if (w == L"UCS")
        return m_db.UCSTableId();
    if (w == L"VPORT")
        return m_db.viewportTableId();
    if (w == L"VIEW")
        return m_db.viewTableId();
    if (w == L"DIMSTYLE")
        return m_db.dimStyleTableId();
    return AcDbObjectId();
}

struct TableKind
{
    const wchar_t* dxf;
    const wchar_t* tableClass;
};
const TableKind kTables[] = {
    {L"VPORT", L"AcDbViewportTable"},     {L"LTYPE", L"AcDbLinetypeTable"},
    {L"LAYER", L"AcDbLayerTable"},        {L"STYLE", L"AcDbTextStyleTable"},
    {L"VIEW", L"AcDbViewTable"},          {L"UCS", L"AcDbUCSTable"},
    {L"APPID", L"AcDbRegAppTable"},       {L"DIMSTYLE", L"AcDbDimStyleTable"},
    {L"BLOCK_RECORD", L"AcDbBlockTable"},
};

AcDbObjectId Reader::ensureTable(const wchar_t* which, const wchar_t* className)
{
    AcDbObjectId id = tableId(which);
    if (!id.isNull())
        return id;
    AcRxClass* cls = acrxFindClass(className);
    AcDbObject* obj = cls ? AcDbObject::cast(cls->create()) : nullptr;
    if (!obj)
        return AcDbObjectId();
    if (m_db.addAcDbObject(id, obj) != Acad::eOk)
    {
        delete obj;
        return AcDbObjectId();
    }
    m_usedHandles.insert(id.handle().value());
    obj->close();
    m_db.setWellKnownId(which, id);
    return id;
}

AcDbObjectId Reader::findRecord(AcDbObjectId table, const std::wstring& name, AcDbObjectId except) const
{
    auto* t = AcDbSymbolTable::cast(zhost::peekObject(table));
    return t ? t->zhostFind(name, except) : AcDbObjectId();
}

AcDbObjectId Reader::addRecord(AcDbObjectId table, AcDbSymbolTableRecord* rec, const std::wstring& name,
                               AcDbHandle wanted)
{
    AcDbObjectId id;
    rec->zhostSetNameRaw(name);
    if (m_db.addAcDbObjectWithHandle(id, rec, wanted) != Acad::eOk)
    {
        delete rec;
        return AcDbObjectId();
    }
    m_usedHandles.insert(id.handle().value());
    rec->setOwnerId(table);
    rec->close();
    AcDbSymbolTable* t = nullptr;
    if (acdbOpenObject(t, table, AcDb::kForWrite) == Acad::eOk)
    {
        t->zhostAppendRecordId(id);
        t->close();
    }
    return id;
}

AcDbObjectId Reader::ensureRecord(AcDbObjectId table, const wchar_t* className, const std::wstring& name)
{
    if (table.isNull())
        return AcDbObjectId();
    AcDbObjectId id = findRecord(table, name);
    if (!id.isNull())
        return id;
    AcRxClass* cls = acrxFindClass(className);
    auto* rec = cls ? AcDbSymbolTableRecord::cast(cls->create()) : nullptr;
    if (!rec)
        return AcDbObjectId();
    return addRecord(table, rec, name);
}

Acad::ErrorStatus Reader::tables(const Section& s)
{
    AcDbObjectId table;
    AcRxClass* recClass = nullptr;
    std::wstring tableName;
    for (const Record& r : s.records)
    {
        if (r.type == "ENDTAB")
        {
            table = AcDbObjectId();
            recClass = nullptr;
            continue;
        }
        DxfGroupList groups;
        if (Acad::ErrorStatus es = convert(r.begin, r.end, groups); es != Acad::eOk)
            return es;
        if (r.type == "TABLE")
        {
            table = AcDbObjectId();
            recClass = nullptr;
            tableName.clear();
            for (const DxfGroup& g : groups)
                if (g.code == 2)
                {
                    tableName = g.asString();
                    break;
                }
            const TableKind* kind = nullptr;
            for (const TableKind& k : kTables)
                if (wequalsNoCase(tableName, k.dxf))
                    kind = &k;
            if (!kind)
                continue; // a table this host does not have: its records are dropped
            table = tableId(kind->dxf);
            if (table.isNull())
            {
                AcRxClass* cls = acrxFindClass(kind->tableClass);
                AcDbObject* obj = cls ? AcDbObject::cast(cls->create()) : nullptr;
                if (!obj)
                    continue;
                ObjectHeader h;
                splitHeader(groups, 5, h);
                // The table's name, record count and (for dimension styles) the
                // list of records are the writer's own.
                DxfGroupList body;
                bool dimList = false;
                for (const DxfGroup* p = h.body; p < h.bodyEnd; ++p)
                {
                    const DxfGroup& g = *p;
                    if (g.code == 100)
                        dimList = g.asString() == L"AcDbDimStyleTable";
                    if (g.code == 2 || g.code == 70 || dimList ||
                        (g.code == 100 && g.asString() == L"AcDbSymbolTable"))
                        continue;
                    body.push_back(g);
                }
                h.setBody(body);
                AcDbObjectId id;
                if (Acad::ErrorStatus es = load(obj, h, AcDbObjectId(), id); es != Acad::eOk)
                    return es;
                obj->setOwnerId(AcDbObjectId());
                obj->close();
                m_db.setWellKnownId(kind->dxf, id);
                table = id;
            }
            if (auto* t = AcDbSymbolTable::cast(zhost::peekObject(table)))
                recClass = t->recordClass();
            continue;
        }
        AcDbObjectId recTable = table;
        AcRxClass* cls = recClass;
        std::wstring kindName = tableName;
        if (recTable.isNull())
        {
            // A record outside any table (after its ENDTAB) still belongs to
            // the table of its type: references to it must find it.
            for (const TableKind& k : kTables)
                if (equalsNoCase(r.type, std::string(k.dxf, k.dxf + std::wcslen(k.dxf))))
                {
                    recTable = ensureTable(k.dxf, k.tableClass);
                    kindName = k.dxf;
                }
            if (auto* t = AcDbSymbolTable::cast(zhost::peekObject(recTable)))
                cls = t->recordClass();
        }
        if (recTable.isNull() || !cls)
            continue;
        AcDbObject* obj = AcDbObject::cast(cls->create());
        auto* rec = AcDbSymbolTableRecord::cast(obj);
        if (!rec)
        {
            delete obj;
            continue;
        }
        ObjectHeader h;
        splitHeader(groups, wequalsNoCase(kindName, L"DIMSTYLE") ? 105 : 5, h);
        // The record joins its table once its name is read (a record that
        // names its table as owner would be indexed by the table before it
        // is one of its records).
        h.owner = AcDbObjectId();
        AcDbObjectId id;
        if (Acad::ErrorStatus es = load(rec, h, AcDbObjectId(), id); es != Acad::eOk)
            return es;
        std::wstring name = rec->name();
        if (wequalsNoCase(kindName, L"BLOCK_RECORD"))
        {
            if (wequalsNoCase(name, L"$MODEL_SPACE"))
                name = L"*Model_Space";
            else if (wequalsNoCase(name, L"$PAPER_SPACE"))
                name = L"*Paper_Space";
            if (name != rec->name())
                rec->zhostRename(name);
        }
        // Shape-file entries of the style table go without a name (line
        // types point at them).
        if ((name.empty() && !rec->allowsEmptyName()) ||
            (!name.empty() && !findRecord(recTable, name, id).isNull()))
        {
            // Nameless or a second record of a name: the host keeps the first,
            // and references to this one go to it.
            if (!name.empty())
                m_replacedBy[id] = findRecord(recTable, name, id);
            m_erasedSome = true;
            rec->erase();
            rec->close();
            continue;
        }
        rec->close();
        AcDbSymbolTable* t = nullptr;
        if (acdbOpenObject(t, recTable, AcDb::kForWrite) == Acad::eOk)
        {
            if (t->zhostAppendRecordId(id) != Acad::eOk)
            {
                AcDbObject* o = nullptr;
                if (acdbOpenAcDbObject(o, id, AcDb::kForWrite) == Acad::eOk)
                {
                    m_erasedSome = true;
                    o->erase();
                    o->close();
                }
            }
            t->close();
        }
    }
    return Acad::eOk;
}

// The class of an object of the objects section: the one registered for its
// DXF name, or, when several share it, the most derived one whose subclass
// markers the record carries. Null for types no class claims (kept as proxies).
AcRxClass* Reader::chooseObjectClass(const std::wstring& type, const DxfGroupList& groups)
{
    static AcRxClass* const entityClass = AcDbEntity::desc();
    // The classes that could make an object of the type, looked for once
    // per type (a drawing holds thousands of dictionaries and records).
    auto [it, added] = m_objectClasses.try_emplace(type);
    std::vector<AcRxClass*>& candidates = it->second;
    if (added)
        for (AcRxClass* c : acrxAllClasses())
            if (c->dxfName() && *c->dxfName() && wequalsNoCase(c->dxfName(), type) &&
                !c->isDerivedFrom(entityClass))
            {
                AcRxObject* probe = c->create();
                if (probe)
                    candidates.push_back(c);
                delete probe;
            }
    if (candidates.size() <= 1)
        return candidates.empty() ? nullptr : candidates.front();
    std::vector<std::wstring> markers;
    for (const DxfGroup& g : groups)
        if (g.code == 100)
            markers.push_back(g.asString());
    AcRxClass* best = nullptr;
    int bestDepth = -1;
    for (AcRxClass* c : candidates)
    {
        bool all = true;
        int depth = 0;
        for (const DxfClassDecl* d : dxfDeclChain(c))
            for (const DxfSection& sec : d->sections)
                if (sec.marker)
                {
                    ++depth;
                    if (std::find(markers.begin(), markers.end(), std::wstring(sec.marker)) == markers.end())
                        all = false;
                }
        if (all && depth > bestDepth)
        {
            best = c;
            bestDepth = depth;
        }
    }
    if (best)
        return best;
    AcRxClass* base = candidates.front();
    for (AcRxClass* c : candidates)
        if (base->isDerivedFrom(c))
            base = c;
    return base;
}

Reader::EntityType& Reader::entityType(std::string_view raw)
{
    if (m_lastType < m_entityTypes.size() && m_entityTypes[m_lastType].first == raw)
        return *m_entityTypes[m_lastType].second;
    for (m_lastType = 0; m_lastType < m_entityTypes.size(); ++m_lastType)
        if (m_entityTypes[m_lastType].first == raw)
            return *m_entityTypes[m_lastType].second;
    m_entityTypes.emplace_back(raw, std::make_unique<EntityType>());
    EntityType& t = *m_entityTypes.back().second;
    t.name = text(raw);
    std::wstring upper = t.name;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    // The types whose class their groups or their owner decide.
    t.byGroups = upper == L"INSERT" || upper == L"POLYLINE" || upper == L"VERTEX" || upper == L"DIMENSION";
    if (!t.byGroups)
        t.cls = zhost::entityClassForDxf(t.name, DxfGroupList());
    return t;
}

Acad::ErrorStatus Reader::loadEntity(const Record& rec, AcDbObjectId owner, AcDbObjectId& id, bool forceProxy,
                                     AcDbObjectId* space)
{
    id = AcDbObjectId();
    EntityType& et = entityType(rec.type);
    const std::wstring& type = et.name;
    DxfGroupList& groups = et.groups;
    if (Acad::ErrorStatus es = convert(rec.begin, rec.end, groups); es != Acad::eOk)
        return es;
    const bool hasMarkers = m_markers > 0, aliased = m_aliasedMarkers;
    const size_t xdataAt = m_xdataAt;
    if (space)
    {
        // Paper space entities of the ENTITIES section say so in group 67.
        owner = *space = m_paperSpace.value_or(false) ? m_db.paperSpaceId() : m_db.modelSpaceId();
    }
    AcRxClass* cls = nullptr;
    if (forceProxy)
        cls = nullptr;
    else if (!et.byGroups)
        cls = et.cls;
    else
    {
        AcDbObject* ownerObject = zhost::peekObject(owner);
        cls = zhost::entityClassForDxf(type, groups, ownerObject ? ownerObject->isA() : nullptr);
    }
    AcDbEntity* ent = nullptr;
    bool proxy = false;
    if (cls)
    {
        AcRxObject* o = cls->create();
        ent = AcDbEntity::cast(o);
        if (!ent)
            delete o;
    }
    if (!ent)
    {
        AcRxClass* any = acrxFindClassByDxfName(type.c_str());
        if (any && !any->isDerivedFrom(AcDbEntity::desc()))
            return Acad::eOk; // an object type where entities belong: dropped
        ent = new AcDbProxyEntity(type);
        proxy = true;
    }
    if (!proxy && aliased)
        aliasMarkers(ent->isA(), groups);
    ObjectHeader h;
    splitHeader(groups, 5, h, xdataAt);
    if (Acad::ErrorStatus es = load(ent, h, owner, id); es != Acad::eOk)
        return es;
    if (!ent->zhostLayerRef().isSet())
        ent->zhostSetLayerName(L"0"); // no group 8: layer 0, whatever the current layer
    if (proxy)
    {
        // Groups of an old file without markers are moved behind the entity
        // marker (with the type's own marker where newer readers expect one).
        int entitySection = -1, k = 0;
        for (const DxfClassDecl* d : dxfDeclChain(ent->isA()))
            for (const DxfSection& s : d->sections)
            {
                if (s.marker && std::wstring(s.marker) == L"AcDbEntity")
                    entitySection = k;
                ++k;
            }
        const auto& raw = ent->rawGroups();
        if (entitySection >= 0 && !hasMarkers &&
            std::any_of(raw.begin(), raw.end(), [](const auto& r) { return r.section < 0; }))
        {
            std::vector<AcDbObject::RawGroup> moved;
            if (const wchar_t* m = markerForOldType(type))
                moved.push_back({entitySection, DxfGroup::str(100, m)});
            for (auto& r : raw)
                moved.push_back({r.section < 0 ? entitySection : r.section, r.group});
            ent->mutableRawGroups() = std::move(moved);
        }
    }
    ent->close();
    return Acad::eOk;
}

Acad::ErrorStatus Reader::attachSubentity(AcDbObjectId owner, AcDbObjectId sub)
{
    AcDbObject* o = nullptr;
    if (acdbOpenAcDbObject(o, owner, AcDb::kForWrite) != Acad::eOk)
        return Acad::eOk;
    AcDbObject* s = zhost::peekObject(sub);
    Acad::ErrorStatus es = Acad::eNotApplicable;
    if (auto* proxy = AcDbProxyEntity::cast(o))
    {
        proxy->zhostAppendSubentityId(sub);
        es = Acad::eOk;
    }
    else if (auto* ref = AcDbBlockReference::cast(o); ref && AcDbAttribute::cast(s))
        es = ref->zhostAppendAttributeId(sub);
    else if (auto* pl = AcDb2dPolyline::cast(o); pl && AcDb2dVertex::cast(s))
        es = pl->zhostAppendVertexId(sub);
    else if (auto* pl3 = AcDb3dPolyline::cast(o); pl3 && AcDb3dPolylineVertex::cast(s))
        es = pl3->zhostAppendVertexId(sub);
    o->close();
    if (es != Acad::eOk)
    {
        // A sub-entity its owner cannot take (a vertex of the wrong kind) is
        // not kept.
        AcDbObject* so = nullptr;
        if (acdbOpenAcDbObject(so, sub, AcDb::kForWrite) == Acad::eOk)
        {
            m_erasedSome = true;
            so->erase();
            so->close();
        }
    }
    return Acad::eOk;
}

bool Reader::reserveHandle(AcDbHandle h)
{
    if (h.isNull() || m_usedHandles.count(h.value()))
        return false;
    AcDbObjectId reserved;
    m_db.getAcDbObjectId(reserved, true, h);
    m_usedHandles.insert(h.value());
    return true;
}

Acad::ErrorStatus Reader::seqend(const Record& rec, AcDbObjectId owner)
{
    DxfGroupList& g = m_seqendGroups;
    if (Acad::ErrorStatus es = convert(rec.begin, rec.end, g); es != Acad::eOk)
        return es;
    DxfGroupList kept;
    bool xdata = false;
    for (DxfGroup& x : g)
    {
        if (x.code == 1001)
            xdata = true;
        if (!xdata && x.code == 5)
        {
            const auto* hex = std::get_if<std::wstring>(&x.value);
            const AcDbHandle h = hex ? parseHandle(*hex) : AcDbHandle();
            if (!reserveHandle(h))
                continue;
            // Kept in the handle's own spelling: the text as read when it is
            // that already (upper case, no leading zero), as nearly always.
            const bool ownSpelling =
                (*hex)[0] != L'0' &&
                std::none_of(hex->begin(), hex->end(), [](wchar_t c) { return c >= L'a' && c <= L'f'; });
            kept.push_back(ownSpelling ? std::move(x) : DxfGroup::str(5, h.text()));
        }
        else if (xdata || x.code == 8)
            kept.push_back(std::move(x)); // g is scratch, converted into again
    }
    AcDbObject* o = nullptr;
    if (acdbOpenAcDbObject(o, owner, AcDb::kForWrite) == Acad::eOk)
    {
        if (DxfGroupList* sg = zhost::dxfSeqendGroups(o))
            *sg = std::move(kept);
        o->close();
    }
    return Acad::eOk;
}

Acad::ErrorStatus Reader::entities(const Records& recs, size_t from, size_t to, AcDbObjectId block,
                                   bool modelOrPaper)
{
    // Most records of a section are entities of model space, or of the block.
    if (to > from)
    {
        AcDbBlockTableRecord* btr = nullptr;
        if (acdbOpenObject(btr, modelOrPaper ? m_db.modelSpaceId() : block, AcDb::kForWrite) == Acad::eOk)
        {
            btr->zhostReserveEntities(to - from);
            btr->close();
        }
    }
    for (size_t i = from; i < to; ++i)
    {
        const Record& r = recs[i];
        if (r.type == "SEQEND" || r.type == "ATTRIB" || r.type == "VERTEX")
            continue;               // sub-entities without their owner
        AcDbObjectId owner = block; // model or paper space as the entity's groups say
        AcDbObjectId id;
        if (Acad::ErrorStatus es = loadEntity(r, owner, id, false, modelOrPaper ? &owner : nullptr);
            es != Acad::eOk)
            return es;
        if (id.isNull())
            continue;
        AcDbBlockTableRecord* btr = nullptr;
        if (acdbOpenObject(btr, owner, AcDb::kForWrite) == Acad::eOk)
        {
            btr->zhostAppendEntityId(id);
            btr->close();
        }
        // Attributes after a reference that says they follow, vertices after
        // an old-style polyline, up to the SEQEND.
        bool follows = false;
        if (r.type == "POLYLINE")
            follows = true;
        else if (r.type == "INSERT")
            for (const Token* t = r.begin; t < r.end; ++t)
                if (t->code == 66)
                {
                    int64_t v = 0;
                    follows = parseInt(value(*t), v) && v != 0;
                    break;
                }
        if (!follows)
            continue;
        const char* subType = r.type == "POLYLINE" ? "VERTEX" : "ATTRIB";
        const bool ownerIsProxy = AcDbProxyEntity::cast(zhost::peekObject(id)) != nullptr;
        size_t j = i + 1;
        for (; j < to; ++j)
        {
            const Record& sr = recs[j];
            if (sr.type == "SEQEND")
            {
                if (Acad::ErrorStatus es = seqend(sr, id); es != Acad::eOk)
                    return es;
                break;
            }
            if (sr.type != subType)
            {
                --j; // no SEQEND: the sequence ends at the first other entity
                break;
            }
            AcDbObjectId subId;
            if (Acad::ErrorStatus es = loadEntity(sr, id, subId, ownerIsProxy); es != Acad::eOk)
                return es;
            if (!subId.isNull())
                attachSubentity(id, subId);
        }
        i = std::min(j, to - 1);
        if (j >= to)
            break;
    }
    return Acad::eOk;
}

Acad::ErrorStatus Reader::blockRecords(const Section& s)
{
    AcDbObjectId table = ensureTable(L"BLOCK_RECORD", L"AcDbBlockTable");
    for (const Record& r : s.records)
    {
        if (r.type != "BLOCK")
            continue;
        DxfGroupList groups;
        if (Acad::ErrorStatus es = convert(r.begin, r.end, groups); es != Acad::eOk)
            return es;
        std::wstring name, name3, path, comments, layer;
        int flags = 0;
        AcGePoint3d origin(0, 0, 0);
        DxfGroupList kept;
        AcDbHandle handle;
        AcDbObjectId owner; // the block record the file names
        bool xdata = false;
        for (const DxfGroup& g : groups)
        {
            if (g.code == 1001)
                xdata = true;
            if (xdata)
            {
                kept.push_back(g);
                continue;
            }
            switch (g.code)
            {
            case 2:
                name = g.asString();
                break;
            case 3:
                name3 = g.asString();
                break;
            case 1:
                path = g.asString();
                break;
            case 4:
                comments = g.asString();
                break;
            case 8:
                layer = g.asString();
                break;
            case 70:
                flags = static_cast<int>(g.asInt());
                break;
            case 10:
                if (g.isPoint())
                    origin = g.asPoint();
                break;
            case 5:
            {
                std::wstring hex = g.asString();
                handle = parseHandle(std::string(hex.begin(), hex.end()));
                break;
            }
            case 330:
                if (g.isId())
                    owner = g.asId();
                break;
            case 100:
            case 67:
                break;
            default:
                kept.push_back(g);
                break;
            }
        }
        if (name.empty())
            name = name3;
        if (wequalsNoCase(name, L"$MODEL_SPACE"))
            name = L"*Model_Space";
        else if (wequalsNoCase(name, L"$PAPER_SPACE"))
            name = L"*Paper_Space";
        if (name.empty())
            continue;
        std::wstring key = zhost::foldName(name);
        if (m_blocksByName.count(key))
            continue; // a block defined twice: the first definition counts
        AcDbObjectId rec = findRecord(table, name);
        if (rec.isNull())
        {
            // A block without its record: the record made for it takes the
            // handle the block names, which the file's references use.
            AcDbHandle wanted = owner.handle();
            if (!wanted.isNull() && m_usedHandles.count(wanted.value()))
                wanted = AcDbHandle();
            rec = addRecord(table, new AcDbBlockTableRecord(), name, wanted);
            if (rec.isNull())
                continue;
        }
        m_blocksByName[key] = rec;
        AcDbBlockTableRecord* btr = nullptr;
        if (acdbOpenObject(btr, rec, AcDb::kForWrite) != Acad::eOk)
            continue;
        btr->setOrigin(origin);
        btr->setBlockFlags(flags);
        if (!path.empty())
            btr->setPathName(path.c_str());
        if (!comments.empty())
            btr->setComments(comments.c_str());
        DxfGroupList begin;
        if (reserveHandle(handle))
            begin.push_back(DxfGroup::str(5, handle.text()));
        if (!layer.empty())
            begin.push_back(DxfGroup::str(8, layer));
        begin.insert(begin.end(), kept.begin(), kept.end());
        btr->zhostBlockBeginGroups() = begin;
        btr->close();
    }
    return Acad::eOk;
}

Acad::ErrorStatus Reader::blockEntities(const Section& s)
{
    for (size_t i = 0; i < s.records.size(); ++i)
    {
        if (s.records[i].type != "BLOCK")
            continue;
        DxfGroupList groups;
        if (Acad::ErrorStatus es = convert(s.records[i].begin, s.records[i].end, groups); es != Acad::eOk)
            return es;
        std::wstring name;
        for (const DxfGroup& g : groups)
            if (g.code == 2 || (g.code == 3 && name.empty()))
                name = g.asString();
        if (wequalsNoCase(name, L"$MODEL_SPACE"))
            name = L"*Model_Space";
        else if (wequalsNoCase(name, L"$PAPER_SPACE"))
            name = L"*Paper_Space";
        size_t j = i + 1;
        while (j < s.records.size() && s.records[j].type != "ENDBLK" && s.records[j].type != "BLOCK")
            ++j;
        auto it = m_blocksByName.find(zhost::foldName(name));
        AcDbObjectId rec = it == m_blocksByName.end() ? AcDbObjectId() : it->second;
        if (!rec.isNull() && !m_blockDone.count(rec))
        {
            m_blockDone.insert(rec);
            if (Acad::ErrorStatus es = entities(s.records, i + 1, j, rec, false); es != Acad::eOk)
                return es;
            if (j < s.records.size() && s.records[j].type == "ENDBLK")
            {
                DxfGroupList end;
                DxfGroupList eg;
                if (Acad::ErrorStatus es = convert(s.records[j].begin, s.records[j].end, eg); es != Acad::eOk)
                    return es;
                bool xdata = false;
                for (const DxfGroup& g : eg)
                {
                    if (g.code == 1001)
                        xdata = true;
                    if (g.code == 5 && !xdata)
                    {
                        std::wstring hex = g.asString();
                        AcDbHandle h = parseHandle(std::string(hex.begin(), hex.end()));
                        if (reserveHandle(h))
                            end.push_back(DxfGroup::str(5, h.text()));
                    }
                    else if (xdata || g.code == 8)
                        end.push_back(g);
                }
                AcDbBlockTableRecord* btr = nullptr;
                if (acdbOpenObject(btr, rec, AcDb::kForWrite) == Acad::eOk)
                {
                    btr->zhostBlockEndGroups() = end;
                    btr->close();
                }
            }
        }
        i = j < s.records.size() && s.records[j].type == "ENDBLK" ? j : j - 1;
    }
    return Acad::eOk;
}

Acad::ErrorStatus Reader::objects(const Section& s)
{
    for (const Record& r : s.records)
    {
        std::wstring type = text(r.type);
        DxfGroupList groups;
        if (Acad::ErrorStatus es = convert(r.begin, r.end, groups); es != Acad::eOk)
            return es;
        AcRxClass* cls = chooseObjectClass(type, groups);
        AcDbObject* obj = nullptr;
        if (cls)
        {
            AcRxObject* o = cls->create();
            obj = AcDbObject::cast(o);
            if (!obj)
                delete o;
        }
        if (!obj)
            obj = new AcDbProxyObject(type);
        ObjectHeader h;
        splitHeader(groups, 5, h);
        AcDbObjectId id;
        if (Acad::ErrorStatus es = load(obj, h, AcDbObjectId(), id); es != Acad::eOk)
            return es;
        obj->close();
        if (m_firstDictionary.isNull() && AcDbDictionary::cast(obj))
            m_firstDictionary = id;
    }
    return Acad::eOk;
}

void Reader::createMissingLayers(const std::vector<const Section*>& entitySections)
{
    AcDbObjectId table = ensureTable(L"LAYER", L"AcDbLayerTable");
    std::unordered_set<std::string_view> seen;
    const Token* const base = m_tokens.data();
    for (const Section* s : entitySections)
    {
        if (s->records.empty())
            continue;
        // Between the first record and the end of the last, every group but
        // the records' groups 0 is a record's.
        const auto from = static_cast<uint32_t>(s->records.front().begin - base);
        const auto to = static_cast<uint32_t>(s->records.back().end - base);
        auto g = std::lower_bound(m_layerGroups.begin(), m_layerGroups.end(), from,
                                  [](const LayerGroup& n, uint32_t i) { return n.index < i; });
        for (; g != m_layerGroups.end() && g->index < to; ++g)
        {
            const std::string_view v = m_bytes.substr(g->at, g->size);
            if (!seen.insert(v).second)
                continue;
            std::wstring name = text(v);
            decodeCarets(name);
            if (!name.empty() && findRecord(table, name).isNull())
            {
                auto* rec = new AcDbLayerTableRecord();
                rec->zhostSetLinetypeName(L"Continuous");
                addRecord(table, rec, name);
            }
        }
    }
    m_layerGroups = std::vector<LayerGroup>();
}

// What a drawing needs and an old or minimal file may not have: the tables,
// the standard records, the two spaces, the named-object dictionary and
// its layouts.
void Reader::finish()
{
    for (const TableKind& k : kTables)
        ensureTable(k.dxf, k.tableClass);
    AcDbObjectId layers = m_db.layerTableId(), ltypes = m_db.linetypeTableId();
    AcDbObjectId byBlock = ensureRecord(ltypes, L"AcDbLinetypeTableRecord", L"ByBlock");
    AcDbObjectId byLayer = ensureRecord(ltypes, L"AcDbLinetypeTableRecord", L"ByLayer");
    AcDbObjectId continuous = ensureRecord(ltypes, L"AcDbLinetypeTableRecord", L"Continuous");
    if (auto* lt = AcDbLinetypeTableRecord::cast(zhost::peekObject(continuous)); lt && lt->comments().empty())
    {
        AcDbLinetypeTableRecord* w = nullptr;
        if (acdbOpenObject(w, continuous, AcDb::kForWrite) == Acad::eOk)
        {
            w->setComments(L"Solid line");
            w->close();
        }
    }
    AcDbObjectId zero = ensureRecord(layers, L"AcDbLayerTableRecord", L"0");
    AcDbObjectId standard = ensureRecord(m_db.textStyleTableId(), L"AcDbTextStyleTableRecord", L"Standard");
    if (auto* st = AcDbTextStyleTableRecord::cast(zhost::peekObject(standard)); st && st->fileName().empty())
    {
        AcDbTextStyleTableRecord* w = nullptr;
        if (acdbOpenObject(w, standard, AcDb::kForWrite) == Acad::eOk)
        {
            w->setFileName(L"txt");
            w->close();
        }
    }
    ensureRecord(m_db.regAppTableId(), L"AcDbRegAppTableRecord", L"ACAD");
    ensureRecord(m_db.dimStyleTableId(), L"AcDbDimStyleTableRecord", L"Standard");
    ensureRecord(m_db.viewportTableId(), L"AcDbViewportTableRecord", L"*Active");
    AcDbObjectId blocks = m_db.blockTableId();
    AcDbObjectId ms = ensureRecord(blocks, L"AcDbBlockTableRecord", L"*Model_Space");
    AcDbObjectId ps = ensureRecord(blocks, L"AcDbBlockTableRecord", L"*Paper_Space");
    m_db.setStandardIds(byLayer, byBlock, continuous, zero, ms, ps);

    // The named-object dictionary: the first dictionary of the objects
    // section that no one owns.
    AcDbObjectId nod;
    if (!m_firstDictionary.isNull())
    {
        AcDbObject* d = zhost::peekObject(m_firstDictionary);
        if (d && d->ownerId().isNull())
            nod = m_firstDictionary;
    }
    if (nod.isNull())
    {
        auto* d = new AcDbDictionary();
        if (m_db.addAcDbObject(nod, d) == Acad::eOk)
            d->close();
        else
            delete d;
    }
    m_db.setWellKnownId(L"NOD", nod);
    auto subDictionary = [&](const wchar_t* name)
    {
        AcDbDictionary* root = nullptr;
        AcDbObjectId id;
        if (acdbOpenObject(root, nod, AcDb::kForWrite) != Acad::eOk)
            return id;
        if (root->getAt(name, id) != Acad::eOk)
        {
            auto* d = new AcDbDictionary();
            if (root->setAt(name, d, id) == Acad::eOk)
                d->close();
            else
                delete d;
        }
        root->close();
        return id;
    };
    subDictionary(L"ACAD_GROUP");
    AcDbObjectId layoutDict = subDictionary(L"ACAD_LAYOUT");
    // Each space has a layout.
    auto ensureLayout = [&](AcDbObjectId space, const wchar_t* name, int order)
    {
        auto* btr = AcDbBlockTableRecord::cast(zhost::peekObject(space));
        if (!btr || layoutDict.isNull())
            return;
        AcDbObjectId lid = btr->getLayoutId();
        if (!lid.isNull() && AcDbLayout::cast(zhost::peekObject(lid)))
            return;
        AcDbDictionary* d = nullptr;
        if (acdbOpenObject(d, layoutDict, AcDb::kForWrite) != Acad::eOk)
            return;
        AcDbObjectId existing;
        if (d->getAt(name, existing) == Acad::eOk)
        {
            d->close();
            return;
        }
        auto* layout = new AcDbLayout();
        layout->setLayoutName(name);
        layout->setTabOrder(order);
        AcDbObjectId id;
        if (d->setAt(name, layout, id) != Acad::eOk)
        {
            delete layout;
            d->close();
            return;
        }
        layout->setBlockTableRecordId(space);
        layout->close();
        d->close();
        AcDbBlockTableRecord* w = nullptr;
        if (acdbOpenObject(w, space, AcDb::kForWrite) == Acad::eOk)
        {
            w->setLayoutId(id);
            w->close();
        }
    };
    // A layout and its block record name each other; files that give the
    // records no handles leave the layouts naming handles that are not there.
    if (auto* bt = AcDbSymbolTable::cast(zhost::peekObject(blocks)))
        for (const AcDbObjectId& rid : bt->zhostRecordIds())
        {
            auto* btr = AcDbBlockTableRecord::cast(zhost::peekObject(rid));
            if (!btr || btr->isErased())
                continue;
            AcDbObjectId lid = btr->getLayoutId();
            auto* layout = AcDbLayout::cast(zhost::peekObject(lid));
            if (!layout)
                continue;
            AcDbObjectId named = layout->getBlockTableRecordId();
            if (named == rid || AcDbBlockTableRecord::cast(zhost::peekObject(named)))
                continue;
            AcDbLayout* w = nullptr;
            if (acdbOpenObject(w, lid, AcDb::kForWrite) == Acad::eOk)
            {
                w->setBlockTableRecordId(rid);
                w->close();
            }
        }
    ensureLayout(ms, L"Model", 0);
    ensureLayout(ps, L"Layout1", 1);

    auto setByName = [&](AcDbObjectId table, const std::wstring& name, auto setter)
    {
        if (name.empty())
            return;
        AcDbObjectId id = findRecord(table, name);
        if (!id.isNull())
            (m_db.*setter)(id);
    };
    setByName(layers, m_clayer, &AcDbDatabase::setClayer);
    setByName(ltypes, m_celtype, &AcDbDatabase::setCeltype);
    m_db.setTextstyle(standard);
    setByName(m_db.textStyleTableId(), m_textstyle, &AcDbDatabase::setTextstyle);
    if (!m_handseed.isNull())
        m_db.setHandseed(m_handseed);
}

void Reader::adoptDictionaryEntries()
{
    AcDbObjectId nod = m_db.namedObjectsDictionaryId();
    // The dictionaries of the file, in handle order (the first to list an
    // entry adopts it); those the reader made gave their entries an owner.
    std::vector<AcDbObjectId> dictionaries;
    for (AcDbObjectId id : m_nonEntities)
        if (AcDbDictionary::cast(zhost::peekObject(id)))
            dictionaries.push_back(id);
    std::sort(dictionaries.begin(), dictionaries.end(),
              [](AcDbObjectId a, AcDbObjectId b) { return a.handle() < b.handle(); });
    for (const AcDbObjectId& did : dictionaries)
    {
        auto* d = AcDbDictionary::cast(zhost::peekObject(did));
        if (!d || d->isErased())
            continue;
        for (const AcDbDictionary::Entry& e : d->zhostEntries())
        {
            AcDbObject* o = zhost::peekObject(e.id);
            if (!o || e.id == nod || e.id == did || !o->ownerId().isNull())
                continue;
            // Not when the dictionary is itself below the entry: ownership
            // must not run in a circle.
            bool below = false;
            AcDbObjectId up = d->ownerId();
            for (int depth = 0; depth < 256 && !up.isNull() && !below; ++depth)
            {
                below = up == e.id;
                AcDbObject* u = zhost::peekObject(up);
                up = u ? u->ownerId() : AcDbObjectId();
            }
            if (below)
                continue;
            AcDbObject* w = nullptr;
            if (acdbOpenAcDbObject(w, e.id, AcDb::kForWrite) == Acad::eOk)
            {
                w->setOwnerId(did);
                w->close();
            }
        }
    }
}

void Reader::drop(const std::wstring& cause, const std::wstring& what)
{
    m_dropped[cause].push_back(what);
}

std::vector<std::wstring> Reader::notes() const
{
    std::vector<std::wstring> out;
    for (const auto& [cause, what] : m_dropped)
    {
        std::wstring line = cause + L" (" + std::to_wstring(what.size()) + L"):";
        const size_t shown = std::min<size_t>(what.size(), 8);
        for (size_t i = 0; i < shown; ++i)
            line += (i ? L", " : L" ") + what[i];
        if (shown < what.size())
            line += L", ...";
        out.push_back(line);
    }
    return out;
}

void Reader::resolveReferences()
{
    static const std::wstring kNowhere =
        L"references to handles that no object of the drawing has, written as none";
    auto gone = [](AcDbObjectId id)
    {
        AcDbObject* o = zhost::peekObject(id);
        return !id.isNull() && (!o || o->isErased());
    };
    // A reference to a record left out for another of the same name goes to
    // that one; any other that names nothing becomes none.
    auto mend = [&](AcDbObjectId& id, const AcDbObject* in, int code)
    {
        if (!gone(id))
            return;
        auto it = m_replacedBy.find(id);
        if (it != m_replacedBy.end() && !gone(it->second))
        {
            id = it->second;
            return;
        }
        // The handle's first holder is no object (a block's begin or end, a
        // sequence end): the reference is the renumbered object's.
        auto re = m_renumbered.find(id.handle().value());
        if (re != m_renumbered.end() && !gone(re->second))
        {
            id = re->second;
            return;
        }
        drop(kNowhere, std::to_wstring(code) + L" " + id.handle().text() + L" in " + in->dxfTypeName() +
                           L" " + in->handle().text());
        id = AcDbObjectId();
    };
    auto mendGroups = [&](AcDbObject* o, auto& groups, auto member)
    {
        for (auto& item : groups)
        {
            DxfGroup& g = member(item);
            if (auto* id = std::get_if<AcDbObjectId>(&g.value))
                mend(*id, o, g.code);
        }
    };
    // Every object is walked only when a reference may name nothing: most
    // drawings name only objects they hold, and the walk touches them all.
    bool mayMend = m_erasedSome || m_xdataHandles || !m_replacedBy.empty() || !m_renumbered.empty();
    for (const std::vector<AcDbObjectId>* ids : {&m_ahead, &m_nonEntities})
        for (AcDbObjectId id : *ids)
            mayMend = mayMend || gone(id);
    if (!mayMend)
        return;
    std::unordered_map<const AcRxClass*, std::vector<const DxfAttr*>> idAttrs;
    for (const AcDbObjectId& oid : m_db.allObjectIds())
    {
        AcDbObject* o = zhost::peekObject(oid);
        if (!o || o->isErased())
            continue;
        if (!o->rawGroups().empty())
            mendGroups(o, o->mutableRawGroups(),
                       [](AcDbObject::RawGroup& r) -> DxfGroup& { return r.group; });
        if (!o->appGroups().empty())
            mendGroups(o, o->mutableAppGroups(), [](DxfGroup& g) -> DxfGroup& { return g; });
        AcDbObjectId owner = o->ownerId();
        mend(owner, o, 330);
        if (owner != o->ownerId())
            o->setOwnerId(owner);
        // Handles in extended data (1005) are text.
        DxfGroupList xdata = o->xdataGroups();
        bool changed = false;
        for (DxfGroup& g : xdata)
        {
            if (g.code != 1005 || !g.isString())
                continue;
            std::wstring hex = g.asString();
            AcDbHandle h = parseHandle(std::string(hex.begin(), hex.end()));
            if (h.isNull())
                continue; // "0", or text that is no handle: kept as it came
            AcDbObjectId id;
            if (m_db.getAcDbObjectId(id, false, h) == Acad::eOk)
                mend(id, o, 1005);
            else
            {
                drop(kNowhere, L"1005 " + h.text() + L" in " + o->dxfTypeName() + L" " + o->handle().text());
                id = AcDbObjectId();
            }
            g = DxfGroup::str(1005, id.isNull() ? std::wstring(L"0") : id.handle().text());
            changed = true;
        }
        if (changed)
            o->setXdataGroups(xdata, false);
        // References held as members (a layer's plot style ...), the
        // attributes of each class looked for once.
        auto [it, added] = idAttrs.try_emplace(o->isA());
        if (added)
            for (const DxfClassDecl* decl : dxfDeclChain(o->isA()))
                for (const DxfSection& sec : decl->sections)
                    for (const DxfAttr& a : sec.attrs)
                        if (a.type == DxfType::Id && a.set)
                            it->second.push_back(&a);
        for (const DxfAttr* a : it->second)
        {
            DxfValue v = a->get(o);
            auto* id = std::get_if<AcDbObjectId>(&v);
            if (!id || !gone(*id))
                continue;
            mend(*id, o, a->code);
            a->set(o, DxfGroup(a->code, *id));
        }
    }
}

Acad::ErrorStatus Reader::run(std::string_view bytes)
{
    if (zhost::dxfLooksBinary(bytes))
        return Acad::eInvalidDwgVersion;
    if (bytes.size() > UINT32_MAX)
        return Acad::eOutOfMemory; // a drawing of 4 GiB or more: positions are kept in 32 bits
    m_bytes = bytes;
    if (Acad::ErrorStatus es = tokenize(bytes); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = split(); es != Acad::eOk)
        return es;
    configureDecoder();
    reserveHandles();

    const Section* blocks = nullptr;
    std::vector<const Section*> entitySections, objectSections, tableSections;
    for (const Section& s : m_sections)
    {
        if (s.name == "HEADER")
        {
            if (Acad::ErrorStatus es = header(s.preambleBegin, s.preambleEnd); es != Acad::eOk)
                return es;
        }
        else if (s.name == "CLASSES")
        {
            if (Acad::ErrorStatus es = classes(s); es != Acad::eOk)
                return es;
        }
        else if (s.name == "TABLES")
            tableSections.push_back(&s);
        else if (s.name == "BLOCKS")
        {
            if (!blocks)
                blocks = &s;
            entitySections.push_back(&s);
        }
        else if (s.name == "ENTITIES")
            entitySections.push_back(&s);
        else if (s.name == "OBJECTS")
            objectSections.push_back(&s);
        // Other sections (THUMBNAILIMAGE, ACDSDATA) are not kept.
    }
    for (const Section* s : tableSections)
        if (Acad::ErrorStatus es = tables(*s); es != Acad::eOk)
            return es;
    createMissingLayers(entitySections);
    // A text without a style (group 7) is in the standard one, whatever the
    // current style of the drawing: it is current while entities are read.
    ensureTable(L"STYLE", L"AcDbTextStyleTable");
    AcDbObjectId standardStyle =
        ensureRecord(m_db.textStyleTableId(), L"AcDbTextStyleTableRecord", L"Standard");
    if (!standardStyle.isNull())
        m_db.setTextstyle(standardStyle);
    if (blocks)
        if (Acad::ErrorStatus es = blockRecords(*blocks); es != Acad::eOk)
            return es;
    // The spaces exist before entities are put in them.
    AcDbObjectId blockTable = ensureTable(L"BLOCK_RECORD", L"AcDbBlockTable");
    AcDbObjectId ms = ensureRecord(blockTable, L"AcDbBlockTableRecord", L"*Model_Space");
    AcDbObjectId ps = ensureRecord(blockTable, L"AcDbBlockTableRecord", L"*Paper_Space");
    m_db.setStandardIds(AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), ms, ps);
    if (blocks)
        if (Acad::ErrorStatus es = blockEntities(*blocks); es != Acad::eOk)
            return es;
    for (const Section* s : entitySections)
        if (s->name == "ENTITIES")
            if (Acad::ErrorStatus es = entities(s->records, 0, s->records.size(), AcDbObjectId(), true);
                es != Acad::eOk)
                return es;
    for (const Section* s : objectSections)
        if (Acad::ErrorStatus es = objects(*s); es != Acad::eOk)
            return es;
    finish();
    adoptDictionaryEntries();
    resolveReferences();
    return Acad::eOk;
}
} // namespace

// ---------------------------------------------------------------- proxies

ACRX_CONS_DEFINE_MEMBERS(AcDbProxyObject, AcDbObject)
ACRX_CONS_DEFINE_MEMBERS(AcDbProxyEntity, AcDbEntity)

Acad::ErrorStatus AcDbProxyObject::copyFrom(const AcRxObject* other)
{
    const auto* src = AcDbProxyObject::cast(other);
    if (!src)
        return Acad::eWrongObjectType;
    m_typeName = src->m_typeName;
    return AcDbObject::copyFrom(other);
}

Acad::ErrorStatus AcDbProxyEntity::copyFrom(const AcRxObject* other)
{
    const auto* src = AcDbProxyEntity::cast(other);
    if (!src)
        return Acad::eWrongObjectType;
    m_typeName = src->m_typeName;
    return AcDbEntity::copyFrom(other);
}

void AcDbProxyEntity::ownedObjects(std::vector<AcDbObjectId>& ids) const
{
    ids.insert(ids.end(), m_subs.begin(), m_subs.end());
}

const std::vector<AcDbObjectId>* zhost::dxfSubentities(const AcDbObject* owner)
{
    if (auto* p = AcDbProxyEntity::cast(owner))
        return &p->zhostSubentityIds();
    if (auto* r = AcDbBlockReference::cast(owner))
        return &r->zhostAttributeIds();
    if (auto* p2 = AcDb2dPolyline::cast(owner))
        return &p2->zhostVertexIds();
    if (auto* p3 = AcDb3dPolyline::cast(owner))
        return &p3->zhostVertexIds();
    return nullptr;
}

DxfGroupList* zhost::dxfSeqendGroups(AcDbObject* owner)
{
    if (auto* p = AcDbProxyEntity::cast(owner))
        return &p->zhostSeqendGroups();
    if (auto* r = AcDbBlockReference::cast(owner))
        return &r->zhostSeqendGroups();
    if (auto* p2 = AcDb2dPolyline::cast(owner))
        return &p2->zhostSeqendGroups();
    if (auto* p3 = AcDb3dPolyline::cast(owner))
        return &p3->zhostSeqendGroups();
    return nullptr;
}

Acad::ErrorStatus zhost::dxfReadDrawing(AcDbDatabase& db, std::string_view bytes, DxfReadReport* report)
{
    auto fresh = std::make_unique<AcDbDatabase>(false, true);
    Reader reader(*fresh);
    Acad::ErrorStatus es = reader.run(bytes);
    if (report)
    {
        report->line = es == Acad::eOk ? 0 : reader.failedLine();
        report->notes = es == Acad::eOk ? reader.notes() : std::vector<std::wstring>();
    }
    if (es != Acad::eOk)
        return es;
    db.takeContentsOf(*fresh);
    return Acad::eOk;
}
