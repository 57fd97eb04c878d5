// Reading and saving drawing files by their Windows paths.
#include "platform/host/database.h"
#include "platform/host/drawingfile.h"
#include "platform/host/dxfio.h"
#include "platform/host/xref.h"
#include "platform/win/path.h"
#include "platform/win/userfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Gives the whole content of a regular file in bytes. When stat or open fails bytes is left as it
// was; when a read fails it holds the part read so far, so callers use it only on eOk.
Acad::ErrorStatus readWhole(const std::string& path, std::string& bytes)
{
    struct stat st;
    // ENOTDIR means a parent in the path is a plain file, so the name cannot exist: not found,
    // where a denied search (EACCES) is an access error.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Acad::eFileNotFound : Acad::eFileAccessErr;
    // Checked before open, as opening a FIFO for reading would block until a writer came.
    if (!S_ISREG(st.st_mode))
        return Acad::eFileAccessErr;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Acad::eFileAccessErr;
    bytes.clear();
    // The size only saves regrowth; the loop reads to the end of the file, whatever length it has
    // by then.
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;)
    {
        ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0)
        {
            // A signal before any byte arrived: nothing is lost, so the read is repeated.
            if (errno == EINTR)
                continue;
            ::close(fd);
            return Acad::eFileAccessErr;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus AcDbDatabase::readDwgFile(const wchar_t* fileName, int, bool, const wchar_t*)
{
    // Cleared first, so that an early return leaves no line or notes of a previous read.
    m_readFailLine = 0;
    m_readNotes.clear();
    if (!fileName || !*fileName)
        return Acad::eFileNotFound;
    std::string host = WinPathToHost(fileName);
    std::string bytes;
    if (Acad::ErrorStatus es = readWhole(host, bytes); es != Acad::eOk)
        return es;
    zhost::DxfReadReport report;
    Acad::ErrorStatus es = zhost::dxfReadDrawing(*this, bytes, &report);
    // Taken before the status is checked, because the line is set only for a refused file.
    m_readFailLine = report.line;
    m_readNotes = std::move(report.notes);
    if (es != Acad::eOk)
        return es;
    setFilename(fileName);
    zhost::resolveXrefs(this);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::saveAs(const wchar_t* fileName, bool bakAndRename, int, const void*)
{
    // Every version is written as AC1024, the one format this host writes.
    if (!fileName || !*fileName)
        return Acad::eInvalidInput;
    std::string host = WinPathToHost(fileName);
    if (host.empty())
        return Acad::eInvalidInput;
    std::string text;
    // The text is complete in memory before the disk is touched: a drawing that cannot be written
    // leaves the existing file alone.
    if (Acad::ErrorStatus es = zhost::dxfWriteDrawing(*this, text); es != Acad::eOk)
        return es;
    if (zwin::ReplaceUserFile(host, text, bakAndRename ? zwin::DrawingBackup(host) : std::string()) != 0)
        return Acad::eFileAccessErr;
    // Only a finished save changes the drawing's name.
    setFilename(fileName);
    return Acad::eOk;
}

namespace zhost
{
std::wstring drawingOpenProblem(const wchar_t* fileName, Acad::ErrorStatus es)
{
    switch (es)
    {
    case Acad::eFileNotFound:
        return L"file not found";
    case Acad::eFileAccessErr:
        return L"file cannot be read";
    case Acad::eInvalidDwgVersion:
        return L"binary drawing files are not read (DXF text only)";
    case Acad::eBadDxfSequence:
    case Acad::eDwgNeedsRecovery:
        break;
    default:
        return L"error (status " + std::to_wstring(static_cast<int>(es)) + L")";
    }
    // The file read again, to find the line where the text stops: a code
    // line that is no group code, a group where none belongs (variables
    // outside any section), a value that is no number, or the end of the
    // text inside a group or a section.
    std::string bytes;
    size_t line = 0;
    if (fileName && *fileName && readWhole(WinPathToHost(fileName), bytes) == Acad::eOk)
    {
        // A throwaway database takes the second read, so no open drawing is changed.
        AcDbDatabase scratch(false, true);
        DxfReadReport report;
        // If the file has changed since and now parses, line stays 0 and the message names none.
        if (dxfReadDrawing(scratch, bytes, &report) != Acad::eOk)
            line = report.line;
    }
    std::wstring why = es == Acad::eDwgNeedsRecovery ? L"the DXF file is truncated"
                                                     : L"not a readable DXF file (malformed groups)";
    if (line > 0)
        why += L" at line " + std::to_wstring(line);
    return why;
}
} // namespace zhost
