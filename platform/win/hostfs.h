// Host file-system helpers shared by the Win32 and CRT file stand-ins (not
// for module code).
#pragma once

#include "platform/win/windef.h"

#include <string>
#include <sys/stat.h>

namespace zwin
{

// The Win32 error for an errno from an operation on `hostPath`: ENOENT is
// ERROR_FILE_NOT_FOUND when the containing folder exists, else ERROR_PATH_NOT_FOUND.
DWORD WinErrorFromErrno(int err, const std::string& hostPath);

// Read-only is the owner's write bit: we may run as root, which the
// permission bits do not stop, so the stand-ins check it themselves.
inline bool IsReadOnly(const struct stat& st)
{
    return (st.st_mode & S_IWUSR) == 0;
}

// Copies a file's bytes, permission bits and times (as CopyFile keeps the
// attributes and the last write time). Returns 0 or an errno value: EEXIST
// when `dst` exists and `failIfExists`, EACCES when it is read-only, EISDIR
// for a folder, EBUSY when both name one file.
int CopyHostFile(const std::string& src, const std::string& dst, bool failIfExists);

// Renames without replacing (EEXIST when `dst` exists); across file systems a
// file is copied and the original removed. Returns 0 or an errno value.
int RenameHost(const std::string& src, const std::string& dst);

// Splits a host path into its folder and its last component.
std::string HostParent(const std::string& hostPath);
std::string HostLeaf(const std::string& hostPath);

} // namespace zwin
