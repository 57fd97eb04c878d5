// The water product's "setting.ini": what the export writes, what the import
// reads back into the settings and stores under "KUVConfig", and that the
// registry load finds those values again.
#include "frame/Globals.h"
#include "frame/ProductSettings.h"
#include "frame/WaterSettingsFile.h"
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
// SetUp creates the folder of this path below the test root.
const wchar_t* const kFile = L"C:\\Ex\\setting.ini";

// The 231 values an import stores, with their settings.
std::vector<Named> WaterRegistryValues()
{
    // These 41 single values, the 7 pipe names, 5 values for each of 35 pipes and the 8 double
    // pipe flags make 41 + 7 + 175 + 8 = 231.
    std::vector<Named> v = {
        {L"DefaultPipeDn", &g_iDefaultPipeDn},
        {L"DnDimDist2Pipe", &g_nDnDimDist2Pipe},
        {L"IsStandPipeArc", &g_bStandPipeArc},
        {L"ElbowRate", &g_nElbowRate},
        {L"VPipeDimStyle", &g_iVPipeDimStyle},
        {L"IsLineTypeByLayer", &g_bLineTypeByLayer},
        {L"IsPipeDimCir", &g_bIsPipeDimCir},
        {L"DimCirDiam", &g_nDimCirDiam},
        {L"SprinklerRadius", &g_nSprinklerRadius},
        {L"ValveScale", &g_nValveScale},
        {L"DrainPtRadius", &g_nDrainPtRadius},
        {L"Blk3D", &g_bBlk3D},
        {L"WellRadius", &g_nWellRadius},
        {L"DimPipeGradientType", &g_iDimPipeGradientType},
        {L"Toolbar", &g_bToolbar},
        {L"PipeDnChn", &g_csPipeDnChn},
        {L"PipeDnHeight", &g_nPipeDnHeight},
        {L"PipeDnScale", &g_nPipeDnScale},
        {L"VPipeChn", &g_csVPipeChn},
        {L"VPipeHeight", &g_nVPipeHeight},
        {L"VPipeScale", &g_nVPipeScale},
        {L"PipeTextChn", &g_csPipeTextChn},
        {L"PipeTextEng", &g_csPipeTextEng},
        {L"PipeTextHeight", &g_nPipeTextHeight},
        {L"PipeTextScale", &g_nPipeTextScale},
        {L"CircleTextChn", &g_csCircleTextChn},
        {L"CircleTextEng", &g_csCircleTextEng},
        {L"CircleTextHeight", &g_nCircleTextHeight},
        {L"CircleTextScale", &g_nCircleTextScale},
        {L"DimWellChn", &g_csDimWellChn},
        {L"DimWellEng", &g_csDimWellEng},
        {L"DimWellHeight", &g_nDimWellHeight},
        {L"DimWellScale", &g_nDimWellScale},
        {L"SheetChn", &g_csSheetChn},
        {L"SheetEng", &g_csSheetEng},
        {L"SheetHeight", &g_nSheetHeight},
        {L"SheetScale", &g_nSheetScale},
        {L"DimChn", &g_csDimChn},
        {L"DimEng", &g_csDimEng},
        {L"DimHeight", &g_nKuvDimHeight},
        {L"DimScale", &g_nDimScale},
    };
    // Registry names count from 1 and the arrays from 0, so Pipe1Name belongs to g_csPipeName[0].
    for (int n = 1; n <= 7; ++n)
        v.push_back({Num(L"Pipe%dName", n), &g_csPipeName[n - 1]});
    for (int i = 0; i < 35; ++i)
    {
        v.push_back({Num(L"Pipe%dWidth", i + 1), &g_nPipeWidth[i]});
        // The line type has its number at the end of the name, while the other four have it in the
        // middle. The round trip test relies on the PipeLineType prefix to pick these out.
        v.push_back({Num(L"PipeLineType%d", i + 1), &g_csKuvLineType[i]});
        v.push_back({Num(L"Pipe%dDim", i + 1), &g_csPipeDim[i]});
        v.push_back({Num(L"Pipe%dMaterial", i + 1), &g_iPipeMaterial[i]});
        v.push_back({Num(L"Pipe%dRadius", i + 1), &g_nPipeRadius[i]});
    }
    for (int n = 1; n <= 8; ++n)
        v.push_back({Num(L"IsDoublePipe%d", n), &g_bPipeDouble[n - 1]});
    return v;
}

// Every setting the file carries, by address, in file order.
std::vector<Ref> FileSettings()
{
    std::vector<Ref> out;
    // Takes the settings from the same section table that describes the file, so a key added there
    // is covered by the round trip without a change here.
    for (const SSettingsSection& s : WaterSettingsSections())
        for (const SSettingsKey& k : s.keys)
            out.push_back(k.setting);
    return out;
}
} // namespace

// Works on the global settings, which export and import read and write directly. Reset therefore
// runs before and after each test, and a test may also call it between two steps to prove that the
// values it then finds came from the file or the registry.
class WaterSettingsFileTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Reset();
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
        // The two kernel flags get their starting value 1 here, next to the call that resets the
        // product settings.
        g_bEnableSelectPreview = 1;
        g_bAutoLTScale = 1;
    }
    static std::wstring KeyPath() { return std::wstring(GetRegLocation()) + L"\\KUVConfig"; }

    // Gives every setting of the file its own value; the values by setting.
    std::map<const void*, Value> SetAllDistinct()
    {
        std::map<const void*, Value> values;
        int k = 0;
        for (const Ref& r : FileSettings())
        {
            // The running number k differs for each setting, so two keys swapped between export
            // and import show up as wrong values.
            SetDistinct(r, k++);
            // The references point to different types; casting each address to const void* lets
            // one map hold them all. The value is read back through ValueOf, so the map records
            // what the setting really holds.
            values[std::visit([](auto* p) { return static_cast<const void*>(p); }, r)] = ValueOf(r);
        }
        return values;
    }
    static Value Expected(const std::map<const void*, Value>& values, const Ref& r)
    {
        // A setting that the file does not carry has no entry, and at() then throws, which fails
        // the test instead of comparing with a made-up value.
        return values.at(std::visit([](auto* p) { return static_cast<const void*>(p); }, r));
    }

    CSaveSettingDlg dlg;
};

// Follows one set of values through the whole chain: settings to file, file to settings and
// registry, registry to settings. A Reset before each reading step wipes the globals, so a step
// that reads nothing cannot pass.
TEST_F(WaterSettingsFileTest, RoundTripGivesBackEverySettingAndStoresTheRegistryValuesTheLoadReads)
{
    const std::map<const void*, Value> values = SetAllDistinct();
    dlg.ExportKuvSettings(kFile);
    Reset();

    dlg.ImportKuvSettings(kFile);

    for (const Ref& r : FileSettings())
        EXPECT_EQ(ValueOf(r), Expected(values, r));
    // The kernel's two flags among them, though never stored.
    EXPECT_EQ(ValueOf(&g_bEnableSelectPreview), Expected(values, &g_bEnableSelectPreview));
    EXPECT_EQ(ValueOf(&g_bAutoLTScale), Expected(values, &g_bAutoLTScale));

    // The registry: 231 values, each in its setting's type.
    const std::vector<Named> reg = WaterRegistryValues();
    ASSERT_EQ(reg.size(), 231u);
    TRegProperty key(GetRegLocation(), L"KUVConfig");
    for (const Named& s : reg)
    {
        Value stored;
        // Stops here if the value is missing, since the comparisons below need one that was read.
        ASSERT_TRUE(Stored(key, s, stored)) << s.name;
        EXPECT_EQ(stored, ValueOf(s.global)) << s.name;
        const DWORD type = StoredType(KeyPath().c_str(), s.name.c_str());
        // Settings held as int must be stored as REG_DWORD; settings of the other types must be
        // stored as REG_SZ.
        EXPECT_EQ(type, std::holds_alternative<int*>(s.global) ? DWORD(REG_DWORD) : DWORD(REG_SZ)) << s.name;
    }
    // Each of the 231 names was found above, so an equal total means the key holds nothing besides
    // them.
    EXPECT_EQ(ValueCount(KeyPath().c_str()), 231);

    // The next start's load finds them again (the line types aside: those
    // come from the layer definition file).
    Reset();
    LoadWaterSettings();
    for (const Named& s : reg)
    {
        // rfind with position 0 tests for a prefix. It skips the 35 line types and leaves 196
        // settings to compare.
        if (s.name.rfind(L"PipeLineType", 0) == 0)
            continue;
        EXPECT_EQ(ValueOf(s.global), Expected(values, s.global)) << s.name;
    }
}

// Pins the layout of the exported file: the number of sections and keys, and a sample of sections
// by position, from the first at 0 to the last at 47. Moving or renaming a sampled section fails
// here even when the round trip still works.
TEST_F(WaterSettingsFileTest, FileHoldsTheFortyEightSectionsUnderTheirNames)
{
    dlg.ExportKuvSettings(kFile);
    TWDict file(nullptr, nullptr);
    ASSERT_TRUE(file.ReadFile(kFile));
    ASSERT_EQ(file.GetDictCount(), 48);
    int keys = 0;
    for (int i = 0; i < file.GetDictCount(); ++i)
        keys += file.GetDictAt(i)->GetKeyCount();
    // That is 37 more keys than the 231 registry values; the two kernel flags are among those that
    // exist only in the file.
    EXPECT_EQ(keys, 268);

    struct Case
    {
        int index;
        const wchar_t* section;
        const wchar_t* key;
    };
    const Case cases[] = {
        {0, L"管线设置", L"立管标注圆半径"},
        {3, L"其它设置", L"自动线型比例"},
        {4, L"给水系统设置", L"给水立管样式"},
        {18, L"其它系统设置", L"其它线宽"},
        {32, L"中水高区系统设置", L"中水高区管材"},
        {33, L"用户3设置", L"用户3线宽"},
        {38, L"用户8设置", L"用户8立管半径"},
        {39, L"用户管线类型设置", L"自定义管线7"},
        {40, L"管径标注文字设置", L"管径标注西文字体"},
        {46, L"标注文字设置", L"标注宽高比"},
        {47, L"文字线性设置", L"标注中文字体"},
    };
    for (const Case& c : cases)
    {
        TWDict* s = file.GetDictAt(c.index);
        // Ends the test before a null section is used below.
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->GetName(), c.section);
        EXPECT_TRUE(s->HasKey(c.key)) << CString(c.key).GetString();
    }
    // Same key names, different settings.
    CString chn;
    EXPECT_TRUE(file.FindDict(L"文字线性设置")->GetValue(L"标注中文字体", chn));
    EXPECT_STREQ(chn.GetString(), g_csLineTypeChnShx.GetString());
    int material = -1;
    EXPECT_TRUE(file.FindDict(L"给水系统设置")->GetValue(L"给水管材", material));
    EXPECT_EQ(material, g_iPipeMaterial[0]);
}

// Export must merge into a file that is already there. The old file holds a section the export
// does not know, a key it overwrites and a key it does not know inside a section it writes.
TEST_F(WaterSettingsFileTest, ExportKeepsWhatItDoesNotWriteAndReplacesWhatItDoes)
{
    {
        TWDict old(nullptr, nullptr);
        old.FindOrAddDict(L"平面图设置")->SetValue(L"设备块尺寸", 600.0);
        old.FindOrAddDict(L"给水系统设置")->SetValue(L"给水线宽", 9.5);
        old.FindOrAddDict(L"给水系统设置")->SetValue(L"旧键", L"旧值");
        ASSERT_TRUE(old.WriteFile(kFile));
    }
    g_nPipeWidth[0] = 0.7;
    dlg.ExportKuvSettings(kFile);

    TWDict file(nullptr, nullptr);
    ASSERT_TRUE(file.ReadFile(kFile));
    // The 48 sections of the export plus the foreign one make 49; the other old section has the
    // name of an exported one and is not doubled.
    EXPECT_EQ(file.GetDictCount(), 49);
    double d = 0;
    EXPECT_TRUE(file.FindDict(L"平面图设置")->GetValue(L"设备块尺寸", d));
    EXPECT_EQ(d, 600.0);
    EXPECT_TRUE(file.FindDict(L"给水系统设置")->GetValue(L"给水线宽", d));
    // The setting's 0.7 replaces the 9.5 from the old file.
    EXPECT_EQ(d, 0.7);
    CString s;
    EXPECT_TRUE(file.FindDict(L"给水系统设置")->GetValue(L"旧键", s));
    EXPECT_STREQ(s.GetString(), L"旧值");
}

// The file carries a single water key, yet the import stores the full set: 0.9 comes from the file
// and the other settings keep the values Reset gave them.
TEST_F(WaterSettingsFileTest, APartialFileChangesOnlyWhatItHoldsButStoresEveryValue)
{
    {
        TWDict part(nullptr, nullptr);
        part.FindOrAddDict(L"给水系统设置")->SetValue(L"给水线宽", 0.9);
        part.FindOrAddDict(L"平面图设置")->SetValue(L"设备块尺寸", 600.0); // another product's
        ASSERT_TRUE(part.WriteFile(kFile));
    }
    dlg.ImportKuvSettings(kFile);

    EXPECT_EQ(g_nPipeWidth[0], 0.9);
    EXPECT_EQ(g_nPipeWidth[1], 0.35);
    EXPECT_EQ(g_nPipeRadius[0], 0.5);
    EXPECT_STREQ(g_csPipeDim[0].GetString(), L"J");
    EXPECT_EQ(g_iDefaultPipeDn, 25);
    // The file's 600 belongs to a section that this import does not read, so the setting stays at
    // 500.
    EXPECT_EQ(g_nEqBlkLength, 500.0);
    EXPECT_EQ(ValueCount(KeyPath().c_str()), 231);
    int dn = 0;
    EXPECT_TRUE(TRegProperty(GetRegLocation(), L"KUVConfig").GetValue(L"DefaultPipeDn", dn));
    // The file has no such key; the stored 25 is the setting's current value.
    EXPECT_EQ(dn, 25);
}

TEST_F(WaterSettingsFileTest, ImportOfAMissingFileChangesNothing)
{
    // Differs from the default 25, so an import that fell back to defaults would be noticed as
    // well as one that read something.
    g_iDefaultPipeDn = 40;
    dlg.ImportKuvSettings(L"C:\\Ex\\missing.ini");
    EXPECT_EQ(g_iDefaultPipeDn, 40);
    // After an import that ran, the count is 231; here the expected result is -1, so nothing may
    // be stored.
    EXPECT_EQ(ValueCount(KeyPath().c_str()), -1);
}
