// "xgwz": a picked text or label edited where it stands, in an edit box
// laid over the drawing view; the kernel's own texts, and any pick made
// with Ctrl held, go to the object editor of the sibling module ("dxbj").
#pragma once

void CmdEditText();
