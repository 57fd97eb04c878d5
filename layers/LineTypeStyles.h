// The two text styles that the module's text line types draw their texts
// in, made in the current drawing on first need.
#pragma once

#include "platform/host/objectid.h"

// The style named g_csLineTypeStyle (fixed height g_dLineTypeHeight), made
// when the drawing lacks it.
AcDbObjectId InitLineTypeTextStyle();
// "LU_LINETYPE_THUND" (fixed height 5.5), the style of the "×" line type,
// made when the drawing lacks it.
AcDbObjectId InitLineTypeThundStyle();
