// The kernel's small value types: string buffers and lists, the owning
// pointer list and array templates, result-buffer lists for filters and
// values, the scoped open of a database object, and the guards that put a
// string system variable or an undo group back at the end of a scope.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/dbobject.h"
#include "platform/host/objectid.h"

#include <algorithm>
#include <string>
#include <vector>

class AcDbDatabase;

// A wide string buffer of a fixed capacity (characters, NUL included) that
// kernel functions fill; longer text is cut at the capacity.
class TWCString
{
public:
    explicit TWCString(int capacity = 256);
    TWCString(const wchar_t* text, int capacity = 256);
    TWCString(const TWCString&) = default;
    TWCString& operator=(const TWCString&) = default;
    TWCString& operator=(const wchar_t* text);

    operator wchar_t*() { return m_buf.data(); }
    operator const wchar_t*() const { return m_buf.data(); }
    wchar_t* GetBuffer() { return m_buf.data(); }
    const wchar_t* c_str() const { return m_buf.data(); }
    int Capacity() const { return static_cast<int>(m_buf.size()); }
    int GetLength() const;
    bool IsEmpty() const { return m_buf[0] == 0; }

private:
    std::vector<wchar_t> m_buf;
};

// Wide text as multibyte text of the system code page (936) for narrow file
// and library calls.
class TAString
{
public:
    explicit TAString(const wchar_t* text);
    operator const char*() const { return m_text.c_str(); }

private:
    std::string m_text;
};

// Multibyte text of the system code page (936) as wide text.
class TUString
{
public:
    explicit TUString(const char* text);
    operator const wchar_t*() const { return m_text.c_str(); }

private:
    std::wstring m_text;
};

// The kernel's list of pointers. An owner list deletes its elements when
// they are removed, when it is reset and when it is destroyed.
template <class T> class TDPtrList
{
public:
    explicit TDPtrList(bool owner = true) : m_owner(owner) {}
    ~TDPtrList() { Reset(); }
    TDPtrList(const TDPtrList&) = delete;
    TDPtrList& operator=(const TDPtrList&) = delete;

    bool IsOwner() const { return m_owner; }
    void SetOwner(bool owner) { m_owner = owner; }

    // The index of the new element.
    int Append(T* item)
    {
        m_items.push_back(item);
        return static_cast<int>(m_items.size()) - 1;
    }
    void Insert(int index, T* item)
    {
        index = std::clamp(index, 0, Length());
        m_items.insert(m_items.begin() + index, item);
    }
    int Length() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return Length(); }
    bool IsEmpty() const { return m_items.empty(); }
    // Null outside the list.
    T* At(int index) const { return index >= 0 && index < Length() ? m_items[index] : nullptr; }
    T* operator[](int index) const { return At(index); }
    int Find(const T* item) const
    {
        auto it = std::find(m_items.begin(), m_items.end(), item);
        return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
    }
    // Removes (and, for an owner, deletes) the element; false outside.
    bool Remove(int index)
    {
        if (index < 0 || index >= Length())
            return false;
        T* p = Detach(index);
        if (m_owner)
            delete p;
        return true;
    }
    // Takes the element out of the list without deleting it.
    T* Detach(int index)
    {
        if (index < 0 || index >= Length())
            return nullptr;
        T* p = m_items[index];
        m_items.erase(m_items.begin() + index);
        return p;
    }
    void Reset()
    {
        if (m_owner)
            for (T* p : m_items)
                delete p;
        m_items.clear();
    }
    // Sorts by a three-way comparison (negative: first before second). The
    // sort is stable, so equal elements keep their order. A merge of runs
    // that only ever compares two elements it holds: a comparison that is
    // not a strict weak ordering gives some order of the same elements, in
    // n log n comparisons, never a read outside the list.
    template <class Cmp> void QuickSort(Cmp cmp)
    {
        const size_t n = m_items.size();
        std::vector<T*> buf(n);
        for (size_t width = 1; width < n; width *= 2)
        {
            for (size_t lo = 0; lo < n; lo += 2 * width)
            {
                const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
                size_t i = lo, j = mid, k = lo;
                while (i < mid && j < hi)
                    buf[k++] = cmp(m_items[j], m_items[i]) < 0 ? m_items[j++] : m_items[i++];
                while (i < mid)
                    buf[k++] = m_items[i++];
                while (j < hi)
                    buf[k++] = m_items[j++];
            }
            m_items.swap(buf);
        }
    }

private:
    std::vector<T*> m_items;
    bool m_owner;
};

// The kernel's array of values; TArray<char> serves as a growable byte buffer.
template <class T> class TArray
{
public:
    TArray() = default;
    explicit TArray(int size) : m_items(size > 0 ? size : 0) {}
    int Length() const { return static_cast<int>(m_items.size()); }
    int GetSize() const { return Length(); }
    void SetSize(int size) { m_items.resize(size > 0 ? size : 0); }
    int Append(const T& v)
    {
        m_items.push_back(v);
        return Length() - 1;
    }
    void Append(const T* data, int count)
    {
        if (data && count > 0)
            m_items.insert(m_items.end(), data, data + count);
    }
    void RemoveAt(int index)
    {
        if (index >= 0 && index < Length())
            m_items.erase(m_items.begin() + index);
    }
    void Reset() { m_items.clear(); }
    T& operator[](int index) { return m_items.at(index); }
    const T& operator[](int index) const { return m_items.at(index); }
    T* GetData() { return m_items.data(); }
    const T* GetData() const { return m_items.data(); }

private:
    std::vector<T> m_items;
};

// An owning list of wide strings made with new wchar_t[] (ZorExport::WStrNew).
class TWCStringList
{
public:
    TWCStringList() = default;
    ~TWCStringList() { Reset(); }
    TWCStringList(const TWCStringList&) = delete;
    TWCStringList& operator=(const TWCStringList&) = delete;

    // Takes over the string (new wchar_t[]); the index of the new entry.
    int Append(wchar_t* text);
    // Appends a copy.
    int AppendCopy(const wchar_t* text);
    int Length() const { return static_cast<int>(m_items.size()); }
    const wchar_t* At(int index) const;
    const wchar_t* operator[](int index) const { return At(index); }
    // The position of the text, -1 when absent; flag 1 ignores case, 0
    // compares exactly.
    int Index(const wchar_t* text, int flag = 0) const;
    bool Remove(int index);
    void Reset();

private:
    std::vector<wchar_t*> m_items;
};

// The record names of a symbol table ("LAYER", "STYLE", "LTYPE", "BLOCK",
// "APPID", "UCS", "VIEW", "VPORT", "DIMSTYLE") in table order. A filter
// keeps the names that match its wildcard pattern; flag 1 leaves out
// anonymous and dependent (xref) names.
class TSymbolStringList : public TWCStringList
{
public:
    TSymbolStringList(const wchar_t* table, AcDbDatabase* db = nullptr, int flag = 0,
                      const wchar_t* filter = nullptr);
};

// A record of a symbol table by name: whether it exists, its id, and
// adding a missing one (APPID records only are made here).
class TSymbolTableRecord
{
public:
    explicit TSymbolTableRecord(const wchar_t* table, AcDbDatabase* db = nullptr);
    bool Has(const wchar_t* name) const;
    AcDbObjectId GetId(const wchar_t* name) const;
    // The record's id, added when missing (APPID); a null id when refused.
    AcDbObjectId GetOrAdd(const wchar_t* name);

private:
    std::wstring m_table;
    AcDbDatabase* m_db;
};

// One result buffer of a data code with a text, integer or real value (or
// a point). Owns its buffer.
class TGroups
{
public:
    TGroups(int code, const wchar_t* text);
    TGroups(int code, int value);
    TGroups(int code, double value);
    ~TGroups();
    TGroups(const TGroups&) = delete;
    TGroups& operator=(const TGroups&) = delete;
    operator resbuf*() { return m_rb; }
    operator const resbuf*() const { return m_rb; }
    resbuf* get() const { return m_rb; }

private:
    resbuf* m_rb;
};

// A chain of result buffers (a selection filter or a result list) that the
// list owns and frees.
class TRBList
{
public:
    TRBList() = default;
    // Takes over the chain (acutBuildList).
    explicit TRBList(resbuf* chain) : m_head(chain) {}
    // One group: the usual filter of one entity type (5020 or 0) or layer.
    TRBList(int code, const wchar_t* text);
    ~TRBList() { Reset(); }
    TRBList(const TRBList& other);
    TRBList& operator=(const TRBList& other);

    // Takes over the chain and appends it.
    TRBList& Append(resbuf* chain);
    TRBList& Append(int code, const wchar_t* text);
    TRBList& Append(int code, int value);
    TRBList& Append(int code, double value);
    TRBList& Append(const TGroups& group);
    TRBList& operator+=(resbuf* chain) { return Append(chain); }

    int Length() const;
    // The first buffer of the code, or null.
    resbuf* Find(int code) const;
    resbuf* get() const { return m_head; }
    operator resbuf*() const { return m_head; }
    // Hands the chain to the caller.
    resbuf* Detach();
    void Reset();

private:
    resbuf* m_head = nullptr;
};

// Opens a database object by id or entity name in a mode and closes it at
// the end of the scope; `!` tells that the open failed (or the object is
// not a T).
template <class T = AcDbObject> class TAcDbObjectPtr
{
public:
    TAcDbObjectPtr() = default;
    TAcDbObjectPtr(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false)
    {
        Open(id, mode, openErased);
    }
    TAcDbObjectPtr(const ads_name ent, AcDb::OpenMode mode, bool openErased = false)
    {
        Open(ent, mode, openErased);
    }
    ~TAcDbObjectPtr() { Close(); }
    TAcDbObjectPtr(const TAcDbObjectPtr&) = delete;
    TAcDbObjectPtr& operator=(const TAcDbObjectPtr&) = delete;

    Acad::ErrorStatus Open(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false)
    {
        Close();
        m_status = acdbOpenObject(m_obj, id, mode, openErased);
        return m_status;
    }
    Acad::ErrorStatus Open(const ads_name ent, AcDb::OpenMode mode, bool openErased = false);
    Acad::ErrorStatus Close()
    {
        if (!m_obj)
            return Acad::eOk;
        Acad::ErrorStatus es = m_obj->close();
        m_obj = nullptr;
        return es;
    }
    bool operator!() const { return m_obj == nullptr; }
    explicit operator bool() const { return m_obj != nullptr; }
    T* operator->() const { return m_obj; }
    T* get() const { return m_obj; }
    operator T*() const { return m_obj; }
    Acad::ErrorStatus openStatus() const { return m_status; }

private:
    T* m_obj = nullptr;
    Acad::ErrorStatus m_status = Acad::eNullObjectId;
};

namespace zkernel
{
Acad::ErrorStatus idFromName(AcDbObjectId& id, const ads_name ent);
}

template <class T>
Acad::ErrorStatus TAcDbObjectPtr<T>::Open(const ads_name ent, AcDb::OpenMode mode, bool openErased)
{
    Close();
    AcDbObjectId id;
    m_status = zkernel::idFromName(id, ent);
    if (m_status != Acad::eOk)
        return m_status;
    return Open(id, mode, openErased);
}

class AcDbBlockTableRecord;
// Opens a block definition by name (null database: the working one).
class TAcDbBlockTableRecPtr : public TAcDbObjectPtr<AcDbBlockTableRecord>
{
public:
    TAcDbBlockTableRecPtr(const wchar_t* name, AcDb::OpenMode mode, AcDbDatabase* db = nullptr);
};

// Sets a string system variable for the scope and puts the old value back.
class TPushVarStr
{
public:
    TPushVarStr(const wchar_t* name, const wchar_t* value);
    ~TPushVarStr();
    TPushVarStr(const TPushVarStr&) = delete;
    TPushVarStr& operator=(const TPushVarStr&) = delete;
    // Whether the variable was read and set.
    bool IsSet() const { return m_set; }

private:
    std::wstring m_name;
    std::wstring m_old;
    bool m_set = false;
};

// One undo group ("UNDO BE" ... "UNDO E") around the scope.
class TPushAcadUndo
{
public:
    TPushAcadUndo();
    ~TPushAcadUndo();
    TPushAcadUndo(const TPushAcadUndo&) = delete;
    TPushAcadUndo& operator=(const TPushAcadUndo&) = delete;

private:
    bool m_begun = false;
};
