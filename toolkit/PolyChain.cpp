// Chaining a path along existing curves (see PolyChain.h).
#include "toolkit/PolyChain.h"

#include "platform/host/ads.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kwall.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/XrefBlocks.h"
#include "toolkit/GeomUtil.h"
#include "toolkit/PlanAngles.h"

#include <cmath>

namespace
{
// Contacts measured by distance.
constexpr double kContact = 0.001;

// The angle of p about the centre. Not PlanAngle: a point a hair below the
// centre's x axis is a whole turn here, as the sweeps were measured.
double AngleAbout(const TADSGePoint3d& centre, const TADSGePoint3d& p)
{
    return FoldAngle(std::atan2(p.y - centre.y, p.x - centre.x), kTwoPiExact);
}

// The unsigned angle at the centre between the two points, 0 to pi.
double UnsignedAngle(const TADSGePoint3d& centre, const TADSGePoint3d& p, const TADSGePoint3d& q)
{
    double d = std::fabs(AngleAbout(centre, q) - AngleAbout(centre, p));
    return d > kPiExact ? kTwoPiExact - d : d;
}

// The turn from p to q about the centre in the sense given, [0, 2pi).
double Sweep(const TADSGePoint3d& centre, const TADSGePoint3d& p, const TADSGePoint3d& q, bool ccw)
{
    double a = AngleAbout(centre, p), b = AngleAbout(centre, q);
    return FoldAngle(ccw ? b - a : a - b, kTwoPiExact);
}

// The included angle of the path's piece from p to q on the arc,
// travelled counter-clockwise when ccw. Where the path meets the arc at
// one of its ends the turn is measured along the arc, so a piece longer
// than half a circle keeps its own angle; a joint inside the arc (a
// crossing), or a turn that would leave the arc, takes the chord's angle
// at the centre.
double ArcPieceAngle(const LUGeArc& arc, const TADSGePoint3d& joint, const TADSGePoint3d& p,
                     const TADSGePoint3d& q, bool ccw)
{
    if (p == q)
        return 0.0;
    if (joint == arc.StartPoint() || joint == arc.EndPoint())
    {
        double sweep = Sweep(arc.Center(), p, q, ccw);
        if (sweep <= arc.IncludedAngle() + 1e-9)
            return sweep;
    }
    return UnsignedAngle(arc.Center(), p, q);
}

LUGeCurveSegment EntitySegment(const TEntitySet& ent)
{
    return LUGeCurveSegment(ent.GetName(), 1);
}

// The entity's segment where the drawing shows it (through its external
// reference, when it lies in one).
LUGeCurveSegment ShownSegment(const TEntitySet& ent)
{
    LUGeCurveSegment seg = EntitySegment(ent);
    seg.transformBy(GetXrefEntityTransform(ent));
    return seg;
}

void MakeVisible(const TADSGePoint3d& pt)
{
    ZorExport::AssureInCurrentView(pt, pt);
}

void AddVertex(AcDbPolyline* polyline, unsigned int index, const TBulgeVertex& v)
{
    polyline->addVertexAt(index, v.pt.asPnt2d(), v.bulge, -1.0, -1.0);
}

void AddVertices(AcDbPolyline* polyline, const TBulgeVertexList& list)
{
    for (size_t i = 0; i < list.size(); ++i)
        AddVertex(polyline, static_cast<unsigned int>(i), list[i]);
}

bool TouchEndToEnd(const LUGeCurveSegment& a, const LUGeCurveSegment& b)
{
    const TADSGePoint3d ea[2] = {a.StartPoint(), a.EndPoint()};
    const TADSGePoint3d eb[2] = {b.StartPoint(), b.EndPoint()};
    for (const TADSGePoint3d& p : ea)
        for (const TADSGePoint3d& q : eb)
            if (p.DistanceTo(q) <= kContact)
                return true;
    return false;
}

bool SharesEnd(const LUGeCurveSegment& a, const LUGeCurveSegment& b)
{
    return a.StartPoint() == b.StartPoint() || a.StartPoint() == b.EndPoint() ||
           a.EndPoint() == b.StartPoint() || a.EndPoint() == b.EndPoint();
}

// A LINE or ARC the walk may follow, where the drawing shows it.
struct TChainCandidate
{
    LUGeCurveSegment seg;
    TEntitySet ent;
    AcGeMatrix3d xform;
};

void CollectLinesAndArcs(AcDbBlockTableRecord* block, const AcGeMatrix3d& xform,
                         std::vector<TChainCandidate>& out)
{
    AcDbBlockTableRecordIterator* it = nullptr;
    if (block->newIterator(it, true, true) != Acad::eOk || !it)
        return;
    for (; !it->done(); it->step(true, true))
    {
        AcDbEntity* ent = nullptr;
        if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk || !ent)
            continue;
        LUGeCurveSegment seg;
        bool take = false;
        if (const AcDbLine* line = AcDbLine::cast(ent))
        {
            seg = LUGeCurveSegment(LUGeLine(line->startPoint(), line->endPoint()));
            take = true;
        }
        else if (const AcDbArc* arc = AcDbArc::cast(ent))
        {
            seg = LUGeCurveSegment(LUGeArc(arc->center(), arc->radius(), arc->startAngle(), arc->endAngle()));
            take = true;
        }
        AcDbObjectId id = ent->objectId();
        ent->close();
        if (!take)
            continue;
        seg.transformBy(xform);
        out.push_back({seg, TEntitySet(id), xform});
    }
    delete it;
}

// Every LINE and ARC of model space, and those of each external reference
// shown through exactly one reference, where they are shown.
std::vector<TChainCandidate> BuildCandidates()
{
    std::vector<TChainCandidate> out;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return out;
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) == Acad::eOk)
    {
        CollectLinesAndArcs(ms, AcGeMatrix3d(), out);
        ms->close();
    }
    ForEachSingleXref(db,
                      [&](AcDbBlockTableRecord* rec, const AcGeMatrix3d& xform)
                      {
                          CollectLinesAndArcs(rec, xform, out);
                          return false;
                      });
    return out;
}

// The two side curves of a wall entity; false when it is no wall.
bool WallSides(const TEntitySet& wall, LUGeCurveSegment& side1, LUGeCurveSegment& side2)
{
    TDbWall* w = nullptr;
    if (acdbOpenObject(w, wall.GetId(), AcDb::kForRead) != Acad::eOk)
        return false;
    w->GetWallData().GetSideCurve(side1, side2, 0.0, 0, true);
    w->close();
    return true;
}

// The side nearer to the point (the second on a tie).
const LUGeCurveSegment& NearerSide(const LUGeCurveSegment& side1, const LUGeCurveSegment& side2,
                                   const TADSGePoint3d& p)
{
    return side1.ProjectToMe(p).DistanceTo(p) < side2.ProjectToMe(p).DistanceTo(p) ? side1 : side2;
}

// Where on the arc (counter-clockwise from its start) a point lies, kept
// within the arc for points a hair before its start.
double ArcPosition(const LUGeArc& arc, const TADSGePoint3d& p)
{
    double included = arc.IncludedAngle();
    double pos = FoldAngle(AngleAbout(arc.Center(), p) - arc.StartAngle(), kTwoPiExact);
    if (pos > included && kTwoPiExact - pos < pos - included)
        return 0.0;
    return pos;
}

bool IsPolyline(const TEntitySet& ent)
{
    return ent.Is(L"LWPOLYLINE");
}
} // namespace

void GetJointVertices(const LUGeCurveSegment& first, const LUGeCurveSegment& second, TADSGePoint3d start,
                      TADSGePoint3d end, TBulgeVertex& v1, TBulgeVertex& v2, TBulgeVertex& v3,
                      TADSGePoint3d joint)
{
    v1 = {start, 0.0};
    v2 = {joint, 0.0};
    v3 = {end, 0.0};
    if (first.Is() != LUGeCurveSegment::kLine)
    {
        // start -> joint: arriving at the arc's start point runs clockwise.
        LUGeArc arc = first.GetArc();
        bool ccw = !(joint == arc.StartPoint());
        double theta = ArcPieceAngle(arc, joint, start, joint, ccw);
        v1.bulge = (ccw ? 1.0 : -1.0) * std::tan(theta / 4.0);
    }
    if (second.Is() != LUGeCurveSegment::kLine)
    {
        // joint -> end: leaving from the arc's start point runs counter-clockwise.
        LUGeArc arc = second.GetArc();
        bool ccw = joint == arc.StartPoint();
        double theta = ArcPieceAngle(arc, joint, joint, end, ccw);
        v2.bulge = (ccw ? 1.0 : -1.0) * std::tan(theta / 4.0);
    }
}

void GetJointVertices(TEntitySet first, TEntitySet second, TADSGePoint3d start, TADSGePoint3d end,
                      TBulgeVertex& v1, TBulgeVertex& v2, TBulgeVertex& v3, TADSGePoint3d joint)
{
    GetJointVertices(EntitySegment(first), EntitySegment(second), start, end, v1, v2, v3, joint);
}

void InitPolylineFromSegment(AcDbPolyline* polyline, const LUGeCurveSegment& segment, TADSGePoint3d a,
                             TADSGePoint3d b)
{
    if (!polyline)
        return;
    if (segment.Is() == LUGeCurveSegment::kLine)
    {
        AddVertex(polyline, 0, {a, 0.0});
        AddVertex(polyline, 1, {b, 0.0});
        return;
    }
    if (segment.Is() != LUGeCurveSegment::kArc)
        return;
    LUGeArc arc = segment.GetArc();
    double pa = ArcPosition(arc, a), pb = ArcPosition(arc, b);
    double bulge = std::tan(std::fabs(pb - pa) / 4.0);
    AddVertex(polyline, 0, {a, pb > pa ? bulge : -bulge});
    AddVertex(polyline, 1, {b, 0.0});
}

int GetWallSidePath(AcDbPolyline* polyline, TEntitySet wall1, TEntitySet wall2, TADSGePoint3d& p1,
                    TADSGePoint3d& p2)
{
    LUGeCurveSegment a1, a2, b1, b2;
    if (!WallSides(wall1, a1, a2) || !WallSides(wall2, b1, b2))
        return 0;
    const LUGeCurveSegment& first = NearerSide(a1, a2, p1);
    p1 = first.ProjectToMe(p1);
    const LUGeCurveSegment& second = SharesEnd(b1, first) ? b1 : b2;
    p2 = second.ProjectToMe(p2);

    TADSGePoint3d joint;
    if (!SharedEnd(first, second, joint))
        return 0;

    TBulgeVertex v[3];
    GetJointVertices(first, second, p1, p2, v[0], v[1], v[2], joint);
    if (polyline)
    {
        for (unsigned int i = 0; i < 3; ++i)
            AddVertex(polyline, i, v[i]);
        MakeVisible(p2);
    }
    return 1;
}

int WalkToNextCurve(AcDbPolyline* polyline, TEntitySet current, TEntitySet next, TADSGePoint3d from,
                    TADSGePoint3d to, TADSGePoint3d walkStart)
{
    LUGeCurveSegment a = ShownSegment(current);
    const LUGeCurveSegment b = ShownSegment(next);
    const std::vector<TChainCandidate> candidates = BuildCandidates();

    TADSGePoint3d w = walkStart;
    TEntitySet previous = current;
    TADSGePoint3d s = from;
    TBulgeVertexList list;
    for (;;)
    {
        if (TouchEndToEnd(b, a))
            break;

        // The one curve other than the one we came along that passes
        // through the walk point; none or several end the walk.
        const TChainCandidate* found = nullptr;
        int count = 0;
        for (const TChainCandidate& c : candidates)
        {
            if (c.ent == previous)
                continue;
            TADSGePoint3d onIt = w.ProjectTo(static_cast<const LUGeLine&>(c.seg), true);
            if (onIt.DistanceTo2d(w) <= kContact)
            {
                found = &c;
                ++count;
            }
        }
        if (count != 1)
            return 0;

        TEntitySet e = found->ent;
        LUGeCurveSegment eSeg = EntitySegment(e);
        eSeg.transformBy(found->xform);

        TADSGePoint3d far;
        if (IsEndOf(eSeg.StartPoint(), a))
            far = eSeg.EndPoint();
        else if (IsEndOf(eSeg.EndPoint(), a))
            far = eSeg.StartPoint();
        else
            return 0;

        TBulgeVertex v[3];
        GetJointVertices(previous, e, s, far, v[0], v[1], v[2], w);

        w = eSeg.StartPoint() != w ? eSeg.StartPoint() : eSeg.EndPoint();
        previous = e;
        s = far;
        a = eSeg;
        // Round a loop and back onto the current curve.
        if (previous == current)
            return 0;
        list.insert(list.end(), v, v + 3);
    }

    TBulgeVertex v[3];
    GetJointVertices(previous, next, s, to, v[0], v[1], v[2], w);
    list.insert(list.end(), v, v + 3);
    if (polyline)
        AddVertices(polyline, list);
    return 1;
}

AcDbPolyline* GetNextPloyLine(TEntitySet current, TEntitySet next, TADSGePoint3d from, TADSGePoint3d to)
{
    const LUGeCurveSegment a = ShownSegment(current);
    const LUGeCurveSegment b = ShownSegment(next);
    // Whether the curves meet is kept apart from where: a joint at the
    // origin is a joint like any other.
    TADSGePoint3d joint;
    const bool joined = SharedEnd(a, b, joint);

    auto* poly = new AcDbPolyline();
    if (current != next)
    {
        if (IsPolyline(current) || IsPolyline(next))
        {
            delete poly;
            return nullptr;
        }
        if (!joined)
        {
            int fromStart = WalkToNextCurve(poly, current, next, from, to, a.StartPoint());
            int fromEnd = WalkToNextCurve(poly, current, next, from, to, a.EndPoint());
            if (fromStart && fromEnd)
            {
                acutPrintf(L"所选线段在封闭的环中\n");
                delete poly;
                return nullptr;
            }
            if (!fromStart && !fromEnd)
            {
                delete poly;
                TADSGePoint3d q1, q2;
                if (a.Intersection(b, q1, q2) == 1)
                {
                    TBulgeVertex v[3];
                    GetJointVertices(current, next, from, to, v[0], v[1], v[2], q1);
                    auto* cross = new AcDbPolyline();
                    for (unsigned int i = 0; i < 3; ++i)
                        AddVertex(cross, i, v[i]);
                    MakeVisible(to);
                    return cross;
                }
                acutPrintf(L"所选线段与当前线段没有相连\n");
                return nullptr;
            }
            MakeVisible(to);
            return poly;
        }
        if (current.Is(L"ZOR_WALL") && next.Is(L"ZOR_WALL"))
        {
            if (!GetWallSidePath(poly, current, next, from, to))
            {
                delete poly;
                return nullptr;
            }
            return poly;
        }
        if (!WalkToNextCurve(poly, current, next, from, to, joint))
        {
            delete poly;
            return nullptr;
        }
        MakeVisible(to);
        return poly;
    }

    if (current.Is(L"LINE,ARC"))
    {
        InitPolylineFromSegment(poly, a, from, to);
        MakeVisible(to);
        return poly;
    }
    if (current.Is(L"ZOR_WALL"))
    {
        LUGeCurveSegment side1, side2;
        if (WallSides(current, side1, side2))
        {
            AcGeMatrix3d xform = GetXrefEntityTransform(current);
            side1.transformBy(xform);
            side2.transformBy(xform);
            InitPolylineFromSegment(poly, NearerSide(side1, side2, from), from, to);
        }
        MakeVisible(to);
        return poly;
    }
    delete poly;
    if (IsPolyline(current))
    {
        AcDbPolyline* source = nullptr;
        if (acdbOpenObject(source, current.GetId(), AcDb::kForRead) != Acad::eOk)
            return nullptr;
        AcDbPolyline* clone = AcDbPolyline::cast(source->clone());
        source->close();
        if (!clone)
            return nullptr;
        clone->transformBy(GetXrefEntityTransform(current));
        AcDbCurve* piece = GetCurveBy2Pt(clone, from, to);
        AcDbPolyline* result = AcDbPolyline::cast(piece);
        if (piece && !result)
            delete piece;
        delete clone;
        MakeVisible(to);
        return result;
    }
    return nullptr;
}

AcDbCurve* GetCurveBy2Pt(AcDbCurve* curve, TADSGePoint3d p1, TADSGePoint3d p2)
{
    if (!curve)
        return nullptr;
    double d1 = 0.0, d2 = 0.0;
    curve->getDistAtPoint(p1, d1);
    curve->getDistAtPoint(p2, d2);
    AcGePoint3dArray cuts;
    if (d2 <= d1)
    {
        cuts.append(p2);
        cuts.append(p1);
    }
    else
    {
        cuts.append(p1);
        cuts.append(p2);
    }
    AcDbVoidPtrArray pieces;
    curve->getSplitCurves(cuts, pieces);

    AcDbCurve* result = nullptr;
    const AcGePoint3d q1 = p1, q2 = p2;
    for (int i = 0; i < pieces.length() && !result; ++i)
    {
        AcDbCurve* piece = AcDbCurve::cast(static_cast<AcDbEntity*>(pieces[i]));
        if (!piece)
            continue;
        AcGePoint3d s, e;
        piece->getStartPoint(s);
        piece->getEndPoint(e);
        if ((s.distanceTo(q1) <= kContact && e.distanceTo(q2) <= kContact) ||
            (s.distanceTo(q2) <= kContact && e.distanceTo(q1) <= kContact))
        {
            result = piece;
            pieces[i] = nullptr;
        }
    }
    // The pieces not handed back are ours to release.
    for (int i = 0; i < pieces.length(); ++i)
        delete static_cast<AcDbEntity*>(pieces[i]);
    return result;
}
