// Polyline conversions, duplicate curves and the outer boundary of a set
// of pieces.
#include "platform/kernel/zorexport_curves.h"

#include "platform/kernel/kgeom_plan.h"
#include "platform/kernel/pointgrid.h"

#include <algorithm>

using namespace kgeom;

namespace ZorExport2
{
int PolyConvert(const AcDbPolyline* pline, LUGePoly2D& poly)
{
    poly.Reset();
    if (!pline)
        return RTERROR;
    // Bulges are counter-clockwise about the polyline's normal; seen from
    // above a downward normal turns them round.
    double sign = pline->normal().z < 0 ? -1.0 : 1.0;
    for (unsigned i = 0; i < pline->numVerts(); ++i)
    {
        AcGePoint3d p;
        double b = 0.0;
        pline->getPointAt(i, p);
        pline->getBulgeAt(i, b);
        poly.Append(p, b * sign);
    }
    poly.SetClosed(pline->isClosed());
    return RTNORM;
}

int PolyConvert(const LUGePoly2D& poly, AcDbPolyline* pline)
{
    if (!pline)
        return RTERROR;
    AcGeMatrix3d toOcs = pline->zhostOcsToWorld().inverse();
    double sign = pline->normal().z < 0 ? -1.0 : 1.0;
    pline->reset(false, 0);
    for (int i = 0; i < poly.Length(); ++i)
    {
        AcGePoint3d p = toOcs.transform(poly[i].asPnt3d());
        if (i == 0)
            pline->setElevation(p.z);
        pline->addVertexAt(static_cast<unsigned>(i), AcGePoint2d(p.x, p.y), poly.GetBulge(i) * sign, 0.0,
                           0.0);
    }
    pline->setClosed(poly.IsClosed());
    return RTNORM;
}

namespace
{
double signedArea(const LUGePoly2D& poly)
{
    // Shoelace over the vertices plus each arc's circular segment.
    double a = 0.0;
    LUGeCurveSegment seg;
    for (int i = 0; i < poly.GetSegmentCount(); ++i)
    {
        poly.GetSegment(i, seg);
        const TADSGePoint3d &p = seg.StartPoint(), &q = seg.EndPoint();
        a += (p.x * q.y - q.x * p.y) / 2.0;
        if (seg.Is() == LUGeCurveSegment::kArc)
        {
            double th = LUGeAngleFromBulge(seg.Bulge()), r = seg.Radius();
            // Positive bulge bulges to the right, adding area to a
            // counter-clockwise loop.
            a += r * r * (th - std::sin(th)) / 2.0;
        }
    }
    return a;
}
} // namespace

int GetExternalBoundaryFromCurves(const std::vector<LUGeCurveSegment>& curves, LUGePoly2D& boundary)
{
    boundary.Reset();
    std::vector<LUGeCurveSegment> pieces;
    for (const auto& c : curves)
    {
        if (c.IsEmpty())
            continue;
        if (c.Is() == LUGeCurveSegment::kCircle)
        {
            // A circle is a loop on its own.
            LUGePoly2D loop;
            TADSGePoint3d ctr = c.Center();
            loop.Append(polar(ctr, c.Radius(), 0.0), 1.0);
            loop.Append(polar(ctr, c.Radius(), kPi), 1.0);
            loop.SetClosed(true);
            if (boundary.Length() == 0 || std::fabs(signedArea(loop)) > std::fabs(signedArea(boundary)))
                boundary = loop;
            continue;
        }
        pieces.push_back(c);
    }
    // Chain pieces into loops: from each unused piece, follow pieces whose
    // start or end meets the current end, until the loop closes.
    std::vector<bool> used(pieces.size(), false);
    for (size_t s = 0; s < pieces.size(); ++s)
    {
        if (used[s])
            continue;
        std::vector<size_t> chain{s};
        std::vector<LUGeCurveSegment> segs{pieces[s]};
        std::vector<bool> inChain(pieces.size(), false);
        inChain[s] = true;
        TADSGePoint3d start = pieces[s].StartPoint(), end = pieces[s].EndPoint();
        bool closed = false;
        for (size_t guard = 0; guard < pieces.size() && !closed; ++guard)
        {
            bool found = false;
            for (size_t k = 0; k < pieces.size() && !found; ++k)
            {
                if (inChain[k] || used[k])
                    continue;
                LUGeCurveSegment c = pieces[k];
                if (c.StartPoint() == end)
                    found = true;
                else if (c.EndPoint() == end)
                {
                    c.Reverse();
                    found = true;
                }
                if (found)
                {
                    inChain[k] = true;
                    chain.push_back(k);
                    segs.push_back(c);
                    end = c.EndPoint();
                }
            }
            if (!found)
                break;
            closed = end == start;
        }
        if (!closed)
            continue;
        for (size_t k : chain)
            used[k] = true;
        LUGePoly2D loop;
        for (const auto& c : segs)
            loop.Append(c.StartPoint(), c.Bulge());
        loop.SetClosed(true);
        if (signedArea(loop) < 0)
            loop.Reverse();
        if (boundary.Length() == 0 || signedArea(loop) > std::fabs(signedArea(boundary)))
            boundary = loop;
    }
    if (boundary.Length() > 0 && signedArea(boundary) < 0)
        boundary.Reverse();
    return boundary.Length() > 0 ? RTNORM : RTERROR;
}

int GetExternalBoundaryFromCurves(const TDPtrList<LUGeCurveSegment>& curves, LUGePoly2D& boundary)
{
    std::vector<LUGeCurveSegment> v;
    for (int i = 0; i < curves.Length(); ++i)
        if (const LUGeCurveSegment* c = curves[i])
            v.push_back(*c);
    return GetExternalBoundaryFromCurves(v, boundary);
}
} // namespace ZorExport2

namespace ZorExport
{
namespace
{
// A point that two equal curves have within the tolerance of each other:
// the middle of a line's ends (either direction), the centre of an arc or
// a circle.
TADSGePoint3d CurveKey(const LUGeCurveSegment& seg)
{
    if (seg.Is() == LUGeCurveSegment::kLine)
        return seg.StartPoint().MidPoint(seg.EndPoint());
    return seg.Center();
}
} // namespace

// In the order given, a curve equal to one kept before it is erased; one
// that cannot be erased stays and is kept like any other.
int HandleCurveDup(const AcDbObjectIdArray& ids)
{
    std::vector<LUGeCurveSegment> kept;
    TPointGrid grid(2 * ZorGeLib::_distSnap);
    int erased = 0;
    for (int i = 0; i < ids.length(); ++i)
    {
        LUGeCurveSegment seg;
        {
            ReadEntity ent(ids[i]);
            AcDbEntity* e = ent.get();
            if (!e || !(AcDbLine::cast(e) || AcDbArc::cast(e) || AcDbCircle::cast(e)))
                continue;
            seg = LUGeCurveSegment(e, 1);
        }
        if (seg.IsEmpty())
            continue;
        TADSGePoint3d key = CurveKey(seg);
        bool dup = grid.FindNear(key, [&](size_t k) { return kept[k] == seg; });
        if (dup)
        {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, ids[i], AcDb::kForWrite) == Acad::eOk)
            {
                bool gone = e->erase() == Acad::eOk;
                e->close();
                if (gone)
                {
                    ++erased;
                    continue;
                }
            }
        }
        grid.Add(key, kept.size());
        kept.push_back(seg);
    }
    return erased;
}
} // namespace ZorExport

#include "platform/kernel/entset.h"

int ZorExport::HandleCurveDup(TPickEntSet& set)
{
    AcDbObjectIdArray ids;
    for (int i = 0; i < set.Length(); ++i)
        ids.append(set.GetId(i));
    return HandleCurveDup(ids);
}
