/*
 * Answers geometric questions about pipes and wells in the drawing: whether a pipe is a riser,
 * where it runs, and what lies at or across a given place. The searches share one path: world
 * points are converted to the user coordinate system, a filtered pick or fence collects
 * candidates, and each candidate is opened for reading and tested against the exact rule.
 * IsVerticalPipePlan is the common riser test, used to drop risers in some searches and to keep
 * only them in another. GetWellByPt is the one function here that may change the drawing.
 */
#include "piping/PipeGeometry.h"

#include "frame/Globals.h"
#include "piping/PipeKinds.h"
#include "platform/host/ads.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/pipe/pipesymbols.h"
#include "platform/win/crt.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PickHelpers.h"

#include <cmath>
#include <cwchar>

namespace
{
// A pick box's half size; a box that the truncation would shrink to
// nothing picks within one drawing unit instead.
int HalfSize(double size)
{
    // The cast cuts off the fraction: 37.5 gives 37, and 0.6 gives 0 and so becomes 1.
    int half = static_cast<int>(size);
    return half == 0 ? 1 : half;
}

TRBList PipeFilter(const wchar_t* layerClass = nullptr)
{
    // 0 and 8 are the DXF group codes for entity type and layer name, so without a layer class
    // pipes on all layers pass.
    TRBList filter(0, L"ZOR_PIPE");
    if (layerClass)
        filter.Append(8, GetLayerNames(layerClass));
    return filter;
}

// The pipe of an id, open for reading while the object lives.
class TReadPipe
{
public:
    explicit TReadPipe(AcDbObjectId id) : m_obj(id, AcDb::kForRead) {}
    const TDbPipe* get() const { return TDbPipe::cast(m_obj.get()); }
    // Null when the object is no pipe or could not be opened, so test the reader as a bool before
    // using the arrow.
    const TDbPipe* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    TAcDbObjectPtr<AcDbObject> m_obj;
};

// Ties a well layer to a pipe kind index. The layer is held by the address of its global, so a
// layer name changed at run time is seen at the next lookup.
struct SWellKind
{
    const wchar_t* const* layer;
    int kind;
};

// The numbers are the positions of the matching rows in kKinds in PipeKinds.cpp, for example 5 for
// rain and 14 for other; moving rows there means changing them here.
const SWellKind kWellKinds[] = {
    {&LAY_WELL_RAIN, 5}, {&LAY_WELL_DIRT, 3},   {&LAY_WELL_FEED, 0},    {&LAY_WELL_FIRE, 7},
    {&LAY_WELL_USED, 6}, {&LAY_WELL_OTHER, 14}, {&LAY_WELL_USELESS, 4},
};
} // namespace

int IsVerticalPipePlan(const TDbPipe* pipe)
{
    if (!pipe)
        return 0;
    LUGeCurveSegment seg = pipe->GetSegment();
    if (seg.Is() != LUGeCurveSegment::kLine)
        return 0;
    // z is not looked at, so a nearly level line shorter than 0.1 in x and y also counts. An
    // offset of exactly 0.1 does not.
    AcGeVector3d d = seg.EndPoint() - seg.StartPoint();
    return std::fabs(d.x) < 0.1 && std::fabs(d.y) < 0.1 ? 1 : 0;
}

int IsPipeVertical(TEntitySet ent)
{
    TReadPipe pipe(ent.GetId());
    return pipe ? IsVerticalPipePlan(pipe.get()) : 0;
}

void GetPipePoint(TEntitySet ent, TADSGePoint3d& start, TADSGePoint3d& end)
{
    TReadPipe pipe(ent.GetId());
    if (!pipe)
        return;
    LUGeCurveSegment seg = pipe->GetSegment();
    start = seg.StartPoint();
    end = seg.EndPoint();
}

void GetPipePoint(TEntitySet ent, TADSGePoint3d& start, TADSGePoint3d& end, TADSGePoint3d& middle)
{
    TReadPipe pipe(ent.GetId());
    if (!pipe)
        return;
    LUGeCurveSegment seg = pipe->GetSegment();
    start = seg.StartPoint();
    end = seg.EndPoint();
    // An arc's middle is taken on the curve, since the mean of its two ends would lie off the
    // pipe.
    middle = seg.Is() == LUGeCurveSegment::kArc ? seg.GetArc().MidPoint() : start.MidPoint(end);
}

int GetNearestPoint(const AcArray<AcGePoint3d>& points, const AcGePoint3d& pt, AcGePoint3d& nearest)
{
    if (points.length() == 0)
        return 0;
    const TADSGePoint3d given(pt);
    double best = 0.0;
    for (int i = 0; i < points.length(); ++i)
    {
        // Height is taken out of the comparison: for (0, 0, 5) the point (3, 4, 0) is at distance
        // 5 and comes back as (3, 4, 5), so the result need not equal an array element.
        TADSGePoint3d p(points[i].x, points[i].y, pt.z);
        double d = p.DistanceTo(given);
        if (i == 0 || d < best)
        {
            best = d;
            nearest = p;
        }
    }
    return 1;
}

TEntitySet GetPipeByPt(TADSGePoint3d pt, double& elevation, int& kind)
{
    TADSGePoint3d ucs = WcsToUcs(pt, 0);
    TPickEntSet set;
    TRBList filter = PipeFilter();
    GetPointPickSet(ucs, set, filter, HalfSize(DocGetPScale() / 2.0));
    if (set.Length() == 0)
        return TEntitySet();
    // Several hits get a second try with half the box: at a scale of 100 the half size goes from
    // 50 to 25. If that leaves none or still several, the answer is empty. Risers count as hits
    // here and are refused only below, when one is the sole hit.
    if (set.Length() > 1)
    {
        set.Free();
        GetPointPickSet(ucs, set, filter, HalfSize(DocGetPScale() / 4.0));
    }
    if (set.Length() != 1)
        return TEntitySet();
    TReadPipe pipe(set.GetId(0));
    if (!pipe || IsVerticalPipePlan(pipe.get()))
        return TEntitySet();
    elevation = pipe->GetSegment().StartPoint().z;
    // The kind is -1 when the pipe lies on a layer that belongs to no kind.
    kind = GetPipeLayerIdxByName(pipe->layer().c_str());
    return set[0];
}

TEntitySet GetWellByPt(TADSGePoint3d& pt, int& kind)
{
    TADSGePoint3d ucs = WcsToUcs(pt, 0);
    TPickEntSet set;
    TRBList filter(0, L"ZOR_WELL");
    GetPointPickSet(ucs, set, filter, HalfSize(g_nWellRadius * DocGetPScale() / 2.0));
    // Runs backwards so that removing an entry does not shift those still to be visited.
    for (int i = set.Length() - 1; i >= 0; --i)
    {
        TAcDbObjectPtr<AcDbObject> obj(set.GetId(i), AcDb::kForRead);
        const TDbWell* well = TDbWell::cast(obj.get());
        if (!well || TADSGePoint3d(well->GetPosition()).DistanceTo2d(pt) > 0.001)
            set.Remove(set.GetId(i));
    }
    if (set.Length() != 1)
        return TEntitySet();

    TAcDbObjectPtr<AcDbObject> obj(set.GetId(0), AcDb::kForRead);
    const TDbWell* well = TDbWell::cast(obj.get());
    if (!well)
        return TEntitySet();
    const std::wstring layer = well->layer();
    // A well on a layer outside the table leaves kind alone. kind is set before the circle test,
    // so it may have changed even when an empty entity is returned.
    for (const SWellKind& w : kWellKinds)
        if (_wcsicmp(layer.c_str(), *w.layer) == 0)
        {
            kind = w.kind;
            break;
        }
    TADSGePoint3d centre = well->GetPosition();
    const double radius = well->GetRadius() * well->GetPScale();
    if (std::fabs(centre.z) > 0.001)
    {
        centre.z = 0.0;
        // The read access has to end before the same object is opened for writing, or that open
        // would fail. The well pointer is not used after this; layer, centre and radius were
        // copied out earlier.
        obj.Close();
        TAcDbObjectPtr<AcDbObject> writable(set.GetId(0), AcDb::kForWrite);
        if (TDbWell* w = TDbWell::cast(writable.get()))
            w->SetPosition(centre);
    }
    // Both points now lie at z 0, so the distance is measured in plan.
    pt.z = 0.0;
    if (radius > std::fabs(pt.DistanceTo(centre)))
    {
        pt = centre;
        return set[0];
    }
    return TEntitySet();
}

void GetAllVertPipeByPt(TPickEntSet& set, AcDbObjectId riser)
{
    TADSGePoint3d ref;
    double dn = 0.0;
    std::wstring layer;
    {
        // Position, DN and layer are copied out, and the riser is closed again at the end of this
        // block, before the search begins.
        TReadPipe pipe(riser);
        if (pipe)
        {
            ref = pipe->GetSegment().StartPoint().Plan();
            dn = pipe->GetDN();
            layer = pipe->layer();
        }
    }
    TADSGePoint3d ucs = WcsToUcs(ref, 0);
    TRBList filter = PipeFilter(L"管");
    TPickEntSet found;
    // The box widens until it catches a pipe of any sort, not necessarily a matching riser; the
    // loop below sorts them out.
    for (int half : {50, 100, 200, 300})
    {
        GetPointPickSet(ucs, found, filter, half);
        if (found.Length() > 0)
            break;
    }
    for (int i = 0; i < found.Length(); ++i)
    {
        TReadPipe pipe(found.GetId(i));
        if (!pipe || !IsVerticalPipePlan(pipe.get()))
            continue;
        // Heights are ignored, so risers stacked at one spot all match. The layer comparison is
        // case-sensitive.
        if (TADSGePoint3d(pipe->GetSegment().StartPoint()).Plan() == ref &&
            std::fabs(pipe->GetDN() - dn) <= 0.0001 && pipe->layer() == layer)
            set.Add(found.GetId(i));
    }
    if (set.Length() == 0)
        set.Add(riser);
}

int GetInterPipeLevel(TADSGePoint3d p1, TADSGePoint3d p2, double, int& highest, int& lowest)
{
    p1 = WcsToUcs(p1, 0);
    p2 = WcsToUcs(p2, 0);
    highest = 256;
    lowest = 256;
    // Pulled in at both ends; points closer than 40 cross over.
    TADSGePoint3d moved;
    // Ends at 0 and 100 on a line become 20 and 80, so pipes that cross only near an end are not
    // caught by the fence.
    acutPolar(p1.asAdsPoint(), acutAngle(p1.asAdsPoint(), p2.asAdsPoint()), 20.0, moved.asAdsPoint());
    p1 = moved;
    acutPolar(p2.asAdsPoint(), acutAngle(p2.asAdsPoint(), p1.asAdsPoint()), 20.0, moved.asAdsPoint());
    p2 = moved;
    TADSGePointList fence;
    fence += p1;
    fence += p2;
    TPickEntSet set;
    set.Get(L"F", fence, PipeFilter(L"管线").get());
    bool found = false;
    for (int i = 0; i < set.Length(); ++i)
    {
        TReadPipe pipe(set.GetId(i));
        if (!pipe || IsVerticalPipePlan(pipe.get()))
            continue;
        int level = pipe->GetLevel();
        // 256 means that no level has been taken yet, so the first pipe sets both outputs. Levels
        // 3, 1 and 5 end as highest 5 and lowest 1.
        if (highest == 256 || highest < level)
            highest = level;
        if (lowest == 256 || lowest > level)
            lowest = level;
        found = true;
    }
    return found ? 1 : 0;
}
