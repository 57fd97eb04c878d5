/*
 * Turns a drawing's current space into pixels. The public entry points check the size, build a
 * RenderView and end in paint, which lays cairo over the caller's buffer, fills the background and
 * walks the space's entities through a GiContext. The context hands primitives to a Painter, which
 * maps world points to pixels, cuts them to a box slightly larger than the picture and strokes or
 * fills them. extentsView sends entities through the same kind of context into a sink that only
 * gathers a box. Text faces are shared by the whole process through fonts(), while pictures live
 * as long as one Painter.
 */
#include "platform/host/render.h"

#include "platform/host/angles.h"
#include "platform/host/database.h"
#include "platform/host/entity.h"
#include "platform/host/gi.h"
#include "platform/host/symtab.h"
#include "platform/host/ucs.h"
#include "platform/image/jpegdecode.h"
#include "platform/win/codepage.h"
#include "platform/win/gdi.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace
{
// ---------------------------------------------------------------- fonts

struct Face
{
    // Plain pointers with no destructor: copies share the same references, so releaseFace may run
    // on just one of them.
    cairo_font_face_t* face = nullptr;
    FcPattern* pattern = nullptr;
    FcCharSet* coverage = nullptr; // owned by the pattern
    // These two defaults stand when measure gets no usable figures from the font.
    double capRatio = 0.72;        // cap height over the em
    double descentRatio = 0.22;    // descender over the em
};

struct Fonts
{
    bool ready = false;
    Face primary;
    // The key is the string of missing characters in the order they first appear, so the same
    // characters met in another order make a second entry.
    std::map<std::wstring, Face> others; // by the characters the primary face lacks
};

Fonts& fonts()
{
    // Never destroyed by itself: released at exit before the GDI's fonts.
    static auto* f = new Fonts;
    return *f;
}

void releaseFace(Face& f)
{
    if (f.face)
        cairo_font_face_destroy(f.face);
    if (f.pattern)
        FcPatternDestroy(f.pattern);
    // Clears coverage as well, which dangles once the pattern is gone, and makes a second release
    // harmless.
    f = Face{};
}

void releaseFonts()
{
    Fonts& f = fonts();
    releaseFace(f.primary);
    for (auto& [k, face] : f.others)
        releaseFace(face);
    f.others.clear();
    f.ready = false;
}

// Reads the proportions of the face at size 100 on a scratch surface, so dividing by 100 gives
// fractions of the em. The bearing of "H" is negative above the base line: -73 becomes a capRatio
// of 0.73.
void measure(Face& f)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(s);
    cairo_set_font_face(cr, f.face);
    cairo_set_font_size(cr, 100.0);
    cairo_text_extents_t te;
    cairo_text_extents(cr, "H", &te);
    // A face without a visible "H" would give a ratio near zero, and text divides by this ratio.
    if (te.height > 1.0)
        f.capRatio = -te.y_bearing / 100.0;
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    if (fe.descent > 0)
        f.descentRatio = fe.descent / 100.0;
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

// Asks fontconfig for the scalable sans-serif face that best covers the given characters. The
// match is a best effort: the face may still lack some of them. The caller owns the face and the
// pattern in the result.
Face matchFace(const std::wstring& chars)
{
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    if (!chars.empty())
    {
        FcCharSet* need = FcCharSetCreate();
        for (wchar_t c : chars)
            FcCharSetAddChar(need, static_cast<FcChar32>(c));
        FcPatternAddCharSet(pat, FC_CHARSET, need);
        // The pattern holds its own reference to the set by now.
        FcCharSetDestroy(need);
    }
    // Both substitutions must come before FcFontMatch, which expects a pattern already completed
    // with the configuration's rules and the defaults.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* found = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    Face f;
    // Without a match cairo's built-in face is used. Its coverage stays null, which faceFor takes
    // as lacking nothing.
    if (!found)
        f.face = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    else
    {
        f.pattern = found;
        FcPatternGetCharSet(found, FC_CHARSET, 0, &f.coverage);
        f.face = cairo_ft_font_face_create_for_pattern(found);
    }
    measure(f);
    return f;
}

// Picks one face for the whole string: if the primary face lacks a single character, all of the
// text is drawn in the substitute. The reference stays good while other faces are added, since map
// nodes do not move, and ends with releaseFonts.
const Face& faceFor(const std::wstring& text)
{
    Fonts& f = fonts();
    if (!f.ready)
    {
        // The GDI's text sets fontconfig up and releases it at exit; ours
        // is registered after it so that it goes first.
        HDC dc = CreateCompatibleDC(nullptr);
        SIZE sz;
        GetTextExtentPoint32W(dc, L"x", 1, &sz);
        DeleteDC(dc);
        FcInit();
        f.primary = matchFace(L"\u4E2D\u6587");
        std::atexit(releaseFonts);
        f.ready = true;
    }
    // Collects each lacking character once. Characters below 0x80 are not looked up, so plain
    // ASCII text stays with the primary face.
    std::wstring missing;
    for (wchar_t c : text)
        if (c >= 0x80 && f.primary.coverage &&
            !FcCharSetHasChar(f.primary.coverage, static_cast<FcChar32>(c)) &&
            missing.find(c) == std::wstring::npos)
            missing += c;
    if (missing.empty())
        return f.primary;
    auto it = f.others.find(missing);
    if (it == f.others.end())
        it = f.others.emplace(missing, matchFace(missing)).first;
    return it->second;
}

// ---------------------------------------------------------------- clipping

struct Px
{
    // In pixels, with y growing downwards from the top row.
    double x, y;
};

bool clipSegment(Px& a, Px& b, double x0, double y0, double x1, double y1)
{
    return zhost::clipSegment(a.x, a.y, b.x, b.y, x0, y0, x1, y1);
}

// A ring cut to the box (Sutherland-Hodgman), so that far-away corners do
// not overflow cairo's fixed-point coordinates.
std::vector<Px> clipRing(const std::vector<Px>& ring, double x0, double y0, double x1, double y1)
{
    // Each pass cuts against one side of the box and hands its result to the next. With only x <=
    // 5 in force, the square (0,0) (10,0) (10,10) (0,10) becomes (0,0) (5,0) (5,10) (0,10). A ring
    // wholly beyond one side comes out empty.
    std::vector<Px> out = ring;
    auto pass = [&](auto inside, auto cut)
    {
        std::vector<Px> in = std::move(out);
        out.clear();
        for (size_t i = 0; i < in.size(); ++i)
        {
            const Px& cur = in[i];
            // The point before the first one is the last, so the closing edge is cut too.
            const Px& prev = in[(i + in.size() - 1) % in.size()];
            bool ci = inside(cur), pi = inside(prev);
            if (ci)
            {
                if (!pi)
                    out.push_back(cut(prev, cur));
                out.push_back(cur);
            }
            else if (pi)
                out.push_back(cut(prev, cur));
        }
    };
    auto atX = [](double x)
    {
        return [x](const Px& a, const Px& b)
        {
            // No division by zero here: the cut is asked for only when a and b lie on different
            // sides of the line, so their x differ.
            double t = (x - a.x) / (b.x - a.x);
            return Px{x, a.y + t * (b.y - a.y)};
        };
    };
    auto atY = [](double y)
    {
        return [y](const Px& a, const Px& b)
        {
            double t = (y - a.y) / (b.y - a.y);
            return Px{a.x + t * (b.x - a.x), y};
        };
    };
    pass([&](const Px& p) { return p.x >= x0; }, atX(x0));
    pass([&](const Px& p) { return p.x <= x1; }, atX(x1));
    pass([&](const Px& p) { return p.y >= y0; }, atY(y0));
    pass([&](const Px& p) { return p.y <= y1; }, atY(y1));
    return out;
}

// ---------------------------------------------------------------- pictures

// Pictures larger than this are not shown (a damaged header can claim any size).
constexpr long kMaxPicturePixels = 64L * 1024 * 1024;

// Returns a surface the caller destroys, or null when the bytes cannot be decoded or the surface
// cannot be made.
cairo_surface_t* loadJpeg(const std::string& bytes)
{
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    if (!zimage::DecodeJpegRgb(bytes, kMaxPicturePixels, w, h, rgb))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // Cairo reports failure through an error surface, not a null pointer, and that surface is
    // destroyed like a good one.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Cairo wants a flush before its pixels are touched directly and mark_dirty afterwards, or it
    // may go on using what it held before.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are stepped by cairo's stride, not by w * 4, because cairo chooses the row length.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
    {
        const unsigned char* row = rgb.data() + static_cast<size_t>(y) * w * 3;
        // RGB24 keeps a pixel in a 32-bit word with the top byte unused: red 255, 0, 0 is stored
        // as 0x00FF0000.
        auto* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x)
            out[x] = (uint32_t(row[3 * x]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x + 2];
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// PNG and JPEG files by their first bytes, whatever their names say.
cairo_surface_t* loadPicture(const std::string& path)
{
    // A file that cannot be opened reads as empty, matches neither signature and ends as null.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
    {
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        // The limit is inclusive: 8192 by 8192 is exactly 64 * 1024 * 1024 pixels and passes.
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
            static_cast<long>(cairo_image_surface_get_width(s)) * cairo_image_surface_get_height(s) <=
                kMaxPicturePixels)
            return s;
        cairo_surface_destroy(s);
        return nullptr;
    }
    if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8)
        return loadJpeg(bytes);
    return nullptr;
}

// ---------------------------------------------------------------- the sink

class Painter : public zhost::GiSink
{
public:
    // The view must have a height_px above zero, because the scale is divided by it; paint checks
    // this before it makes a Painter.
    Painter(cairo_t* cr, const zhost::RenderView& v, const AcGeMatrix3d& toDisplay)
        : m_cr(cr), m_view(v), m_toDisplay(toDisplay)
    {
        // Drawing units per pixel: a view 100 units high on 400 rows gives 0.25.
        m_scale = v.height / v.height_px;
        m_center = m_toDisplay * v.center;
        // The clip box reaches 64 pixels past the picture on each side. Cutting a ring adds edges
        // along the box, and fillRings strokes them too; the margin keeps them out of sight.
        m_x0 = -64;
        m_y0 = -64;
        m_x1 = v.width + 64.0;
        m_y1 = v.height_px + 64.0;
    }

    double pixelsPerUnit() const override { return 1.0 / m_scale; }
    void dcCorners(AcGePoint2d& ll, AcGePoint2d& ur) const override
    {
        // The lower left corner has the larger y, since pixel rows count downwards.
        ll = AcGePoint2d(0, m_view.height_px);
        ur = AcGePoint2d(m_view.width, 0);
    }

    // The view's centre lands in the middle of the picture and y is turned over. With 800 by 400
    // pixels, a scale of 0.25 and the centre at the origin, the point (10, 10) goes to (400 + 40,
    // 200 - 40) = (440, 160).
    Px px(const AcGePoint3d& p) const
    {
        AcGePoint3d d = m_toDisplay * p;
        return {m_view.width / 2.0 + (d.x - m_center.x) / m_scale,
                m_view.height_px / 2.0 - (d.y - m_center.y) / m_scale};
    }
    // A direction in pixels per drawing unit.
    Px pxVec(const AcGeVector3d& v) const
    {
        AcGeVector3d d = m_toDisplay * v;
        return {d.x / m_scale, -d.y / m_scale};
    }

    // In paint this runs after the cairo context is destroyed, so it must not touch m_cr.
    ~Painter() override
    {
        for (auto& [path, surface] : m_images)
            if (surface)
                cairo_surface_destroy(surface);
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void primitive(const zhost::GiPrimitive& p) override
    {
        // A mask is painted in the background colour and so hides what was drawn before it.
        setColor(p.mask ? m_view.background : p.rgb);
        switch (p.kind)
        {
        case zhost::GiPrimitive::kImage:
            image(p);
            break;
        case zhost::GiPrimitive::kPolyline:
            strokePoints(p.points, false);
            break;
        case zhost::GiPrimitive::kPolygon:
            if (!p.filled)
            {
                // The points serve as the outline only when there are no rings; otherwise the
                // rings replace them.
                if (p.rings.empty())
                    strokePoints(p.points, true);
                for (const auto& r : p.rings)
                    strokePoints(r, true);
            }
            else if (p.rings.empty())
                fillRings({p.points});
            else
                fillRings(p.rings);
            break;
        case zhost::GiPrimitive::kCircle:
        case zhost::GiPrimitive::kArc:
            arc(p);
            break;
        case zhost::GiPrimitive::kText:
            text(p);
            break;
        }
    }

private:
    void setColor(uint32_t rgb)
    {
        cairo_set_source_rgb(m_cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                             (rgb & 0xFF) / 255.0);
    }

    void strokePoints(const std::vector<AcGePoint3d>& pts, bool closed)
    {
        if (pts.empty())
            return;
        std::vector<Px> p;
        for (const AcGePoint3d& q : pts)
            p.push_back(px(q));
        // Two points are not closed, as that would run the same segment back over itself.
        if (closed && p.size() > 2)
            p.push_back(p.front());
        if (p.size() == 1 || (p.size() == 2 && std::hypot(p[1].x - p[0].x, p[1].y - p[0].y) < 0.5))
        {
            // A point or a segment shorter than a pixel still shows.
            if (p[0].x >= 0 && p[0].y >= 0 && p[0].x < m_view.width && p[0].y < m_view.height_px)
            {
                // Whole pixel bounds, so that one pixel takes the full colour instead of several
                // taking a faint share.
                cairo_rectangle(m_cr, std::floor(p[0].x), std::floor(p[0].y), 1, 1);
                cairo_fill(m_cr);
            }
            return;
        }
        // Segments are clipped one at a time but kept in one path where they meet, so that corners
        // are joined. A new piece starts after a segment that fell outside, or when the clipped
        // start is not where the last piece ended.
        bool open = false;
        Px last{0, 0};
        for (size_t i = 0; i + 1 < p.size(); ++i)
        {
            Px a = p[i], b = p[i + 1];
            if (!clipSegment(a, b, m_x0, m_y0, m_x1, m_y1))
            {
                open = false;
                continue;
            }
            if (!open || std::fabs(a.x - last.x) > 1e-9 || std::fabs(a.y - last.y) > 1e-9)
                cairo_move_to(m_cr, a.x, a.y);
            cairo_line_to(m_cr, b.x, b.y);
            last = b;
            open = true;
        }
        cairo_set_line_width(m_cr, 1.0);
        cairo_stroke(m_cr);
    }

    // All the rings go into a single path before the fill. Under the even-odd rule a ring inside
    // another is then a hole, whichever way either of them runs.
    void fillRings(const std::vector<std::vector<AcGePoint3d>>& rings)
    {
        bool any = false;
        for (const auto& ring : rings)
        {
            if (ring.size() < 3)
                continue;
            std::vector<Px> p;
            for (const AcGePoint3d& q : ring)
                p.push_back(px(q));
            p = clipRing(p, m_x0, m_y0, m_x1, m_y1);
            if (p.size() < 3)
                continue;
            cairo_move_to(m_cr, p[0].x, p[0].y);
            for (size_t i = 1; i < p.size(); ++i)
                cairo_line_to(m_cr, p[i].x, p[i].y);
            cairo_close_path(m_cr);
            any = true;
        }
        if (!any)
            return;
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
        // The edge too, so that thin fills still show.
        cairo_fill_preserve(m_cr);
        cairo_set_line_width(m_cr, 1.0);
        cairo_stroke(m_cr);
    }

    // The picture of a raster file (read once for each picture painted),
    // null for a file that is neither a PNG nor a JPEG that can be read.
    cairo_surface_t* picture(const std::string& path)
    {
        auto it = m_images.find(path);
        // A null result is stored as well, so a file that cannot be read is tried once and not
        // again for every image that names it.
        if (it == m_images.end())
            it = m_images.emplace(path, loadPicture(path)).first;
        return it->second;
    }

    void image(const zhost::GiPrimitive& p)
    {
        cairo_surface_t* img = picture(p.imageFile);
        if (!img || p.points.size() < 3)
            return;
        std::vector<Px> ring;
        for (const AcGePoint3d& q : p.points)
            ring.push_back(px(q));
        ring = clipRing(ring, m_x0, m_y0, m_x1, m_y1);
        Px o = px(p.position), u = pxVec(p.pixelU), v = pxVec(p.pixelV);
        // Zero when u and v are parallel, which leaves a matrix without an inverse. Cairo would
        // put the context into an error state, and nothing after it would be drawn.
        double det = u.x * v.y - u.y * v.x;
        // A picture seen edge on, or so far out that cairo cannot place it.
        if (ring.size() < 3 || !(std::fabs(det) > 1e-12) || std::fabs(o.x) > 1e7 || std::fabs(o.y) > 1e7)
            return;
        cairo_save(m_cr);
        // The outline is in pixels, so the clip has to be set before the transform below changes
        // the coordinates. The restore at the end removes both.
        cairo_move_to(m_cr, ring[0].x, ring[0].y);
        for (size_t i = 1; i < ring.size(); ++i)
            cairo_line_to(m_cr, ring[i].x, ring[i].y);
        cairo_close_path(m_cr);
        cairo_clip(m_cr);
        cairo_matrix_t m;
        // Sends picture pixel (i, j) to o + i * u + j * v. With o = (100, 50) and u = (2, 0),
        // pixel (10, 0) lands at (120, 50).
        cairo_matrix_init(&m, u.x, u.y, v.x, v.y, o.x, o.y);
        cairo_transform(m_cr, &m);
        cairo_set_source_surface(m_cr, img, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_GOOD);
        cairo_paint(m_cr);
        cairo_restore(m_cr);
    }

    // Draws circles and arcs as chords built in world space, so a circle tilted against the view
    // comes out as an ellipse. startVector and normal are used as unit vectors at right angles.
    void arc(const zhost::GiPrimitive& p)
    {
        double rpx = p.radius / m_scale;
        Px c = px(p.center);
        // Entirely outside the picture: nothing to draw.
        if (c.x + rpx < m_x0 || c.x - rpx > m_x1 || c.y + rpx < m_y0 || c.y - rpx > m_y1)
            return;
        double sweep = p.kind == zhost::GiPrimitive::kCircle ? zhost::kTwoPi : p.sweep;
        // The angle at which a chord strays a quarter of a pixel from the curve. For a radius of
        // 100 pixels it is 2 * acos(0.9975), about 0.1414, so a full circle takes 45 chords. The
        // max keeps acos within its domain.
        double step = rpx > 0.5 ? 2.0 * std::acos(std::max(-1.0, 1.0 - 0.25 / rpx)) : zhost::kPi / 2;
        // Keeps a full circle between 16 and 2048 chords, however small or large it is.
        step = std::clamp(step, zhost::kTwoPi / 2048, zhost::kPi / 8);
        int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 4, 4096);
        AcGeVector3d sv = p.startVector, yv = p.normal.crossProduct(sv);
        std::vector<AcGePoint3d> pts;
        pts.reserve(n + 1);
        for (int i = 0; i <= n; ++i)
        {
            double a = sweep * i / n;
            pts.push_back(p.center + sv * (p.radius * std::cos(a)) + yv * (p.radius * std::sin(a)));
        }
        strokePoints(pts, false);
    }

    // Measures the string in drawing units first, then lets one matrix do the fitting, mirroring,
    // slant and placing. Lengths worked out before the transform are therefore in units, not
    // pixels.
    void text(const zhost::GiPrimitive& p)
    {
        if (p.text.empty() || !(std::fabs(p.height) > 0))
            return;
        Px o = px(p.position);
        AcGeVector3d up = p.normal.crossProduct(p.direction);
        Px u = pxVec(p.direction), v = pxVec(up);
        double hpx = std::fabs(p.height) / m_scale;
        if (hpx < 0.5 || hpx > 20000)
        {
            // Too small to read: a stroke where the text runs.
            if (hpx < 0.5 && std::fabs(o.x) < 1e6 && std::fabs(o.y) < 1e6)
            {
                // A rough length, 0.8 of the height for each character, as no font is consulted at
                // this size.
                double len = p.height * p.widthFactor * 0.8 * p.text.size();
                strokePoints({p.position, p.position + p.direction * len}, false);
            }
            return;
        }
        if (std::fabs(o.x) > 1e6 || std::fabs(o.y) > 1e6)
            return;
        const Face& face = faceFor(p.text);
        std::string utf8 = WideToUtf8(p.text);
        // The text height is that of the capitals, while cairo wants the em: height 2.5 with a
        // capRatio of 0.72 needs an em of about 3.47.
        double em = std::fabs(p.height) / face.capRatio;
        cairo_save(m_cr);
        cairo_set_font_face(m_cr, face.face);
        cairo_font_options_t* fo = cairo_font_options_create();
        // The size is in drawing units here, so hinting would fit the glyphs and advances to a
        // pixel grid that has nothing to do with the final scale.
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(m_cr, fo);
        cairo_font_options_destroy(fo);
        cairo_set_font_size(m_cr, em);
        // The width on the identity matrix, in drawing units.
        cairo_text_extents_t te;
        cairo_text_extents(m_cr, utf8.c_str(), &te);
        double width = te.x_advance;
        double wf = p.widthFactor > 0 ? p.widthFactor : 1.0;
        double heightScale = 1.0;
        if (p.fitWidth > 0 && width > 0)
        {
            // Mode 2 scales the letters in both directions and keeps the width factor; other modes
            // replace the width factor and leave the height. Text 20 wide fitted to 10 is halved
            // in size under mode 2 with a factor of 1, and otherwise only squeezed to half its
            // width.
            if (p.fitMode == 2)
                heightScale = p.fitWidth / (width * wf);
            else
                wf = p.fitWidth / width;
        }
        double h = std::fabs(p.height) * heightScale;
        // Left unscaled because it is used in glyph space, where the matrix applies the width
        // factor and the fit.
        double shiftX = -width * (p.hAnchor == 1 ? 0.5 : (p.hAnchor == 2 ? 1.0 : 0.0));
        double base = 0.0; // where the base line lies above the anchor (drawing units)
        switch (p.vAnchor)
        {
        case 1:
            // Lifts the base line so that descenders rest on the anchor. The scale is applied by
            // hand, since base goes into the matrix's offset, which sx and sy do not reach.
            base = face.descentRatio * em * heightScale;
            break;
        case 2:
            base = -h / 2.0;
            break;
        case 3:
            base = -h;
            break;
        default:
            break;
        }
        // Turning the axes before the matrix is built mirrors the letters and their offsets from
        // the anchor together.
        if (p.mirrorX)
            u = {-u.x, -u.y};
        if (p.mirrorY)
            v = {-v.x, -v.y};
        double t = std::tan(p.oblique);
        // Glyph space (x along the text, y down) to pixels.
        cairo_matrix_t m;
        double sx = wf * heightScale, sy = heightScale;
        // Glyph y runs down, hence the minus signs. A point one unit above the base line moves by
        // sy * (t * u + v), so an oblique angle of 45 degrees leans it one unit along the text for
        // each unit up.
        cairo_matrix_init(&m, sx * u.x, sx * u.y, -sy * (t * u.x + v.x), -sy * (t * u.y + v.y),
                          o.x + base * v.x, o.y + base * v.y);
        cairo_transform(m_cr, &m);
        cairo_move_to(m_cr, shiftX, 0);
        cairo_show_text(m_cr, utf8.c_str());
        cairo_restore(m_cr);
    }

    cairo_t* m_cr;
    std::map<std::string, cairo_surface_t*> m_images;
    zhost::RenderView m_view;
    AcGeMatrix3d m_toDisplay;
    AcGePoint3d m_center;
    double m_scale;
    double m_x0, m_y0, m_x1, m_y1;
};

// Draws straight into the caller's buffer, which must hold stride * height bytes. True means that
// the picture was made, even if it is only background because there is no database or no space to
// walk.
bool paint(AcDbDatabase* db, const zhost::RenderView& view, const AcGeMatrix3d& toDisplay,
           unsigned char* bgra, int width, int height, int stride)
{
    if (!bgra || width <= 0 || height <= 0 || stride < width * 4 || !(view.height > 0))
        return false;
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(bgra, CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(s);
        return false;
    }
    cairo_t* cr = cairo_create(s);
    uint32_t bg = view.background;
    cairo_set_source_rgb(cr, ((bg >> 16) & 0xFF) / 255.0, ((bg >> 8) & 0xFF) / 255.0, (bg & 0xFF) / 255.0);
    cairo_paint(cr);
    zhost::RenderView v = view;
    // The buffer's size replaces the one in the view, so the scale fits the pixels really drawn.
    v.width = width;
    v.height_px = height;
    // The twist is applied last, after the turn into display axes.
    AcGeMatrix3d m = AcGeMatrix3d::rotation(view.twist, AcGeVector3d::kZAxis) * toDisplay;
    Painter painter(cr, v, m);
    if (db)
    {
        zhost::GiContext ctx(painter);
        AcDbObjectId space = db->currentSpaceId().isNull() ? db->modelSpaceId() : db->currentSpaceId();
        AcDbObject* o = zhost::peekObject(space);
        if (auto* btr = o ? AcDbBlockTableRecord::cast(o) : nullptr)
            for (const AcDbObjectId& id : btr->zhostEntityIds())
            {
                auto* ent = AcDbEntity::cast(zhost::peekObject(id));
                if (ent && !ent->isErased())
                    ctx.drawEntity(ent);
            }
    }
    // The context goes first, then the flush makes sure that all drawing has reached the caller's
    // buffer before the surface is let go.
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    return true;
}

bool writePng(const std::vector<unsigned char>& px, int width, int height, const std::string& path)
{
    return zwin::SavePngPixels(px.data(), width, height, width * 4, path);
}
} // namespace

namespace zhost
{
// Narrows the range t0..t1 of the segment's parameter side by side. From (-10, 5) to (10, 5) in
// the box 0..8 by 0..10, the left side gives t0 = 0.5 and the right one t1 = 0.9, leaving (0, 5)
// to (8, 5). When it returns false the arguments are unchanged.
bool clipSegment(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1, double y1)
{
    double t0 = 0, t1 = 1, dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i)
    {
        // The segment runs parallel to this side: it is either wholly outside or not limited by
        // it.
        if (p[i] == 0)
        {
            if (q[i] < 0)
                return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    // Both ends are worked out from the old start, which the next lines overwrite.
    const double ax0 = ax, ay0 = ay;
    ax = ax0 + t0 * dx;
    ay = ay0 + t0 * dy;
    bx = ax0 + t1 * dx;
    by = ay0 + t1 * dy;
    return true;
}

bool renderInto(AcDbDatabase* db, const RenderView& view, unsigned char* bgra, int width, int height,
                int stride)
{
    return paint(db, view, AcGeMatrix3d::kIdentity, bgra, width, height, stride);
}

bool renderDatabase(AcDbDatabase* db, const AcGePoint3d& viewCentre, double viewHeight, int width, int height,
                    const std::string& pngPath)
{
    // The limit of 16384 a side keeps the pixel buffer at 1 GiB or less.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    RenderView v;
    v.center = viewCentre;
    v.height = viewHeight;
    std::vector<unsigned char> px(static_cast<size_t>(width) * height * 4);
    if (!renderInto(db, v, px.data(), width, height, width * 4))
        return false;
    return writePng(px, width, height, pngPath);
}

namespace
{
// The box of what is drawn, for drawings whose entities do not report
// extents (entities kept as read).
class Bounds : public GiSink
{
public:
    void primitive(const GiPrimitive& p) override
    {
        for (const auto& q : p.points)
            add(q);
        for (const auto& r : p.rings)
            for (const auto& q : r)
                add(q);
        if (p.kind == GiPrimitive::kCircle || p.kind == GiPrimitive::kArc)
        {
            // The square around the full circle, even for an arc, so the box may be larger than
            // what is drawn.
            add(p.center + AcGeVector3d(p.radius, p.radius, 0));
            add(p.center - AcGeVector3d(p.radius, p.radius, 0));
        }
        if (p.kind == GiPrimitive::kText)
        {
            // Only the line along which the text runs, taking a full height for each character.
            add(p.position);
            add(p.position + p.direction * (std::fabs(p.height) * p.widthFactor * p.text.size()));
        }
    }
    void add(const AcGePoint3d& q)
    {
        // Construction lines reach far out: they do not make the extents.
        if (std::fabs(q.x) > 1e7 || std::fabs(q.y) > 1e7)
            return;
        lo.x = std::min(lo.x, q.x);
        lo.y = std::min(lo.y, q.y);
        hi.x = std::max(hi.x, q.x);
        hi.y = std::max(hi.y, q.y);
    }
    // Starts inside out, so the first point sets both corners. If nothing is added, taking the
    // minimum and maximum with these values leaves another box as it was.
    AcGePoint3d lo{1e20, 1e20, 0}, hi{-1e20, -1e20, 0};
};
} // namespace

// Joins the database's extents with the box of entities that report none, then fits the result to
// the picture's proportions.
RenderView extentsView(AcDbDatabase* db, int width, int height)
{
    RenderView v;
    v.width = width;
    v.height_px = height;
    v.center = AcGePoint3d(210, 148.5, 0);
    v.height = 297;
    if (!db)
        return v;
    db->updateExt(true);
    AcGePoint3d lo = db->extmin(), hi = db->extmax();
    // What entities without extents of their own (kept as read: images,
    // tables ...) draw widens the box.
    Bounds b;
    GiContext ctx(b);
    AcDbObjectId space = db->currentSpaceId().isNull() ? db->modelSpaceId() : db->currentSpaceId();
    if (auto* btr = AcDbBlockTableRecord::cast(peekObject(space)))
        for (const AcDbObjectId& id : btr->zhostEntityIds())
            if (auto* ent = AcDbEntity::cast(peekObject(id)); ent && !ent->isErased())
            {
                AcDbExtents own;
                if (ent->getGeomExtents(own) != Acad::eOk)
                    ctx.drawEntity(ent);
            }
    lo = AcGePoint3d(std::min(lo.x, b.lo.x), std::min(lo.y, b.lo.y), 0);
    hi = AcGePoint3d(std::max(hi.x, b.hi.x), std::max(hi.y, b.hi.y), 0);
    // Still inside out means that nothing was found, and the default view set above is returned.
    if (lo.x > hi.x || lo.y > hi.y)
        return v;
    double w = hi.x - lo.x, h = hi.y - lo.y;
    double aspect = height > 0 ? static_cast<double>(width) / height : 1.0;
    // The larger of the box's height and the height its width calls for, plus 5 percent. A box 200
    // by 50 in a picture of 800 by 400 has an aspect of 2, so it needs max(50, 100) * 1.05 = 105.
    double viewH = std::max(h, w / aspect) * 1.05;
    // A single point has no size, and a view of height zero would be refused by paint.
    if (!(viewH > 0))
        viewH = 10.0;
    v.center = AcGePoint3d((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0);
    v.height = viewH;
    return v;
}

bool renderViewInto(AcApDocument* doc, unsigned char* bgra, int width, int height, int stride)
{
    if (!doc)
        return false;
    const ViewState& vs = doc->state().view;
    RenderView v;
    v.center = vs.center;
    // The window may be of another size than the view's screen: the same
    // drawing units per pixel, the same centre.
    v.height = vs.screenHeight > 0 ? vs.height * height / vs.screenHeight : vs.height;
    AcGeMatrix3d toDisplay;
    // Without a display matrix the drawing is shown along the world axes.
    if (!transMatrix(0, 2, toDisplay))
        toDisplay = AcGeMatrix3d::kIdentity;
    return paint(doc->database(), v, toDisplay, bgra, width, height, stride);
}

// Paints no background, so it goes over a picture already in the buffer and must be called after
// the rendering.
void drawUcsIcon(unsigned char* bgra, int width, int height, int stride)
{
    if (!bgra || width <= 0 || height <= 0 || stride < width * 4)
        return;
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(bgra, CAIRO_FORMAT_ARGB32, width, height, stride);
    cairo_t* cr = cairo_create(s);
    // For a height of 600 the corner lies at (20, 580), and the tip of the Y arrow at 580 - 40 - 6
    // = 534.
    const double ox = 20, oy = height - 20, arm = 40;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, ox + arm, oy);
    cairo_line_to(cr, ox, oy);
    cairo_line_to(cr, ox, oy - arm);
    cairo_stroke(cr);
    // Arrow heads.
    cairo_move_to(cr, ox + arm + 6, oy);
    cairo_line_to(cr, ox + arm - 2, oy - 4);
    cairo_line_to(cr, ox + arm - 2, oy + 4);
    cairo_close_path(cr);
    cairo_move_to(cr, ox, oy - arm - 6);
    cairo_line_to(cr, ox - 4, oy - arm + 2);
    cairo_line_to(cr, ox + 4, oy - arm + 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, ox - 4, oy - 4, 8, 8);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
}

bool renderView(AcApDocument* doc, const std::string& pngPath)
{
    if (!doc)
        return false;
    // The buffer has the screen's own size, so renderViewInto keeps the view's height as it is.
    const ViewState& vs = doc->state().view;
    int w = vs.screenWidth, h = vs.screenHeight;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return false;
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    if (!renderViewInto(doc, px.data(), w, h, w * 4))
        return false;
    return writePng(px, w, h, pngPath);
}
} // namespace zhost
