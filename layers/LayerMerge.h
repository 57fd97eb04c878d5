// Bringing the layers of a drawing received from elsewhere into the
// product's standard: the architecture tag on picked entities
// ("SetNemraLayTag", "ClearNemraLayTag"), moving picked entities and the
// references of picked blocks to a standard layer ("ChangeLayer2Kuv"),
// merging one layer into another ("hbtc") and converting a layer
// ("ConvertLayer").
#pragma once

#include "platform/kernel/entset.h"
#include "platform/mfc/cstring.h"

void CmdSetNemraLayTag();
void CmdClearNemraLayTag();
void CmdChangeLayer2Kuv();
void CmdMergeLayer();
void CmdConvertLayer();

// Moves one entity to the layer (sub-entities too, hidden layers refused).
// An entity that cannot be opened for write, or a layer the drawing lacks,
// leaves it where it is.
void SetEntityLayer(const TEntitySet& ent, const wchar_t* layer);

// The water product's standard layer for a layer name of other drawing
// programs ("GJ", "SB" ...; compared without regard to case), or empty.
CString GetConvertTargetLayer(const wchar_t* sourceLayer);
