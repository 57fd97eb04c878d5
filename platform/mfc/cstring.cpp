/*
 * Implements one string class for wide and narrow text, with the methods working on a standard
 * string, m_s. The bodies are written once as templates; small overloaded helpers pick the right
 * library call for each character type, and text of the other width passes through Convert, which
 * treats narrow text as GBK. Indexes and lengths count code units, not characters. Code that
 * writes through GetBuffer or GetBufferSetLength changes m_s directly and should call
 * ReleaseBuffer afterwards to settle the length. The two instantiations near the end produce the
 * code that other sources link against.
 */
#include "platform/mfc/cstring.h"

#include "platform/mfc/hostdlg.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"
#include "platform/win/resources.h"
#include "platform/win/winformat.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <cwchar>
#include <ostream>

namespace
{

// Stops after n units even when no NUL is found, so ReleaseBuffer can scan a buffer that was
// filled completely.
size_t BoundedLength(const wchar_t* s, size_t n)
{
    return wcsnlen(s, n);
}
size_t BoundedLength(const char* s, size_t n)
{
    return strnlen(s, n);
}

// The argument type alone chooses the direction, so a template body can call Convert on its PCYSTR
// without knowing which width it has.
std::wstring Convert(const char* s)
{
    return GbkToWide(s);
}
std::string Convert(const wchar_t* s)
{
    return WideToGbk(s);
}

int NoCase(const wchar_t* a, const wchar_t* b)
{
    return _wcsicmp(a, b);
}
int NoCase(const char* a, const char* b)
{
    return _stricmp(a, b);
}
int Collation(const wchar_t* a, const wchar_t* b)
{
    return std::wcscoll(a, b);
}
int Collation(const char* a, const char* b)
{
    return std::strcoll(a, b);
}

int Sign(int v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// Shifts only a to z, for example 'a' (97) to 'A' (65). Any other value comes back unchanged,
// accented and full-width letters included, and no locale is consulted.
template <class Ch> Ch AsciiUpper(Ch c)
{
    return c >= 'a' && c <= 'z' ? static_cast<Ch>(c - 32) : c;
}
template <class Ch> Ch AsciiLower(Ch c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<Ch>(c + 32) : c;
}

// Unicode white space, as Windows' iswspace knows it (full-width space included).
bool IsWideSpace(wchar_t c)
{
    uint32_t u = static_cast<uint32_t>(c);
    // The range that starts at 0x2000 ends at 0x200A, so the zero-width space U+200B is not
    // trimmed.
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000;
}

} // namespace

template <class Ch> CStringT<Ch>::CStringT(PCXSTR psz)
{
    if (psz != nullptr)
        m_s.assign(psz);
}

template <class Ch> CStringT<Ch>::CStringT(PCYSTR psz)
{
    if (psz != nullptr)
        m_s = Convert(psz);
}

// Copies exactly length units, embedded NULs included, so pch needs no terminator but must have
// that many readable units. A null pointer or a length of zero or less gives an empty string.
template <class Ch> CStringT<Ch>::CStringT(PCXSTR pch, int length)
{
    if (pch != nullptr && length > 0)
        m_s.assign(pch, length);
}

template <class Ch> CStringT<Ch>::CStringT(Ch ch, int repeat)
{
    if (repeat > 0)
        m_s.assign(repeat, ch);
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::operator=(PCXSTR psz)
{
    SetString(psz);
    return *this;
}

// Null clears the string here, whereas operator+= with null leaves it as it was.
template <class Ch> CStringT<Ch>& CStringT<Ch>::operator=(PCYSTR psz)
{
    if (psz == nullptr)
        m_s.clear();
    else
        m_s = Convert(psz);
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::operator=(Ch ch)
{
    m_s.assign(1, ch);
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::operator=(const std::basic_string<Ch>& s)
{
    m_s = s;
    return *this;
}

template <class Ch> Ch CStringT<Ch>::GetAt(int index) const
{
    // The index equal to GetLength() is out of range too. Where assert is compiled out, the test
    // below makes a bad read return 0, and the one in SetAt makes a bad write do nothing.
    assert(index >= 0 && index < GetLength() && "CString::GetAt out of range");
    if (index < 0 || index >= GetLength())
        return 0;
    return m_s[index];
}

template <class Ch> void CStringT<Ch>::SetAt(int index, Ch ch)
{
    assert(index >= 0 && index < GetLength() && "CString::SetAt out of range");
    if (index < 0 || index >= GetLength())
        return;
    m_s[index] = ch;
}

template <class Ch> void CStringT<Ch>::SetString(PCXSTR psz)
{
    if (psz == nullptr)
        m_s.clear();
    else
        m_s.assign(psz); // safe when psz points into m_s
}

template <class Ch> void CStringT<Ch>::SetString(PCXSTR pch, int length)
{
    if (pch == nullptr || length <= 0)
        m_s.clear();
    else
        m_s.assign(pch, length);
}

template <class Ch> void CStringT<Ch>::Append(PCXSTR psz)
{
    if (psz != nullptr)
        m_s.append(psz);
}

template <class Ch> void CStringT<Ch>::Append(PCXSTR pch, int length)
{
    if (pch != nullptr && length > 0)
        m_s.append(pch, length);
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::operator+=(const CStringT& s)
{
    m_s += s.m_s;
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::operator+=(PCXSTR psz)
{
    Append(psz);
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::operator+=(PCYSTR psz)
{
    if (psz != nullptr)
        m_s += Convert(psz);
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::operator+=(Ch ch)
{
    m_s.push_back(ch);
    return *this;
}

#undef LoadString
template <class Ch> BOOL CStringT<Ch>::LoadString(UINT nID)
{
    LPCWSTR text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text in the variable
    // instead of copying, hence the cast of its address. That text need not end in a NUL, so len
    // is needed to bound the copy made below. On failure the string keeps its old contents.
    int len = ::LoadStringW(AfxGetResourceHandle(), nID, reinterpret_cast<LPWSTR>(&text), 0);
    if (len <= 0 || text == nullptr)
        return FALSE;
    // Wide to Ch through the assignment each instantiation has for wide text.
    *this = std::wstring(text, static_cast<size_t>(len)).c_str();
    return TRUE;
}

// The formatted text is complete before m_s is assigned, so an argument may point into this
// string's own buffer.
template <class Ch> void CStringT<Ch>::FormatV(PCXSTR fmt, va_list args)
{
    m_s = WinFormatV(fmt, args);
}

template <class Ch> void CStringT<Ch>::AppendFormatV(PCXSTR fmt, va_list args)
{
    m_s += WinFormatV(fmt, args);
}

template <class Ch> void CStringT<Ch>::FormatRaw(PCXSTR fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    FormatV(fmt, ap);
    va_end(ap);
}

template <class Ch> void CStringT<Ch>::AppendFormatRaw(PCXSTR fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    AppendFormatV(fmt, ap);
    va_end(ap);
}

template <class Ch> int CStringT<Ch>::Find(Ch ch, int start) const
{
    // A start equal to the length is refused here but accepted by the substring overload, where an
    // empty sub can still match at the end: on "abc", Find of an empty sub from 3 returns 3.
    if (start < 0 || start >= GetLength())
        return -1;
    size_t i = m_s.find(ch, start);
    return i == std::basic_string<Ch>::npos ? -1 : static_cast<int>(i);
}

template <class Ch> int CStringT<Ch>::Find(PCXSTR sub, int start) const
{
    if (sub == nullptr || start < 0 || start > GetLength())
        return -1;
    size_t i = m_s.find(sub, start);
    return i == std::basic_string<Ch>::npos ? -1 : static_cast<int>(i);
}

template <class Ch> int CStringT<Ch>::ReverseFind(Ch ch) const
{
    size_t i = m_s.rfind(ch);
    return i == std::basic_string<Ch>::npos ? -1 : static_cast<int>(i);
}

template <class Ch> int CStringT<Ch>::FindOneOf(PCXSTR charSet) const
{
    if (charSet == nullptr)
        return -1;
    size_t i = m_s.find_first_of(charSet);
    return i == std::basic_string<Ch>::npos ? -1 : static_cast<int>(i);
}

// A negative first makes the count larger than the string, and the other overload clamps it: on
// "hello", Mid(-2) asks for 7 units from 0 and gets all 5.
template <class Ch> CStringT<Ch> CStringT<Ch>::Mid(int first) const
{
    return Mid(first, GetLength() - first);
}

template <class Ch> CStringT<Ch> CStringT<Ch>::Mid(int first, int count) const
{
    // MFC's clamping: a negative start is 0, a negative count 0, and the piece
    // ends at the end of the string.
    long long len = GetLength();
    long long f = first < 0 ? 0 : first;
    long long c = count < 0 ? 0 : count;
    // The sum is taken in long long, so a count of INT_MAX cannot overflow. On "hello", Mid(3, 10)
    // has 13 > 5, so c becomes 2 and the result is "lo".
    if (f + c > len)
        c = len - f;
    // A start beyond the end must be caught before substr, which throws for it.
    if (f > len || c <= 0)
        return CStringT();
    return CStringT(m_s.substr(f, c));
}

template <class Ch> CStringT<Ch> CStringT<Ch>::Left(int count) const
{
    if (count <= 0)
        return CStringT();
    return CStringT(m_s.substr(0, std::min(count, GetLength())));
}

template <class Ch> CStringT<Ch> CStringT<Ch>::Right(int count) const
{
    if (count <= 0)
        return CStringT();
    int n = std::min(count, GetLength());
    return CStringT(m_s.substr(GetLength() - n));
}

template <class Ch> CStringT<Ch> CStringT<Ch>::SpanIncluding(PCXSTR charSet) const
{
    if (charSet == nullptr)
        return CStringT();
    // When every unit is in the set, i is npos and substr returns the whole string. An empty set
    // gives i = 0 and an empty result.
    size_t i = m_s.find_first_not_of(charSet);
    return CStringT(m_s.substr(0, i));
}

template <class Ch> CStringT<Ch> CStringT<Ch>::SpanExcluding(PCXSTR charSet) const
{
    if (charSet == nullptr)
        return *this;
    size_t i = m_s.find_first_of(charSet);
    return CStringT(m_s.substr(0, i));
}

// Meant for a loop: begin with start at 0, pass the same variable back, and stop once it is -1,
// since another call would trip the assert. Runs of delimiters are skipped, so no empty pieces
// come out. "a,,b" split on a comma gives "a" with start 2, then "b" with start 5, then an empty
// string with start -1. The delimiters must not be empty in such a loop, because start then does
// not advance.
template <class Ch> CStringT<Ch> CStringT<Ch>::Tokenize(PCXSTR delimiters, int& start) const
{
    assert(start >= 0 && "CString::Tokenize with a negative start");
    if (start < 0)
    {
        start = -1;
        return CStringT();
    }
    if (delimiters == nullptr || *delimiters == 0)
    {
        // MFC returns the rest and leaves start where it was.
        if (start < GetLength())
            return CStringT(m_s.substr(start));
    }
    else if (start < GetLength())
    {
        size_t from = m_s.find_first_not_of(delimiters, start);
        if (from != std::basic_string<Ch>::npos)
        {
            size_t until = m_s.find_first_of(delimiters, from);
            if (until == std::basic_string<Ch>::npos)
                until = m_s.size();
            // Steps over the delimiter that ended the piece. After a last piece with no delimiter,
            // start is one past the length, which the next call takes as the end.
            start = static_cast<int>(until) + 1;
            return CStringT(m_s.substr(from, until - from));
        }
    }
    // Reached when start is at or past the end, or when only delimiters were left.
    start = -1;
    return CStringT();
}

// The narrow test accepts only the space and bytes 9 to 13. None of these can be part of a
// two-byte GBK character, so trimming does not split one.
template <class Ch> bool CStringT<Ch>::IsTrimSpace(Ch c) const
{
    if constexpr (std::is_same_v<Ch, wchar_t>)
        return IsWideSpace(c);
    else
        return c == ' ' || (c >= '\t' && c <= '\r');
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::TrimLeft()
{
    size_t i = 0;
    while (i < m_s.size() && IsTrimSpace(m_s[i]))
        ++i;
    m_s.erase(0, i);
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::TrimRight()
{
    size_t n = m_s.size();
    while (n > 0 && IsTrimSpace(m_s[n - 1]))
        --n;
    m_s.resize(n);
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::Trim()
{
    // The right end goes first, so the erase at the left has fewer units to move.
    return TrimRight().TrimLeft();
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::TrimLeft(Ch target)
{
    // If every unit equals target the search gives npos, which min turns into the full length, and
    // the string becomes empty.
    m_s.erase(0, std::min(m_s.find_first_not_of(target), m_s.size()));
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::TrimRight(Ch target)
{
    size_t last = m_s.find_last_not_of(target);
    m_s.resize(last == std::basic_string<Ch>::npos ? 0 : last + 1);
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::Trim(Ch target)
{
    return TrimRight(target).TrimLeft(target);
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::TrimLeft(PCXSTR targets)
{
    if (targets == nullptr || *targets == 0)
        return *this;
    m_s.erase(0, std::min(m_s.find_first_not_of(targets), m_s.size()));
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::TrimRight(PCXSTR targets)
{
    if (targets == nullptr || *targets == 0)
        return *this;
    size_t last = m_s.find_last_not_of(targets);
    m_s.resize(last == std::basic_string<Ch>::npos ? 0 : last + 1);
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::Trim(PCXSTR targets)
{
    return TrimRight(targets).TrimLeft(targets);
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::MakeUpper()
{
    for (Ch& c : m_s)
        c = AsciiUpper(c);
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::MakeLower()
{
    for (Ch& c : m_s)
        c = AsciiLower(c);
    return *this;
}

template <class Ch> CStringT<Ch>& CStringT<Ch>::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

template <class Ch> int CStringT<Ch>::Replace(Ch oldCh, Ch newCh)
{
    // Equal characters report 0 replacements even when the character is present.
    if (oldCh == newCh)
        return 0;
    int n = 0;
    for (Ch& c : m_s)
    {
        if (c == oldCh)
        {
            c = newCh;
            ++n;
        }
    }
    return n;
}

// Matches are taken from left to right without overlap, and inserted text is not searched again.
// On "aaa", replacing "a" with "aa" gives six letters and returns 3; replacing "aa" with "b" gives
// "ba" and returns 1. A null newText deletes the matches.
template <class Ch> int CStringT<Ch>::Replace(PCXSTR oldText, PCXSTR newText)
{
    if (oldText == nullptr || *oldText == 0)
        return 0;
    std::basic_string<Ch> from(oldText);
    std::basic_string<Ch> to(newText != nullptr ? newText : std::basic_string<Ch>());
    std::basic_string<Ch> out;
    int n = 0;
    size_t pos = 0;
    for (size_t hit; (hit = m_s.find(from, pos)) != std::basic_string<Ch>::npos; pos = hit + from.size())
    {
        out.append(m_s, pos, hit - pos);
        out += to;
        ++n;
    }
    // Without a match, out is still empty and must not be swapped in.
    if (n > 0)
    {
        out.append(m_s, pos, std::basic_string<Ch>::npos);
        m_s.swap(out);
    }
    return n;
}

template <class Ch> int CStringT<Ch>::Remove(Ch ch)
{
    size_t before = m_s.size();
    // std::remove only moves the kept units forward; the erase drops the leftover tail, and the
    // drop in size is the count returned.
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

template <class Ch> int CStringT<Ch>::Insert(int index, Ch ch)
{
    // A negative index inserts at the front and one past the end appends, so an insertion is not
    // refused for its position.
    index = std::clamp(index, 0, GetLength());
    m_s.insert(m_s.begin() + index, ch);
    return GetLength();
}

template <class Ch> int CStringT<Ch>::Insert(int index, PCXSTR psz)
{
    index = std::clamp(index, 0, GetLength());
    if (psz != nullptr)
        m_s.insert(index, std::basic_string<Ch>(psz)); // a copy: psz may point into m_s
    return GetLength();
}

template <class Ch> int CStringT<Ch>::Delete(int index, int count)
{
    long long i = index < 0 ? 0 : index;
    long long n = count < 0 ? 0 : count;
    long long len = GetLength();
    // On "hello", Delete(3, 10) cuts n to 2 and leaves "hel". An index past the end makes n
    // negative, so nothing is erased.
    if (i + n > len)
        n = len - i;
    if (n > 0)
        m_s.erase(i, n);
    return GetLength();
}

// Null compares as an empty string, and the result is reduced to -1, 0 or 1. All of m_s counts
// here, embedded NULs included, while CompareNoCase and Collate pass C strings and stop at the
// first NUL.
template <class Ch> int CStringT<Ch>::Compare(PCXSTR psz) const
{
    static const Ch empty[1] = {0};
    return Sign(m_s.compare(psz != nullptr ? psz : empty));
}

template <class Ch> int CStringT<Ch>::CompareNoCase(PCXSTR psz) const
{
    static const Ch empty[1] = {0};
    return Sign(NoCase(m_s.c_str(), psz != nullptr ? psz : empty));
}

template <class Ch> int CStringT<Ch>::Collate(PCXSTR psz) const
{
    static const Ch empty[1] = {0};
    return Sign(Collation(m_s.c_str(), psz != nullptr ? psz : empty));
}

// Gives the order of CompareNoCase, not the collation order that Collate takes from the C library.
template <class Ch> int CStringT<Ch>::CollateNoCase(PCXSTR psz) const
{
    return CompareNoCase(psz);
}

template <class Ch> typename CStringT<Ch>::PXSTR CStringT<Ch>::GetBuffer()
{
    return m_s.data();
}

// After GetBuffer(10) on "abc", GetLength() is 10 until ReleaseBuffer cuts it back. The pointer
// holds only until the string is next resized or reassigned.
template <class Ch> typename CStringT<Ch>::PXSTR CStringT<Ch>::GetBuffer(int minLength)
{
    // The string grows to the length asked for, filled with NULs, so that
    // ReleaseBuffer(-1) finds the old end when nothing was written.
    if (minLength > GetLength())
        m_s.resize(minLength);
    return m_s.data();
}

// Sets the length exactly, cutting longer text and padding shorter text with NULs, so a caller
// that fills all of it needs no scan for the end.
template <class Ch> typename CStringT<Ch>::PXSTR CStringT<Ch>::GetBufferSetLength(int length)
{
    m_s.resize(length > 0 ? length : 0);
    return m_s.data();
}

template <class Ch> void CStringT<Ch>::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(BoundedLength(m_s.data(), m_s.size()));
    // newLength is no longer negative here, so the conversion to size_t is sound. The min means
    // this call can shorten the string but not lengthen it.
    m_s.resize(std::min<size_t>(newLength, m_s.size()));
}

// The member bodies are visible only in this source, so other sources rely on these
// instantiations. A further character type would need its own line here and its own overloads of
// the helpers at the top.
template class CStringT<wchar_t>;
template class CStringT<char>;

// Wide text is written as UTF-8, while the narrow overload below sends its bytes unconverted.
std::ostream& operator<<(std::ostream& os, const CStringW& s)
{
    return os << WideToUtf8(s.str());
}

std::ostream& operator<<(std::ostream& os, const CStringA& s)
{
    return os << s.str();
}
