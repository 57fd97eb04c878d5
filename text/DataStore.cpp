/*
 * Opens the phrase table and walks, appends to and deletes from it. A caller gets the table from
 * OpenDataStore, passes it to the other functions and closes the handle itself. DeleteDataStoreRow
 * is built on WalkDataStore and uses the table's current row, so the two share one cursor.
 */
#include "text/DataStore.h"

#include "platform/kernel/zorexport.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/msgbox.h"

const wchar_t* const kDataStoreName = L"DataStore.dbf";
const wchar_t* const kNoDataStore = L"对不起，没有发现DataStore.dbf文件！";
const wchar_t* const kDataStoreDamaged = L"DataStore.dbf文件出错！";

namespace
{
void Say(CWnd* owner, const wchar_t* text)
{
    // Without a live owner window the application's own box is used, so a null owner is allowed.
    if (owner && owner->GetSafeHwnd())
        owner->MessageBox(text);
    else
        AfxMessageBox(text);
}

// Each field is written in its own Edit and Update pair; AppendDataStoreRow runs three of these
// inside one append.
void SetField(DbfTable* table, const wchar_t* field, int value)
{
    table->Edit();
    table->SetFieldValue(field, value);
    table->Update();
}

void SetField(DbfTable* table, const wchar_t* field, const wchar_t* value)
{
    table->Edit();
    table->SetFieldValue(field, value);
    table->Update();
}
} // namespace

DbfTable* OpenDataStore(DbfHandle& handle, CWnd* owner)
{
    wchar_t path[256] = {};
    if (!ZorExport::FindFile(kDataStoreName, path, 256))
    {
        Say(owner, kNoDataStore);
        return nullptr;
    }
    // The mode is read-write and has to be set before Open.
    handle.mode = 0;
    DbfTable* table = handle.Open(path);
    if (!table)
    {
        handle.Close();
        Say(owner, kDataStoreDamaged);
    }
    return table;
}

// The table's cursor moves with the walk and stays on the row where visit returned false.
void WalkDataStore(DbfTable* table, const std::function<bool(const SDataStoreRow&)>& visit)
{
    for (table->MoveFirst(1); !table->IsEOF(); table->MoveNext(1))
    {
        SDataStoreRow row;
        table->GetFieldValue(L"TypeNumber", row.number);
        table->GetFieldValue(L"TypeName", row.name);
        table->GetFieldValue(L"TypeValue", row.value);
        table->GetFieldValue(L"REMARK", row.remark);
        if (!visit(row))
            return;
    }
}

bool IsDataStoreRow(const SDataStoreRow& row, int number, const wchar_t* name, const wchar_t* value)
{
    // A null name or value counts as empty text.
    return row.number == number && row.name == (name ? name : L"") && row.value == (value ? value : L"");
}

void AppendDataStoreRow(DbfTable* table, int number, const wchar_t* name, const wchar_t* value)
{
    table->BeginAppend();
    SetField(table, L"TypeNumber", number);
    SetField(table, L"TypeName", name ? name : L"");
    SetField(table, L"TypeValue", value ? value : L"");
    table->EndAppend();
}

int DeleteDataStoreRow(DbfTable* table, int number, const wchar_t* name, const wchar_t* value)
{
    int marked = 0;
    // The walk stands on the matching row when it stops.
    WalkDataStore(table,
                  [&](const SDataStoreRow& row)
                  {
                      if (!IsDataStoreRow(row, number, name, value))
                          return true;
                      // The walk stops here even if the deletion fails, so the result is then 0
                      // and a later duplicate is not tried.
                      marked = table->Delete() == DBF_OK ? 1 : 0;
                      return false;
                  });
    return marked;
}
