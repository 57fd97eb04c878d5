#include "wiring/DrawWire.h"

#include "frame/Globals.h"
#include "layers/LineTypes.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/hostcmd.h"
#include "platform/host/symtab.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/zorexport_curves.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/GeomUtil.h"
#include "toolkit/PickHelpers.h"
#include "wiring/LayerExists.h"
#include "wiring/WireKinds.h"

#include <cmath>

namespace
{
// A width setting from which on a wire is a polyline, and above which it
// is joined: the two tests differ on purpose (w < 0.001 / w > 0.001).
constexpr double kMinWidth = 0.001;
// Half side of the window in which a polyline counts as touching an end.
constexpr double kJoinReach = 10.0;
// Directions closer than this (mod pi) run along one another.
constexpr double kParallelTol = 0.01;

// Parallel either way round: the difference of the two directions is close
// to a multiple of pi, also across angle 0.
bool IsParallel(double a1, double a2)
{
    double d = std::fabs(a1 - a2);
    for (double k : {0.0, kPiF, 2 * kPiF})
        if (std::fabs(d - k) < kParallelTol)
            return true;
    return false;
}

bool IsOnSegment(const TADSGePoint3d& pt, const LUGeLine& line)
{
    int pos = GetPtPosOnLine(pt, line);
    return pos >= 1 && pos <= 3;
}

// The kind's layer, made ready (a new layer gets the kind's line type) with
// the settings entry the kind draws with.
struct SKindWire
{
    int index = 0;
    CString layer;
    double width = 0.0;
};

bool PrepareKind(int kind, SKindWire& wire)
{
    // The settings arrays and the layer list have no other entries.
    if (kind < -1 || kind >= ZorLayers::kWireKindCount)
        return false;
    wire.index = kind < 0 ? 0 : kind;
    wire.layer = WireKindLayer(kind);
    if (!LayerExists(wire.layer))
    {
        InitLayer(wire.layer, 1);
        SetLayerLineType(wire.layer, g_csLineType[wire.index]);
    }
    else
        InitLayer(wire.layer, 1);
    wire.width = g_nWireWidth[wire.index];
    return true;
}

// Gives the new wire the layer's line type and appends it: its id, or null
// when the drawing refused it (the entity is then deleted).
AcDbObjectId PostWire(AcDbEntity* ent, const wchar_t* layer)
{
    ent->setLinetype(GetPipeWireLayLineType(layer), true);
    if (PostToDb(ent, 0) != Acad::eOk)
    {
        delete ent;
        return AcDbObjectId();
    }
    AcDbObjectId id = ent->objectId();
    ent->close();
    return id;
}

AcDbPolyline* NewWidePolyline(const LUGePoly2D& poly, double width)
{
    auto* pline = new AcDbPolyline();
    ZorExport2::PolyConvert(poly, pline);
    pline->setConstantWidth(width * DocGetPScale());
    return pline;
}

AcDbEntity* NewArcWire(const LUGeArc& arc, double width)
{
    if (!arc.IsValid())
        return nullptr;
    if (width < kMinWidth)
        return new AcDbArc(arc.Center(), arc.Radius(), arc.StartAngle(), arc.EndAngle());
    LUGePoly2D poly;
    arc.AsPoly2D(poly);
    return NewWidePolyline(poly, width);
}

// The steps every per-kind routine shares: the layer made current for the
// call, the entity `make` builds from the width setting (null: nothing to
// draw), its labels from the settings entry labelIndex (negative: none),
// and the join. Labels and join go to the entity just appended.
template <class Make>
void DrawKindWire(int kind, int join, int labelIndex, int firstLabel, int lastLabel, Make make)
{
    SKindWire wire;
    if (!PrepareKind(kind, wire))
        return;
    TPushVarStr clayer(L"CLAYER", wire.layer);
    AcDbEntity* ent = make(wire.width);
    if (!ent)
        return;
    AcDbObjectId id = PostWire(ent, wire.layer);
    if (id.isNull())
        return;
    WriteWireLabels(TEntitySet(id), labelIndex, firstLabel, lastLabel);
    if (join && wire.width > kMinWidth)
        JoinWireWithNeighbours(id, wire.layer);
}

// Kinds share labels on polyline wires: lighting, power, fire and weak
// current their own, emergency the lighting's, 5 to 8 the fire wire's and
// every later kind the weak-current wire's.
int PolylineLabelGroup(int kind)
{
    if (kind < 0)
        return -1;
    if (kind <= 3)
        return kind;
    if (kind == 4)
        return 0;
    if (kind <= 8)
        return 2;
    return 3;
}

void ThickenBlockPolylines(const wchar_t* blockName, double width)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db || !blockName || !*blockName)
        return;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbBlockTableRecord* block = nullptr;
    Acad::ErrorStatus es = table->getAt(blockName, block, AcDb::kForRead);
    table->close();
    if (es != Acad::eOk)
        return;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (block->newIterator(it, true, true) == Acad::eOk && it)
    {
        double constant = width * DocGetPScale() / 1500.0;
        for (; !it->done(); it->step())
        {
            AcDbEntity* ent = nullptr;
            if (it->getEntity(ent, AcDb::kForWrite) != Acad::eOk || !ent)
                continue;
            if (AcDbPolyline* pline = AcDbPolyline::cast(ent))
                pline->setConstantWidth(constant);
            ent->close();
        }
        delete it;
    }
    block->close();
}
} // namespace

TEntitySet DrawLineWire(TADSGePoint3d p1, TADSGePoint3d p2, const wchar_t* layer)
{
    // The host reads a pick window in the current UCS.
    TRBList filter(0, L"LINE");
    filter.Append(8, GetLayerNames(L"导线"));
    TPickEntSet found;
    GetPointPickSet(WcsToUcs(p1, 0), found, filter, 1);
    double a1 = PolarAngle(p1, p2);
    for (int i = 0; i < found.Length(); ++i)
    {
        LUGeLine line(found[i].GetName(), 0);
        if (!IsParallel(a1, PolarAngle(line.StartPoint(), line.EndPoint())))
            continue;
        if (IsOnSegment(p1, line) && IsOnSegment(p2, line))
            return TEntitySet();
    }
    InitLayer(layer, 1);
    TPushVarStr clayer(L"CLAYER", layer);
    AcDbObjectId id = LUGeLine(p1, p2).Make();
    return id.isNull() ? TEntitySet() : TEntitySet(id);
}

void DrawPLineWire(TADSGePoint3d p1, TADSGePoint3d p2, int kind, int join)
{
    DrawKindWire(kind, join, kind, kLabelLineNum, kLabelWeakNum,
                 [&](double width) { return NewStraightWire(p1, p2, width); });
}

void DrawPLineWire(LUGePoly2D& poly, int kind, int join)
{
    DrawKindWire(kind, join, PolylineLabelGroup(kind), kLabelLineNum, kLabelNorm,
                 [&](double width) -> AcDbEntity*
                 {
                     // No polyline of fewer than two vertices goes into the drawing.
                     if (poly.GetVertexCount() < 2)
                         return nullptr;
                     return NewWidePolyline(poly, width);
                 });
}

void DrawPArcWire(TADSGePoint3d p1, TADSGePoint3d p2, TADSGePoint3d p3, int kind, int join)
{
    LUGeArc arc(p1, p2, p3);
    DrawKindWire(kind, join, kind, kLabelType, kLabelWeakNum,
                 [&](double width) { return NewArcWire(arc, width); });
}

void DrawPArcWire(LUGeArc arc, int kind)
{
    DrawKindWire(kind, g_bJoin2Wire, kind, kLabelType, kLabelWeakNum,
                 [&](double width) { return NewArcWire(arc, width); });
}

void ThickBlkPLine(TEntitySet block, double width)
{
    if (width < 0)
        width = 0.35;
    CString name;
    if (!block.GetData(2, name))
        return;
    ThickenBlockPolylines(name, width);
}

void ThickBlkPLine(const wchar_t* blockName)
{
    ThickenBlockPolylines(blockName, g_dSysLineWidth);
}

AcDbEntity* NewStraightWire(const TADSGePoint3d& p1, const TADSGePoint3d& p2, double width)
{
    if (width < kMinWidth)
        return new AcDbLine(p1, p2);
    auto* pline = new AcDbPolyline();
    pline->addVertexAt(0, p1.asPnt2d());
    pline->addVertexAt(1, p2.asPnt2d());
    pline->setConstantWidth(width * DocGetPScale());
    pline->setElevation(p1.z);
    return pline;
}

void JoinWireWithNeighbours(AcDbObjectId wire, const wchar_t* layer)
{
    TADSGePoint3d ends[2];
    {
        TAcDbObjectPtr<AcDbCurve> curve(wire, AcDb::kForRead);
        if (!curve)
            return;
        AcGePoint3d s, e;
        curve->getStartPoint(s);
        curve->getEndPoint(e);
        ends[0] = s;
        ends[1] = e;
    }
    TPickEntSet set;
    set.Add(wire);
    TRBList filter(0, L"LWPOLYLINE");
    filter.Append(8, layer);
    for (const TADSGePoint3d& end : ends)
    {
        // The host reads the window in the current UCS; it spans 10 units
        // whatever the drawing scale.
        TADSGePoint3d c = WcsToUcs(end, 0);
        TPickEntSet near;
        near.Get(L"C", TADSGePoint3d(c.x - kJoinReach, c.y + kJoinReach, 0),
                 TADSGePoint3d(c.x + kJoinReach, c.y - kJoinReach, 0), filter.get());
        set += near;
    }
    int others = set.Length() - 1;
    {
        TAcDbObjectPtr<AcDbEntity> ent(wire, AcDb::kForWrite);
        if (ent)
            ent->setColorIndex(3);
    }
    if (others < 1)
        return;
    acedCommand(RTSTR, L".PEDIT", RTENAME, set[0].GetName(), RTSTR, L"J", RTPICKS, set.GetName(), RTSTR, L"",
                RTSTR, L"", RTNONE);
}
