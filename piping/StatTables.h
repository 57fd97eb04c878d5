// Commands on material statistics tables: merging tables into a new one
// ("hbtj") and selecting again the objects a table row counts ("tjcx").
#pragma once

#include "platform/host/objectid.h"
#include "platform/mfc/cstring.h"

// 1 when the two block definitions of the current drawing hold as many
// live entities with the same overall extents; two missing blocks compare
// the same.
int IsSameBlk(CString first, CString second);

// The plan and riser layers of a pipe system name ("给水管线"); both empty
// for a name no pipe kind carries.
void GetPipeLayersByName(const wchar_t* sysName, CString& planLayer, CString& riserLayer);

void CmdMergeStatTables();
void CmdQueryStatRow();
