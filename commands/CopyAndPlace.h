// "qwkb": a selection copied and the copy placed by dragging, turned,
// mirrored, aligned or given another base point on the way; each copy placed
// is the source of the next until the user ends.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/tpoint.h"

void CmdCopyAndPlace();

// Drags the set from the base point (current UCS) with the keywords of the
// placement prompt. 5100 when the set was placed, and the base point has
// then moved with it (an alignment places the set and leaves the base
// where it was); otherwise the status the user ended with, and the set
// stays where the drag left it.
int DragPlaceJig(TPickEntSet& set, TADSGePoint3d& base);
