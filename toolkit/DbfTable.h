// The access layer through which every data table of the system is read
// and written: a handle that owns one open table, the table with its moves,
// field access by name and its edit and append brackets, and the field
// descriptor for making a new table.
//
// Read pass:
//   DbfHandle h;
//   h.mode = 1;                          // read only
//   if (DbfTable* t = h.Open(path))      // path as ZorExport::FindFile gave it
//   {
//       for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
//           t->GetFieldValue(L"NAME", name);
//   }
//   h.Close();                           // on every path: the handle has no destructor
//
// Append: BeginAppend, then Edit / SetFieldValue / Update per field (the
// brackets do nothing while appending, so one field writer serves new and
// existing records), then EndAppend.
//
// Text in the tables is code page 936; names, values and paths are
// converted on the way in and out. Field names are matched ignoring case.
// There is no record locking: tables are shared with every other open and
// the last update of a record wins. Nothing is cached beyond the current
// record, and an edit not followed by Update is lost at the next move.
#pragma once

#include "platform/dbf/dbf.h"
#include "platform/mfc/cstring.h"

#include <string>

// One field of a table to be made by DbfHandle::CreateTable.
struct DbfFieldDesc
{
    DbfFieldDesc() = default;
    // The name is converted to code page 936 and kept whole, so that
    // CreateTable can refuse one that does not fit the 10-byte name area.
    DbfFieldDesc(const wchar_t* name, char type, unsigned short length, unsigned char decimals);
    void Clear();

    std::string name; // 8-bit (code page 936)
    char type = 0;    // 'C' character, 'D' date, 'L' logical, 'N' numeric
    unsigned short length = 0;
    unsigned char decimals = 0;
};

class DbfHandle;

class DbfTable : public CDbfRecordset
{
public:
    // Moves. skipDeleted non-zero passes over records marked deleted. Both
    // return 1 while a record is current, 0 at the end; MoveFirst on an
    // empty table leaves it at its end and returns 1 (test IsEOF).
    int MoveFirst(int skipDeleted);
    int MoveNext(int skipDeleted);
    int IsEOF() const;
    // 1 when the current record carries the deletion mark.
    int IsDeleted() const;
    int FieldCount() const;
    bool FieldExists(const wchar_t* name) const;

    // A new record, every field blank; written at EndAppend.
    void BeginAppend();
    void EndAppend();
    // Edit and Update bracket changes of the current record; both do
    // nothing while appending.
    void Edit();
    void Update();
    // Marks the current record deleted, in the file at once; refused while
    // an edit or an append is pending.
    DbfStatus Delete() override;
    // Closes the file without deleting the table.
    void CloseRecordset();

    // Fields by name. A character field reads as its text without trailing
    // blanks, a numeric one as its number in the shortest form; date and
    // logical fields, and names the table lacks, read as empty text and 0.
    // Nonzero when a field was read.
    int GetFieldValue(const wchar_t* name, int& value) const;
    int GetFieldValue(const wchar_t* name, double& value) const;
    int GetFieldValue(const wchar_t* name, CString& value) const;
    // Writes into the record buffer during Edit or BeginAppend: character
    // fields left-aligned and cut at the width, numeric fields right-aligned
    // with the field's decimals. A missing name changes nothing.
    int SetFieldValue(const wchar_t* name, int value);
    int SetFieldValue(const wchar_t* name, double value);
    int SetFieldValue(const wchar_t* name, const wchar_t* value);

private:
    friend class DbfHandle;
    DbfTable() = default;
    // False for a missing field and for those without a text form.
    bool Readable(const wchar_t* name) const;

    bool m_bAppending = false;
};

// Owns at most one open table. A plain value without a destructor: the
// opener closes it on every path.
class DbfHandle
{
public:
    DbfHandle() = default;

    // Opens an existing table (a table still held is closed first). The
    // file must exist, and unless mode is 1 (read only) it must also be
    // writable. Null when it does not open; the caller reports it.
    DbfTable* Open(const wchar_t* path);
    // Closes and deletes the table held; harmless when there is none.
    void Close();
    // Makes a new table with these fields, replacing a file of that name,
    // and opens it as Open does. Null when a descriptor does not fit (a
    // name over 10 bytes, a bad type or width) or the file cannot be made;
    // an existing file is then left as it was.
    DbfTable* CreateTable(const wchar_t* path, const DbfFieldDesc* fields, int count);

    DbfTable* table = nullptr;
    int mode = 0; // 1: read only; anything else: read and write
};
