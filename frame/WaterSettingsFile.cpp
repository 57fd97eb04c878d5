#include "frame/WaterSettingsFile.h"

#include "frame/Globals.h"
#include "platform/kernel/kglobals.h"

#include <cwchar>

namespace
{
constexpr int kPipeKindCount = 35;
// Kinds below this have a "系统设置" section, the custom kinds a "设置" one.
constexpr int kFirstUserPipeKind = 29;
// Only the first kinds keep their double-pipe style in the registry.
constexpr int kStoredDoublePipeKinds = 8;
constexpr int kPipeNameCount = 7;

const wchar_t* const kPipeKindNames[kPipeKindCount] = {
    L"给水",       L"热给水",     L"热回水",   L"污水",     L"废水",     L"雨水",       L"中水",
    L"消防",       L"喷淋",       L"凝结",     L"直饮",     L"压力污水", L"压力废水",   L"压力雨水",
    L"其它",       L"市政给水",   L"循环给水", L"给水中区", L"给水高区", L"热给水中区", L"热给水高区",
    L"热回水中区", L"热回水高区", L"消防中区", L"消防高区", L"喷淋中区", L"喷淋高区",   L"中水中区",
    L"中水高区",   L"用户3",      L"用户4",    L"用户5",    L"用户6",    L"用户7",      L"用户8",
};

std::wstring Numbered(const wchar_t* format, int n)
{
    wchar_t name[64];
    swprintf(name, 64, format, n);
    return name;
}

// A text family of four keys: prefix + "中文字体", "西文字体", "字高", "宽高比".
struct STextFamily
{
    const wchar_t* section;
    const wchar_t* prefix;
    CString* chn;
    const wchar_t* chnReg;
    CString* eng;
    const wchar_t* engReg;
    double* height;
    const wchar_t* heightReg;
    double* scale;
    const wchar_t* scaleReg;
};

const STextFamily kTextFamilies[] = {
    {L"管径标注文字设置", L"管径标注", &g_csPipeDnChn, L"PipeDnChn", &g_csPipeDnEng, nullptr,
     &g_nPipeDnHeight, L"PipeDnHeight", &g_nPipeDnScale, L"PipeDnScale"},
    {L"立管标注文字设置", L"立管标注", &g_csVPipeChn, L"VPipeChn", &g_csVPipeEng, nullptr, &g_nVPipeHeight,
     L"VPipeHeight", &g_nVPipeScale, L"VPipeScale"},
    {L"管线文字设置", L"管线文字", &g_csPipeTextChn, L"PipeTextChn", &g_csPipeTextEng, L"PipeTextEng",
     &g_nPipeTextHeight, L"PipeTextHeight", &g_nPipeTextScale, L"PipeTextScale"},
    {L"圆中文字设置", L"圆中文字", &g_csCircleTextChn, L"CircleTextChn", &g_csCircleTextEng, L"CircleTextEng",
     &g_nCircleTextHeight, L"CircleTextHeight", &g_nCircleTextScale, L"CircleTextScale"},
    {L"井标注设置", L"井标注", &g_csDimWellChn, L"DimWellChn", &g_csDimWellEng, L"DimWellEng",
     &g_nDimWellHeight, L"DimWellHeight", &g_nDimWellScale, L"DimWellScale"},
    {L"表格文字设置", L"表格", &g_csSheetChn, L"SheetChn", &g_csSheetEng, L"SheetEng", &g_nSheetHeight,
     L"SheetHeight", &g_nSheetScale, L"SheetScale"},
    {L"标注文字设置", L"标注", &g_csDimChn, L"DimChn", &g_csDimEng, L"DimEng", &g_nKuvDimHeight, L"DimHeight",
     &g_nDimScale, L"DimScale"},
    // The line-type texts: the same key names as above in their own
    // section, and nothing of them in the registry.
    {L"文字线性设置", L"标注", &g_csLineTypeChnShx, nullptr, &g_csLineTypeEngShx, nullptr, &g_dLineTypeHeight,
     nullptr, &g_dLineTypeScale, nullptr},
};

struct SWaterTables
{
    std::vector<SSettingsSection> sections;
    std::vector<SSettingsRegValue> reg;

    SWaterTables()
    {
        // Each general key with its registry value (null: not stored).
        struct SGeneral
        {
            const wchar_t* section;
            const wchar_t* key;
            SettingsRef setting;
            const wchar_t* reg;
        };
        const SGeneral general[] = {
            {L"管线设置", L"管线默认管径", &g_iDefaultPipeDn, L"DefaultPipeDn"},
            {L"管线设置", L"标注离管距离", &g_nDnDimDist2Pipe, L"DnDimDist2Pipe"},
            {L"管线设置", L"管线打断间距", &g_nBreakPipeWidth, nullptr},
            {L"管线设置", L"管线文字断距", &g_nPipeTextBreak, nullptr},
            {L"管线设置", L"扣弯样式", &g_bStandPipeArc, L"IsStandPipeArc"},
            {L"管线设置", L"弯头曲率", &g_nElbowRate, L"ElbowRate"},
            {L"管线设置", L"立管楼号标注设置", &g_iVPipeDimStyle, L"VPipeDimStyle"},
            {L"管线设置", L"管线线型随层", &g_bLineTypeByLayer, L"IsLineTypeByLayer"},
            {L"管线设置", L"立管标注样式", &g_bIsPipeDimCir, L"IsPipeDimCir"},
            {L"管线设置", L"立管标注圆半径", &g_nDimCirDiam, L"DimCirDiam"},
            {L"设备设置", L"喷头半径", &g_nSprinklerRadius, L"SprinklerRadius"},
            {L"设备设置", L"阀门比例", &g_nValveScale, L"ValveScale"},
            {L"设备设置", L"排水圆半径", &g_nDrainPtRadius, L"DrainPtRadius"},
            {L"设备设置", L"设备支持3D", &g_bBlk3D, L"Blk3D"},
            {L"室外设置", L"检查井直径", &g_nWellRadius, L"WellRadius"},
            {L"室外设置", L"室外标注样式", &g_iDimPipeGradientType, L"DimPipeGradientType"},
            {L"其它设置", L"工具条状态", &g_bToolbar, L"Toolbar"},
            // The kernel's own flags: set directly, never stored.
            {L"其它设置", L"选择预览", &g_bEnableSelectPreview, nullptr},
            {L"其它设置", L"自动线型比例", &g_bAutoLTScale, nullptr},
        };
        for (const SGeneral& g : general)
        {
            if (sections.empty() || sections.back().name != g.section)
                sections.push_back({g.section, {}});
            sections.back().keys.push_back({g.key, g.setting});
            if (g.reg)
                reg.push_back({g.reg, g.setting});
        }

        for (int i = 0; i < kPipeKindCount; ++i)
        {
            const std::wstring name = kPipeKindNames[i];
            const int n = i + 1;
            sections.push_back({name + (i < kFirstUserPipeKind ? L"系统设置" : L"设置"),
                                {
                                    {name + L"线宽", &g_nPipeWidth[i]},
                                    {name + L"线形", &g_csKuvLineType[i]},
                                    {name + L"标注", &g_csPipeDim[i]},
                                    {name + L"管材", &g_iPipeMaterial[i]},
                                    {name + L"立管半径", &g_nPipeRadius[i]},
                                    {name + L"立管样式", &g_bPipeDouble[i]},
                                }});
            reg.push_back({Numbered(L"Pipe%dWidth", n), &g_nPipeWidth[i]});
            reg.push_back({Numbered(L"PipeLineType%d", n), &g_csKuvLineType[i]});
            reg.push_back({Numbered(L"Pipe%dDim", n), &g_csPipeDim[i]});
            reg.push_back({Numbered(L"Pipe%dMaterial", n), &g_iPipeMaterial[i]});
            reg.push_back({Numbered(L"Pipe%dRadius", n), &g_nPipeRadius[i]});
            if (i < kStoredDoublePipeKinds)
                reg.push_back({Numbered(L"IsDoublePipe%d", n), &g_bPipeDouble[i]});
        }

        SSettingsSection userPipes{L"用户管线类型设置", {}};
        for (int n = 1; n <= kPipeNameCount; ++n)
        {
            userPipes.keys.push_back({Numbered(L"自定义管线%d", n), &g_csPipeName[n - 1]});
            reg.push_back({Numbered(L"Pipe%dName", n), &g_csPipeName[n - 1]});
        }
        sections.push_back(std::move(userPipes));

        for (const STextFamily& f : kTextFamilies)
        {
            const std::wstring prefix = f.prefix;
            sections.push_back({f.section,
                                {
                                    {prefix + L"中文字体", f.chn},
                                    {prefix + L"西文字体", f.eng},
                                    {prefix + L"字高", f.height},
                                    {prefix + L"宽高比", f.scale},
                                }});
            if (f.chnReg)
                reg.push_back({f.chnReg, f.chn});
            if (f.engReg)
                reg.push_back({f.engReg, f.eng});
            if (f.heightReg)
                reg.push_back({f.heightReg, f.height});
            if (f.scaleReg)
                reg.push_back({f.scaleReg, f.scale});
        }
    }
};

const SWaterTables& Tables()
{
    static const SWaterTables tables;
    return tables;
}
} // namespace

const std::vector<SSettingsSection>& WaterSettingsSections()
{
    return Tables().sections;
}

const std::vector<SSettingsRegValue>& WaterSettingsRegValues()
{
    return Tables().reg;
}

bool CSaveSettingDlg::ExportKuvSettings(CString path, bool* refused) const
{
    return ExportSettingsSections(path.GetString(), WaterSettingsSections(), refused);
}

bool CSaveSettingDlg::ImportKuvSettings(CString path) const
{
    bool refused = false;
    if (!ImportSettingsSections(path.GetString(), WaterSettingsSections(), &refused))
        return !refused;
    StoreSettingsRegValues(L"KUVConfig", WaterSettingsRegValues());
    return true;
}
