/*
 * Turns a Windows path into a root kind plus a list of components, then either prints that list
 * back in Windows form or walks it down the disk to a host path. The root folder and the current
 * directory sit in one State behind a mutex. Callers copy them out under the lock and work on the
 * copies, so the lock is not held while paths are parsed or folders are read. File names are
 * matched through WinNamesEqual, which rests on WinFoldCase.
 */
#include "platform/win/path.h"

#include "platform/win/codepage.h"
#include "platform/win/hostfs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// HostPathToWin expects a '/' right after the root, so the root is stored without trailing ones:
// "/a//" becomes "/a". A lone "/" stays.
std::string TrimSlashes(std::string s)
{
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string DefaultRoot()
{
    // An empty variable counts as unset. The user id in the fallback gives each user a separate
    // tree.
    const char* env = std::getenv("ZAPI_WIN_ROOT");
    if (env != nullptr && *env != 0)
        return TrimSlashes(env);
    return "/tmp/zapi-win-" + std::to_string(getuid());
}

struct State
{
    std::mutex mutex;
    std::string root = DefaultRoot();
    std::wstring cwd = L"C:\\";
};

State& TheState()
{
    // Built on first use, so the environment is read then. A later change to the variable is seen
    // only through SetWinRoot with an empty name.
    static State state;
    return state;
}

bool IsSep(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool IsAsciiLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

wchar_t AsciiUpper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? c - 32 : c;
}

// A path with its "." and ".." already resolved. fixed() is the number of leading parts that ".."
// may not remove, so \\srv\share\.. stays \\srv\share.
struct Parsed
{
    enum Kind
    {
        Drive,
        Unc,
        Posix
    } kind = Drive;
    wchar_t drive = L'C';
    std::vector<std::wstring> parts; // for UNC the server and the share come first
    size_t fixed() const { return kind == Unc ? 2 : 0; }
};

void AppendComponents(Parsed& p, std::wstring_view rest)
{
    // Empty components and "." are dropped, and ".." takes back one part but stops at the root:
    // "a\.\b\..\c" gives a, c, and C:\..\x gives C:\x.
    size_t i = 0;
    while (i <= rest.size())
    {
        size_t j = i;
        while (j < rest.size() && !IsSep(rest[j]))
            ++j;
        std::wstring_view comp = rest.substr(i, j - i);
        if (comp == L"..")
        {
            if (p.parts.size() > p.fixed())
                p.parts.pop_back();
        }
        else if (!comp.empty() && comp != L".")
            p.parts.emplace_back(comp);
        i = j + 1;
    }
}

Parsed Parse(std::wstring_view path, std::wstring_view cwd);

Parsed ParseCwd(std::wstring_view cwd)
{
    // The current directory is always absolute, so this does not recurse further.
    return Parse(cwd, L"C:\\");
}

// The order of the tests matters: two leading separators are tried before a single '/', so
// //srv/share is UNC and not POSIX. With the current directory C:\work, "x" gives C:\work\x, "\x"
// gives C:\x and "D:x" gives D:\x.
Parsed Parse(std::wstring_view path, std::wstring_view cwd)
{
    Parsed p;
    // The long-path prefix \\?\ names the same file.
    if (path.size() >= 4 && IsSep(path[0]) && IsSep(path[1]) && path[2] == L'?' && IsSep(path[3]))
    {
        // Only the UNC form returns from here. Otherwise the shortened path goes on through the
        // tests below, so \\?\C:\a is read as C:\a.
        path.remove_prefix(4);
        if (path.size() >= 4 && AsciiUpper(path[0]) == L'U' && AsciiUpper(path[1]) == L'N' &&
            AsciiUpper(path[2]) == L'C' && IsSep(path[3]))
        {
            p.kind = Parsed::Unc;
            AppendComponents(p, path.substr(4));
            return p;
        }
    }
    if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1]))
    {
        p.kind = Parsed::Unc;
        // Server and share are taken as written, even when they read "." or "..".
        size_t i = 2;
        // Pushes exactly two parts, empty ones when the text runs out: \\srv gives "srv" and "".
        // The ".." handling after it can then not touch them.
        for (int k = 0; k < 2; ++k)
        {
            size_t j = i;
            while (j < path.size() && !IsSep(path[j]))
                ++j;
            p.parts.emplace_back(path.substr(i, j - i));
            i = j < path.size() ? j + 1 : j;
        }
        AppendComponents(p, path.substr(i));
        return p;
    }
    // Only a forward slash starts a POSIX path. A single leading backslash falls through to the
    // end and means the root of the current drive or share.
    if (!path.empty() && path[0] == L'/')
    {
        p.kind = Parsed::Posix;
        AppendComponents(p, path);
        return p;
    }
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == L':')
    {
        wchar_t drive = AsciiUpper(path[0]);
        std::wstring_view rest = path.substr(2);
        if (rest.empty() || !IsSep(rest[0]))
        {
            // Drive-relative: against the current directory when it is on that drive.
            Parsed base = ParseCwd(cwd);
            if (base.kind == Parsed::Drive && base.drive == drive)
                p = base;
        }
        p.kind = Parsed::Drive;
        p.drive = drive;
        AppendComponents(p, rest);
        return p;
    }
    // Left here are relative paths and those with one leading backslash. Under \\srv\share\d, "\x"
    // drops d but keeps the two fixed parts, giving \\srv\share\x.
    p = ParseCwd(cwd);
    if (!path.empty() && IsSep(path[0]))
        p.parts.resize(p.fixed()); // the root of the current drive
    AppendComponents(p, path);
    return p;
}

std::wstring Format(const Parsed& p)
{
    std::wstring s;
    switch (p.kind)
    {
    case Parsed::Drive:
        s = std::wstring(1, p.drive) + L":\\";
        break;
    case Parsed::Unc:
        s = L"\\\\";
        break;
    case Parsed::Posix:
        s = L"/";
        break;
    }
    wchar_t sep = p.kind == Parsed::Posix ? L'/' : L'\\';
    // Separators go only between parts because each prefix already ends in one; with no parts the
    // result is "C:\" or "/".
    for (size_t i = 0; i < p.parts.size(); ++i)
    {
        if (i > 0)
            s += sep;
        s += p.parts[i];
    }
    return s;
}

// The on-disk spelling of `name` in `folder`: the exact one when present, else
// the first (in byte order) that equals it without regard to case.
std::optional<std::string> FindComponent(const std::string& folder, const std::string& name,
                                         std::wstring_view wideName)
{
    // An empty folder stands for the POSIX root, so this yields "/name". lstat does not follow
    // links, so a link whose target is gone still counts as present.
    std::string exact = folder + "/" + name;
    struct stat st;
    if (lstat(exact.c_str(), &st) == 0)
        return name;
    DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
    if (dir == nullptr)
        return std::nullopt;
    // readdir promises no order, so keeping the smallest spelling makes the choice repeatable:
    // "README" wins over "ReadMe".
    std::optional<std::string> found;
    while (dirent* e = readdir(dir))
    {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        if (WinNamesEqual(Utf8ToWide(e->d_name), wideName) && (!found || *found > e->d_name))
            found = e->d_name;
    }
    closedir(dir);
    return found;
}

void EnsureFolder(const std::string& folder)
{
    // One mkdir is enough when the parent exists; create_directories runs when it does not. A
    // failure is not reported to the caller.
    if (mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST)
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
}

} // namespace

void SetWinRoot(const std::string& hostFolder)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.root = hostFolder.empty() ? DefaultRoot() : TrimSlashes(hostFolder);
}

std::string GetWinRoot()
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return s.root;
}

std::wstring WinFullPath(std::wstring_view winPath)
{
    State& s = TheState();
    std::wstring cwd;
    {
        std::lock_guard lock(s.mutex);
        cwd = s.cwd;
    }
    return Format(Parse(winPath, cwd));
}

// Has a side effect: the drive folder is created even for a mere lookup, while UNC folders are
// not. With root /r and "Docs" on disk, C:\docs\New.txt becomes /r/C/Docs/New.txt, the missing
// last part keeping its spelling.
std::string WinPathToHost(std::wstring_view winPath)
{
    if (winPath.empty())
        return {};
    State& s = TheState();
    std::wstring cwd;
    std::string root;
    {
        std::lock_guard lock(s.mutex);
        cwd = s.cwd;
        root = s.root;
    }
    Parsed p = Parse(winPath, cwd);
    std::string host;
    switch (p.kind)
    {
    case Parsed::Drive:
        host = root + "/" + static_cast<char>(p.drive);
        EnsureFolder(host);
        break;
    case Parsed::Unc:
        host = root + "/UNC";
        break;
    case Parsed::Posix:
        // Without parts the loop below adds nothing, and the result would be the empty string that
        // stands for an empty path.
        if (p.parts.empty())
            return "/";
        break;
    }
    // Once one component is missing nothing below it can exist, so the rest is appended without
    // searching the disk.
    bool onDisk = true; // whether `host` exists so far
    for (const std::wstring& part : p.parts)
    {
        std::string name = WideToUtf8(part);
        if (onDisk)
        {
            std::optional<std::string> found = FindComponent(host, name, part);
            if (found)
                name = *found;
            else
                onDisk = false;
        }
        host += "/";
        host += name;
    }
    return host;
}

std::wstring HostPathToWin(std::string_view hostPath)
{
    std::string root = GetWinRoot();
    // The '/' test keeps a root of /r from matching /rx/C. From there /r/C/a gives C:\a, while
    // /r/notes.txt fits neither form below and comes back as a POSIX path.
    if (hostPath.size() > root.size() && hostPath.compare(0, root.size(), root) == 0 &&
        hostPath[root.size()] == '/')
    {
        std::vector<std::string_view> parts;
        std::string_view rest = hostPath.substr(root.size() + 1);
        while (!rest.empty())
        {
            size_t j = rest.find('/');
            std::string_view part = rest.substr(0, j);
            if (!part.empty())
                parts.push_back(part);
            rest = j == std::string_view::npos ? std::string_view() : rest.substr(j + 1);
        }
        auto join = [&](size_t from, std::wstring s)
        {
            for (size_t i = from; i < parts.size(); ++i)
            {
                if (i > from)
                    s += L'\\';
                s += Utf8ToWide(parts[i]);
            }
            return s;
        };
        if (!parts.empty() && parts[0].size() == 1 && IsAsciiLetter(parts[0][0]))
            return join(1, std::wstring(1, AsciiUpper(parts[0][0])) + L":\\");
        // A UNC path needs a server and a share after "UNC", so /r/UNC/srv alone stays POSIX.
        if (parts.size() >= 3 && parts[0] == "UNC")
            return join(1, L"\\\\");
    }
    return Utf8ToWide(hostPath);
}

// Folds to upper case, one character to one character, so the length of a name does not change:
// 0xE9 gives 0xC9, 0x451 gives 0x401.
wchar_t WinFoldCase(wchar_t c)
{
    uint32_t u = static_cast<uint32_t>(c);
    if (u < 0x80)
        return u >= 'a' && u <= 'z' ? c - 32 : c;
    // These ranges keep lower case 32 above upper case. 0xF7 is the division sign and 0x3C2 the
    // final sigma, which has no capital at that distance.
    if ((u >= 0xE0 && u <= 0xFE && u != 0xF7) || (u >= 0x3B1 && u <= 0x3C9 && u != 0x3C2) ||
        (u >= 0x430 && u <= 0x44F) || (u >= 0xFF41 && u <= 0xFF5A))
        return c - 32;
    if (u >= 0x450 && u <= 0x45F)
        return c - 80;
    if (u == 0xFF)
        return 0x178;
    // The excluded characters do not follow the pairing used below. In it 0x101 goes to 0x100, and
    // in the shifted run 0x13A goes to 0x139.
    if (u >= 0x100 && u <= 0x17F && u != 0x130 && u != 0x131 && u != 0x138 && u != 0x149 && u != 0x17F)
    {
        // Latin Extended-A pairs its letters upper then lower, with the run
        // 0x139-0x148 and 0x179-0x17E shifted by one.
        bool oddUpper = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        bool isLower = oddUpper ? (u % 2 == 0) : (u % 2 == 1);
        return isLower ? c - 1 : c;
    }
    return c;
}

bool WinNamesEqual(std::wstring_view a, std::wstring_view b)
{
    // Unequal lengths settle it because folding keeps the length.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] != b[i] && WinFoldCase(a[i]) != WinFoldCase(b[i]))
            return false;
    }
    return true;
}

DWORD GetCurrentDirectoryW(DWORD bufferChars, LPWSTR buffer)
{
    State& s = TheState();
    std::wstring cwd;
    {
        std::lock_guard lock(s.mutex);
        cwd = s.cwd;
    }
    // The starting directory "C:\" has 3 characters: a buffer of 4 is filled and 3 returned, a
    // buffer of 3 is left untouched and 4 returned.
    if (buffer == nullptr || bufferChars < cwd.size() + 1)
        return static_cast<DWORD>(cwd.size() + 1);
    std::wmemcpy(buffer, cwd.c_str(), cwd.size() + 1);
    return static_cast<DWORD>(cwd.size());
}

BOOL SetCurrentDirectoryW(LPCWSTR path)
{
    if (path == nullptr || *path == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The absolute form is what gets stored, which ParseCwd relies on. It keeps the caller's
    // spelling, not the one on disk.
    std::wstring full = WinFullPath(path);
    std::string host = WinPathToHost(full);
    struct stat st;
    if (stat(host.c_str(), &st) != 0)
    {
        SetLastError(zwin::WinErrorFromErrno(errno, host));
        return FALSE;
    }
    if (!S_ISDIR(st.st_mode))
    {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    // Locked only now, since the two path calls above take the same mutex and it is not recursive.
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.cwd = full;
    return TRUE;
}
