#include "toolkit/XWall.h"

#include "platform/host/ads.h"
#include "platform/host/entity.h"
#include "platform/host/status.h"
#include "platform/kernel/zorgelib.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport2.h"
#include "platform/mfc/msgbox.h"
#include "toolkit/CurveSampling.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PickHelpers.h"
#include "toolkit/XBlock.h"
#include "wiring/DorFun.h"
#include "toolkit/GeomUtil.h"
#include "toolkit/PlanAngles.h"

#include <cmath>

namespace
{

// Search sizes in drawing units.
constexpr int kFacePick = 360;   // the other face, the window at an opening
constexpr int kVertexPick = 10;  // the lines meeting at a walked vertex
constexpr int kEndPick = 2;      // the line at a wall end or behind a window
constexpr double kMinFace = 360; // a shorter parallel line is no face
constexpr double kShortLine = 720.0;
constexpr double kWindowMargin = 100.0;
constexpr double kOnLineTol = 2.0;

const wchar_t* const kMsgNotClosed = L"外墙不封闭, 搜索失败!";

// LINE and ARC faces on the wall layer.
TRBList WallFilter()
{
    return TRBList(acutBuildList(-4, L"<or", -4, L"<and", RTDXF0, L"LINE", 8, LAY_WALL, -4, L"and>", -4,
                                 L"<and", RTDXF0, L"ARC", 8, LAY_WALL, -4, L"and>", -4, L"or>", 0));
}

// Windows and columns: block references on their layers.
TRBList WinFilter()
{
    return TRBList(acutBuildList(-4, L"<or", -4, L"<and", RTDXF0, L"INSERT", 8, LAY_WIN, -4, L"and>", -4,
                                 L"<and", RTDXF0, L"INSERT", 8, LAY_COLU, -4, L"and>", -4, L"or>", 0));
}

// Same or opposite directions, a full turn counting as the same.
bool IsParallel(double a1, double a2, double tol)
{
    const double d = std::fabs(a1 - a2);
    return d < tol || std::fabs(d - kPiF) < tol || std::fabs(d - kTwoPiF) < tol;
}

// The face behind a window runs on in the line of the interrupted face: a
// gap lies between them, so the ends are measured against the candidate's
// whole line, not against its segment.
bool LiesOnLineOf(const LUGeLine& wall, const LUGeLine& candidate)
{
    return candidate.DistanceTo(wall.StartPoint(), false) < kOnLineTol &&
           candidate.DistanceTo(wall.EndPoint(), false) < kOnLineTol;
}

// The piece from `from` to `to` along the arc through `via`; a line when
// the three points make no arc.
LUGeCurveSegment ArcPiece(const TADSGePoint3d& from, const TADSGePoint3d& via, const TADSGePoint3d& to)
{
    LUGeArc arc(from, via, to);
    if (!arc.IsValid())
        return LUGeCurveSegment(from, to);
    double bulge = LUGeBulgeFromAngle(arc.IncludedAngle());
    // The kernel holds arcs counter-clockwise: one that does not start at
    // `from` is walked clockwise.
    if (arc.StartPoint() != from)
        bulge = -bulge;
    return LUGeCurveSegment(from, to, bulge);
}

// The piece a wall line gives from `from` to `to`: straight for a LINE,
// through the middle of its arc for an ARC.
LUGeCurveSegment PieceLike(TEntitySet line, const TADSGePoint3d& from, const TADSGePoint3d& to)
{
    if (line.Is(L"ARC"))
        return ArcPiece(from, LUGeArc(line.GetName(), 1).MidPoint(), to);
    return LUGeCurveSegment(from, to);
}
} // namespace

XWall::XWall(void) = default;

XWall::XWall(TEntitySet wall) : m_entWall(wall)
{
    IsArcWall();
}

XWall::~XWall() = default;

int XWall::IsArcWall(void)
{
    if (m_entWall.Is(L"ARC"))
    {
        LUGeArc arc(m_entWall.GetName(), 1);
        m_ptStart = arc.StartPoint();
        m_ptEnd = arc.EndPoint();
        m_entWall.GetData(10, m_ptCenter);
        m_entWall.GetData(40, m_dRadius);
        return 1;
    }
    LUGeLine line(m_entWall.GetName(), 1);
    m_ptStart = line.StartPoint();
    m_ptEnd = line.EndPoint();
    m_dAngle = PolarAngle(m_ptStart, m_ptEnd);
    return 0;
}

TEntitySet XWall::GetNextWallLine(TADSGePoint3d point)
{
    const int arc = IsArcWall();
    TADSGePoint3d at = WcsToUcs(point, 0);
    TRBList filter(acutBuildList(RTDXF0, arc ? L"ARC" : L"LINE", 8, LAY_WALL, 0));
    TPickEntSet set;
    GetPointPickSet(at, set, filter, kFacePick);
    if (set.Length() < 2)
        return TEntitySet();
    set.Remove(m_entWall);
    for (int i = 0; i < set.Length(); ++i)
    {
        TEntitySet cand = set[i];
        if (arc && cand.Is(L"ARC"))
        {
            TADSGePoint3d center;
            if (cand.GetData(10, center) && center == m_ptCenter)
                return cand;
        }
        else if (!arc && cand.Is(L"LINE"))
        {
            LUGeLine line(cand.GetName(), 1);
            if (line.Length() < kMinFace)
                continue;
            if (GetPtPosOnLine(m_ptStart, line) == 4)
                continue;
            if (IsParallel(m_dAngle, PolarAngle(line.StartPoint(), line.EndPoint()), 0.01))
                return cand;
        }
    }
    return TEntitySet();
}

TEntitySet XWall::GetWinFromWall(TEntitySet, TADSGePoint3d point)
{
    TRBList filter = WinFilter();
    TPickEntSet set;
    GetPointPickSet(point, set, filter, kFacePick);
    if (set.Length() == 0)
        return TEntitySet();
    TEntitySet best = set[0];
    if (set.Length() == 1)
        return best;
    auto distance = [&](TEntitySet win)
    {
        TADSGePoint3d ins;
        win.GetData(10, ins);
        return acutDistance(ins.asAdsPoint(), point.asAdsPoint());
    };
    double bestDist = distance(best);
    for (int i = 1; i < set.Length(); ++i)
    {
        double d = distance(set[i]);
        // Equally near windows: the first one stays.
        if (d < bestDist)
        {
            bestDist = d;
            best = set[i];
        }
    }
    return best;
}

int XWall::GetWinData(TEntitySet window, double& thickness, TADSGePointList& points)
{
    AcDbObjectId id = window.GetId();
    if (id.isNull())
        return 0;
    TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
    if (!ent)
        return 0;
    resbuf* outline = ent->xData(L"wpline");
    if (!outline)
        return 0;
    {
        // The outline is kept in the block's own coordinates.
        XBlock block(window);
        AcGeMatrix3d xform = block.GetMatrix3d();
        for (resbuf* rb = outline->rbnext; rb; rb = rb->rbnext)
        {
            if (rb->restype != 1010)
                continue;
            TADSGePoint3d p(rb->resval.rpoint);
            p.transformBy(xform);
            points.Append(p);
        }
    }
    acutRelRb(outline);
    resbuf* thick = ent->xData(L"wthick");
    if (!thick)
        return 0;
    if (thick->rbnext && thick->rbnext->restype == 1040)
        thickness = thick->rbnext->resval.rreal;
    acutRelRb(thick);
    return 1;
}

TEntitySet XWall::GetWinNextWall(TEntitySet window, TEntitySet wall, TADSGePoint3d& point,
                                 LUGePoly2D& outline)
{
    TADSGePoint3d minPt, maxPt;
    TPickEntSet set;
    if (window.GetExtend(minPt, maxPt))
    {
        minPt.x -= kWindowMargin;
        minPt.y -= kWindowMargin;
        maxPt.x += kWindowMargin;
        maxPt.y += kWindowMargin;
        TRBList filter = WallFilter();
        set.Get(L"C", minPt, maxPt, filter.get());
    }
    if (set.Length() < 2)
        return TEntitySet();
    set.Remove(wall);
    const bool wallIsLine = wall.Is(L"LINE");
    const bool wallIsArc = wall.Is(L"ARC");
    for (int i = 0; i < set.Length(); ++i)
    {
        TEntitySet cand = set[i];
        bool passes = false;
        if (wallIsLine && cand.Is(L"LINE"))
            passes = LiesOnLineOf(LUGeLine(wall.GetName(), 0), LUGeLine(cand.GetName(), 0));
        else if (wallIsArc && cand.Is(L"ARC"))
            passes = Is2ArcOnArc(LUGeArc(wall.GetName(), 1), LUGeArc(cand.GetName(), 1)) != 0;
        if (!passes)
            continue;
        TADSGePoint3d s, e;
        GetWire2Point(cand, s, e);
        point = point.DistanceTo(e) < point.DistanceTo(s) ? e : s;
        return cand;
    }

    // No face runs on behind the window: go round its outline, offset to
    // the wall face on one side or the other.
    double thickness = 0.0;
    TADSGePointList pts;
    if (!GetWinData(window, thickness, pts))
        return TEntitySet();
    LUGePoly2D poly(pts, false);
    bool found = false;
    for (int attempt = 0; attempt < 2 && !found; ++attempt)
    {
        outline.Reset();
        if (poly.Offset(thickness / 2, outline) == RTNORM && outline.Length() > 0 &&
            (outline[0] == point || outline[outline.Length() - 1] == point))
            found = true;
        else
            thickness = -thickness;
    }
    TADSGePoint3d far;
    if (found)
        far = outline[0] == point ? outline[outline.Length() - 1] : outline[0];

    TRBList filter = WallFilter();
    TPickEntSet atFar;
    GetPointPickSet(far, atFar, filter, kEndPick);
    for (int i = 0; i < atFar.Length(); ++i)
    {
        TEntitySet ent = atFar[i];
        if (ent.Is(L"ARC"))
            return TEntitySet();
        if (!ent.Is(L"LINE"))
            continue;
        // A jamb of the wall's thickness: the wall ends there. (With the
        // thickness negated for the other side no line matches.)
        if (std::fabs(LUGeLine(ent.GetName(), 1).Length() - thickness) < ZorGeLib::_DIST_SNAP)
            return TEntitySet();
        TADSGePoint3d s, e;
        GetWire2Point(ent, s, e);
        if (s == far || e == far)
        {
            point = s == far ? s : e;
            return ent;
        }
    }
    return TEntitySet();
}

TEntitySet XWall::GetWallFromPt(TEntitySet wall, TADSGePoint3d point)
{
    TRBList filter = WallFilter();
    TPickEntSet set;
    GetPointPickSet(point, set, filter, kEndPick);
    const int n = set.Length();
    if (n < 2)
        return TEntitySet();
    set.Remove(wall);
    if (n == 2 || set.Length() == 0)
        return set[0];
    for (int i = 0; i < set.Length(); ++i)
    {
        TADSGePoint3d s, e;
        GetWire2Point(set[i], s, e);
        if (s == point || e == point)
            return set[i];
    }
    return set[0];
}

int XWall::IsEndWall(TEntitySet wall)
{
    TADSGePoint3d s, e;
    GetWire2Point(wall, s, e);
    TEntitySet atStart = GetWallFromPt(wall, s);
    TEntitySet atEnd = GetWallFromPt(wall, e);
    if (!atStart || !atEnd)
        return 0;
    if (atStart.Is(L"LINE") && atEnd.Is(L"LINE"))
        return IsParallel(GetLineAngle(atStart), GetLineAngle(atEnd), 0.1) ? 1 : 0;
    if (atStart.Is(L"ARC") && atEnd.Is(L"ARC"))
    {
        TADSGePoint3d c1, c2;
        atStart.GetData(10, c1);
        atEnd.GetData(10, c2);
        return c1 == c2 ? 1 : 0;
    }
    return 0;
}

void XWall::StorePiece(const LUGeCurveSegment& piece)
{
    TADSGePoint3d s, e;
    GetWire2Point(m_entWall, s, e);
    // The start wall line's own piece closes the outline: it is stored last.
    if (e == m_ptFrom)
    {
        m_ptClose = m_ptTo;
        return;
    }
    m_lstSegments.Append(new LUGeCurveSegment(piece));
}

void XWall::AddPiece(TEntitySet previous, const TADSGePoint3d& point)
{
    m_ptTo = point;
    StorePiece(PieceLike(previous, m_ptFrom, m_ptTo));
    m_ptFrom = m_ptTo;
}

void XWall::AppendTail(TADSGePoint3d point)
{
    m_ptTo = point;
    m_lstSegments.Append(new LUGeCurveSegment(PieceLike(m_entWall, m_ptFrom, m_ptClose)));
}

int XWall::DoSearch(TADSGePoint3d point, TPickEntSet& set)
{
    TRBList filter = WallFilter();
    TEntitySet current = m_entWall;
    for (;;)
    {
        TEntitySet previous = current;
        TPickEntSet pick;
        GetPointPickSet(point, pick, filter, kVertexPick);
        const int n = pick.Length();
        if (n < 1)
            return 1;
        if (n == 1)
        {
            // The face stops at an opening: go on behind the window.
            TEntitySet window = GetWinFromWall(current, point);
            if (!window)
                return 1;
            LUGePoly2D outline;
            current = GetWinNextWall(window, previous, point, outline);
            if (!current)
            {
                AppendTail(point);
                return 1;
            }
        }
        else
        {
            if (n == 2)
                current = pick[0] == current ? pick[1] : pick[0];
            else
            {
                pick.Remove(current);
                for (int i = 0; i < pick.Length(); ++i)
                {
                    TADSGePoint3d s, e;
                    GetWire2Point(pick[i], s, e);
                    if (s == point || e == point)
                    {
                        current = pick[i];
                        break;
                    }
                }
            }
            LUGeCurveSegment seg(current.GetName(), 1);
            if (seg.Length() < kShortLine && IsEndWall(current))
            {
                // A jamb between the two faces: a window lies beside it, or
                // the wall ends here.
                TEntitySet window = GetWinFromWall(current, seg.MidPoint());
                if (!window)
                {
                    AppendTail(point);
                    return 1;
                }
                LUGePoly2D outline;
                current = GetWinNextWall(window, previous, point, outline);
                if (!current)
                {
                    AppendTail(point);
                    return 1;
                }
                const int k = outline.Length();
                for (int i = 1; i <= k - 1; ++i)
                {
                    if (outline[0] == point)
                        m_ptTo = outline[k - i];
                    else if (outline[k - 1] == point)
                        m_ptTo = outline[i];
                    StorePiece(LUGeCurveSegment(m_ptFrom, m_ptTo));
                    m_ptFrom = m_ptTo;
                }
            }
            else
                AddPiece(previous, point);
        }
        if (current == m_entWall)
        {
            AppendTail(point);
            return 0;
        }
        // A line walked already: the walk has entered a loop that does not
        // hold the start wall line and would go round it for ever.
        if (current.In(set))
            return 1;
        set.Add(current);
        TADSGePoint3d s, e;
        GetWire2Point(current, s, e);
        point = point == s ? e : s;
    }
}

void XWall::SearchAllWallLine(TPickEntSet& set)
{
    TADSGePoint3d p1, p2;
    GetWire2Point(m_entWall, p1, p2);
    m_ptFrom = p2;
    set.Add(m_entWall);
    if (DoSearch(p1, set) == 1)
    {
        m_bClosed = 0;
        DoSearch(p2, set);
    }
    ZorExport2::GetExternalBoundaryFromCurves(m_lstSegments, m_polyOutline);
    if (!m_polyOutline)
        AfxMessageBox(kMsgNotClosed, MB_OK);
}

int XWall::GetInsEquipPt(TADSGePoint3d& point, double& angle, double distance)
{
    TEntitySet face = GetNextWallLine(point);
    if (!face)
        return 0;
    LUGeCurveSegment seg(face.GetName(), 1);
    if (seg.Is() == LUGeCurveSegment::kLine)
    {
        double a = m_dAngle;
        TADSGePoint3d s, e;
        GetWire2Point(face, s, e);
        const double b = PolarAngle(s, e);
        int side = 0;
        // A face drawn the other way is asked the other way round.
        if (std::fabs(std::fabs(b - a) - kPiF) < 0.001)
            side = LUGeLine(e, s).OnWhichSide(point);
        else
            side = seg.OnWhichSide(point);
        if (side == 1)
            a += kPiF;
        TADSGePoint3d moved;
        acutPolar(point.asAdsPoint(), a + kHalfPiF, distance, moved.asAdsPoint());
        point = moved;
        angle = a * 180.0 / kPiF;
    }
    else if (seg.Is() == LUGeCurveSegment::kArc)
    {
        const double c = PolarAngle(point, m_ptCenter);
        angle = c * 180.0 / kPiF;
        TADSGePoint3d moved;
        if (seg.OnWhichSide(point) == 0)
        {
            acutPolar(point.asAdsPoint(), c, distance, moved.asAdsPoint());
            angle -= 90.0;
        }
        else
        {
            acutPolar(point.asAdsPoint(), c + kPiF, distance, moved.asAdsPoint());
            angle += 90.0;
        }
        point = moved;
    }
    return 1;
}
