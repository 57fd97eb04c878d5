// Numbering the nodes of a network tree: the next node to number, the
// number written into the tree and drawn beside its node, and pipe
// sections named by their two end nodes ("1-2"). Fittings, sprinklers and
// hydrants, and other objects take numbers; pipes, wells and pools do not.
#pragma once

#include "piping/PipeNetwork.h"

// Draws n beside the pipe node on the calculation text layer: 1, or 0
// (nothing drawn) for an object that is no pipe node.
int DoDimSerialNumber(AcDbObjectId node, int n);
// Numbers the node and its unnumbered ancestors from n upward, stopping
// at the first numbered one or at one whose number cannot be drawn (that
// node keeps the number written into it); the next free number.
int DoSerialNumber2(SSearchPipeList* node, int n);
// The node to number next in the subtree, or best when none beats it.
SSearchPipeList* GetNextDimNode2(SSearchPipeList* node, SSearchPipeList* best);
// The nearest number of a fitting or sprinkler from the node toward the
// root; 0 when there is none.
int GetAncestorSerial(SSearchPipeList* node);
// The same for numbers marked 255.0; without one, the root's number when
// it is a numbered fitting or sprinkler, else 0.
int GetFirstAncestorSerial(SSearchPipeList* node);
// Every pipe of the subtree with a parent is named downstream-upstream
// from the numbers at its ends ("末端" for an unnumbered root).
void DoDimPipeSerialNumber(SSearchPipeList* node);
