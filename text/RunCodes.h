// Run codes of the paged multi-row text: "$colour|height|underline$" before
// the first character each applies to, and their conversion to and from the
// character formats of a first-generation rich edit box, which counts a
// double-byte character as two positions. The text has no escape for "$".
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

class CRichEditCtrl;

// Character attributes of a text without its codes: one entry per
// character, line feeds excepted.
struct SRunAttributes
{
    std::vector<int> colors;     // RGB, red + 256 green + 65536 blue
    std::vector<double> heights; // printed millimetres
    std::vector<bool> underlines;

    void Clear();
    int Count() const { return static_cast<int>(colors.size()); }
};

// The height every run starts with, and the box size of a height.
constexpr double kRunDefaultHeight = 3.5;
constexpr double kRunSizePerHeight = 50.5;

// "$%.0d|%.1f|%d$": black is an empty colour field.
CString RunCode(int color, double height, int underline);
// Box size (twentieths of a point) of a height, and back; a height within
// 0.1 of 3.5 reads as 3.5.
long RunHeightToSize(double height);
double RunSizeToHeight(long size);

// Box positions a character, or a text, takes.
int BoxWidth(wchar_t c);
int BoxWidth(const wchar_t* text);
// The box position of a text index, and the text index of a box position
// (a position inside a double-byte character counts that character).
int BoxPosOfIndex(const wchar_t* text, int index);
int IndexOfBoxPos(const wchar_t* text, int pos);

// The text without its codes; attrs is rebuilt from them.
CString StripRunCodes(const CString& text, SRunAttributes& attrs);
// Formats the box, which holds `text` without codes, character by
// character from the attributes, with the status bar's progress meter.
void FormatRichEdit(CRichEditCtrl& box, const CString& text, const SRunAttributes& attrs);
// The box's text with a run code wherever the format changes.
CString RichEditToRunCodes(CRichEditCtrl& box);
