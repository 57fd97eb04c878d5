/*
 * Keeps the kernel's process-wide state and the routines that fill and use it. Text put into
 * adsout goes through a stream buffer without storage straight to the host's command line. File
 * lookup takes its folders from GetSearchPathFolders, where a list given to SetSearchPath stands
 * in for the host's until ResetSearchPath drops it. InitGeLib derives the application and library
 * folders from the host's sys folder, or failing that from the first search folder.
 */
#include "platform/kernel/kglobals.h"

#include "platform/host/database.h"
#include "platform/host/editor.h"
#include "platform/host/session.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "platform/win/files.h"
#include "platform/win/path.h"

#include <optional>
#include <streambuf>

int g_nProductId = 1;

int g_bDownloadQelSplit = 1;
int g_bEnableSelectPreview = 0;
int g_bAutoLTScale = 1;
int g_bTextStyleEx = 0;
int g_bDrawIndexOldStyle = 0;
void* g_hZorDll = nullptr;

namespace
{
// Sends what is written to the command line, a piece at a time.
class TranscriptBuf : public std::wstreambuf
{
protected:
    // No put area is ever set, so a character put singly arrives here at once and goes out as a
    // one-character string.
    int_type overflow(int_type ch) override
    {
        if (ch != traits_type::eof())
            zhost::printText(std::wstring(1, traits_type::to_char_type(ch)));
        return ch;
    }
    std::streamsize xsputn(const wchar_t* s, std::streamsize n) override
    {
        if (n > 0)
            zhost::printText(std::wstring(s, static_cast<size_t>(n)));
        return n;
    }
};

TranscriptBuf& transcriptBuf()
{
    // A function-local static is built on first use, so it exists before adsout, which takes its
    // address during static initialization.
    static TranscriptBuf buf;
    return buf;
}

std::optional<std::vector<std::wstring>>& searchOverride()
{
    // The optional tells "not set" from "set to an empty list": an empty list still hides the
    // host's path.
    static std::optional<std::vector<std::wstring>> folders;
    return folders;
}

std::wstring withBackslash(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder;
}

// The folder above a folder path (with or without its trailing separator).
std::wstring parentFolder(std::wstring folder)
{
    // Trailing separators go first, or the cut would return the same folder. "C:\app\sys\" becomes
    // "C:\app\sys" and then "C:\app\"; a name without a separator gives an empty string.
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    size_t cut = folder.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : folder.substr(0, cut + 1);
}

bool isFile(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

namespace ZorGeLib
{
TCurrentDb g_pCurrentDb;
double g_nAcadVer = 18.0;
CString g_sAppPath;
CString g_sDwbPath;
std::wostream adsout(&transcriptBuf());

AcDbDatabase* TCurrentDb::get() const
{
    // Resolved on every call, so with no database set the result follows the host when its working
    // database changes. Assigning null returns to that state.
    return m_db ? m_db : acdbHostApplicationServices()->workingDatabase();
}
} // namespace ZorGeLib

// The command prefix is the host's business here: commands are registered
// under their own names (GetFullCmdName).
void InitAol(const wchar_t* /*appTag*/)
{
    g_nProductId = zhost::productId();
}

const wchar_t* GetFullCmdName(const wchar_t* name)
{
    return name ? name : L"";
}

void LoadConfig()
{
    // The object comes back open for write and must be closed here, or later opens of it would be
    // refused.
    if (TDbConfig* config = GetDwgGlobal(AcDb::kForWrite, ZorGeLib::g_pCurrentDb))
        config->close();
}

const wchar_t* GetRegLocation()
{
    return L"Software\\ZOR\\ZAPI";
}

namespace ZorExport
{
void InitGeLib(bool init)
{
    if (!init)
        return;
    std::wstring base = parentFolder(zhost::sysFolder());
    if (base.empty())
    {
        std::vector<std::wstring> folders = GetSearchPathFolders();
        if (!folders.empty())
            base = parentFolder(folders.front());
    }
    // Only an empty folder is filled, so a value set earlier survives and a second call does no
    // harm. Without a base both stay as they are instead of becoming relative paths.
    if (ZorGeLib::g_sAppPath.IsEmpty() && !base.empty())
        ZorGeLib::g_sAppPath = (base + L"bin\\").c_str();
    if (ZorGeLib::g_sDwbPath.IsEmpty() && !base.empty())
        ZorGeLib::g_sDwbPath = (base + L"dwb\\").c_str();
}

void SetSearchPath(const std::vector<std::wstring>& folders)
{
    searchOverride() = folders;
}

void ResetSearchPath()
{
    searchOverride().reset();
}

std::vector<std::wstring> GetSearchPathFolders()
{
    std::vector<std::wstring> out;
    // Empty entries are dropped: joined to a file name they would mean the current folder.
    for (const std::wstring& f : searchOverride() ? *searchOverride() : zhost::searchPath())
        if (!f.empty())
            out.push_back(withBackslash(f));
    return out;
}

int GetSearchPath(TWCStringList& folders)
{
    std::vector<std::wstring> all = GetSearchPathFolders();
    // Appends to whatever the list already holds; the result counts just the folders added here.
    for (const std::wstring& f : all)
        folders.AppendCopy(f.c_str());
    return static_cast<int>(all.size());
}

int FindFile(const wchar_t* name, wchar_t* buf, int bufLen)
{
    if (!name || !*name || !buf || bufLen <= 0)
        return 0;
    std::wstring found;
    std::wstring given = name;
    // A bare name skips the direct test, so a file of that name in the current folder does not win
    // over the search path.
    bool hasFolder = given.find_first_of(L"\\/:") != std::wstring::npos;
    if (hasFolder && isFile(given))
        found = WinFullPath(given);
    if (found.empty())
    {
        // A name with a folder is looked for by its last component too.
        std::wstring leaf = given.substr(
            given.find_last_of(L"\\/:") == std::wstring::npos ? 0 : given.find_last_of(L"\\/:") + 1);
        // The first folder holding the file wins, so the order of the search path matters.
        for (const std::wstring& folder : GetSearchPathFolders())
            if (isFile(folder + leaf))
            {
                found = WinFullPath(folder + leaf);
                break;
            }
    }
    // A path cut short would name another file: it counts as not found.
    buf[0] = 0;
    // The >= keeps room for the closing zero: a bufLen of 256 takes at most 255 characters.
    if (found.empty() || found.size() >= static_cast<size_t>(bufLen))
        return 0;
    found.copy(buf, found.size());
    buf[found.size()] = 0;
    return 1;
}
} // namespace ZorExport
