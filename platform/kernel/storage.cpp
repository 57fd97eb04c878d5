/*
 * Keeps a library of named members in memory and converts it to and from a single container file.
 * Opening reads the whole file and checks it through ParseStorage; Append then changes only the
 * memory copy, and Close writes everything back if something changed. Member names carry both
 * their readable form and the bytes they were read as, so names that do not decode cleanly survive
 * a rewrite. The drawing and slide classes differ in the magic they pass down, and the drawing
 * side can also copy a member out to a file.
 */
#include "platform/kernel/storage.h"

#include "platform/host/symtab.h"
#include "platform/kernel/ktypes.h"
#include "platform/win/codepage.h"
#include "platform/win/path.h"
#include "platform/win/userfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr uint16_t kVersion = 1;
constexpr size_t kMaxNameBytes = 510;
// Members are drawings and slides; a length beyond this is a damaged file,
// not a member to allocate for.
constexpr uint64_t kMaxMemberBytes = 1u << 30;

void putU16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void putU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reads past the checked end never happen: each get tells whether the
// bytes were there.
struct Reader
{
    // pos never passes the end of bytes, since it advances only after a length check; left()
    // relies on that, as its unsigned subtraction would wrap. A failed get leaves pos where it
    // was.
    std::string_view bytes;
    size_t pos = 0;
    size_t left() const { return bytes.size() - pos; }
    bool u16(uint16_t& v)
    {
        if (left() < 2)
            return false;
        // The casts to unsigned char stop a byte of 0x80 or above from being sign-extended into
        // the higher bits.
        v = static_cast<uint16_t>(static_cast<unsigned char>(bytes[pos]) |
                                  (static_cast<unsigned char>(bytes[pos + 1]) << 8));
        pos += 2;
        return true;
    }
    bool u32(uint32_t& v)
    {
        if (left() < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[pos + i])) << (8 * i);
        pos += 4;
        return true;
    }
    bool take(size_t n, std::string_view& out)
    {
        if (left() < n)
            return false;
        out = bytes.substr(pos, n);
        pos += n;
        return true;
    }
};

bool validName(const std::wstring& name)
{
    return zhost::isValidSymbolName(name.c_str());
}

bool readFile(const std::string& path, std::string& bytes, bool& missing)
{
    missing = false;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
    {
        // Only an absent file or folder counts as missing. Other failures, such as denied access,
        // leave it false, so the constructor does not mistake an unreadable library for a new one.
        missing = errno == ENOENT || errno == ENOTDIR;
        return false;
    }
    if (!S_ISREG(st.st_mode))
        return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bytes.clear();
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
        bytes.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    return zwin::ReplaceUserFile(path, bytes) == 0;
}

std::string storedName(const zkernel::StorageMember& m)
{
    // The bytes read from the file win over the wide name, because decoding may have replaced some
    // of them.
    return m.stored.empty() ? WideToUtf8(m.name) : m.stored;
}

// Names compare without regard to case; a name whose bytes are not UTF-8
// compares by its bytes, as two of them may show alike. (No UTF-8 text holds
// the byte 0xFF, so the two kinds of key never meet.)
std::string nameKey(const zkernel::StorageMember& m)
{
    const std::string stored = storedName(m);
    // Encoding the decoded name again shows whether decoding lost anything; if the bytes differ,
    // the raw bytes become the key.
    if (WideToUtf8(m.name) != stored)
        return "\xFF" + stored;
    return WideToUtf8(zhost::foldName(m.name));
}

// "C:\a\VALVE.dwg" -> "VALVE"
std::wstring memberNameOf(const std::wstring& file)
{
    size_t slash = file.find_last_of(L"\\/");
    std::wstring leaf = slash == std::wstring::npos ? file : file.substr(slash + 1);
    // Only the last extension goes: "A.B.dwg" gives "A.B". A leading dot is kept, so ".dwg" stays
    // whole instead of becoming an empty name.
    size_t dot = leaf.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0)
        leaf.erase(dot);
    return leaf;
}
} // namespace

namespace zkernel
{
// Sizes are narrowed here without a check, so callers must keep to the limits that Append and
// ParseStorage enforce. One member "A" with 3 data bytes takes 10 + 2 + 1 + 4 + 3 = 20 bytes.
std::string WriteStorage(std::string_view magic, const std::vector<StorageMember>& members)
{
    std::string out(magic);
    putU16(out, kVersion);
    putU32(out, static_cast<uint32_t>(members.size()));
    for (const StorageMember& m : members)
    {
        std::string name = storedName(m);
        putU16(out, static_cast<uint16_t>(name.size()));
        out += name;
        putU32(out, static_cast<uint32_t>(m.data.size()));
        out += m.data;
    }
    return out;
}

bool ParseStorage(std::string_view bytes, std::string_view magic, std::vector<StorageMember>& members)
{
    members.clear();
    Reader r{bytes};
    std::string_view head;
    uint16_t version = 0;
    uint32_t count = 0;
    if (!r.take(4, head) || head != magic || !r.u16(version) || version != kVersion || !r.u32(count))
        return false;
    // Each member takes at least 7 bytes: a count beyond that is a lie.
    if (count > r.left() / 7)
        return false;
    // Members gather in a local list and reach the caller only after the last check, so a damaged
    // file leaves the caller's list empty.
    std::vector<StorageMember> out;
    out.reserve(count);
    std::vector<std::string> keys;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint16_t nameLen = 0;
        uint32_t dataLen = 0;
        std::string_view name, data;
        // The order follows the layout, and each length is checked before the bytes it covers are
        // taken. No member data is copied until its name has passed as well.
        if (!r.u16(nameLen) || nameLen == 0 || nameLen > kMaxNameBytes || !r.take(nameLen, name) ||
            !r.u32(dataLen) || dataLen > kMaxMemberBytes || !r.take(dataLen, data))
            return false;
        // A NUL would end the name for every caller: refused, as the other
        // control characters are.
        if (name.find('\0') != std::string_view::npos)
            return false;
        StorageMember m;
        m.name = Utf8ToWide(name);
        m.stored.assign(name);
        if (!validName(m.name))
            return false;
        std::string key = nameKey(m);
        for (const std::string& k : keys)
            if (k == key)
                return false;
        keys.push_back(key);
        m.data.assign(data);
        out.push_back(std::move(m));
    }
    if (r.left() != 0)
        return false;
    members = std::move(out);
    return true;
}
} // namespace zkernel

LUGiSlibStorage::LUGiSlibStorage(const wchar_t* path, int mode, const char* magic)
    : m_sPath(path ? path : L""), m_magic(magic), m_nMode(mode)
{
    // With neither the read nor the write bit the storage stays closed and the file is not
    // touched.
    if (m_sPath.empty() || !(mode & (kStorageRead | kStorageWrite)))
        return;
    std::string bytes;
    bool missing = false;
    if (!readFile(WinPathToHost(m_sPath), bytes, missing))
    {
        // A new library exists once something is written to it.
        m_bOpen = missing && (mode & kStorageCreate) && (mode & kStorageWrite);
        return;
    }
    m_bOpen = zkernel::ParseStorage(bytes, m_magic, m_members);
}

LUGiSlibStorage::~LUGiSlibStorage()
{
    // The result of the write is dropped here; a caller who needs it must call Close first.
    if (m_bOpen)
        Close();
}

int LUGiSlibStorage::GetAll(std::vector<std::wstring>& names) const
{
    for (const zkernel::StorageMember& m : m_members)
        names.push_back(m.name);
    return GetCount();
}

int LUGiSlibStorage::GetAll(TWCStringList& names) const
{
    for (const zkernel::StorageMember& m : m_members)
        names.AppendCopy(m.name.c_str());
    return GetCount();
}

int LUGiSlibStorage::Find(const wchar_t* member) const
{
    if (!member || !*member)
        return -1;
    std::wstring key = zhost::foldName(member);
    // Compares the readable names, so where several show alike the first one is found.
    for (size_t i = 0; i < m_members.size(); ++i)
        if (zhost::foldName(m_members[i].name) == key)
            return static_cast<int>(i);
    return -1;
}

bool LUGiSlibStorage::Append(const wchar_t* file, const wchar_t* name)
{
    if (!m_bOpen || !(m_nMode & kStorageWrite) || !file || !*file)
        return false;
    std::wstring member = name && *name ? std::wstring(name) : memberNameOf(file);
    if (!validName(member) || WideToUtf8(member).size() > kMaxNameBytes)
        return false;
    zkernel::StorageMember m;
    bool missing = false;
    // The source file is read before the member list is touched, so a failure leaves the library
    // unchanged and not dirty.
    if (!readFile(WinPathToHost(file), m.data, missing) || m.data.size() > kMaxMemberBytes)
        return false;
    m.name = member;
    int at = Find(member.c_str());
    // Only the data is replaced: the member keeps its position, the spelling of its name and its
    // stored bytes.
    if (at >= 0)
        m_members[static_cast<size_t>(at)].data = std::move(m.data);
    else
        m_members.push_back(std::move(m));
    m_bDirty = true;
    return true;
}

bool LUGiSlibStorage::Close()
{
    if (!m_bOpen)
        return true;
    // Both flags are cleared before the write, so a second Close, including the destructor's,
    // returns true without writing again. The members stay in memory.
    m_bOpen = false;
    if (!m_bDirty)
        return true;
    m_bDirty = false;
    return writeFile(WinPathToHost(m_sPath), zkernel::WriteStorage(m_magic, m_members));
}

const std::string* LUGiSlibStorage::GetData(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // The pointer leads into the member list: a later Append may move the element or replace its
    // data, so it must not be kept across one.
    return &m_members[static_cast<size_t>(index)].data;
}

bool LUGiCompressStorage::Copy(int index, const wchar_t* file) const
{
    const std::string* data = GetData(index);
    // GetData still answers after Close, so the open state is tested separately here.
    if (!IsOpen() || !data || !file || !*file)
        return false;
    return writeFile(WinPathToHost(file), *data);
}

LUGiDrawingStorage::LUGiDrawingStorage(const wchar_t* path, int mode)
    : LUGiCompressStorage(path, mode, "ZDWB")
{
}

LUGiSlideStorage::LUGiSlideStorage(const wchar_t* path, int mode) : LUGiSlibStorage(path, mode, "ZSLB") {}
