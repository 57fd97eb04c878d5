// "bdct", once the split dialog is confirmed: one drawing file per frame,
// with the drawing's line-type scale, configuration objects and standard
// fonts, each opened once to be zoomed and saved again.
#pragma once

#include "platform/host/objectid.h"
#include "platform/mfc/cstring.h"

class AcDbDatabase;
class CSplitDwgDlg;
class TDbConfig;
class TDbPsConfig;

struct SSplitOpenRequest
{
    wchar_t path[256];
    int close; // 1: close the sheet after its second save
};
extern SSplitOpenRequest g_splitOpenRequest;

// What every sheet takes from the drawing, read before the dialog opens.
struct SSplitSource
{
    double ltscale = 1.0;
    TDbPsConfig* psConfig = nullptr; // a clone, or null when the drawing has none
    TDbConfig* config = nullptr;     // a clone: the drawing has a configuration object
    bool hasFonts = false;
    CString fontFile;
    CString bigFontFile;
    // Deletes the clones.
    void Release();
};
void ReadSplitSource(SSplitSource& source);

// Writes the sheets of the dialog's records into its folder.
void WriteSplitSheets(const CSplitDwgDlg& dlg, const SSplitSource& source);

// The copy of an object of the working drawing in the target (its block
// table the owner, records of the same name replaced); null on failure.
AcDbObjectId CloneObjectToDatabase(AcDbObjectId id, AcDbDatabase* target);
// Run in the application context: opens the sheet, has it zoomed and saved
// again, and closed when asked.
void OpenSplitDrawing(void* request);
