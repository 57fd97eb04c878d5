// "zzkx": the plan's columns become hollow (the two column blocks lose
// their fill and the drawing's fill flags are cleared), and the setters of
// those two flags of the drawing's configuration.
#pragma once

// The column-fill or wall-fill byte of the current drawing's configuration
// object: 1 when written, 0 when the drawing has none.
int SetDwgColumnFill(int value);
int SetDwgWallFill(int value);

// The column block of that name loses its fill: "_FZH" its first solid
// (drawn as its outline instead), "_YZH" its first polyline (a circle of
// radius 0.5 about the base point instead) and the nested references
// before it; hatches before either go. A missing block is left alone.
void HollowColumnBlock(const wchar_t* name);

void CmdHollowColumns();
