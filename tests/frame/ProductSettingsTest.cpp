// The product settings in the registry (water load, electrical load and
// save) and the per-kind line types of the layer definition file.
#include "frame/Globals.h"
#include "frame/ProductSettings.h"
#include "platform/host/database.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/codepage.h"
#include "tests/frame/SettingsDefaults.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace
{
using Ref = std::variant<int*, double*, CString*>;
struct Named
{
    std::wstring name;
    Ref global;
};

std::wstring Num(const wchar_t* format, int n)
{
    wchar_t buf[64];
    swprintf(buf, 64, format, n);
    return buf;
}

// The k-th test value of a global's type; none equals a default.
int IntValue(int k)
{
    return 1000 + k;
}
double RealValue(int k)
{
    return k + 0.1;
}
std::wstring TextValue(int k)
{
    return L"值" + std::to_wstring(k);
}

void SetDistinct(const Ref& g, int k)
{
    if (auto* i = std::get_if<int*>(&g))
        **i = IntValue(k);
    else if (auto* d = std::get_if<double*>(&g))
        **d = RealValue(k);
    else
        *std::get<CString*>(g) = TextValue(k).c_str();
}

void ExpectDistinct(const Named& s, int k)
{
    if (auto* i = std::get_if<int*>(&s.global))
        EXPECT_EQ(**i, IntValue(k)) << s.name;
    else if (auto* d = std::get_if<double*>(&s.global))
        EXPECT_EQ(**d, RealValue(k)) << s.name;
    else
        EXPECT_STREQ(std::get<CString*>(s.global)->GetString(), TextValue(k).c_str()) << s.name;
}

void WriteDistinct(TRegObject& reg, const Named& s, int k)
{
    if (std::holds_alternative<int*>(s.global))
        reg.SetValue(s.name.c_str(), IntValue(k));
    else if (std::holds_alternative<double*>(s.global))
        reg.SetValue(s.name.c_str(), RealValue(k));
    else
        reg.SetValue(s.name.c_str(), TextValue(k).c_str(), false);
}

// The stored value, read in the form of the global's type.
void ExpectStoredDistinct(const TRegObject& reg, const Named& s, int k)
{
    if (std::holds_alternative<int*>(s.global))
    {
        int v = 0;
        ASSERT_TRUE(reg.GetValue(s.name.c_str(), v)) << s.name;
        EXPECT_EQ(v, IntValue(k)) << s.name;
    }
    else if (std::holds_alternative<double*>(s.global))
    {
        double v = 0;
        ASSERT_TRUE(reg.GetValue(s.name.c_str(), v)) << s.name;
        EXPECT_EQ(v, RealValue(k)) << s.name;
    }
    else
    {
        CString v;
        ASSERT_TRUE(reg.GetValue(s.name.c_str(), v)) << s.name;
        EXPECT_STREQ(v.GetString(), TextValue(k).c_str()) << s.name;
    }
}

// Every value of the electrical key with its global.
std::vector<Named> ElectricalValues()
{
    std::vector<Named> v = {
        {L"GourdWireLineType", &g_iGourdWireLineType},
        {L"LightingWireLineType", &g_iLightingWireLineType},
        {L"BusLineWidth", &g_dBusLineWidth},
        {L"SysLineWidth", &g_dSysLineWidth},
        {L"BlkLineWidth", &g_dBlkThickWidth},
        {L"EqBlkLength", &g_nEqBlkLength},
        {L"Eq2WallDist", &g_nEq2WallDist},
        {L"PointDia", &g_nPointDia},
        {L"TerminalDia", &g_nTerminalDia},
        {L"WireDimScale", &g_nWireDimScale},
        {L"TextHeight_Dim", &g_nDimHeight},
        {L"WHScale_Dim", &g_nScaleDim},
        {L"WireNumHeight", &g_nWireNumHeight},
        {L"LastBlkMaxNum", &g_iLastBlkMaxNum},
        {L"WireBreak", &g_iWireBreak},
        {L"WireTextType", &g_iWireTextType},
        {L"WireNumType", &g_iWireNumType},
        {L"PlanWireIndex", &g_iPlanWireIndex},
        {L"IsJoin2Wire", &g_bJoin2Wire},
        {L"RotateAttrib", &g_bRotateAttrib},
        {L"IsAskInsBlk", &g_bAskInsBlk},
        {L"ThickEquip", &g_bThickEquip},
        {L"WireAskInfo", &g_bWireAskInfo},
        {L"DimWireSimple", &g_bDimWireSimple},
        {L"CloseLnGrid", &g_bCloseLnGrid},
        {L"IsDrawWireDiv", &g_bDrawWireDiv},
        {L"IsLineTypeByLayer", &g_bLineTypeByLayer},
        {L"LineTypeChnShx", &g_csLineTypeChnShx},
        {L"LineTypeEngShx", &g_csLineTypeEngShx},
        {L"LineTypeHeight", &g_dLineTypeHeight},
        {L"LineTypeScale", &g_dLineTypeScale},
        {L"TextStyle_Chn", &g_csDimChnShx},
        {L"TextStyle_Eng", &g_csDimEngShx},
        {L"TextAttrStyle", &g_csTextAttr},
        {L"DorixFontStyle", &g_csDorFontStyle},
        {L"IsNeedChamAngle", &g_bIsChamAngle},
        {L"ChamferAngle", &g_dChamAngle},
        {L"TextAttrStyle_ChnShx", &g_csBlkAttrTypeChnShx},
        {L"TextAttrStyle_Eng", &g_csBlkAttrTypeEngShx},
    };
    for (int i = 0; i < 37; ++i)
    {
        v.push_back({Num(L"Wire%dWidth", i + 1), &g_nWireWidth[i]});
        v.push_back({Num(L"Wire%dLoop", i + 1), &g_csWireLoop[i]});
        v.push_back({Num(L"Wire%dDimType", i + 1), &g_csWireDimType[i]});
        v.push_back({Num(L"Wire%dDimArea", i + 1), &g_csWireDimArea[i]});
        v.push_back({Num(L"Wire%dDimMode", i + 1), &g_csWireDimMode[i]});
        v.push_back({Num(L"Wire%dDimPlace", i + 1), &g_csWireDimPlace[i]});
        v.push_back({Num(L"Wire%dDimRadius", i + 1), &g_csWireDimRadius[i]});
        v.push_back({Num(L"Wire%dDimNorm", i + 1), &g_iWireDimNorm[i]});
        v.push_back({Num(L"Wire%dLineNum", i + 1), &g_csWireLineNum[i]});
    }
    for (int n = 1; n <= 33; ++n)
        v.push_back({Num(L"NeedUser%d", n), &g_bNeedUser[n - 1]});
    return v;
}

// Every value of the water key with its global, the two gradient types
// that also load a twin aside.
std::vector<Named> WaterValues()
{
    std::vector<Named> v = {
        {L"Toolbar", &g_bToolbar},
        {L"ToolbarPos", &g_iToolbarPos},
        {L"LuOsnap", &g_bLuOsnap},
        {L"DownloadQelSplit", &g_bDownloadQelSplit},
        {L"IsLineTypeByLayer", &g_bLineTypeByLayer},
        {L"LineTypeChnShx", &g_csLineTypeChnShx},
        {L"LineTypeEngShx", &g_csLineTypeEngShx},
        {L"LineTypeHeight", &g_dLineTypeHeight},
        {L"LineTypeScale", &g_dLineTypeScale},
        {L"DefaultPipeDn", &g_iDefaultPipeDn},
        {L"DnDimDist2Pipe", &g_nDnDimDist2Pipe},
        {L"SprinklerRadius", &g_nSprinklerRadius},
        {L"IsPipeDimCir", &g_bIsPipeDimCir},
        {L"WellRadius", &g_nWellRadius},
        {L"DimCirDiam", &g_nDimCirDiam},
        {L"FeedCircleScale", &g_nFeedCircleScale},
        {L"FeedPoint", &g_bIsFeedPoint},
        {L"Blk3D", &g_bBlk3D},
        {L"DrainPtRadius", &g_nDrainPtRadius},
        {L"DimPipeGradientType", &g_iDimPipeGradientType},
        {L"IsStandPipeArc", &g_bStandPipeArc},
        {L"IsDimWellOnlyEle", &g_bDimWellOnlyEle},
        {L"VerticalSectionHead", &g_csVerticalSectionHead},
        {L"VerticalSectionHeadFeed", &g_csVerticalSectionHeadFeed},
        {L"ElbowRate", &g_nElbowRate},
        {L"DbPipeLineWidth", &g_dDbPipeLineWidth},
        {L"SanitaryDataType", &g_nSinataryDataType},
        {L"VPipeDimStyle", &g_iVPipeDimStyle},
        {L"SprinklerDistMod", &g_iSprinklerDistMod},
        {L"DimPipeLen", &g_iDimPipeLen},
        {L"DimShortPipeGradientType", &g_iDimShortPipeGradientType},
        {L"DimWellNameAngle", &g_iDimWellNameAngle},
        {L"DimWellNameDist", &g_dDimWellNameDist},
        {L"DimWellNamePos", &g_iDimWellNamePos},
        {L"DimWellEleType", &g_iDimWellEleType},
        {L"AlignTypeForVPipeDim4", &g_nAlignTypeForVPipeDim4},
        {L"AlignTypeForWellDim", &g_nAlignTypeForWellDim},
        {L"DimWellEleLeadAngle", &g_iDimWellEleLeadAngle},
        {L"ValveScale", &g_nValveScale},
        {L"DimPipeDnType", &g_nDimPipeDnType},
        {L"DimShortPipeDnType", &g_nDimShortPipeDnType},
        {L"DimShortPipeLenType", &g_nDimShortPipeLenType},
        {L"DimPipeLabelType", &g_nDimPipeLabelType},
        {L"DimShortPipeLabelType", &g_nDimShortPipeLabelType},
        {L"DimPipeDrawType", &g_nDimPipeDrawType},
        {L"DimPipeLinePos", &g_iDimPipeLinePos},
        {L"DimPipeBaseLineAng", &g_iDimPipeBaseLineAng},
        {L"VPipeDimDn2Label", &g_dVPipeDimDn2Label},
        {L"IsElevDimChangeByPipeElev", &g_bIsElevDimChangeByPipeElev},
        {L"PipeDnChn", &g_csPipeDnChn},
        {L"PipeDnEng", &g_csPipeDnEng},
        {L"PipeDnHeight", &g_nPipeDnHeight},
        {L"PipeDnScale", &g_nPipeDnScale},
        {L"VPipeChn", &g_csVPipeChn},
        {L"VPipeEng", &g_csVPipeEng},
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
        {L"SanTextChn", &g_csSanTextChn},
        {L"SanTextEng", &g_csSanTextEng},
        {L"SanTextHeight", &g_nSanTextHeight},
        {L"SanTextScale", &g_nSanTextScale},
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
        {L"EleDimChn", &g_csEleDimChn},
        {L"EleDimEng", &g_csEleDimEng},
        {L"EleDimHeight", &g_nEleDimHeight},
        {L"EleDimScale", &g_nEleDimScale},
    };
    for (int i = 0; i < 35; ++i)
    {
        v.push_back({Num(L"Pipe%dWidth", i + 1), &g_nPipeWidth[i]});
        v.push_back({Num(L"Pipe%dRadius", i + 1), &g_nPipeRadius[i]});
        v.push_back({Num(L"Pipe%dDim", i + 1), &g_csPipeDim[i]});
        v.push_back({Num(L"Pipe%dMaterial", i + 1), &g_iPipeMaterial[i]});
    }
    for (int i = 0; i < 7; ++i)
        v.push_back({Num(L"Pipe%dName", i + 1), &g_csPipeName[i]});
    for (int i = 0; i < 8; ++i)
        v.push_back({Num(L"IsDoublePipe%d", i + 1), &g_bPipeDouble[i]});
    return v;
}

int ValueCount(const wchar_t* keyPath)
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

class ProductSettingsTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Reset();
    }
    void TearDown() override
    {
        Reset();
        SessionTest::TearDown();
    }
    static void Reset()
    {
        ResetSettingsToDefaults();
        g_bDownloadQelSplit = 1;
    }

    std::wstring KeyPath(const wchar_t* key) const { return std::wstring(GetRegLocation()) + L"\\" + key; }

    // The layer definition file on the search path, GBK lines as given.
    void WriteLayerDef(const std::vector<std::wstring>& lines, const char* fileName = "layerdef.dat")
    {
        std::ofstream out(root + "/C/Support/" + fileName, std::ios::binary);
        for (const std::wstring& line : lines)
            out << WideToGbk(line) << "\r\n";
    }
};

// ---- Electrical ----

TEST_F(ProductSettingsTest, ElectricalSaveWritesEveryValueUnderItsName)
{
    const std::vector<Named> values = ElectricalValues();
    for (size_t k = 0; k < values.size(); ++k)
        SetDistinct(values[k].global, int(k));
    g_bDownloadQelSplit = 0;

    SaveElectricalSettings();

    TRegProperty reg(GetRegLocation(), L"DorixConfig");
    for (size_t k = 0; k < values.size(); ++k)
        ExpectStoredDistinct(reg, values[k], int(k));
    // Nothing else: no kernel flag, no 34th custom wire.
    EXPECT_EQ(ValueCount(KeyPath(L"DorixConfig").c_str()), int(values.size()));
}

TEST_F(ProductSettingsTest, ElectricalSaveThenLoadGivesBackEveryValue)
{
    const std::vector<Named> values = ElectricalValues();
    for (size_t k = 0; k < values.size(); ++k)
        SetDistinct(values[k].global, int(k));
    SaveElectricalSettings();
    Reset();

    LoadElectricalSettings();

    for (size_t k = 0; k < values.size(); ++k)
        ExpectDistinct(values[k], int(k));
}

TEST_F(ProductSettingsTest, ElectricalLoadOfEmptyKeyWritesOnlyDimWireSimple)
{
    g_bDownloadQelSplit = 0;
    LoadElectricalSettings();

    EXPECT_EQ(ValueCount(KeyPath(L"DorixConfig").c_str()), 1);
    int stored = -1;
    EXPECT_TRUE(TRegProperty(GetRegLocation(), L"DorixConfig").GetValue(L"DimWireSimple", stored));
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(g_bDownloadQelSplit, 1);
    EXPECT_EQ(g_iWireBreak, 225);
    EXPECT_STREQ(g_csWireDimRadius[35].GetString(), L"20");
    EXPECT_EQ(g_bNeedUser[6], 1);
}

TEST_F(ProductSettingsTest, ElectricalLoadKeepsAStoredDimWireSimpleAndReadsTheKernelFlag)
{
    TRegProperty reg(GetRegLocation(), L"DorixConfig");
    reg.SetValue(L"DimWireSimple", 1);
    reg.SetValue(L"DownloadQelSplit", 0);
    reg.SetValue(L"NeedUser34", 7);

    LoadElectricalSettings();

    int stored = -1;
    EXPECT_TRUE(reg.GetValue(L"DimWireSimple", stored));
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(g_bDimWireSimple, 1);
    EXPECT_EQ(g_bDownloadQelSplit, 0);
    EXPECT_EQ(ValueCount(KeyPath(L"DorixConfig").c_str()), 3);
}

TEST_F(ProductSettingsTest, ElectricalLoadFallsBackToTheModulesLabelStyle)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    ASSERT_NE(db, nullptr);
    auto* rec = new AcDbTextStyleTableRecord();
    rec->setName(L"MyDim");
    ASSERT_FALSE(ZorExport::AddTextStyle(rec, 1, db).isNull());

    g_csDimStyle = L"MYDIM"; // in the drawing, case aside
    LoadElectricalSettings();
    EXPECT_STREQ(g_csDimStyle.GetString(), L"MYDIM");

    g_csDimStyle = L"Missing";
    LoadElectricalSettings();
    EXPECT_STREQ(g_csDimStyle.GetString(), L"_DOR_DIM");

    // Not in the drawing either: stays as it is.
    g_csDimStyle = L"_DOR_DIM";
    LoadElectricalSettings();
    EXPECT_STREQ(g_csDimStyle.GetString(), L"_DOR_DIM");
}

TEST_F(ProductSettingsTest, ElectricalLoadReadsTheWireLineTypes)
{
    WriteLayerDef({L"1 WIRE_ILLUME 1 DASHED", L"2 WIRE_USER24 2 LU_X"});
    LoadElectricalSettings();
    EXPECT_STREQ(g_csLineType[0].GetString(), L"DASHED");
    EXPECT_STREQ(g_csLineType[36].GetString(), L"LU_X");
    EXPECT_STREQ(g_csLineType[22].GetString(), L"LU_LP");
}

// ---- Water ----

TEST_F(ProductSettingsTest, WaterLoadReadsEveryValueUnderItsName)
{
    const std::vector<Named> values = WaterValues();
    TRegProperty reg(GetRegLocation(), L"KuvConfig"); // start-up's spelling of the key
    for (size_t k = 0; k < values.size(); ++k)
        WriteDistinct(reg, values[k], int(k));
    // Flags whose missing value means 1: stored 0 must load as 0.
    reg.SetValue(L"Toolbar", 0);
    reg.SetValue(L"LuOsnap", 0);
    reg.SetValue(L"DownloadQelSplit", 0);

    LoadWaterSettings();

    for (size_t k = 0; k < values.size(); ++k)
    {
        const std::wstring& n = values[k].name;
        if (n == L"Toolbar" || n == L"LuOsnap" || n == L"DownloadQelSplit")
            EXPECT_EQ(*std::get<int*>(values[k].global), 0) << n;
        else
            ExpectDistinct(values[k], int(k));
    }
    // The twins take the same stored value.
    EXPECT_EQ(g_nDimPipeGradientType, g_iDimPipeGradientType);
    EXPECT_EQ(g_nDimShortPipeGradientType, g_iDimShortPipeGradientType);
    EXPECT_NE(g_iDimPipeGradientType, 0);
}

TEST_F(ProductSettingsTest, WaterLoadOfEmptyKeyKeepsDefaultsAndTurnsFlagsOn)
{
    g_bToolbar = 0;
    g_bLuOsnap = 0;
    g_bDownloadQelSplit = 0;

    LoadWaterSettings();

    EXPECT_EQ(g_bToolbar, 1);
    EXPECT_EQ(g_bLuOsnap, 1);
    EXPECT_EQ(g_bDownloadQelSplit, 1);
    // The twins keep their different defaults.
    EXPECT_EQ(g_iDimPipeGradientType, 0);
    EXPECT_EQ(g_nDimPipeGradientType, 1);
    EXPECT_EQ(g_iDimShortPipeGradientType, 0);
    EXPECT_EQ(g_nDimShortPipeGradientType, 0);
    EXPECT_EQ(g_iToolbarPos, 1);
    EXPECT_STREQ(g_csSanTextChn.GetString(), L"宋体");
    // The water load writes nothing.
    EXPECT_EQ(ValueCount(KeyPath(L"KuvConfig").c_str()), -1);
}

TEST_F(ProductSettingsTest, WaterLoadReadsNoEntryBeyondTheKinds)
{
    TRegProperty reg(GetRegLocation(), L"KuvConfig");
    reg.SetValue(L"Pipe36Material", 9);
    reg.SetValue(L"IsDoublePipe9", 1);
    reg.SetValue(L"Pipe8Name", L"多余", false);
    LoadWaterSettings();
    EXPECT_EQ(g_iPipeMaterial[35], 0);
    EXPECT_EQ(g_bPipeDouble[8], 0);
    EXPECT_STREQ(g_csPipeDim[7].GetString(), L"X");
}

TEST_F(ProductSettingsTest, WaterLoadReadsThePipeLineTypes)
{
    WriteLayerDef({L"1 PIPE_FEED 3 DASHED", L"2 PIPE_USER8 4 HIDDEN"}, "LayerDef.dat");
    LoadWaterSettings();
    EXPECT_STREQ(g_csKuvLineType[0].GetString(), L"DASHED");
    EXPECT_STREQ(g_csKuvLineType[34].GetString(), L"HIDDEN");
    EXPECT_STREQ(g_csKuvLineType[1].GetString(), L"CONTINUOUS");
}

// ---- Layer line types, for both readers ----

struct LineTypeReader
{
    const char* what;
    int (*read)();
    const wchar_t* (*layerOf)(int);
    int kinds;
    CString* lineTypes;
};

const LineTypeReader kReaders[] = {
    {"pipe", &ReadPipeLayerLineTypes, &ZorLayers::PipeLayer, 35, g_csKuvLineType},
    {"wire", &ReadWireLayerLineTypes, &ZorLayers::WireLayer, 37, g_csLineType},
};

std::wstring Line(int n, const wchar_t* layer, const std::wstring& rest)
{
    return std::to_wstring(n) + L" " + layer + L" " + rest;
}

TEST_F(ProductSettingsTest, MissingLayerFileChangesNoLineType)
{
    for (const LineTypeReader& r : kReaders)
    {
        SCOPED_TRACE(r.what);
        r.lineTypes[0] = L"KEPT";
        EXPECT_EQ(r.read(), 0);
        EXPECT_STREQ(r.lineTypes[0].GetString(), L"KEPT");
    }
}

TEST_F(ProductSettingsTest, LayerLinesSetTheirKindsOnly)
{
    for (const LineTypeReader& r : kReaders)
    {
        SCOPED_TRACE(r.what);
        Reset();
        std::wstring lowered = r.layerOf(2);
        for (wchar_t& c : lowered)
            c = towlower(c);
        WriteLayerDef({
            Line(1, r.layerOf(0), L"7 DASHED 说明"),
            Line(2, r.layerOf(1), L"7"),           // no line type: Continuous
            Line(3, lowered.c_str(), L"7 HIDDEN"), // differs in case: not the layer
            L"",
            Line(4, L"NOT_A_KIND", L"7 DOT"),
        });
        r.lineTypes[2] = L"KEPT";
        EXPECT_EQ(r.read(), 1);
        EXPECT_STREQ(r.lineTypes[0].GetString(), L"DASHED");
        EXPECT_STREQ(r.lineTypes[1].GetString(), L"Continuous");
        EXPECT_STREQ(r.lineTypes[2].GetString(), L"KEPT");
        EXPECT_STREQ(r.lineTypes[r.kinds - 1].GetString(), L"CONTINUOUS");
    }
}

// A layer listed twice is one kind found: the reading goes on to the last
// layer rather than stopping at the count of lines matched.
TEST_F(ProductSettingsTest, RepeatedLayerDoesNotEndTheReadingEarly)
{
    for (const LineTypeReader& r : kReaders)
    {
        SCOPED_TRACE(r.what);
        Reset();
        std::vector<std::wstring> lines;
        for (int i = 0; i < r.kinds - 1; ++i)
            lines.push_back(Line(i + 1, r.layerOf(i), L"7 FIRST"));
        lines.push_back(Line(99, r.layerOf(0), L"7 REPEAT"));
        lines.push_back(Line(r.kinds, r.layerOf(r.kinds - 1), L"7 LAST"));
        lines.push_back(Line(100, r.layerOf(1), L"7 AFTER_ALL"));
        WriteLayerDef(lines);

        EXPECT_EQ(r.read(), 1);
        EXPECT_STREQ(r.lineTypes[r.kinds - 1].GetString(), L"LAST");
        // A repeat before every kind is found wins; reading ends once all are.
        EXPECT_STREQ(r.lineTypes[0].GetString(), L"REPEAT");
        EXPECT_STREQ(r.lineTypes[1].GetString(), L"FIRST");
    }
}

// A line past the old 254-byte limit is one line: its line type is read, and
// its tail is not taken for a line of its own.
TEST_F(ProductSettingsTest, LongLayerLineIsReadWhole)
{
    for (const LineTypeReader& r : kReaders)
    {
        SCOPED_TRACE(r.what);
        Reset();
        const std::wstring pad(300, L' ');
        WriteLayerDef({
            Line(1, r.layerOf(0), L"7" + pad + L"DASHDOT"),
            Line(2, r.layerOf(1), L"7 DASHED" + pad + L"x " + r.layerOf(2) + L" 7 HIDDEN"),
        });
        EXPECT_EQ(r.read(), 1);
        EXPECT_STREQ(r.lineTypes[0].GetString(), L"DASHDOT");
        EXPECT_STREQ(r.lineTypes[1].GetString(), L"DASHED");
        EXPECT_STREQ(r.lineTypes[2].GetString(), L"CONTINUOUS");
    }
}
} // namespace
