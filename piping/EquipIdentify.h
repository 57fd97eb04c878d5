// What an object of a water-supply drawing is: the display name and kind
// of equipment and fittings, the block an appliance is drawn with, the
// equipment at a point, a list of distinct equipment, well numbers, and the
// yes-or-no tests by class and by library member.
//
// Appliances tell themselves apart only by their library block
// ("$KuvSys$00000125") or that block's description in the library table.
// Every object is opened for reading and closed before the call returns.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/tpoint.h"
#include "platform/mfc/cstring.h"

// The block name, display name and kind (2 equipment, 3 fitting) of an
// equipment or fitting; 1 when recognised, else 0. The block name is
// emptied first; name and kind keep what they held until they are known.
// Some sprinklers and hydrants are named after a library block that is
// loaded into the drawing here.
int GetEquipNameById(AcDbObjectId id, CString& blockName, CString& name, int& kind);
// The block name of an equipment, a valve or a block reference; empty for
// anything else.
CString GetEquipBlkName(TEntitySet ent);
// The one equipment on the layer crossing the square of the half size
// around the point (world): the point moves to its position. The empty
// entity, the point left alone, when none or several are there.
TEntitySet GetEquipmentByPt(TADSGePoint3d& pt, int half, const wchar_t* layer);
// Appends the id when it is an equipment not yet in the list: 1, else 0.
int IsAppandEquip(TDPtrList<AcDbObjectId>& list, AcDbObjectId id);
// The number text of a well; empty for anything else.
CString GetWellName(AcDbObjectId id);
CString GetWellName(TEntitySet ent);

int IsEquipment(AcDbObjectId id);
int IsValve(AcDbObjectId id);
int IsPipeLabel(AcDbObjectId id);
int IsPool(AcDbObjectId id);
// A well with a number whose library description names a well ("井").
int IsWell(AcDbObjectId id);
// The entity form counts the system-diagram sprinklers too (names equal to
// a member); the id form only plan sprinklers (names containing one).
int IsSprinkler(TEntitySet ent);
int IsSprinkler(AcDbObjectId id);
int IsSysSprinkler(AcDbObjectId id);
int IsPlanHydrant(AcDbObjectId id);
// Every hydrant by its library description ("消火栓"); the id form leaves
// out system-diagram and outdoor hydrants.
int IsHydrant(TEntitySet ent);
int IsHydrant(AcDbObjectId id);
