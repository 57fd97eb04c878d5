/*
 * Shows the shell's folder dialog and turns the chosen item into a path. The allocator is fetched
 * first because the item list the dialog returns must be freed through it, and each later exit
 * releases it.
 */
#include "toolkit/controls/CBrowseForFolder2.h"

#include "platform/win/shell.h"

int CBrowseForFolder2::BrowseForFolder2(HWND owner, CString& path, const wchar_t* title, unsigned int flags)
{
    IMalloc* malloc = nullptr;
    if (FAILED(SHGetMalloc(&malloc)) || malloc == nullptr)
        return 0;

    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.ulFlags = flags;
    info.lpfn = nullptr;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (chosen == nullptr)
    {
        malloc->Release();
        return 0;
    }

    wchar_t folder[MAX_PATH] = {};
    BOOL hasPath = SHGetPathFromIDListW(chosen, folder);
    // The path is already copied into folder, so the item list can go before the result is
    // checked.
    malloc->Free(chosen);
    malloc->Release();
    if (!hasPath)
    {
        AfxMessageBox(L"获取路径失败", MB_OK | MB_ICONERROR);
        path.Empty();
        return 0;
    }
    if (folder[0] == 0)
    {
        AfxMessageBox(L"获取路径失败!", MB_OK | MB_ICONERROR);
        path.Empty();
        return 0;
    }
    path = folder;
    return 1;
}
