// The id map of a clone between databases: each source object's id paired
// with its copy's.
#pragma once

#include "platform/host/objectid.h"
#include "platform/host/status.h"

#include <functional>
#include <vector>

class AcDbDatabase;

class AcDbIdPair
{
public:
    AcDbIdPair() = default;
    AcDbIdPair(AcDbObjectId key, AcDbObjectId value, bool isCloned, bool isPrimary = false,
               bool isOwnerXlated = true)
        : m_key(key), m_value(value), m_cloned(isCloned), m_primary(isPrimary), m_ownerXlated(isOwnerXlated)
    {
    }
    AcDbObjectId key() const { return m_key; }
    AcDbObjectId value() const { return m_value; }
    bool isCloned() const { return m_cloned; }
    // One of the objects asked for (not a record or block brought along).
    bool isPrimary() const { return m_primary; }
    bool isOwnerXlated() const { return m_ownerXlated; }
    void setKey(AcDbObjectId id) { m_key = id; }
    void setValue(AcDbObjectId id) { m_value = id; }

private:
    AcDbObjectId m_key;
    AcDbObjectId m_value;
    bool m_cloned = false;
    bool m_primary = false;
    bool m_ownerXlated = true;
};

class AcDbIdMapping
{
public:
    AcDbIdMapping() = default;
    // A pair with the key of one already held replaces it.
    Acad::ErrorStatus assign(const AcDbIdPair& pair);
    // Fills the pair of its key: false when the key is not mapped.
    bool compute(AcDbIdPair& pair) const;
    Acad::ErrorStatus destDb(AcDbDatabase*& db) const
    {
        db = m_dest;
        return Acad::eOk;
    }
    Acad::ErrorStatus origDb(AcDbDatabase*& db) const
    {
        db = m_orig;
        return Acad::eOk;
    }
    AcDb::DuplicateRecordCloning duplicateRecordCloning() const { return m_drc; }

    // Set by the clone that fills the map.
    void zhostStart(AcDbDatabase* orig, AcDbDatabase* dest, AcDb::DuplicateRecordCloning drc)
    {
        m_orig = orig;
        m_dest = dest;
        m_drc = drc;
    }
    const std::vector<AcDbIdPair>& zhostPairs() const { return m_pairs; }

private:
    std::vector<AcDbIdPair> m_pairs;
    AcDbDatabase* m_orig = nullptr;
    AcDbDatabase* m_dest = nullptr;
    AcDb::DuplicateRecordCloning m_drc = AcDb::kDrcNotApplicable;
};

class AcDbIdMappingIter
{
public:
    explicit AcDbIdMappingIter(const AcDbIdMapping& map) : m_map(map) {}
    void start() { m_pos = 0; }
    bool done() const { return m_pos >= m_map.zhostPairs().size(); }
    void next() { ++m_pos; }
    bool getMap(AcDbIdPair& pair) const
    {
        if (done())
            return false;
        pair = m_map.zhostPairs()[m_pos];
        return true;
    }

private:
    const AcDbIdMapping& m_map;
    size_t m_pos = 0;
};

namespace zhost
{
// Tests: a deepCloneObjects call (counted from 1 since the fault was set)
// answering a status other than eOk fails with it before copying anything.
// Null removes the fault; a new session removes it too.
using DeepCloneFault = std::function<Acad::ErrorStatus(int call)>;
void setDeepCloneFault(DeepCloneFault fault);
} // namespace zhost
