// Floor frames: "lcjd" defines one from the user's input, the edit method
// changes a frame's name and floor height, and the floor commands share the
// input sequence, the frame builder and the mark flags.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/tpoint.h"

#include <vector>

#include "platform/mfc/afx.h"
class TPickEntSet;
class TWCStringList;

// The frame's object id; always 0 (the kernel's answer for "handled").
int EditFloorRect(AcDbObjectId id);

// "lcjd".
void CmdDefineFloor();

// The base point, name, floor height and two corners of a new frame, the
// points in the world with z 0. 1 when all was given, 0 on a cancel, an
// empty answer or a name the list holds (said at the command line).
int GetFloorInput(TADSGePoint3d& basePoint, CString& name, double& floorHeight, TADSGePoint3d& corner1,
                  TADSGePoint3d& corner2, const TWCStringList& existingNames);

// The floor height prompt: 3.0 unless a value is entered (Enter and a
// cancel keep it); above 900 the value is millimetres.
double AskFloorHeight();

// Appends a new axis-aligned frame over the two world corners to the current
// space; a mark of -1 leaves the kernel's initial mark. Its id, null when
// the drawing refused it.
AcDbObjectId MakeFloorRect(const TADSGePoint3d& basePoint, const wchar_t* name, double floorHeight,
                           const TADSGePoint3d& corner1, const TADSGePoint3d& corner2, int mark = -1);

// Every floor frame of the current drawing ("X" with the frame filter).
int SelectFloorRects(TPickEntSet& frames);

class TDbFloorRect;

// Marks frames with 1 for the time a command works with them and gives each
// back the mark it held, so that the marks an open floor manager keeps stay.
class TFloorMarks
{
public:
    TFloorMarks() = default;
    ~TFloorMarks() { Restore(); }
    TFloorMarks(const TFloorMarks&) = delete;
    TFloorMarks& operator=(const TFloorMarks&) = delete;

    // The frame is open for write.
    void Mark(TDbFloorRect* frame);
    void Restore();

private:
    std::vector<std::pair<AcDbObjectId, int>> m_saved;
};

// Said when a new frame would share its name with another.
inline constexpr const wchar_t* kFloorNameTaken = L"\n注意:楼层基点名称重复！";
