// Switching layers on and off, or clearing them, by pointing at entities:
// "OpenAllLayer", "OpenSelLayer", "CloseSelLayer", "EraseSelLayer".
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/cstring.h"

// The layers the last "OpenSelLayer" or "CloseSelLayer" switched off, for
// the layer bar and the dialog of switched-off layers.
extern TWCStringList& g_lstClosedLayers;

void CmdOpenAllLayer();
void CmdOpenSelLayer();
void CmdCloseSelLayer();
void CmdEraseSelLayer();

// Switches one layer off, with the axis or window text layer that belongs
// to it ("X|AXIS" takes "X|AXIS_TEXT"); layer "0" stays on.
void CloseLayerWithPair(const wchar_t* layerName);

// The layer of the block reference, among those directly in the block of
// an external reference's block reference `xref`, whose block is `blockId`
// and whose extents (widened by 50 units) hold the world point; failing
// that the last such reference's layer, empty when there is none.
CString GetNestedRefLayerAt(TEntitySet xref, const AcGePoint3d& worldPoint, AcDbObjectId blockId);
