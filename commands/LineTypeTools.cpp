/*
 * Changes the line type, direction or line-type scale of entities already drawn. Direction matters
 * because a line type with text follows the line from start to end. Two of the commands can take a
 * picked reference's line type and gather the matching entities of the whole drawing through the
 * same group 6 filter. Toggling instead judges each picked entity by fixed lists of names.
 */
#include "commands/LineTypeTools.h"

#include "layers/LayerPattern.h"
#include "layers/LineTypes.h"
#include "platform/host/curves.h"
#include "platform/host/editor.h"
#include "platform/host/sysvars.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/pipe/pipeents.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PlanAngles.h"

#include <cmath>
#include <initializer_list>

namespace
{
bool IsNameIn(const CString& name, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* n : names)
        if (name.CompareNoCase(n) == 0)
            return true;
    return false;
}

// ByLayer and ByBlock count as continuous by name alone; the layer's own line type is not looked
// up.
bool IsContinuousName(const CString& name)
{
    return IsNameIn(name, {L"ByLayer", L"CONTINUES", L"CONTINUOUS", L"ByBlock"});
}

bool IsDashedName(const CString& name)
{
    return IsNameIn(name, {L"DASH", L"CENTER2", L"PHANTOM3", L"PHANTOM2"});
}

// An "X" filter of the entity types with group 6 equal to the name taken
// as itself, not as a pattern.
TRBList LineTypeFilter(const wchar_t* types, const wchar_t* lineType)
{
    TRBList filter(0, types);
    filter.Append(6, EscapeWildcardName(lineType).GetString());
    return filter;
}
} // namespace

// A line pointing left (3.14) lies in the band, one pointing right (0) does not. Straight down is
// 4.712, below the limit of about 4.713; once reversed it points straight up and is left alone.
bool IsReversedDirection(double angle)
{
    // The band ends a thousandth past straight down, so that a line drawn
    // straight down is reversed.
    return angle > kHalfPiF && angle < kThreeHalfPiF + 0.001;
}

const wchar_t* DashLineTypeFor(int answer)
{
    switch (answer)
    {
    case 2:
        return L"CENTER2";
    case 3:
        return L"PHANTOM2";
    case 4:
        return L"PHANTOM3";
    default:
        return L"DASH";
    }
}

// The first picked entity decides only whether the question is asked; after that each entity goes
// by its own name. With a dashed first entity nothing is asked, and continuous ones further on
// become DASH. Names in neither list are left unchanged.
void CmdToggleDashLine()
{
    TPickEntSet set;
    if (SelectEntities(L"\n请选择要变换的图元<退出>", set) != 5100 || set.IsEmpty())
        return;
    const wchar_t* target = L"DASH";
    {
        TAcDbObjectPtr<AcDbEntity> first(set.GetId(0), AcDb::kForRead);
        if (first && IsContinuousName(CString(first->linetype().c_str())))
        {
            // Starts at 1 so that pressing Enter takes the prompt's default, DASH.
            int answer = 1;
            acedGetInt(L"\n请输入线型{1:虚线 2:点划线 3:双点划线 4:三点划线}<虚线>", &answer);
            target = DashLineTypeFor(answer);
        }
    }
    for (AcDbObjectId id : set.Ids())
    {
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForWrite);
        if (!ent)
            continue;
        CString name(ent->linetype().c_str());
        if (IsContinuousName(name))
        {
            // An entity keeps its line type when the target cannot be added.
            if (AddLineType(target))
            {
                ent->setLinetype(target, true);
                ent->setLinetypeScale(1.0, true);
            }
        }
        else if (IsDashedName(name))
            ent->setLinetype(L"ByLayer", true);
    }
}

void CmdFixLineTypeDirection()
{
    TEntitySet picked;
    if (SelectEntity(L"\n请选择要修正线形的任意图元<退出>:", picked) != 5100)
        return;
    CString lineType;
    {
        TAcDbObjectPtr<AcDbEntity> ent(picked.GetId(), AcDb::kForRead);
        if (ent)
            lineType = ent->linetype().c_str();
    }
    double twist = 0.0;
    LUGetVar(L"VIEWTWIST", twist);
    // A view twist beyond 0.001 radians switches the test from world angles to UCS angles; a
    // smaller one counts as none.
    const bool toUcs = std::fabs(twist) > 0.001;
    auto inBand = [toUcs](double angle) { return IsReversedDirection(toUcs ? AngleWcsToUcs(angle) : angle); };

    TPickEntSet set;
    set.Get(L"X", LineTypeFilter(L"LWPOLYLINE,LINE,ZOR_PIPE", lineType));
    for (int i = 0; i < set.Length(); ++i)
    {
        TEntitySet ent = set[i];
        if (ent.Is(L"LINE"))
        {
            LUGeLine line(ent.GetName());
            if (line.IsEmpty() || !inBand(line.Angle()))
                continue;
            line.Reverse();
            line.Modify(ent.GetName());
        }
        else if (ent.Is(L"ZOR_PIPE"))
        {
            TAcDbObjectPtr<TDbPipePrototype> pipe(ent.GetId(), AcDb::kForWrite);
            if (!pipe)
                continue;
            LUGeLine line = pipe->GetLine();
            if (inBand(acutAngle(line.StartPoint().asAdsPoint(), line.EndPoint().asAdsPoint())))
                pipe->Reverse();
        }
        else if (ent.Is(L"LWPOLYLINE"))
        {
            LUGePoly2D poly(ent.GetName());
            // Swapping the end points reverses only a single straight segment, so longer polylines
            // and arcs are passed over.
            if (poly.Length() != 2 || poly.HasArcSegment())
                continue;
            if (!inBand(acutAngle(poly[0].asAdsPoint(), poly[1].asAdsPoint())))
                continue;
            TAcDbObjectPtr<AcDbPolyline> pl(ent.GetId(), AcDb::kForWrite);
            if (!pl)
                continue;
            // Both points are read before either is written, or the second write would copy the
            // first.
            AcGePoint2d p0, p1;
            pl->getPointAt(0, p0);
            pl->getPointAt(1, p1);
            pl->setPointAt(0, p1);
            pl->setPointAt(1, p0);
        }
    }
}

// Entities picked at the first prompt are taken whatever their line type. Only when that selection
// fails does a reference choose, and then entities of any type with its line type are set across
// the drawing.
void CmdLineTypeScale()
{
    TPickEntSet set;
    if (SelectEntities(L"\n请选择需要设置比例的线<整图修改>:", set) != 5100)
    {
        TEntitySet ref;
        if (SelectEntity(L"\n请选择需要设置比例的参考线>:", ref) != 5100)
            return;
        wchar_t lineType[256] = L"";
        ref.GetData(6, lineType, 256);
        // A reference without group 6 draws ByLayer, and the filter takes
        // a missing group 6 as ByLayer too.
        set.Get(L"X", LineTypeFilter(L"*", lineType[0] ? lineType : L"ByLayer"));
    }
    double scale = 1.0;
    acedGetReal(L"\n请输入线型比例 <1>", &scale);
    for (AcDbObjectId id : set.Ids())
    {
        // One that does not open (a locked layer) keeps its scale; the
        // rest are still set.
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForWrite);
        if (ent)
            ent->setLinetypeScale(scale, true);
    }
}
