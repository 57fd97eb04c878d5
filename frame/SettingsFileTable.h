// The shared shape of the products' "setting.ini": sections of typed keys,
// each key bound to the setting it carries, and the registry values that an
// import stores from those settings.
#pragma once

#include "platform/mfc/cstring.h"

#include <string>
#include <variant>
#include <vector>

// A setting by its address; the file's and the registry's value type follow it.
using SettingsRef = std::variant<int*, double*, CString*>;

struct SSettingsKey
{
    std::wstring key;
    SettingsRef setting;
    // False for a key that the export writes and the import does not read.
    bool imported = true;
};

struct SSettingsSection
{
    std::wstring name;
    std::vector<SSettingsKey> keys;
};

struct SSettingsRegValue
{
    std::wstring name;
    SettingsRef setting;
};

// Reads the file (a missing one counts as empty), sets every key of the
// sections from its setting, and writes the file back, keeping its other
// sections and keys. A file that is there but does not read is not touched:
// the command line names it (and the refused line), `refused` is set and the
// result is false. False too when the write fails.
bool ExportSettingsSections(const wchar_t* path, const std::vector<SSettingsSection>& sections,
                            bool* refused = nullptr);
// False, changing nothing, when the file does not read; `refused` tells a
// file that is there but does not read (named at the command line) from a
// missing one. Otherwise each key found is read into its setting; a missing
// key (or one that does not read as the setting's type) leaves the setting as
// it was.
bool ImportSettingsSections(const wchar_t* path, const std::vector<SSettingsSection>& sections,
                            bool* refused = nullptr);
// Stores the values, in order, under the product's key below the kernel's
// registry location in HKEY_CURRENT_USER, each in its setting's type.
void StoreSettingsRegValues(const wchar_t* productKey, const std::vector<SSettingsRegValue>& values);
