// The kernel's registry classes: values of one key below the product's
// registry location (GetRegLocation), under a chosen top key.
//
// Integers are REG_DWORD, reals REG_SZ in "%.17g" (they read back exactly),
// texts REG_SZ (REG_EXPAND_SZ with the expand flag). A value read as another
// type converts when its text reads as a number. The key is opened for each
// call: reads never make it, writes make the missing keys.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win/registry.h"

#include <string>

class TRegObject
{
public:
    // The top key of the objects made after this call and of the calls
    // made after it (HKEY_CURRENT_USER until set).
    static void SetTopRootKey(HKEY top);
    static HKEY GetTopRootKey();

    explicit TRegObject(const wchar_t* keyPath = L"");
    virtual ~TRegObject() = default;

    // Whether the key exists.
    bool Exists() const;

    // True with the value in `value`; a missing value or key leaves it as
    // it was and answers false.
    bool GetValue(const wchar_t* name, int& value) const;
    bool GetValue(const wchar_t* name, double& value) const;
    bool GetValue(const wchar_t* name, CString& value) const;
    bool SetValue(const wchar_t* name, int value);
    bool SetValue(const wchar_t* name, double value);
    bool SetValue(const wchar_t* name, const wchar_t* text, bool expand = false);
    bool DeleteValue(const wchar_t* name);

private:
    bool readRaw(const wchar_t* name, DWORD& type, std::wstring& text, DWORD& number) const;
    std::wstring m_path;
};

// A key below a location: location\key (the location itself for an empty key).
class TRegProperty : public TRegObject
{
public:
    TRegProperty(const wchar_t* location, const wchar_t* key);
};
