/*
 * Maps host errno values to Win32 errors and carries out file copies and renames with POSIX calls.
 * Both operations return 0 or an errno value rather than a Win32 code; WinErrorFromErrno does that
 * conversion, given the path as well. RenameHost falls back on CopyHostFile when source and
 * destination lie on different file systems, so the copy's rules also decide how such a move can
 * fail.
 */
#include "platform/win/hostfs.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zwin
{

std::string HostParent(const std::string& hostPath)
{
    // "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".", so the result is never empty and
    // can go straight to stat.
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string HostLeaf(const std::string& hostPath)
{
    size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

DWORD WinErrorFromErrno(int err, const std::string& hostPath)
{
    switch (err)
    {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
    {
        struct stat st;
        std::string parent = HostParent(hostPath);
        return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                     : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

int CopyHostFile(const std::string& src, const std::string& dst, bool failIfExists)
{
    struct stat ss;
    if (stat(src.c_str(), &ss) != 0)
        return errno;
    if (S_ISDIR(ss.st_mode))
        return EISDIR;
    struct stat ds;
    if (stat(dst.c_str(), &ds) == 0)
    {
        if (failIfExists)
            return EEXIST;
        // This test must come before the open below: O_TRUNC on the same inode would empty the
        // source before a byte is read.
        if (ds.st_dev == ss.st_dev && ds.st_ino == ss.st_ino)
            return EBUSY;
        if (S_ISDIR(ds.st_mode) || IsReadOnly(ds))
            return EACCES;
    }
    int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    // O_EXCL repeats the existence test atomically, for a file created since the stat above.
    int out = open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0), 0666);
    if (out < 0)
    {
        int err = errno;
        close(in);
        return err;
    }
    int err = 0;
    char buf[65536];
    for (;;)
    {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n < 0)
                err = errno;
            break;
        }
        // write may take fewer bytes than asked, so the loop goes on from done; an interrupted
        // call is retried.
        for (ssize_t done = 0; done < n && err == 0;)
        {
            ssize_t w = write(out, buf + done, n - done);
            if (w < 0 && errno != EINTR)
                err = errno;
            else if (w > 0)
                done += w;
        }
        if (err != 0)
            break;
    }
    if (err == 0)
    {
        // Mode and times are set after the data, because the umask may have trimmed the mode given
        // to open and writing changes the modification time.
        fchmod(out, ss.st_mode & 07777);
        struct timespec times[2] = {ss.st_atim, ss.st_mtim};
        futimens(out, times);
    }
    close(in);
    // Some write errors surface only at close; an earlier error takes precedence.
    if (close(out) != 0 && err == 0)
        err = errno;
    return err;
}

int RenameHost(const std::string& src, const std::string& dst)
{
    if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    int err = errno;
    if (err == EINVAL || err == ENOSYS)
    {
        // A file system without RENAME_NOREPLACE.
        struct stat st;
        // lstat does not follow links, so a dangling link also counts as existing.
        if (lstat(dst.c_str(), &st) == 0)
            return EEXIST;
        return rename(src.c_str(), dst.c_str()) == 0 ? 0 : errno;
    }
    if (err == EXDEV)
    {
        struct stat st;
        // Only a regular file is moved by copying; folders and symbolic links report EXDEV.
        if (lstat(src.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return EXDEV;
        int copyErr = CopyHostFile(src, dst, true);
        if (copyErr != 0)
            return copyErr;
        // The source is removed only once the copy has succeeded.
        return unlink(src.c_str()) == 0 ? 0 : errno;
    }
    return err;
}

} // namespace zwin
