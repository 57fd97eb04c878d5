// Object ids and handles. An id is a stable reference to one object of one
// database: it stays valid (and reports the object erased) after the object
// is erased, and may be created for a handle before the object it names has
// been read (forward references in drawing files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AcDbDatabase;
class AcDbObject;

class AcDbHandle
{
public:
    AcDbHandle() = default;
    AcDbHandle(uint64_t value) : m_value(value) {}
    // Parses hexadecimal text; anything else gives the null handle.
    explicit AcDbHandle(const wchar_t* hex);

    bool isNull() const { return m_value == 0; }
    uint64_t value() const { return m_value; }
    std::wstring text() const; // upper-case hexadecimal, no leading zeros
    AcDbHandle& operator++()
    {
        ++m_value;
        return *this;
    }
    bool operator==(const AcDbHandle& o) const { return m_value == o.m_value; }
    bool operator!=(const AcDbHandle& o) const { return m_value != o.m_value; }
    bool operator<(const AcDbHandle& o) const { return m_value < o.m_value; }

private:
    uint64_t m_value = 0;
};

// The record behind an id; owned by its database.
struct AcDbStub
{
    AcDbDatabase* db = nullptr;
    AcDbHandle handle;
    AcDbObject* object = nullptr; // null until the object exists (forward reference)
};

class AcDbObjectId
{
public:
    AcDbObjectId() = default;
    explicit AcDbObjectId(AcDbStub* stub) : m_stub(stub) {}
    static const AcDbObjectId kNull;

    bool isNull() const { return m_stub == nullptr; }
    // Names an object of a database that is still alive.
    bool isValid() const;
    bool isErased() const;
    // True when the object exists (not only a reference read ahead of it).
    bool isResident() const;
    AcDbDatabase* database() const;
    AcDbHandle handle() const;
    // The integer form used for entity names and old interfaces; 0 for null.
    int64_t asOldId() const { return reinterpret_cast<int64_t>(m_stub); }
    // Accepts only values that name a live id; anything else gives null.
    AcDbObjectId& setFromOldId(int64_t oldId);
    void setNull() { m_stub = nullptr; }

    AcDbStub* stub() const { return m_stub; }
    bool operator==(const AcDbObjectId& o) const { return m_stub == o.m_stub; }
    bool operator!=(const AcDbObjectId& o) const { return m_stub != o.m_stub; }
    bool operator<(const AcDbObjectId& o) const;
    explicit operator bool() const = delete;

private:
    AcDbStub* m_stub = nullptr;
};

template <> struct std::hash<AcDbObjectId>
{
    size_t operator()(const AcDbObjectId& id) const noexcept { return std::hash<const void*>()(id.stub()); }
};

// Live-stub registry: lets entity names coming back from scripts or old ids
// be checked before use, so a stale name fails instead of crashing. Stubs
// live in pooled blocks that are never given back, so any value can be
// checked without reading freed memory; a released stub is handed out again
// only after many others were released after it.
namespace zhost
{
// A live stub of db with the handle h (object null).
AcDbStub* allocStub(AcDbDatabase* db, AcDbHandle h);
// The stubs stop being live; ids naming them turn invalid (a database
// closing gives back all of its stubs at once). Their objects, where they
// have one, are added to objects in the stubs' order.
void releaseStubs(AcDbStub* const* stubs, size_t count, std::vector<AcDbObject*>& objects);
bool isLiveStub(const AcDbStub* stub);

// Moves on whenever an answer given by name may have changed: a record
// listed, unlisted or renamed in a table, an object erased or unerased, a
// stub released. Lookups that remember their answers (a table's last names
// found) keep them only while it stands still; they remember only live
// ids, so a stub handed out again needs no move.
uint64_t lookupEpoch();
void moveLookupEpoch();
} // namespace zhost
