// The shell's folder picker, answered from the script.
//
// SHBrowseForFolderW takes the next answer of kind "folder" (zwin::AnswerFolder
// and friends push them): a folder path, a cancel, or a virtual folder that
// has no file-system path (as "Computer" or "Network" are). Without an answer
// it is cancelled. Each showing is recorded as a "folder" entry:
// "<title> => <path>", "<title> => (cancelled)" or "<title> => ::<name>".
// The browse callback is not called: there is no dialog window to send to.
//
// Item lists come from the task allocator: free them with the IMalloc of
// SHGetMalloc, CoTaskMemFree or ILFree.
#pragma once

#include "platform/win/com.h"
#include "platform/win/fonts.h"
#include "platform/win/windef.h"

#include <string>

#pragma pack(push, 1)
struct SHITEMID
{
    USHORT cb; // with itself
    BYTE abID[1];
};
#pragma pack(pop)
struct ITEMIDLIST
{
    SHITEMID mkid;
};
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;
typedef ITEMIDLIST* PIDLIST_RELATIVE;

typedef int(CALLBACK* BFFCALLBACK)(HWND window, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOW
{
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPWSTR pszDisplayName; // MAX_PATH characters: the chosen item's display name
    LPCWSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
typedef BROWSEINFOW* LPBROWSEINFOW;
typedef BROWSEINFOW BROWSEINFO;
typedef LPBROWSEINFOW LPBROWSEINFO;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_RETURNFSANCESTORS = 0x0008;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BIF_USENEWUI = 0x0050;
constexpr UINT BIF_NONEWFOLDERBUTTON = 0x0200;
constexpr UINT BIF_BROWSEFORCOMPUTER = 0x1000;
constexpr UINT BIF_BROWSEINCLUDEFILES = 0x4000;

constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;

HRESULT SHGetMalloc(IMalloc** malloc);
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info);
// FALSE (and an empty path) for an item without a file-system path.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path);
void ILFree(PIDLIST_RELATIVE list);

#define SHBrowseForFolder SHBrowseForFolderW
#define SHGetPathFromIDList SHGetPathFromIDListW

namespace zwin
{
// The next folder pickers' answers, in order.
void AnswerFolder(const std::wstring& winPath);
void AnswerFolderCancel();
void AnswerVirtualFolder(const std::wstring& displayName);
} // namespace zwin
