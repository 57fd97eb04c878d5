// Memory of the database objects. A drawing makes and frees its objects by
// the hundred thousand, in a handful of sizes (lines, attributes, block
// references), and frees them all at once when it closes: free lists by
// size do that in a few instructions, where the general heap sorts and
// merges its blocks on every free.
#pragma once

#include <cstddef>

namespace zhost
{
void* allocateObjectMemory(std::size_t size);
void freeObjectMemory(void* p, std::size_t size) noexcept;
} // namespace zhost
