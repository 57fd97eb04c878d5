/*
 * Moves settings between the program's variables and two stores, an ini file and the registry,
 * driven by tables of names and addresses. Both file functions load the whole file into a
 * dictionary tree first and stop when it does not read; the export then merges its keys and writes
 * the tree back, while the import only copies values out. The variant's pointer type picks the
 * conversion for each value, so the addresses in a table must stay valid during the call.
 */
#include "frame/SettingsFileTable.h"

#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "platform/kernel/wdict.h"

#include <type_traits>

namespace
{
// Names the file and, for a refused line, the line.
void TellUnreadable(const wchar_t* path, const TWDictReadError& error, const wchar_t* consequence)
{
    // The text goes out in three pieces on one line: the path, the line number for a bad line
    // only, then the caller's consequence.
    ZorGeLib::adsout << L"无法读取文件：" << path;
    if (error.kind == TWDictReadError::kBadLine)
        ZorGeLib::adsout << L"（第" << error.line << L"行）";
    ZorGeLib::adsout << consequence << L"\n";
}
} // namespace

bool ExportSettingsSections(const wchar_t* path, const std::vector<SSettingsSection>& sections, bool* refused)
{
    // Cleared first, so a false result with this still false means that the write failed.
    if (refused)
        *refused = false;
    TWDict root(nullptr, nullptr);
    // Sections of the file that the export does not write are kept, so a file
    // that is there but does not read is left alone rather than replaced by
    // the export's sections alone.
    TWDictReadError error;
    if (!root.ReadFile(path, error) && error.kind != TWDictReadError::kMissing)
    {
        TellUnreadable(path, error, L"，文件没有改动。");
        if (refused)
            *refused = true;
        return false;
    }
    for (const SSettingsSection& section : sections)
    {
        TWDict* dict = root.FindOrAddDict(section.name.c_str());
        if (!dict)
            continue;
        for (const SSettingsKey& k : section.keys)
            std::visit(
                [&](auto* setting)
                {
                    // The lambda is compiled once per pointer type of the variant. A string is
                    // passed on as its character pointer, a number by value.
                    if constexpr (std::is_same_v<decltype(setting), CString*>)
                        dict->SetValue(k.key.c_str(), setting->GetString());
                    else
                        dict->SetValue(k.key.c_str(), *setting);
                },
                k.setting);
    }
    return root.WriteFile(path);
}

bool ImportSettingsSections(const wchar_t* path, const std::vector<SSettingsSection>& sections, bool* refused)
{
    TWDict root(nullptr, nullptr);
    TWDictReadError error;
    if (refused)
        *refused = false;
    if (!root.ReadFile(path, error))
    {
        if (error.kind != TWDictReadError::kMissing)
        {
            TellUnreadable(path, error, L"，没有导入设置。");
            if (refused)
                *refused = true;
        }
        return false;
    }
    for (const SSettingsSection& section : sections)
    {
        // A missing section is added to the tree in memory only, as the import does not write the
        // file; its keys are then simply not found.
        TWDict* dict = root.FindOrAddDict(section.name.c_str());
        if (!dict)
            continue;
        for (const SSettingsKey& k : section.keys)
            if (k.imported)
                std::visit([&](auto* setting) { dict->GetValue(k.key.c_str(), *setting); }, k.setting);
    }
    // Reading the file is what counts as success, even when no key was found in it.
    return true;
}

void StoreSettingsRegValues(const wchar_t* productKey, const std::vector<SSettingsRegValue>& values)
{
    // Another caller's top key is put back afterwards.
    const HKEY oldTop = TRegObject::GetTopRootKey();
    TRegObject::SetTopRootKey(HKEY_CURRENT_USER);
    {
        // The inner block destroys this object while HKEY_CURRENT_USER is still the top key; the
        // old one comes back only after that.
        TRegProperty reg(GetRegLocation(), productKey);
        for (const SSettingsRegValue& v : values)
            std::visit(
                [&](auto* setting)
                {
                    if constexpr (std::is_same_v<decltype(setting), CString*>)
                        reg.SetValue(v.name.c_str(), setting->GetString(), false);
                    else
                        reg.SetValue(v.name.c_str(), *setting);
                },
                v.setting);
    }
    TRegObject::SetTopRootKey(oldTop);
}
