// The framework's list collections: CList of values and CStringList, walked
// with a POSITION (null at the end). A position stays valid while only
// tails are added.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/listctrl.h" // POSITION

#include <cstdint>
#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE&> class CList
{
public:
    CList() = default;
    // The block size only tunes the framework's allocation.
    explicit CList(INT_PTR /*nBlockSize*/) {}
    virtual ~CList() = default;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_items.empty(); }

    POSITION AddTail(ARG_TYPE item)
    {
        m_items.push_back(item);
        return toPos(m_items.size() - 1);
    }
    void RemoveAll() { m_items.clear(); }

    TYPE& GetHead() { return m_items.front(); }
    const TYPE& GetHead() const { return m_items.front(); }
    TYPE& GetTail() { return m_items.back(); }
    const TYPE& GetTail() const { return m_items.back(); }

    POSITION GetHeadPosition() const { return m_items.empty() ? nullptr : toPos(0); }
    // The item at pos; pos moves on to the next one (null after the last).
    TYPE& GetNext(POSITION& pos)
    {
        size_t i = toIndex(pos);
        pos = i + 1 < m_items.size() ? toPos(i + 1) : nullptr;
        return m_items[i];
    }
    const TYPE& GetNext(POSITION& pos) const { return const_cast<CList*>(this)->GetNext(pos); }
    TYPE& GetAt(POSITION pos) { return m_items[toIndex(pos)]; }
    const TYPE& GetAt(POSITION pos) const { return m_items[toIndex(pos)]; }
    // The position of the item at that index, null outside.
    POSITION FindIndex(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_items.size() ? toPos(static_cast<size_t>(index))
                                                                         : nullptr;
    }
    // The first equal item after startAfter (null: from the head).
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        for (size_t i = startAfter ? toIndex(startAfter) + 1 : 0; i < m_items.size(); ++i)
            if (m_items[i] == value)
                return toPos(i);
        return nullptr;
    }

private:
    static POSITION toPos(size_t index)
    {
        return reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1));
    }
    static size_t toIndex(POSITION pos) { return static_cast<size_t>(reinterpret_cast<uintptr_t>(pos)) - 1; }

    std::vector<TYPE> m_items;
};

// Strings compare exactly (case and all).
class CStringList : public CList<CString, const wchar_t*>
{
};
