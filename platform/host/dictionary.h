// Dictionaries (named entries pointing at objects they own) and extended
// records (a free list of groups), the containers in which applications keep
// their own data in a drawing: the named-object dictionary, extension
// dictionaries of objects, and the entries below them.
#pragma once

#include "platform/host/dbobject.h"

#include <map>
#include <string>

struct resbuf;
class AcDbDictionaryIterator;

class AcDbDictionary : public AcDbObject
{
    ACRX_DECLARE_MEMBERS(AcDbDictionary)
public:
    AcDbDictionary() = default;

    // Look-ups ignore case and skip entries whose object is erased.
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbObjectId& id) const;
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbObject*& obj, AcDb::OpenMode mode) const;
    template <class T> Acad::ErrorStatus getAt(const wchar_t* name, T*& obj, AcDb::OpenMode mode) const
    {
        obj = nullptr;
        AcDbObjectId id;
        Acad::ErrorStatus es = getAt(name, id);
        if (es != Acad::eOk)
            return es;
        return acdbOpenObject(obj, id, mode);
    }
    // The name under which an object is kept (eKeyNotFound when it is not).
    Acad::ErrorStatus nameAt(AcDbObjectId id, std::wstring& name) const;
    bool has(const wchar_t* name) const;
    bool has(AcDbObjectId id) const;
    int numEntries() const;

    // Puts an object under a name. The dictionary must be open for write
    // and in a database; a new object becomes resident in that database,
    // owned by the dictionary, and stays open for its maker to close. An
    // entry of the same name is replaced and its object, when the
    // dictionary owned it, erased. A name of "*" alone gets a unique
    // anonymous name ("*A1", "*A2" ...).
    Acad::ErrorStatus setAt(const wchar_t* name, AcDbObject* obj, AcDbObjectId& id);
    // Takes the entry out: the object stays, ownerless, in the database.
    Acad::ErrorStatus remove(const wchar_t* name);
    Acad::ErrorStatus remove(const wchar_t* name, AcDbObjectId& removedId);
    Acad::ErrorStatus remove(AcDbObjectId id);
    // Renames an entry; refuses a name already used.
    bool setName(const wchar_t* oldName, const wchar_t* newName);

    // Walks the entries in name order (ignoring case). The caller deletes it.
    AcDbDictionaryIterator* newIterator() const;

    // Hard ownership (DXF group 280): the entries are written with group
    // 360 instead of 350.
    bool isTreatElementsAsHard() const { return m_hard; }
    void setTreatElementsAsHard(bool hard);
    // Duplicate-record cloning of the entries (group 281).
    int mergeStyle() const { return m_mergeStyle; }

    void ownedObjects(std::vector<AcDbObjectId>& ids) const override;

    struct Entry
    {
        std::wstring name;
        AcDbObjectId id;
    };
    // Entries in name order, erased objects included, for the file writer.
    std::vector<Entry> zhostEntries() const;
    // For the file reader: an entry as the file gives it (the object may
    // not be read yet).
    void zhostSetEntry(const std::wstring& name, AcDbObjectId id);
    void zhostClear() { m_entries.clear(); }

private:
    friend struct ZhostDictionaryDecl;
    const Entry* find(const wchar_t* name) const;
    std::map<std::wstring, Entry> m_entries; // by folded name
    bool m_hard = false;
    int m_mergeStyle = 1;
    std::wstring m_pendingName; // a 3 group read before its 350/360
    int m_anonymousSeed = 0;
};

// A dictionary with a default entry (group 340), as some drawings carry.
class AcDbDictionaryWithDefault : public AcDbDictionary
{
    ACRX_DECLARE_MEMBERS(AcDbDictionaryWithDefault)
public:
    AcDbDictionaryWithDefault() = default;
    AcDbObjectId defaultId() const { return m_default; }
    Acad::ErrorStatus setDefaultId(AcDbObjectId id);

private:
    friend struct ZhostDictionaryDecl;
    AcDbObjectId m_default;
};

class AcDbDictionaryIterator
{
public:
    const wchar_t* name() const;
    AcDbObjectId objectId() const;
    Acad::ErrorStatus getObject(AcDbObject*& obj, AcDb::OpenMode mode = AcDb::kForRead) const;
    bool done() const { return m_pos >= m_entries.size(); }
    bool next();

private:
    friend class AcDbDictionary;
    explicit AcDbDictionaryIterator(std::vector<AcDbDictionary::Entry> entries);
    // Entries whose objects were erased after the walk began are passed over.
    void skipErased();
    std::vector<AcDbDictionary::Entry> m_entries;
    size_t m_pos = 0;
};

class AcDbXrecord : public AcDbObject
{
    ACRX_DECLARE_MEMBERS(AcDbXrecord)
public:
    AcDbXrecord() = default;

    // A copy of the data as a chain the caller frees with acutRelRb; null
    // when empty.
    Acad::ErrorStatus rbChain(resbuf** chain, AcDbDatabase* auxDb = nullptr) const;
    Acad::ErrorStatus rbChain(resbuf*& chain, AcDbDatabase* auxDb = nullptr) const
    {
        return rbChain(&chain, auxDb);
    }
    // Replaces the data. Object references (330-369) may name erased
    // objects; a chain with a code an extended record cannot hold (0, 5,
    // 100, 105, -1 ..., 1000 and above) is refused with eInvalidInput.
    Acad::ErrorStatus setFromRbChain(const resbuf* chain, AcDbDatabase* auxDb = nullptr);

    // Duplicate-record cloning (group 280).
    int mergeStyle() const { return m_mergeStyle; }
    bool isXlateReferences() const { return m_xlate; }
    void setXlateReferences(bool translate) { m_xlate = translate; }

    const DxfGroupList& data() const { return m_data; }
    Acad::ErrorStatus setData(const DxfGroupList& data);

private:
    friend struct ZhostXrecordDecl;
    DxfGroupList m_data;
    int m_mergeStyle = 1;
    bool m_xlate = true;
    bool m_expectFlag = false; // the first 280 of a read is the cloning flag
};

// An entry with no data of its own (the "Normal" plot style name).
class AcDbPlaceHolder : public AcDbObject
{
    ACRX_DECLARE_MEMBERS(AcDbPlaceHolder)
public:
    AcDbPlaceHolder() = default;
};
