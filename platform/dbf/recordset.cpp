// The recordset: position, field values, edit and add states.
#include "platform/dbf/dbf.h"

#include "platform/dbf/dbfformat.h"
#include "platform/win/codepage.h"

#include <cmath>
#include <cstring>

using namespace zdbf;

// ---- Position ----

bool CDbfRecordset::ReadRecord(long index, std::string& buffer)
{
    // The bound is the count as last read, so the scans and Move(0) call GetRecordCount first;
    // otherwise a record appended through another recordset would be out of range.
    if (index < 0 || index >= m_recordCount)
        return false;
    buffer.resize(static_cast<size_t>(m_recordLength));
    // With a header of 97 bytes and records of 21, record 2 starts at 97 + 2 * 21 = 139. The cast
    // comes before the multiplication so that the product is 64 bits wide even where long is 32.
    return PRead(m_fd, buffer.data(), buffer.size(),
                 m_headerLength + static_cast<int64_t>(index) * m_recordLength);
}

bool CDbfRecordset::Visible(const std::string& buffer) const
{
    return !m_skipDeleted || buffer[0] != kDeleted;
}

long CDbfRecordset::ScanForward(long from)
{
    GetRecordCount();
    std::string buffer;
    for (long i = from < 0 ? 0 : from; i < m_recordCount; ++i)
    {
        // A failed read ends the forward scan, since later records lie still further into the
        // file.
        if (!ReadRecord(i, buffer))
            break;
        if (Visible(buffer))
        {
            // The scan reads into its own buffer and hands it over only for a visible record, so
            // m_record never holds a skipped one.
            m_record.swap(buffer);
            return i;
        }
    }
    return -1;
}

long CDbfRecordset::ScanBackward(long from)
{
    GetRecordCount();
    std::string buffer;
    for (long i = from >= m_recordCount ? m_recordCount - 1 : from; i >= 0; --i)
    {
        if (!ReadRecord(i, buffer))
            continue; // the file was cut short under us: earlier records may still be there
        if (Visible(buffer))
        {
            m_record.swap(buffer);
            return i;
        }
    }
    return -1;
}

// Takes a scan's result as the new position. Success clears both end flags; for -1 it drops the
// buffer and leaves the flags to the caller, which knows the end it ran into.
bool CDbfRecordset::Land(long index)
{
    m_current = index;
    if (index >= 0)
    {
        m_bof = false;
        m_eof = false;
        return true;
    }
    m_record.clear();
    return false;
}

void CDbfRecordset::DropEdit()
{
    // During Edit the changes sit in m_record itself, so the saved copy must be swapped back
    // before m_saved is cleared. AddNew leaves m_record alone, and dropping m_newRecord is enough.
    if (m_editMode == dbfEditInProgress)
        m_record.swap(m_saved);
    m_saved.clear();
    m_newRecord.clear();
    m_editMode = dbfEditNone;
}

bool CDbfRecordset::MoveFirst()
{
    DropEdit();
    if (!IsOpen())
        return false;
    if (Land(ScanForward(0)))
        return true;
    m_bof = m_eof = true;
    return false;
}

bool CDbfRecordset::MoveLast()
{
    DropEdit();
    if (!IsOpen())
        return false;
    if (Land(ScanBackward(GetRecordCount() - 1)))
        return true;
    m_bof = m_eof = true;
    return false;
}

bool CDbfRecordset::MoveNext()
{
    DropEdit();
    if (!IsOpen() || (m_eof && !m_bof)) // at both ends a record may have been appended since
        return false;
    // From the beginning m_current is -1 and the scan starts at 0. From record 4 of a 5-record
    // table it starts at 5, finds nothing, and the recordset is at its end with no current record.
    if (Land(ScanForward(m_bof ? 0 : m_current + 1)))
        return true;
    m_eof = true; // the beginning flag stays set when nothing was there at all
    return false;
}

bool CDbfRecordset::MovePrev()
{
    DropEdit();
    if (!IsOpen() || (m_bof && !m_eof))
        return false;
    if (Land(ScanBackward(m_eof ? GetRecordCount() - 1 : m_current - 1)))
        return true;
    m_bof = true;
    return false;
}

bool CDbfRecordset::Move(long n)
{
    if (n == 0)
    {
        DropEdit();
        if (m_current < 0)
            return false;
        GetRecordCount();
        if (ReadRecord(m_current, m_record))
            return true;
        Land(-1); // gone: the table was cut short
        m_eof = true;
        return false;
    }
    bool current = m_current >= 0;
    // A step that fails ends the loop: Move(10) from record 2 of 5 visits 3 and 4, then stops at
    // the end and returns false. With deleted records skipped, n counts visible records.
    for (; n > 0; --n)
        if (!(current = MoveNext()))
            break;
    for (; n < 0; ++n)
        if (!(current = MovePrev()))
            break;
    return current;
}

const std::string* CDbfRecordset::Buffer() const
{
    // While AddNew is pending, reads show the new record even though m_current still names the old
    // one.
    if (m_editMode == dbfEditAdd)
        return &m_newRecord;
    if (m_current >= 0 && !m_record.empty())
        return &m_record;
    return nullptr;
}

const char* CDbfRecordset::GetRecordBuffer() const
{
    const std::string* b = Buffer();
    return b ? b->data() : nullptr;
}

bool CDbfRecordset::IsDeleted() const
{
    const std::string* b = Buffer();
    return b && (*b)[0] == kDeleted;
}

// ---- Reading fields ----

const CDbfFieldInfo* CDbfRecordset::Field(const CDbfFieldKey& field) const
{
    int i = GetFieldIndex(field);
    return i < 0 ? nullptr : &m_fields[static_cast<size_t>(i)];
}

DbfStatus CDbfRecordset::GetFieldBytes(const CDbfFieldKey& field, std::string& bytes) const
{
    bytes.clear();
    if (!IsOpen())
        return DBF_E_NOTOPEN;
    const CDbfFieldInfo* f = Field(field);
    if (f == nullptr)
        return DBF_E_NOFIELD;
    const std::string* b = Buffer();
    if (b == nullptr)
        return DBF_E_NOCURRENT;
    // m_nOffset counts from after the deletion byte, hence the extra 1.
    bytes.assign(b->data() + 1 + f->m_nOffset, static_cast<size_t>(f->m_nLength));
    return DBF_OK;
}

DbfStatus CDbfRecordset::GetFieldValue(const CDbfFieldKey& field, std::string& text) const
{
    std::string bytes;
    DbfStatus s = GetFieldBytes(field, bytes);
    text.clear();
    if (s != DBF_OK)
        return s;
    if (IsNumericType(Field(field)->m_chType))
        text = NumberText(bytes);
    else
        text = TrimTrailingBlanks(bytes);
    return DBF_OK;
}

DbfStatus CDbfRecordset::GetFieldValue(const CDbfFieldKey& field, std::wstring& text) const
{
    std::string bytes;
    DbfStatus s = GetFieldValue(field, bytes);
    text = GbkToWide(bytes);
    return s;
}

DbfStatus CDbfRecordset::GetFieldValue(const CDbfFieldKey& field, int& value) const
{
    std::string text;
    DbfStatus s = GetFieldValue(field, text);
    value = LeadingInt(text);
    return s;
}

DbfStatus CDbfRecordset::GetFieldValue(const CDbfFieldKey& field, double& value) const
{
    std::string text;
    DbfStatus s = GetFieldValue(field, text);
    value = s == DBF_OK ? LeadingDouble(text) : 0.0;
    return s;
}

bool CDbfRecordset::IsFieldNull(const CDbfFieldKey& field) const
{
    std::string bytes;
    return GetFieldBytes(field, bytes) == DBF_OK && bytes.find_first_not_of(' ') == std::string::npos;
}

// ---- Changing records ----

DbfStatus CDbfRecordset::Writable(const CDbfFieldKey& field, const CDbfFieldInfo*& info)
{
    if (!IsOpen())
        return DBF_E_NOTOPEN;
    if (m_editMode == dbfEditNone)
        return DBF_E_STATE;
    info = Field(field);
    return info ? DBF_OK : DBF_E_NOFIELD;
}

namespace
{

void PutLeft(std::string& record, const CDbfFieldInfo& f, std::string_view bytes)
{
    char* p = record.data() + 1 + f.m_nOffset;
    size_t width = static_cast<size_t>(f.m_nLength);
    // The record must keep its exact length, so longer bytes are cut at the width and shorter ones
    // are padded with blanks. An empty text blanks the whole field.
    size_t n = bytes.size() < width ? bytes.size() : width;
    memcpy(p, bytes.data(), n);
    memset(p + n, ' ', width - n);
}

DbfStatus PutNumber(std::string& record, const CDbfFieldInfo& f, double value)
{
    if (!std::isfinite(value))
        return DBF_E_VALUE;
    if (f.m_chType == 'D' || f.m_chType == 'L')
        return DBF_E_TYPE;
    size_t width = static_cast<size_t>(f.m_nLength);
    if (IsNumericType(f.m_chType))
    {
        std::string text = FixedText(value, f.m_nDecimals);
        // The width is checked before a byte is changed, so a refused number leaves the field as
        // it was. With width 6 and 2 decimals, 12.5 is stored as " 12.50", while 1234.56 needs 7
        // characters and overflows.
        if (text.size() > width)
            return DBF_E_OVERFLOW; // a cut or starred number would read back as another value
        char* p = record.data() + 1 + f.m_nOffset;
        memset(p, ' ', width - text.size());
        memcpy(p + width - text.size(), text.data(), text.size());
        return DBF_OK;
    }
    std::string text = ShortestText(value);
    if (text.size() > width)
        return DBF_E_OVERFLOW;
    PutLeft(record, f, text);
    return DBF_OK;
}

} // namespace

DbfStatus CDbfRecordset::SetFieldValue(const CDbfFieldKey& field, std::string_view text)
{
    const CDbfFieldInfo* f = nullptr;
    if (DbfStatus s = Writable(field, f); s != DBF_OK)
        return s;
    std::string& record = m_editMode == dbfEditAdd ? m_newRecord : m_record;
    if (!IsNumericType(f->m_chType))
    {
        PutLeft(record, *f, text);
        return DBF_OK;
    }
    // This test must come before WholeNumber, which gives nothing for blank text and would turn
    // emptying the field into DBF_E_VALUE.
    if (TrimBlanks(text).empty())
    {
        PutLeft(record, *f, ""); // no value
        return DBF_OK;
    }
    std::optional<double> value = WholeNumber(text);
    return value ? PutNumber(record, *f, *value) : DBF_E_VALUE;
}

DbfStatus CDbfRecordset::SetFieldValue(const CDbfFieldKey& field, std::wstring_view text)
{
    std::string gbk = WideToGbk(text);
    const CDbfFieldInfo* f = Field(field);
    // Cutting here means PutLeft, which cuts by bytes, has nothing left to cut. Numeric text is
    // passed on whole, since a shortened number would parse as another value; an unknown field is
    // passed on too, for the narrow overload to report the error.
    if (f != nullptr && !IsNumericType(f->m_chType))
        return SetFieldValue(field, CutGbk(gbk, static_cast<size_t>(f->m_nLength)));
    return SetFieldValue(field, std::string_view(gbk));
}

DbfStatus CDbfRecordset::SetFieldValue(const CDbfFieldKey& field, int value)
{
    const CDbfFieldInfo* f = nullptr;
    if (DbfStatus s = Writable(field, f); s != DBF_OK)
        return s;
    return PutNumber(m_editMode == dbfEditAdd ? m_newRecord : m_record, *f, static_cast<double>(value));
}

DbfStatus CDbfRecordset::SetFieldValue(const CDbfFieldKey& field, double value)
{
    const CDbfFieldInfo* f = nullptr;
    if (DbfStatus s = Writable(field, f); s != DBF_OK)
        return s;
    return PutNumber(m_editMode == dbfEditAdd ? m_newRecord : m_record, *f, value);
}

DbfStatus CDbfRecordset::Edit()
{
    if (!IsOpen())
        return DBF_E_NOTOPEN;
    if (!m_writable)
        return DBF_E_READONLY;
    if (m_editMode == dbfEditAdd)
        return DBF_E_STATE;
    // Returning before the copy below matters: a second Edit would otherwise save the changed
    // record, and CancelUpdate could no longer bring back the original.
    if (m_editMode == dbfEditInProgress)
        return DBF_OK;
    if (m_current < 0 || m_record.empty())
        return DBF_E_NOCURRENT;
    m_saved = m_record;
    m_editMode = dbfEditInProgress;
    return DBF_OK;
}

DbfStatus CDbfRecordset::AddNew()
{
    if (!IsOpen())
        return DBF_E_NOTOPEN;
    if (!m_writable)
        return DBF_E_READONLY;
    if (m_editMode == dbfEditInProgress)
        return DBF_E_STATE;
    // The blanks also fill the first byte, which makes the new record a live one. The current
    // record and position are not touched, so they are still in place after Update or
    // CancelUpdate.
    m_newRecord.assign(static_cast<size_t>(m_recordLength), ' ');
    m_editMode = dbfEditAdd;
    return DBF_OK;
}

DbfStatus CDbfRecordset::Update()
{
    if (!IsOpen())
        return DBF_E_NOTOPEN;
    if (m_editMode == dbfEditInProgress)
    {
        // The whole record is written back, not just the changed fields. If the write fails the
        // edit stays pending, so the caller can try Update again or cancel.
        if (!PWrite(m_fd, m_record.data(), m_record.size(),
                    m_headerLength + static_cast<int64_t>(m_current) * m_recordLength))
            return DBF_E_IO;
        m_saved.clear();
        m_editMode = dbfEditNone;
        StampHeader(0, false);
        return DBF_OK;
    }
    if (m_editMode == dbfEditAdd)
    {
        // Record and end mark first, the count after: a table cut short in
        // between still reads, without the new record.
        long count = GetRecordCount();
        if (count >= 0x7FFFFFFF)
            return DBF_E_IO;
        std::string bytes = m_newRecord + kEndMark;
        // The new record starts where the last one ends: with a count of 5 it becomes record 5.
        // The count was just read from the header, so a record appended through another recordset
        // is not overwritten.
        if (!PWrite(m_fd, bytes.data(), bytes.size(),
                    m_headerLength + static_cast<int64_t>(count) * m_recordLength))
            return DBF_E_IO;
        if (StampHeader(count + 1, true) != DBF_OK)
            return DBF_E_IO;
        // The state changes only once the header carries the new count; after a failure the new
        // record is still pending in m_newRecord.
        m_recordCount = count + 1;
        m_newRecord.clear();
        m_editMode = dbfEditNone;
        return DBF_OK;
    }
    return DBF_E_STATE;
}

DbfStatus CDbfRecordset::CancelUpdate()
{
    if (m_editMode == dbfEditNone)
        return DBF_E_STATE;
    DropEdit();
    return DBF_OK;
}

DbfStatus CDbfRecordset::Delete()
{
    if (!IsOpen())
        return DBF_E_NOTOPEN;
    if (!m_writable)
        return DBF_E_READONLY;
    // A pending Edit holds a copy with the old mark in m_saved, and cancelling it after a deletion
    // would bring that mark back into the buffer.
    if (m_editMode != dbfEditNone)
        return DBF_E_STATE;
    if (m_current < 0 || m_record.empty())
        return DBF_E_NOCURRENT;
    const char mark = kDeleted;
    if (!PWrite(m_fd, &mark, 1, m_headerLength + static_cast<int64_t>(m_current) * m_recordLength))
        return DBF_E_IO;
    // The buffer is marked after the file, so a failed write leaves the record live in memory.
    // Only the mark byte is written, and the fields in the file stay as they are.
    m_record[0] = kDeleted;
    StampHeader(0, false);
    return DBF_OK;
}
