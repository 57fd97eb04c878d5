// Memory of the database objects. A drawing makes and frees its objects by
// the hundred thousand, in a handful of sizes (lines, attributes, block
// references), and frees them all at once when it closes: free lists by
// size do that in a few instructions, where the general heap sorts and
// merges its blocks on every free.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zhost
{
void* allocateObjectMemory(std::size_t size);
void freeObjectMemory(void* p, std::size_t size) noexcept;

// A drawing's objects and stubs are out of the cache when a read takes their
// memory again or a closing frees it, one after the other: a walk over them
// asks for each this many turns before its own.
constexpr std::size_t kFetchAhead = 8;

// Asks for the lines of [p, p + bytes) (the first four at most), to be
// written; bytes is at least 1.
inline void prefetchForWrite(const void* p, std::size_t bytes) noexcept
{
    constexpr std::uintptr_t kLine = 64;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = at & ~(kLine - 1);
    const std::uintptr_t last = std::min(at + bytes - 1, first + 4 * kLine - 1);
    for (std::uintptr_t line = first; line <= last; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
}
} // namespace zhost
