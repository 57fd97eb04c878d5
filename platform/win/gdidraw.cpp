// GDI shapes, fills and blits: recorded, then rasterised into the surface.
#include "platform/win/gdi.h"
#include "platform/win/gdiobjects.h"
#include "platform/win/rect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zwin::gdi
{
namespace
{
// Turns a COLORREF, with red in its low byte, into the surface's pixel order with red in bits 16
// to 23: RGB(1, 2, 3) is 0x030201 as a COLORREF and becomes 0x010203 here. The top byte stays
// zero, so code that stores the result adds the 0xFF000000 itself.
uint32_t packed(COLORREF c)
{
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

// The inverse of packed for the low 24 bits; whatever the top byte of the pixel holds is dropped,
// so GetPixel returns a plain colour.
COLORREF unpacked(uint32_t px)
{
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

// Combines pen p and destination d bit by bit. The modes that use ~ also set the top byte, so the
// caller must mask the result to 24 bits before it puts the alpha back.
uint32_t rop2(int mode, uint32_t p, uint32_t d)
{
    switch (mode)
    {
    case R2_BLACK:
        return 0;
    case R2_NOTMERGEPEN:
        return ~(p | d);
    case R2_MASKNOTPEN:
        return ~p & d;
    case R2_NOTCOPYPEN:
        return ~p;
    case R2_MASKPENNOT:
        return p & ~d;
    case R2_NOT:
        return ~d;
    case R2_XORPEN:
        return p ^ d;
    case R2_NOTMASKPEN:
        return ~(p & d);
    case R2_MASKPEN:
        return p & d;
    case R2_NOTXORPEN:
        return ~(p ^ d);
    case R2_NOP:
        return d;
    case R2_MERGENOTPEN:
        return ~p | d;
    case R2_MERGEPENNOT:
        return p | ~d;
    case R2_MERGEPEN:
        return p | d;
    case R2_WHITE:
        return 0xFFFFFF;
    // R2_COPYPEN arrives here too, as does a mode outside the list: both simply replace the
    // destination.
    default:
        return p;
    }
}

// Any ternary raster operation, from its index byte: bit (P<<2 | S<<1 | D).
uint32_t rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d)
{
    // The byte is a truth table with one bit per combination of the three inputs. SRCCOPY has
    // 0xCC, binary 11001100: bits 2, 3, 6 and 7 are set, exactly the four where S is 1, so the
    // result is s. DSTINVERT has 0x55, the four where D is 0, which gives ~d.
    unsigned index = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (index & (1u << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r & 0xFFFFFF;
}

// Tells whether the operation depends on the source at all, which decides if a blit needs a source
// DC.
bool ropUsesSource(DWORD rop)
{
    unsigned index = (rop >> 16) & 0xFF;
    // Compares the four table entries with S = 1 (bits 2, 3, 6, 7, shifted down by two) with their
    // partners where S = 0. SRCCOPY, 0xCC, gives 0x33 against 0x00, so the source matters;
    // PATCOPY, 0xF0, gives 0x30 on both sides, so it does not.
    return ((index >> 2) & 0x33) != (index & 0x33);
}

// Gives direct access to one pixel row. Neither y nor the later column index is checked, so
// callers stay inside the clip or the bitmap size. They must also flush the surface before
// touching the pixels and mark it dirty after writing, or cairo may work with stale contents.
uint32_t* pixelRow(Bitmap* b, int y)
{
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b->surface) +
                                       y * cairo_image_surface_get_stride(b->surface));
}

// The pattern colour of the DC's brush, for blits.
uint32_t patternAt(Dc& dc)
{
    Brush* br = brushOf(dc.state.brush);
    if (!br || br->style == BS_NULL)
        return 0;
    return packed(br->color);
}

// Win32 cosmetic pen patterns (on, off, ...).
const std::vector<int>& dashPattern(int style)
{
    // The lengths are in pixels, drawn and skipped in turn, and each list has an even number of
    // entries, so a repeat starts with a drawn run again. The empty list means an unbroken line;
    // both bresenham and fillAndStroke test for it. The lists are static because a reference is
    // returned.
    static const std::vector<int> solid, dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6},
        dashdotdot{9, 3, 3, 3, 3, 3};
    switch (style)
    {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashdot;
    case PS_DASHDOTDOT:
        return dashdotdot;
    default:
        return solid;
    }
}

// One-pixel line from a to b in device coordinates, the end point left out.
void bresenham(Mask& m, POINT a, POINT b, int style, int& phase)
{
    // The phase counts pixels since the start of the whole line and belongs to the caller, so a
    // dash pattern runs on round the corners of a polyline instead of restarting at each segment.
    const auto& dashes = dashPattern(style);
    int period = 0;
    for (int d : dashes)
        period += d;
    int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    // The error term holds both distances at once, dx positive and dy negative. From (0, 0) to (3,
    // 1) it starts at 3 - 1 = 2 and the loop sets (0, 0), (1, 0) and (2, 1), then stops on
    // reaching (3, 1) without drawing it.
    int err = dx + dy;
    int x = a.x, y = a.y;
    // Testing before drawing is what leaves the end point out; it also means that a line whose two
    // ends are equal draws nothing.
    while (x != b.x || y != b.y)
    {
        bool on = true;
        if (period)
        {
            // Finds the run that holds this pixel; runs with an even index are drawn. With 9, 6,
            // 3, 6 and phase 10, the first run takes off 9, the remaining 1 falls in the second
            // run, and the pixel is skipped.
            int t = phase % period;
            for (size_t i = 0; i < dashes.size(); ++i)
            {
                if (t < dashes[i])
                {
                    on = i % 2 == 0;
                    break;
                }
                t -= dashes[i];
            }
            ++phase;
        }
        if (on)
            setMaskPixel(m, x, y);
        // Both tests below must use this one value, taken before err changes, so that a single
        // step can move in x and y together for a diagonal.
        int e2 = 2 * err;
        if (e2 >= dy)
        {
            err += dy;
            x += sx;
        }
        if (e2 <= dx)
        {
            err += dx;
            y += sy;
        }
    }
}

// Chooses between the two ways to outline a rectangle; a missing pen counts as thin.
bool thinPen(Dc& dc)
{
    Pen* p = penOf(dc.state.pen);
    return !p || p->width <= 1;
}

// Strokes a polyline (device points) with the DC's pen.
void strokeDevice(Dc& dc, const std::vector<POINT>& pts, bool closed)
{
    // The whole polyline is collected in one mask and applied once, so a pixel that several
    // segments cross is combined with the raster operation a single time. With R2_XORPEN, separate
    // drawing would cancel such crossings out.
    Pen* pen = penOf(dc.state.pen);
    if (!pen || (pen->style & PS_STYLE_MASK) == PS_NULL || pts.size() < 2)
        return;
    int width = std::max(pen->width, 1);
    Mask m;
    if (!openMask(
            dc,
            [&]
            {
                RECT r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
                for (const auto& p : pts)
                {
                    r.left = std::min(r.left, p.x);
                    r.top = std::min(r.top, p.y);
                    r.right = std::max(r.right, p.x);
                    r.bottom = std::max(r.bottom, p.y);
                }
                // A horizontal or vertical line has a bounding box without area, which would count
                // as empty; growing it fixes that and also makes room for the thickness and round
                // ends of a wide pen.
                InflateRect(&r, width + 1, width + 1);
                return r;
            }(),
            m))
        return;
    if (width == 1)
    {
        int phase = 0;
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            bresenham(m, pts[i], pts[i + 1], pen->style & PS_STYLE_MASK, phase);
        // Segments omit their end points, so the closing one supplies the last corner and stops
        // before the first, which is already drawn.
        if (closed)
            bresenham(m, pts.back(), pts.front(), pen->style & PS_STYLE_MASK, phase);
    }
    else
    {
        // The mask's cairo works in logical units: undo the offset for device points.
        POINT off = offsetOf(dc);
        // Pens wider than one pixel are stroked by cairo without a dash pattern, so PS_DASH and
        // its kin come out solid here.
        cairo_set_line_width(m.cr, width);
        cairo_set_line_cap(m.cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(m.cr, CAIRO_LINE_JOIN_ROUND);
        for (size_t i = 0; i < pts.size(); ++i)
        {
            // The added half moves the point from the pixel's corner to its centre, so the
            // thickness spreads evenly on both sides.
            double x = pts[i].x - off.x + 0.5, y = pts[i].y - off.y + 0.5;
            if (i == 0)
                cairo_move_to(m.cr, x, y);
            else
                cairo_line_to(m.cr, x, y);
        }
        if (closed)
            cairo_close_path(m.cr);
        cairo_stroke(m.cr);
    }
    applyMask(dc, m, penInk(dc));
}

std::vector<POINT> toDevicePoints(Dc& dc, const POINT* pts, int count)
{
    std::vector<POINT> out;
    for (int i = 0; i < count; ++i)
        out.push_back(toDevice(dc, pts[i]));
    return out;
}

void fillRectDevice(Dc& dc, RECT r, const Ink& ink)
{
    // An ink without a colour stands for a hollow brush and leaves the pixels alone. An inverted
    // rectangle counts as empty too, so a caller that wants it drawn must normalise it first.
    if (ink.color == CLR_INVALID || IsRectEmpty(&r))
        return;
    Mask m;
    if (!openMask(dc, r, m))
        return;
    // Mask rows start at box.left, so the fill runs over the box width from the row's first byte.
    // It writes full coverage straight into memory and needs no cairo path.
    for (int y = m.box.top; y < m.box.bottom; ++y)
        std::fill(m.row(y), m.row(y) + (m.box.right - m.box.left), 255);
    applyMask(dc, m, ink);
}

RECT logicalToDevice(Dc& dc, RECT r)
{
    // Only the origin moves; under MM_TEXT a logical unit is one pixel, so sizes stay the same.
    POINT off = offsetOf(dc);
    OffsetRect(&r, off.x, off.y);
    return r;
}

// Puts the corners in order, since the shape calls accept them either way round: (10, 10, 0, 0)
// becomes (0, 0, 10, 10).
RECT normalised(int l, int t, int r, int b)
{
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// A closed shape: its path (logical units, built by `path` on the mask's
// cairo) filled with the brush and outlined with the pen.
template <class PathFn> void fillAndStroke(Dc& dc, RECT bounds, PathFn path, bool fill, bool stroke)
{
    // The path callback works in logical units and runs once for the fill and once for the
    // outline, each with its own mask. Two masks are needed because brush and pen have different
    // inks, and the outline must be laid over the finished fill.
    RECT dev = logicalToDevice(dc, bounds);
    Pen* pen = penOf(dc.state.pen);
    int width = pen ? std::max(pen->width, 1) : 1;
    // The outline is centred on the path and so may reach past the bounds; without this margin the
    // mask would cut it off.
    InflateRect(&dev, width + 1, width + 1);
    if (fill)
    {
        Ink ink = brushInk(dc.state.brush, dc.state.rop2);
        Mask m;
        if (ink.color != CLR_INVALID && openMask(dc, dev, m))
        {
            cairo_set_fill_rule(m.cr, CAIRO_FILL_RULE_EVEN_ODD);
            path(m.cr);
            cairo_fill(m.cr);
            applyMask(dc, m, ink);
        }
    }
    if (stroke && pen && (pen->style & PS_STYLE_MASK) != PS_NULL)
    {
        Mask m;
        if (openMask(dc, dev, m))
        {
            cairo_set_line_width(m.cr, width);
            const auto& dashes = dashPattern(pen->style & PS_STYLE_MASK);
            // Dash patterns apply to one-pixel pens alone, the same rule that strokeDevice
            // follows.
            if (!dashes.empty() && width == 1)
            {
                std::vector<double> d(dashes.begin(), dashes.end());
                cairo_set_dash(m.cr, d.data(), static_cast<int>(d.size()), 0);
            }
            path(m.cr);
            cairo_stroke(m.cr);
            applyMask(dc, m, penInk(dc));
        }
    }
}

// Path of the ellipse through the centres of the bounding box's edge pixels.
void ellipsePath(cairo_t* cr, RECT r)
{
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    // For bounds 0 to 10 the centre is 5 and the radius 4.5, so the curve runs from 0.5 to 9.5,
    // the centres of pixels 0 and 9. The lower limit keeps the scale below from becoming zero,
    // which cairo treats as an error.
    double rx = std::max((r.right - r.left) / 2.0 - 0.5, 0.25);
    double ry = std::max((r.bottom - r.top) / 2.0 - 0.5, 0.25);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The scale has to be undone before the caller strokes, or the pen's width would be stretched
    // with the ellipse. The path already built is not affected by this.
    cairo_restore(cr);
}

double radialAngle(RECT r, int x, int y)
{
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double rx = std::max((r.right - r.left) / 2.0, 0.5), ry = std::max((r.bottom - r.top) / 2.0, 0.5);
    // Dividing by the radii gives the angle on the unit circle that arcPath then scales. In bounds
    // 20 wide and 10 high, the corner (20, 10) yields atan2(1, 1), which is 45 degrees, where the
    // unscaled offsets would give about 27.
    return std::atan2((y - cy) / ry, (x - cx) / rx);
}

// Counterclockwise on the screen is decreasing angle in cairo's y-down frame.
void arcPath(cairo_t* cr, RECT r, int x1, int y1, int x2, int y2, bool pie)
{
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double rx = std::max((r.right - r.left) / 2.0 - 0.5, 0.25);
    double ry = std::max((r.bottom - r.top) / 2.0 - 0.5, 0.25);
    double a1 = radialAngle(r, x1, y1), a2 = radialAngle(r, x2, y2);
    // The end angle must lie below the start. From the top (-90 degrees) to the right (0) the end
    // becomes -360, and the arc takes the three quarters through left and bottom. Equal angles
    // give a full turn.
    if (a2 >= a1)
        a2 -= 2 * M_PI;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    // Starting at the centre makes the arc call add the first radius as a line; closing the path
    // then adds the second.
    if (pie)
        cairo_move_to(cr, 0, 0);
    cairo_arc_negative(cr, 0, 0, 1, a1, a2);
    if (pie)
        cairo_close_path(cr);
    cairo_restore(cr);
}

GdiCall shapeCall(Dc& dc, const char* name, RECT r)
{
    GdiCall c = makeCall(dc, name);
    c.rect = r;
    return c;
}

// Resolves a brush handle to the colour it paints, for drawing and for the record alike.
// CLR_INVALID stands for a hollow brush or a handle that is no brush.
COLORREF brushColor(HBRUSH brush)
{
    auto value = reinterpret_cast<uintptr_t>(brush);
    // Small values are not handles but a system colour index plus one: 6 means colour 5. They have
    // to be sorted out before the handle lookup.
    if (value > 0 && value <= 64)
        return sysColor(static_cast<int>(value) - 1);
    Brush* b = brushOf(brush);
    if (!b || b->style == BS_NULL)
        return CLR_INVALID;
    return b->color;
}

// Accepts a hollow brush as well, so FillRect succeeds with one and paints nothing, while null and
// foreign handles are refused.
bool validBrush(HBRUSH brush)
{
    auto value = reinterpret_cast<uintptr_t>(brush);
    return (value > 0 && value <= 64) || brushOf(brush);
}

// Solid one-pixel borders: top-left colour on the top and left edges,
// bottom-right colour on the bottom and right edges.
void border(Dc& dc, RECT r, COLORREF tl, COLORREF br, UINT sides)
{
    // The top and left lines stop one pixel short, which leaves the top-right and bottom-left
    // corners to the second colour. In a 10 x 10 rectangle the top line covers columns 0 to 8 and
    // the right line the whole of column 9.
    RECT d = logicalToDevice(dc, r);
    Ink a, b;
    a.color = tl;
    b.color = br;
    if (sides & BF_TOP)
        fillRectDevice(dc, RECT{d.left, d.top, d.right - 1, d.top + 1}, a);
    if (sides & BF_LEFT)
        fillRectDevice(dc, RECT{d.left, d.top, d.left + 1, d.bottom - 1}, a);
    if (sides & BF_BOTTOM)
        fillRectDevice(dc, RECT{d.left, d.bottom - 1, d.right, d.bottom}, b);
    if (sides & BF_RIGHT)
        fillRectDevice(dc, RECT{d.right - 1, d.top, d.right, d.bottom}, b);
}

Icon* iconOf(HICON h)
{
    return as<Icon>(h, Kind::Icon);
}

// Pixels of a bitmap or icon laid at device (x, y) scaled to w x h.
void drawIconPixels(Dc& dc, Icon& icon, int x, int y, int w, int h, UINT flags)
{
    Bitmap* dst = surfaceOf(dc);
    Bitmap* mask = bitmapOf(icon.mask);
    Bitmap* color = bitmapOf(icon.color);
    // The loops below skip what lies outside this box, and only then is a destination pixel
    // addressed.
    RECT clip = deviceClip(dc);
    cairo_surface_flush(dst->surface);
    if (mask)
        cairo_surface_flush(mask->surface);
    if (color)
        cairo_surface_flush(color->surface);
    for (int j = 0; j < h; ++j)
    {
        int dy = y + j;
        if (dy < clip.top || dy >= clip.bottom)
            continue;
        // Nearest-neighbour scaling, rounded down: a 16-pixel icon drawn 32 high takes destination
        // row 5 from source row 2. As j is less than h, the result stays below the icon's height.
        int sy = j * icon.height / h;
        for (int i = 0; i < w; ++i)
        {
            int dx = x + i;
            if (dx < clip.left || dx >= clip.right)
                continue;
            int sx = i * icon.width / w;
            uint32_t& d = pixelRow(dst, dy)[dx];
            uint32_t mv = mask && (flags & DI_MASK) ? pixelRow(mask, sy)[sx] & 0xFFFFFF : 0;
            uint32_t cv = color && (flags & DI_IMAGE) ? pixelRow(color, sy)[sx] & 0xFFFFFF : 0;
            if (!(flags & DI_MASK))
                mv = 0;
            // The classic AND-then-XOR rule: a white mask pixel keeps the destination and a black
            // one clears it before the colour is combined. A transparent pixel therefore shows the
            // background unchanged when its colour is black; any other colour there inverts bits
            // of it. Without a mask the colour replaces the destination.
            d = 0xFF000000u | (((d & mv) ^ cv) & 0xFFFFFF);
        }
    }
    cairo_surface_mark_dirty(dst->surface);
}

// The disabled look: the image's dark pixels in highlight, offset by one,
// then in shadow. `dark(i, j)` tells whether source pixel (i, j) is drawn.
template <class DarkFn> void embossed(Dc& dc, int x, int y, int w, int h, DarkFn dark)
{
    POINT o = toDevice(dc, POINT{x, y});
    for (int pass = 0; pass < 2; ++pass)
    {
        // The highlight goes down first and shifted, the shadow second and in place, so the shadow
        // wins where the two overlap. The extra pixel in the mask box below is room for the shift.
        int shift = pass == 0 ? 1 : 0;
        Mask m;
        if (!openMask(dc, RECT{o.x, o.y, o.x + w + 1, o.y + h + 1}, m))
            return;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (dark(i, j))
                    setMaskPixel(m, o.x + i + shift, o.y + j + shift);
        Ink ink;
        ink.color = sysColor(pass == 0 ? 20 : 16);
        applyMask(dc, m, ink);
    }
}

bool darkPixel(uint32_t px)
{
    int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    // A weighted brightness from 0 to 255, green counting most. Mid grey 0x808080 gives 128 and is
    // dark; light grey 0xC0C0C0 gives exactly 192 and is not.
    return (r * 30 + g * 59 + b * 11) / 100 < 192;
}
} // namespace

// Releases whatever openMask created. A mask that openMask refused has neither context nor
// surface, hence the tests.
Mask::~Mask()
{
    if (cr)
        cairo_destroy(cr);
    if (surface)
        cairo_surface_destroy(surface);
}

// Takes a device row, not a row of the mask; the first byte belongs to column box.left.
unsigned char* Mask::row(int y)
{
    return cairo_image_surface_get_data(surface) + (y - box.top) * stride;
}

// Prepares a coverage mask for the visible part of a device box; false means that nothing would
// show and the mask is left untouched. Pass a fresh Mask, since an earlier surface in it would be
// overwritten without being released.
bool openMask(Dc& dc, RECT deviceBox, Mask& mask, bool antialias)
{
    RECT clip = deviceClip(dc);
    RECT box;
    if (!IntersectRect(&box, &deviceBox, &clip))
        return false;
    // Because the box is already cut to the clip, applyMask can write the pixels it covers without
    // testing the clip again. A DC without pixels must yield an empty clip for the same reason.
    mask.box = box;
    mask.surface = cairo_image_surface_create(CAIRO_FORMAT_A8, box.right - box.left, box.bottom - box.top);
    mask.stride = cairo_image_surface_get_stride(mask.surface);
    mask.cr = cairo_create(mask.surface);
    cairo_set_antialias(mask.cr, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    POINT off = offsetOf(dc);
    // Lets callers draw in logical units: with an offset of 10 and the box starting at device
    // column 15, logical x = 7 is device 17 and lands in mask column 2.
    cairo_translate(mask.cr, off.x - box.left, off.y - box.top);
    cairo_set_source_rgba(mask.cr, 0, 0, 0, 1);
    return true;
}

void setMaskPixel(Mask& m, int x, int y)
{
    // Points outside the box are dropped, so line, dot and emboss loops can run over their full
    // shape without clipping it themselves.
    if (x < m.box.left || x >= m.box.right || y < m.box.top || y >= m.box.bottom)
        return;
    m.row(y)[x - m.box.left] = 255;
}

// The last step of shapes and fills: lays the ink on the DC's surface wherever the mask has
// coverage, and leaves the other pixels as they were.
void applyMask(Dc& dc, Mask& m, const Ink& ink)
{
    if (ink.color == CLR_INVALID)
        return;
    // Both surfaces are about to be read and written through their memory, so drawing that cairo
    // still holds back must be finished first.
    cairo_surface_flush(m.surface);
    Bitmap* b = surfaceOf(dc);
    cairo_surface_flush(b->surface);
    uint32_t p = packed(ink.color);
    for (int y = m.box.top; y < m.box.bottom; ++y)
    {
        const unsigned char* a = m.row(y);
        uint32_t* d = pixelRow(b, y);
        for (int x = m.box.left; x < m.box.right; ++x)
        {
            unsigned cover = a[x - m.box.left];
            if (!cover)
                continue;
            uint32_t& px = d[x];
            uint32_t src = p;
            if (ink.blend && ink.rop2 == R2_COPYPEN)
            {
                uint32_t out = 0;
                for (int shift = 0; shift <= 16; shift += 8)
                {
                    unsigned dc_ = (px >> shift) & 0xFF, sc = (src >> shift) & 0xFF;
                    // A weighted mean per channel, with 127 added so that the division rounds to
                    // nearest: ink 200 over 100 at coverage 128 gives (25600 + 12700 + 127) / 255
                    // = 150.
                    unsigned v = (sc * cover + dc_ * (255 - cover) + 127) / 255;
                    out |= v << shift;
                }
                px = 0xFF000000u | out;
            }
            else if (cover >= 128)
                px = 0xFF000000u | (rop2(ink.rop2, src, px) & 0xFFFFFF);
        }
    }
    cairo_surface_mark_dirty(b->surface);
}

// The mode is an argument because the callers differ: the shapes pass the DC's own raster mode,
// while FillRect and FrameRect ask for a plain copy whatever that mode is.
Ink brushInk(HBRUSH brush, int mode)
{
    Ink ink;
    ink.rop2 = mode;
    ink.color = brushColor(brush);
    return ink;
}

Ink penInk(Dc& dc)
{
    Ink ink;
    ink.rop2 = dc.state.rop2;
    Pen* p = penOf(dc.state.pen);
    ink.color = !p || (p->style & PS_STYLE_MASK) == PS_NULL ? CLR_INVALID : p->color;
    return ink;
}

} // namespace zwin::gdi

using namespace zwin::gdi;
using zwin::GdiCall;
using zwin::GdiRecordPause;

// Draws from the current position, which the call then moves to the new point even if the line was
// clipped away or the pen is null. With a one-pixel pen the end point is left for the next LineTo,
// so chained lines do not hit a shared point twice.
BOOL LineTo(HDC handle, int x, int y)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return FALSE;
    GdiCall c = makeCall(*dc, "LineTo");
    c.points = {dc->state.position, POINT{x, y}};
    record(*dc, c);
    strokeDevice(*dc, {toDevice(*dc, dc->state.position), toDevice(*dc, POINT{x, y})}, false);
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count)
{
    Dc* dc = dcOf(handle);
    if (!dc || !points || count < 2)
        return FALSE;
    GdiCall c = makeCall(*dc, "Polyline");
    c.points.assign(points, points + count);
    record(*dc, c);
    // The current position is neither used nor moved, unlike in LineTo.
    strokeDevice(*dc, toDevicePoints(*dc, points, count), false);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return FALSE;
    // The ordered copy is for drawing; the record below keeps the corners as the caller gave them.
    RECT r = normalised(left, top, right, bottom);
    record(*dc, shapeCall(*dc, "Rectangle", RECT{left, top, right, bottom}));
    Pen* pen = penOf(dc->state.pen);
    bool nullPen = !pen || (pen->style & PS_STYLE_MASK) == PS_NULL;
    // Without a pen the filled area is one pixel smaller on the right and bottom.
    RECT fill = nullPen ? RECT{r.left, r.top, r.right - 1, r.bottom - 1} : r;
    fillRectDevice(*dc, logicalToDevice(*dc, fill), brushInk(dc->state.brush, dc->state.rop2));
    if (!nullPen && r.right - r.left >= 1 && r.bottom - r.top >= 1)
    {
        if (thinPen(*dc))
        {
            RECT d = logicalToDevice(*dc, r);
            // Right and bottom are exclusive, so the outline runs along the last pixels inside:
            // for 0 to 10 the corners are at 0 and 9.
            strokeDevice(*dc,
                         {POINT{d.left, d.top}, POINT{d.right - 1, d.top}, POINT{d.right - 1, d.bottom - 1},
                          POINT{d.left, d.bottom - 1}},
                         true);
        }
        else
            fillAndStroke(
                *dc, r,
                [&](cairo_t* cr) {
                    // Inset by half a pixel on all sides, so that the wide line is centred on the
                    // same edge pixels as the thin one.
                    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1,
                                    r.bottom - r.top - 1);
                },
                false, true);
    }
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return FALSE;
    RECT r = normalised(left, top, right, bottom);
    record(*dc, shapeCall(*dc, "Ellipse", RECT{left, top, right, bottom}));
    fillAndStroke(
        *dc, r, [&](cairo_t* cr) { ellipsePath(cr, r); }, true, true);
    return TRUE;
}

BOOL Pie(HDC handle, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return FALSE;
    RECT r = normalised(left, top, right, bottom);
    GdiCall c = shapeCall(*dc, "Pie", RECT{left, top, right, bottom});
    c.points = {POINT{x1, y1}, POINT{x2, y2}};
    record(*dc, c);
    // Two identical points leave no sector to cut out, so the whole ellipse is drawn, without any
    // radii.
    if (x1 == x2 && y1 == y2)
        fillAndStroke(
            *dc, r, [&](cairo_t* cr) { ellipsePath(cr, r); }, true, true);
    else
        fillAndStroke(
            *dc, r, [&](cairo_t* cr) { arcPath(cr, r, x1, y1, x2, y2, true); }, true, true);
    return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    Dc* dc = dcOf(handle);
    if (!dc || !rect || !validBrush(brush))
        return 0;
    GdiCall c = shapeCall(*dc, "FillRect", *rect);
    // The brush passed in replaces the one selected in the DC, which makeCall put in the entry.
    c.brush = brushColor(brush);
    record(*dc, c);
    fillRectDevice(*dc, logicalToDevice(*dc, *rect), brushInk(brush, R2_COPYPEN));
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    Dc* dc = dcOf(handle);
    if (!dc || !rect || !validBrush(brush))
        return 0;
    GdiCall c = shapeCall(*dc, "FrameRect", *rect);
    c.brush = brushColor(brush);
    record(*dc, c);
    if (IsRectEmpty(rect))
        return 1;
    RECT d = logicalToDevice(*dc, *rect);
    Ink ink = brushInk(brush, R2_COPYPEN);
    // Top and bottom take the full width and the sides leave out the corners, so the four strips
    // do not overlap. In a 10 x 10 frame the sides cover rows 1 to 8. The line is one pixel thick
    // whatever pen is selected.
    fillRectDevice(*dc, RECT{d.left, d.top, d.right, d.top + 1}, ink);
    fillRectDevice(*dc, RECT{d.left, d.bottom - 1, d.right, d.bottom}, ink);
    fillRectDevice(*dc, RECT{d.left, d.top + 1, d.left + 1, d.bottom - 1}, ink);
    fillRectDevice(*dc, RECT{d.right - 1, d.top + 1, d.right, d.bottom - 1}, ink);
    return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect)
{
    Dc* dc = dcOf(handle);
    if (!dc || !rect)
        return FALSE;
    record(*dc, shapeCall(*dc, "InvertRect", *rect));
    Ink ink;
    // R2_NOT computes ~d, so the ink's colour does not enter the result, and inverting the same
    // area twice restores it.
    ink.rop2 = R2_NOT;
    fillRectDevice(*dc, logicalToDevice(*dc, *rect), ink);
    return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect)
{
    Dc* dc = dcOf(handle);
    if (!dc || !rect)
        return FALSE;
    record(*dc, shapeCall(*dc, "DrawFocusRect", *rect));
    RECT d = logicalToDevice(*dc, *rect);
    if (IsRectEmpty(&d))
        return TRUE;
    Mask m;
    if (!openMask(*dc, d, m))
        return TRUE;
    // Every other pixel of the outline, so that a second call restores it.
    for (int x = d.left; x < d.right; ++x)
    {
        // The dots are chosen by the parity of the device coordinates, not by the distance from
        // where drawing began. The same rectangle thus hits the same pixels again even if the clip
        // has changed in between.
        if (((x + d.top) & 1) == 0)
            setMaskPixel(m, x, d.top);
        if (((x + d.bottom - 1) & 1) == 0 && d.bottom - 1 != d.top)
            setMaskPixel(m, x, d.bottom - 1);
    }
    for (int y = d.top + 1; y < d.bottom - 1; ++y)
    {
        if (((d.left + y) & 1) == 0)
            setMaskPixel(m, d.left, y);
        if (((d.right - 1 + y) & 1) == 0 && d.right - 1 != d.left)
            setMaskPixel(m, d.right - 1, y);
    }
    Ink ink;
    ink.rop2 = R2_NOT;
    applyMask(*dc, m, ink);
    return TRUE;
}

BOOL DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags)
{
    Dc* dc = dcOf(handle);
    if (!dc || !rect)
        return FALSE;
    GdiCall c = shapeCall(*dc, "DrawEdge", *rect);
    c.flags = edge;
    c.extra = flags;
    RECT r = *rect;
    struct Line
    {
        COLORREF tl, br;
    };
    // The outer line comes first and the inner second, each as a colour for top and left and one
    // for bottom and right. The list is built before any drawing so that the record can hold the
    // resolved colours.
    std::vector<Line> lines;
    if (flags & BF_FLAT)
    {
        bool mono = flags & BF_MONO;
        if (edge & BDR_OUTER)
            lines.push_back({mono ? RGB(0, 0, 0) : sysColor(16), mono ? RGB(0, 0, 0) : sysColor(16)});
        if (edge & BDR_INNER)
            lines.push_back({mono ? sysColor(5) : sysColor(15), mono ? sysColor(5) : sysColor(15)});
    }
    else
    {
        if (edge & BDR_RAISEDOUTER)
            lines.push_back({sysColor(22), sysColor(21)});
        else if (edge & BDR_SUNKENOUTER)
            lines.push_back({sysColor(16), sysColor(20)});
        if (edge & BDR_RAISEDINNER)
            lines.push_back({sysColor(20), sysColor(16)});
        else if (edge & BDR_SUNKENINNER)
            lines.push_back({sysColor(21), sysColor(22)});
    }
    for (const auto& l : lines)
        c.colors.insert(c.colors.end(), {l.tl, l.br});
    record(*dc, c);
    for (const auto& l : lines)
    {
        // The rectangle shrinks after each line, and just on the sides that were drawn, so the
        // next line falls inside the last. EDGE_RAISED with BF_RECT on (0, 0, 20, 20) leaves (2,
        // 2, 18, 18), which is what BF_MIDDLE fills and BF_ADJUST hands back.
        border(*dc, r, l.tl, l.br, flags & BF_RECT);
        if (flags & BF_LEFT)
            ++r.left;
        if (flags & BF_TOP)
            ++r.top;
        if (flags & BF_RIGHT)
            --r.right;
        if (flags & BF_BOTTOM)
            --r.bottom;
    }
    if (flags & BF_MIDDLE)
    {
        Ink face;
        face.color = (flags & BF_MONO) ? sysColor(5) : sysColor(15);
        fillRectDevice(*dc, logicalToDevice(*dc, r), face);
    }
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return CLR_INVALID;
    GdiCall c = makeCall(*dc, "SetPixel");
    c.points = {POINT{x, y}};
    c.colors = {color & 0xFFFFFF};
    record(*dc, c);
    POINT d = toDevice(*dc, POINT{x, y});
    RECT clip = deviceClip(*dc);
    // A point outside the clip is still recorded but writes nothing and reports failure; the test
    // also guards the unchecked pixel access below.
    if (!PtInRect(&clip, d))
        return CLR_INVALID;
    Bitmap* b = surfaceOf(*dc);
    cairo_surface_flush(b->surface);
    // Written directly, so the DC's raster mode has no effect here.
    pixelRow(b, d.y)[d.x] = 0xFF000000u | packed(color);
    cairo_surface_mark_dirty(b->surface);
    return color & 0xFFFFFF;
}

// Reading leaves no entry in the record. A point outside the clip gives CLR_INVALID, even where
// the bitmap has a pixel.
COLORREF GetPixel(HDC handle, int x, int y)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return CLR_INVALID;
    POINT d = toDevice(*dc, POINT{x, y});
    RECT clip = deviceClip(*dc);
    if (!PtInRect(&clip, d))
        return CLR_INVALID;
    Bitmap* b = surfaceOf(*dc);
    cairo_surface_flush(b->surface);
    return unpacked(pixelRow(b, d.y)[d.x]);
}

namespace
{
// The blit engine: destination rectangle (logical, may be mirrored) from a
// source rectangle of another DC (or none), any raster operation.
BOOL blit(HDC handle, const char* name, int x, int y, int w, int h, HDC srcHandle, int sx, int sy, int sw,
          int sh, DWORD rop)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return FALSE;
    // The operation decides whether a source is required: BLACKNESS or PATCOPY work with a null
    // source, while SRCCOPY fails without one and nothing is recorded.
    bool needSrc = ropUsesSource(rop);
    Dc* src = dcOf(srcHandle);
    if (needSrc && !src)
        return FALSE;
    GdiCall c = makeCall(*dc, name);
    c.rect = RECT{x, y, x + w, y + h};
    c.flags = rop;
    if (needSrc)
    {
        c.source = srcHandle;
        c.srcRect = RECT{sx, sy, sx + sw, sy + sh};
    }
    record(*dc, c);
    // An empty blit succeeds after being recorded; returning here also keeps the divisions by aw
    // and ah below from seeing zero.
    if (w == 0 || h == 0)
        return TRUE;
    Bitmap* db = surfaceOf(*dc);
    Bitmap* sb = src ? surfaceOf(*src) : nullptr;
    RECT dev = logicalToDevice(*dc, normalised(x, y, x + w, y + h));
    RECT clip = deviceClip(*dc), box;
    if (!IntersectRect(&box, &dev, &clip))
        return TRUE;
    cairo_surface_flush(db->surface);
    // Copy the source first: source and destination may be one surface.
    std::vector<uint32_t> srcPixels;
    POINT srcOrigin{0, 0};
    RECT srcBounds{0, 0, 0, 0};
    if (needSrc)
    {
        cairo_surface_flush(sb->surface);
        // With a negative width the source extends to the left: sx = 10 and sw = -4 start at
        // column 6.
        srcOrigin = toDevice(*src, POINT{std::min(sx, sx + sw), std::min(sy, sy + sh)});
        srcBounds = RECT{0, 0, sb->width, sb->height};
    }
    int aw = std::abs(w), ah = std::abs(h), asw = std::abs(sw), ash = std::abs(sh);
    // Mirroring happens when just one of the two extents is negative; two negatives cancel out.
    // BitBlt passes the same size for both sides and so does not mirror.
    bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
    struct Px
    {
        int x, y;
        bool has;
        uint32_t s;
    };
    // Holds the fetched source pixels until all are read. Writing at once would spoil a scroll
    // within one surface, where later source pixels may already have been overwritten.
    std::vector<Px> todo;
    todo.reserve(static_cast<size_t>(box.right - box.left) * (box.bottom - box.top));
    for (int py = box.top; py < box.bottom; ++py)
        for (int px = box.left; px < box.right; ++px)
        {
            Px p{px, py, true, 0};
            if (needSrc)
            {
                // Counted from the unclipped destination, so a clip hides part of the image
                // without shifting or rescaling it.
                int i = px - dev.left, j = py - dev.top;
                if (flipX)
                    i = aw - 1 - i;
                if (flipY)
                    j = ah - 1 - j;
                // Nearest neighbour again: stretching 4 source columns over 8, column 5 reads
                // source column 2. Mirrored, column 0 first becomes 7 and reads source column 3.
                POINT s{srcOrigin.x + i * asw / aw, srcOrigin.y + j * ash / ah};
                if (!PtInRect(&srcBounds, s))
                    p.has = false; // outside the source: the destination stays
                else
                    p.s = pixelRow(sb, s.y)[s.x] & 0xFFFFFF;
            }
            todo.push_back(p);
        }
    for (const auto& p : todo)
    {
        if (!p.has)
            continue;
        uint32_t& d = pixelRow(db, p.y)[p.x];
        // Reading the destination this late is sound because each pixel occurs once in the list,
        // so d still has its old value.
        d = 0xFF000000u | rop3(rop, patternAt(*dc), p.s, d & 0xFFFFFF);
    }
    cairo_surface_mark_dirty(db->surface);
    return TRUE;
}
} // namespace

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    // There is no source DC to offer, so operations that need one are refused before anything is
    // recorded.
    if (ropUsesSource(rop))
        return FALSE;
    return blit(dc, "PatBlt", x, y, width, height, nullptr, 0, 0, width, height, rop);
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    return blit(dc, "BitBlt", x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop)
{
    // An empty source has no pixel to stretch; operations that ignore the source may still pass
    // zeros.
    if (ropUsesSource(rop) && (srcWidth == 0 || srcHeight == 0))
        return FALSE;
    return blit(dc, "StretchBlt", x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

BOOL DrawIconEx(HDC handle, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags)
{
    Dc* dc = dcOf(handle);
    Icon* ic = iconOf(icon);
    if (!dc || !ic)
        return FALSE;
    // Zero means the icon's own size, for width and height separately.
    int w = width ? width : ic->width, h = height ? height : ic->height;
    // Recorded as "DrawIcon" whichever of the two functions was called, so a search by that name
    // finds both.
    GdiCall c = makeCall(*dc, "DrawIcon");
    c.rect = RECT{x, y, x + w, y + h};
    c.flags = flags;
    record(*dc, c);
    POINT d = toDevice(*dc, POINT{x, y});
    // The entry above keeps the flags as passed; a zero is replaced for the drawing alone, so that
    // both mask and colour are used.
    drawIconPixels(*dc, *ic, d.x, d.y, w, h, flags ? flags : DI_NORMAL);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

BOOL DrawStateW(HDC handle, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y, int cx,
                int cy, UINT flags)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return FALSE;
    UINT type = flags & 0xF;
    bool disabled = flags & DSS_DISABLED;
    GdiCall c = makeCall(*dc, "DrawState");
    c.flags = flags;
    if (brush)
        c.brush = brushColor(brush);
    std::wstring text;
    if (type == DST_TEXT || type == DST_PREFIXTEXT)
    {
        const auto* s = reinterpret_cast<const wchar_t*>(data);
        // A length of zero means up to the terminator, and a null pointer gives empty text.
        text = s ? (wData ? std::wstring(s, wData) : std::wstring(s)) : std::wstring();
        c.text = text;
    }
    // The size, when not given, is the content's own.
    if (cx == 0 || cy == 0)
    {
        SIZE sz{0, 0};
        if (type == DST_BITMAP)
        {
            if (Bitmap* b = bitmapOf(reinterpret_cast<HBITMAP>(data)))
                sz = SIZE{b->width, b->height};
        }
        else if (type == DST_ICON)
        {
            if (Icon* ic = iconOf(reinterpret_cast<HICON>(data)))
                sz = SIZE{ic->width, ic->height};
        }
        else if (type == DST_TEXT || type == DST_PREFIXTEXT)
        {
            std::wstring shown;
            // Measures the text as it will appear, without its prefix marks: "&File" is measured
            // as "File", "A&&B" as "A&B", and an ampersand at the very end is dropped.
            for (size_t i = 0; i < text.size(); ++i)
                if (!(type == DST_PREFIXTEXT && text[i] == L'&' && ++i >= text.size()))
                    shown += text[i];
            GdiRecordPause pause(handle);
            GetTextExtentPoint32W(handle, shown.c_str(), static_cast<int>(shown.size()), &sz);
        }
        if (cx == 0)
            cx = sz.cx;
        if (cy == 0)
            cy = sz.cy;
    }
    c.rect = RECT{x, y, x + cx, y + cy};
    // The entry must be made before the pause begins. The text and blit calls further down record
    // themselves too, and without the pause one DrawState would show up as several calls.
    record(*dc, c);
    GdiRecordPause pause(handle);
    switch (type)
    {
    case DST_TEXT:
    case DST_PREFIXTEXT:
    {
        UINT fmt = DT_LEFT | DT_TOP | DT_SINGLELINE | (type == DST_TEXT ? DT_NOPREFIX : 0);
        if (flags & DSS_HIDEPREFIX)
            fmt |= DT_HIDEPREFIX;
        // Transparent mode keeps the second text pass from painting over the first. Mode and
        // colour are put back at the end of the case, since the caller's DC must not change.
        int oldMode = SetBkMode(handle, TRANSPARENT);
        COLORREF oldColor = dc->state.textColor;
        if (disabled)
        {
            // Disabled text is drawn twice, like embossed: one pixel down and to the right in the
            // first colour, then in place over it in the second. The brush is not used for it.
            RECT r1{x + 1, y + 1, x + cx + 1, y + cy + 1};
            SetTextColor(handle, sysColor(20));
            DrawTextW(handle, text.c_str(), static_cast<int>(text.size()), &r1, fmt);
            SetTextColor(handle, sysColor(16));
        }
        else if (brush)
            SetTextColor(handle, brushColor(brush));
        RECT r{x, y, x + cx, y + cy};
        DrawTextW(handle, text.c_str(), static_cast<int>(text.size()), &r, fmt);
        SetTextColor(handle, oldColor);
        SetBkMode(handle, oldMode);
        break;
    }
    case DST_BITMAP:
    {
        Bitmap* b = bitmapOf(reinterpret_cast<HBITMAP>(data));
        if (!b)
            return FALSE;
        cairo_surface_flush(b->surface);
        // The embossed form is cut to the smaller of the wanted and actual size, since the pixel
        // test reads the bitmap without checks. The normal form needs no such limit: blit leaves
        // the destination alone outside the source.
        if (disabled)
            embossed(*dc, x, y, std::min(cx, b->width), std::min(cy, b->height),
                     [&](int i, int j) { return darkPixel(pixelRow(b, j)[i]); });
        else
        {
            HDC mem = CreateCompatibleDC(handle);
            Dc* prevOwner = nullptr;
            // A bitmap can be selected into one DC at a time, so its owner is set aside while the
            // temporary DC holds it. It may be restored only after the bitmap has been deselected
            // and that DC deleted.
            std::swap(prevOwner, b->owner); // the caller may hold it selected elsewhere
            HGDIOBJ old = SelectObject(mem, reinterpret_cast<HBITMAP>(data));
            BitBlt(handle, x, y, cx, cy, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
            b->owner = prevOwner;
        }
        break;
    }
    case DST_ICON:
    {
        Icon* ic = iconOf(reinterpret_cast<HICON>(data));
        if (!ic)
            return FALSE;
        if (disabled)
        {
            Bitmap* mask = bitmapOf(ic->mask);
            Bitmap* color = bitmapOf(ic->color);
            if (mask)
                cairo_surface_flush(mask->surface);
            if (color)
                cairo_surface_flush(color->surface);
            embossed(*dc, x, y, std::min(cx, ic->width), std::min(cy, ic->height),
                     [&](int i, int j)
                     {
                         // A black mask pixel means that the icon covers this spot. Transparent
                         // pixels are left out of the embossing, and an icon without a colour
                         // bitmap is embossed over its whole opaque shape.
                         bool opaque = !mask || (pixelRow(mask, j)[i] & 0xFFFFFF) == 0;
                         return opaque && (!color || darkPixel(pixelRow(color, j)[i]));
                     });
        }
        else
        {
            POINT d = toDevice(*dc, POINT{x, y});
            drawIconPixels(*dc, *ic, d.x, d.y, cx, cy, DI_NORMAL);
        }
        break;
    }
    case DST_COMPLEX:
        if (!proc)
            return FALSE;
        {
            POINT old;
            // Shifting the origin lets the callback draw as if its area began at (0, 0). The saved
            // origin is put back whatever the callback returns or did to the origin itself, and
            // its result becomes the result of the call.
            OffsetViewportOrgEx(handle, x, y, &old);
            BOOL ok = proc(handle, data, wData, cx, cy);
            SetViewportOrgEx(handle, old.x, old.y, nullptr);
            return ok;
        }
    default:
        return FALSE;
    }
    return TRUE;
}
