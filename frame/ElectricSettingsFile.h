// The electrical product's "setting.ini" (product 16): its 44 sections, read
// and written by CSaveSettingDlg::ExportDorixSettings and
// ImportDorixSettings, and the values that an import stores under the key
// "DorixConfig".
#pragma once

#include "frame/SettingsFileTable.h"
#include "frame/SettingsTransfer.h"

// Wire kinds 0 to 35 have a section; the 37th has none.
constexpr int kDorixFileWireKinds = 36;

// The sections in file order, each key bound to its setting.
const std::vector<SSettingsSection>& DorixSettingsSections();
// What an import stores in the registry, in order.
const std::vector<SSettingsRegValue>& DorixSettingsRegValues();
