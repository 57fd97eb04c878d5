// The water product's "setting.ini" (product 14): its 48 sections, read and
// written by CSaveSettingDlg::ExportKuvSettings and ImportKuvSettings, and
// the 231 values that an import stores under the key "KUVConfig".
#pragma once

#include "frame/SettingsFileTable.h"
#include "frame/SettingsTransfer.h"

// The sections in file order, each key bound to its setting.
const std::vector<SSettingsSection>& WaterSettingsSections();
// What an import stores in the registry, in order.
const std::vector<SSettingsRegValue>& WaterSettingsRegValues();
