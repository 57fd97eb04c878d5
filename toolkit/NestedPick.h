// The piece the host's nested pick finds under a point, also inside blocks;
// the direction of a picked line; filleting two entities through the host's
// FILLET; the colour of a layer of the current drawing.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"

// The line, arc, polyline segment or first wall side under the point
// (world), in drawing coordinates, through any block references it lies
// in; the empty piece when the pick finds nothing (reported) or an entity of
// another kind (reported with its class). The entity is not looked at.
LUGeCurveSegment GetBlkPickSegment(TEntitySet entity, TADSGePoint3d point);

// Asks for a line, polyline, block or wall and writes the direction of the
// piece picked, in [0, pi], to angle: 5100. The status of the pick when
// nothing is picked (Enter, Esc: angle untouched), 0 when the entity yields
// no piece, -5002 for an arc piece.
int get_line_angle(double& angle);

// Fillets the two entities with the radius through "._FILLET", each picked
// at its midpoint; FILLETRAD is back at its old value afterwards.
void FilletEntity(TEntitySet first, TEntitySet second, double radius);

// The colour index of the layer of the current drawing, -1 when it has no
// such layer.
int GetLayerColorByDwg(const wchar_t* layer);
