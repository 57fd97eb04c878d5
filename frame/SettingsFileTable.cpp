#include "frame/SettingsFileTable.h"

#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "platform/kernel/wdict.h"

#include <type_traits>

void ExportSettingsSections(const wchar_t* path, const std::vector<SSettingsSection>& sections)
{
    TWDict root(nullptr, nullptr);
    root.ReadFile(path);
    for (const SSettingsSection& section : sections)
    {
        TWDict* dict = root.FindOrAddDict(section.name.c_str());
        if (!dict)
            continue;
        for (const SSettingsKey& k : section.keys)
            std::visit(
                [&](auto* setting)
                {
                    if constexpr (std::is_same_v<decltype(setting), CString*>)
                        dict->SetValue(k.key.c_str(), setting->GetString());
                    else
                        dict->SetValue(k.key.c_str(), *setting);
                },
                k.setting);
    }
    root.WriteFile(path);
}

bool ImportSettingsSections(const wchar_t* path, const std::vector<SSettingsSection>& sections)
{
    TWDict root(nullptr, nullptr);
    if (!root.ReadFile(path))
        return false;
    for (const SSettingsSection& section : sections)
    {
        TWDict* dict = root.FindOrAddDict(section.name.c_str());
        if (!dict)
            continue;
        for (const SSettingsKey& k : section.keys)
            if (k.imported)
                std::visit([&](auto* setting) { dict->GetValue(k.key.c_str(), *setting); }, k.setting);
    }
    return true;
}

void StoreSettingsRegValues(const wchar_t* productKey, const std::vector<SSettingsRegValue>& values)
{
    // Another caller's top key is put back afterwards.
    const HKEY oldTop = TRegObject::GetTopRootKey();
    TRegObject::SetTopRootKey(HKEY_CURRENT_USER);
    {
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
