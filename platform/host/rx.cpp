/*
 * Keeps the table of runtime classes. An AcRxClass enters itself when it is constructed, and the
 * find functions then look it up by exact name or by upper-cased DXF name under one lock.
 */
#include "platform/host/rx.h"

#include <cwctype>
#include <map>
#include <mutex>

namespace
{
std::wstring upper(const wchar_t* s)
{
    std::wstring r(s ? s : L"");
    for (auto& c : r)
        c = static_cast<wchar_t>(std::towupper(c));
    return r;
}

// Holds plain pointers, so a registered class must outlive its use here.
struct Registry
{
    std::mutex lock;
    std::map<std::wstring, AcRxClass*> byName;
    std::map<std::wstring, AcRxClass*> byDxf;
    std::vector<AcRxClass*> all;
};

// Built on first use, so that classes registering during static initialisation find it ready.
Registry& registry()
{
    static Registry r;
    return r;
}
} // namespace

AcRxClass::AcRxClass(const wchar_t* name, AcRxClass* parent, const wchar_t* dxfName, Factory create)
    : m_name(name ? name : L""), m_dxfName(dxfName ? dxfName : L""), m_parent(parent), m_create(create)
{
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    // A later class of the same name replaces the earlier one here, though both stay in the full
    // list.
    r.byName[m_name] = this;
    if (!m_dxfName.empty())
        r.byDxf.emplace(upper(m_dxfName.c_str()), this); // the first class to claim a DXF name keeps it
    r.all.push_back(this);
}

// A class counts as derived from itself.
bool AcRxClass::isDerivedFrom(const AcRxClass* other) const
{
    for (const AcRxClass* c = this; c; c = c->m_parent)
        if (c == other)
            return true;
    return false;
}

AcRxClass* acrxFindClass(const wchar_t* name)
{
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.byName.find(name ? name : L"");
    return it == r.byName.end() ? nullptr : it->second;
}

AcRxClass* acrxFindClassByDxfName(const wchar_t* dxfName)
{
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.byDxf.find(upper(dxfName));
    return it == r.byDxf.end() ? nullptr : it->second;
}

std::vector<AcRxClass*> acrxAllClasses()
{
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    return r.all;
}

AcRxClass* AcRxObject::desc()
{
    static AcRxClass s_class(L"AcRxObject", nullptr, L"", nullptr);
    return &s_class;
}
