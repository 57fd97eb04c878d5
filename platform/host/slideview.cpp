/*
 * Flattens the entities of a document's current space into coloured whole-pixel strokes, and keeps
 * the function that writes such a picture out. viewStrokes sizes the picture from the view, then
 * draws through a GiContext into a StrokeSink. The sink turns primitives into world points, joins
 * neighbours into segments, and projects, clips and rounds each before appending it. The writer is
 * a separate process-wide pointer that the stroke code does not use.
 */
#include "platform/host/slideview.h"

#include "platform/host/angles.h"
#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/entity.h"
#include "platform/host/gi.h"
#include "platform/host/render.h"
#include "platform/host/symtab.h"
#include "platform/host/view.h"

#include <algorithm>
#include <cmath>

namespace
{
// Null until a writer is installed, so a caller must test what slideFileWriter returns.
zhost::SlideFileWriter g_writer = nullptr;

class StrokeSink : public zhost::GiSink
{
public:
    StrokeSink(const zhost::ViewState& view, zhost::ViewPicture& out) : m_view(view), m_out(out) {}

    double pixelsPerUnit() const override { return 1.0 / zhost::pixelSize(m_view); }

    void primitive(const zhost::GiPrimitive& p) override
    {
        using K = zhost::GiPrimitive;
        switch (p.kind)
        {
        case K::kPolyline:
            chain(p.rgb, p.points, false);
            break;
        case K::kPolygon:
            chain(p.rgb, p.points, true);
            for (const auto& ring : p.rings)
                chain(p.rgb, ring, true);
            break;
        case K::kCircle:
        {
            // The start direction is arbitrary within the circle's plane, because the sweep is a
            // full turn.
            AcGeVector3d u = p.normal.perpVector().normal();
            chain(p.rgb, arcPoints(p.center, p.radius, p.normal, u, zhost::kTwoPi), true);
            break;
        }
        case K::kArc:
            chain(p.rgb, arcPoints(p.center, p.radius, p.normal, p.startVector.normal(), p.sweep), false);
            break;
        case K::kText:
            chain(p.rgb, textBox(p), true);
            break;
        case K::kImage:
            // A slide holds strokes only: a picture is its clip boundary.
            chain(p.rgb, p.points, true);
            break;
        }
    }

private:
    std::vector<AcGePoint3d> arcPoints(const AcGePoint3d& c, double r, const AcGeVector3d& normal,
                                       const AcGeVector3d& u, double sweep) const
    {
        AcGeVector3d v = normal.normal().crossProduct(u);
        // Chords of about four pixels, never fewer than eight a circle.
        double px = std::fabs(r * sweep) * pixelsPerUnit() / 4.0;
        // With r = 100 at one pixel per unit, a full circle is 628.3 / 4, so 158 chords. A tiny
        // quarter arc still gets 8 / 4 + 1 = 3.
        int n =
            static_cast<int>(std::clamp(std::ceil(px), 8.0 * std::fabs(sweep) / (zhost::kTwoPi) + 1, 512.0));
        std::vector<AcGePoint3d> pts;
        for (int i = 0; i <= n; ++i)
        {
            double t = sweep * i / n;
            pts.push_back(c + u * (r * std::cos(t)) + v * (r * std::sin(t)));
        }
        return pts;
    }

    static std::vector<AcGePoint3d> textBox(const zhost::GiPrimitive& p)
    {
        double h = std::fabs(p.height);
        // Without a fit width the box is estimated from the character count: height 2.5, factor 1
        // and four characters give 10. Empty text then has no width and draws nothing.
        double w = p.fitWidth > 0 ? p.fitWidth : h * p.widthFactor * static_cast<double>(p.text.size());
        if (!(h > 0) || !(w > 0))
            return {};
        AcGeVector3d x = p.direction.normal();
        AcGeVector3d y = p.normal.normal().crossProduct(x);
        // Anchors slide the box back from the position: a width of 10 with hAnchor 1 starts 5 to
        // the left, with hAnchor 2 the full 10.
        double dx = p.hAnchor == 1 ? -w / 2 : p.hAnchor == 2 ? -w : 0.0;
        double dy = p.vAnchor == 2 ? -h / 2 : p.vAnchor == 3 ? -h : 0.0;
        AcGePoint3d o = p.position + x * dx + y * dy;
        return {o, o + x * w, o + x * w + y * h, o + y * h};
    }

    void chain(uint32_t rgb, const std::vector<AcGePoint3d>& pts, bool closed)
    {
        for (size_t i = 1; i < pts.size(); ++i)
            stroke(rgb, pts[i - 1], pts[i]);
        // Two points are not closed, since that would retrace the same segment.
        if (closed && pts.size() > 2)
            stroke(rgb, pts.back(), pts.front());
    }

    // Cut to the view, then to whole pixels.
    void stroke(uint32_t rgb, const AcGePoint3d& wa, const AcGePoint3d& wb)
    {
        const double W = m_out.width, H = m_out.height;
        AcGePoint2d a = zhost::worldToPixel(m_view, wa), b = zhost::worldToPixel(m_view, wb);
        // Flips y so that it grows upward from the lower edge: in a view 600 high, 100 becomes
        // 500.
        a.y = H - a.y;
        b.y = H - b.y;
        if (!zhost::clipSegment(a.x, a.y, b.x, b.y, 0.0, 0.0, W, H))
            return;
        // Rounding follows clipping so that the cut is made on the exact line. Results run from 0
        // to the width or height inclusive.
        auto px = [](double v, double hi) { return static_cast<int>(std::lround(std::clamp(v, 0.0, hi))); };
        zhost::ViewStroke s;
        s.rgb = rgb & 0xFFFFFF;
        s.x1 = px(a.x, W);
        s.y1 = px(a.y, H);
        s.x2 = px(b.x, W);
        s.y2 = px(b.y, H);
        m_out.strokes.push_back(s);
    }

    // Both are references, so the view and the picture must outlive the sink.
    const zhost::ViewState& m_view;
    zhost::ViewPicture& m_out;
};
} // namespace

namespace zhost
{
bool viewStrokes(AcApDocument* doc, ViewPicture& picture)
{
    // Cleared first, so a false return leaves an empty picture.
    picture = ViewPicture();
    if (!doc || !doc->database())
        return false;
    const ViewState& view = doc->state().view;
    if (view.screenWidth <= 0 || view.screenHeight <= 0 || !(view.height > 0))
        return false;
    // Must be set before drawing, because stroke clips and flips against this size.
    picture.width = view.screenWidth;
    picture.height = view.screenHeight;
    AcDbDatabase* db = doc->database();
    StrokeSink sink(view, picture);
    GiContext ctx(sink);
    AcDbObjectId space = db->currentSpaceId().isNull() ? db->modelSpaceId() : db->currentSpaceId();
    if (auto* btr = AcDbBlockTableRecord::cast(peekObject(space)))
        for (const AcDbObjectId& id : btr->zhostEntityIds())
            if (auto* ent = AcDbEntity::cast(peekObject(id)); ent && !ent->isErased())
                ctx.drawEntity(ent);
    return true;
}

void setSlideFileWriter(SlideFileWriter writer)
{
    g_writer = writer;
}

SlideFileWriter slideFileWriter()
{
    return g_writer;
}
} // namespace zhost
