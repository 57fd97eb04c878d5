// Libraries and their resources: LoadLibraryW/FreeLibrary/GetModuleHandleW,
// GetProcAddress, and the bitmaps, icons, cursors and strings of a module.
//
// There is no executable code to load: a library is known by its file name
// (without regard to case, "ZOR.DLL" = "zor.dll"). LoadLibraryW with a path
// needs the file to exist (it may be empty); a bare name is found when the
// module is resident, has registered resources or exports, or lies in the
// current folder. Its resources come from a registry the module fills from its
// own resource tables (zwin::Register*), and from resource folders bound to
// the module name (zwin::AddResourceFolder), where a file is named after the
// resource: "KUV_16_JXZC.bmp", "6131.ico", "6010.cur" (BMP, ICO and CUR files),
// and "strings.txt" holds the string table, one "<id> <text>" a line in UTF-8
// with \n, \t and \\ escapes. Names are compared without regard to case, and
// "#123" names the id 123, as in Windows.
//
// Bitmaps and icons are GDI objects (gdi.h): LoadBitmapW gives a new bitmap
// the caller deletes; LoadIconW/LoadCursorW and LoadImageW with LR_SHARED give
// one shared handle per resource. LR_LOADMAP3DCOLORS and LR_LOADTRANSPARENT
// change the colour table of palette images (8 bits or fewer), as Windows does.
#pragma once

#include "platform/win/windef.h"

#include <string>
#include <utility>
#include <vector>

ZAPI_DECLARE_HANDLE(HRSRC);
// Windows returns INT_PTR here; void lets callers cast to the real type
// without a cast-function-type warning, which is all anyone does with it.
typedef void (*FARPROC)();

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_ERROR IDI_HAND
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_INFORMATION IDI_ASTERISK

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;

constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_MONOCHROME = 0x0001;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_LOADTRANSPARENT = 0x0020;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_VGACOLOR = 0x0080;
constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// Each load counts; the module goes at the last FreeLibrary (resident ones never).
HMODULE LoadLibraryW(LPCWSTR name);
BOOL FreeLibrary(HMODULE module);
// A loaded or resident module, without loading it; null: the program itself.
HMODULE GetModuleHandleW(LPCWSTR name);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD chars);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// A null module: the system's cursors and icons (IDC_*, IDI_*).
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
HICON LoadIconW(HINSTANCE module, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name);
// Sizes 0: the image's own size (icons and cursors: the system size with
// LR_DEFAULTSIZE); other sizes scale the image.
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
BOOL DestroyCursor(HCURSOR cursor);
// `chars` 0: *(LPCWSTR*)buffer points at the string itself. The length copied, 0 when missing.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int chars);

#define LoadLibrary LoadLibraryW
#define GetModuleHandle GetModuleHandleW
#define GetModuleFileName GetModuleFileNameW
#define FindResource FindResourceW
#define LoadBitmap LoadBitmapW
#define LoadIcon LoadIconW
#define LoadCursor LoadCursorW
#define LoadImage LoadImageW
#define LoadString LoadStringW

namespace zwin
{
// A resource name: an id, or a name (kept as given, compared ignoring case).
struct ResourceName
{
    UINT id = 0;
    std::wstring name;
    ResourceName(UINT i) : id(i) {}
    ResourceName(const wchar_t* n);
    ResourceName(const std::wstring& n) : ResourceName(n.c_str()) {}
};

// A module of the process that is always there (the program, the module the
// host loaded), known by its file name.
HMODULE RegisterResidentModule(const std::wstring& fileName);
// Resource files of a module (see above), looked up after the registered ones.
void AddResourceFolder(const std::wstring& module, const std::string& hostFolder);
void RegisterStrings(const std::wstring& module, const std::vector<std::pair<UINT, std::wstring>>& strings);
// Resources known by their size only: a plain light grey image.
void RegisterBitmap(const std::wstring& module, const ResourceName& name, int width, int height);
void RegisterIcon(const std::wstring& module, const ResourceName& name, int width, int height);
void RegisterCursor(const std::wstring& module, const ResourceName& name, int width, int height, int hotX,
                    int hotY);
// A function a library exports, for GetProcAddress.
void RegisterExport(const std::wstring& library, const std::string& procName, FARPROC fn);
// Forgets the resources, folders and loaded libraries and frees the shared
// images (exports and resident modules stay).
void ResetResources();
} // namespace zwin
