// Writing a bitmap to a Windows BMP file (the screen capture saves its
// picture this way before converting it).
#pragma once

#include "platform/win/gdi.h"

// Writes the bitmap as a 24-bit uncompressed BMP, rows bottom first, to a
// Windows path; 1 when written, 0 when the bitmap is unknown or the file
// cannot be written (a file that was there is then left as it was).
int SaveBitmapToFile(HBITMAP bitmap, LPCWSTR path);
