// The loop polyline through a segment (see LoopPoly.h).
#include "toolkit/LoopPoly.h"

#include "platform/host/ads.h"
#include "platform/host/curves.h"
#include "platform/host/dbobject.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/GeomUtil.h"

#include <cmath>
#include <vector>

namespace
{
// Half the side of the window that looks for the curves at a joint.
constexpr double kWindow = 2.0;

LUGeCurveSegment EntitySegment(const TEntitySet& ent)
{
    return LUGeCurveSegment(ent.GetName(), 1);
}

// The LINEs and ARCs crossing the window round the joint, after bringing
// the window into view: the selection finds what the screen shows.
void CurvesAtJoint(const TADSGePoint3d& joint, const resbuf* filter, TPickEntSet& set)
{
    const AcGeVector3d half(kWindow, kWindow, 0.0);
    ZorExport::AssureInCurrentView(joint + half, joint - half);
    const TADSGePoint3d centre = joint.WcsToUcs();
    set.Get(L"C", centre + half, centre - half, filter);
}

// The segment alone: its two ends, with the arc's bulge on the first.
void AddSegmentAlone(TEntitySet segment, const LUGeCurveSegment& seg, AcDbPolyline* polyline)
{
    if (segment.Is(L"LINE"))
    {
        polyline->addVertexAt(0, seg.StartPoint().asPnt2d(), 0.0, -1.0, -1.0);
        polyline->addVertexAt(1, seg.EndPoint().asPnt2d(), 0.0, -1.0, -1.0);
        return;
    }
    AcDbCurve* curve = nullptr;
    if (acdbOpenObject(curve, segment.GetId(), AcDb::kForRead) != Acad::eOk)
        return;
    double toStart = 0.0, toEnd = 0.0;
    curve->getDistAtPoint(seg.StartPoint(), toStart);
    curve->getDistAtPoint(seg.EndPoint(), toEnd);
    curve->close();
    // The whole arc's own turn: an arc of more than half a circle keeps it.
    const LUGeArc arc = seg.GetArc();
    double bulge = arc.IsValid() ? std::tan(arc.IncludedAngle() / 4.0) : 0.0;
    if (!(toEnd > toStart))
        bulge = -bulge;
    polyline->addVertexAt(0, seg.StartPoint().asPnt2d(), bulge, -1.0, -1.0);
    polyline->addVertexAt(1, seg.EndPoint().asPnt2d(), 0.0, -1.0, -1.0);
}
} // namespace

int WalkLoopFromPoint(TEntitySet segment, TADSGePoint3d startPoint, AcDbPolyline* polyline,
                      TBulgeVertexList& vertices, int reverse, int* found)
{
    if (!polyline)
        return 0;
    int foundHere = 1;
    int closed = 1;
    bool first = true;
    const LUGeCurveSegment s = EntitySegment(segment);
    TADSGePoint3d w = startPoint, joint = startPoint;
    TEntitySet previous = segment;
    const TADSGePoint3d stop = startPoint == s.StartPoint() ? s.EndPoint() : s.StartPoint();
    TADSGePoint3d before = stop;

    std::vector<AcDbObjectId> previousIds, nextIds;
    TBulgeVertex last[3];
    bool haveLast = false;
    resbuf* filter = acutBuildList(RTDXF0, L"LINE,ARC", 0);
    while (w != stop)
    {
        TPickEntSet set;
        CurvesAtJoint(joint, filter, set);
        // A dead end, or a branch (or another curve passing close by).
        if (set.Length() != 2)
        {
            closed = 0;
            if (first)
                foundHere = 0;
            break;
        }
        TEntitySet n = set[0] == previous ? set[1] : set[0];
        const LUGeCurveSegment ns = EntitySegment(n);
        if (ns.StartPoint() == w)
            w = ns.EndPoint();
        else if (ns.EndPoint() == w)
            w = ns.StartPoint();
        else
        {
            closed = 0;
            break;
        }
        if (!reverse)
        {
            GetJointVertices(previous, n, before, w, last[0], last[1], last[2], joint);
            haveLast = true;
            if (first)
            {
                vertices.push_back(last[0]);
                first = false;
            }
            vertices.push_back(last[1]);
        }
        else
        {
            previousIds.push_back(previous.GetId());
            nextIds.push_back(n.GetId());
        }
        previous = n;
        before = joint;
        joint = w;
    }
    acutRelRb(filter);
    if (found)
        *found = foundHere;

    if (!reverse && foundHere && haveLast)
        vertices.push_back(last[2]);
    if (reverse)
    {
        // The steps read backwards: each joint from the next curve's far
        // end over the shared point to the previous curve's far end.
        for (size_t i = previousIds.size(); i-- > 0;)
        {
            const TEntitySet a(previousIds[i]), b(nextIds[i]);
            const LUGeCurveSegment as = EntitySegment(a), bs = EntitySegment(b);
            TADSGePoint3d shared;
            if (!SharedEnd(bs, as, shared))
                return 0;
            const TADSGePoint3d bFar = bs.StartPoint() == shared ? bs.EndPoint() : bs.StartPoint();
            const TADSGePoint3d aFar = as.StartPoint() == shared ? as.EndPoint() : as.StartPoint();
            TBulgeVertex v[3];
            GetJointVertices(b, a, bFar, aFar, v[0], v[1], v[2], shared);
            if (first)
            {
                vertices.push_back(v[0]);
                first = false;
            }
            vertices.push_back(v[1]);
        }
    }
    if (closed && !vertices.empty())
        vertices.push_back(TBulgeVertex(vertices.front()));
    return closed;
}

void GetLoopPLineBySeg(TEntitySet segment, AcDbPolyline* polyline)
{
    if (!polyline)
        return;
    const LUGeCurveSegment s = EntitySegment(segment);
    TBulgeVertexList vertices;
    int found1 = 0, found2 = 0;
    if (!WalkLoopFromPoint(segment, s.StartPoint(), polyline, vertices, 1, &found1))
    {
        WalkLoopFromPoint(segment, s.EndPoint(), polyline, vertices, 0, &found2);
        if (!found1 && !found2)
            AddSegmentAlone(segment, s, polyline);
    }
    for (size_t i = 0; i < vertices.size(); ++i)
        polyline->addVertexAt(static_cast<unsigned int>(i), vertices[i].pt.asPnt2d(), vertices[i].bulge, -1.0,
                              -1.0);
}
