// Commands on material statistics tables: merging tables into a new one
// ("hbtj") and selecting again the objects a table row counts ("tjcx").
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/cstring.h"

// 1 when the two block definitions of the current drawing hold as many
// live entities with the same overall extents; two missing blocks compare
// the same.
int IsSameBlk(CString first, CString second);

// The plan and riser layers of a pipe system name ("给水管线"); both empty
// for a name no pipe kind carries.
void GetPipeLayersByName(const wchar_t* sysName, CString& planLayer, CString& riserLayer);

// Selects again the pipes of a statistics row: the material (one of the
// materials, as the pipe table lists them), the model ("DN100")
// and, unless the system name is empty, the system's layers. The table's
// counted objects are searched when it names any, else every pipe.
void SelectRowPipes(AcDbObjectId tableId, const TWCStringList& materials, const CString& material,
                    const CString& model, const CString& sysName);
// The same for the objects drawn with a legend block.
void SelectRowBlocks(AcDbObjectId tableId, const CString& block, const CString& model, const CString& name);

void CmdMergeStatTables();
void CmdQueryStatRow();
