// The corners of the rectangle the screen capture ("tzzp") drags, in
// screen pixels.
#pragma once

#include "platform/mfc/types.h"

extern CPoint g_ptCaptureFrom;
extern CPoint g_ptCaptureTo;
