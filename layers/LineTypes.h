// Line types put into the current drawing.
#pragma once

// Makes sure the working drawing has the line type: 1 when it has it
// already or it loads from "ACAD.lin", failing that from "ACADISO.lin", both
// in the product's sys folder; 0 (after a message box) when neither file
// gives it.
int AddLineType(const wchar_t* name);
