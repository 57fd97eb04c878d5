// Runtime classes: names, the class tree and the registry through which the
// host and the maker's libraries add their classes (with their DXF names).
#pragma once

#include <atomic>
#include <string>
#include <vector>

class AcRxObject;
struct DxfClassDecl;

class AcRxClass
{
public:
    using Factory = AcRxObject* (*)();

    // Registers the class under its name and, when it has one, its DXF name.
    AcRxClass(const wchar_t* name, AcRxClass* parent, const wchar_t* dxfName, Factory create);
    AcRxClass(const AcRxClass&) = delete;
    AcRxClass& operator=(const AcRxClass&) = delete;

    const wchar_t* name() const { return m_name.c_str(); }
    const wchar_t* dxfName() const { return m_dxfName.c_str(); }
    AcRxClass* myParent() const { return m_parent; }
    bool isDerivedFrom(const AcRxClass* other) const;
    // A new default object of this class, or null for abstract classes.
    AcRxObject* create() const { return m_create ? m_create() : nullptr; }

    // The DXF attributes the class itself declares (not its parents'); null
    // when it declares none. A declaration is not changed once it is set
    // (another one is set instead).
    const DxfClassDecl* dxfDecl() const { return m_dxf; }
    void setDxfDecl(const DxfClassDecl* decl)
    {
        m_dxf = decl;
        s_dxfDeclEpoch.fetch_add(1, std::memory_order_relaxed);
    }
    // Counts the declarations set, so that what is derived from them (a
    // class's flattened sections) is known to be still right.
    static unsigned dxfDeclEpoch() { return s_dxfDeclEpoch.load(std::memory_order_relaxed); }

private:
    std::wstring m_name;
    std::wstring m_dxfName;
    AcRxClass* m_parent;
    Factory m_create;
    const DxfClassDecl* m_dxf = nullptr;
    static inline std::atomic<unsigned> s_dxfDeclEpoch{0};
};

// Look-ups are case sensitive for class names ("AcDbLine") and ignore case
// for DXF names ("LINE", "line").
AcRxClass* acrxFindClass(const wchar_t* name);
AcRxClass* acrxFindClassByDxfName(const wchar_t* dxfName);
std::vector<AcRxClass*> acrxAllClasses();

class AcRxObject
{
public:
    virtual ~AcRxObject() = default;
    static AcRxClass* desc();
    virtual AcRxClass* isA() const { return desc(); }
    bool isKindOf(const AcRxClass* cls) const { return isA()->isDerivedFrom(cls); }
    static AcRxObject* cast(const AcRxObject* p) { return const_cast<AcRxObject*>(p); }
};

// Declares desc(), isA() and cast() for a runtime class.
#define ACRX_DECLARE_MEMBERS(CLASS)                                                                          \
public:                                                                                                      \
    static AcRxClass* desc();                                                                                \
    AcRxClass* isA() const override                                                                          \
    {                                                                                                        \
        return CLASS::desc();                                                                                \
    }                                                                                                        \
    static CLASS* cast(const AcRxObject* p)                                                                  \
    {                                                                                                        \
        return (p && p->isKindOf(CLASS::desc())) ? static_cast<CLASS*>(const_cast<AcRxObject*>(p))           \
                                                 : nullptr;                                                  \
    }

#define ZHOST_WIDEN2(x) L##x
#define ZHOST_WIDEN(x) ZHOST_WIDEN2(x)

// Defines desc() for a class with a default constructor. The static object
// registers the class when the library loads, so that a DXF name read from a
// file finds its class before anyone has asked for it by name.
#define ACRX_DEFINE_MEMBERS_IMPL(CLASS, PARENT, DXFNAME, FACTORY)                                            \
    AcRxClass* CLASS::desc()                                                                                 \
    {                                                                                                        \
        static AcRxClass s_class(ZHOST_WIDEN(#CLASS), PARENT::desc(), DXFNAME, FACTORY);                     \
        return &s_class;                                                                                     \
    }                                                                                                        \
    [[maybe_unused]] static AcRxClass* const s_register_##CLASS = CLASS::desc();

#define ACRX_DXF_DEFINE_MEMBERS(CLASS, PARENT, DXFNAME)                                                      \
    ACRX_DEFINE_MEMBERS_IMPL(CLASS, PARENT, DXFNAME, []() -> AcRxObject* { return new CLASS(); })

// For abstract classes (no factory) and classes without a DXF name of their own.
#define ACRX_NO_CONS_DEFINE_MEMBERS(CLASS, PARENT) ACRX_DEFINE_MEMBERS_IMPL(CLASS, PARENT, L"", nullptr)
#define ACRX_CONS_DEFINE_MEMBERS(CLASS, PARENT)                                                              \
    ACRX_DEFINE_MEMBERS_IMPL(CLASS, PARENT, L"", []() -> AcRxObject* { return new CLASS(); })
