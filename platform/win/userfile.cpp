#include "platform/win/userfile.h"

#include "platform/win/hostfs.h"
#include "platform/win/path.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zwin
{
namespace
{
struct Hooks
{
    std::mutex mutex;
    UserFileFault fault;
    std::function<std::string(const std::string&, int)> names;
};

Hooks& TheHooks()
{
    static Hooks hooks;
    return hooks;
}

int Fault(UserFileStep step, const std::string& path)
{
    UserFileFault fault;
    {
        std::lock_guard lock(TheHooks().mutex);
        fault = TheHooks().fault;
    }
    return fault ? fault(step, path) : 0;
}

// Long enough that nobody guesses it; the exclusive creation is what makes
// a planted name harmless, the randomness only makes a clash unlikely.
std::string RandomSuffix()
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    unsigned char raw[10];
    if (getrandom(raw, sizeof(raw), 0) != static_cast<ssize_t>(sizeof(raw)))
    {
        static std::mt19937_64 fallback(std::random_device{}());
        for (unsigned char& b : raw)
            b = static_cast<unsigned char>(fallback());
    }
    std::string s;
    for (unsigned char b : raw)
        s += kDigits[b % 36];
    return s;
}

std::string TempName(const std::string& hostPath, const char* kind, int attempt)
{
    {
        std::lock_guard lock(TheHooks().mutex);
        if (TheHooks().names)
            return TheHooks().names(hostPath, attempt);
    }
    // A long leaf is cut so that the temporary name still fits a folder entry.
    std::string folder = HostParent(hostPath);
    std::string leaf = HostLeaf(hostPath);
    if (leaf.size() > 200)
        leaf.resize(200);
    return (folder == "/" ? "" : folder) + "/." + leaf + kind + RandomSuffix();
}

constexpr int kAttempts = 16;

bool WriteAll(int fd, std::string_view bytes, const std::string& path, int& err)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        if ((err = Fault(UserFileStep::kWrite, path)) != 0)
            return false;
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (n == 0)
        {
            err = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A file of these bytes under a new name in the folder, synced. The contents
// go first into an unnamed file, so that a process killed while writing
// leaves nothing behind; where the file system has no unnamed files, into a
// name of our own, created exclusively and never through a link.
int WriteTemp(const std::string& hostPath, std::string_view bytes, mode_t mode, bool keepMode,
              std::string& temp, bool mayBeUnnamed = true)
{
    temp.clear();
    // A fault of EOPNOTSUPP stands for a file system without unnamed files.
    const int fault = mayBeUnnamed ? Fault(UserFileStep::kCreate, hostPath) : EOPNOTSUPP;
    if (fault != 0 && fault != EOPNOTSUPP)
        return fault;
    const std::string folder = HostParent(hostPath);
    int fd = fault ? -1 : ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    bool unnamed = fd >= 0;
    if (!unnamed)
    {
        const int why = fault ? fault : errno;
        if (why != EOPNOTSUPP && why != EISDIR && why != EINVAL && why != ENOENT)
            return why;
        for (int attempt = 0; attempt < kAttempts && fd < 0; ++attempt)
        {
            temp = TempName(hostPath, ".zapi-tmp.", attempt);
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST)
            {
                temp.clear();
                return errno;
            }
        }
        if (fd < 0)
        {
            temp.clear();
            return EEXIST;
        }
    }
    int err = 0;
    bool ok = WriteAll(fd, bytes, hostPath, err);
    // A new file gets the mode a plain create would give it; a replacing one
    // the mode of the file it replaces.
    if (ok)
    {
        if (!keepMode)
        {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd, mode) != 0)
            ok = false, err = errno;
    }
    if (ok && ((err = Fault(UserFileStep::kSync, hostPath)) != 0 || (::fsync(fd) != 0 && (err = errno))))
        ok = false;
    if (ok && unnamed)
    {
        // linkat never follows or replaces what sits at the new name.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        ok = false;
        for (int attempt = 0; attempt < kAttempts && !ok; ++attempt)
        {
            temp = TempName(hostPath, ".zapi-tmp.", attempt);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
                ok = true;
            else if (errno != EEXIST)
            {
                // No way to name it (no /proc, say): written again under a
                // name of its own.
                ::close(fd);
                return WriteTemp(hostPath, bytes, mode, keepMode, temp, false);
            }
            else
                err = EEXIST;
        }
        if (!ok)
            temp.clear();
    }
    if (::close(fd) != 0 && ok)
        ok = false, err = errno;
    if (!ok)
    {
        if (!temp.empty())
            ::unlink(temp.c_str());
        temp.clear();
        return err ? err : EIO;
    }
    return 0;
}

// The replaced file under a new name of its own, to become the backup once
// the new file is in place: a hard link, or where the file system has none,
// a complete copy made as any new file is.
int KeepOld(const std::string& hostPath, const struct stat& old, std::string& kept)
{
    kept.clear();
    // A fault of EPERM stands for a file system without hard links.
    int err = Fault(UserFileStep::kBackup, hostPath);
    for (int attempt = 0; attempt < kAttempts && err == 0; ++attempt)
    {
        kept = TempName(hostPath, ".zapi-bak.", attempt);
        if (::link(hostPath.c_str(), kept.c_str()) == 0)
            return 0;
        err = errno == EEXIST && attempt + 1 < kAttempts ? 0 : errno;
    }
    kept.clear();
    if (err != EPERM && err != EXDEV && err != EMLINK && err != ENOTSUP && err != ENOSYS)
        return err;
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::string bytes;
    char buf[1 << 16];
    for (;;)
    {
        ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            err = errno;
            ::close(fd);
            return err;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return WriteTemp(hostPath, bytes, old.st_mode & 07777, true, kept);
}

void SyncFolder(const std::string& hostPath)
{
    if (Fault(UserFileStep::kSyncFolder, hostPath) != 0)
        return;
    int fd = ::open(HostParent(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The file is in place either way; a folder that cannot be synced only
    // leaves the rename to the file system's own schedule.
    (void)::fsync(fd);
    ::close(fd);
}
} // namespace

int ReplaceUserFile(const std::string& hostPath, std::string_view bytes, const std::string& backupHostPath)
{
    if (hostPath.empty())
        return ENOENT;
    struct stat folder;
    if (::stat(HostParent(hostPath).c_str(), &folder) != 0)
        return errno;
    if (!S_ISDIR(folder.st_mode))
        return ENOTDIR;
    if (IsReadOnly(folder))
        return EACCES;
    struct stat old;
    bool exists = ::lstat(hostPath.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return errno;
    // A link in the file's place is replaced by the file, as a rename does;
    // what it leads to gives the mode.
    struct stat target;
    if (exists && S_ISLNK(old.st_mode) && ::stat(hostPath.c_str(), &target) == 0)
        old = target;
    if (exists && S_ISDIR(old.st_mode))
        return EISDIR;
    if (exists && S_ISREG(old.st_mode) && IsReadOnly(old))
        return EACCES;

    std::string temp;
    if (int err = WriteTemp(hostPath, bytes, exists ? (old.st_mode & 07777) : 0,
                            exists && S_ISREG(old.st_mode), temp))
        return err;
    const bool backup =
        exists && S_ISREG(old.st_mode) && !backupHostPath.empty() && backupHostPath != hostPath;
    std::string kept;
    if (backup)
    {
        if (int err = KeepOld(hostPath, old, kept))
        {
            ::unlink(temp.c_str());
            return err;
        }
    }
    int err = Fault(UserFileStep::kRename, hostPath);
    if (err == 0 && ::rename(temp.c_str(), hostPath.c_str()) != 0)
        err = errno;
    if (err != 0)
    {
        ::unlink(temp.c_str());
        if (!kept.empty())
            ::unlink(kept.c_str());
        return err;
    }
    if (!kept.empty())
    {
        err = Fault(UserFileStep::kRename, backupHostPath);
        if (err == 0 && ::rename(kept.c_str(), backupHostPath.c_str()) != 0)
            err = errno;
        if (err != 0)
        {
            // The old file goes back under its name, so that the write fails
            // as a whole and the old backup stays.
            if (::rename(kept.c_str(), hostPath.c_str()) != 0)
                ::unlink(kept.c_str());
            SyncFolder(hostPath);
            return err;
        }
    }
    SyncFolder(hostPath);
    return 0;
}

std::string UserFileBackup(const std::string& hostPath)
{
    return hostPath + ".bak";
}

std::string DrawingBackup(const std::string& hostPath)
{
    size_t slash = hostPath.find_last_of('/');
    size_t dot = hostPath.find_last_of('.');
    std::string bak = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                          ? hostPath.substr(0, dot) + ".bak"
                          : hostPath + ".bak";
    return bak == hostPath ? std::string() : bak;
}

void SetUserFileFault(UserFileFault fault)
{
    std::lock_guard lock(TheHooks().mutex);
    TheHooks().fault = std::move(fault);
}

void SetUserFileTempNames(std::function<std::string(const std::string& hostPath, int attempt)> names)
{
    std::lock_guard lock(TheHooks().mutex);
    TheHooks().names = std::move(names);
}

} // namespace zwin

BOOL WriteUserFileW(LPCWSTR path, std::string_view bytes, LPCWSTR backupPath)
{
    if (path == nullptr || *path == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string host = WinPathToHost(path);
    if (host.empty())
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::string backup = backupPath && *backupPath ? WinPathToHost(backupPath) : std::string();
    if (int err = zwin::ReplaceUserFile(host, bytes, backup))
    {
        SetLastError(zwin::WinErrorFromErrno(err, host));
        return FALSE;
    }
    return TRUE;
}
