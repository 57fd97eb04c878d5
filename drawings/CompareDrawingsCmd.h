// "tzbd": compares two drawing files inside the current drawing.
#pragma once

// The command handler: the dialog, the comparison, the times it took.
void CmdCompareDrawings();
