// What "MSLIDE" keeps of the view: the visible entities of the current
// space as straight strokes in the view's pixels (origin at the lower left,
// y up), each in the colour it shows. Curves become short chords, texts the
// outline of the box they fill, filled areas their outline; what lies
// outside the view is cut away.
//
// The slide file's format is the kernel's: the kernel installs the writer
// that "MSLIDE" hands the strokes to.
#pragma once

#include <cstdint>
#include <vector>

class AcApDocument;

namespace zhost
{
struct ViewStroke
{
    uint32_t rgb = 0xFFFFFF; // 0xRRGGBB
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const ViewStroke&) const = default;
};

struct ViewPicture
{
    int width = 0; // the view's pixels
    int height = 0;
    std::vector<ViewStroke> strokes;
};

// The document's current view as strokes; false without a document or
// with a view of no size.
bool viewStrokes(AcApDocument* doc, ViewPicture& picture);

// Writes a picture as the slide file of that Windows path; true when
// written.
using SlideFileWriter = bool (*)(const wchar_t* path, const ViewPicture& picture);
void setSlideFileWriter(SlideFileWriter writer);
SlideFileWriter slideFileWriter();
} // namespace zhost
