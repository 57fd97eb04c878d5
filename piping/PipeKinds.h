// The 35 water-supply pipe kinds (index 0 to 34, the order of the per-kind
// settings): each kind's plan and riser layer, system type, display name,
// text layer and dimension layer, the translations between them, and the
// creation of a pipe layer with its kind's line type. Layer names are
// compared exactly, with regard to case.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/entset.h"
#include "platform/mfc/cstring.h"
#include "platform/pipe/pipeents.h"

// The system of the kind whose plan or riser layer this is; 0 for any
// other layer.
TPipeSys::SysType GetPipeSysByLayer(const wchar_t* layerName);
// The kind index of the kind whose plan or riser layer this is; -1 for any
// other layer.
int GetPipeLayerIdxByName(const wchar_t* layerName);
// The kind index of a system type; -1 for a value no kind has.
int GetPipeLayerIdxBySys(TPipeSys::SysType sysType);
// The plan layer of a kind; empty outside 0 to 34.
CString GetPipeLayerByIdx(int index);
// The display name of a system. A customisable kind's comes from field 5
// of its plan layer's line in "LAYERDEF.DAT" (empty when the file has no
// such line), its default when the file is missing. Empty for a value no
// kind has.
CString GetPipeNameBySys(TPipeSys::SysType sysType);
// The text and dimension layers of a system; empty for a value no kind has.
CString GetTextLayBySys(TPipeSys::SysType sysType);
CString GetDimLayBySys(TPipeSys::SysType sysType);
// The dimension layer of the kind whose plan layer this is; LAY_TEXT for
// any other layer, riser layers included.
CString GetDimLayerNameByPipeLayer(const CString& layerName);
// The layer of a pipe entity; empty for anything else.
CString GetPipeLayer(TEntitySet ent);
// The text layer of a pipe entity's own system; empty for anything else.
CString GetPipeTextLayByEnt(TEntitySet ent);
// The layer's id, made when the drawing lacks it; a new plan or riser
// layer of a kind takes the kind's line type from g_csKuvLineType.
AcDbObjectId InitPipeLayer(const wchar_t* layerName);
