// The HTML Help viewer, recorded: nothing is shown, every request is a
// "htmlhelp" entry ("topic <file>", "keyword <file>: <keywords>", "index
// <file>: <keyword>", "close"). The viewer is also a library, "hhctrl.ocx",
// exporting HtmlHelpW, for code that loads it at run time.
//
// A request on a file that does not exist is recorded with " (not found)"
// and answers null, as the viewer does.
#pragma once

#include "platform/win/windef.h"

constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_HELP_FINDER = 0x0000;
constexpr UINT HH_DISPLAY_TOC = 0x0001;
constexpr UINT HH_DISPLAY_INDEX = 0x0002;
constexpr UINT HH_DISPLAY_SEARCH = 0x0003;
constexpr UINT HH_KEYWORD_LOOKUP = 0x000D;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
constexpr UINT HH_CLOSE_ALL = 0x0012;
constexpr UINT HH_ALINK_LOOKUP = 0x0013;
constexpr UINT HH_INITIALIZE = 0x001C;
constexpr UINT HH_UNINITIALIZE = 0x001D;

// 56 bytes on a 64-bit system, as the callers give cbStruct.
struct HH_AKLINK
{
    int cbStruct;
    BOOL fReserved;
    LPCWSTR pszKeywords; // ';' separates several
    LPCWSTR pszUrl;
    LPCWSTR pszMsgText;
    LPCWSTR pszMsgTitle;
    LPCWSTR pszWindow;
    BOOL fIndexOnFail;
};
static_assert(sizeof(HH_AKLINK) == 56);

// `file` may carry "::/topic.htm" and ">window" after the file name.
HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
#define HtmlHelp HtmlHelpW
