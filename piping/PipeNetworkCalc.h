// The data a network tree needs before it is numbered and calculated:
// pipe lengths (accumulated from the root), DN and slope, sprinklers' K
// factors; and the small calculation routines the sibling calculation
// modules share. The walks run on explicit stacks, in the order a
// depth-first walk with the children in order gives.
#pragma once

#include "piping/PipeNetwork.h"

// Every pipe node of the subtree takes its pipe's length.
void CalcPipeLength(SSearchPipeList* node);
// Every node of the subtree ends with the length of the pipes from the
// root to it, itself included; the parent pointers are set on the way. A
// node that is no pipe keeps what it held and adds its parent's length,
// so a second call adds it once more.
void CalcPipeLength2(SSearchPipeList* node, SSearchPipeList* parent);
// As CalcPipeLength2, and pipes also take their DN and slope (per mille),
// sprinklers their K factor and the in-set flag when they are in
// sprinklers. 0 at the first plan pipe with a negative DN (what was filled
// before it stays), else 1.
int CalcLstPipeLength(SSearchPipeList* node, SSearchPipeList* parent, TPickEntSet& sprinklers);

// The slope of a pipe that is not a riser; 0.0 for a slope above 10.0 and
// for anything else.
double GetPipeGradient(TEntitySet ent);
// A length in millimetres as metres: four decimals when the tenth of a
// millimetre is not zero, three when the millimetre is not, else two;
// the digits are judged on the length rounded to a tenth of a millimetre.
CString I2Str(double mm);
// y at x on the line through (min x, min y) rising to (max x, max y);
// -1.0 for a negative y or equal x0 and x1.
double GetValBetween2(double y0, double y1, double x0, double x1, double x);
// The fill ratio h/D of a circular pipe at a flow ratio (flow over the
// full pipe's flow), interpolated in the table of partly filled pipes.
double GetFullByPercentQ(double q);
