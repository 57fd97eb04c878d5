// Slide files (.sld): a picture of a view as coloured vector strokes, the
// preview of a library member. A slide library (.slb) holds these files as
// its members.
//
// The file is ASCII text, one record a line (LF, or CR LF):
//
//   ZSLD 1              the kind and the format version
//   size W H            the picture's size in slide units (the view's pixels), 1-32767 each
//   c RRGGBB            the colour of the strokes that follow, hexadecimal; white until one is given
//   s X1 Y1 X2 Y2       a stroke: integer slide units, origin at the lower left, 0-W and 0-H
//   end                 the last line
//
// Any other line, a number that does not read or lies outside its range, a
// stroke before the size, or a missing end makes the file damaged: it does
// not read at all.
#pragma once

#include "platform/host/slideview.h"

#include <string>
#include <string_view>
#include <vector>

namespace zkernel
{
// The strokes are those the host takes from its view.
using SlideStroke = zhost::ViewStroke;

struct TSlide
{
    int width = 0;
    int height = 0;
    std::vector<SlideStroke> strokes;
    bool operator==(const TSlide&) const = default;
};

constexpr int kMaxSlideSize = 32767;

// The file's text; empty for a slide whose size or strokes are outside the
// ranges above (nothing to write).
std::string WriteSlide(const TSlide& slide);
// false for damaged text, the slide then empty.
bool ParseSlide(std::string_view text, TSlide& slide);

// The file by Windows path. Written whole or not at all (a failed write
// leaves a file already there as it was).
bool WriteSlideFile(const wchar_t* path, const TSlide& slide);
bool ReadSlideFile(const wchar_t* path, TSlide& slide);
} // namespace zkernel
