// Conversion between result-buffer chains (entity data lists, extended
// data, filters) and group lists.
#pragma once

#include "platform/host/dxf.h"

struct resbuf;

namespace zhost
{
// Entity names become ids; a stale name becomes a null id.
DxfGroupList groupsFromRb(const resbuf* rb);
// A new chain the caller frees with acutRelRb; null for an empty list.
resbuf* rbFromGroups(const DxfGroupList& groups);
} // namespace zhost
