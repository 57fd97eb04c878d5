// "tzzp": the user drags a rectangle over the host's main window with the
// left button, and its screen content is saved as a JPEG file chosen in a
// save dialog. A window-message filter watches the drag for one run while
// the command waits at the command line.
#pragma once

#include "platform/mfc/gdi.h"
#include "platform/mfc/types.h"

struct MSG;
class CWnd;

// A corner of the dragged rectangle, in client pixels of the main window;
// unset until the drag gives it a value.
struct SCaptureCorner
{
    CPoint pt{0, 0};
    bool set = false;
};

// The start corner (the press) and the end corner (the last move of the
// drag); both unset at load and at the start of each run.
extern SCaptureCorner g_ptCaptureFrom;
extern SCaptureCorner g_ptCaptureTo;

void CmdScreenCapture();

// Registers the filter (on non-zero, once) or removes it (0).
void SetScreenCaptureFilter(int on);
// The drag's window messages; never takes one, so the host still handles
// them all.
bool ScreenCaptureMsgFilter(MSG* msg);
// Sets the capture cursor and, while the left button drags, moves the
// rubber band to the point (client pixels of the main window): 1 when it
// moved the band.
int OnCaptureMouseMove(CPoint point);
// Copies the rectangle of the window's client area into a new bitmap
// compatible with the window's device context; false when no bitmap of
// that size can be made.
bool CaptureWindowRect(CWnd* window, const CRect& rect, CBitmap& bitmap);

// Converts an image file to a JPEG file at the quality (0 to 100): the
// source is read trying formatId first, then by its content. 1 when the
// JPEG was written; 0 for format id 0, a source that cannot be read or a
// failed save (the destination is then as it was).
int ConvertImageToJpeg(const wchar_t* source, const wchar_t* destination, unsigned formatId, float quality);
