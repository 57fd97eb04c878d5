// "gjtsj": command names of earlier versions, which carried a version
// prefix of four characters ending in "_", lose it in the product's command
// table zordata.dbf and in the host's alias file acad.pgp.
#pragma once

#include "platform/mfc/cstring.h"

// True, and the text emptied, when it is one of the old prefixes (exact).
bool UpgradeCommandPrefix(CString& prefix);

void UpgradeCommandTable();
void UpgradeAliasFile();

void CmdUpgradeCommandAliases();
