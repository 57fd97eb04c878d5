// A file path held whole and split into drive, folder, name and extension.
// Only text is split: no file is touched. The parts follow the C runtime's
// path splitter: the drive is a leading letter and colon, the folder runs up
// to and including the last '\' or '/', the extension starts at the last dot
// after the folder, and an absent part is empty. A part longer than the
// splitter's buffers (255 characters, the drive 2) is cut.
#pragma once

#include "platform/mfc/cstring.h"

class XFilePathName
{
public:
    XFilePathName(void);
    XFilePathName(const wchar_t* pathName);
    XFilePathName(const XFilePathName& other);
    XFilePathName& operator=(const XFilePathName& other);
    ~XFilePathName();

    // Stores the path and splits it at once; always 1.
    int setPathName(const wchar_t* pathName);

    CString getDriver(void) const; // "D:"
    CString getDir(void) const;    // "\Lib\Water\"
    CString getFileName(void) const;
    CString getFileExt(void) const; // ".dwb"
    // The whole path as stored.
    operator const wchar_t*(void) const;

private:
    void splitMe(void);

    CString m_csDriver;
    CString m_csDir;
    CString m_csFileName;
    CString m_csFileExt;
    CString m_csPathName;
};
