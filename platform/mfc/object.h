// CObject with run-time class information, the class macros, and ASSERT.
//
// Run-time classes: DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC give a class its
// CRuntimeClass (name, size, base); DYNCREATE adds a factory; SERIAL adds a
// schema and registers the class by name when the library holding it loads,
// so CRuntimeClass::FromName finds it. The base class is reached through a
// function, so static objects in different files may be built in any order.
//
// ASSERT records a failed condition (kind "assert") and goes on: the module's
// debug checks are observations in a headless test, never a crash.
#pragma once

#include "platform/win/windef.h"

#ifndef PASCAL
#define PASCAL
#endif
#ifndef afx_msg
#define afx_msg
#endif

class CArchive;
class CDumpContext;
class CObject;

namespace zmfc
{
// Records "file(line): expression" as an "assert" entry.
void assertFailed(const char* file, int line, const char* expression);
} // namespace zmfc

// The do/while wrapper makes the macro one statement, so it can stand before an else without
// braces. The condition is evaluated once, and #f passes its source text on as the recorded
// expression.
#define ASSERT(f)                                                                                            \
    do                                                                                                       \
    {                                                                                                        \
        if (!(f))                                                                                            \
            ::zmfc::assertFailed(__FILE__, __LINE__, #f);                                                    \
    } while (0)
// Expands to ASSERT without any build switch, so the expression is evaluated and may have side
// effects the program needs.
#define VERIFY(f) ASSERT(f)
// Tests the pointer for null and goes no further: AssertValid is not called on the object.
#define ASSERT_VALID(p) ASSERT((p) != nullptr)
#define ASSERT_POINTER(p, type) ASSERT((p) != nullptr)
// Calls through object, which must therefore be non-null; a failed ASSERT_VALID just before does
// not stop execution.
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
// The arguments vanish in preprocessing and are not evaluated, so they must not contain work the
// program relies on.
#define TRACE(...) ((void)0)
#define TRACE0(s) ((void)0)

// The schema flag that lets a class read older versions of itself.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000;

// Describes one class. The implementing macros fill it by position, so the order of the data
// members must match their initialiser lists. IsDerivedFrom compares addresses, hence a class
// needs exactly one descriptor.
struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF: not serialisable
    // Null for a class without a factory, in which case CreateObject returns null. The factories
    // written by the macros use new, and the object belongs to the caller.
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* (*m_pfnGetBaseClass)();

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // CObject has a null base function, so the result is null there and a walk up the bases ends.
    CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }

    // Registered (creatable or serialisable) classes by name; null if none.
    static CRuntimeClass* PASCAL FromName(LPCSTR className);
    static CRuntimeClass* PASCAL FromName(LPCWSTR className);
};

namespace zmfc
{
// Adds a class to the by-name table; used by IMPLEMENT_DYNCREATE/SERIAL.
struct ClassRegistration
{
    explicit ClassRegistration(CRuntimeClass* cls);
};
} // namespace zmfc

class CObject
{
public:
    // Overridden by the class macros, so the dynamic type answers. A class without them reports
    // its nearest base that has them.
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    virtual void Dump(CDumpContext& dc) const;

    BOOL IsKindOf(const CRuntimeClass* cls) const;
    BOOL IsSerializable() const;

    static const CRuntimeClass classCObject;
    // Casts const away so that the result fits the non-const pointers used elsewhere; the
    // descriptor itself is const and must not be written to.
    static CRuntimeClass* PASCAL GetThisClass();

protected:
    // Protected, so a CObject is built, copied or assigned only as part of a derived class.
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    static CRuntimeClass* PASCAL _GetBaseClass() { return nullptr; }
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// Leaves the class in its public section, so members declared after the macro are public until
// another access specifier follows.
#define DECLARE_DYNAMIC(class_name)                                                                          \
protected:                                                                                                   \
    static CRuntimeClass* PASCAL _GetBaseClass();                                                            \
                                                                                                             \
public:                                                                                                      \
    static const CRuntimeClass class##class_name;                                                            \
    static CRuntimeClass* PASCAL GetThisClass();                                                             \
    virtual CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* PASCAL CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

// The descriptor consists of a literal, a size, a schema and function addresses. With a constant
// schema it is initialised before dynamic initialisation starts, so registrations can take its
// address and reach its base in any order.
#define ZMFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfnNew)                             \
    CRuntimeClass* PASCAL class_name::_GetBaseClass()                                                        \
    {                                                                                                        \
        return RUNTIME_CLASS(base_class_name);                                                               \
    }                                                                                                        \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)),  \
                                                         schema, pfnNew, &class_name::_GetBaseClass};        \
    CRuntimeClass* PASCAL class_name::GetThisClass()                                                         \
    {                                                                                                        \
        return const_cast<CRuntimeClass*>(&class_name::class##class_name);                                   \
    }                                                                                                        \
    CRuntimeClass* class_name::GetRuntimeClass() const                                                       \
    {                                                                                                        \
        return RUNTIME_CLASS(class_name);                                                                    \
    }

// Neither creates nor registers: CreateObject returns null and FromName does not find the class.
#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    ZMFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

// Needs a default constructor. The class is found by FromName, yet IsSerializable stays FALSE
// because the schema is 0xFFFF.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* PASCAL class_name::CreateObject()                                                               \
    {                                                                                                        \
        return new class_name;                                                                               \
    }                                                                                                        \
    ZMFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, &class_name::CreateObject)              \
    static const ::zmfc::ClassRegistration _zmfc_init_##class_name(RUNTIME_CLASS(class_name));

// With schema 1, m_wSchema is 1 and IsSerializable gives TRUE; VERSIONABLE_SCHEMA | 1 stores
// 0x80000001. Passing 0xFFFF would mark the class as not serialisable. The class name is pasted
// into an identifier, so it must be unqualified.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                               \
    CObject* PASCAL class_name::CreateObject()                                                               \
    {                                                                                                        \
        return new class_name;                                                                               \
    }                                                                                                        \
    ZMFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, &class_name::CreateObject)             \
    static const ::zmfc::ClassRegistration _zmfc_init_##class_name(RUNTIME_CLASS(class_name));
