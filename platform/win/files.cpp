/*
 * Carries out the Windows file calls on a POSIX file system. A call typically turns its path into
 * a host path, inspects it with stat or lstat, applies the Windows rules that POSIX lacks, such as
 * refusing to delete a read-only file, and reports failure through SetLastError. A search reads
 * the whole folder in FindFirstFileW, filters it with a compiled pattern and sorts it; the handle
 * is that stored list, which FindNextFileW walks and FindClose frees. The temporary folder setting
 * is shared between threads under a mutex.
 */
#include "platform/win/files.h"

#include "platform/win/codepage.h"
#include "platform/win/hostfs.h"
#include "platform/win/path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using zwin::HostLeaf;
using zwin::IsReadOnly;
using zwin::WinErrorFromErrno;

namespace
{

// Returns FALSE so that a failing call can set its error and leave in one statement.
BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL FailErrno(int err, const std::string& host)
{
    return Fail(WinErrorFromErrno(err, host));
}

// A leading dot hides a file, but "." and ".." are folder entries and stay visible.
bool IsHiddenName(const std::string& leaf)
{
    return !leaf.empty() && leaf[0] == '.' && leaf != "." && leaf != "..";
}

// Expects lst from lstat, so that a link can still be told from its target. A link to a writable
// folder gives REPARSE_POINT and DIRECTORY: the first comes from the link, the second from the
// target.
DWORD AttributesOf(const std::string& host, const struct stat& lst, const std::string& leaf)
{
    DWORD a = 0;
    struct stat st = lst;
    if (S_ISLNK(lst.st_mode))
    {
        a |= FILE_ATTRIBUTE_REPARSE_POINT;
        if (stat(host.c_str(), &st) != 0)
            st = lst; // dangling: a link to a file, as far as anyone can tell
    }
    a |= S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // Here st is still a link only when the target is missing, and then its mode bits say nothing
    // about write access.
    if (!S_ISLNK(st.st_mode) && IsReadOnly(st))
        a |= FILE_ATTRIBUTE_READONLY;
    if (IsHiddenName(leaf))
        a |= FILE_ATTRIBUTE_HIDDEN;
    return a;
}

FILETIME FileTimeOf(const struct timespec& ts)
{
    // 100 ns intervals from 1601-01-01 to 1970-01-01.
    constexpr uint64_t kEpochDelta = 116444736000000000ULL;
    // One second and 500 ns after 1970 add 10000000 + 5 intervals. A time before 1970 works too:
    // the negative seconds wrap in unsigned arithmetic and the sum wraps back.
    uint64_t t = kEpochDelta + static_cast<uint64_t>(ts.tv_sec) * 10000000ULL + ts.tv_nsec / 100;
    return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

bool IsSep(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The last component of a Windows path as written.
std::wstring WinLeaf(std::wstring_view path)
{
    size_t i = path.size();
    // Stops after a separator or after a drive's colon, so "C:a.txt" gives "a.txt". A path that
    // ends in a separator gives an empty leaf.
    while (i > 0 && !IsSep(path[i - 1]) && !(i == 2 && path[1] == L':'))
        --i;
    return std::wstring(path.substr(i));
}

// ---- FindFirstFileW ----

enum Token : int
{
    // Negative, so a wildcard cannot be mistaken for one of the folded characters kept in the same
    // list.
    kStar = -1,
    kDosStar = -2,
    kDosQm = -3,
    kDosDot = -4
};

// Gives wildcards next to a dot their DOS meaning. "*.*" becomes kDosStar, kDosDot, kStar, and
// since kDosDot also matches at the end of a name, it finds "readme" as well. In "*.txt" the dot
// is followed by a letter and stays an ordinary character.
std::vector<int> Compile(std::wstring_view pattern)
{
    std::vector<int> tokens;
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        wchar_t c = pattern[i];
        wchar_t next = i + 1 < pattern.size() ? pattern[i + 1] : 0;
        if (c == L'?')
            tokens.push_back(kDosQm);
        else if (c == L'*')
            tokens.push_back(next == L'.' ? kDosStar : kStar);
        else if (c == L'.' && (next == 0 || next == L'?' || next == L'*'))
            tokens.push_back(kDosDot);
        else
            tokens.push_back(static_cast<int>(WinFoldCase(c)));
    }
    return tokens;
}

// Matches by recursion over a pattern position i and a name position j, and remembers the answer
// for each pair. It refers to the tokens and the name without copying them, so both must outlive
// it.
struct Matcher
{
    const std::vector<int>& pat;
    std::wstring_view name;
    size_t lastDot;
    std::vector<signed char> memo; // -1 unknown

    Matcher(const std::vector<int>& p, std::wstring_view n)
        : pat(p), name(n), lastDot(n.rfind(L'.')), memo((p.size() + 1) * (n.size() + 1), -1)
    {
    }

    bool Match(size_t i, size_t j)
    {
        // The reference stays valid through the recursion because memo is never resized. Each pair
        // is computed once, which keeps patterns with many stars from taking exponential time.
        signed char& m = memo[i * (name.size() + 1) + j];
        if (m < 0)
            m = Compute(i, j) ? 1 : 0;
        return m == 1;
    }

    // Each step goes on to i + 1, so the recursion is no deeper than the pattern is long. The
    // pattern matches only if the name is used up with it.
    bool Compute(size_t i, size_t j)
    {
        size_t n = name.size();
        if (i == pat.size())
            return j == n;
        switch (pat[i])
        {
        case kStar:
            // k starts at j and runs to n, so the star may take nothing or the whole rest.
            for (size_t k = j; k <= n; ++k)
                if (Match(i + 1, k))
                    return true;
            return false;
        case kDosStar:
        {
            // Anything up to, not past, the last dot of the name.
            size_t limit = lastDot != std::wstring_view::npos && lastDot >= j ? lastDot : n;
            // For "*.txt" on "a.b.txt" the last dot is at 3, so the star tries the ends 0 to 3 and
            // succeeds at 3, leaving ".txt" for the other tokens. Without a dot at or after j the
            // limit is the end of the name.
            for (size_t k = j; k <= limit; ++k)
                if (Match(i + 1, k))
                    return true;
            return false;
        }
        case kDosQm:
            if (j == n || name[j] == L'.')
                return Match(i + 1, j);
            return Match(i + 1, j + 1);
        case kDosDot:
            if (j == n)
                return Match(i + 1, j);
            return name[j] == L'.' && Match(i + 1, j + 1);
        default:
            // The length test comes first, so name[j] is not read past the end.
            return j < n && static_cast<int>(WinFoldCase(name[j])) == pat[i] && Match(i + 1, j + 1);
        }
    }
};

// A snapshot made when the search starts; files created or deleted later do not change it. next is
// the entry to hand out on the following call.
struct FindState
{
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

// Size and times are those of the entry itself, even for a link. It returns false if the entry
// cannot be inspected, for instance because it was deleted after the folder was read.
bool FillEntry(const std::string& host, const std::string& leaf, WIN32_FIND_DATAW& d)
{
    struct stat lst;
    if (lstat(host.c_str(), &lst) != 0)
        return false;
    // Leaves the fields not set below at zero, among them the size of a folder.
    std::memset(&d, 0, sizeof d);
    d.dwFileAttributes = AttributesOf(host, lst, leaf);
    d.ftCreationTime = FileTimeOf(lst.st_ctim);
    d.ftLastAccessTime = FileTimeOf(lst.st_atim);
    d.ftLastWriteTime = FileTimeOf(lst.st_mtim);
    if (!S_ISDIR(lst.st_mode))
    {
        uint64_t size = static_cast<uint64_t>(lst.st_size);
        // A file of 5368709120 bytes gives 1 in the high half and 1073741824 in the low half.
        d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        d.nFileSizeLow = static_cast<DWORD>(size);
    }
    std::wstring wide = Utf8ToWide(leaf);
    // A longer name is cut to leave room for the zero.
    size_t n = std::min<size_t>(wide.size(), MAX_PATH - 1);
    std::wmemcpy(d.cFileName, wide.data(), n);
    d.cFileName[n] = 0;
    return true;
}

std::wstring FoldedName(const wchar_t* name)
{
    std::wstring s(name);
    for (wchar_t& c : s)
        c = WinFoldCase(c);
    return s;
}

// ---- GetTempPathW ----

struct TempFolders
{
    // Guards chosen, and is also held while GetTempPathW prepares the folder.
    std::mutex mutex;
    std::string chosen; // a session's own folder
};

TempFolders& Temps()
{
    static TempFolders temps;
    return temps;
}

// The user's temporary folder, made 0700 when missing. What the module keeps
// there (the exported settings) must still be there in the next session, and
// nobody else may read it or plant files in it: a link in its place, or a
// folder of another user, is refused.
bool PrepareTempFolder(const std::string& host)
{
    std::error_code ec;
    // The error is not looked at: if the parent is still missing, the mkdir that follows fails.
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
    // An existing entry is accepted for now; the checks below decide whether it may be used.
    if (::mkdir(host.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // lstat does not follow links, so a link is seen as one even when it leads to a suitable
    // folder.
    if (::lstat(host.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    {
        std::fprintf(stderr, "zapi: the temporary folder %s is %s; it is not used\n", host.c_str(),
                     S_ISLNK(st.st_mode)   ? "a link"
                     : S_ISDIR(st.st_mode) ? "another user's"
                                           : "not a folder");
        return false;
    }
    // Tightens a folder that already existed with wider rights, such as 0755, and calls chmod only
    // when the mode differs.
    return (st.st_mode & 07777) == 0700 || ::chmod(host.c_str(), 0700) == 0;
}

} // namespace

DWORD GetFileAttributesW(LPCWSTR path)
{
    if (path == nullptr || *path == 0)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string host = WinPathToHost(path);
    struct stat lst;
    // Does not follow links, so one whose target is missing still has attributes.
    if (lstat(host.c_str(), &lst) != 0)
    {
        SetLastError(WinErrorFromErrno(errno, host));
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(host, lst, HostLeaf(host));
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes)
{
    if (path == nullptr || *path == 0)
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string host = WinPathToHost(path);
    struct stat st;
    // Follows links, as chmod does, so the mode read and the mode changed belong to the same file.
    if (stat(host.c_str(), &st) != 0)
        return FailErrno(errno, host);
    mode_t mode = st.st_mode & 07777;
    // Setting read-only takes write access from everyone, clearing it gives it back to the owner
    // only: 0664 becomes 0444 and then 0644. Other attribute bits are ignored.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else if (IsReadOnly(st))
        mode |= S_IWUSR;
    // An unchanged mode needs no chmod, which would fail on another user's file.
    if (mode != (st.st_mode & 07777) && chmod(host.c_str(), mode) != 0)
        return FailErrno(errno, host);
    return TRUE;
}

BOOL CopyFileW(LPCWSTR existingPath, LPCWSTR newPath, BOOL failIfExists)
{
    if (existingPath == nullptr || newPath == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string src = WinPathToHost(existingPath);
    std::string dst = WinPathToHost(newPath);
    struct stat st;
    // Checked first so that a missing source is reported for the source path; later errors are
    // reported for the destination.
    if (stat(src.c_str(), &st) != 0)
        return FailErrno(errno, src);
    int err = zwin::CopyHostFile(src, dst, failIfExists != FALSE);
    if (err == 0)
        return TRUE;
    if (err == EEXIST)
        return Fail(ERROR_FILE_EXISTS);
    return FailErrno(err, dst);
}

BOOL MoveFileW(LPCWSTR existingPath, LPCWSTR newPath)
{
    if (existingPath == nullptr || newPath == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string src = WinPathToHost(existingPath);
    std::string dst = WinPathToHost(newPath);
    struct stat st;
    // A link is moved itself, so its target need not exist.
    if (lstat(src.c_str(), &st) != 0)
        return FailErrno(errno, src);
    // Renaming readme.txt to README.TXT can give the same host path twice, so the new spelling has
    // to be taken from the path as written.
    if (dst == src)
    {
        // Found as the same entry: only the case changes, if anything.
        dst = zwin::HostParent(src) + "/" + WideToUtf8(WinLeaf(newPath));
        if (dst == src)
            return TRUE;
        return rename(src.c_str(), dst.c_str()) == 0 ? TRUE : FailErrno(errno, dst);
    }
    int err = zwin::RenameHost(src, dst);
    return err == 0 ? TRUE : FailErrno(err, dst);
}

BOOL MoveFileExW(LPCWSTR existingPath, LPCWSTR newPath, DWORD flags)
{
    if (existingPath == nullptr || newPath == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    // The other flags have no effect.
    if (!(flags & MOVEFILE_REPLACE_EXISTING))
        return MoveFileW(existingPath, newPath);
    std::string src = WinPathToHost(existingPath);
    std::string dst = WinPathToHost(newPath);
    struct stat st;
    if (lstat(src.c_str(), &st) != 0)
        return FailErrno(errno, src);
    struct stat target;
    // With nothing to replace, or only a change of case, the plain move does the work.
    if (dst == src || lstat(dst.c_str(), &target) != 0)
        return MoveFileW(existingPath, newPath);
    // A folder or a read-only file is not replaced. A link is replaced itself, so what it points
    // to does not matter.
    if (S_ISDIR(target.st_mode) || (!S_ISLNK(target.st_mode) && IsReadOnly(target)))
        return Fail(ERROR_ACCESS_DENIED);
    // rename puts the new file in place in one step, so the target name is never missing in
    // between.
    return rename(src.c_str(), dst.c_str()) == 0 ? TRUE : FailErrno(errno, dst);
}

BOOL DeleteFileW(LPCWSTR path)
{
    if (path == nullptr || *path == 0)
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string host = WinPathToHost(path);
    struct stat lst;
    if (lstat(host.c_str(), &lst) != 0)
        return FailErrno(errno, host);
    // POSIX unlink looks at the rights of the folder, not of the file, so the read-only rule has
    // to be enforced here. A link is removed itself, even one to a folder.
    if (S_ISDIR(lst.st_mode) || (!S_ISLNK(lst.st_mode) && IsReadOnly(lst)))
        return Fail(ERROR_ACCESS_DENIED);
    return unlink(host.c_str()) == 0 ? TRUE : FailErrno(errno, host);
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
    if (path == nullptr || *path == 0)
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string host = WinPathToHost(path);
    return mkdir(host.c_str(), 0777) == 0 ? TRUE : FailErrno(errno, host);
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    if (path == nullptr || *path == 0)
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string host = WinPathToHost(path);
    struct stat lst;
    if (lstat(host.c_str(), &lst) != 0)
        return FailErrno(errno, host);
    if (S_ISLNK(lst.st_mode))
    {
        // A link to a folder goes, the folder stays.
        struct stat st;
        // A link to a file, or one with a missing target, is not a folder by Windows rules.
        if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return Fail(ERROR_DIRECTORY);
        // rmdir does not remove links, so the link is unlinked.
        return unlink(host.c_str()) == 0 ? TRUE : FailErrno(errno, host);
    }
    if (!S_ISDIR(lst.st_mode))
        return Fail(ERROR_DIRECTORY);
    // As in DeleteFileW, rmdir by itself would not heed the folder's own read-only mode.
    if (IsReadOnly(lst))
        return Fail(ERROR_ACCESS_DENIED);
    return rmdir(host.c_str()) == 0 ? TRUE : FailErrno(errno, host);
}

bool WinNameMatches(std::wstring_view pattern, std::wstring_view name)
{
    std::vector<int> tokens = Compile(pattern);
    Matcher m(tokens, name);
    return m.Match(0, 0);
}

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    if (pattern == nullptr || data == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::wstring_view pat(pattern);
    std::wstring namePattern = WinLeaf(pat);
    // Keeps its trailing separator, so a pattern like "C:\*" still names the drive's root.
    std::wstring folder(pat.substr(0, pat.size() - namePattern.size()));
    if (namePattern.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::wstring fullFolder = WinFullPath(folder.empty() ? std::wstring(L".") : folder);
    std::string host = WinPathToHost(fullFolder);
    DIR* dir = opendir(host.c_str());
    if (dir == nullptr)
    {
        DWORD err = WinErrorFromErrno(errno, host);
        // A missing folder, or a file in its place, is reported as a bad path, which keeps it
        // apart from a folder without a match.
        SetLastError(err == ERROR_FILE_NOT_FOUND || err == ERROR_DIRECTORY ? ERROR_PATH_NOT_FOUND : err);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<int> tokens = Compile(namePattern);
    // The tokens are compiled once for the search, but each name needs its own Matcher, because
    // the remembered answers belong to that name.
    auto matches = [&](std::wstring_view name)
    {
        Matcher m(tokens, name);
        return m.Match(0, 0);
    };

    auto* state = new FindState;
    std::vector<WIN32_FIND_DATAW> others;
    while (dirent* e = readdir(dir))
    {
        std::string leaf = e->d_name;
        // These two are added further down, so that they come first and a root goes without them.
        if (leaf == "." || leaf == "..")
            continue;
        WIN32_FIND_DATAW d;
        if (matches(Utf8ToWide(leaf)) && FillEntry(host + "/" + leaf, leaf, d))
            others.push_back(d);
    }
    closedir(dir);
    // readdir promises no order, so the entries are sorted by name without regard to case.
    std::sort(others.begin(), others.end(),
              [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b)
              { return FoldedName(a.cFileName) < FoldedName(b.cFileName); });

    // A drive root (or share, or /) is its own parent and has no "." or "..".
    bool isRoot = WinFullPath(fullFolder + L"\\..") == fullFolder;
    if (!isRoot)
    {
        WIN32_FIND_DATAW d;
        // The dot entries must match the pattern too: "*" finds them, "*.txt" does not.
        if (matches(L".") && FillEntry(host, ".", d))
            state->entries.push_back(d);
        if (matches(L"..") && FillEntry(zwin::HostParent(host), "..", d))
            state->entries.push_back(d);
    }
    state->entries.insert(state->entries.end(), others.begin(), others.end());
    if (state->entries.empty())
    {
        delete state;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = state->entries[0];
    // Entry 0 has just been handed out.
    state->next = 1;
    // The handle is the state itself, and the caller owns it until FindClose.
    return static_cast<HANDLE>(state);
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data)
{
    if (find == nullptr || find == INVALID_HANDLE_VALUE || data == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    auto* state = static_cast<FindState*>(find);
    // At the end, data is left as it was.
    if (state->next >= state->entries.size())
        return Fail(ERROR_NO_MORE_FILES);
    *data = state->entries[state->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    if (find == nullptr || find == INVALID_HANDLE_VALUE)
        return Fail(ERROR_INVALID_HANDLE);
    // Frees the list, so the handle must not be used again.
    delete static_cast<FindState*>(find);
    return TRUE;
}

DWORD GetTempPathW(DWORD bufferChars, LPWSTR buffer)
{
    TempFolders& temps = Temps();
    std::string host;
    {
        std::lock_guard lock(temps.mutex);
        // The user id in the default name keeps users from sharing a folder.
        host = temps.chosen.empty() ? GetWinRoot() + "/C/Temp/zapi-user-" + std::to_string(::geteuid())
                                    : temps.chosen;
        if (!PrepareTempFolder(host))
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    std::wstring win = HostPathToWin(host) + L"\\";
    // When the buffer is missing or too small, the result counts the zero; on success it does not.
    // A path of 10 characters gives 11 in the first case and 10 in the second.
    if (buffer == nullptr || bufferChars < win.size() + 1)
        return static_cast<DWORD>(win.size() + 1);
    std::wmemcpy(buffer, win.c_str(), win.size() + 1);
    return static_cast<DWORD>(win.size());
}

// Only stores the name; the next GetTempPathW creates and checks the folder. An empty name brings
// back the default.
void SetWinTempFolder(const std::string& hostFolder)
{
    TempFolders& temps = Temps();
    std::lock_guard lock(temps.mutex);
    temps.chosen = hostFolder;
}

UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR tempFileName)
{
    if (path == nullptr || tempFileName == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder = WinPathToHost(path);
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    std::wstring base(path);
    if (!base.empty() && !IsSep(base.back()))
        base += L'\\';
    // At most three characters of the prefix are used.
    if (prefix != nullptr)
        base.append(prefix, std::min<size_t>(std::wcslen(prefix), 3));

    // For the folder C:\T, the prefix "abcd" and 0x1A this gives C:\T\abc1A.TMP.
    auto nameFor = [&](UINT u)
    {
        wchar_t hex[16];
        std::swprintf(hex, 16, L"%X", u);
        return base + hex + L".TMP";
    };
    auto deliver = [&](const std::wstring& name)
    {
        // The caller's buffer must hold MAX_PATH characters; a longer name is cut.
        size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
        std::wmemcpy(tempFileName, name.data(), n);
        tempFileName[n] = 0;
    };
    // With a number from the caller, the name is only built: no file is made or looked for. The
    // name uses the low 16 bits, so 0x12345 gives 2345.TMP, while the full number is returned.
    if (unique != 0)
    {
        deliver(nameFor(unique & 0xFFFF));
        return unique;
    }
    static std::mutex counterMutex;
    // Starting from the process id makes it less likely that two processes try the same names.
    static UINT counter = static_cast<UINT>(getpid());
    for (int tries = 0; tries < 0x10000; ++tries)
    {
        UINT u;
        {
            std::lock_guard lock(counterMutex);
            counter = (counter + 1) & 0xFFFF;
            // 0 is skipped because returning it would mean failure.
            if (counter == 0)
                counter = 1;
            u = counter;
        }
        std::wstring name = nameFor(u);
        std::string host = WinPathToHost(name);
        // O_EXCL checks and creates in one step, so two callers cannot both get the same name. The
        // empty file stays behind to reserve it.
        int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            close(fd);
            deliver(name);
            return u;
        }
        // Only a name already taken is worth another try; an error such as a folder without write
        // access would come back each time.
        if (errno != EEXIST)
        {
            SetLastError(WinErrorFromErrno(errno, host));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
