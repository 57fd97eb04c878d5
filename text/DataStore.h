// The phrase library "DataStore.dbf": the rules by which every reader and
// writer of the table finds, walks, appends and deletes its rows.
//
// Each row holds a group number ("TypeNumber"), the name of a list inside
// its group ("TypeName"), one value of that list ("TypeValue") and the
// value's remark ("REMARK"). Group 0 (or any number an AutoLISP caller
// passes) holds the value lists of "IDataStore", whose remarks the wiring
// code reads; group 5 the phrases of the text insertion, by category; 40
// and 42 the pipe data.
//
// The table is the product's: it is never made here, it is found on the
// product's search path and opened afresh by each operation, which closes
// it again on every way out. Walks pass over rows marked deleted; a row is
// removed by marking it deleted, the first matching row only.
#pragma once

#include "platform/mfc/cstring.h"
#include "toolkit/DbfTable.h"

#include <functional>

class CWnd;

extern const wchar_t* const kDataStoreName;    // "DataStore.dbf"
extern const wchar_t* const kNoDataStore;      // the table is not on the search path
extern const wchar_t* const kDataStoreDamaged; // the table is there but does not open

struct SDataStoreRow
{
    int number = 0;
    CString name;
    CString value;
    CString remark;
};

// Finds and opens the table read-write. On failure it says why in a
// message box owned by `owner` (the application's box when null) and
// returns null, the handle holding nothing.
DbfTable* OpenDataStore(DbfHandle& handle, CWnd* owner);

// Every row not marked deleted, in table order, until `visit` returns false.
void WalkDataStore(DbfTable* table, const std::function<bool(const SDataStoreRow&)>& visit);

// Whether the row is the value of that list: number, name and value
// compared exactly.
bool IsDataStoreRow(const SDataStoreRow& row, int number, const wchar_t* name, const wchar_t* value);

// Appends a row with an empty remark.
void AppendDataStoreRow(DbfTable* table, int number, const wchar_t* name, const wchar_t* value);

// Marks deleted the first row of that list holding the value; 1 when a row
// was marked, 0 when none matched.
int DeleteDataStoreRow(DbfTable* table, int number, const wchar_t* name, const wchar_t* value);
