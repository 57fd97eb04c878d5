// Win32 file calls, through the path mapping of path.h, with Win32 meaning:
// TRUE/FALSE (or the documented value) and GetLastError on failure.
//
// Attributes: folders are FILE_ATTRIBUTE_DIRECTORY, files ARCHIVE; READONLY is
// the owner's write bit (SetFileAttributesW clears or restores the write bits);
// a name starting with '.' reads as HIDDEN (HIDDEN, SYSTEM and ARCHIVE cannot
// be stored and are ignored when set). A symbolic link is REPARSE_POINT, with
// DIRECTORY when it leads to a folder, never a plain folder.
#pragma once

#include "platform/win/windef.h"

#include <string>
#include <string_view>

DWORD GetFileAttributesW(LPCWSTR path);
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

// Keeps the source's attributes and last write time; with failIfExists an
// existing target gives ERROR_FILE_EXISTS; a read-only target ERROR_ACCESS_DENIED.
BOOL CopyFileW(LPCWSTR existingPath, LPCWSTR newPath, BOOL failIfExists);
// Never replaces (ERROR_ALREADY_EXISTS); a change of case alone renames.
BOOL MoveFileW(LPCWSTR existingPath, LPCWSTR newPath);
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// As MoveFileW; with MOVEFILE_REPLACE_EXISTING an existing file is replaced
// in one step (a read-only target or a folder gives ERROR_ACCESS_DENIED).
BOOL MoveFileExW(LPCWSTR existingPath, LPCWSTR newPath, DWORD flags);
// Read-only files and folders are not deleted (ERROR_ACCESS_DENIED).
BOOL DeleteFileW(LPCWSTR path);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryW(LPCWSTR path);

// The folder's entries matching the last component, in name order without
// regard to case; "." and ".." come first, except in a drive root.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE find);
// The wildcard rule of FindFirstFileW: * and ? without regard to case, with
// the DOS readings ("*.*" is everything, "name.*" also matches "name", "*."
// the names without a dot, a ? before a dot or the end also matches nothing).
bool WinNameMatches(std::wstring_view pattern, std::wstring_view name);

// The user's folder under the root (C:\Temp\zapi-user-<uid>\, with the
// trailing backslash), kept between sessions as the host's system keeps it.
// Made with mode 0700 when missing; 0 (ERROR_ACCESS_DENIED) when a link, a
// file or another user's folder stands in its place.
DWORD GetTempPathW(DWORD bufferChars, LPWSTR buffer);
// Makes GetTempPathW answer a session's own folder (a host path) instead,
// held to the same rules.
void SetWinTempFolder(const std::string& hostFolder);
// <path>\<up to 3 prefix chars><hex>.TMP; with unique 0 a new empty file is made.
UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);
