/*
 * Moves the selected objects to one Z and leaves their X and Y as they were. The command asks for
 * the height and the objects, then hands them one by one to SetEntityElevation, which picks a
 * helper by entity type name. Some helpers open the object and call its setters; others change the
 * point groups held by the TEntitySet and write them back with Modify. Types without a branch stay
 * unchanged.
 */
#include "commands/SetElevation.h"

#include "platform/host/curves.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/view.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"

namespace
{
// The groups of the held data that are present get the Z; true when any did.
bool SetGroupsZ(TEntitySet& ent, int firstCode, int lastCode, double z)
{
    // Only the held data changes here. The caller must call Modify when the answer is true, or the
    // drawing keeps the old points.
    bool any = false;
    for (int code = firstCode; code <= lastCode; ++code)
    {
        TADSGePoint3d pt;
        if (!ent.GetData(code, pt))
            continue;
        pt.z = z;
        ent.SetData(code, pt);
        any = true;
    }
    return any;
}

template <class T> void SetCentreZ(AcDbObjectId id, double z)
{
    TAcDbObjectPtr<T> curve(id, AcDb::kForWrite);
    if (!curve)
        return;
    // The centre is read first so that its X and Y go back unchanged.
    AcGePoint3d c = curve->center();
    curve->setCenter(AcGePoint3d(c.x, c.y, z));
}

template <class T> void SetObjectElevation(AcDbObjectId id, double z)
{
    // For types that keep one elevation for the whole object, so no vertex has to be visited.
    TAcDbObjectPtr<T> obj(id, AcDb::kForWrite);
    if (obj)
        obj->setElevation(z);
}

void SetDimensionElevation(TEntitySet& ent, double z)
{
    {
        TAcDbObjectPtr<AcDbDimension> dim(ent.GetId(), AcDb::kForWrite);
        if (!dim)
            return;
        // Both positions are read before setElevation and written after it, so they keep their X
        // and Y and end at the new Z whatever that call does to them.
        AcGePoint3d text = dim->textPosition();
        AcGePoint3d block = dim->dimBlockPosition();
        text.z = z;
        block.z = z;
        dim->setElevation(z);
        dim->setTextPosition(text);
        dim->setDimBlockPosition(block);
    }
    // The data read before the change would write the old points back.
    ent.FreeGroups();
    // The definition points, as far as this kind of dimension has them, follow in a second step,
    // once the object is closed.
    if (SetGroupsZ(ent, 10, 15, z))
        ent.Modify();
}

void SetReferenceElevation(TEntitySet& ent, double z)
{
    if (SetGroupsZ(ent, 10, 10, z))
        ent.Modify();
    // A copy walks through the attributes that follow the insert, so ent still names the insert
    // for the final Update. The walk stops at the first entity that is not an ATTRIB, at once for
    // an insert without attributes.
    TEntitySet attribute = ent;
    while (attribute.GetNext() && attribute.Is(L"ATTRIB"))
        if (SetGroupsZ(attribute, 10, 11, z))
            attribute.Modify();
    ent.Update();
}

void SetSplineElevation(AcDbObjectId id, double z)
{
    TAcDbObjectPtr<AcDbSpline> spline(id, AcDb::kForWrite);
    if (!spline)
        return;
    for (int i = 0; i < spline->numControlPoints(); ++i)
    {
        AcGePoint3d p;
        // A control point that cannot be read is skipped, and the rest still move.
        if (spline->getControlPointAt(i, p) != Acad::eOk)
            continue;
        p.z = z;
        spline->setControlPointAt(i, p);
    }
}
} // namespace

void SetEntityElevation(TEntitySet ent, double z)
{
    const AcDbObjectId id = ent.GetId();
    if (ent.Is(L"LINE"))
    {
        // The line is changed as a geometry copy, and Modify writes it to the same entity by its
        // id.
        LUGeLine line(ent.GetName(), 0);
        TADSGePoint3d start = line.StartPoint(), end = line.EndPoint();
        start.z = z;
        end.z = z;
        line.SetEndPoint(end);
        line.SetStartPoint(start);
        line.Modify(id);
    }
    else if (ent.Is(L"ARC"))
        SetCentreZ<AcDbArc>(id, z);
    else if (ent.Is(L"CIRCLE"))
        SetCentreZ<AcDbCircle>(id, z);
    else if (ent.Is(L"LWPOLYLINE"))
        SetObjectElevation<AcDbPolyline>(id, z);
    else if (ent.Is(L"HATCH"))
        SetObjectElevation<AcDbHatch>(id, z);
    else if (ent.Is(L"POLYLINE"))
        SetObjectElevation<AcDb2dPolyline>(id, z); // a 3D polyline does not open as one
    else if (ent.Is(L"DIMENSION"))
        SetDimensionElevation(ent, z);
    else if (ent.Is(L"INSERT"))
        SetReferenceElevation(ent, z);
    else if (ent.Is(L"TEXT"))
    {
        // Group 11 is the alignment point and must move together with the insertion point in group
        // 10.
        if (SetGroupsZ(ent, 10, 11, z))
            ent.Modify();
    }
    else if (ent.Is(L"MTEXT"))
    {
        // Group 10 only: in an MTEXT group 11 is the text direction, and a Z there would tilt the
        // text.
        if (SetGroupsZ(ent, 10, 10, z))
            ent.Modify();
    }
    else if (ent.Is(L"POINT"))
    {
        TAcDbObjectPtr<AcDbPoint> point(id, AcDb::kForWrite);
        if (point)
        {
            AcGePoint3d p = point->position();
            point->setPosition(AcGePoint3d(p.x, p.y, z));
        }
    }
    else if (ent.Is(L"ELLIPSE"))
        SetCentreZ<AcDbEllipse>(id, z);
    else if (ent.Is(L"SPLINE"))
        SetSplineElevation(id, z);
}

void CmdSetElevation()
{
    // Preset because Enter leaves the variable untouched.
    double z = 0.0;
    // Enter keeps 0; Esc takes the command back before anything is asked.
    if (acedGetReal(L"\n请输入新的标高:<0>", &z) == RTCAN)
        return;
    TPickEntSet pickFirst = DocGetPickFirst();
    pickFirst.Free();
    TPickEntSet set;
    if (SelectEntities(L"\n选择需要修改标高的对象:", set) != 5100 || set.IsEmpty())
        return;
    // Started after the last early return, so the restore below is reached whenever the meter is
    // shown.
    acedSetStatusBarProgressMeter(L"修改中...", 0, set.Length());
    for (int i = 0; i < set.Length(); ++i)
    {
        SetEntityElevation(set[i], z);
        acedSetStatusBarProgressMeterPos(i);
    }
    acedRestoreStatusBar();
}
