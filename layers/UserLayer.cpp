/*
 * Keeps the office's own layer names in a dbf table: finds and opens it, then lists, adds and
 * deletes rows told apart by product id. A caller finds the path, opens the table through its own
 * handle and passes the table to the row functions. These move the table's current record, so a
 * caller can't count on its position afterwards.
 */
#include "layers/UserLayer.h"

#include "layers/DefineLayerDlg.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/hostdlg.h"

#include <cwctype>
#include <string>

const wchar_t* const kUserLayerTableName = L"userlayer.dbf";
const wchar_t* const kNoUserLayerTable = L"对不起，没有发现userlayer.dbf文件！";

namespace
{
// A null b counts as empty. Comparing the lengths first keeps y[i] within range.
bool EqualNoCase(const CString& a, const wchar_t* b)
{
    std::wstring x = static_cast<const wchar_t*>(a);
    std::wstring y = b ? b : L"";
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::towlower(x[i]) != std::towlower(y[i]))
            return false;
    return true;
}
} // namespace

CString UserLayerTableDamaged(const wchar_t* path)
{
    CString text;
    text.Format(L"%s文件只读或损坏！", path);
    return text;
}

bool FindUserLayerTable(CString& path)
{
    wchar_t buf[256] = {};
    if (!ZorExport::FindFile(kUserLayerTableName, buf, 256))
        return false;
    path = buf;
    return true;
}

DbfTable* OpenUserLayerTable(DbfHandle& handle, const wchar_t* path)
{
    // Mode 0 asks for write access as well, which adding and deleting rows need.
    handle.mode = 0;
    return handle.Open(path);
}

void ReadUserLayerNames(DbfTable* table, int product, TWCStringList& names)
{
    for (table->MoveFirst(1); !table->IsEOF(); table->MoveNext(1))
    {
        int rowProduct = 0;
        CString name;
        table->GetFieldValue(L"product", rowProduct);
        table->GetFieldValue(L"name", name);
        // The local name ends with each pass, so the list gets a string from WStrNew instead.
        if (rowProduct == product)
            names.Append(ZorExport::WStrNew(name));
    }
}

void AppendUserLayer(DbfTable* table, int product, const wchar_t* name)
{
    table->BeginAppend();
    table->Edit();
    table->SetFieldValue(L"product", product);
    table->Update();
    table->Edit();
    table->SetFieldValue(L"name", name);
    table->Update();
    table->EndAppend();
}

int DeleteUserLayer(DbfTable* table, int product, const wchar_t* name)
{
    // Stops at the first match, so one call deletes at most one row and a duplicate stays.
    for (table->MoveFirst(1); !table->IsEOF(); table->MoveNext(1))
    {
        int rowProduct = 0;
        CString rowName;
        table->GetFieldValue(L"product", rowProduct);
        table->GetFieldValue(L"name", rowName);
        if (rowProduct == product && EqualNoCase(rowName, name))
        {
            table->Delete();
            return 1;
        }
    }
    return 0;
}

void CmdDefineLayer()
{
    CAcModuleResourceOverride resources;
    CLayerDefineDlg dlg;
    dlg.DoModal();
}
