// CString (wide, CStringW) and CStringA (narrow, code page 936), with value
// semantics and the MFC members the module uses.
//
// Indices and lengths are int, as in MFC; Find returns -1 when nothing is
// found. Mid, Left and Right clamp out-of-range arguments; GetAt and SetAt out
// of range are programming errors (assert in debug builds, 0 or no effect
// otherwise). Case rules are those of the C locale (ASCII letters only).
// Format has the Windows meaning of %s (see platform/win/winformat.h) and takes
// CString arguments as MFC's does.
#pragma once

#include "platform/win/windef.h"

#include <cstdarg>
#include <functional>
#include <iosfwd>
#include <string>
#include <type_traits>

// Callers may or may not see resources.h's LoadString -> LoadStringW macro,
// so the class has both names.
#pragma push_macro("LoadString")
#undef LoadString
template <class Ch> class CStringT
{
public:
    using XCHAR = Ch;
    using YCHAR = std::conditional_t<std::is_same_v<Ch, wchar_t>, char, wchar_t>;
    using PXSTR = Ch*;
    using PCXSTR = const Ch*;
    using PCYSTR = const YCHAR*;

    CStringT() = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    CStringT(PCXSTR psz); // null is empty
    CStringT(PCYSTR psz); // converted (code page 936 on the narrow side)
    CStringT(PCXSTR pch, int length);
    CStringT(Ch ch, int repeat = 1);
    CStringT(const std::basic_string<Ch>& s) : m_s(s) {}
    CStringT(const CStringT<YCHAR>& other) : CStringT(other.GetString()) {}

    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;
    CStringT& operator=(PCXSTR psz);
    CStringT& operator=(PCYSTR psz);
    CStringT& operator=(Ch ch);
    CStringT& operator=(const std::basic_string<Ch>& s);

    operator PCXSTR() const { return m_s.c_str(); }
    PCXSTR GetString() const { return m_s.c_str(); }
    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    Ch GetAt(int index) const;
    void SetAt(int index, Ch ch);
    Ch operator[](int index) const { return GetAt(index); }
    const std::basic_string<Ch>& str() const { return m_s; }

    void SetString(PCXSTR psz);
    void SetString(PCXSTR pch, int length);
    void Append(PCXSTR psz);
    void Append(PCXSTR pch, int length);
    void AppendChar(Ch ch) { m_s.push_back(ch); }

    CStringT& operator+=(const CStringT& s);
    CStringT& operator+=(PCXSTR psz);
    CStringT& operator+=(PCYSTR psz);
    CStringT& operator+=(Ch ch);

    // Format(fmt, args...): CString and std::basic_string arguments are passed
    // as their characters, everything else as C varargs.
    template <class... Args> void Format(PCXSTR fmt, const Args&... args) { FormatRaw(fmt, Pass(args)...); }
    template <class... Args> void AppendFormat(PCXSTR fmt, const Args&... args)
    {
        AppendFormatRaw(fmt, Pass(args)...);
    }
    // The format is string nFormatID of the current resource handle; a
    // missing one leaves the string empty.
    template <class... Args> void Format(UINT nFormatID, const Args&... args)
    {
        CStringT fmt;
        if (fmt.LoadString(nFormatID))
            FormatRaw(fmt.GetString(), Pass(args)...);
        else
            Empty();
    }
    // String nID of the current resource handle (AfxGetResourceHandle).
    BOOL LoadString(UINT nID);
    BOOL LoadStringW(UINT nID) { return LoadString(nID); }
    void FormatV(PCXSTR fmt, va_list args);
    void AppendFormatV(PCXSTR fmt, va_list args);

    int Find(Ch ch, int start = 0) const;
    int Find(PCXSTR sub, int start = 0) const;
    int ReverseFind(Ch ch) const;
    int FindOneOf(PCXSTR charSet) const;

    CStringT Mid(int first) const;
    CStringT Mid(int first, int count) const;
    CStringT Left(int count) const;
    CStringT Right(int count) const;
    CStringT SpanIncluding(PCXSTR charSet) const;
    CStringT SpanExcluding(PCXSTR charSet) const;
    // MFC's rule: skips leading delimiters and returns the next token, moving
    // `start` past its delimiter; at the end returns "" and sets start to -1.
    CStringT Tokenize(PCXSTR delimiters, int& start) const;

    CStringT& Trim();
    CStringT& Trim(Ch target);
    CStringT& Trim(PCXSTR targets);
    CStringT& TrimLeft();
    CStringT& TrimLeft(Ch target);
    CStringT& TrimLeft(PCXSTR targets);
    CStringT& TrimRight();
    CStringT& TrimRight(Ch target);
    CStringT& TrimRight(PCXSTR targets);

    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();
    int Replace(Ch oldCh, Ch newCh);
    int Replace(PCXSTR oldText, PCXSTR newText);
    int Remove(Ch ch);
    int Insert(int index, Ch ch);
    int Insert(int index, PCXSTR psz);
    int Delete(int index, int count = 1);

    int Compare(PCXSTR psz) const;
    int CompareNoCase(PCXSTR psz) const;
    int Collate(PCXSTR psz) const;
    int CollateNoCase(PCXSTR psz) const;

    // The buffer is writable up to the length asked for (plus the NUL);
    // ReleaseBuffer(-1) takes the length up to the first NUL.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int minLength);
    PXSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
    void Preallocate(int length) { m_s.reserve(length > 0 ? length : 0); }
    int GetAllocLength() const { return static_cast<int>(m_s.capacity()); }

    friend CStringT operator+(const CStringT& a, const CStringT& b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(const CStringT& a, PCXSTR b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(PCXSTR a, const CStringT& b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(const CStringT& a, Ch b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(Ch a, const CStringT& b)
    {
        CStringT r(a);
        r += b;
        return r;
    }

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(const CStringT& a, Ch b) { return a.m_s.size() == 1 && a.m_s[0] == b; }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CStringT& a, PCXSTR b) { return a.Compare(b) < 0; }
    friend bool operator<(PCXSTR a, const CStringT& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CStringT& a, PCXSTR b) { return a.Compare(b) > 0; }
    friend bool operator>(PCXSTR a, const CStringT& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const CStringT& a, PCXSTR b) { return a.Compare(b) <= 0; }
    friend bool operator<=(PCXSTR a, const CStringT& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const CStringT& a, PCXSTR b) { return a.Compare(b) >= 0; }
    friend bool operator>=(PCXSTR a, const CStringT& b) { return b.Compare(a) <= 0; }

private:
    template <class T> static auto Pass(const T& v)
    {
        if constexpr (std::is_same_v<T, CStringT<wchar_t>> || std::is_same_v<T, CStringT<char>>)
            return v.GetString();
        else if constexpr (std::is_same_v<T, std::wstring> || std::is_same_v<T, std::string>)
            return v.c_str();
        else if constexpr (std::is_array_v<T>)
            return static_cast<const std::remove_extent_t<T>*>(v);
        else
            return v;
    }
    void FormatRaw(PCXSTR fmt, ...);
    void AppendFormatRaw(PCXSTR fmt, ...);
    bool IsTrimSpace(Ch c) const;

    std::basic_string<Ch> m_s;
};
#pragma pop_macro("LoadString")

extern template class CStringT<wchar_t>;
extern template class CStringT<char>;

typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
typedef CStringW CString;

// UTF-8 for the wide string, the bytes for the narrow one (test messages, logs).
std::ostream& operator<<(std::ostream& os, const CStringW& s);
std::ostream& operator<<(std::ostream& os, const CStringA& s);

template <class Ch> struct std::hash<CStringT<Ch>>
{
    size_t operator()(const CStringT<Ch>& s) const noexcept
    {
        return std::hash<std::basic_string<Ch>>()(s.str());
    }
};
