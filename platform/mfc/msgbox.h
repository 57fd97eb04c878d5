// Message boxes: recorded (kind "messagebox", the text as shown; kind
// "show", the box as one line: caption, buttons, text, the button taken) and
// answered from the script (zwin::AnswerQueues, kind "messagebox": "ok",
// "yes", "no", "cancel", "retry", "abort", "ignore", "tryagain",
// "continue", or the numeric result). Every box takes the next answer.
// Without an answer, or with one the box has no button for, the box ends
// with its default button (MB_DEFBUTTONn, the first when it has no such
// button), as Enter would end it; that is recorded too.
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
// A button or dialog result as the transcript names it ("OK", "Yes", or the number).
std::wstring buttonName(int id);
} // namespace zmfc
