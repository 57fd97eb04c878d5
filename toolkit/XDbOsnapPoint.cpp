/*
 * Lets the user drag a point with a live snap glyph and guide geometry, and measures a rectangle
 * from two such points. GetSnapPoint builds a jig that owns one marker entity, sets the marker's
 * guide shape, angle and base point, and only then starts the drag. While dragging, sampler()
 * takes and snaps the cursor point, update() copies the point and snap kind into the marker, and
 * the host draws the marker it gets from entity(). Guides and the lent entity are drawn in world
 * units, while the glyph is sized for each viewport. SelRectByWall chains two inputs and splits
 * the distance between them along and across an angle.
 */
#include "toolkit/XDbOsnapPoint.h"

#include "frame/Globals.h"
#include "platform/host/ads.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/zorgelib.h"
#include "toolkit/AutoSnap.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/GeomUtil.h"
#include "toolkit/PlanAngles.h"

#include <cmath>
#include <optional>
#include <vector>

namespace
{
constexpr double kGlyphPixels = 16.0;
// In drawing units: a glyph whose side would come out smaller than this is not drawn.
constexpr double kMinGlyph = 1e-6;
// Radians, about 0.06 degrees: a rectangle turned less than this from the UCS axes counts as lying
// along them.
constexpr double kFlatAngle = 0.001;
constexpr int kGlyphColour = 2;
// 226: Enter accepted, no zero, no negative, 3-D points.
constexpr int kPointControls = AcEdJig::kNullResponseAccepted | AcEdJig::kNoZeroResponseAccepted |
                               AcEdJig::kNoNegativeResponseAccepted | AcEdJig::kAccept3dCoordinates;
// OSMODE: running object snaps suspended.
constexpr int kOsnapSuspended = 0x4000;

const wchar_t* const kPromptFirst = L"\n请输入起始点<退出>:";
const wchar_t* const kPromptSecond = L"\n选择终点<退出>:";

// The straight pieces of a plan polyline through a viewport's geometry (the
// glyphs have no arcs).
void DrawPoly(AcGiGeometry& geom, const LUGePoly2D& poly)
{
    std::vector<AcGePoint3d> pts;
    for (int i = 0; i < poly.Length(); ++i)
        pts.push_back(poly[i]);
    // The closed flag does not reach the host's polyline call, so the first vertex is repeated to
    // draw the closing side.
    if (poly.IsClosed() && !pts.empty())
        pts.push_back(pts.front());
    if (pts.size() > 1)
        geom.polyline(static_cast<uint32_t>(pts.size()), pts.data());
}

// rotateBy turns a vector in place, so a copy is turned and the caller's vector stays as it was.
AcGeVector3d Turned(const AcGeVector3d& v, double angle)
{
    AcGeVector3d r = v;
    r.rotateBy(angle, AcGeVector3d::kZAxis);
    return r;
}

void DrawLine(AcGiWorldGeometry& geom, const TADSGePoint3d& a, const TADSGePoint3d& b)
{
    const AcGePoint3d pts[2] = {a, b};
    geom.polyline(2, pts);
}
} // namespace

// ---------------------------------------------------------------- XDbOsnapPoint

XDbOsnapPoint::XDbOsnapPoint() : m_dRectAngle(AngleUcsToWcs(0.0)) {}

// The entity base is built afresh rather than copied, so the copy takes over nothing of the
// source's host object state.
XDbOsnapPoint::XDbOsnapPoint(const XDbOsnapPoint& other)
    : AcDbEntity(), m_ptLocation(other.m_ptLocation), m_ptBase(other.m_ptBase),
      m_nSnapShape(other.m_nSnapShape), m_nDrawShape(other.m_nDrawShape), m_pEntity(other.m_pEntity),
      m_dRectAngle(other.m_dRectAngle), m_bDrawSnap(other.m_bDrawSnap)
{
}

XDbOsnapPoint& XDbOsnapPoint::operator=(const XDbOsnapPoint& other)
{
    m_ptLocation = other.m_ptLocation;
    m_ptBase = other.m_ptBase;
    m_nSnapShape = other.m_nSnapShape;
    m_nDrawShape = other.m_nDrawShape;
    m_pEntity = other.m_pEntity;
    m_dRectAngle = other.m_dRectAngle;
    m_bDrawSnap = other.m_bDrawSnap;
    return *this;
}

XDbOsnapPoint::~XDbOsnapPoint() = default;

int XDbOsnapPoint::subWorldDraw(AcGiWorldDraw* wd)
{
    if (!wd)
        return 0;
    DrawShape(wd);
    if (m_pEntity)
        m_pEntity->worldDraw(wd);
    return 0;
}

void XDbOsnapPoint::subViewportDraw(AcGiViewportDraw* vd)
{
    if (vd)
        DrawOsnapShape(vd);
}

void XDbOsnapPoint::DrawOsnapShape(AcGiViewportDraw* vd)
{
    AcGePoint2d pixels;
    vd->viewport().getNumPixelsInUnitSquare(m_ptLocation, pixels, true);
    const double k = std::hypot(pixels.x, pixels.y);
    // Written as a negation so that a NaN scale is turned away along with zero, before the
    // division below.
    if (!(k > 0.0))
        return;
    // k is the diagonal of a unit square in pixels, so the 16 pixels are the glyph's diagonal, not
    // its side. At 10 pixels per unit both ways, k is about 14.14 and s about 1.13 units, a side
    // of some 11.3 pixels.
    const double s = kGlyphPixels / k;
    if (s < kMinGlyph)
        return;
    const double h = s / 2;
    const TADSGePoint3d& c = m_ptLocation;
    const TADSGePoint3d ll(c.x - h, c.y - h, c.z), lr(c.x + h, c.y - h, c.z);
    const TADSGePoint3d ur(c.x + h, c.y + h, c.z), ul(c.x - h, c.y + h, c.z);

    std::vector<LUGePoly2D> glyph;
    auto add = [&](std::initializer_list<TADSGePoint3d> pts, bool closed)
    {
        TADSGePointList list;
        for (const TADSGePoint3d& p : pts)
            list.Append(p);
        glyph.emplace_back(list, closed);
    };
    switch (m_nSnapShape)
    {
    case kShapeEnd:
        add({ll, lr, ur, ul}, true);
        break;
    case kShapeIntersection:
        add({ll, ur}, false);
        add({lr, ul}, false);
        break;
    case kShapePerpendicular:
        add({ul, ll, lr}, false);
        // The second stroke runs from the middle of the left side through the centre to the middle
        // of the bottom, closing the small square in the corner of the L.
        add({ll.MidPoint(ul), c, ll.MidPoint(lr)}, false);
        break;
    case kShapeNearest:
        // The upper corners are given left before right, so the outline crosses itself at the
        // centre and becomes an hourglass instead of a square.
        add({ll, lr, ul, ur}, true);
        break;
    default:
        return;
    }

    vd->subEntityTraits().setColor(kGlyphColour);
    // The glyph follows the UCS; each stroke is two parallels a pixel apart
    // on either side.
    const double turn = AngleUcsToWcs(0.0);
    const double w = 1.0 / k;
    for (LUGePoly2D& poly : glyph)
    {
        poly.Rotate(turn, c);
        for (double offset : {-w, w})
        {
            // Each side is offset separately; if one offset fails, the other is still drawn.
            LUGePoly2D side;
            if (poly.QuickOffset(offset, side) == RTNORM)
                DrawPoly(vd->geometry(), side);
        }
    }
}

void XDbOsnapPoint::DrawShape(AcGiWorldDraw* wd)
{
    const TADSGePoint3d& P = m_ptLocation;
    const TADSGePoint3d& B = m_ptBase;
    AcGiWorldGeometry& geom = wd->geometry();
    if (m_nDrawShape == kDrawLine)
    {
        DrawLine(geom, B, P);
        return;
    }
    if (m_nDrawShape != kDrawRect)
        return;

    const double ucsAngle = AngleWcsToUcs(m_dRectAngle);
    TADSGePoint3d c1, c2;
    // The angle comes in [0, 2pi): one just below a whole turn is along the
    // axes as well.
    if (std::fabs(std::remainder(ucsAngle, kTwoPiExact)) < kFlatAngle)
    {
        // Along the UCS axes: the corners are found in the UCS and drawn
        // back in the world, so that the rectangle sits on the two points
        // whatever the UCS.
        const TADSGePoint3d p = WcsToUcs(P, 0), b = WcsToUcs(B, 0);
        // With a shared x or y the points span no rectangle, and nothing is drawn.
        if (p.x == b.x || p.y == b.y)
            return;
        // The two missing corners mix the coordinates of the given ones: p (4,3) and b (1,1) give
        // (4,1) and (1,3).
        c1 = UcsToWcs(TADSGePoint3d(p.x, b.y, 0.0), 0);
        c2 = UcsToWcs(TADSGePoint3d(b.x, p.y, 0.0), 0);
    }
    else
    {
        const AcGeVector3d xAxis = Turned(AcGeVector3d::kXAxis, ucsAngle);
        const AcGeVector3d yAxis = Turned(xAxis, kHalfPiF);
        AcGeVector3d d = P - B;
        if (d.length() <= 0.0)
            return;
        d.normalize();
        // angleTo gives an unsigned angle from 0 to pi, so the side of each axis is found
        // separately through sx and sy. If P lies -3 along xAxis and 4 along yAxis from B, then L
        // is 5, width 3, height 4, sx -1 and sy 1.
        const double a = d.angleTo(xAxis);
        const double sx = a > kHalfPiF ? -1.0 : 1.0;
        const double L = B.DistanceTo2d(P);
        const double width = std::fabs(L * std::cos(a));
        const double height = std::fabs(L * std::sin(a));
        if (width <= 0.0 || height <= 0.0)
            return;
        const double sy = d.angleTo(yAxis) > kHalfPiF ? -1.0 : 1.0;
        c1 = B + xAxis * (width * sx);
        c2 = B + yAxis * (height * sy);
    }
    DrawLine(geom, P, c1);
    DrawLine(geom, P, c2);
    DrawLine(geom, B, c1);
    DrawLine(geom, B, c2);
}

// ---------------------------------------------------------------- XOsPointEdJig

XOsPointEdJig::XOsPointEdJig(const wchar_t* prompt, const wchar_t* keywords, const TADSGePoint3d& start)
    : m_pPrompt(prompt), m_pKeywords(keywords), m_pMarker(new XDbOsnapPoint), m_ptCur(start)
{
}

XOsPointEdJig::~XOsPointEdJig()
{
    delete m_pMarker;
}

int XOsPointEdJig::DoIt(int* keyword)
{
    // The marker is filled before drag() so that it already stands at the starting point when
    // first drawn.
    m_pMarker->SetSnapShape(AsOsnapMask(m_nSnapKind));
    m_pMarker->SetLocation(m_ptCur);
    // The prompt is text, not a format: a '%' in it must reach the command line.
    setDispPrompt(L"%s", m_pPrompt ? m_pPrompt : L"");
    const bool hasKeywords = m_pKeywords && *m_pKeywords;
    if (hasKeywords)
        ZorExport::InitGetBegin(-1, m_pKeywords);
    // Catching everything here also makes sure the InitLocalMsg call below, the counterpart of
    // InitGetBegin, is reached after a failed drag.
    try
    {
        m_nDragStatus = drag();
    }
    catch (...)
    {
        // Whatever fails while dragging ends the input as a cancel.
        m_nDragStatus = kCancel;
    }
    if (hasKeywords)
        ZorExport::InitLocalMsg(0);

    if (m_nDragStatus == kNormal)
        return RTNORM;
    if (m_nDragStatus == kNull)
        return RTNONE;
    if (m_nDragStatus == kCancel)
        return RTCAN;
    if (m_nDragStatus >= kKW1)
    {
        // The keyword statuses count up from kKW1, which is 1, so the status itself is the
        // keyword's place in the list.
        if (keyword)
            *keyword = m_nDragStatus;
        return RTKWORD;
    }
    // Any other end (typed text, a modeless interruption) is no point.
    return RTERROR;
}

AcEdJig::DragStatus XOsPointEdJig::sampler()
{
    setUserInputControls(static_cast<UserInputControls>(kPointControls));
    if (m_pKeywords && *m_pKeywords)
        setKeywordList(m_pKeywords);
    AcGePoint3d acquired;
    DragStatus st = acquirePoint(acquired);
    // Enter, Esc and keywords leave here before m_ptCur is touched, so it keeps the last accepted
    // point.
    if (st != kNormal)
        return st;
    TADSGePoint3d pt(acquired);
    if (g_bAssisitantSnap)
        m_nSnapKind = AutoSnapPoint(pt, nullptr);
    m_pMarker->SetDrawSnap(g_bAssisitantSnap);
    // Samples that do not move the point spare the host a redraw.
    if (pt.DistanceTo(m_ptCur) <= ZorGeLib::_DIST_SNAP)
        return kNoChange;
    // The distance test compared the point after snapping, so cursor movement that keeps resolving
    // to the same snap point does not get here.
    m_ptCur = pt;
    return st;
}

bool XOsPointEdJig::update()
{
    if (m_pMarker->GetLocation() != m_ptCur)
    {
        m_pMarker->SetLocation(m_ptCur);
        m_pMarker->SetSnapShape(AsOsnapMask(m_nSnapKind));
    }
    return true;
}

AcDbEntity* XOsPointEdJig::entity() const
{
    // The jig keeps ownership: the marker lives until the jig's destructor deletes it.
    return m_pMarker;
}

// ---------------------------------------------------------------- free functions

int AsOsnapMask(int kind)
{
    switch (kind)
    {
    case 1:
        return XDbOsnapPoint::kShapeEnd;
    case 2:
        return XDbOsnapPoint::kShapeIntersection;
    case 3:
        return XDbOsnapPoint::kShapeNearest;
    case 4:
        return XDbOsnapPoint::kShapePerpendicular;
    default:
        return XDbOsnapPoint::kShapeNone;
    }
}

int GetSnapPoint(double* base, wchar_t const* prompt, TADSGePoint3d& pt, int drawShape, double rectAngle,
                 wchar_t const* keywords, int* keyword, bool osmode)
{
    // The marker does the snapping: the host's running snaps are suspended
    // for the input and OSMODE comes back as it was.
    std::optional<TPushAcadVar<int, 0>> osmodeGuard;
    int oldOsmode = 0;
    // The suspend bit is added to the user's modes, so 33 becomes 16417 during the input. If
    // OSMODE cannot be read the guard stays empty and nothing is changed; otherwise its destructor
    // restores the old value on every way out.
    if (osmode && LUGetVar(L"OSMODE", &oldOsmode) == RTNORM)
        osmodeGuard.emplace(L"OSMODE", oldOsmode | kOsnapSuspended);

    XOsPointEdJig jig(prompt, keywords, pt);
    XDbOsnapPoint* marker = jig.Marker();
    marker->SetDrawShape(drawShape);
    marker->SetRectAngle(rectAngle);
    if (base)
        marker->SetBasePoint(TADSGePoint3d(base));
    int status = jig.DoIt(keyword);
    // On any other status pt keeps the value the caller passed in.
    if (status == RTNORM)
        pt = jig.GetPoint();
    return status;
}

int SelRectByWall(double angle, double& along, double& across)
{
    TADSGePoint3d first;
    int status =
        GetSnapPoint(nullptr, kPromptFirst, first, XDbOsnapPoint::kDrawNone, 0.0, nullptr, nullptr, false);
    if (status != RTNORM)
        return status;
    // Starting at the first point makes the rectangle empty until the cursor moves.
    TADSGePoint3d second = first;
    ads_point base;
    first.CopyTo(base);
    status =
        GetSnapPoint(base, kPromptSecond, second, XDbOsnapPoint::kDrawRect, angle, nullptr, nullptr, false);
    if (status != RTNORM)
        return status;
    AcGeVector3d xAxis = Turned(AcGeVector3d::kXAxis, AngleWcsToUcs(angle));
    AcGeVector3d d = second - first;
    const double L = first.DistanceTo(second);
    // A zero vector has no direction, so coinciding points take angle 0 and both sizes come out as
    // 0.
    const double a = d.length() > 0.0 ? d.angleTo(xAxis) : 0.0;
    // Absolute values drop the drag direction: 3 along and -4 across give L 5 and sizes 3 and 4.
    along = std::fabs(L * std::cos(a));
    across = std::fabs(L * std::sin(a));
    return status;
}
