/*
 * Converts between wide text and GBK or UTF-8. GBK text is copied directly while it is ASCII and
 * then goes through iconv descriptors kept per thread; UTF-8 is coded by hand. The two Win32-style
 * functions check their arguments, convert into a temporary string, and then either report its
 * size or copy it out. The short helpers at the end use the same coders in their lenient form,
 * which replaces bad input and goes on. One wchar_t holds a whole code point here, so surrogates
 * are invalid in UTF-8 conversions.
 */
#include "platform/win/codepage.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <iconv.h>

namespace
{

// iconv descriptors are opened once per thread: opening one costs far more
// than a typical conversion.
struct IconvCache
{
    // The value -1 is what iconv_open returns on failure; here it also means not opened yet, so a
    // failed opening is tried again at the next conversion.
    iconv_t toWide = reinterpret_cast<iconv_t>(-1);
    iconv_t fromWide = reinterpret_cast<iconv_t>(-1);
    // Runs when the thread ends, since the cache is thread_local.
    ~IconvCache()
    {
        if (toWide != reinterpret_cast<iconv_t>(-1))
            iconv_close(toWide);
        if (fromWide != reinterpret_cast<iconv_t>(-1))
            iconv_close(fromWide);
    }
};
thread_local IconvCache t_iconv;

iconv_t GbkDecoder()
{
    if (t_iconv.toWide == reinterpret_cast<iconv_t>(-1))
        t_iconv.toWide = iconv_open("WCHAR_T", "CP936");
    // The descriptor is reused, and the null arguments put it back into its initial state, so
    // nothing of an earlier conversion that stopped midway carries over.
    iconv(t_iconv.toWide, nullptr, nullptr, nullptr, nullptr);
    return t_iconv.toWide;
}

iconv_t GbkEncoder()
{
    if (t_iconv.fromWide == reinterpret_cast<iconv_t>(-1))
        t_iconv.fromWide = iconv_open("CP936", "WCHAR_T");
    // Same reset as in the decoder, needed because this descriptor is shared by the thread's
    // successive conversions.
    iconv(t_iconv.fromWide, nullptr, nullptr, nullptr, nullptr);
    return t_iconv.fromWide;
}

size_t AsciiPrefix(const unsigned char* p, size_t n)
{
    // Bytes below 0x80 have the same value in GBK and in wide text, so this many can be copied
    // without iconv.
    size_t i = 0;
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

// Decodes GBK; returns false at the first bad byte when strict, else puts '?'
// for each byte that does not start a valid character.
bool DecodeGbk(std::string_view in, std::wstring& out, bool strict)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    size_t n = in.size();
    size_t ascii = AsciiPrefix(bytes, n);
    out.resize(n); // a GBK byte never yields more than one character
    for (size_t i = 0; i < ascii; ++i)
        out[i] = static_cast<wchar_t>(bytes[i]);
    if (ascii == n)
        return true;

    iconv_t cd = GbkDecoder();
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        // Without a converter only ASCII can be kept. Each other byte gives its own '?', so a
        // two-byte character becomes two of them.
        for (size_t i = ascii; i < n; ++i)
            out[i] = bytes[i] < 0x80 ? static_cast<wchar_t>(bytes[i]) : L'?';
        return false;
    }
    char* src = const_cast<char*>(in.data()) + ascii;
    size_t srcLeft = n - ascii;
    char* dst = reinterpret_cast<char*>(out.data() + ascii);
    // Room for one character per remaining byte. A replaced byte also uses one source byte and one
    // place, so the bound holds through the error path.
    size_t dstLeft = (n - ascii) * sizeof(wchar_t);
    bool ok = true;
    while (srcLeft > 0)
    {
        // On failure iconv leaves src and dst just after the part it converted, so the loop can
        // deal with the offending byte and carry on from there.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        // EILSEQ is an invalid sequence and EINVAL one cut off by the end of the input; both are
        // handled as a bad byte.
        if (errno != EILSEQ && errno != EINVAL)
            break; // E2BIG cannot happen with the bound above
        ok = false;
        if (strict)
            break;
        // One '?' for the offending byte; what follows is decoded afresh, so an
        // ASCII byte after a lone lead byte survives.
        *reinterpret_cast<wchar_t*>(dst) = L'?';
        dst += sizeof(wchar_t);
        dstLeft -= sizeof(wchar_t);
        ++src;
        --srcLeft;
        // Resets the state before decoding resumes at the next byte.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Cuts the estimate to what was written: an ASCII letter and one two-byte character start with
    // n = 3 and end with 2 characters.
    out.resize(reinterpret_cast<wchar_t*>(dst) - out.data());
    return ok;
}

// Encodes to GBK; characters without a GBK form become `defaultChar`.
bool EncodeGbk(std::wstring_view in, std::string& out, std::string_view defaultChar, bool strict)
{
    size_t n = in.size();
    size_t ascii = 0;
    // The cast matters where wchar_t is signed: a negative value would otherwise pass as being
    // below 0x80.
    while (ascii < n && static_cast<uint32_t>(in[ascii]) < 0x80)
        ++ascii;
    // Allows two bytes a character plus one default string for each character after the ASCII
    // part. For 公式 and "?" that is 4 + 2 = 6 bytes, later cut to 4.
    out.resize(n * 2 + (n - ascii) * defaultChar.size());
    for (size_t i = 0; i < ascii; ++i)
        out[i] = static_cast<char>(in[i]);
    if (ascii == n)
    {
        out.resize(n);
        return true;
    }

    iconv_t cd = GbkEncoder();
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        // The loop appends, so the string must first shrink to the ASCII part already written.
        out.resize(ascii);
        for (size_t i = ascii; i < n; ++i)
            out += static_cast<uint32_t>(in[i]) < 0x80 ? std::string(1, static_cast<char>(in[i]))
                                                       : std::string(defaultChar);
        return false;
    }
    char* src = reinterpret_cast<char*>(const_cast<wchar_t*>(in.data() + ascii));
    size_t srcLeft = (n - ascii) * sizeof(wchar_t);
    char* dst = out.data() + ascii;
    size_t dstLeft = out.size() - ascii;
    bool ok = true;
    while (srcLeft > 0)
    {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        // EILSEQ is also how iconv reports a valid character that GBK has no code for, which leads
        // to the default string below.
        if (errno != EILSEQ && errno != EINVAL)
            break;
        ok = false;
        if (strict)
            break;
        std::memcpy(dst, defaultChar.data(), defaultChar.size());
        dst += defaultChar.size();
        dstLeft -= defaultChar.size();
        // Skips one whole wide character, because src and srcLeft count bytes; a step of one byte
        // would misalign the rest.
        src += sizeof(wchar_t);
        srcLeft -= sizeof(wchar_t);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(dst - out.data());
    return ok;
}

bool IsSurrogate(uint32_t c)
{
    // These code points exist only to form UTF-16 pairs and have no valid UTF-8 form.
    return c >= 0xD800 && c <= 0xDFFF;
}

bool DecodeUtf8(std::string_view in, std::wstring& out, bool strict)
{
    out.clear();
    out.reserve(in.size());
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    size_t n = in.size();
    bool ok = true;
    for (size_t i = 0; i < n;)
    {
        unsigned char b = p[i];
        if (b < 0x80)
        {
            out.push_back(b);
            ++i;
            continue;
        }
        // C0 and C1 could only begin overlong two-byte forms, and 80 to BF are continuation bytes;
        // all of these get length 0 and are rejected.
        int len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        // Keeps the payload bits of the first byte; each following byte adds six. For E5 85 AC: 5,
        // then 5 * 64 + 5 = 0x145, then 0x145 * 64 + 0x2C = 0x516C, which is 公.
        uint32_t c = len == 4 ? b & 0x07 : len == 3 ? b & 0x0F : b & 0x1F;
        // Tests the length before the following bytes are read, so a sequence cut off at the end
        // of the input is bad and not read past.
        bool good = len > 0 && i + len <= n;
        for (int k = 1; good && k < len; ++k)
        {
            if ((p[i + k] & 0xC0) != 0x80)
                good = false;
            else
                c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Rejects values that a shorter form could hold, such as E0 80 80 for 0. Two-byte forms
        // need no such test, as C2 already starts at 0x80.
        if (good &&
            ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) || IsSurrogate(c)))
            good = false;
        if (!good)
        {
            ok = false;
            if (strict)
                return false;
            out.push_back(0xFFFD);
            // Moves on by one byte only, so a valid character right after a broken start is still
            // found. A final E5 85 without its third byte gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        i += len;
    }
    return ok;
}

bool EncodeUtf8(std::wstring_view in, std::string& out, bool strict)
{
    out.clear();
    out.reserve(in.size());
    bool ok = true;
    for (wchar_t wc : in)
    {
        uint32_t c = static_cast<uint32_t>(wc);
        if (IsSurrogate(c) || c > 0x10FFFF)
        {
            ok = false;
            if (strict)
                return false;
            // The replacement goes through the normal path below and comes out as the three bytes
            // EF BF BD.
            c = 0xFFFD;
        }
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
        {
            // Splits the code point into 3 + 6 + 6 + 6 bits: U+1F600 becomes F0 9F 98 80.
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return ok;
}

enum class Charset
{
    Gbk,
    Utf8,
    Unknown
};

Charset CharsetOf(UINT codePage)
{
    switch (codePage)
    {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_GBK:
        return Charset::Gbk;
    case CP_UTF8:
        return Charset::Utf8;
    default:
        // Both conversion functions turn this into ERROR_INVALID_PARAMETER instead of falling back
        // to some other code page.
        return Charset::Unknown;
    }
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars)
{
    Charset cs = CharsetOf(codePage);
    // A source length of 0 is an error, not an empty result, so callers with possibly empty text
    // must handle that case themselves.
    if (cs == Charset::Unknown || src == nullptr || srcBytes == 0 || srcBytes < -1 || dstChars < 0 ||
        (dstChars > 0 && dst == nullptr))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminating NUL joins the input: "ab" is converted as three bytes and the result
    // counts three characters.
    std::string_view in(src, srcBytes == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcBytes));
    bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    std::wstring out;
    bool ok = cs == Charset::Gbk ? DecodeGbk(in, out, strict) : DecodeUtf8(in, out, strict);
    // A lenient conversion also reports false after a replacement, so only the strict one may fail
    // here.
    if (!ok && strict)
    {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (dstChars == 0)
        return static_cast<int>(out.size());
    // Checked before copying, so a buffer that is too small is left untouched rather than partly
    // filled.
    if (out.size() > static_cast<size_t>(dstChars))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // No terminator is added: with an explicit length that leaves out the NUL, the caller has to
    // write one.
    std::wmemcpy(dst, out.data(), out.size());
    return static_cast<int>(out.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    Charset cs = CharsetOf(codePage);
    // UTF-8 can encode any valid character, so the two default-character arguments have no use
    // there, and passing either one is an error.
    if (cs == Charset::Unknown || src == nullptr || srcChars == 0 || srcChars < -1 || dstBytes < 0 ||
        (dstBytes > 0 && dst == nullptr) ||
        (cs == Charset::Utf8 && (defaultChar != nullptr || usedDefaultChar != nullptr)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring_view in(src, srcChars == -1 ? std::wcslen(src) + 1 : static_cast<size_t>(srcChars));
    std::string out;
    bool ok;
    if (cs == Charset::Gbk)
    {
        // An empty default character counts as not given.
        std::string_view fallback =
            defaultChar != nullptr && *defaultChar != 0 ? std::string_view(defaultChar) : "?";
        // Two bytes are enough for one GBK character, so a longer default is cut. The call is
        // lenient, and a false result therefore means that the default was used.
        ok = EncodeGbk(in, out, fallback.substr(0, 2), false);
        // Written on success too, so the caller's variable need not be set beforehand.
        if (usedDefaultChar != nullptr)
            *usedDefaultChar = ok ? FALSE : TRUE;
    }
    else
    {
        bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
        ok = EncodeUtf8(in, out, strict);
        if (!ok && strict)
        {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    }
    // The size comes from a full conversion, so asking first and converting afterwards does the
    // work twice.
    if (dstBytes == 0)
        return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(dstBytes))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, out.data(), out.size());
    return static_cast<int>(out.size());
}

std::wstring GbkToWide(std::string_view gbk)
{
    std::wstring out;
    // The length comes from the view, so NULs inside the text are converted like other characters,
    // and empty text simply gives an empty string.
    DecodeGbk(gbk, out, false);
    return out;
}

std::string WideToGbk(std::wstring_view wide)
{
    std::string out;
    EncodeGbk(wide, out, "?", false);
    return out;
}

std::wstring Utf8ToWide(std::string_view utf8)
{
    std::wstring out;
    DecodeUtf8(utf8, out, false);
    return out;
}

std::string WideToUtf8(std::wstring_view wide)
{
    std::string out;
    // Takes empty text as well, which WideCharToMultiByte would refuse.
    EncodeUtf8(wide, out, false);
    return out;
}
