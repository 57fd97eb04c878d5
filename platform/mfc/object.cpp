/*
 * Records failed asserts and answers questions about run-time classes. ClassRegistration objects
 * fill one table of CRuntimeClass pointers while static objects are built, and FromName searches
 * that table. IsKindOf and IsSerializable ask GetRuntimeClass for the object's own descriptor and
 * then walk its bases or read its schema.
 */
#include "platform/mfc/object.h"

#include "platform/win/codepage.h"
#include "platform/win/record.h"

#include <cstring>
#include <string>
#include <vector>

namespace zmfc
{
void assertFailed(const char* file, int line, const char* expression)
{
    const char* base = std::strrchr(file, '/');
    std::string text = std::string(base ? base + 1 : file) + "(" + std::to_string(line) + "): " + expression;
    zwin::Recorder::instance().record(L"assert", Utf8ToWide(text));
}

static std::vector<CRuntimeClass*>& classTable()
{
    // A function-local static is built on first use, so a registration that runs before this
    // file's own statics still finds a ready vector.
    static std::vector<CRuntimeClass*> table;
    return table;
}

ClassRegistration::ClassRegistration(CRuntimeClass* cls)
{
    classTable().push_back(cls);
}
} // namespace zmfc

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                             nullptr};

CRuntimeClass* PASCAL CObject::GetThisClass()
{
    return const_cast<CRuntimeClass*>(&classCObject);
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return GetThisClass();
}

void CObject::Serialize(CArchive&) {}

void CObject::Dump(CDumpContext&) const {}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // Starts at this class, so a class counts as derived from itself; descriptors compare by
    // address, not by name.
    for (const CRuntimeClass* c = this; c; c = c->GetBaseClass())
        if (c == base)
            return TRUE;
    return FALSE;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR className)
{
    if (!className)
        return nullptr;
    // With duplicate names the one registered first wins.
    for (CRuntimeClass* c : zmfc::classTable())
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    return nullptr;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCWSTR className)
{
    return className ? FromName(WideToUtf8(className).c_str()) : nullptr;
}
