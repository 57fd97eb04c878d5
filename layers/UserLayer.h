// The office's own layers, kept in "userlayer.dbf" on the search path: rows
// of "product" 1 are architecture layers, other rows belong to the product
// of that id. "DefineLayer" edits them; the layer bar adds them to its
// groups.
#pragma once

#include "platform/kernel/ktypes.h"
#include "platform/mfc/cstring.h"
#include "toolkit/DbfTable.h"

// The "product" value of the architecture rows. Product 1 shares it, so in
// that product its own rows and the architecture rows are the same rows.
constexpr int kArchProductId = 1;

extern const wchar_t* const kUserLayerTableName; // "userlayer.dbf"
extern const wchar_t* const kNoUserLayerTable;   // the message for a missing table

// "<path>文件只读或损坏！"
CString UserLayerTableDamaged(const wchar_t* path);

// The table's full path on the search path; false when it is not there.
bool FindUserLayerTable(CString& path);
// Opens the table for reading and writing through the handle (the caller
// closes the handle on every path); null when it is read-only or damaged.
DbfTable* OpenUserLayerTable(DbfHandle& handle, const wchar_t* path);

// Appends the names of the rows of that product, from the first record,
// deleted ones skipped.
void ReadUserLayerNames(DbfTable* table, int product, TWCStringList& names);
// Appends one row with the product and the name; "des" stays empty.
void AppendUserLayer(DbfTable* table, int product, const wchar_t* name);
// Marks deleted the first live row of the product whose name equals the
// given one without regard to case; 1 when one was found.
int DeleteUserLayer(DbfTable* table, int product, const wchar_t* name);

// "DefineLayer": the dialog of the office's layers.
void CmdDefineLayer();
