// The water-supply pipe kinds: which system a pipe layer carries and which
// layer that system's texts go on.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/pipe/pipeents.h"

// The system of the kind whose plan or riser layer this is (names compared
// exactly); 0 for any other layer.
TPipeSys::SysType GetPipeSysByLayer(const wchar_t* layerName);
// The text layer of a system; empty for a value no kind has.
CString GetTextLayBySys(TPipeSys::SysType sysType);
