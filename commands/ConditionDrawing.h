// "ztjt": an architecture plan becomes a condition drawing, the base on
// which pipes, ducts or wires are drawn: what the dialog does not keep is
// erased, door and window numbers are hidden, and columns and walls lose
// their fill, all in one undo group.
#pragma once

void CmdConditionDrawing();
