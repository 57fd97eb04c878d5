/*
 * Fills and frees the strings, lists and result-buffer chains behind the kernel's value types, and
 * looks up symbol table records by name. Symbol lookups share one path: a null database becomes
 * the working one, the table name becomes a table id, and the table is opened for reading and
 * closed again before the call returns. Result buffers are built one group at a time and copied
 * into a list's chain, so each object frees its own buffers. The guards at the end act in their
 * constructors and undo this in their destructors only when the first step succeeded.
 */
#include "platform/kernel/ktypes.h"

#include "platform/host/database.h"
#include "platform/host/entname.h"
#include "platform/host/hostcmd.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/host/wildcard.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"

#include <cwchar>

// ---------------------------------------------------------------- TWCString

TWCString::TWCString(int capacity) : m_buf(capacity > 0 ? capacity : 1, L'\0') {}

TWCString::TWCString(const wchar_t* text, int capacity) : TWCString(capacity)
{
    *this = text;
}

// Cuts the text to leave room for the NUL: with capacity 4, "abcdef" gives n = min(6, 3) = 3, so
// "abc" is stored and the NUL goes to index 3. Null text empties the buffer.
TWCString& TWCString::operator=(const wchar_t* text)
{
    if (text == m_buf.data())
        return *this;
    // The text may point into the middle of this buffer, so it is copied out before the buffer is
    // overwritten.
    std::wstring copy = text ? text : L"";
    size_t n = std::min(copy.size(), m_buf.size() - 1);
    std::copy(copy.begin(), copy.begin() + n, m_buf.begin());
    m_buf[n] = 0;
    return *this;
}

// The search stops at the capacity because callers write through the raw pointer and may leave no
// NUL; the length is then the whole capacity.
int TWCString::GetLength() const
{
    return static_cast<int>(wcsnlen(m_buf.data(), m_buf.size()));
}

// ---------------------------------------------------------------- conversions

TAString::TAString(const wchar_t* text) : m_text(WideToGbk(text ? text : L"")) {}

TUString::TUString(const char* text) : m_text(GbkToWide(text ? text : "")) {}

// ---------------------------------------------------------------- TWCStringList

int TWCStringList::Append(wchar_t* text)
{
    // A null becomes an owned empty string, so Index can compare entries without testing them for
    // null.
    if (!text)
    {
        text = new wchar_t[1];
        text[0] = 0;
    }
    m_items.push_back(text);
    return Length() - 1;
}

int TWCStringList::AppendCopy(const wchar_t* text)
{
    const wchar_t* s = text ? text : L"";
    size_t n = wcslen(s);
    wchar_t* copy = new wchar_t[n + 1];
    wmemcpy(copy, s, n + 1);
    return Append(copy);
}

const wchar_t* TWCStringList::At(int index) const
{
    return index >= 0 && index < Length() ? m_items[index] : nullptr;
}

int TWCStringList::Index(const wchar_t* text, int flag) const
{
    const wchar_t* s = text ? text : L"";
    // The first match in list order wins; null text is searched for as the empty string.
    for (int i = 0; i < Length(); ++i)
        if ((flag ? _wcsicmp(m_items[i], s) : wcscmp(m_items[i], s)) == 0)
            return i;
    return -1;
}

bool TWCStringList::Remove(int index)
{
    if (index < 0 || index >= Length())
        return false;
    delete[] m_items[index];
    m_items.erase(m_items.begin() + index);
    return true;
}

void TWCStringList::Reset()
{
    for (wchar_t* p : m_items)
        delete[] p;
    m_items.clear();
}

// ---------------------------------------------------------------- symbol tables

namespace
{
AcDbDatabase* dbOrWorking(AcDbDatabase* db)
{
    return db ? db : acdbHostApplicationServices()->workingDatabase();
}

// Names compare without case, and both block names lead to the one block table. An unknown name or
// a null database gives a null id, which callers meet as a failed open.
AcDbObjectId tableIdOf(AcDbDatabase* db, const std::wstring& table)
{
    if (!db)
        return AcDbObjectId();
    auto is = [&](const wchar_t* n) { return _wcsicmp(table.c_str(), n) == 0; };
    if (is(L"LAYER"))
        return db->layerTableId();
    if (is(L"STYLE"))
        return db->textStyleTableId();
    if (is(L"LTYPE"))
        return db->linetypeTableId();
    if (is(L"BLOCK") || is(L"BLOCK_RECORD"))
        return db->blockTableId();
    if (is(L"APPID"))
        return db->regAppTableId();
    if (is(L"UCS"))
        return db->UCSTableId();
    if (is(L"VIEW"))
        return db->viewTableId();
    if (is(L"VPORT"))
        return db->viewportTableId();
    if (is(L"DIMSTYLE"))
        return db->dimStyleTableId();
    return AcDbObjectId();
}
} // namespace

// A table that cannot be opened leaves the list empty, which looks the same as a table with no
// matching names.
TSymbolStringList::TSymbolStringList(const wchar_t* table, AcDbDatabase* db, int flag, const wchar_t* filter)
{
    AcDbSymbolTable* t = nullptr;
    if (acdbOpenObject(t, tableIdOf(dbOrWorking(db), table ? table : L""), AcDb::kForRead) != Acad::eOk)
        return;
    AcDbSymbolTableIterator* it = nullptr;
    t->newIterator(it);
    for (; it && !it->done(); it->step())
    {
        AcDbSymbolTableRecord* rec = nullptr;
        if (it->getRecord(rec, AcDb::kForRead) != Acad::eOk)
            continue;
        std::wstring name;
        rec->getName(name);
        bool keep = true;
        // Anonymous names start with an asterisk, such as "*U12"; the test for an empty name must
        // come before reading its first character.
        if (flag == 1 && (rec->isDependent() || (!name.empty() && name[0] == L'*')))
            keep = false;
        rec->close();
        if (keep && filter && *filter && !zhost::wcMatch(name, filter))
            keep = false;
        if (keep)
            AppendCopy(name.c_str());
    }
    delete it;
    t->close();
}

TSymbolTableRecord::TSymbolTableRecord(const wchar_t* table, AcDbDatabase* db)
    : m_table(table ? table : L""), m_db(db)
{
}

AcDbObjectId TSymbolTableRecord::GetId(const wchar_t* name) const
{
    AcDbObjectId id;
    AcDbSymbolTable* t = nullptr;
    if (!name || acdbOpenObject(t, tableIdOf(dbOrWorking(m_db), m_table), AcDb::kForRead) != Acad::eOk)
        return id;
    t->getAt(name, id);
    t->close();
    return id;
}

bool TSymbolTableRecord::Has(const wchar_t* name) const
{
    return !GetId(name).isNull();
}

// Only a missing APPID name is registered; for other tables a missing name returns the null id.
// The registration's own result is not looked at: the second lookup decides whether the record now
// exists.
AcDbObjectId TSymbolTableRecord::GetOrAdd(const wchar_t* name)
{
    AcDbObjectId id = GetId(name);
    if (!id.isNull() || !name || _wcsicmp(m_table.c_str(), L"APPID") != 0)
        return id;
    zhostRegApp(dbOrWorking(m_db), name);
    return GetId(name);
}

// ---------------------------------------------------------------- result buffers

TGroups::TGroups(int code, const wchar_t* text) : m_rb(acutNewRb(code))
{
    if (m_rb && acutRbValueType(code) == RbValueType::String)
        acutNewString(text ? text : L"", m_rb->resval.rstring);
}

// The code's value type picks which member of the buffer is written: a real code stores 5 as 5.0,
// while a short code keeps only the low 16 bits, so 70000 becomes 4464. A code of another type
// leaves the value unset.
TGroups::TGroups(int code, int value) : m_rb(acutNewRb(code))
{
    if (!m_rb)
        return;
    switch (acutRbValueType(code))
    {
    case RbValueType::Short:
        m_rb->resval.rint = static_cast<short>(value);
        break;
    case RbValueType::Long:
        m_rb->resval.rlong = value;
        break;
    case RbValueType::Int64:
        m_rb->resval.mnInt64 = value;
        break;
    case RbValueType::Real:
        m_rb->resval.rreal = value;
        break;
    default:
        break;
    }
}

// Unlike the integer constructor this converts nothing: a double given with an integer code is not
// stored.
TGroups::TGroups(int code, double value) : m_rb(acutNewRb(code))
{
    if (m_rb && acutRbValueType(code) == RbValueType::Real)
        m_rb->resval.rreal = value;
}

TGroups::~TGroups()
{
    acutRelRb(m_rb);
}

TRBList::TRBList(int code, const wchar_t* text)
{
    Append(code, text);
}

TRBList::TRBList(const TRBList& other) : m_head(acutRbDup(other.m_head)) {}

TRBList& TRBList::operator=(const TRBList& other)
{
    if (this != &other)
    {
        // The duplicate is made before the old chain is freed and then becomes this list's own.
        resbuf* copy = acutRbDup(other.m_head);
        Reset();
        m_head = copy;
    }
    return *this;
}

// The chain must not already belong to this list, since linking it behind its own last buffer
// would close a loop. Each call walks to the end, so long lists are cheaper to append as one
// chain.
TRBList& TRBList::Append(resbuf* chain)
{
    if (!chain)
        return *this;
    if (!m_head)
    {
        m_head = chain;
        return *this;
    }
    resbuf* last = m_head;
    while (last->rbnext)
        last = last->rbnext;
    last->rbnext = chain;
    return *this;
}

TRBList& TRBList::Append(int code, const wchar_t* text)
{
    // The group binds to the const TGroups& overload, which copies it. Passing its raw pointer
    // instead would pick the owning overload and leave the list holding a buffer that g frees on
    // return.
    TGroups g(code, text);
    return Append(g);
}

TRBList& TRBList::Append(int code, int value)
{
    TGroups g(code, value);
    return Append(g);
}

TRBList& TRBList::Append(int code, double value)
{
    TGroups g(code, value);
    return Append(g);
}

TRBList& TRBList::Append(const TGroups& group)
{
    return Append(acutRbDup(group.get()));
}

int TRBList::Length() const
{
    return acutRbLength(m_head);
}

// Codes 0 and RTDXF0 both mean the entity type, so a search for either finds the other.
resbuf* TRBList::Find(int code) const
{
    for (resbuf* rb = m_head; rb; rb = rb->rbnext)
        if (rb->restype == code || (code == RTDXF0 && rb->restype == 0) ||
            (code == 0 && rb->restype == RTDXF0))
            return rb;
    return nullptr;
}

resbuf* TRBList::Detach()
{
    resbuf* h = m_head;
    m_head = nullptr;
    return h;
}

void TRBList::Reset()
{
    acutRelRb(m_head);
    m_head = nullptr;
}

// ---------------------------------------------------------------- object pointers

Acad::ErrorStatus zkernel::idFromName(AcDbObjectId& id, const ads_name ent)
{
    // Cleared first, so a nil name leaves a null id and not the caller's old value.
    id = AcDbObjectId();
    if (!ent || ads_name_nil(ent))
        return Acad::eNullObjectId;
    return acdbGetObjectId(id, ent);
}

TAcDbBlockTableRecPtr::TAcDbBlockTableRecPtr(const wchar_t* name, AcDb::OpenMode mode, AcDbDatabase* db)
{
    AcDbObjectId id = TSymbolTableRecord(L"BLOCK", db).GetId(name);
    // For an unknown block nothing is opened, and the status keeps its initial eNullObjectId.
    if (!id.isNull())
        Open(id, mode);
}

// ---------------------------------------------------------------- guards

TPushVarStr::TPushVarStr(const wchar_t* name, const wchar_t* value) : m_name(name ? name : L"")
{
    resbuf rb{};
    // A variable that cannot be read or is not a string is left alone, and m_set stays false so
    // the destructor does nothing.
    if (acedGetVar(m_name.c_str(), &rb) != RTNORM || rb.restype != RTSTR)
        return;
    // The old value is copied before the returned string, which is this function's to free, is
    // deleted.
    m_old = rb.resval.rstring ? rb.resval.rstring : L"";
    delete[] rb.resval.rstring;
    TGroups v(RTSTR, value);
    m_set = acedSetVar(m_name.c_str(), v) == RTNORM;
}

TPushVarStr::~TPushVarStr()
{
    if (!m_set)
        return;
    TGroups v(RTSTR, m_old.c_str());
    acedSetVar(m_name.c_str(), v);
}

TPushAcadUndo::TPushAcadUndo()
{
    m_begun = acedCommand(RTSTR, L"_.UNDO", RTSTR, L"BE", 0) == RTNORM;
}

TPushAcadUndo::~TPushAcadUndo()
{
    // The end is sent only for a group that was begun, which keeps the two commands paired.
    if (m_begun)
        acedCommand(RTSTR, L"_.UNDO", RTSTR, L"E", 0);
}
