// The pairs of a clone: each source object's id with the id of its copy.
#pragma once

#include "platform/host/objectid.h"

#include <vector>

class AcDbIdPair
{
public:
    AcDbIdPair() = default;
    AcDbIdPair(AcDbObjectId key, AcDbObjectId value, bool isCloned)
        : m_key(key), m_value(value), m_cloned(isCloned)
    {
    }
    AcDbObjectId key() const { return m_key; }
    AcDbObjectId value() const { return m_value; }
    bool isCloned() const { return m_cloned; }
    void setValue(AcDbObjectId value) { m_value = value; }

private:
    AcDbObjectId m_key;
    AcDbObjectId m_value;
    bool m_cloned = false;
};

class AcDbIdMapping
{
public:
    // Adds the pair, or replaces the value of a pair with the same key.
    void assign(const AcDbIdPair& pair);
    // Fills the pair's value from the pair with its key; false without one.
    bool compute(AcDbIdPair& pair) const;
    int count() const { return static_cast<int>(m_pairs.size()); }
    // In the order they were assigned.
    const std::vector<AcDbIdPair>& pairs() const { return m_pairs; }

private:
    std::vector<AcDbIdPair> m_pairs;
};
