#include "platform/host/objectid.h"
#include "platform/host/onethreadlock.h"

#include "platform/host/database.h"
#include "platform/host/objectmemory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cwchar>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

const AcDbObjectId AcDbObjectId::kNull;

namespace
{
// Blocks of stubs, never freed; a stub is live while its db is set. Freed
// stubs wait in a queue so that an id kept past its database does not at
// once name a new object. Checking an id takes no lock: blocks are only
// added, and a block is listed only once it is made.
constexpr size_t kFirstBlock = 1024;
constexpr size_t kLargestBlock = 65536;
constexpr size_t kMaxBlocks = 8192; // half a billion stubs
static_assert(kMaxBlocks <= 65536, "a block index is kept in 16 bits");
constexpr size_t kQuarantine = 65536;

struct StubBlock
{
    const AcDbStub* begin;
    const AcDbStub* end;
};

struct StubRegistry
{
    std::mutex lock; // taking and releasing stubs
    StubBlock blocks[kMaxBlocks] = {};
    std::atomic<size_t> blockCount{0};
    // The block that held the last id checked in each megabyte of memory
    // (by address, folded), looked at first: ids checked in turn lie in a
    // few blocks (the objects being read, their block, their layer), and a
    // single block remembered turned over at every turn. Only hints: any
    // index below the count is a block, and the block is still checked.
    static constexpr size_t kHints = 256;
    mutable std::atomic<uint16_t> hints[kHints] = {};
    AcDbStub* fresh = nullptr; // unused tail of the newest block
    AcDbStub* freshEnd = nullptr;
    size_t nextBlock = kFirstBlock;
    std::deque<AcDbStub*> released;

    bool contains(const AcDbStub* p) const
    {
        const auto at = reinterpret_cast<uintptr_t>(p);
        auto in = [&](size_t k)
        {
            const auto b = reinterpret_cast<uintptr_t>(blocks[k].begin);
            return at >= b && at < reinterpret_cast<uintptr_t>(blocks[k].end);
        };
        auto aligned = [&](size_t k)
        { return (at - reinterpret_cast<uintptr_t>(blocks[k].begin)) % sizeof(AcDbStub) == 0; };
        const size_t count = blockCount.load(std::memory_order_acquire);
        std::atomic<uint16_t>& hint = hints[(at >> 20) % kHints];
        if (const size_t k = hint.load(std::memory_order_relaxed); k < count && in(k))
            return aligned(k);
        // The newest blocks are the largest and hold most ids.
        for (size_t k = count; k-- > 0;)
            if (in(k))
            {
                hint.store(static_cast<uint16_t>(k), std::memory_order_relaxed);
                return aligned(k);
            }
        return false;
    }

    AcDbStub* take()
    {
        if (released.size() > kQuarantine)
        {
            AcDbStub* s = released.front();
            released.pop_front();
            return s;
        }
        if (fresh == freshEnd)
        {
            const size_t k = blockCount.load(std::memory_order_relaxed);
            if (k == kMaxBlocks)
                throw std::bad_alloc();
            auto* block = new AcDbStub[nextBlock];
            fresh = block;
            freshEnd = block + nextBlock;
            blocks[k] = StubBlock{block, freshEnd};
            blockCount.store(k + 1, std::memory_order_release);
            nextBlock = std::min(nextBlock * 2, kLargestBlock);
        }
        return fresh++;
    }
};

std::atomic<uint64_t> g_lookupEpoch{1};

StubRegistry& stubs()
{
    static StubRegistry* r = new StubRegistry(); // outlives every database, even static ones
    return *r;
}

// Stubs are taken one by one as a drawing is read.
template <class F> auto withStubs(F f)
{
    StubRegistry& r = stubs();
    return zhost::underLockOnceThreaded(r.lock, [&] { return f(r); });
}

// The ids' own checks call this directly rather than through the exported
// function.
bool liveStub(const AcDbStub* stub)
{
    return stub && stubs().contains(stub) && stub->db != nullptr;
}
} // namespace

namespace zhost
{
AcDbStub* allocStub(AcDbDatabase* db, AcDbHandle h)
{
    return withStubs(
        [&](StubRegistry& r)
        {
            AcDbStub* s = r.take();
            *s = AcDbStub();
            s->db = db;
            s->handle = h;
            return s;
        });
}
void releaseStubs(AcDbStub* const* list, size_t count, std::vector<AcDbObject*>& objects)
{
    withStubs(
        [&](StubRegistry& r)
        {
            for (size_t i = 0; i < count; ++i)
            {
                if (i + kFetchAhead < count)
                    prefetchForWrite(list[i + kFetchAhead], sizeof(AcDbStub));
                if (list[i]->object)
                    objects.push_back(list[i]->object);
                *list[i] = AcDbStub();
                r.released.push_back(list[i]);
            }
        });
    moveLookupEpoch();
}
bool isLiveStub(const AcDbStub* stub)
{
    return liveStub(stub);
}
uint64_t lookupEpoch()
{
    return g_lookupEpoch.load(std::memory_order_relaxed);
}
void moveLookupEpoch()
{
    g_lookupEpoch.fetch_add(1, std::memory_order_relaxed);
}
} // namespace zhost

AcDbHandle::AcDbHandle(const wchar_t* hex)
{
    if (!hex || !*hex)
        return;
    uint64_t v = 0;
    int digits = 0;
    for (const wchar_t* p = hex; *p; ++p)
    {
        wchar_t c = *p;
        int d;
        if (c >= L'0' && c <= L'9')
            d = c - L'0';
        else if (c >= L'a' && c <= L'f')
            d = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            d = c - L'A' + 10;
        else
            return; // not a handle: stays null
        if (++digits > 16)
            return;
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    m_value = v;
}

std::wstring AcDbHandle::text() const
{
    wchar_t buf[17];
    swprintf(buf, 17, L"%llX", static_cast<unsigned long long>(m_value));
    return buf;
}

bool AcDbObjectId::isValid() const
{
    return liveStub(m_stub);
}

bool AcDbObjectId::isErased() const
{
    return liveStub(m_stub) && m_stub->object && m_stub->object->isErased();
}

bool AcDbObjectId::isResident() const
{
    return liveStub(m_stub) && m_stub->object != nullptr;
}

AcDbDatabase* AcDbObjectId::database() const
{
    return liveStub(m_stub) ? m_stub->db : nullptr;
}

AcDbHandle AcDbObjectId::handle() const
{
    return liveStub(m_stub) ? m_stub->handle : AcDbHandle();
}

AcDbObjectId& AcDbObjectId::setFromOldId(int64_t oldId)
{
    AcDbStub* s = reinterpret_cast<AcDbStub*>(oldId);
    m_stub = liveStub(s) ? s : nullptr;
    return *this;
}

bool AcDbObjectId::operator<(const AcDbObjectId& o) const
{
    if (m_stub == o.m_stub)
        return false;
    if (!m_stub || !o.m_stub)
        return m_stub == nullptr;
    if (m_stub->db != o.m_stub->db)
        return std::less<const void*>()(m_stub->db, o.m_stub->db);
    return m_stub->handle < o.m_stub->handle;
}
