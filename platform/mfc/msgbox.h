// Message boxes: recorded (kind "messagebox", the text as shown) and
// answered from the script (zwin::AnswerQueues, kind "messagebox": "ok",
// "yes", "no", "cancel", "retry", "abort", "ignore", "tryagain",
// "continue", or the numeric result). Every box takes the next answer.
// Without an answer, or with one the box has no button for, the box ends as
// Esc or its only button would end it: OK-only gives IDOK, a box with Cancel
// IDCANCEL, Yes/No IDNO, Abort/Retry/Ignore IDABORT; that is recorded too.
#pragma once

#include "platform/mfc/winmsg.h"

#include <string>
#include <vector>

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The prompt is string nIDPrompt of the current resource handle
// (AfxGetResourceHandle); a missing string records a failure and the box is
// shown empty, as the framework does.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
inline int MessageBox(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    return MessageBoxW(hWnd, lpText, lpCaption, uType);
}

namespace zmfc
{
struct MessageBoxRecord
{
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
    int result = 0;
    bool answered = false;
};
// Every box shown this session, in order, with its answer.
const std::vector<MessageBoxRecord>& messageBoxes();
void clearMessageBoxes();
// The caption AfxMessageBox uses (the application's name).
void setAppTitle(const std::wstring& title);
const std::wstring& appTitle();
} // namespace zmfc
