// The kernel's owning, doubly linked list of record pointers with a cursor:
// first, next, at end, current, element at an index, count; appending at the
// end; clearing deletes the records, and so does the list's end.
#pragma once

#include <cstddef>

template <class T> class TPDList
{
public:
    TPDList() = default;
    virtual ~TPDList() { Clear(); }
    TPDList(const TPDList&) = delete;
    TPDList& operator=(const TPDList&) = delete;

    // Takes the record over; the index it got.
    int Append(T* item)
    {
        Node* n = new Node{item, m_tail, nullptr};
        if (m_tail)
            m_tail->next = n;
        else
            m_head = n;
        m_tail = n;
        return m_count++;
    }
    int Count() const { return m_count; }
    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // The cursor: First puts it on the first record, Next moves it on; at
    // the end Current is null.
    T* First()
    {
        m_cursor = m_head;
        return Current();
    }
    T* Next()
    {
        if (m_cursor)
            m_cursor = m_cursor->next;
        return Current();
    }
    bool IsEnd() const { return m_cursor == nullptr; }
    T* Current() const { return m_cursor ? m_cursor->item : nullptr; }
    // Null outside the list.
    T* At(int index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        Node* n = m_head;
        while (index-- > 0)
            n = n->next;
        return n->item;
    }
    T* operator[](int index) const { return At(index); }

    // Deletes every record.
    void Clear()
    {
        for (Node* n = m_head; n;)
        {
            Node* next = n->next;
            delete n->item;
            delete n;
            n = next;
        }
        m_head = m_tail = m_cursor = nullptr;
        m_count = 0;
    }

private:
    struct Node
    {
        T* item;
        Node* prev;
        Node* next;
    };
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    Node* m_cursor = nullptr;
    int m_count = 0;
};
