// Block definitions by name and by id, the sibling block-library manager
// reached through its AutoLISP function, and the library lookups the
// network and the system diagrams share: a member's description and a
// member loaded as a block, both refusing library and member names from
// drawing data that would lead a path out of the library folder.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/cstring.h"

// The block definition of that name in the current drawing; null when
// there is none.
AcDbObjectId GetBlkIdByName(const wchar_t* name);
// The name of the block definition; empty when the id does not open as
// one.
CString GetBlkNameById(AcDbObjectId id);
// Opens the block-library manager of the sibling module "zor_blklib" (its
// AutoLISP function "ITkw") with the library, the flag and the text, and
// takes the text it answers. The module is loaded from the application
// folder only. 1 when the manager answered (a non-text answer leaves the
// text alone), 0 when the module is missing, the call failed or the
// manager answered nil.
int InvokeTkwMan(const wchar_t* library, int flag, TWCString& text);

// Module-internal.
// The item of the member in the table folder + library + ".tk"; empty
// (nothing opened) when either name could lead elsewhere.
CString GetLibMemberDesName(const wchar_t* folder, const wchar_t* library, const wchar_t* member);
// LoadDwbBlock of the member of the archive folder + library, or of a
// library reference "LIB(member)" in the library folder; RTERROR, nothing
// loaded, when a name could lead elsewhere.
int LoadLibMember(const wchar_t* folder, const wchar_t* library, const wchar_t* member, wchar_t* blockName,
                  int bufLen = 256);
int LoadLibReference(const wchar_t* reference, wchar_t* blockName, int bufLen = 256);
