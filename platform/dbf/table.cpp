// Creating, opening and closing tables: the header and its checks.
#include "platform/dbf/dbf.h"

#include "platform/dbf/dbfformat.h"
#include "platform/win/codepage.h"
#include "platform/win/hostfs.h"
#include "platform/win/path.h"
#include "platform/win/userfile.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace zdbf;

namespace
{

// ENOENT and ENOTDIR both mean that nothing exists at the path; other errors are reported as a
// failure to open.
DbfStatus StatusFromErrno(int err)
{
    return (err == ENOENT || err == ENOTDIR) ? DBF_E_NOTFOUND : DBF_E_OPEN;
}

// Expects the type already folded to upper case, as CreateTable does; a lower-case letter would
// fall through to the default.
DbfStatus CheckField(const CDbfFieldInfo& f, char type)
{
    // The name must leave a zero byte in its slot and hold none itself, because Open reads a name
    // back only up to the first zero.
    size_t nul = f.m_strName.find('\0');
    if (f.m_strName.empty() || f.m_strName.size() > kNameBytes - 1 || nul != std::string::npos)
        return DBF_E_BADFIELD;
    switch (type)
    {
    case 'C':
        // A character width takes both the length and the decimals byte of the descriptor, hence
        // the limit of 65535 and no decimals.
        return f.m_nLength >= 1 && f.m_nLength <= 0xFFFF && f.m_nDecimals == 0 ? DBF_OK : DBF_E_BADFIELD;
    case 'D':
    case 'L':
        return f.m_nLength >= 1 && f.m_nLength <= 0xFF && f.m_nDecimals == 0 ? DBF_OK : DBF_E_BADFIELD;
    case 'N':
    case 'F':
        // These widths have one byte in the descriptor. A width of 10 allows up to 8 decimals,
        // while a width of 1 or 2 allows none.
        if (f.m_nLength < 1 || f.m_nLength > 0xFF || f.m_nDecimals < 0)
            return DBF_E_BADFIELD;
        // Room for at least "0." before the decimals.
        return f.m_nDecimals == 0 || f.m_nDecimals <= f.m_nLength - 2 ? DBF_OK : DBF_E_BADFIELD;
    default:
        return DBF_E_BADFIELD;
    }
}

} // namespace

CDbfFieldKey::CDbfFieldKey(const wchar_t* name) : m_name(WideToGbk(name ? name : L"")) {}

CDbfFieldKey::CDbfFieldKey(std::wstring_view name) : m_name(WideToGbk(name)) {}

// Builds and checks the whole header in memory first, so that bad field definitions are refused
// before the disk is touched.
DbfStatus CDbfRecordset::CreateTable(const wchar_t* path, std::span<const CDbfFieldInfo> fields)
{
    if (path == nullptr || wcslen(path) < 4)
        return DBF_E_BADPATH;
    if (fields.empty())
        return DBF_E_BADFIELD;
    // The extra byte is for the terminator. The record length likewise starts at 1, for the
    // deletion flag ahead of the fields: widths 10 and 8 give a record of 19 bytes.
    size_t headerLength = kHeaderSize + kDescriptorSize * fields.size() + 1;
    size_t recordLength = 1;
    std::set<std::string> names;
    std::string header(headerLength, '\0');
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const CDbfFieldInfo& f = fields[i];
        char type =
            f.m_chType >= 'a' && f.m_chType <= 'z' ? static_cast<char>(f.m_chType - 'a' + 'A') : f.m_chType;
        if (DbfStatus s = CheckField(f, type); s != DBF_OK)
            return s;
        // Names that fold alike are duplicates, since GetFieldIndex compares folded names and
        // would find only the first of them.
        if (!names.insert(FoldName(f.m_strName)).second)
            return DBF_E_BADFIELD;
        recordLength += static_cast<size_t>(f.m_nLength);
        unsigned char* d = h + kHeaderSize + kDescriptorSize * i;
        // The header was created zero-filled, so the rest of the name slot already holds zeros.
        memcpy(d, f.m_strName.data(), f.m_strName.size());
        d[11] = static_cast<unsigned char>(type);
        if (type == 'C')
            PutU16(d + 16, static_cast<unsigned>(f.m_nLength)); // width over length and decimals
        else
        {
            d[16] = static_cast<unsigned char>(f.m_nLength);
            d[17] = static_cast<unsigned char>(f.m_nDecimals);
        }
    }
    // Both lengths are stored in 16 bits. Two character fields of 40000 each pass CheckField, yet
    // their record of 80001 bytes is refused here.
    if (recordLength > 0xFFFF || headerLength > 0xFFFF)
        return DBF_E_BADFIELD;
    h[0] = 0x03;
    Today(h + 1);
    PutU32(h + 4, 0);
    PutU16(h + 8, static_cast<unsigned>(headerLength));
    PutU16(h + 10, static_cast<unsigned>(recordLength));
    header[headerLength - 1] = kTerminator;
    // Appended after the header length was stored, so the end mark follows the header and is not
    // counted in it.
    header += kEndMark;

    std::string host = WinPathToHost(path);
    if (host.empty())
        return DBF_E_BADPATH;
    struct stat st;
    // A failing stat is no error here, as the table usually does not exist yet.
    if (stat(host.c_str(), &st) == 0)
    {
        if (S_ISDIR(st.st_mode))
            return DBF_E_OPEN;
        if (zwin::IsReadOnly(st))
            return DBF_E_READONLY;
    }
    // A table of that name stays as it was until the new one is complete.
    if (int err = zwin::ReplaceUserFile(host, header))
        return err == ENOENT || err == ENOTDIR || err == EACCES || err == EISDIR ? StatusFromErrno(err)
                                                                                 : DBF_E_IO;
    return DBF_OK;
}

CDbfRecordset::~CDbfRecordset()
{
    Close();
}

// Closes the current table first, even if the new one then fails to open. The handle and lengths
// are stored only after the checks pass, so a failure leaves the recordset closed.
DbfStatus CDbfRecordset::Open(const wchar_t* path, UINT openFlags)
{
    Close();
    if (path == nullptr || wcslen(path) < 4)
        return DBF_E_BADPATH;
    std::string host = WinPathToHost(path);
    if (host.empty())
        return DBF_E_BADPATH;
    bool write = (openFlags & 0x3) != 0; // modeWrite or modeReadWrite
    struct stat st;
    if (stat(host.c_str(), &st) != 0)
        return StatusFromErrno(errno);
    if (!S_ISREG(st.st_mode))
        return DBF_E_OPEN;
    if (write && zwin::IsReadOnly(st))
        return DBF_E_READONLY;
    int fd = open(host.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES && write ? DBF_E_READONLY : StatusFromErrno(errno);
    // The path may have come to name another file since the stat above, so type and size are taken
    // from the opened file.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return DBF_E_OPEN;
    }

    // The header must describe itself consistently and the file must hold
    // every record it counts; anything else is refused here, so that no
    // later read goes past what was checked.
    auto refuse = [&](DbfStatus s)
    {
        close(fd);
        m_fields.clear();
        m_foldedNames.clear();
        return s;
    };
    const off_t size = st.st_size;
    unsigned char h[kHeaderSize];
    if (size < kHeaderSize || !PRead(fd, h, kHeaderSize, 0))
        return refuse(DBF_E_BADHEADER);
    // dBASE III and its successors share this layout (the high bits flag memo
    // files, whose memo fields read as their raw block numbers).
    int level = h[0] & 0x07;
    // A first byte of 0x83 masks to 3 and passes; 0x30 masks to 0 and is refused.
    if (level < 3 || level > 5)
        return refuse(DBF_E_BADHEADER);
    uint32_t count = U32(h + 4);
    unsigned headerLength = U16(h + 8);
    unsigned recordLength = U16(h + 10);
    // The least that makes sense is one descriptor with its terminator, and a record of the flag
    // plus one byte of data.
    if (headerLength < kHeaderSize + kDescriptorSize + 1 || headerLength > size || recordLength < 2 ||
        count > 0x7FFFFFFF)
        return refuse(DBF_E_BADHEADER);
    std::string descriptors(headerLength - kHeaderSize, '\0');
    if (!PRead(fd, descriptors.data(), descriptors.size(), kHeaderSize))
        return refuse(DBF_E_BADHEADER);
    const auto* d = reinterpret_cast<const unsigned char*>(descriptors.data());
    size_t at = 0;
    unsigned offset = 0;
    for (;;)
    {
        if (at >= descriptors.size())
            return refuse(DBF_E_BADHEADER); // no terminator
        // Tested before the room for a full descriptor, because the terminator may be the last
        // byte of the header.
        if (d[at] == kTerminator)
            break;
        if (at + kDescriptorSize > descriptors.size())
            return refuse(DBF_E_BADHEADER);
        const unsigned char* f = d + at;
        CDbfFieldInfo info;
        // A name that fills its slot has no closing zero, so the scan must be bounded.
        info.m_strName.assign(reinterpret_cast<const char*>(f),
                              strnlen(reinterpret_cast<const char*>(f), kNameBytes));
        info.m_chType = static_cast<char>(f[11]);
        if (info.m_chType == 'C')
        {
            info.m_nLength = static_cast<int>(U16(f + 16)); // wide character fields
            info.m_nDecimals = 0;
        }
        else
        {
            info.m_nLength = f[16];
            info.m_nDecimals = f[17];
        }
        // Offsets count from the first byte after the deletion flag: widths 10 and 8 get offsets 0
        // and 10.
        info.m_nOffset = static_cast<int>(offset);
        offset += static_cast<unsigned>(info.m_nLength);
        // The sum is checked per field, before it could overflow. With a record length of 19 the
        // fields may end at 18 at most; a smaller total is accepted.
        if (info.m_nLength == 0 || offset > recordLength - 1)
            return refuse(DBF_E_BADHEADER);
        // Both lists grow together: GetFieldIndex searches this one and returns the position as an
        // index into m_fields.
        m_foldedNames.push_back(FoldName(info.m_strName));
        m_fields.push_back(std::move(info));
        at += kDescriptorSize;
    }
    if (m_fields.empty())
        return refuse(DBF_E_BADHEADER);
    // Computed in 64 bits, as count times record length can exceed 32. A file that ends right
    // after its last record passes, so the end mark is not required.
    if (static_cast<uint64_t>(headerLength) + static_cast<uint64_t>(count) * recordLength >
        static_cast<uint64_t>(size))
        return refuse(DBF_E_SHORTFILE);

    // From here on the recordset owns the descriptor and Close releases it.
    m_fd = fd;
    m_writable = write;
    m_headerLength = static_cast<int>(headerLength);
    m_recordLength = static_cast<int>(recordLength);
    m_recordCount = static_cast<long>(count);
    MoveFirst();
    return DBF_OK;
}

// May be called repeatedly, as m_fd is reset to -1. Pending edit buffers are dropped without being
// written.
void CDbfRecordset::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_writable = false;
    m_fields.clear();
    m_foldedNames.clear();
    m_headerLength = 0;
    m_recordLength = 0;
    m_recordCount = 0;
    m_current = -1;
    m_bof = true;
    m_eof = true;
    m_record.clear();
    m_newRecord.clear();
    m_saved.clear();
    m_editMode = dbfEditNone;
}

long CDbfRecordset::GetRecordCount()
{
    // Another recordset may have appended: the header has the truth, bounded
    // by what the file holds.
    if (m_fd < 0)
        return 0;
    unsigned char c[4];
    struct stat st;
    if (!PRead(m_fd, c, 4, 4) || fstat(m_fd, &st) != 0)
        return m_recordCount;
    uint64_t count = U32(c);
    // Open refuses record lengths below 2, so the division is defined. With a header of 97,
    // records of 19 and a file of 155 bytes there is room for 3, even if the header says 5.
    uint64_t room = st.st_size > m_headerLength ? static_cast<uint64_t>(st.st_size - m_headerLength) /
                                                      static_cast<uint64_t>(m_recordLength)
                                                : 0;
    if (count > room)
        count = room;
    if (count > 0x7FFFFFFF)
        count = 0x7FFFFFFF;
    m_recordCount = static_cast<long>(count);
    return m_recordCount;
}

DbfStatus CDbfRecordset::GetFieldInfo(int index, CDbfFieldInfo& info) const
{
    if (index < 0 || index >= GetFieldCount())
        return DBF_E_NOFIELD;
    info = m_fields[static_cast<size_t>(index)];
    return DBF_OK;
}

// Returns -1 for an index out of range or an unknown name. Open accepts files with repeated names;
// the first match wins.
int CDbfRecordset::GetFieldIndex(const CDbfFieldKey& field) const
{
    if (!field.ByName())
        return field.Index() >= 0 && field.Index() < GetFieldCount() ? field.Index() : -1;
    std::string folded = FoldName(field.Name());
    for (size_t i = 0; i < m_foldedNames.size(); ++i)
        if (m_foldedNames[i] == folded)
            return static_cast<int>(i);
    return -1;
}

// Writes from file offset 1: three date bytes, then the count, which lands at offset 4. Without
// withCount the write stops after the date and count is ignored.
DbfStatus CDbfRecordset::StampHeader(long count, bool withCount)
{
    unsigned char h[7];
    Today(h);
    PutU32(h + 3, static_cast<uint32_t>(count));
    return PWrite(m_fd, h, withCount ? 7 : 3, 1) ? DBF_OK : DBF_E_IO;
}
