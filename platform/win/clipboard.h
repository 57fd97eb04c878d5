// The clipboard: one per process, its calls recorded.
//
// What changes it is recorded as "clipboard" entries: "empty", and "set <format>"
// with the text for the text formats ("set CF_UNICODETEXT: 公式"). Data given
// to SetClipboardData belongs to the clipboard from then on and is freed when
// it is emptied (global blocks with GlobalFree, CF_BITMAP with DeleteObject).
// CF_TEXT (code page 936) and CF_UNICODETEXT are made from each other on
// request, as Windows does.
#pragma once

#include "platform/win/windef.h"

#include <string>

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;

constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// FALSE (ERROR_ACCESS_DENIED) while another window has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);
// 0xC000 upwards, one number a name (without regard to case).
UINT RegisterClipboardFormatW(LPCWSTR name);
#define RegisterClipboardFormat RegisterClipboardFormatW

namespace zwin
{
// What the clipboard holds as text ("" without text).
std::wstring ClipboardText();
// Text put there by someone else (another program): replaces the contents, not recorded.
void SetClipboardText(const std::wstring& text);
// Empties and closes it, for a new session.
void ResetClipboard();
} // namespace zwin
