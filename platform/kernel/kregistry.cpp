/*
 * Reads and writes registry values below one top key shared by the whole process. An object holds
 * just its path; each call opens the key, does its work and closes it again. Reads pass through
 * readRaw, which delivers text or a number according to the stored type, and the GetValue
 * overloads convert from there. Writes pass through writeRaw, which creates the key when needed.
 */
#include "platform/kernel/kregistry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

namespace
{
HKEY& topKey()
{
    // Looked up at each call and not stored in the objects, so a change also redirects objects
    // that already exist.
    static HKEY top = HKEY_CURRENT_USER;
    return top;
}

std::wstring joinKey(const wchar_t* location, const wchar_t* key)
{
    std::wstring path = location ? location : L"";
    // Separators at the joint are trimmed on both sides so that exactly one remains: "Software\A\"
    // and "\B" give "Software\A\B".
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    std::wstring k = key ? key : L"";
    while (!k.empty() && k.front() == L'\\')
        k.erase(0, 1);
    if (k.empty())
        return path;
    return path.empty() ? k : path + L"\\" + k;
}

// The whole text must read as the number.
bool readInt(const std::wstring& s, int& out)
{
    wchar_t* end = nullptr;
    long v = wcstol(s.c_str(), &end, 10);
    // The scan must stop at the closing zero. "12" passes, while "12.5" stops at the point and is
    // refused, leaving out untouched.
    if (s.empty() || end == s.c_str() || *end != 0)
        return false;
    out = static_cast<int>(v);
    return true;
}

bool readReal(const std::wstring& s, double& out)
{
    wchar_t* end = nullptr;
    double v = wcstod(s.c_str(), &end);
    if (s.empty() || end == s.c_str() || *end != 0)
        return false;
    out = v;
    return true;
}
} // namespace

void TRegObject::SetTopRootKey(HKEY top)
{
    topKey() = top;
}

HKEY TRegObject::GetTopRootKey()
{
    return topKey();
}

// An empty path addresses the top key itself.
TRegObject::TRegObject(const wchar_t* keyPath) : m_path(keyPath ? keyPath : L"") {}

TRegProperty::TRegProperty(const wchar_t* location, const wchar_t* key)
    : TRegObject(joinKey(location, key).c_str())
{
}

bool TRegObject::Exists() const
{
    HKEY k = nullptr;
    // A key that exists but may not be opened for reading also answers false.
    if (RegOpenKeyExW(topKey(), m_path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

bool TRegObject::readRaw(const wchar_t* name, DWORD& type, std::wstring& text, DWORD& number) const
{
    HKEY k = nullptr;
    if (RegOpenKeyExW(topKey(), m_path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    DWORD bytes = 0;
    // The first query has no buffer and fetches just the size. Should the value grow before the
    // second query, that one fails and the read answers false.
    bool ok = RegQueryValueExW(k, name, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS;
    if (ok)
    {
        // Registry text may be stored without its closing zero, so one zeroed character is added:
        // three unterminated letters take 6 bytes and get a buffer of 8. The spare is not counted
        // in bytes, so the query does not write over it.
        std::vector<BYTE> data(bytes + sizeof(wchar_t), 0);
        ok = RegQueryValueExW(k, name, nullptr, &type, data.data(), &bytes) == ERROR_SUCCESS;
        // REG_EXPAND_SZ text is returned as stored, with its variables not expanded. Types other
        // than these two and a four-byte REG_DWORD count as a failed read.
        if (ok && (type == REG_SZ || type == REG_EXPAND_SZ))
            text = reinterpret_cast<const wchar_t*>(data.data());
        else if (ok && type == REG_DWORD && bytes == sizeof(DWORD))
            std::memcpy(&number, data.data(), sizeof(DWORD));
        else
            ok = false;
    }
    RegCloseKey(k);
    return ok;
}

bool TRegObject::GetValue(const wchar_t* name, int& value) const
{
    DWORD type = 0, number = 0;
    std::wstring text;
    if (!readRaw(name, type, text, number))
        return false;
    if (type == REG_DWORD)
    {
        value = static_cast<int>(number);
        return true;
    }
    double d = 0;
    // Whole numbers are tried first; other numeric text is read as a real and cut toward zero, so
    // "2.9" gives 2 and "-2.9" gives -2.
    if (readInt(text, value))
        return true;
    if (readReal(text, d))
    {
        value = static_cast<int>(d);
        return true;
    }
    return false;
}

bool TRegObject::GetValue(const wchar_t* name, double& value) const
{
    DWORD type = 0, number = 0;
    std::wstring text;
    if (!readRaw(name, type, text, number))
        return false;
    if (type == REG_DWORD)
    {
        // Going through int keeps the sign of what the int setter stored: 0xFFFFFFFF reads as
        // -1.0, not 4294967295.
        value = static_cast<int>(number);
        return true;
    }
    return readReal(text, value);
}

bool TRegObject::GetValue(const wchar_t* name, CString& value) const
{
    DWORD type = 0, number = 0;
    std::wstring text;
    if (!readRaw(name, type, text, number))
        return false;
    // Stored numbers become signed decimal text, so a DWORD can be read as a string too.
    if (type == REG_DWORD)
        text = std::to_wstring(static_cast<int>(number));
    value = text.c_str();
    return true;
}

namespace
{
bool writeRaw(const std::wstring& path, const wchar_t* name, DWORD type, const BYTE* data, DWORD bytes)
{
    HKEY k = nullptr;
    // Opens the key if it is there, else creates it with any missing parents; non-volatile keys
    // outlast a restart.
    if (RegCreateKeyExW(TRegObject::GetTopRootKey(), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = RegSetValueExW(k, name, 0, type, data, bytes) == ERROR_SUCCESS;
    RegCloseKey(k);
    return ok;
}
} // namespace

bool TRegObject::SetValue(const wchar_t* name, int value)
{
    DWORD v = static_cast<DWORD>(value);
    return writeRaw(m_path, name, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

bool TRegObject::SetValue(const wchar_t* name, double value)
{
    wchar_t text[64];
    // Seventeen significant digits identify a double exactly. The longest such text, like
    // "-1.2345678901234567e-308", has 24 characters and fits the buffer.
    swprintf(text, 64, L"%.17g", value);
    return SetValue(name, text, false);
}

bool TRegObject::SetValue(const wchar_t* name, const wchar_t* text, bool expand)
{
    std::wstring s = text ? text : L"";
    // The size is in bytes and includes the closing zero: "abc" is written as (3 + 1) * 2 = 8
    // bytes. Null text is stored as an empty string; it does not delete the value.
    return writeRaw(m_path, name, expand ? REG_EXPAND_SZ : REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                    static_cast<DWORD>((s.size() + 1) * sizeof(wchar_t)));
}

bool TRegObject::DeleteValue(const wchar_t* name)
{
    HKEY k = nullptr;
    // Opened, not created, so deleting from a missing key answers false and leaves no empty key
    // behind. A missing value answers false as well.
    if (RegOpenKeyExW(topKey(), m_path.c_str(), 0, KEY_WRITE, &k) != ERROR_SUCCESS)
        return false;
    bool ok = RegDeleteValueW(k, name) == ERROR_SUCCESS;
    RegCloseKey(k);
    return ok;
}
