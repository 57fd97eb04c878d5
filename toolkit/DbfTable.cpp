#include "toolkit/DbfTable.h"

#include "platform/win/codepage.h"
#include "platform/win/crt.h"

#include <vector>

namespace
{
// The dBASE field entry has 10 bytes for the name (and a NUL).
constexpr size_t kMaxFieldNameBytes = 10;
} // namespace

// ---------------------------------------------------------------- DbfFieldDesc

DbfFieldDesc::DbfFieldDesc(const wchar_t* name, char type, unsigned short length, unsigned char decimals)
    : name(WideToGbk(name ? name : L"")), type(type), length(length), decimals(decimals)
{
}

void DbfFieldDesc::Clear()
{
    *this = DbfFieldDesc();
}

// ---------------------------------------------------------------- DbfTable

int DbfTable::MoveFirst(int skipDeleted)
{
    if (GetRecordCount() > 0)
        CDbfRecordset::MoveFirst(); // the recordset itself never skips: this layer decides
    if (IsEOF() || !skipDeleted || !IsDeleted())
        return 1;
    return MoveNext(skipDeleted);
}

int DbfTable::MoveNext(int skipDeleted)
{
    auto step = [this]
    {
        // At the end nothing moves, not even a record appended meanwhile.
        if (!IsEOF())
            CDbfRecordset::MoveNext();
    };
    step();
    while (!IsEOF() && skipDeleted && IsDeleted())
        step();
    return IsEOF() ? 0 : 1;
}

int DbfTable::IsEOF() const
{
    return CDbfRecordset::IsEOF() ? 1 : 0;
}

int DbfTable::IsDeleted() const
{
    return CDbfRecordset::IsDeleted() ? 1 : 0;
}

int DbfTable::FieldCount() const
{
    return static_cast<short>(GetFieldCount());
}

bool DbfTable::FieldExists(const wchar_t* name) const
{
    return GetFieldIndex(CDbfFieldKey(name)) >= 0;
}

void DbfTable::BeginAppend()
{
    CDbfRecordset::AddNew();
    m_bAppending = true;
}

void DbfTable::EndAppend()
{
    // Only the new record is written: an edit left pending when the append
    // was refused must not reach the file through it.
    if (GetEditMode() == dbfEditAdd)
        CDbfRecordset::Update();
    m_bAppending = false;
}

void DbfTable::Edit()
{
    if (!m_bAppending)
        CDbfRecordset::Edit();
}

void DbfTable::Update()
{
    if (!m_bAppending)
        CDbfRecordset::Update();
}

DbfStatus DbfTable::Delete()
{
    return CDbfRecordset::Delete();
}

void DbfTable::CloseRecordset()
{
    CDbfRecordset::Close();
    m_bAppending = false;
}

bool DbfTable::Readable(const wchar_t* name) const
{
    CDbfFieldInfo info;
    if (GetFieldInfo(GetFieldIndex(CDbfFieldKey(name)), info) != DBF_OK)
        return false;
    return info.m_chType != 'D' && info.m_chType != 'L';
}

int DbfTable::GetFieldValue(const wchar_t* name, int& value) const
{
    value = 0;
    return Readable(name) && CDbfRecordset::GetFieldValue(CDbfFieldKey(name), value) == DBF_OK;
}

int DbfTable::GetFieldValue(const wchar_t* name, double& value) const
{
    value = 0.0;
    return Readable(name) && CDbfRecordset::GetFieldValue(CDbfFieldKey(name), value) == DBF_OK;
}

int DbfTable::GetFieldValue(const wchar_t* name, CString& value) const
{
    value.Empty();
    std::wstring text;
    if (!Readable(name) || CDbfRecordset::GetFieldValue(CDbfFieldKey(name), text) != DBF_OK)
        return 0;
    value = text;
    return 1;
}

int DbfTable::SetFieldValue(const wchar_t* name, int value)
{
    return CDbfRecordset::SetFieldValue(CDbfFieldKey(name), value) == DBF_OK;
}

int DbfTable::SetFieldValue(const wchar_t* name, double value)
{
    return CDbfRecordset::SetFieldValue(CDbfFieldKey(name), value) == DBF_OK;
}

int DbfTable::SetFieldValue(const wchar_t* name, const wchar_t* value)
{
    return CDbfRecordset::SetFieldValue(CDbfFieldKey(name), value) == DBF_OK;
}

// ---------------------------------------------------------------- DbfHandle

DbfTable* DbfHandle::Open(const wchar_t* path)
{
    Close(); // one table per handle: never leak the one held
    if (path == nullptr)
        return nullptr;
    // The table's own code page; the test and the open see the same name.
    std::string path8 = WideToGbk(path);
    if (_access(path8.c_str(), 0) != 0)
        return nullptr;
    // Only a pass that writes needs a writable file: a read-only file still
    // serves a read-only pass.
    if (mode != 1 && _access(path8.c_str(), 6) != 0)
        return nullptr;
    table = new DbfTable;
    std::wstring wide = GbkToWide(path8);
    if (table->CDbfRecordset::Open(wide.c_str(), mode == 1 ? dbfOpenReadOnly : dbfOpenReadWrite) != DBF_OK)
    {
        delete table;
        table = nullptr;
    }
    return table;
}

void DbfHandle::Close()
{
    if (table == nullptr)
        return;
    if (table->IsOpen())
        table->CloseRecordset();
    delete table;
    table = nullptr;
}

DbfTable* DbfHandle::CreateTable(const wchar_t* path, const DbfFieldDesc* fields, int count)
{
    if (path == nullptr || count < 0 || (count > 0 && fields == nullptr))
        return nullptr;
    std::vector<CDbfFieldInfo> infos;
    infos.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const DbfFieldDesc& d = fields[i];
        // A cut name could clash with another or no longer be the one the
        // readers look for: refuse the whole table instead.
        if (d.name.size() > kMaxFieldNameBytes)
            return nullptr;
        switch (d.type)
        {
        case 'C':
        case 'D':
        case 'L':
            infos.emplace_back(d.name, d.type, d.length);
            break;
        case 'N':
            infos.emplace_back(d.name, d.type, d.length, d.decimals);
            break;
        default:
            infos.emplace_back(d.name, d.type, 0, 0); // refused by the writer: no width
            break;
        }
    }
    std::wstring wide = GbkToWide(WideToGbk(path));
    if (CDbfRecordset::CreateTable(wide.c_str(), infos) != DBF_OK)
        return nullptr;
    return Open(path);
}
