// Putting a block of a library into the drawing.
#pragma once

#include "platform/host/geometry.h"
#include "platform/host/objectid.h"

// A reference of a block defined in the drawing, at the point with the
// uniform scale and the rotation (radians), on the layer (made when
// missing), with its attributes, in the current space. The second scale is
// not used. Null when the block is not defined.
AcDbObjectId InsertBlock(const wchar_t* blockName, AcGePoint3d point, double scale, double scale2,
                         double rotation, const wchar_t* layer);
