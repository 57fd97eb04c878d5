// The system's folder browser as one static call.
#pragma once

#include "platform/mfc/afx.h"

class CBrowseForFolder2
{
public:
    CBrowseForFolder2() = default;
    CBrowseForFolder2(const CBrowseForFolder2&) = default;
    CBrowseForFolder2& operator=(const CBrowseForFolder2&) = default;
    virtual ~CBrowseForFolder2() = default;

    // 1 with the chosen folder in path; 0 when cancelled (path unchanged) or
    // when the choice has no file-system path (told in a message box, path
    // emptied).
    static int BrowseForFolder2(HWND owner, CString& path, const wchar_t* title, unsigned int flags);
};
