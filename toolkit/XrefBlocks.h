// The external-reference blocks of a drawing that stand in it through
// exactly one reference, each with that reference's transform. A block
// shown more than once has no one place, so it is passed over.
#pragma once

#include "platform/host/database.h"
#include "platform/host/geometry.h"
#include "platform/host/symtab.h"

#include <functional>

// Calls `visit` with each such block (open for read; the walker closes it)
// and the transform from its own coordinates to the drawing's; the walk
// ends when `visit` answers true.
void ForEachSingleXref(
    AcDbDatabase* db,
    const std::function<bool(AcDbBlockTableRecord* block, const AcGeMatrix3d& xform)>& visit);
