// Distinct test values for settings of each type, and checks of what the
// globals and the registry hold, for the settings-file tests.
#pragma once

#include "platform/kernel/kregistry.h"
#include "platform/win/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace settingsfile
{
using Ref = std::variant<int*, double*, CString*>;

struct Named
{
    std::wstring name;
    Ref global;
};

inline std::wstring Num(const wchar_t* format, int n)
{
    wchar_t buf[64];
    swprintf(buf, 64, format, n);
    return buf;
}

// The k-th test value of a type; none equals a default. Texts carry blanks
// and Chinese, which the file must carry as they are.
inline int IntValue(int k)
{
    return 1000 + k;
}
inline double RealValue(int k)
{
    return k + 0.125;
}
inline std::wstring TextValue(int k)
{
    return L"值 " + std::to_wstring(k) + L" 字";
}

inline void SetDistinct(const Ref& g, int k)
{
    if (auto* i = std::get_if<int*>(&g))
        **i = IntValue(k);
    else if (auto* d = std::get_if<double*>(&g))
        **d = RealValue(k);
    else
        *std::get<CString*>(g) = TextValue(k).c_str();
}

// The value a global holds, in a comparable form.
using Value = std::variant<int, double, std::wstring>;
inline Value ValueOf(const Ref& g)
{
    if (auto* i = std::get_if<int*>(&g))
        return **i;
    if (auto* d = std::get_if<double*>(&g))
        return **d;
    return std::wstring(std::get<CString*>(g)->GetString());
}

// The stored value, read in the type of the global.
inline bool Stored(const TRegObject& reg, const Named& s, Value& out)
{
    if (std::holds_alternative<int*>(s.global))
    {
        int v = 0;
        if (!reg.GetValue(s.name.c_str(), v))
            return false;
        out = v;
    }
    else if (std::holds_alternative<double*>(s.global))
    {
        double v = 0;
        if (!reg.GetValue(s.name.c_str(), v))
            return false;
        out = v;
    }
    else
    {
        CString v;
        if (!reg.GetValue(s.name.c_str(), v))
            return false;
        out = std::wstring(v.GetString());
    }
    return true;
}

// The raw registry type of a value: REG_DWORD for integers, REG_SZ else.
inline DWORD StoredType(const wchar_t* keyPath, const wchar_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0;
    RegQueryValueExW(key, name, nullptr, &type, nullptr, nullptr);
    RegCloseKey(key);
    return type;
}

inline int ValueCount(const wchar_t* keyPath)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    DWORD values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    RegCloseKey(key);
    return static_cast<int>(values);
}

inline std::wstring Show(const Value& v)
{
    if (auto* i = std::get_if<int>(&v))
        return std::to_wstring(*i);
    if (auto* d = std::get_if<double>(&v))
        return std::to_wstring(*d);
    return std::get<std::wstring>(v);
}
} // namespace settingsfile
