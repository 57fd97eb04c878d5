/*
 * Steps labels forward or back and splits names at "$". PlusString tries the number found by
 * StringAnalysis before the character series, while PlusString2 tries the series before trailing
 * digits. Both go through StepInAny, and a series wraps at its ends without carrying into
 * neighbouring characters.
 */
#include "toolkit/SeriesLabel.h"

#include "platform/kernel/ktypes.h"
#include "platform/win/crt.h"
#include "text/TextNumber.h"

#include <cwchar>
#include <string>

namespace
{
struct Series
{
    const wchar_t* entries; // one character each
    int length;
};

// The first financial numeral is 零 on purpose: labels in use start there.
const Series kChinese{L"一二三四五六七八九十", 10};
const Series kFinancial{L"零贰叁肆伍陆柒捌玖拾", 10};
const Series kRoman{L"\u2160\u2161\u2162\u2163\u2164\u2165\u2166\u2167\u2168\u2169\u216A\u216B", 12};
const Series kSmall{L"abcdefghijklmnopqrstuvwxyz", 26};
const Series kCapital{L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26};

// The stepped entry when ch is one of the series, else 0.
wchar_t StepInSeries(const Series& s, wchar_t ch, int step, int up)
{
    for (int i = 0; i < s.length; ++i)
    {
        if (s.entries[i] != ch)
            continue;
        // Wraps both ways: z (25) up by 1 gives 26 % 26 = 0, a; a down by 1 gives -1, raised to
        // 25, z.
        long long j = up ? static_cast<long long>(i) + step : static_cast<long long>(i) - step;
        j %= s.length;
        if (j < 0)
            j += s.length;
        return s.entries[j];
    }
    return 0;
}

// The first series holding ch wins; 0 can mean "not found" because no series contains the null
// character.
wchar_t StepInAny(std::initializer_list<const Series*> order, wchar_t ch, int step, int up)
{
    for (const Series* s : order)
        if (wchar_t r = StepInSeries(*s, ch, step, up))
            return r;
    return 0;
}

CString Decimal(long long v)
{
    CString s;
    s.Format(L"%lld", v);
    return s;
}
} // namespace

CString PlusString(const wchar_t* label, int step, int up)
{
    if (!label || !*label)
        return CString();
    const CString text(label);

    TWCString prefix;
    int number = 0;
    int width = 0;
    StringAnalysis(label, prefix, &number, &width);
    if (width != 0)
    {
        // Going down, only a number above 1 is stepped, and the result stops at 0: 3 less 5 gives
        // 0, while 1 stays 1.
        long long v = number;
        if (up)
            v += step;
        else if (v > 1)
            v -= step;
        if (v < 0)
            v = 0;
        CString digits = Decimal(v);
        CString candidate(prefix.c_str());
        if (width > 0 && digits.GetLength() < width)
            candidate += CString(L'0', width - digits.GetLength());
        candidate += digits;
        // An unchanged number is not returned here; the character series get their turn first.
        if (!(candidate == text))
            return candidate;
    }

    const int n = text.GetLength();
    if (wchar_t r = StepInAny({&kChinese, &kFinancial, &kRoman, &kSmall, &kCapital}, text[n - 1], step, up))
        return text.Left(n - 1) + r;
    if (wchar_t r = StepInAny({&kSmall, &kCapital}, text[0], step, up))
        return r + text.Mid(1);
    return text;
}

CString PlusString2(const wchar_t* label, int step, int up)
{
    const CString text(label ? label : L"");
    const int n = text.GetLength();

    // The numerals are single characters, so only a one-character label
    // can equal one of them.
    if (n == 1)
        if (wchar_t r = StepInAny({&kChinese, &kFinancial, &kRoman}, text[0], step, up))
            return CString(r);
    if (n > 0)
        if (wchar_t r = StepInAny({&kSmall, &kCapital}, text[n - 1], step, up))
            return text.Left(n - 1) + r;

    CString result = text;
    // Each longer tail overwrites the result of the shorter one, until _wtoi reads a tail as below
    // 1, as when it starts with a letter. A19 up by 1 gives A110, then A20, then stops.
    for (int k = 1; k <= n; ++k)
    {
        const CString tail = text.Right(k);
        if (k == 1 && !(tail[0] >= L'0' && tail[0] <= L'9'))
            break;
        if (tail.SpanIncluding(L"0") == tail)
            continue;
        long long v = _wtoi(tail);
        if (v < 1)
            break;
        v = up ? v + step : v - step;
        if (v < 1)
            v = 1;
        result = text.Left(n - k) + Decimal(v);
    }
    return result;
}

void SplitBlkStr(const wchar_t* name, CString& first, CString& last)
{
    if (!name)
        return;
    bool haveFirst = false;
    std::wstring token;
    for (const wchar_t* p = name;; ++p)
    {
        // The closing null also ends a token, so the last one is stored before the loop exits.
        if (*p != L'$' && *p != 0)
        {
            token.push_back(*p);
            continue;
        }
        if (!token.empty())
        {
            (haveFirst ? last : first) = token.c_str();
            haveFirst = true;
            token.clear();
        }
        if (*p == 0)
            break;
    }
}
