// Reading and saving drawing files by their Windows paths.
#include "platform/host/database.h"
#include "platform/host/dxfio.h"
#include "platform/win/path.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
Acad::ErrorStatus readWhole(const std::string& path, std::string& bytes)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Acad::eFileNotFound : Acad::eFileAccessErr;
    if (!S_ISREG(st.st_mode))
        return Acad::eFileAccessErr;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Acad::eFileAccessErr;
    bytes.clear();
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;)
    {
        ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0)
        {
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

bool writeWhole(const std::string& path, const std::string& bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0;
}

// NAME.dxf -> NAME.bak (NAME.bak for a name without an extension too).
std::string bakPath(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + ".bak";
    return path + ".bak";
}
} // namespace

Acad::ErrorStatus AcDbDatabase::readDwgFile(const wchar_t* fileName, int, bool, const wchar_t*)
{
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
    m_readFailLine = report.line;
    m_readNotes = std::move(report.notes);
    if (es != Acad::eOk)
        return es;
    setFilename(fileName);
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
    if (Acad::ErrorStatus es = zhost::dxfWriteDrawing(*this, text); es != Acad::eOk)
        return es;
    // The new file is complete on disk before it replaces the old one, so a
    // failed save leaves the old file (and its backup) alone.
    std::string temp = host + ".zapi-tmp";
    if (!writeWhole(temp, text))
    {
        ::unlink(temp.c_str());
        return Acad::eFileAccessErr;
    }
    struct stat st;
    if (bakAndRename && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    {
        std::string bak = bakPath(host);
        if (bak != host)
        {
            ::unlink(bak.c_str());
            if (::rename(host.c_str(), bak.c_str()) != 0)
            {
                ::unlink(temp.c_str());
                return Acad::eFileAccessErr;
            }
        }
    }
    if (::rename(temp.c_str(), host.c_str()) != 0)
    {
        ::unlink(temp.c_str());
        return Acad::eFileAccessErr;
    }
    setFilename(fileName);
    return Acad::eOk;
}
