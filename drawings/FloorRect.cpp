/*
 * Holds the shared work on floor frames: finding them, marking them, asking for a new floor's
 * data, and making or editing a frame. Defining a floor marks the existing frames during the
 * prompts, restores their marks, and creates the new frame if the input was complete. Editing
 * copies the values out of the frame, runs the dialog, and writes back after a name check. Prompts
 * are answered in the current UCS, while frames are stored in world coordinates.
 */
#include "drawings/FloorRect.h"

#include "drawings/EditFloorRectDlg.h"

#include "platform/host/dbobject.h"
#include "platform/host/editor.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/hostdlg.h"
#include "toolkit/DbHelpers.h"

namespace
{
// A point prompt answered in the current UCS, taken into the world.
int AskWorldPoint(const wchar_t* prompt, TADSGePoint3d& world, TADSGePoint3d* ucs = nullptr)
{
    ads_point pt;
    if (acedGetPoint(nullptr, prompt, pt) != RTNORM)
        return 0;
    if (ucs)
        *ucs = TADSGePoint3d(pt[0], pt[1], pt[2]);
    world = UcsToWcs(TADSGePoint3d(pt[0], pt[1], pt[2]), 0);
    return 1;
}

// The frame names of the drawing but one, for the name test of a renamed
// frame.
void OtherFrameNames(AcDbObjectId except, TWCStringList& names)
{
    TPickEntSet frames;
    SelectFloorRects(frames);
    for (AcDbObjectId id : frames.Ids())
    {
        // The frame being renamed is left out; otherwise confirming the dialog with its name
        // unchanged would count as a clash.
        if (id == except)
            continue;
        TAcDbObjectPtr<TDbFloorRect> frame(id, AcDb::kForRead);
        if (frame)
            names.AppendCopy(frame->GetName());
    }
}
} // namespace

int SelectFloorRects(TPickEntSet& frames)
{
    // Mode X searches the whole database rather than what is visible, and the filter's group code
    // 0 restricts it to the frame entity type.
    TRBList filter(0, L"ZOR_FLOORRECT");
    return frames.Get(L"X", filter);
}

void TFloorMarks::Mark(TDbFloorRect* frame)
{
    // The old mark is recorded before it is overwritten. The frame must already be open for write.
    m_saved.emplace_back(frame->objectId(), frame->GetMarkFlag());
    frame->SetMarkFlag(1);
}

void TFloorMarks::Restore()
{
    for (const auto& [id, mark] : m_saved)
    {
        TAcDbObjectPtr<TDbFloorRect> frame(id, AcDb::kForWrite);
        // A frame that can no longer be opened, for instance one erased since, is passed over.
        if (frame)
            frame->SetMarkFlag(mark);
    }
    // With the list emptied, a second Restore changes nothing.
    m_saved.clear();
}

double AskFloorHeight()
{
    double height = 3.0;
    // Enter and a cancel keep the default and the input goes on.
    ads_real typed = 0.0;
    if (acedGetReal(L"\n楼层高：<3.0m>", &typed) == RTNORM)
        height = typed;
    // Figures above 900 are taken as millimetres and turned into metres: 3300 becomes 3.3, while
    // 3.0 and even 900 stay as typed.
    if (height > 900.0)
        height /= 1000.0;
    return height;
}

int GetFloorInput(TADSGePoint3d& basePoint, CString& name, double& floorHeight, TADSGePoint3d& corner1,
                  TADSGePoint3d& corner2, const TWCStringList& existingNames)
{
    if (!AskWorldPoint(L"\n请点选楼层基点<退出>:", basePoint))
        return 0;
    basePoint.z = 0.0;

    wchar_t buf[256] = L"";
    if (acedGetString(0, L"\n请输入楼层名称<退出>:", buf) != RTNORM || buf[0] == L'\0')
        return 0;
    name = buf;
    // Checked right after the name is typed, so a taken name ends the input before the height and
    // corners are asked for.
    if (existingNames.Index(buf, 1) >= 0)
    {
        acutPrintf(kFloorNameTaken);
        return 0;
    }

    floorHeight = AskFloorHeight();

    TADSGePoint3d ucs1;
    if (!AskWorldPoint(L"\n请点该楼层一角<退出>:", corner1, &ucs1))
        return 0;
    // The corner prompt needs its start point in the current UCS, so the raw answer is used here
    // and not the world point in corner1.
    ads_point from = {ucs1.x, ucs1.y, ucs1.z};
    ads_point pt;
    if (acedGetCorner(from, L"\n请点该楼层对角<退出>:", pt) != RTNORM)
        return 0;
    corner2 = UcsToWcs(TADSGePoint3d(pt[0], pt[1], pt[2]), 0);
    corner1.z = 0.0;
    corner2.z = 0.0;
    return 1;
}

AcDbObjectId MakeFloorRect(const TADSGePoint3d& basePoint, const wchar_t* name, double floorHeight,
                           const TADSGePoint3d& corner1, const TADSGePoint3d& corner2, int mark)
{
    // The frame stores centre and size instead of corners: (0,0) and (10,6) give centre (5,3),
    // width 10 and height 6.
    LUGeRectAngle rect(corner1, corner2);
    auto* frame = new TDbFloorRect;
    frame->SetBasePoint(basePoint);
    frame->SetCenter(rect.Center());
    frame->SetWidth(rect.Width());
    frame->SetHeight(rect.Height());
    frame->SetName(name);
    frame->SetFloorHeight(floorHeight);
    frame->SetTextStyleId(InitTextStyle(0));
    frame->SetTextHeight(5.0, true);
    // Zero in the UCS taken to the world, so the layout follows the x axis of the UCS current at
    // creation.
    frame->SetLayoutRotation(AngleUcsToWcs(0.0));
    // A negative mark leaves the frame with the mark it was constructed with.
    if (mark >= 0)
        frame->SetMarkFlag(mark);
    return ZorExport::AddToCurrentSpace(frame, 1, nullptr);
}

void CmdDefineFloor()
{
    TPickEntSet frames;
    SelectFloorRects(frames);
    TFloorMarks marks;
    TWCStringList names;
    for (AcDbObjectId id : frames.Ids())
    {
        TAcDbObjectPtr<TDbFloorRect> frame(id, AcDb::kForWrite);
        if (!frame)
            continue;
        marks.Mark(frame);
        names.AppendCopy(frame->GetName());
    }

    TADSGePoint3d base, corner1, corner2;
    CString name;
    double height = 3.0;
    int ok = GetFloorInput(base, name, height, corner1, corner2, names);
    // Restored before the result is looked at, so a cancelled input also puts the old marks back.
    marks.Restore();
    if (ok)
        MakeFloorRect(base, name, height, corner1, corner2);
}

int EditFloorRect(AcDbObjectId id)
{
    CString name;
    double height = 0.0;
    {
        // The values are copied out in a block of their own so that the frame is not held open
        // while the modal dialog runs; it is opened again for write after the name is accepted.
        TAcDbObjectPtr<TDbFloorRect> frame(id, AcDb::kForRead);
        if (!frame)
            return 0;
        name = frame->GetName();
        height = frame->GetFloorHeight();
    }

    CAcModuleResourceOverride resources;
    CEditFloorRectDlg dlg;
    dlg.SetName(name);
    dlg.SetHeight(height);
    if (dlg.DoModal() != IDOK)
        return 0;

    // Two frames of one name are what every floor command guards against:
    // the edit refuses it as the definition does.
    CString newName = dlg.GetName();
    TWCStringList others;
    OtherFrameNames(id, others);
    // An index of 0 or more means another frame already has the name; the height typed with it is
    // then dropped as well.
    if (others.Index(newName, 1) >= 0)
    {
        acutPrintf(kFloorNameTaken);
        return 0;
    }
    TAcDbObjectPtr<TDbFloorRect> frame(id, AcDb::kForWrite);
    if (frame)
    {
        frame->SetName(newName);
        frame->SetFloorHeight(dlg.GetHeight());
    }
    return 0;
}
