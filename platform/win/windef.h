// Windows base types, constants and the last-error slot.
//
// Sizes follow 64-bit Windows (LLP64), not the Linux ABI: LONG and DWORD are
// 32 bits, pointers and the *_PTR types 64. The build is Unicode, so TCHAR is
// wchar_t (32 bits here, UTF-32, where Windows has UTF-16).
#pragma once

#include <cstddef>
#include <cstdint>

// Defines the fixed-width base types, handles, records and constants that Windows code expects, so
// that such code keeps its sizes and bit patterns here. Nearly all of it is compile-time material:
// typedefs, plain structs, macros, and constexpr helpers that pack and unpack a colour. The one
// piece of state is the last-error code, read and set through two functions declared at the end. A
// failing call leaves an ERROR_* value there, so a caller has to read it before another call
// replaces it.
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
// Built on int32_t because long is 64 bits on 64-bit Linux; a plain long would change the layout
// of RECT, POINT and SIZE.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef float FLOAT;
typedef void VOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BOOL* LPBOOL;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef int* LPINT;
typedef WORD* LPWORD;

// Wide enough to carry a pointer through an integer and back; LONG or DWORD would cut off the
// upper half.
typedef int64_t LONG_PTR;
typedef uint64_t ULONG_PTR;
typedef int64_t INT_PTR;
typedef uint64_t UINT_PTR;
typedef uint64_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

// Four bytes each here, so byte counts must be computed with sizeof(WCHAR), never as length times
// two.
typedef wchar_t WCHAR;
typedef WCHAR TCHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef LPWSTR LPTSTR;
typedef LPCWSTR LPCTSTR;
typedef LPWSTR PWSTR;
typedef LPCWSTR PCWSTR;

// The extra level lets a macro argument expand before L is pasted on. With NAME defined as "a",
// TEXT(NAME) gives L"a"; pasting directly would give LNAME.
#define ZAPI_TEXT_(x) L##x
#ifndef _T
#define _T(x) ZAPI_TEXT_(x)
#endif
#ifndef TEXT
#define TEXT(x) ZAPI_TEXT_(x)
#endif

typedef DWORD COLORREF;
typedef DWORD* LPCOLORREF;

// Packs as 0x00BBGGRR, red lowest: RGB(255, 128, 0) is 0x000080FF. Each part is first cut to its
// low 8 bits, so 256 becomes 0 instead of spilling into the next colour.
constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<DWORD>(static_cast<BYTE>(g)) << 8) |
                                 (static_cast<DWORD>(static_cast<BYTE>(b)) << 16));
}
constexpr BYTE GetRValue(COLORREF c)
{
    return static_cast<BYTE>(c);
}
constexpr BYTE GetGValue(COLORREF c)
{
    return static_cast<BYTE>(c >> 8);
}
constexpr BYTE GetBValue(COLORREF c)
{
    return static_cast<BYTE>(c >> 16);
}

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef RECT* PRECT;

struct POINT
{
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;
typedef POINT* PPOINT;

struct SIZE
{
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;
typedef SIZE* PSIZE;

// Handles: one opaque pointer type each, as with STRICT; the identities Windows
// itself makes (HMODULE = HINSTANCE, HCURSOR = HICON, HGLOBAL = HANDLE) are kept.
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
// Every name gets a struct of its own, so passing an HDC where an HWND is wanted does not compile.
// HANDLE is void*, so all of them convert to it silently, but coming back takes a cast.
#define ZAPI_DECLARE_HANDLE(name)                                                                            \
    struct name##__                                                                                          \
    {                                                                                                        \
        int unused;                                                                                          \
    };                                                                                                       \
    typedef struct name##__* name
ZAPI_DECLARE_HANDLE(HWND);
ZAPI_DECLARE_HANDLE(HDC);
ZAPI_DECLARE_HANDLE(HINSTANCE);
ZAPI_DECLARE_HANDLE(HBITMAP);
ZAPI_DECLARE_HANDLE(HICON);
ZAPI_DECLARE_HANDLE(HFONT);
ZAPI_DECLARE_HANDLE(HBRUSH);
ZAPI_DECLARE_HANDLE(HPEN);
ZAPI_DECLARE_HANDLE(HKEY);
ZAPI_DECLARE_HANDLE(HMENU);
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
typedef HANDLE HGLOBAL;
typedef HKEY* PHKEY;

// All bits set, hence not null: a test against nullptr does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

#ifndef MAX_PATH
// Counts the terminating null, which leaves 259 characters for the path itself.
#define MAX_PATH 260
#endif

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
// Has every attribute bit set, so compare with it before testing single bits; otherwise a failed
// query looks like a read-only directory.
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME
{
    // The 64-bit value is (high << 32) | low. Combine the halves by shifting, as the struct is
    // only 4-byte aligned and may not be read as a ULONGLONG.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;

struct WIN32_FIND_DATAW
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    // The size is split in two: a 5 GiB file has high 1 and low 0x40000000. The low half alone is
    // right only below 4 GiB.
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW WIN32_FIND_DATA;
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATA;

struct SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Error codes (winerror.h values) the stand-ins report.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD NO_ERROR = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_DIRECTORY = 267;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// The calling thread's last error, as set by the Win32 stand-ins.
DWORD GetLastError();
void SetLastError(DWORD code);
