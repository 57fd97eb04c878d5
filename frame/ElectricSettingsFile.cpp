/*
 * Describes the electrical settings in two tables, one for the sections of a settings file and one
 * for registry values. Each entry pairs a key with the address of a global variable, so the tables
 * hold no values themselves. Both are built together on first use and then only read. Export
 * passes the section table to the file writer. Import fills the globals through the same table and
 * then stores them in the registry through the second one, so a setting found only in the first
 * table reaches the file but not the registry.
 */
#include "frame/ElectricSettingsFile.h"

#include "frame/Globals.h"
#include "platform/kernel/kglobals.h"

#include <cwchar>

namespace
{
// Kinds 0 to 20 keep their values in the registry as "Wire1..." to "Wire21...".
constexpr int kStoredWireKinds = 21;
// The keys count from 1 and the arrays from 0, so g_bNeedUser needs at least 33 elements and
// g_csUserName at least 15.
constexpr int kNeedUserCount = 33;
constexpr int kUserNameCount = 15;
// Kind 28's conduit size has always been stored under this key, with a
// leading "综"; files in use carry it.
constexpr int kFireAlarmKind = 28;

// The position is the wire kind: entry k names the settings held at index k of the wire arrays.
// Moving an entry would tie the file's keys to another kind's values, and kFireAlarmKind relies on
// "消防报警" standing at 28.
const wchar_t* const kWirePrefixes[kDorixFileWireKinds] = {
    L"照明导线",  L"动力导线",  L"消防导线",  L"通讯导线",     L"应急导线", L"火警电话",
    L"火警广播",  L"火警控制",  L"火警电源",  L"电视导线",     L"网络导线", L"动力控制",
    L"动力母线",  L"弱电信号",  L"弱电安防",  L"弱电广播",     L"消防启泵", L"插座导线",
    L"弱电控制",  L"弱电电话",  L"弱电综合",  L"光缆",         L"接闪线",   L"接地线",
    L"弱电其它",  L"弱电视频",  L"弱电会议",  L"弱电卫星电视", L"消防报警", L"消防联动",
    L"消防信号3", L"消防信号4", L"消防信号5", L"消防手控",     L"消防气体", L"消防火灾",
};

// The format must hold exactly one %d, and the result must fit in 64 characters with its
// terminator. "Wire%dLoop" with 3 gives "Wire3Loop".
std::wstring Numbered(const wchar_t* format, int n)
{
    wchar_t name[64];
    swprintf(name, 64, format, n);
    return name;
}

// Both tables point at the same globals, which is how a value read from a file gets to the
// registry without being copied between the tables.
struct SDorixTables
{
    std::vector<SSettingsSection> sections;
    std::vector<SSettingsRegValue> reg;

    SDorixTables()
    {
        // These texts are the keys of the file format. If one is changed, files already written no
        // longer match it and that setting is not taken from them.
        sections = {
            {L"平面图设置",
             {
                 {L"设备块尺寸", &g_nEqBlkLength},
                 {L"设备至墙距离", &g_nEq2WallDist},
                 {L"管线打断间距", &g_iWireBreak},
                 {L"高频图块个数", &g_iLastBlkMaxNum},
                 {L"旋转属性字", &g_bRotateAttrib},
                 {L"沿线文字", &g_iWireTextType},
                 {L"插块前选择已有块", &g_bAskInsBlk},
                 {L"块属性文字", &g_csTextAttr},
                 {L"图块线宽", &g_dBlkThickWidth},
             }},
            {L"系统图设置",
             {
                 {L"连接点直径", &g_nPointDia},
                 {L"端子直径", &g_nTerminalDia},
                 {L"系统导线带分割线", &g_bDrawWireDiv},
                 {L"关闭分割线层", &g_bCloseLnGrid},
                 {L"布置导线输入导线信息", &g_bWireAskInfo},
                 {L"相邻导线自动连接", &g_bJoin2Wire},
             }},
            {L"标导线数设置",
             {
                 {L"标导线数样式", &g_iWireNumType},
                 {L"标导线数字高", &g_nWireNumHeight},
                 {L"标导线数宽高比", &g_nWireDimScale},
             }},
            {L"其它设置",
             {
                 {L"工具条状态", &g_bToolbar},
                 // The kernel's own flag: set directly, never stored.
                 {L"选择预览", &g_bEnableSelectPreview},
             }},
            {L"电气标注文字设置",
             {
                 {L"电气标注中文字体", &g_csDimChnShx},
                 {L"电气标注西文字体", &g_csDimEngShx},
                 {L"电气标注字高", &g_nDimHeight},
                 {L"电气标注宽高比", &g_nScaleDim},
                 {L"电气文字属性中文字体", &g_csBlkAttrTypeChnShx},
                 {L"电气文字属性英文字体", &g_csBlkAttrTypeEngShx},
             }},
            {L"线型文字设置",
             {
                 {L"线型文字中文字体", &g_csLineTypeChnShx},
                 {L"线型文字西文字体", &g_csLineTypeEngShx},
                 {L"线型文字字高", &g_dLineTypeHeight},
                 {L"线型文字宽高比", &g_dLineTypeScale},
                 // Written for older readers; the import takes the attribute
                 // fonts from "电气标注文字设置".
                 {L"块属性字中文字体", &g_csBlkAttrTypeChnShx, false},
                 {L"块属性字英文字体", &g_csBlkAttrTypeEngShx, false},
             }},
            {L"其他导线设置",
             {
                 {L"系统母线线宽", &g_dBusLineWidth},
                 {L"系统导线线宽", &g_dSysLineWidth},
                 {L"避雷导线线形", &g_iLightingWireLineType},
                 {L"接地导线线形", &g_iGourdWireLineType},
                 {L"导线线型随层", &g_bLineTypeByLayer},
                 {L"是否倒角", &g_bIsChamAngle},
                 {L"倒角半径", &g_dChamAngle},
             }},
        };

        // Every key of a wire section is built from the kind's prefix. Kind 0 gives the section
        // "照明导线设置" with keys such as "照明导线线宽"; kind 28 follows the same pattern, except that its
        // radius key becomes "综消防报警DimRadius".
        for (int k = 0; k < kDorixFileWireKinds; ++k)
        {
            const std::wstring p = kWirePrefixes[k];
            sections.push_back(
                {p + L"设置",
                 {
                     {p + L"线宽", &g_nWireWidth[k]},
                     {p + L"线形", &g_csLineType[k]},
                     {p + L"回路", &g_csWireLoop[k]},
                     {p + L"DimType", &g_csWireDimType[k]},
                     {p + L"DimArea", &g_csWireDimArea[k]},
                     {p + L"DimMode", &g_csWireDimMode[k]},
                     {p + L"DimPlace", &g_csWireDimPlace[k]},
                     {(k == kFireAlarmKind ? L"综" : L"") + p + L"DimRadius", &g_csWireDimRadius[k]},
                     {p + L"DimNorm", &g_iWireDimNorm[k]},
                     {p + L"LineNum", &g_csWireLineNum[k]},
                 }});
        }

        SSettingsSection custom{L"自定义导线设置", {}};
        // Flag n sits at index n - 1, so "需要自定义导线1" belongs to g_bNeedUser[0] and "需要自定义导线33" to
        // g_bNeedUser[32].
        for (int n = 1; n <= kNeedUserCount; ++n)
            custom.keys.push_back({Numbered(L"需要自定义导线%d", n), &g_bNeedUser[n - 1]});
        for (int n = 1; n <= kUserNameCount; ++n)
            custom.keys.push_back({Numbered(L"自定义导线%d名", n), &g_csUserName[n - 1]});
        sections.push_back(std::move(custom));

        // The plan wire index goes under "FeedLineIndex" and the label style
        // under "TextStyle_Dim", neither of which the registry load reads;
        // both come from the settings, not from the file.
        reg = {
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
        // Adds one registry value per stored kind for a whole array. The auto pointer lets the
        // same code serve arrays of different element types. The last round has k = 20 and pairs
        // "Wire21Loop" with g_csWireLoop[20]; higher kinds are kept in the file only.
        auto perKind = [&](const wchar_t* format, auto* values)
        {
            for (int k = 0; k < kStoredWireKinds; ++k)
                reg.push_back({Numbered(format, k + 1), &values[k]});
        };
        // Eight arrays of 21 kinds add 168 values. The line type and line number of each kind are
        // file keys without a registry value in this table.
        perKind(L"Wire%dLoop", g_csWireLoop);
        perKind(L"Wire%dWidth", g_nWireWidth);
        perKind(L"Wire%dDimType", g_csWireDimType);
        perKind(L"Wire%dDimArea", g_csWireDimArea);
        perKind(L"Wire%dDimMode", g_csWireDimMode);
        perKind(L"Wire%dDimPlace", g_csWireDimPlace);
        perKind(L"Wire%dDimRadius", g_csWireDimRadius);
        perKind(L"Wire%dDimNorm", g_iWireDimNorm);
        reg.push_back({L"GourdWireLineType", &g_iGourdWireLineType});
        reg.push_back({L"LightingWireLineType", &g_iLightingWireLineType});
    }
};

const SDorixTables& Tables()
{
    // Built at the first call and kept until the module ends, so the references handed out below
    // stay valid. Later changes to the globals need no rebuild, since the entries hold addresses.
    static const SDorixTables tables;
    return tables;
}
} // namespace

const std::vector<SSettingsSection>& DorixSettingsSections()
{
    return Tables().sections;
}

const std::vector<SSettingsRegValue>& DorixSettingsRegValues()
{
    return Tables().reg;
}

bool CSaveSettingDlg::ExportDorixSettings(CString path, bool* refused) const
{
    // The file gets what the globals hold at this moment, including changes not yet stored in the
    // registry.
    return ExportSettingsSections(path.GetString(), DorixSettingsSections(), refused);
}

bool CSaveSettingDlg::ImportDorixSettings(CString path) const
{
    bool refused = false;
    // The answer is false only when the reader reported a refusal. Any other failure gives true,
    // but leaves before the registry is touched.
    if (!ImportSettingsSections(path.GetString(), DorixSettingsSections(), &refused))
        return !refused;
    // Must follow the import, because the values are taken from the globals it has just filled.
    // The key is the one GetProductKeyName gives for product 16.
    StoreSettingsRegValues(L"DorixConfig", DorixSettingsRegValues());
    return true;
}
