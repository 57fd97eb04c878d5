// dBASE III tables: a reader and writer with a recordset in the style of the
// host framework's database classes.
//
// File layout (little-endian): a 32-byte header (version 3, date of last
// update as YY-1900/MM/DD, record count, header length, record length), one
// 32-byte descriptor per field (name of up to 10 bytes, NUL-padded; type;
// length; decimals), a 0x0D terminator, then fixed-length records, each a
// deletion byte ('*' deleted, ' ' live) and the fields' bytes, and a 0x1A end
// mark. A character field's width is 16 bits over the length and decimals
// bytes (length + 256 * decimals), so it may be wider than 255.
//
// Types: 'C' character, 'N' numeric ('F' is read and written as 'N'), 'D'
// date and 'L' logical (read as their raw text); any other type is read as
// raw text and written as bytes.
//
// Bytes pass through unchanged: text in the tables is code page 936 and the
// wide overloads convert it with GbkToWide/WideToGbk; the others take and
// give the bytes as they are. Field names are matched ignoring the case of
// ASCII letters (the trail bytes of double-byte characters are left alone).
//
// Paths are Windows paths (platform/win/path.h). Every open shares the file
// with other opens, readers and writers alike; there is no record locking
// and the last update of a record wins. Nothing is cached beyond the current
// record: the record count is read again from the header whenever it
// matters, so a record appended through another recordset is seen.
//
// Records are never removed: Delete only marks them. An append writes the
// record and the end mark first and then the header's count, so a table cut
// short between the two still reads (as it was before the append).
#pragma once

#include "platform/win/windef.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Results of the recordset's operations (0 is success).
enum DbfStatus : int
{
    DBF_OK = 0,
    DBF_E_BADPATH,   // empty path or one shorter than 4 characters
    DBF_E_NOTFOUND,  // no such file (or its folder is missing)
    DBF_E_READONLY,  // a write open of, or a write to, a file without write permission
    DBF_E_OPEN,      // the file could not be opened or created (a folder, no access ...)
    DBF_E_BADHEADER, // not a dBASE III table, or its header contradicts itself
    DBF_E_SHORTFILE, // the records are shorter than the header says
    DBF_E_NOTOPEN,   // the recordset has no open table
    DBF_E_NOCURRENT, // no current record (at the beginning or the end)
    DBF_E_NOFIELD,   // no field of that name or index
    DBF_E_STATE,     // not allowed in this edit state (Update without Edit, Delete while editing ...)
    DBF_E_TYPE,      // the value cannot be written into a field of this type
    DBF_E_VALUE,     // text that is not a number for a numeric field, or not a finite number
    DBF_E_OVERFLOW,  // a number does not fit the field's width
    DBF_E_BADFIELD,  // CreateTable: a field's name, type, length or decimals are not valid
    DBF_E_IO,        // reading or writing the file failed
};

// Open flags, with the framework's file-mode values. Only sharing with every
// other open is supported (dbfShareDenyNone is implied when absent).
constexpr UINT dbfModeRead = 0x0000;
constexpr UINT dbfModeReadWrite = 0x0002;
constexpr UINT dbfShareDenyNone = 0x0040;
constexpr UINT dbfOpenReadOnly = dbfModeRead | dbfShareDenyNone;       // 0x40
constexpr UINT dbfOpenReadWrite = dbfModeReadWrite | dbfShareDenyNone; // 0x42

enum DbfEditMode : int
{
    dbfEditNone = 0,       // no edit pending
    dbfEditInProgress = 1, // Edit: the current record is being changed
    dbfEditAdd = 2,        // AddNew: a new record is being filled
};

// One field: what GetFieldInfo gives, and what CreateTable takes (the offset
// is ignored there).
struct CDbfFieldInfo
{
    CDbfFieldInfo() = default;
    CDbfFieldInfo(std::string_view name, char type, int length, int decimals = 0)
        : m_strName(name), m_chType(type), m_nLength(length), m_nDecimals(decimals)
    {
    }

    std::string m_strName; // 1 to 10 bytes, code page 936
    char m_chType = 0;     // 'C', 'N', 'F', 'D', 'L' (others as found in the file)
    int m_nLength = 0;     // width in bytes: 1-65535 for 'C', 1-255 for the others
    int m_nDecimals = 0;   // decimal places of 'N' and 'F' (0 for the others)
    int m_nOffset = 0;     // the field's first byte in the record (after the deletion byte)
};

// A field named by index (0-based) or by name (bytes, or wide text that is
// converted to code page 936), so that each access function has one form.
class CDbfFieldKey
{
public:
    CDbfFieldKey(int index) : m_byName(false), m_index(index) {}
    CDbfFieldKey(const char* name) : m_name(name ? name : "") {}
    CDbfFieldKey(std::string_view name) : m_name(name) {}
    CDbfFieldKey(const std::string& name) : m_name(name) {}
    CDbfFieldKey(const wchar_t* name);
    CDbfFieldKey(std::wstring_view name);
    CDbfFieldKey(const std::wstring& name) : CDbfFieldKey(std::wstring_view(name)) {}

    bool ByName() const { return m_byName; }
    int Index() const { return m_index; }
    const std::string& Name() const { return m_name; }

private:
    bool m_byName = true;
    int m_index = -1;
    std::string m_name;
};

class CDbfRecordset
{
public:
    CDbfRecordset() = default;
    virtual ~CDbfRecordset();
    CDbfRecordset(const CDbfRecordset&) = delete;
    CDbfRecordset& operator=(const CDbfRecordset&) = delete;

    // ---- The table ----

    // Creates a table with these fields and no records, replacing a file of
    // that name (but never a read-only one: DBF_E_READONLY). The date of last
    // update is today. Names must be 1-10 bytes without NUL and distinct
    // ignoring case; the type letter may be in either case; 'C' widths
    // 1-65535; 'D', 'L' 1-255; 'N' and 'F' 1-255 with decimals 0, or 1 to
    // width - 2. At least one field; the record may not exceed 65535 bytes.
    // Anything else is DBF_E_BADFIELD, and no file is made. The file is not
    // opened.
    static DbfStatus CreateTable(const wchar_t* path, std::span<const CDbfFieldInfo> fields);

    // Opens a table (closing one already open). dbfOpenReadOnly reads any
    // table; dbfOpenReadWrite fails with DBF_E_READONLY when the file has no
    // write permission (checked on the permission bits, whoever we run as).
    // The header is checked: a damaged one (DBF_E_BADHEADER), or a file
    // shorter than the records it declares (DBF_E_SHORTFILE), fails the open.
    // After the open the first record is current (the first live one when
    // deleted records are skipped); an empty table is at both ends.
    DbfStatus Open(const wchar_t* path, UINT openFlags = dbfOpenReadWrite);
    // Closes the file, drops a pending edit and resets to no current record.
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // True when opened for writing.
    bool CanUpdate() const { return m_fd >= 0 && m_writable; }

    // Records in the table, deleted ones included (read from the header).
    long GetRecordCount();
    int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
    // Copies field `index`'s descriptor; DBF_E_NOFIELD when out of range.
    DbfStatus GetFieldInfo(int index, CDbfFieldInfo& info) const;
    // The index of a field, or -1.
    int GetFieldIndex(const CDbfFieldKey& field) const;
    // Bytes of one record, the deletion byte included.
    int GetRecordLength() const { return m_recordLength; }

    // ---- Position ----

    // While deleted records are skipped, every move (and the position Open
    // takes) passes over them. Off by default: deleted records are visited
    // and IsDeleted tells them.
    void SetSkipDeleted(bool skip) { m_skipDeleted = skip; }
    bool GetSkipDeleted() const { return m_skipDeleted; }

    // Moves drop a pending Edit or AddNew (its changes are lost) and return
    // true when a record is current afterwards. Past the last record the
    // recordset is at its end (IsEOF), before the first at its beginning
    // (IsBOF); MoveNext from the beginning goes to the first record and
    // MovePrev from the end to the last. An empty table is at both ends,
    // from where either move finds a record appended since.
    bool MoveFirst();
    bool MoveNext();
    bool MovePrev();
    bool MoveLast();
    // |n| steps forward (n > 0) or back; Move(0) reads the current record again.
    bool Move(long n);

    bool IsEOF() const { return m_eof; }
    bool IsBOF() const { return m_bof; }
    // The current record's number (0-based, deleted records counted), or -1.
    long GetAbsolutePosition() const { return m_current; }
    // The record buffer: the current record as read, or as changed by
    // SetFieldValue during Edit, or the new record during AddNew. Its first
    // byte is the deletion mark. Null when there is no current record and no
    // AddNew is pending.
    const char* GetRecordBuffer() const;
    // True when the record buffer carries the deletion mark '*'.
    bool IsDeleted() const;

    // ---- Reading fields ----
    // Each read gives the value from the record buffer, or, on failure
    // (DBF_E_NOTOPEN, DBF_E_NOCURRENT, DBF_E_NOFIELD), empty text or 0.

    // The field's bytes, its full width.
    DbfStatus GetFieldBytes(const CDbfFieldKey& field, std::string& bytes) const;
    // The field's text form: 'C', 'D', 'L' and other types give their bytes
    // with trailing blanks cut; 'N' and 'F' give the number in the shortest
    // general form ("12.50" -> "12.5", "007" -> "7", "-0.0" -> "0"; a blank
    // field is "0"). Unlike "%g", all digits are kept, never an exponent
    // for a number the field wrote as digits.
    DbfStatus GetFieldValue(const CDbfFieldKey& field, std::string& text) const;
    // The same, converted from code page 936.
    DbfStatus GetFieldValue(const CDbfFieldKey& field, std::wstring& text) const;
    // The C library's rules on the field's text: leading blanks, a sign and
    // the digits that follow (saturating at 32 bits; "12.50" -> 12, "abc" ->
    // 0), and a real number's longest leading form (none: 0.0).
    DbfStatus GetFieldValue(const CDbfFieldKey& field, int& value) const;
    DbfStatus GetFieldValue(const CDbfFieldKey& field, double& value) const;
    // True when the field holds only blanks (a numeric field with no value).
    bool IsFieldNull(const CDbfFieldKey& field) const;

    // ---- Changing records ----
    // Changes go to the record buffer only, and need a pending Edit or
    // AddNew (else DBF_E_STATE). A failed write leaves the field as it was.

    // Text: into 'C', 'D', 'L' and other fields left-aligned, blank-padded
    // and cut at the field's width; into 'N' and 'F' it must be a number
    // (blanks around it allowed), written as by the double overload, or
    // blank, which empties the field.
    DbfStatus SetFieldValue(const CDbfFieldKey& field, std::string_view text);
    // The same from wide text converted to code page 936; a cut never splits
    // a double-byte character.
    DbfStatus SetFieldValue(const CDbfFieldKey& field, std::wstring_view text);
    DbfStatus SetFieldValue(const CDbfFieldKey& field, const char* text)
    {
        return SetFieldValue(field, std::string_view(text ? text : ""));
    }
    DbfStatus SetFieldValue(const CDbfFieldKey& field, const wchar_t* text)
    {
        return SetFieldValue(field, std::wstring_view(text ? text : L""));
    }
    // Numbers: into 'N' and 'F' right-aligned as "%*.*f" with the field's
    // width and decimals; into 'C' as decimal text ("%d", shortest real form),
    // left-aligned. A number wider than the field is refused
    // (DBF_E_OVERFLOW) rather than cut or starred; NaN and infinities are
    // refused (DBF_E_VALUE); 'D' and 'L' take no numbers (DBF_E_TYPE).
    DbfStatus SetFieldValue(const CDbfFieldKey& field, int value);
    DbfStatus SetFieldValue(const CDbfFieldKey& field, double value);

    // Starts changing the current record (DBF_E_NOCURRENT without one,
    // DBF_E_READONLY on a read-only open). Edit while an edit is pending
    // keeps the changes made so far; Edit while AddNew is pending is refused.
    DbfStatus Edit();
    // Starts a new record: every field blank, the deletion mark blank.
    // Refused while an Edit is pending; AddNew again starts afresh.
    DbfStatus AddNew();
    // Writes the pending Edit to its place in the file, or appends the
    // pending AddNew after the last record (a record appended through
    // another recordset meanwhile is kept). After an append the record
    // that was current before AddNew is current again (at the ends, the
    // ends stay). DBF_E_STATE with nothing pending.
    DbfStatus Update();
    // Drops a pending Edit or AddNew; the record buffer is the current
    // record again.
    DbfStatus CancelUpdate();
    DbfEditMode GetEditMode() const { return m_editMode; }
    // Marks the current record deleted, in the buffer and in the file at
    // once. Refused while an Edit or AddNew is pending (DBF_E_STATE). The
    // record stays current.
    virtual DbfStatus Delete();

private:
    bool ReadRecord(long index, std::string& buffer);
    bool Visible(const std::string& buffer) const;
    long ScanForward(long from);
    long ScanBackward(long from);
    bool Land(long index);
    void DropEdit();
    const CDbfFieldInfo* Field(const CDbfFieldKey& field) const;
    const std::string* Buffer() const;
    DbfStatus Writable(const CDbfFieldKey& field, const CDbfFieldInfo*& info);
    DbfStatus StampHeader(long count, bool withCount);

    int m_fd = -1;
    bool m_writable = false;
    std::vector<CDbfFieldInfo> m_fields;
    std::vector<std::string> m_foldedNames;
    int m_headerLength = 0;
    int m_recordLength = 0;
    long m_recordCount = 0;

    bool m_skipDeleted = false;
    long m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    std::string m_record;    // the current record (or the one being edited)
    std::string m_newRecord; // the record being added
    std::string m_saved;     // the current record before Edit, for CancelUpdate
    DbfEditMode m_editMode = dbfEditNone;
};
