// The extents of the current space's entities on a grid, so that window,
// crossing and fence selections look at the entities near their box
// instead of at every entity. Rebuilt when anything in the drawing has
// changed since it was made (its revision), the drawing or the space
// switched, or the space gained or lost entities.
#pragma once

#include "platform/host/objectid.h"

#include <cstdint>
#include <vector>

class AcDbDatabase;

namespace zhost
{
// Moved on by every change to an object of the database.
void bumpDatabaseRevision(const AcDbDatabase* db);
uint64_t databaseRevision(const AcDbDatabase* db);

// What selectableEntities gives, less the entities whose extents lie apart
// from the box (entities without extents are always given), in drawing
// order.
std::vector<AcDbObjectId> selectableEntitiesNear(double x0, double y0, double x1, double y1);
} // namespace zhost
