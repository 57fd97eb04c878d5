// A selection shown following the cursor, rotated about or moved from a
// base point, then changed for good by the host's own ROTATE or MOVE so
// that the change is an ordinary undoable command; and the one wall line or
// arc, or window or column block, at a point.
//
// The two drags share one base point, so they are not re-entrant.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/tpoint.h"

// Rotates the set about base (UCS) by the angle shown with the cursor or
// typed in degrees. The status of ROTATE; RTERROR for an empty answer or a
// typed angle that is no number or too small to turn anything (the set stays
// highlighted); the drag's own status when it is cancelled or fails.
int DragRotate(TPickEntSet& set, TADSGePoint3d base, const wchar_t* prompt);
// Moves the set from base (UCS) to the point picked. The status of MOVE, or
// the drag's own status when it ends without a point.
int DragMove(TPickEntSet& set, TADSGePoint3d base, const wchar_t* prompt);

// The single wall line or arc crossing the square of half side 5 around the
// point; the empty entity when there is none or more than one.
TEntitySet GetPtOnWall(TADSGePoint3d point);
// The same for a window or column block.
TEntitySet GetPtOnWindow(TADSGePoint3d point);
