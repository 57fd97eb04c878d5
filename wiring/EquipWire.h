// A new wire between two equipment blocks, modelled on a wire already in
// the drawing: its layer, line type, width and labels, from the nearest
// connection points of the blocks to the rims of their connection circles.
// A switch beside a fluorescent lamp's tube is wired to the lamp's middle.
#pragma once

#include "platform/kernel/entset.h"

// 1 when the wire was drawn; 0 when a block gives no connection point or
// the drawing took no new wire.
int DrawPLineWireBy2Equip(TEntitySet wire, TEntitySet firstEquip, TEntitySet secondEquip);
