/*
 * Builds a path in the temporary folder and runs host commands in sequence to write the slide
 * there.
 */
#include "library/MakeSlide.h"

#include "platform/host/hostcmd.h"
#include "platform/mfc/cstring.h"
#include "platform/win/files.h"

void CmdMakeSlide()
{
    wchar_t folder[256] = {};
    DWORD n = GetTempPathW(255, folder);
    // On failure or an oversized path, no command has run yet.
    if (n == 0 || n >= 255)
        return;
    CString slide(folder);
    if (slide.Right(1) != L"\\")
        slide += L"\\";
    slide += kMemberSlideName;
    acedCommand(RTSTR, L"ZOOM", RTSTR, L"E", RTNONE);
    acedCommand(RTSTR, L"REGEN", RTNONE);
    acedCommand(RTSTR, L"MSLIDE", RTSTR, slide.GetString(), RTNONE);
    acedCommand(RTSTR, L"ZOOM", RTSTR, L"P", RTNONE);
}
