#include "commands/ScreenCapture.h"

CPoint g_ptCaptureFrom(0, 0);
CPoint g_ptCaptureTo(0, 0);
