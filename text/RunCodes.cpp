/*
 * Converts between text with inline run codes and the character formats of a rich edit box. On the
 * way in, StripRunCodes splits the coded text into plain characters and parallel attribute lists,
 * which FormatRichEdit then applies to a box already holding that plain text. On the way out,
 * RichEditToRunCodes reads the formats back and writes a code at each change. Both box walks
 * advance a text index and a box position side by side, because a character takes one or two
 * positions.
 */
#include "text/RunCodes.h"

#include "platform/host/view.h"
#include "platform/mfc/richedit.h"

#include <cmath>
#include <cwchar>

// The three lists are emptied together because they share one index and Count() measures only the
// colours.
void SRunAttributes::Clear()
{
    colors.clear();
    heights.clear();
    underlines.clear();
}

CString RunCode(int color, double height, int underline)
{
    CString code;
    // A precision of zero prints colour 0 as nothing, so black at 3.5 gives "$|3.5|0$";
    // StripRunCodes reads the empty field back as 0.
    code.Format(L"$%.0d|%.1f|%d$", color, height, underline);
    return code;
}

long RunHeightToSize(double height)
{
    // The cast truncates: 3.5 * 50.5 = 176.75 becomes 176.
    return static_cast<long>(height * kRunSizePerHeight);
}

double RunSizeToHeight(long size)
{
    const double height = static_cast<double>(size) / kRunSizePerHeight;
    // Undoes that truncation for the default height: 176 / 50.5 is about 3.485 and returns as
    // exactly 3.5, so an unchanged run compares equal.
    return std::fabs(height - kRunDefaultHeight) < 0.1 ? kRunDefaultHeight : height;
}

namespace
{
bool IsGreekLetter(wchar_t c)
{
    // The two code points left out, unassigned U+03A2 and final sigma U+03C2, count as two
    // positions.
    return (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) || (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2);
}
} // namespace

int BoxWidth(wchar_t c)
{
    return c <= 0x7F || IsGreekLetter(c) ? 1 : 2;
}

int BoxWidth(const wchar_t* text)
{
    return BoxPosOfIndex(text, text ? static_cast<int>(wcslen(text)) : 0);
}

int BoxPosOfIndex(const wchar_t* text, int index)
{
    int pos = 0;
    // Stops at the terminator, so an index past the end gives the full width; null text gives 0.
    for (int i = 0; text && i < index && text[i]; ++i)
        pos += BoxWidth(text[i]);
    return pos;
}

int IndexOfBoxPos(const wchar_t* text, int pos)
{
    int index = 0;
    // A character counts only if it fits wholly before pos: with widths 1, 2, 1, position 2 falls
    // inside the second character and gives index 1.
    for (int p = 0; text && text[index] && p + BoxWidth(text[index]) <= pos; ++index)
        p += BoxWidth(text[index]);
    return index;
}

CString StripRunCodes(const CString& text, SRunAttributes& attrs)
{
    attrs.Clear();
    int color = 0;
    double height = kRunDefaultHeight;
    bool underline = false;
    CString kept;
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i)
    {
        const wchar_t c = text[i];
        if (c == L'$')
        {
            // Each field runs to its mark, or to the end when the mark is
            // missing.
            CString fields[3];
            const wchar_t marks[3] = {L'|', L'|', L'$'};
            int k = i + 1;
            for (int f = 0; f < 3; ++f)
            {
                while (k < n && text[k] != marks[f])
                    fields[f] += text[k++];
                if (k < n)
                    ++k;
            }
            color = static_cast<int>(wcstod(fields[0], nullptr));
            height = wcstod(fields[1], nullptr);
            underline = wcstod(fields[2], nullptr) > 0;
            // The loop's own increment then lands on the first character after the code.
            i = k - 1;
            continue;
        }
        kept += c;
        // A line feed is kept but gets no entry, while a carriage return gets one; FormatRichEdit
        // counts the same way.
        if (c == L'\n')
            continue;
        attrs.colors.push_back(color);
        attrs.heights.push_back(height);
        attrs.underlines.push_back(underline);
    }
    return kept;
}

void FormatRichEdit(CRichEditCtrl& box, const CString& text, const SRunAttributes& attrs)
{
    const int n = text.GetLength();
    acedSetStatusBarProgressMeter(L"打开中...", 0, n);
    long start = 0;
    int entry = 0;
    for (int i = 0; i < n; ++i)
    {
        acedSetStatusBarProgressMeterPos(i + 1);
        const wchar_t c = text[i];
        const long end = start + BoxWidth(c);
        // The entries of the spaces before a carriage return move on to the
        // characters after it, as the box this format was made for did.
        if (c == L'\r')
            for (int k = i - 1; k >= 0 && text[k] == L' '; --k)
                --entry;
        box.SetSel(start, end);
        if (box.GetSelText().IsEmpty() || c == L'\n')
        {
            ++start;
            continue;
        }
        CHARFORMAT cf{};
        cf.cbSize = sizeof(cf);
        box.GetSelectionCharFormat(cf);
        cf.dwMask = CFM_COLOR | CFM_SIZE | CFM_UNDERLINE;
        // With the automatic colour effect left set, the box would ignore crTextColor.
        cf.dwEffects &= ~(CFE_AUTOCOLOR | CFE_UNDERLINE);
        if (entry >= 0 && entry < attrs.Count())
        {
            cf.crTextColor = static_cast<COLORREF>(attrs.colors[size_t(entry)]);
            cf.yHeight = RunHeightToSize(attrs.heights[size_t(entry)]);
            if (attrs.underlines[size_t(entry)])
                cf.dwEffects |= CFE_UNDERLINE;
        }
        box.SetSelectionCharFormat(cf);
        ++entry;
        start = end;
    }
    acedRestoreStatusBar();
}

CString RichEditToRunCodes(CRichEditCtrl& box)
{
    CString text;
    box.GetWindowText(text);
    CString out;
    // Height 0.0 matches no character, so the first one always gets a code.
    int prevColor = 0, prevUnderline = 0;
    double prevHeight = 0.0;
    long start = 0;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const wchar_t c = text[i];
        const long end = start + BoxWidth(c);
        box.SetSel(start, end);
        // A two-position selection that returns more than two characters is narrowed to its first
        // position before its format is read.
        if (box.GetSelText().GetLength() > 2 && end > start + 1)
            box.SetSel(start, end - 1);
        // A line feed is part of the line break before it in this box.
        const CString selected = box.GetSelText();
        if (selected.IsEmpty() || selected == L"\n")
        {
            ++start;
            if (c == L'\n')
                out += c;
            continue;
        }
        CHARFORMAT cf{};
        cf.cbSize = sizeof(cf);
        box.GetSelectionCharFormat(cf);
        const int color = static_cast<int>(cf.crTextColor);
        const double height = RunSizeToHeight(cf.yHeight);
        const int underline = (cf.dwEffects & CFE_UNDERLINE) ? 1 : 0;
        if (color != prevColor || height != prevHeight || underline != prevUnderline)
            out += RunCode(color, height, underline);
        out += c;
        prevColor = color;
        prevHeight = height;
        prevUnderline = underline;
        start = end;
    }
    return out;
}
