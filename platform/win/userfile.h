// The one way a file that a user keeps is rewritten: drawings, libraries,
// layer and line-type files, acad.pgp, settings files, the registry file,
// installed support files and exported pictures.
//
// The new contents go to a new file in the same folder (an unnamed file given
// its name only when complete, or a name of its own created exclusively,
// never through a link), with the mode of the file it replaces; they are
// flushed and synced, the replaced file becomes the backup when one is kept
// (by a hard link, never by a copy that can stop half-way), the new file is
// renamed into place and the folder synced. Whatever step fails, the old
// file and the old backup are as they were and no temporary file is left.
#pragma once

#include "platform/win/windef.h"

#include <functional>
#include <string>
#include <string_view>

namespace zwin
{

// The steps of a rewrite, for fault injection in tests.
enum class UserFileStep
{
    kCreate,     // the temporary file is made
    kWrite,      // each write of the contents
    kSync,       // the new file is synced
    kBackup,     // the replaced file is kept as the backup
    kRename,     // the new file takes the name
    kSyncFolder, // the folder is synced
};

// Writes `bytes` as the file at a host path, keeping the file it replaces as
// `backupHostPath` when that is not empty and there was a file. 0 when done,
// else an errno value: EISDIR for a folder, EACCES for a read-only file or
// folder (checked here, as we may run as root), or what the failing call gave.
int ReplaceUserFile(const std::string& hostPath, std::string_view bytes,
                    const std::string& backupHostPath = {});

// "NAME.ext" -> "NAME.ext.bak": the backup of a support or settings file.
std::string UserFileBackup(const std::string& hostPath);
// "NAME.dxf" -> "NAME.bak" (the host's drawing backup; "NAME.bak" for a name
// without an extension too). Empty when that would be the file itself.
std::string DrawingBackup(const std::string& hostPath);

// Tests: a step answering a non-zero errno fails there (the path is the one
// the step works on); the hook may also end the process. Null removes it.
// EOPNOTSUPP at kCreate takes the way of a file system without unnamed files
// (a named temporary file), EPERM at kBackup the way of one without hard links
// (a complete copy).
using UserFileFault = std::function<int(UserFileStep step, const std::string& path)>;
void SetUserFileFault(UserFileFault fault);
// Tests: the names tried for temporary files (attempt 0, 1, ...), so that a
// test can plant something at them. Null gives back the random names.
void SetUserFileTempNames(std::function<std::string(const std::string& hostPath, int attempt)> names);

} // namespace zwin

// The Windows-path form for module code: TRUE when written; FALSE with
// GetLastError otherwise. A null or empty backup path keeps no backup.
BOOL WriteUserFileW(LPCWSTR path, std::string_view bytes, LPCWSTR backupPath = nullptr);
