// printf-style formatting with the Windows meaning.
//
// In a wide format %s and %c take wide arguments, %S, %hs and %hc (and %C)
// narrow ones, %ls, %lc and %ws wide ones; in a narrow format it is the other
// way round. Narrow arguments in a wide format are converted from code page
// 936, wide arguments in a narrow format to it. A null string prints "(null)".
// Sizes follow 64-bit Windows: %d, %ld and %I32d read 32 bits, %lld, %I64d,
// %Id, %zd read 64; %p prints 16 upper-case hex digits. %n writes nothing.
// Flags, width, precision and * behave as in C; %e prints C's two exponent
// digits.
//
// These are C variadic functions: pass a CString as (LPCTSTR) or GetString()
// (CString::Format itself accepts CString arguments directly).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

std::wstring WinFormatV(const wchar_t* fmt, va_list args);
std::wstring WinFormat(const wchar_t* fmt, ...);
std::string WinFormatV(const char* fmt, va_list args);
std::string WinFormat(const char* fmt, ...);

// CRT wrappers. The _s forms write "" and return -1 when the buffer is too
// small; _snwprintf/_snprintf return -1 when the output was cut short (and
// then leave it unterminated, as the CRT does); _scwprintf counts.
int swprintf_s(wchar_t* buf, size_t count, const wchar_t* fmt, ...);
int vswprintf_s(wchar_t* buf, size_t count, const wchar_t* fmt, va_list args);
int _snwprintf(wchar_t* buf, size_t count, const wchar_t* fmt, ...);
int _vsnwprintf(wchar_t* buf, size_t count, const wchar_t* fmt, va_list args);
int _scwprintf(const wchar_t* fmt, ...);
int _vscwprintf(const wchar_t* fmt, va_list args);
int sprintf_s(char* buf, size_t count, const char* fmt, ...);
int _snprintf(char* buf, size_t count, const char* fmt, ...);
int _vsnprintf(char* buf, size_t count, const char* fmt, va_list args);

template <size_t N, class... Args> int swprintf_s(wchar_t (&buf)[N], const wchar_t* fmt, Args... args)
{
    return swprintf_s(buf, N, fmt, args...);
}
template <size_t N, class... Args> int sprintf_s(char (&buf)[N], const char* fmt, Args... args)
{
    return sprintf_s(buf, N, fmt, args...);
}
