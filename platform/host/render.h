// The drawing view's pictures: the visible entities of a drawing's current
// space drawn into pixels through cairo, on the host's dark model
// background, each in its colour (the 256-colour index table; ByLayer and
// ByBlock resolved; 7 shows white), text in a real font (a face that has
// the text's characters, Chinese ones included), hatches solid or as their
// boundary, block references with their attributes. Layers that are off or
// frozen are left out. Classes of the maker's libraries draw themselves.
#pragma once

#include "platform/host/docman.h"
#include "platform/host/geometry.h"

#include <cstdint>
#include <string>

namespace zhost
{
// A view to draw: the world point at the centre, the world height shown,
// the twist (radians) and the picture's size in pixels.
struct RenderView
{
    AcGePoint3d center{0, 0, 0};
    double height = 1.0;
    double twist = 0.0;
    int width = 1280;
    int height_px = 800;
    uint32_t background = 0x000000; // 0xRRGGBB
};

// Cuts the segment from a to b to the box [x0, x1] by [y0, y1]
// (Liang-Barsky); false when nothing of it is left.
bool clipSegment(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1, double y1);

// Draws into 32-bit pixels (BGRA in memory, top row first, as the GDI's
// bitmaps hold them). False for a bad size or view.
bool renderInto(AcDbDatabase* db, const RenderView& view, unsigned char* bgra, int width, int height,
                int stride);
// Draws and writes a PNG file (host path).
bool renderDatabase(AcDbDatabase* db, const AcGePoint3d& viewCentre, double viewHeight, int width, int height,
                    const std::string& pngPath);
// The view that shows a drawing's extents with a small margin (a default
// view for an empty drawing).
RenderView extentsView(AcDbDatabase* db, int width, int height);
// A document as its view shows it (centre, height, twist, screen size).
bool renderView(AcApDocument* doc, const std::string& pngPath);
bool renderViewInto(AcApDocument* doc, unsigned char* bgra, int width, int height, int stride);
// The UCS icon the view shows while UCSICON is on: two white arms, X to
// the right and Y up, from a corner 20 pixels in from the lower left.
void drawUcsIcon(unsigned char* bgra, int width, int height, int stride);
} // namespace zhost
