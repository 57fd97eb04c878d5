// The text style in which the electrical product writes block attributes
// (g_csTextAttr), made in a drawing that lacks it.
#pragma once

#include "frame/InstalledFontList.h"
#include "platform/host/objectid.h"

// The style's id in the current drawing, made when missing from the
// attribute settings (its Chinese font a GB2312 TrueType face when one of
// that name is installed, else a big-font file); null when the drawing
// refuses it. An existing style is left as it is.
AcDbObjectId CreateAttributeTextStyle();

// The installed-font list the style is made from (refilled at each
// creation).
extern TInstalledFontList g_AttrTextFontList;
