// Code-page conversion: the one pair every stand-in uses.
//
// 8-bit text is code page 936 (GBK), converted with glibc iconv "CP936"; never
// "GB2312", which rejects characters the module uses (A2A1-A2AA and others).
// CP_ACP, CP_OEMCP, CP_THREAD_ACP and 936 all mean GBK; CP_UTF8 is UTF-8.
// Host file names are UTF-8.
#pragma once

#include "platform/win/windef.h"

#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_GBK = 936;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x1;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;

// Win32 meaning: a source length of -1 means NUL-terminated, and the NUL is
// converted and counted; an output size of 0 asks for the size needed; a
// buffer too small gives 0 and ERROR_INSUFFICIENT_BUFFER. Undecodable bytes
// become '?' unless MB_ERR_INVALID_CHARS (then 0, ERROR_NO_UNICODE_TRANSLATION).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars);
// Characters without a GBK form become the default character ('?' unless
// given) and set *usedDefaultChar.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

// GBK <-> wide; bytes that do not decode and characters GBK lacks become '?'.
std::wstring GbkToWide(std::string_view gbk);
std::string WideToGbk(std::wstring_view wide);

// UTF-8 <-> wide (host file names); invalid sequences become U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
