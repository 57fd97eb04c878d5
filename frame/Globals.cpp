// Module-wide settings and the line-type texts shared by the water and the
// electrical products. Scalars are initialised data; the strings are built
// by the static initialisers when the module loads.
#include "frame/Globals.h"

// Set at start-up from the kernel's folders.
CString g_csDwbPath;
CString g_csSysPath;
int g_bToolbar = 1;
int g_iToolbarPos = 1;
int g_bLuOsnap = 1;
bool g_bAssisitantSnap = true;
// Last key seen by the table-cell editing filter.
int g_nKey = 0;
// Taken over by the block insertion jig; set by the sibling modules.
CString g_csInsBlkName;
double g_nInsBlkRotate = 0.0;

CString g_csLineTypeStyle = L"LU_LINETYPE";
CString g_csLineTypeChnShx = L"HZTXT";
CString g_csLineTypeEngShx = L"SIMPLEX";
double g_dLineTypeHeight = 3.0;
double g_dLineTypeScale = 0.8;
int g_bLineTypeByLayer = 0;
