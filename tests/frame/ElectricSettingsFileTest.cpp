// The electrical product's "setting.ini": what the export writes, what the
// import reads back into the settings and stores under "DorixConfig", and
// that a key or section missing from the file leaves its setting alone.
#include "frame/ElectricSettingsFile.h"
#include "frame/Globals.h"
#include "frame/ProductSettings.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "platform/kernel/wdict.h"
#include "tests/frame/SettingsDefaults.h"
#include "tests/frame/SettingsFileValues.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace settingsfile;

namespace
{
// The tests give each setting its own value, export to this file, put the defaults back and
// import, then compare the globals and the registry with what was set. The globals outlive a test,
// so the fixture resets them before and after each one. Other tests rewrite or hand-build the file
// to see what an import leaves alone. The path lies under the fixture's root, in the folder Ex
// that its set-up creates.
const wchar_t* const kFile = L"C:\\Ex\\setting.ini";

// The values an import stores, with their settings.
std::vector<Named> DorixRegistryValues()
{
    // Each entry pairs a registry name with the address of its global, and the pointer's type
    // later decides which registry type is expected. The 36 entries here, 21 wire kinds with 8
    // values each and the 2 line types at the end make the 206 that the round trip asserts.
    std::vector<Named> v = {
        {L"IsDrawWireDiv", &g_bDrawWireDiv},
        {L"CloseLnGrid", &g_bCloseLnGrid},
        {L"WireNumType", &g_iWireNumType},
        {L"Toolbar", &g_bToolbar},
        {L"WireDimScale", &g_nWireDimScale},
        {L"TextAttrStyle", &g_csTextAttr},
        {L"IsNeedChamAngle", &g_bIsChamAngle},
        {L"ChamferAngle", &g_dChamAngle},
        {L"BlkLineWidth", &g_dBlkThickWidth},
        {L"FeedLineIndex", &g_iPlanWireIndex},
        {L"EqBlkLength", &g_nEqBlkLength},
        {L"Eq2WallDist", &g_nEq2WallDist},
        {L"PointDia", &g_nPointDia},
        {L"TerminalDia", &g_nTerminalDia},
        {L"TextStyle_Dim", &g_csDimStyle},
        {L"WHScale_Dim", &g_nScaleDim},
        {L"TextHeight_Dim", &g_nDimHeight},
        {L"WireBreak", &g_iWireBreak},
        {L"WireTextType", &g_iWireTextType},
        {L"IsAskInsBlk", &g_bAskInsBlk},
        {L"IsJoin2Wire", &g_bJoin2Wire},
        {L"WireNumHeight", &g_nWireNumHeight},
        {L"RotateAttrib", &g_bRotateAttrib},
        {L"LastBlkMaxNum", &g_iLastBlkMaxNum},
        {L"WireAskInfo", &g_bWireAskInfo},
        {L"BusLineWidth", &g_dBusLineWidth},
        {L"SysLineWidth", &g_dSysLineWidth},
        {L"LineTypeChnShx", &g_csLineTypeChnShx},
        {L"LineTypeEngShx", &g_csLineTypeEngShx},
        {L"LineTypeHeight", &g_dLineTypeHeight},
        {L"LineTypeScale", &g_dLineTypeScale},
        {L"TextStyle_Chn", &g_csDimChnShx},
        {L"TextStyle_Eng", &g_csDimEngShx},
        {L"TextAttrStyle_ChnShx", &g_csBlkAttrTypeChnShx},
        {L"TextAttrStyle_Eng", &g_csBlkAttrTypeEngShx},
        {L"IsLineTypeByLayer", &g_bLineTypeByLayer},
    };
    for (int k = 0; k < 21; ++k)
    {
        // Registry names count from 1 and the arrays from 0: Wire1Loop belongs to g_csWireLoop[0]
        // and Wire21Loop to g_csWireLoop[20].
        const int n = k + 1;
        v.push_back({Num(L"Wire%dLoop", n), &g_csWireLoop[k]});
        v.push_back({Num(L"Wire%dWidth", n), &g_nWireWidth[k]});
        v.push_back({Num(L"Wire%dDimType", n), &g_csWireDimType[k]});
        v.push_back({Num(L"Wire%dDimArea", n), &g_csWireDimArea[k]});
        v.push_back({Num(L"Wire%dDimMode", n), &g_csWireDimMode[k]});
        v.push_back({Num(L"Wire%dDimPlace", n), &g_csWireDimPlace[k]});
        v.push_back({Num(L"Wire%dDimRadius", n), &g_csWireDimRadius[k]});
        v.push_back({Num(L"Wire%dDimNorm", n), &g_iWireDimNorm[k]});
    }
    v.push_back({L"GourdWireLineType", &g_iGourdWireLineType});
    v.push_back({L"LightingWireLineType", &g_iLightingWireLineType});
    return v;
}

// The list follows the section table itself, so a key added there enters the round trip without a
// change here. A setting written under two keys appears twice.
std::vector<Ref> FileSettings()
{
    std::vector<Ref> out;
    for (const SSettingsSection& s : DorixSettingsSections())
        for (const SSettingsKey& k : s.keys)
            out.push_back(k.setting);
    return out;
}

const void* Address(const Ref& r)
{
    // The pointers in the variant have different types. Reduced to plain addresses they can share
    // one map, where a setting listed twice falls into a single entry.
    return std::visit([](auto* p) { return static_cast<const void*>(p); }, r);
}
} // namespace

class ElectricSettingsFileTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Reset();
        // The folder has to exist before the first export or WriteFile.
        std::filesystem::create_directories(root + "/C/Ex");
    }
    void TearDown() override
    {
        Reset();
        SessionTest::TearDown();
    }
    static void Reset()
    {
        ResetSettingsToDefaults();
        // A fixed starting value for the kernel's flag, so that the round trip can recognise a
        // changed one.
        g_bEnableSelectPreview = 1;
    }
    static std::wstring KeyPath() { return std::wstring(GetRegLocation()) + L"\\DorixConfig"; }

    // The position in the list serves as the seed of each value, so two settings mixed up by the
    // export or import would show as unequal. The returned map is the reference for later
    // comparisons and must be taken before a test changes single settings.
    std::map<const void*, Value> SetAllDistinct()
    {
        std::map<const void*, Value> values;
        int k = 0;
        for (const Ref& r : FileSettings())
            SetDistinct(r, k++);
        // Read after all are set: a setting written under two keys has one value.
        for (const Ref& r : FileSettings())
            values[Address(r)] = ValueOf(r);
        return values;
    }
    // The ASSERT needs a function returning void, and its failure leaves only this helper: the
    // calling test goes on.
    void WriteFile(const std::function<void(TWDict&)>& fill)
    {
        TWDict file(nullptr, nullptr);
        fill(file);
        ASSERT_TRUE(file.WriteFile(kFile));
    }

    CSaveSettingDlg dlg;
};

TEST_F(ElectricSettingsFileTest, RoundTripGivesBackEverySettingAndStoresTheRegistryValues)
{
    const std::map<const void*, Value> values = SetAllDistinct();
    g_iPlanWireIndex = 4;
    g_csDimStyle = L"MyDim";
    dlg.ExportDorixSettings(kFile);
    // The defaults come back between export and import, so a value that matches afterwards can
    // only have come from the file.
    Reset();
    // The index is 4 at export and 5 at import, and the style name differs in the same way.
    // Finding 5 and "Other" in the registry later shows that the import stored the current values
    // and took neither from the file.
    g_iPlanWireIndex = 5;
    g_csDimStyle = L"Other";

    dlg.ImportDorixSettings(kFile);

    for (const Ref& r : FileSettings())
        EXPECT_EQ(ValueOf(r), values.at(Address(r)));
    EXPECT_NE(g_bEnableSelectPreview, 1); // the kernel's flag, set though never stored

    const std::vector<Named> reg = DorixRegistryValues();
    ASSERT_EQ(reg.size(), 206u);
    TRegProperty key(GetRegLocation(), L"DorixConfig");
    for (const Named& s : reg)
    {
        Value stored;
        ASSERT_TRUE(Stored(key, s, stored)) << s.name;
        EXPECT_EQ(stored, ValueOf(s.global)) << s.name;
        const DWORD type = StoredType(KeyPath().c_str(), s.name.c_str());
        // Only int settings are stored as REG_DWORD. Strings and doubles both become REG_SZ, so a
        // double passes through text on its way to the registry and back.
        EXPECT_EQ(type, std::holds_alternative<int*>(s.global) ? DWORD(REG_DWORD) : DWORD(REG_SZ)) << s.name;
    }
    // Neither kinds 21 to 35, nor line types, line numbers or custom wires.
    EXPECT_EQ(ValueCount(KeyPath().c_str()), 206);
    // Not from the file: the current plan wire index and label style.
    int index = 0;
    EXPECT_TRUE(key.GetValue(L"FeedLineIndex", index));
    EXPECT_EQ(index, 5);
    CString style;
    EXPECT_TRUE(key.GetValue(L"TextStyle_Dim", style));
    EXPECT_STREQ(style.GetString(), L"Other");

    // The registry load finds what it reads under these names; the toolbar
    // flag is start-up's to read, and the other two it never reads.
    Reset();
    // The globals are at their defaults again, so matches below prove that the export's values
    // reached the registry and are read under the same names and types.
    LoadElectricalSettings();
    for (const Named& s : reg)
    {
        if (s.name == L"FeedLineIndex" || s.name == L"TextStyle_Dim" || s.name == L"Toolbar")
            continue;
        EXPECT_EQ(ValueOf(s.global), values.at(Address(s.global))) << s.name;
    }
}

TEST_F(ElectricSettingsFileTest, FileHoldsTheFortyFourSectionsWithTheirOddKeys)
{
    // Index 28 is the wire kind of section 35: the 36 kinds start at section 7, and 7 + 28 = 35.
    // Its radius key carries an extra character in front, which the checks further down expect as
    // it is.
    g_csWireDimRadius[28] = L"32";
    // Index 36 is the 37th kind, one past those with a section. Its changed width must not make
    // one appear.
    g_nWireWidth[36] = 9.0;
    dlg.ExportDorixSettings(kFile);

    TWDict file(nullptr, nullptr);
    ASSERT_TRUE(file.ReadFile(kFile));
    // Seven general sections, one for each of 36 wire kinds and one for the custom wires make 44.
    ASSERT_EQ(file.GetDictCount(), 44);
    int keys = 0;
    for (int i = 0; i < file.GetDictCount(); ++i)
        keys += file.GetDictAt(i)->GetKeyCount();
    // The general sections hold 39 keys, the 36 wire sections 10 each and the custom one 48,
    // together 447.
    EXPECT_EQ(keys, 39 + 36 * 10 + 48);

    struct Case
    {
        // The index checks the order of the sections too, since a lookup by name alone would not
        // notice two of them swapped.
        int index;
        const wchar_t* section;
        const wchar_t* key;
    };
    const Case cases[] = {
        {0, L"平面图设置", L"图块线宽"},
        {3, L"其它设置", L"选择预览"},
        {5, L"线型文字设置", L"块属性字英文字体"},
        {6, L"其他导线设置", L"倒角半径"},
        {7, L"照明导线设置", L"照明导线线宽"},
        {9, L"消防导线设置", L"消防导线LineNum"},
        {10, L"通讯导线设置", L"通讯导线DimNorm"},
        {23, L"消防启泵设置", L"消防启泵回路"},
        {27, L"弱电综合设置", L"弱电综合DimPlace"},
        {35, L"消防报警设置", L"综消防报警DimRadius"},
        {42, L"消防火灾设置", L"消防火灾线形"},
        {43, L"自定义导线设置", L"需要自定义导线33"},
        {43, L"自定义导线设置", L"自定义导线15名"},
    };
    for (const Case& c : cases)
    {
        TWDict* s = file.GetDictAt(c.index);
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->GetName(), c.section);
        EXPECT_TRUE(s->HasKey(c.key)) << CString(c.key).GetString();
    }
    TWDict* alarm = file.FindDict(L"消防报警设置");
    EXPECT_FALSE(alarm->HasKey(L"消防报警DimRadius"));
    CString radius;
    EXPECT_TRUE(alarm->GetValue(L"综消防报警DimRadius", radius));
    EXPECT_STREQ(radius.GetString(), L"32");
    // The 37th kind has no section.
    EXPECT_EQ(file.FindDict(L"设置"), nullptr);
    EXPECT_FALSE(file.FindDict(L"自定义导线设置")->HasKey(L"需要自定义导线34"));
}

TEST_F(ElectricSettingsFileTest, MissingKeysAndSectionsLeaveTheirSettingsUntouched)
{
    // A whole file but for the fire pump start section and two keys.
    const std::map<const void*, Value> values = SetAllDistinct();
    dlg.ExportDorixSettings(kFile);
    {
        TWDict file(nullptr, nullptr);
        ASSERT_TRUE(file.ReadFile(kFile));
        TWDict rebuilt(nullptr, nullptr);
        for (int i = 0; i < file.GetDictCount(); ++i)
        {
            TWDict* s = file.GetDictAt(i);
            if (std::wstring(s->GetName()) == L"消防启泵设置")
                continue;
            TWDict* copy = rebuilt.FindOrAddDict(s->GetName());
            // The copy goes by the keys of the section table, found through the section's name. A
            // section unknown to the table would be copied empty.
            for (const SSettingsSection& known : DorixSettingsSections())
                if (known.name == s->GetName())
                    for (const SSettingsKey& k : known.keys)
                    {
                        CString text;
                        // The values are carried over as text, numbers included, and the import
                        // still reads them as their own types. A key that the file lacks is
                        // skipped, not written empty.
                        if (k.key != L"设备块尺寸" && k.key != L"照明导线回路" &&
                            s->GetValue(k.key.c_str(), text))
                            copy->SetValue(k.key.c_str(), text.GetString());
                    }
        }
        ASSERT_TRUE(rebuilt.WriteFile(kFile));
    }
    Reset();
    // These two values are neither the defaults nor the exported ones. If they survive, the import
    // left the settings alone; resetting them or reading them from elsewhere would both show.
    g_nEqBlkLength = 123.0;
    g_csWireLoop[0] = L"保留";

    dlg.ImportDorixSettings(kFile);

    EXPECT_EQ(g_nEqBlkLength, 123.0);
    EXPECT_STREQ(g_csWireLoop[0].GetString(), L"保留");
    // Index 16 is the kind of the section left out, so its settings keep the defaults from Reset()
    // and not the distinct values exported before.
    EXPECT_EQ(g_nWireWidth[16], 0.35);
    EXPECT_STREQ(g_csWireLoop[16].GetString(), L"WP1");
    EXPECT_EQ(g_iWireDimNorm[16], 1);
    // The neighbours came in.
    EXPECT_EQ(ValueOf(&g_nWireWidth[15]), values.at(&g_nWireWidth[15]));
    EXPECT_EQ(ValueOf(&g_csWireLoop[17]), values.at(&g_csWireLoop[17]));
    EXPECT_EQ(ValueOf(&g_nEq2WallDist), values.at(&g_nEq2WallDist));
}

TEST_F(ElectricSettingsFileTest, ValuesOfTheWrongTypeAndExportOnlyKeysAreNotRead)
{
    WriteFile(
        [](TWDict& f)
        {
            // The text cannot be read as an integer, so the spacing stays at its default of 225
            // and does not fall to 0. The next key of the same section is still read: one bad
            // value does not end the section.
            f.FindOrAddDict(L"平面图设置")->SetValue(L"管线打断间距", L"宽"); // no integer
            f.FindOrAddDict(L"平面图设置")->SetValue(L"高频图块个数", 12);
            // This key is written by the export but passed over by the import, so ONLYHERE must
            // not reach the setting and the default GBCBIG stays.
            f.FindOrAddDict(L"线型文字设置")->SetValue(L"块属性字中文字体", L"ONLYHERE");
            f.FindOrAddDict(L"电气标注文字设置")->SetValue(L"电气文字属性英文字体", L"ENG 字体");
        });
    dlg.ImportDorixSettings(kFile);
    EXPECT_EQ(g_iWireBreak, 225);
    EXPECT_EQ(g_iLastBlkMaxNum, 12);
    EXPECT_STREQ(g_csBlkAttrTypeChnShx.GetString(), L"GBCBIG");
    // The western font of the same style does come in, because the import reads it under its key
    // in the label text section. The space in the value survives the file.
    EXPECT_STREQ(g_csBlkAttrTypeEngShx.GetString(), L"ENG 字体");
    EXPECT_EQ(g_nWireWidth[36], 0.35);
}

TEST_F(ElectricSettingsFileTest, ImportOfAMissingFileChangesNothing)
{
    // A value other than the default 225 tells "nothing changed" from "reset to defaults".
    g_iWireBreak = 300;
    dlg.ImportDorixSettings(L"C:\\Ex\\missing.ini");
    EXPECT_EQ(g_iWireBreak, 300);
    // The count is -1 and not 206: when the file cannot be read, the import ends before its
    // storing step, so the current settings are not written to the registry either.
    EXPECT_EQ(ValueCount(KeyPath().c_str()), -1);
}
