// File and path calls of the C runtime.
#include "platform/win/crt.h"

#include "platform/win/codepage.h"
#include "platform/win/hostfs.h"
#include "platform/win/path.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

// ---- Text mode over fopencookie ----

struct TextFile
{
    // Owned by the stream once fopencookie succeeds; TextClose then closes it and frees the
    // struct.
    int fd;
};

// Read callback of a text stream. It fills buf with raw file bytes and squeezes out the dropped
// CRs in place, so the returned count can be smaller than what the descriptor moved: the bytes "a
// CR LF b" read with size 4 give "a LF b" and a count of 3.
ssize_t TextRead(void* cookie, char* buf, size_t size)
{
    int fd = static_cast<TextFile*>(cookie)->fd;
    for (;;)
    {
        ssize_t n = read(fd, buf, size);
        // A signal that arrives before any byte was read is no error, so the read starts over.
        if (n < 0 && errno == EINTR)
            continue;
        // End of file (0) and failure (-1) go to stdio unchanged.
        if (n <= 0)
            return n;
        // CR LF -> LF. A CR at the end of the chunk looks one byte ahead and,
        // when no LF follows, puts that byte back.
        ssize_t out = 0;
        // out never runs ahead of i, so writing buf[out] cannot overwrite a byte that is still to
        // be examined.
        for (ssize_t i = 0; i < n; ++i)
        {
            if (buf[i] == '\r')
            {
                if (i + 1 < n)
                {
                    // Only the CR is skipped here; the LF is copied by the next round of the loop.
                    if (buf[i + 1] == '\n')
                        continue;
                }
                else
                {
                    char next;
                    // The pair may straddle two chunks. With size 2 and the bytes "a CR LF", the
                    // chunk ends at the CR, this read consumes the LF, and the caller gets "a LF"
                    // while the file offset stands at 3.
                    ssize_t k = read(fd, &next, 1);
                    if (k == 1 && next == '\n')
                    {
                        buf[out++] = '\n';
                        continue;
                    }
                    // Without stepping back, the byte looked at would be lost to the next
                    // TextRead. At end of file k is 0, nothing is put back, and the lone CR is
                    // kept as data.
                    if (k == 1)
                        lseek(fd, -1, SEEK_CUR);
                }
            }
            buf[out++] = buf[i];
        }
        if (out > 0)
            return out;
    }
}

// write may take only part of the data, so p and n advance until nothing is left. On false some
// bytes may already be in the file.
bool WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0)
    {
        ssize_t w = write(fd, p, n);
        if (w < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

// Write callback of a text stream. It expands into a separate string because buf belongs to stdio
// and is const. Each LF gets a CR whatever precedes it, so a CR LF already in the data becomes CR
// CR LF.
ssize_t TextWrite(void* cookie, const char* buf, size_t size)
{
    int fd = static_cast<TextFile*>(cookie)->fd;
    std::string out;
    // Only a guess at the number of line ends, to save reallocations; the string still grows when
    // there are more.
    out.reserve(size + size / 16 + 2);
    for (size_t i = 0; i < size; ++i)
    {
        if (buf[i] == '\n')
            out += '\r';
        out += buf[i];
    }
    if (!WriteAll(fd, out.data(), out.size()))
        return -1;
    // stdio counts in its own bytes, not in those written: "a LF" puts three bytes in the file but
    // must be reported as 2.
    return static_cast<ssize_t>(size);
}

// Offsets are raw file positions with the CRs counted, and the new position goes back through
// offset, as fopencookie requires.
int TextSeek(void* cookie, off64_t* offset, int whence)
{
    off_t r = lseek(static_cast<TextFile*>(cookie)->fd, *offset, whence);
    if (r < 0)
        return -1;
    *offset = r;
    return 0;
}

// Runs from fclose and ends the life of both the descriptor and the cookie, so neither may be used
// afterwards.
int TextClose(void* cookie)
{
    auto* f = static_cast<TextFile*>(cookie);
    int r = close(f->fd);
    delete f;
    return r;
}

// What ParseMode makes of a mode string: flags go to open, cmode to the stdio layer, text picks
// between fopencookie and fdopen, and writes decides whether the read-only check applies.
struct OpenMode
{
    int flags = 0;
    bool text = true;
    bool writes = false;
    std::string cmode; // for fdopen / fopencookie
};

// Takes a non-null mode; false means it is not acceptable. L"r+b" gives O_RDWR, cmode "r+", text
// off and writes on.
bool ParseMode(const wchar_t* mode, OpenMode& m)
{
    std::wstring s(mode);
    if (s.find(L"ccs=") != std::wstring::npos)
        return false; // Unicode stream modes are not supported
    if (s.empty())
        return false;
    // The plus may stand anywhere, so "rb+" and "r+b" mean the same.
    bool plus = s.find(L'+') != std::wstring::npos;
    switch (s[0])
    {
    case L'r':
        m.flags = plus ? O_RDWR : O_RDONLY;
        m.cmode = plus ? "r+" : "r";
        break;
    case L'w':
        m.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        m.cmode = plus ? "w+" : "w";
        break;
    case L'a':
        m.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        m.cmode = plus ? "a+" : "a";
        break;
    default:
        return false;
    }
    m.writes = plus || s[0] != L'r';
    // If both 'b' and 't' occur, the later one wins; letters not listed here are ignored.
    for (wchar_t c : s.substr(1))
    {
        if (c == L'b')
            m.text = false;
        else if (c == L't')
            m.text = true;
        else if (c == L'x')
            m.flags |= O_EXCL;
    }
    return true;
}

// Decodes a code page 936 string for the narrow twins, which rule out null before calling it.
std::wstring Wide(const char* s)
{
    return GbkToWide(s);
}

} // namespace

FILE* _wfopen(const wchar_t* path, const wchar_t* mode)
{
    OpenMode m;
    // The order matters: ParseMode builds a string from mode and must not see a null.
    if (path == nullptr || mode == nullptr || !ParseMode(mode, m))
    {
        errno = EINVAL;
        return nullptr;
    }
    std::string host = WinPathToHost(path);
    if (host.empty())
    {
        errno = ENOENT;
        return nullptr;
    }
    struct stat st;
    // open alone would not do: POSIX lets a folder be opened for reading, and root may write to
    // files without write permission. A failing stat is no error here, since the file may be about
    // to be created; otherwise open reports the cause.
    if (stat(host.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || (m.writes && zwin::IsReadOnly(st))))
    {
        errno = EACCES;
        return nullptr;
    }
    // O_CLOEXEC keeps the descriptor from leaking into programs started by exec; the umask reduces
    // the 0666.
    int fd = open(host.c_str(), m.flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    FILE* f;
    if (m.text)
    {
        auto* cookie = new TextFile{fd};
        f = fopencookie(cookie, m.cmode.c_str(), {TextRead, TextWrite, TextSeek, TextClose});
        // A failed fopencookie does not call TextClose, so the cookie is freed here and the
        // descriptor below.
        if (f == nullptr)
            delete cookie;
    }
    else
        f = fdopen(fd, m.cmode.c_str());
    if (f == nullptr)
    {
        // close may change errno, and the caller should see why the stream could not be made.
        int err = errno;
        close(fd);
        errno = err;
    }
    return f;
}

FILE* _afopen(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
    {
        errno = EINVAL;
        return nullptr;
    }
    return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

int _waccess(const wchar_t* path, int mode)
{
    // Accepts 0, 2, 4 and 6 only; the execute bit 1, for example, gives EINVAL.
    if (path == nullptr || (mode & ~6) != 0)
    {
        errno = EINVAL;
        return -1;
    }
    std::string host = WinPathToHost(path);
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0)
    {
        errno = ENOENT;
        return -1;
    }
    // Folders are exempt: for them the write question is answered by existence alone.
    if ((mode & 2) && !S_ISDIR(st.st_mode) && zwin::IsReadOnly(st))
    {
        errno = EACCES;
        return -1;
    }
    return 0;
}

int _access(const char* path, int mode)
{
    if (path == nullptr)
    {
        errno = EINVAL;
        return -1;
    }
    return _waccess(Wide(path).c_str(), mode);
}

int _wremove(const wchar_t* path)
{
    if (path == nullptr)
    {
        errno = EINVAL;
        return -1;
    }
    std::string host = WinPathToHost(path);
    struct stat lst;
    // lstat looks at a symbolic link itself, so a dangling link can be removed, and a link to a
    // folder is not taken for a folder.
    if (host.empty() || lstat(host.c_str(), &lst) != 0)
    {
        errno = ENOENT;
        return -1;
    }
    // unlink goes by the permissions of the parent folder, not of the file, so a read-only file
    // has to be refused here. A link's own mode bits say nothing useful and are not tested.
    if (S_ISDIR(lst.st_mode) || (!S_ISLNK(lst.st_mode) && zwin::IsReadOnly(lst)))
    {
        errno = EACCES;
        return -1;
    }
    return unlink(host.c_str());
}

int _aremove(const char* path)
{
    if (path == nullptr)
    {
        errno = EINVAL;
        return -1;
    }
    return _wremove(Wide(path).c_str());
}

int _wrename(const wchar_t* oldPath, const wchar_t* newPath)
{
    if (oldPath == nullptr || newPath == nullptr)
    {
        errno = EINVAL;
        return -1;
    }
    std::string src = WinPathToHost(oldPath);
    std::string dst = WinPathToHost(newPath);
    struct stat st;
    if (src.empty() || lstat(src.c_str(), &st) != 0)
    {
        errno = ENOENT;
        return -1;
    }
    // Both names can map to one host entry when they differ only in case. Renaming a.txt to A.TXT
    // then needs the new spelling taken from newPath, as dst holds the existing one.
    if (dst == src)
    {
        // The same entry found again: a change of case, or nothing.
        std::wstring_view np(newPath);
        // The colon counts as a separator too, so "C:A.TXT" yields "A.TXT".
        size_t cut = np.find_last_of(L"\\/:");
        std::wstring leaf(cut == std::wstring_view::npos ? np : np.substr(cut + 1));
        dst = zwin::HostParent(src) + "/" + WideToUtf8(leaf);
        // With the spelling unchanged as well, there is nothing to do and the call succeeds
        // without touching the disk.
        return dst == src ? 0 : rename(src.c_str(), dst.c_str());
    }
    int err = zwin::RenameHost(src, dst);
    if (err == 0)
        return 0;
    // RenameHost returns its error number, which is passed on through errno here.
    errno = err == EEXIST ? EACCES : err;
    return -1;
}

int _arename(const char* oldPath, const char* newPath)
{
    if (oldPath == nullptr || newPath == nullptr)
    {
        errno = EINVAL;
        return -1;
    }
    return _wrename(Wide(oldPath).c_str(), Wide(newPath).c_str());
}

int _wmkdir(const wchar_t* path)
{
    if (path == nullptr)
    {
        errno = EINVAL;
        return -1;
    }
    std::string host = WinPathToHost(path);
    if (host.empty())
    {
        errno = ENOENT;
        return -1;
    }
    // Failures keep the errno of mkdir, such as EEXIST for a name already there.
    return mkdir(host.c_str(), 0777);
}

int _wrmdir(const wchar_t* path)
{
    if (path == nullptr)
    {
        errno = EINVAL;
        return -1;
    }
    std::string host = WinPathToHost(path);
    if (host.empty())
    {
        errno = ENOENT;
        return -1;
    }
    // rmdir removes empty folders only; its errno reaches the caller unchanged.
    return rmdir(host.c_str());
}

wchar_t* _wgetcwd(wchar_t* buffer, int maxChars)
{
    // The size needed, terminator included: for C:\ab that is 6, so a buffer of 6 characters is
    // enough and one of 5 gives ERANGE.
    DWORD need = GetCurrentDirectoryW(0, nullptr);
    if (buffer == nullptr)
    {
        // maxChars is only a minimum here, so a small or negative value still gives a buffer that
        // holds the whole path. The caller releases it with free.
        size_t n = std::max<size_t>(need, maxChars > 0 ? static_cast<size_t>(maxChars) : 0);
        buffer = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
        if (buffer == nullptr)
        {
            errno = ENOMEM;
            return nullptr;
        }
        GetCurrentDirectoryW(static_cast<DWORD>(n), buffer);
        return buffer;
    }
    // The sign is tested first, because a negative value cast to DWORD would pass as a huge
    // buffer.
    if (maxChars <= 0 || static_cast<DWORD>(maxChars) < need)
    {
        errno = ERANGE;
        return nullptr;
    }
    GetCurrentDirectoryW(static_cast<DWORD>(maxChars), buffer);
    return buffer;
}

namespace
{

// Copies [from, to) into an output of `size` characters, cut to fit.
bool PutPart(wchar_t* out, size_t size, const wchar_t* from, const wchar_t* to)
{
    // An output nobody asked for cannot be too small, so it counts as fitting.
    if (out == nullptr)
        return true;
    size_t n = static_cast<size_t>(to - from);
    // Strictly less, to leave room for the terminator: "C:" fits 3 characters but not 2, where it
    // is cut to "C". A size of 0 never fits and nothing is written.
    bool fits = n < size;
    if (!fits)
        n = size > 0 ? size - 1 : 0;
    if (size > 0)
    {
        std::wmemcpy(out, from, n);
        out[n] = 0;
    }
    return fits;
}

// Cuts C:\dir\a.tar.gz into "C:", "\dir\", "a.tar" and ".gz". Returns false if any part was cut;
// because &= does not short-circuit, the remaining parts are still filled in.
bool SplitPath(const wchar_t* path, wchar_t* drive, size_t driveChars, wchar_t* dir, size_t dirChars,
               wchar_t* fname, size_t fnameChars, wchar_t* ext, size_t extChars)
{
    const wchar_t* p = path;
    bool ok = true;
    if (p[0] != 0 && p[1] == L':')
    {
        ok &= PutPart(drive, driveChars, p, p + 2);
        p += 2;
    }
    else
        ok &= PutPart(drive, driveChars, p, p);
    const wchar_t* end = p + std::wcslen(p);
    const wchar_t* lastSlash = nullptr;
    for (const wchar_t* q = p; q < end; ++q)
        if (*q == L'\\' || *q == L'/')
            lastSlash = q;
    const wchar_t* name = lastSlash != nullptr ? lastSlash + 1 : p;
    ok &= PutPart(dir, dirChars, p, name);
    const wchar_t* dot = nullptr;
    // The search starts after the folder, so the dot in C:\a.b\c does not begin an extension. A
    // name such as .cfg is all extension, with an empty fname.
    for (const wchar_t* q = name; q < end; ++q)
        if (*q == L'.')
            dot = q;
    if (dot == nullptr)
        dot = end;
    ok &= PutPart(fname, fnameChars, name, dot);
    ok &= PutPart(ext, extChars, dot, end);
    return ok;
}

} // namespace

void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext)
{
    static const wchar_t empty[] = L"";
    // No sizes come from the caller, so each non-null buffer must have room for its _MAX_*
    // constant. Whether something was cut is not reported.
    SplitPath(path != nullptr ? path : empty, drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext,
              _MAX_EXT);
}

errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, size_t driveChars, wchar_t* dir, size_t dirChars,
                      wchar_t* fname, size_t fnameChars, wchar_t* ext, size_t extChars)
{
    if (path == nullptr)
        return EINVAL;
    if (SplitPath(path, drive, driveChars, dir, dirChars, fname, fnameChars, ext, extChars))
        return 0;
    // As the CRT: a part that does not fit empties every output.
    const std::pair<wchar_t*, size_t> parts[] = {
        {drive, driveChars}, {dir, dirChars}, {fname, fnameChars}, {ext, extChars}};
    // A null output or one of size 0 has no place for even a terminator and is passed over.
    for (auto [out, size] : parts)
        if (out != nullptr && size > 0)
            out[0] = 0;
    return ERANGE;
}

void _wmakepath(wchar_t* path, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname,
                const wchar_t* ext)
{
    if (path == nullptr)
        return;
    // The result is assembled apart from path, so an input may share memory with the output
    // buffer.
    std::wstring s;
    if (drive != nullptr && *drive != 0)
    {
        // Only the first character counts, so "C" and "C:" both give "C:".
        s += drive[0];
        s += L':';
    }
    if (dir != nullptr && *dir != 0)
    {
        s += dir;
        // back() is valid because dir was just found to be non-empty.
        if (s.back() != L'\\' && s.back() != L'/')
            s += L'\\';
    }
    if (fname != nullptr)
        s += fname;
    if (ext != nullptr && *ext != 0)
    {
        if (*ext != L'.')
            s += L'.';
        s += ext;
    }
    // At most 259 characters and the terminator are written, so path needs room for up to 260.
    size_t n = std::min<size_t>(s.size(), _MAX_PATH - 1);
    std::wmemcpy(path, s.data(), n);
    path[n] = 0;
}
