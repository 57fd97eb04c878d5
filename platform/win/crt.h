// The Microsoft C runtime calls the module uses, with their MSVC meaning, on
// top of the path mapping of path.h.
//
// glibc's own fopen, remove and rename cannot be replaced, so the narrow
// (code page 936 path) twins have names of their own: _afopen, _aremove and
// _arename. _access needs no such name.
//
// Kept from glibc as they are: atoi, atof and iswdigit (ASCII digits only, in
// every locale, which is what the module expects of it).
#pragma once

#include "platform/win/windef.h"

#include <cstdio>

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

typedef int errno_t;

// ---- Files ----

// Modes as fopen, plus 't' and 'b'. Without 'b' the stream is in text mode
// with Windows semantics: "\n" is written as CR LF and a CR before LF is dropped
// on read. fseek and ftell count the file's bytes (after a partial read ftell
// can be short by the CRs dropped from what is still buffered). A read-only file or a folder does
// not open for writing (EACCES), whoever we run as. "ccs=" is refused (EINVAL).
FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
FILE* _afopen(const char* path, const char* mode);

// 0 when the path exists (mode 0), and is writable (2, 6: not read-only);
// otherwise -1 with errno ENOENT or EACCES. Mode 4 (read) is always granted.
int _waccess(const wchar_t* path, int mode);
int _access(const char* path, int mode);
// Files only: a folder or a read-only file gives EACCES.
int _wremove(const wchar_t* path);
int _aremove(const char* path);
// Never replaces: an existing target gives EACCES.
int _wrename(const wchar_t* oldPath, const wchar_t* newPath);
int _arename(const char* oldPath, const char* newPath);
int _wmkdir(const wchar_t* path);
int _wrmdir(const wchar_t* path);
// The stand-in's current directory (Windows form); a null buffer is malloc'ed.
wchar_t* _wgetcwd(wchar_t* buffer, int maxChars);

// Drive (letter and colon), folder up to and including the last '\' or '/',
// name, and extension from the last dot after the folder; absent parts are
// empty, any output may be null. Parts are cut to the _MAX_* sizes.
void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);
errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, size_t driveChars, wchar_t* dir, size_t dirChars,
                      wchar_t* fname, size_t fnameChars, wchar_t* ext, size_t extChars);
// Adds the ':' after the drive, a '\' after a folder that lacks one and the
// '.' before an extension that lacks one. The result is cut to _MAX_PATH.
void _wmakepath(wchar_t* path, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname,
                const wchar_t* ext);

// ---- Strings ----

// Leading white space, a sign and decimal digits; out of range saturates (at
// 32 bits for _wtoi and _wtol, as long is on Windows).
int _wtoi(const wchar_t* s);
long _wtol(const wchar_t* s);
long long _wtoi64(const wchar_t* s);
double _wtof(const wchar_t* s);

// Case is ignored for ASCII letters only, as in the C locale; the result is
// the difference of the first differing characters, lowered.
int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count);
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
wchar_t* _wcsupr(wchar_t* s);
wchar_t* _wcslwr(wchar_t* s);

// Lower-case digits; a minus sign only in radix 10, other radices show the
// 32-bit two's complement (long is 32 bits on Windows).
wchar_t* _itow(int value, wchar_t* buffer, int radix);
wchar_t* _ltow(long value, wchar_t* buffer, int radix);
