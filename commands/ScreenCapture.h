// The corners of the rectangle the screen capture ("tzzp") drags, in
// screen pixels.
#pragma once

#include "platform/mfc/types.h"

extern CPoint g_ptCaptureFrom;
extern CPoint g_ptCaptureTo;

// Converts an image file to a JPEG file at the quality (0 to 100): the
// source is read trying formatId first, then by its content. 1 when the
// JPEG was written; 0 for format id 0, a source that cannot be read or a
// failed save (the destination is then as it was).
int ConvertImageToJpeg(const wchar_t* source, const wchar_t* destination, unsigned formatId, float quality);
