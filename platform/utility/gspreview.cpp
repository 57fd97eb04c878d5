/*
 * Shows entities and blocks in a static control, partly from recordings made when they are added
 * and partly from a picture the host renders at paint time. An add to AcGsView either keeps a
 * database pointer, for a block that is the current space, or plays the drawing into a list of
 * primitives. CGsPreviewCtrl owns one view; its OnPaint copies the rendered picture or a plain
 * background to the window, then strokes the recorded primitives over it. Both layers line up only
 * because ViewMap takes the same centre, height and twist as the renderer.
 */
#include "platform/utility/gspreview.h"

#include "platform/host/angles.h"
#include "platform/host/database.h"
#include "platform/host/render.h"
#include "platform/mfc/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The preview's background: the host's dark model space.
constexpr uint32_t kBackground = 0x000000;

// The angle that turns the view's up vector onto the screen's Y axis.
double twistOf(const AcGeVector3d& up)
{
    // With x as the first argument the angle is measured from the Y axis: up (0, 1) gives 0 and up
    // (1, 0) gives a quarter turn.
    return std::atan2(up.x, up.y);
}

// World to client pixels for the view in a client of w by h pixels: the
// field fits, centred on the target.
struct ViewMap
{
    double cx, cy, scale, cosT, sinT;
    int w, h;
    POINT operator()(const AcGePoint3d& p) const
    {
        const double dx = p.x - cx, dy = p.y - cy;
        // Turns the offset by the twist, so that the up vector points up the screen: with up (1,
        // 0) the offset (1, 0) becomes (0, 1).
        const double rx = dx * cosT - dy * sinT, ry = dx * sinT + dy * cosT;
        // Client Y grows downward, so ry is subtracted. In a 200 by 100 client at scale 10, a
        // point 3 right of and 2 above the target lands on (130, 30).
        return POINT{static_cast<LONG>(std::lround(w / 2.0 + rx * scale)),
                     static_cast<LONG>(std::lround(h / 2.0 - ry * scale))};
    }
};

// The world height shown, so that the whole field fits the client.
double shownHeight(const AcGsView& v, int w, int h)
{
    // A field 4 wide and 1 high in a 200 by 100 client needs a height of 4 * 100 / 200 = 2, or its
    // sides would be cut off. The max keeps a zero width from dividing.
    return std::max(v.fieldHeight(), v.fieldWidth() * h / std::max(w, 1));
}

void drawPolyline(CDC& dc, const ViewMap& map, const std::vector<AcGePoint3d>& pts)
{
    // A single point makes no line.
    if (pts.size() < 2)
        return;
    std::vector<POINT> px;
    px.reserve(pts.size());
    for (const auto& p : pts)
        px.push_back(map(p));
    dc.Polyline(px.data(), static_cast<int>(px.size()));
}

std::vector<AcGePoint3d> arcPoints(const zhost::GiPrimitive& p, double sweep)
{
    // In the plane of the arc; the previews only show plan drawings.
    const AcGeVector3d x = p.startVector.normal();
    // The normal crossed with the start vector points a quarter turn on, so a positive sweep runs
    // counterclockwise seen from the normal's tip.
    const AcGeVector3d y = p.normal.normal().crossProduct(x);
    // One segment covers at most 1/32 of a half turn, with at least 8 segments: a quarter circle
    // gets 16, a full one 64. The sign of the sweep does not change the count.
    const int n = std::max(8, static_cast<int>(std::ceil(std::abs(sweep) / (zhost::kPi / 32))));
    std::vector<AcGePoint3d> pts;
    // Runs to n inclusive, giving n + 1 points, so both ends of the arc are present and a full
    // circle closes on itself.
    for (int i = 0; i <= n; ++i)
    {
        const double a = sweep * i / n;
        pts.push_back(p.center + x * (p.radius * std::cos(a)) + y * (p.radius * std::sin(a)));
    }
    return pts;
}

void drawPrimitive(CDC& dc, const ViewMap& map, const zhost::GiPrimitive& p)
{
    // The primitive keeps red in the high byte while a COLORREF keeps it in the low one, so the
    // channels are taken apart and packed again.
    CPen pen(PS_SOLID, 1, RGB((p.rgb >> 16) & 0xFF, (p.rgb >> 8) & 0xFF, p.rgb & 0xFF));
    // The old pen goes back into the dc before this function ends, because a pen still selected
    // cannot be deleted properly by its destructor.
    CPen* old = dc.SelectObject(&pen);
    switch (p.kind)
    {
    case zhost::GiPrimitive::kPolyline:
        drawPolyline(dc, map, p.points);
        break;
    case zhost::GiPrimitive::kPolygon:
    {
        // Works on a copy, as the recording is used again at the next paint. The first point is
        // repeated at the end to close the outline; the inside is not filled.
        auto ring = p.points;
        if (!ring.empty())
            ring.push_back(ring.front());
        drawPolyline(dc, map, ring);
        for (auto r : p.rings)
        {
            if (!r.empty())
                r.push_back(r.front());
            drawPolyline(dc, map, r);
        }
        break;
    }
    case zhost::GiPrimitive::kCircle:
    {
        zhost::GiPrimitive c = p;
        // A full turn looks the same from any start, so any vector perpendicular to the normal
        // will do.
        c.startVector = p.normal.perpVector();
        drawPolyline(dc, map, arcPoints(c, zhost::kTwoPi));
        break;
    }
    case zhost::GiPrimitive::kArc:
        drawPolyline(dc, map, arcPoints(p, p.sweep));
        break;
    case zhost::GiPrimitive::kText:
        break; // too small to read in a preview
    case zhost::GiPrimitive::kImage:
        break; // the image's frame comes as a polyline of its own
    }
    dc.SelectObject(old);
}
} // namespace

// ---- AcGsView

bool AcGsView::setView(const AcGePoint3d& position, const AcGePoint3d& target, const AcGeVector3d& upVector,
                       double fieldWidth, double fieldHeight, Projection projection)
{
    // Written as !(x > 0) so that a NaN field is refused too. A refused call leaves the earlier
    // camera whole, since nothing has been assigned yet.
    if ((position - target).length() < 1e-12 || upVector.length() < 1e-12 || !(fieldWidth > 0) ||
        !(fieldHeight > 0))
        return false;
    m_position = position;
    m_target = target;
    m_up = upVector;
    m_fieldWidth = fieldWidth;
    m_fieldHeight = fieldHeight;
    m_projection = projection;
    return true;
}

bool AcGsView::add(AcDbEntity* entity, AcGsModel* model)
{
    if (!entity)
        return false;
    Item item;
    item.id = entity->objectId();
    item.model = model;
    // Taken now: the entity may be closed or deleted before the preview paints.
    zhost::GiRecording rec;
    {
        // The inner block ends the context before its recording is moved out.
        zhost::GiContext ctx(rec);
        ctx.drawEntity(entity);
    }
    item.drawing = std::move(rec.items);
    m_items.push_back(std::move(item));
    return true;
}

bool AcGsView::add(AcDbBlockTableRecord* record, AcGsModel* model)
{
    if (!record || record->objectId().isNull())
        return false;
    Item item;
    item.block = true;
    item.id = record->objectId();
    item.model = model;
    AcDbDatabase* db = record->database();
    // A database without a current space counts as showing its model space; a record without a
    // database gets a null id and is recorded below.
    AcDbObjectId space =
        db ? (db->currentSpaceId().isNull() ? db->modelSpaceId() : db->currentSpaceId()) : AcDbObjectId();
    // The current space is kept only as a pointer and its drawing stays empty; the host draws it
    // at each paint.
    if (db && space == item.id)
        item.database = db;
    else
    {
        zhost::GiRecording rec;
        {
            zhost::GiContext ctx(rec);
            ctx.drawBlock(item.id, AcGeMatrix3d(), nullptr);
        }
        item.drawing = std::move(rec.items);
    }
    m_items.push_back(std::move(item));
    return true;
}

void AcGsView::eraseAll()
{
    m_items.clear();
}

// ---- CGsPreviewCtrl

BEGIN_MESSAGE_MAP(CGsPreviewCtrl, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGsPreviewCtrl::CGsPreviewCtrl(int nType) : m_nType(nType) {}

CGsPreviewCtrl::~CGsPreviewCtrl() = default;

void CGsPreviewCtrl::init(bool reset)
{
    ++m_nInits;
    m_view.eraseAll();
    // The camera a new view starts with; the default argument also sets the projection back to
    // parallel.
    if (reset)
        m_view.setView(AcGePoint3d(0, 0, 1), AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0), 1.0, 1.0);
}

void CGsPreviewCtrl::clear()
{
    ++m_nClears;
    m_view.eraseAll();
}

BOOL CGsPreviewCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint covers the whole client
}

void CGsPreviewCtrl::OnPaint()
{
    // Made before the size test, since it is what validates the update region; without it Windows
    // would keep sending WM_PAINT to an empty client.
    CPaintDC dc(this);
    ++m_nPaints;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0)
        return;

    zhost::RenderView rv;
    rv.center = m_view.target();
    rv.height = shownHeight(m_view, w, h);
    rv.twist = twistOf(m_view.upVector());
    rv.width = w;
    rv.height_px = h;
    rv.background = kBackground;

    // The host draws the first rendered block; the background alone when
    // there is none.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    AcDbDatabase* rendered = nullptr;
    for (const auto& item : m_view.items())
        if (item.database)
        {
            rendered = item.database;
            break;
        }
    // The buffer has 4 bytes a pixel and rows of w * 4 bytes without padding. The fill writes
    // blue, green, red, the byte order of a 32-bit DIB.
    if (!rendered || !zhost::renderInto(rendered, rv, px.data(), w, h, w * 4))
        for (size_t i = 0; i < px.size(); i += 4)
        {
            px[i] = kBackground & 0xFF;
            px[i + 1] = (kBackground >> 8) & 0xFF;
            px[i + 2] = (kBackground >> 16) & 0xFF;
            px[i + 3] = 0xFF;
        }

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; // top row first, as rendered
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(dc.m_hDC, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bmp && bits)
    {
        // Rows of 32-bit pixels need no padding in a DIB, so one copy of the whole buffer fits.
        std::memcpy(bits, px.data(), px.size());
        HDC mem = ::CreateCompatibleDC(dc.m_hDC);
        HGDIOBJ old = ::SelectObject(mem, bmp);
        ::BitBlt(dc.m_hDC, 0, 0, w, h, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    // Deleted only after the memory dc has let go of it.
    if (bmp)
        ::DeleteObject(bmp);

    // Pixels per world unit, from the height the renderer was given: 100 pixels over a height of 2
    // give 50.
    const double scale = h / rv.height;
    ViewMap map{m_view.target().x, m_view.target().y, scale, std::cos(rv.twist), std::sin(rv.twist), w, h};
    // Comes after the bitmap copy, which would otherwise cover these lines. Items of the rendered
    // database are skipped; the rest are drawn in the order they were added, later ones on top.
    for (const auto& item : m_view.items())
        if (!item.database || item.database != rendered)
            for (const auto& p : item.drawing)
                drawPrimitive(dc, map, p);
}
