// Windows paths on the real file system.
//
// A drive letter maps to a folder under the root (C:\a\b.txt -> <root>/C/a/b.txt,
// the drive folder is made when first used), a UNC path \\server\share\x to
// <root>/UNC/server/share/x, and a plain POSIX absolute path (/tmp/x) is taken
// as it is. Both slashes separate. A relative path resolves against the
// current directory, which is Windows-style and starts as C:\. Each component
// is looked up without regard to case (with two spellings on disk the exact one
// wins); a component that does not exist keeps its spelling, so new files get
// the name the caller gave. Host paths are UTF-8.
//
// The root is env ZAPI_WIN_ROOT, else /tmp/zapi-win-<uid>.
#pragma once

#include "platform/win/windef.h"

#include <string>
#include <string_view>

void SetWinRoot(const std::string& hostFolder);
std::string GetWinRoot();

// The host path a Windows path names ("" for an empty path).
std::string WinPathToHost(std::wstring_view winPath);
// Back again: a host path under the root becomes a drive or UNC path; any
// other stays a POSIX path (which WinPathToHost accepts).
std::wstring HostPathToWin(std::string_view hostPath);
// The absolute form of a Windows path: drive or UNC (backslashes) or POSIX,
// with "." and ".." resolved against the current directory. No disk access.
std::wstring WinFullPath(std::wstring_view winPath);

// Case folding of file names (Latin, Greek, Cyrillic and full-width letters),
// and name equality under it.
wchar_t WinFoldCase(wchar_t c);
bool WinNamesEqual(std::wstring_view a, std::wstring_view b);

// Win32 current directory: lengths without the NUL when it fits, else the size needed with it.
DWORD GetCurrentDirectoryW(DWORD bufferChars, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR path);
