// The Win32 registry, kept in a text file per session.
//
// Five root keys (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
// HKEY_USERS, HKEY_CURRENT_CONFIG), each a separate tree here. Key and value
// names are compared without regard to case and keep the spelling they were
// created with; subkeys enumerate in name order, values in creation order.
// Access rights are checked as Windows checks them (a key opened with
// KEY_READ refuses RegSetValueExW with ERROR_ACCESS_DENIED).
//
// Strings: REG_SZ data is the wide string with its NUL, in this build's
// wchar_t (4 bytes), so sizes are in bytes of that: (length + 1) *
// sizeof(wchar_t). Data set without a NUL gets one; a query whose buffer has
// no room for the NUL gives ERROR_MORE_DATA rather than an unterminated string.
//
// The file is REGEDIT4 text in UTF-8 (no byte-order mark written; one is
// accepted on reading, as are CR LF line ends):
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Maker\KuvConfig]
//   @="default value"
//   "Name"="文本 with \"quotes\" and \\ backslashes"
//   "Count"=dword:0000000a
//   "Bytes"=hex:01,02,ff
//   "Other"=hex(7):...        other types: hex(type) of their bytes
//
// REG_SZ text with control characters, REG_EXPAND_SZ and REG_MULTI_SZ are
// written as hex(1)/hex(2)/hex(7) of their UTF-8 bytes with NULs; REG_DWORD
// data of other than 4 bytes as hex(4). Every key is written (empty ones too,
// so they survive), except volatile ones. The file is rewritten after every
// change, to a temporary file beside it that is then renamed over it, so a
// crash leaves the old file or the new one, never half of one.
//
// A file that does not parse: the registry starts empty and says so once (a
// "registry" record and a line on stderr); before anything is written the
// unparsable file is copied to <file>.bad (or .bad.1, .bad.2 ...). When that
// copy cannot be made the file is never overwritten in this session.
#pragma once

#include "platform/win/windef.h"

#include <string>

typedef LONG LSTATUS;
typedef DWORD REGSAM;
typedef DWORD ACCESS_MASK;

// Error codes of the registry calls not in windef.h.
constexpr DWORD ERROR_BAD_PATHNAME = 161;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_KEY_DELETED = 1018;
constexpr DWORD ERROR_CHILD_MUST_BE_VOLATILE = 1021;

#define ZAPI_PREDEFINED_HKEY(v) (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(v))))
#define HKEY_CLASSES_ROOT ZAPI_PREDEFINED_HKEY(0x80000000)
#define HKEY_CURRENT_USER ZAPI_PREDEFINED_HKEY(0x80000001)
#define HKEY_LOCAL_MACHINE ZAPI_PREDEFINED_HKEY(0x80000002)
#define HKEY_USERS ZAPI_PREDEFINED_HKEY(0x80000003)
#define HKEY_CURRENT_CONFIG ZAPI_PREDEFINED_HKEY(0x80000005)

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// A null or empty subkey names the key itself (a new handle to it).
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result);
// Makes the missing keys of the path; `disposition` tells whether the last was new.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LSTATUS RegCloseKey(HKEY key);

// A null or empty name is the key's default value. With `data` null the size
// alone is returned; a buffer too small gives ERROR_MORE_DATA and the size.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataBytes);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataBytes);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Only a key without subkeys is deleted (else ERROR_ACCESS_DENIED); an empty
// subkey deletes the key itself. Handles to a deleted key then answer
// ERROR_KEY_DELETED.
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// The subkey with everything below it; a null subkey empties the key itself.
LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey);

// `nameChars` is the buffer size with the NUL on the way in, the length
// without it on the way out. ERROR_NO_MORE_ITEMS past the end.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                      LPWSTR keyClass, LPDWORD classChars, LPFILETIME lastWriteTime);
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameChars, LPDWORD reserved,
                      LPDWORD type, LPBYTE data, LPDWORD dataBytes);
// Counts and longest lengths (names in characters without the NUL, data in bytes).
LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classChars, LPDWORD reserved, LPDWORD subKeys,
                         LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values,
                         LPDWORD maxValueNameChars, LPDWORD maxValueBytes, LPDWORD securityDescriptorBytes,
                         LPFILETIME lastWriteTime);

namespace zwin
{
// Switches the session to the registry kept in a host file (UTF-8 path): every
// open handle is closed, and the registry is read from the file (empty when
// there is none). False when the file existed but did not parse or read.
// Until a session sets one, the file is <Windows root>/registry.reg, read on
// first use.
bool SetRegistryFile(const std::string& hostPath);
std::string GetRegistryFile();
// The text the file holds after the last change (what the next save writes).
std::wstring RegistryText();
} // namespace zwin
