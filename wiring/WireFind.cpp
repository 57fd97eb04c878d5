/*
 * Finds wires and equipment by selecting candidates through the host and then testing their
 * geometry. The selections only narrow the field: whether a wire ends on a block is decided by
 * IsWireInEnt, which explodes the block into outline pieces and hands the wire's end segments to
 * WireEndTouchesOutline. The searches from a block to its wires and from a wire to its blocks both
 * rest on that test. Points are world coordinates inside the tests and are turned into UCS points
 * where a selection needs them. Searches for a single entity refuse an ambiguous result instead of
 * picking one.
 */
#include "wiring/WireFind.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport_curves.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PickHelpers.h"
#include "toolkit/XBlock.h"
#include "wiring/DorFun.h"

#include <cmath>
#include <limits>

namespace
{
// A crossing this near a wire end (in plan) is that end.
constexpr double kEndTol = 0.001;
// Margin around a block whose wires are gathered with their touch points.
constexpr double kEqMargin = 5.0;
// Half side of the square searched for equipment at a wire end.
constexpr double kEqReach = 200.0;
// A connection circle is larger than this.
constexpr double kMinPortRadius = 0.3;

const wchar_t* WireLayers()
{
    return GetLayerNames(L"导线");
}

// Several hits count as none, so a caller never gets an arbitrary one of them.
TEntitySet OnlyMember(const TPickEntSet& set)
{
    return set.Length() == 1 ? set[0] : TEntitySet();
}

bool OnSegment(const TADSGePoint3d& pt, const LUGeCurveSegment& line)
{
    int pos = GetPtPosOnLine(pt, line.GetLine());
    return pos >= 1 && pos <= 3;
}

// False means the entity did not open; an entity that opens but yields no pieces still gives true
// with an empty outline.
bool OutlineOf(TEntitySet equip, TOutline& outline)
{
    TAcDbObjectPtr<AcDbEntity> ent(equip.GetName(), AcDb::kForRead);
    if (!ent)
        return false;
    ExplodeBlockToSegments(ent.get(), outline);
    return true;
}

// The equipment's extents (widened by margin) as a fence along their
// border, in the current UCS as the host reads it.
bool BorderFence(TEntitySet equip, double margin, TADSGePointList& fence)
{
    TADSGePoint3d lo, hi;
    if (!equip.GetExtend(lo, hi))
        return false;
    // The extents are widened before the border is turned into the UCS, so the margin runs along
    // the axes of the extents.
    lo.x -= margin;
    lo.y -= margin;
    hi.x += margin;
    hi.y += margin;
    LUGePoly2D border;
    LUGeRectAngle(lo, hi).AsPoly2D(border);
    border.TransUCS(0, 1);
    fence = border.Fence(30);
    return true;
}

// The one block of the filter that the wire ends on, searched around the
// wire end (world coordinates).
void EquipAtEnd(TEntitySet wire, const TADSGePoint3d& end, TRBList& filter, TEntitySet& equip)
{
    // The window corners go to the host as UCS points.
    const TADSGePoint3d at = WcsToUcs(end, 0);
    TPickEntSet found;
    found.Get(L"C", TADSGePoint3d(at.x - kEqReach, at.y + kEqReach, 0),
              TADSGePoint3d(at.x + kEqReach, at.y - kEqReach, 0), filter.get());
    TEntitySet only;
    // Every candidate is tested before anything is stored, because a second match must leave equip
    // as the caller passed it.
    int accepted = 0;
    for (int i = 0; i < found.Length(); ++i)
    {
        TADSGePoint3d touch;
        if (IsWireInEnt(wire, found[i], touch))
        {
            ++accepted;
            only = found[i];
        }
    }
    if (accepted == 1)
        equip = only;
}
} // namespace

TEntitySet GetWireByPoint(TADSGePoint3d point)
{
    TRBList filter(0, L"ARC,LINE");
    filter.Append(8, WireLayers());
    TPickEntSet set;
    GetPointPickSet(point, set, filter, 1);
    return OnlyMember(set);
}

TEntitySet GetPWireByPoint(TADSGePoint3d point)
{
    // Each type is paired with the layer condition in its own and-group, and the or-group accepts
    // an entity that meets one of the pairs. The opening and closing operators must stay balanced
    // or the host rejects the filter.
    TRBList filter;
    filter.Append(-4, L"<or");
    for (const wchar_t* type : {L"LWPOLYLINE", L"LINE", L"ARC"})
    {
        filter.Append(-4, L"<and");
        filter.Append(0, type);
        filter.Append(8, WireLayers());
        filter.Append(-4, L"and>");
    }
    filter.Append(-4, L"or>");
    TPickEntSet set;
    GetPointPickSet(WcsToUcs(point, 0), set, filter, 30);
    return OnlyMember(set);
}

bool CurvePieceOf(const AcDbEntity* ent, LUGeCurveSegment& piece)
{
    if (!AcDbLine::cast(ent) && !AcDbArc::cast(ent) && !AcDbCircle::cast(ent))
        return false;
    piece = LUGeCurveSegment(ent, 1);
    return true;
}

// Appends to the outline without clearing it, which lets the nested calls collect into the same
// list. Parts that are neither curves, polylines nor block references, such as texts, add nothing.
void ExplodeBlockToSegments(const AcDbEntity* ent, TOutline& outline)
{
    if (!ent)
        return;
    AcDbVoidPtrArray parts;
    if (ent->explode(parts) != Acad::eOk)
        return;
    for (void* p : parts)
    {
        auto* part = static_cast<AcDbEntity*>(p);
        LUGeCurveSegment piece;
        if (CurvePieceOf(part, piece))
            outline.push_back(piece);
        else if (const auto* pline = AcDbPolyline::cast(part))
        {
            LUGePoly2D poly;
            ZorExport2::PolyConvert(pline, poly);
            for (int i = 0; i < poly.GetSegmentCount(); ++i)
                if (poly.GetSegment(i, piece) == RTNORM)
                    outline.push_back(piece);
        }
        else if (AcDbBlockReference::cast(part))
            ExplodeBlockToSegments(part, outline);
    }
    // The exploded parts are new entities outside the drawing and belong to this call. They are
    // deleted only after the loop, since a nested block is still exploded from its part there.
    for (void* p : parts)
        delete static_cast<AcDbEntity*>(p);
}

// The touch point returned is the wire's own end, not the computed crossing. With a wire end at
// (100.0005, 50) and a crossing at (100, 50) the plan distance 0.0005 is below kEndTol, so touch
// becomes (100.0005, 50). Heights play no part in that distance. The first piece that meets an end
// decides, so the order of the outline matters when both ends touch.
int WireEndTouchesOutline(const LUGeCurveSegment& wire, const TOutline& outline, TADSGePoint3d& touch)
{
    const TADSGePoint3d s = wire.StartPoint(), e = wire.EndPoint();
    for (const LUGeCurveSegment& piece : outline)
    {
        TADSGePoint3d first, second;
        if (piece.Intersection(wire, first, second, 1) > 0)
        {
            if (first.DistanceTo2d(s) < kEndTol)
            {
                touch = s;
                return 1;
            }
            if (first.DistanceTo2d(e) < kEndTol)
            {
                touch = e;
                return 1;
            }
            // The wire crosses this piece away from its ends, which is no connection; another
            // piece may still hold an end.
            continue;
        }
        // A wire running along a straight edge meets it without a crossing.
        if (piece.Is() != LUGeCurveSegment::kLine)
            continue;
        if (OnSegment(s, piece))
        {
            touch = s;
            return 1;
        }
        if (OnSegment(e, piece))
        {
            touch = e;
            return 1;
        }
    }
    return 0;
}

int IsWireInEnt(TEntitySet wire, TEntitySet equip, TADSGePoint3d& touch)
{
    TOutline outline;
    if (!OutlineOf(equip, outline))
        return 0;
    if (wire.Is(L"LINE,ARC"))
        return WireEndTouchesOutline(LUGeCurveSegment(wire.GetName(), 1), outline, touch);
    if (!wire.Is(L"LWPOLYLINE"))
        return 0;
    const LUGePoly2D poly(wire.GetName(), 1);
    // Middle segments cannot hold an end of the wire and are skipped. A polyline of one segment is
    // tested once, as its first segment is also its last.
    const int count = poly.GetSegmentCount();
    LUGeCurveSegment piece;
    if (count > 0 && poly.GetSegment(0, piece) == RTNORM && WireEndTouchesOutline(piece, outline, touch))
        return 1;
    return count > 1 && poly.GetSegment(count - 1, piece) == RTNORM &&
                   WireEndTouchesOutline(piece, outline, touch)
               ? 1
               : 0;
}

// The fence picks up only what crosses the border of the extents, so an entity lying wholly inside
// is in neither result. When the extents cannot be read, wires comes back empty.
int GetAllWireInEq(TPickEntSet& wires, TEntitySet equip, int mode, TRBList& filter)
{
    TADSGePointList fence;
    if (!BorderFence(equip, 0.0, fence))
    {
        wires = TPickEntSet();
        return 1;
    }
    wires.Get(L"F", fence, filter.get());
    wires.Remove(equip);
    TPickEntSet drop;
    for (int i = 0; i < wires.Length(); ++i)
    {
        TADSGePoint3d touch;
        const bool ends = IsWireInEnt(wires[i], equip, touch) != 0;
        // Drops the members whose result differs from the one asked for: with mode 0 a wire ending
        // on the block gives true against false and goes, with mode 1 it gives true against true
        // and stays.
        if (ends != (mode != 0))
            drop.Add(wires[i]);
    }
    // Removed in one step after the loop, so that the indexes do not shift while the set is being
    // walked.
    wires -= drop;
    return 1;
}

int GetAllWireInEq(TPickEntSet& wires, TEntitySet equip, TADSGePointList& points, TRBList& filter)
{
    TADSGePointList fence;
    if (!BorderFence(equip, kEqMargin, fence))
        return 1;
    // Gathered apart from wires, so members the caller already had are neither tested again nor
    // given a second touch point.
    TPickEntSet found;
    found.Get(L"F", fence, filter.get());
    found.Remove(equip);
    for (int i = 0; i < found.Length(); ++i)
    {
        TADSGePoint3d touch;
        if (!IsWireInEnt(found[i], equip, touch))
            continue;
        wires.Add(found[i]);
        points.Append(touch);
    }
    return 1;
}

void GetAllEqByWire(TEntitySet wire, TEntitySet& startEq, TEntitySet& endEq)
{
    TRBList filter(0, L"INSERT");
    filter.Append(8, GetLayerNames(L"设备"));
    TADSGePoint3d s, e;
    GetWire2Point(wire, s, e);
    EquipAtEnd(wire, s, filter, startEq);
    EquipAtEnd(wire, e, filter, endEq);
}

int GetEquipPoint(TEntitySet equip, TADSGePointList& points, double& radius)
{
    if (!equip)
        return 0;
    XBlock block(equip);
    AcDbBlockTableRecordIterator* it = block.GetIterator();
    if (!block.GetBlockReference() || !it)
        return 0;
    const AcGeMatrix3d toDrawing = block.GetMatrix3d();
    // Below any real radius, so it also marks that no circle was found; the caller sees -1.0 when
    // the block was read but has no connection circle.
    radius = -1.0;
    TADSGePoint3d centre;
    for (it->start(true, true); !it->done(); it->step(true, true))
    {
        AcDbEntity* ent = nullptr;
        if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk)
            continue;
        if (const auto* ref = AcDbBlockReference::cast(ent))
            points.Append(toDrawing * ref->position());
        else if (const auto* pt = AcDbPoint::cast(ent))
            points.Append(toDrawing * pt->position());
        else if (const auto* circle = AcDbCircle::cast(ent))
        {
            // The radius is compared unscaled while the centre is moved into the drawing. Of radii
            // 0.3, 0.5 and 2 the last wins, and 0.3 alone would not count; equal radii keep the
            // earlier circle.
            if (circle->radius() > kMinPortRadius && circle->radius() > radius)
            {
                radius = circle->radius();
                centre = toDrawing * circle->center();
            }
        }
        // The iterator hands the entity over open, so it must be closed on each round.
        ent->close();
    }
    if (radius > 0)
    {
        // A circle overrides the other candidates, and the reset also discards points the caller
        // passed in.
        points.Reset();
        points.Append(centre);
        return 1;
    }
    return 0;
}

TEntitySet GetNearestEnt(TPickEntSet& set, TADSGePoint3d point)
{
    TEntitySet nearest;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < set.Length(); ++i)
    {
        TADSGePoint3d at;
        const bool has = set[i].GetData(10, at);
        const double d =
            has ? acutDistance(at.asAdsPoint(), point.asAdsPoint()) : std::numeric_limits<double>::infinity();
        // The first member is taken even without a group-10 point, at infinite distance, so a set
        // with members never gives an empty result. A later member with a point then replaces it.
        // For a LINE that group is its start point, so the rest of the line does not count.
        if (i == 0 || d < best)
        {
            nearest = set[i];
            best = d;
        }
    }
    return nearest;
}
