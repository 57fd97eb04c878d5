// Global memory blocks (GlobalAlloc and friends), as the clipboard takes them.
//
// A handle is the block's address for fixed and moveable blocks alike, and is
// checked: a freed or foreign handle fails with ERROR_INVALID_HANDLE.
#pragma once

#include "platform/win/windef.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL block);
// TRUE while still locked, FALSE (ERROR_SUCCESS) at the last unlock.
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
// Null on success, the handle on failure.
HGLOBAL GlobalFree(HGLOBAL block);

namespace zwin
{
bool IsGlobalBlock(HGLOBAL block);
} // namespace zwin
