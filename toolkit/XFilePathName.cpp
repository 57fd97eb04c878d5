/*
 * Keeps a path and its four parts in step: whatever takes new text stores it first and then calls
 * splitMe, which reads the stored path, so the getters only hand out finished parts.
 */
#include "toolkit/XFilePathName.h"

#include "platform/win/crt.h"

XFilePathName::XFilePathName(void) = default;

XFilePathName::XFilePathName(const wchar_t* pathName) : m_csPathName(pathName)
{
    splitMe();
}

XFilePathName::XFilePathName(const XFilePathName& other) = default;

XFilePathName& XFilePathName::operator=(const XFilePathName& other) = default;

XFilePathName::~XFilePathName() = default;

int XFilePathName::setPathName(const wchar_t* pathName)
{
    m_csPathName = pathName;
    splitMe();
    return 1;
}

CString XFilePathName::getDriver(void) const
{
    return m_csDriver;
}

CString XFilePathName::getDir(void) const
{
    return m_csDir;
}

CString XFilePathName::getFileName(void) const
{
    return m_csFileName;
}

CString XFilePathName::getFileExt(void) const
{
    return m_csFileExt;
}

XFilePathName::operator const wchar_t*(void) const
{
    // Points into m_csPathName itself, so the pointer must not be used after the path is set again
    // or the object is gone.
    return m_csPathName;
}

void XFilePathName::splitMe(void)
{
    // Buffers of the splitter's own sizes: it cuts a longer part to fit.
    wchar_t drive[_MAX_DRIVE] = {};
    wchar_t dir[_MAX_DIR] = {};
    wchar_t name[_MAX_FNAME] = {};
    wchar_t ext[_MAX_EXT] = {};
    // "D:\Lib\a.dwb" gives "D:", "\Lib\", "a" and ".dwb".
    _wsplitpath(m_csPathName, drive, dir, name, ext);
    m_csDriver = drive;
    m_csDir = dir;
    m_csFileName = name;
    m_csFileExt = ext;
}
