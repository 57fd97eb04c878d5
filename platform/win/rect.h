// Win32 rectangle helpers. A rectangle holds the points with
// left <= x < right and top <= y < bottom; one with no area is empty.
#pragma once

#include "platform/win/windef.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT pt);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// Empty (and FALSE) when the two do not overlap.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
// Empty rectangles take no part; FALSE when the union is empty.
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
