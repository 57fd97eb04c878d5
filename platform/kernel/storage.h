// The kernel's library storages: drawing libraries (.dwb, one drawing per
// member) and slide libraries (.slb, one slide per member), both in one
// container format of named members.
//
// File layout (integers little-endian):
//
//   offset  size  content
//   0       4     magic: "ZDWB" for a drawing library, "ZSLB" for a slide library
//   4       2     format version, 1
//   6       4     member count N
//   10      ...   N members, in archive order, each:
//                   2   name length L in bytes (1-510)
//                   L   member name, UTF-8 (no folder, no extension; no NUL)
//                   4   data length D in bytes
//                   D   member data: the drawing file (DXF text) or the slide file, as they were
//
// Nothing follows the last member. A file whose lengths run past its end,
// that has bytes after the last member, an empty or invalid name, or two
// members of one name (names compare without regard to case) is damaged
// and does not open. A name that is not valid UTF-8 (a library written
// elsewhere) is shown with U+FFFD in its place and written back as the bytes
// it was read as, so that a library that opens always opens again after it
// is written; such names are told apart by their bytes. Writes replace the
// library only when complete, so a failed write leaves the old library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Open modes (bits): read, write, and create a missing library (written on
// Close when anything was added). The module opens with 35.
enum LUGiStorageMode
{
    kStorageRead = 0x01,
    kStorageWrite = 0x02,
    kStorageCreate = 0x20,
};

namespace zkernel
{
struct StorageMember
{
    std::wstring name;
    std::string data;
    // The name's bytes as read from the file; empty for a member added here,
    // which is written as the UTF-8 of its name.
    std::string stored;
};

// The container of the kind ("ZDWB" or "ZSLB") in bytes, and back. Parse
// gives false for damaged bytes or another kind, members then empty.
std::string WriteStorage(std::string_view magic, const std::vector<StorageMember>& members);
bool ParseStorage(std::string_view bytes, std::string_view magic, std::vector<StorageMember>& members);
} // namespace zkernel

class TWCStringList;

// Either library: its members by name.
class LUGiSlibStorage
{
public:
    virtual ~LUGiSlibStorage();
    LUGiSlibStorage(const LUGiSlibStorage&) = delete;
    LUGiSlibStorage& operator=(const LUGiSlibStorage&) = delete;

    // true when the library did not open (missing without the create bit,
    // unreadable, damaged, of the other kind) or has been closed.
    bool operator!() const { return !m_bOpen; }
    bool IsOpen() const { return m_bOpen; }

    // The member names in archive order, appended to the list; their count.
    int GetAll(std::vector<std::wstring>& names) const;
    int GetAll(TWCStringList& names) const;
    int GetCount() const { return static_cast<int>(m_members.size()); }
    // The position of a member (without regard to case), -1 when none.
    int Find(const wchar_t* member) const;

    // Adds a file as a member named after the file (its name without folder
    // and extension) unless a name is given; a member of that name gets the
    // new data in its place. true when added; the library must be open for
    // write. Written to disk on Close.
    bool Append(const wchar_t* file, const wchar_t* name = nullptr);
    // Writes the library when it changed and closes it; true unless the
    // write failed.
    bool Close();

    // The member's data (null for an index outside).
    const std::string* GetData(int index) const;

protected:
    LUGiSlibStorage(const wchar_t* path, int mode, const char* magic);

private:
    std::wstring m_sPath;
    std::string m_magic;
    int m_nMode = 0;
    bool m_bOpen = false;
    bool m_bDirty = false;
    std::vector<zkernel::StorageMember> m_members;
};

// A drawing library's storage: members are drawing files.
class LUGiCompressStorage : public LUGiSlibStorage
{
public:
    // Writes member index out as a file (replacing one there); true when written.
    bool Copy(int index, const wchar_t* file) const;

protected:
    using LUGiSlibStorage::LUGiSlibStorage;
};

class LUGiDrawingStorage : public LUGiCompressStorage
{
public:
    LUGiDrawingStorage(const wchar_t* path, int mode = kStorageRead);
};

class LUGiSlideStorage : public LUGiSlibStorage
{
public:
    LUGiSlideStorage(const wchar_t* path, int mode = kStorageRead);
};
