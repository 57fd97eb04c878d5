// "tkgm2": every equipment and well drawing the block of a picked one is
// re-pointed to another block definition of the drawing, named by the user.
#pragma once

void CmdRenameBlock();
