#include "platform/host/objectid.h"

#include "platform/host/database.h"

#include <cwchar>
#include <mutex>
#include <unordered_set>

const AcDbObjectId AcDbObjectId::kNull;

namespace
{
struct StubRegistry
{
    std::mutex lock;
    std::unordered_set<const AcDbStub*> live;
};
StubRegistry& stubs()
{
    static StubRegistry r;
    return r;
}
} // namespace

namespace zhost
{
void registerStub(AcDbStub* stub)
{
    auto& r = stubs();
    std::lock_guard<std::mutex> g(r.lock);
    r.live.insert(stub);
}
void unregisterStub(AcDbStub* stub)
{
    auto& r = stubs();
    std::lock_guard<std::mutex> g(r.lock);
    r.live.erase(stub);
}
bool isLiveStub(const AcDbStub* stub)
{
    if (!stub)
        return false;
    auto& r = stubs();
    std::lock_guard<std::mutex> g(r.lock);
    return r.live.count(stub) != 0;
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

void AcDbHandle::getIntoAsciiBuffer(wchar_t* buf, size_t size) const
{
    if (!buf || size == 0)
        return;
    std::wstring t = text();
    size_t n = t.size() < size - 1 ? t.size() : size - 1;
    wmemcpy(buf, t.c_str(), n);
    buf[n] = 0;
}

bool AcDbObjectId::isValid() const
{
    return m_stub && zhost::isLiveStub(m_stub);
}

bool AcDbObjectId::isErased() const
{
    return isValid() && m_stub->object && m_stub->object->isErased();
}

bool AcDbObjectId::isResident() const
{
    return isValid() && m_stub->object != nullptr;
}

AcDbDatabase* AcDbObjectId::database() const
{
    return isValid() ? m_stub->db : nullptr;
}

AcDbHandle AcDbObjectId::handle() const
{
    return isValid() ? m_stub->handle : AcDbHandle();
}

AcDbObjectId& AcDbObjectId::setFromOldId(int64_t oldId)
{
    AcDbStub* s = reinterpret_cast<AcDbStub*>(oldId);
    m_stub = zhost::isLiveStub(s) ? s : nullptr;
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
