/*
 * Implements the global memory calls on the C heap, with one table that maps each live block's
 * address to its requested size and lock count. GlobalAlloc adds an entry and GlobalFree removes
 * it; the calls in between look the handle up first, so an address missing from the table is
 * refused without being dereferenced. One mutex guards the table. A block never moves, so locking
 * merely counts and returns the handle itself.
 */
#include "platform/win/globalmem.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace
{
struct Block
{
    SIZE_T bytes;
    int locks = 0;
};

struct State
{
    std::mutex mutex;
    std::map<void*, Block> blocks;
};

State& TheState()
{
    static State s;
    return s;
}
} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // A zero-sized block still gets an address of its own.
    void* p = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (p == nullptr)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    s.blocks[p] = Block{bytes};
    return p;
}

LPVOID GlobalLock(HGLOBAL block)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.blocks.find(block);
    if (it == s.blocks.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++it->second.locks;
    return block;
}

BOOL GlobalUnlock(HGLOBAL block)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.blocks.find(block);
    if (it == s.blocks.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The count stops at zero. After two locks the first unlock leaves 1 and returns TRUE, the
    // second leaves 0 and returns FALSE.
    if (it->second.locks > 0)
        --it->second.locks;
    SetLastError(ERROR_SUCCESS);
    return it->second.locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL block)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.blocks.find(block);
    if (it == s.blocks.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // This is the size asked for, so an empty block gives 0 although one byte was allocated.
    return it->second.bytes;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    if (block == nullptr)
        return nullptr;
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.blocks.find(block);
    if (it == s.blocks.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return block;
    }
    s.blocks.erase(it);
    std::free(block);
    return nullptr;
}

namespace zwin
{
bool IsGlobalBlock(HGLOBAL block)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.blocks.count(block) != 0;
}
} // namespace zwin
