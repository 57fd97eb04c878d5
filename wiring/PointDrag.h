// Two small interactive routines for the electrical module: dragging a set
// of points onto one straight line through the cursor, and bringing one of
// its windows back over the host's main window.
#pragma once

#include "platform/kernel/tpoint.h"

class CWnd;

// Appends the points moved onto the line through the picked point in the
// direction (radians; negative: from the first to the last point) to out.
// 1 on a pick, 0 when the user cancelled.
int LstDemoDisplayPoint(TADSGePointList& in, TADSGePointList& out, double angle);

// Moves the window to (frame left + dx, screen y dy) when neither its top
// left nor its bottom right corner lies inside the host's main window.
void AdjustWndToViewport(CWnd* wnd, int dx, int dy);

// ---- inside the wire library

// The angle folded into [0, 2 pi) of the single-precision turn.
double FoldTurn(double angle);
// p moved across the direction onto the line through the cursor.
TADSGePoint3d MovePointToLine(const TADSGePoint3d& p, const TADSGePoint3d& cursor, double direction);
