#include "platform/host/objectmemory.h"
#include "platform/host/onethreadlock.h"

#include <mutex>
#include <new>

namespace
{
// Sizes are rounded up to 16 bytes (the heap's alignment); larger objects
// than kLargest are rare and go to the heap. Slabs are never given back:
// what a closed drawing freed serves the next one.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kClasses = kLargest / kGrain + 1;
constexpr std::size_t kSlab = 64 * 1024;

struct FreeBlock
{
    FreeBlock* next;
};

struct Pools
{
    std::mutex lock; // only once the process has a second thread
    FreeBlock* free[kClasses] = {};
    char* next[kClasses] = {};
    char* end[kClasses] = {};

    void* take(std::size_t k)
    {
        if (FreeBlock* b = free[k])
        {
            free[k] = b->next;
            // The next one is fetched while this one is filled (its
            // constructor writes every line of it).
            if (b->next)
                zhost::prefetchForWrite(b->next, k * kGrain);
            return b;
        }
        const std::size_t size = k * kGrain;
        if (static_cast<std::size_t>(end[k] - next[k]) < size)
        {
            next[k] = static_cast<char*>(::operator new(kSlab));
            end[k] = next[k] + kSlab / size * size;
        }
        void* p = next[k];
        next[k] += size;
        return p;
    }
    void give(void* p, std::size_t k)
    {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = free[k];
        free[k] = b;
    }
};

Pools& pools()
{
    static Pools* p = new Pools(); // objects may be freed after static destructors ran
    return *p;
}

// The sanitizers' builds keep the heap, whose checks (use after free,
// leaks) the pools would hide.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false; // clang names it this way
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif
} // namespace

namespace zhost
{
void* allocateObjectMemory(std::size_t size)
{
    if (!kPooled || size > kLargest)
        return ::operator new(size);
    const std::size_t k = (size + kGrain - 1) / kGrain;
    Pools& p = pools();
    return zhost::underLockOnceThreaded(p.lock, [&] { return p.take(k); });
}

void freeObjectMemory(void* ptr, std::size_t size) noexcept
{
    if (!ptr)
        return;
    if (!kPooled || size > kLargest)
    {
        ::operator delete(ptr);
        return;
    }
    const std::size_t k = (size + kGrain - 1) / kGrain;
    Pools& p = pools();
    zhost::underLockOnceThreaded(p.lock, [&] { p.give(ptr, k); });
}
} // namespace zhost
