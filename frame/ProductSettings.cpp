// Loading and saving the product settings in the registry, and the per-kind
// line types of the layer definition file.
#include "frame/ProductSettings.h"

#include "frame/Globals.h"
#include "layers/LayerData.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/codepage.h"

#include <cwchar>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace
{
// The two products' keys share some value names, such as LineTypeHeight, and these load the same
// globals. If both products are loaded, the later load wins.
const wchar_t* const kWaterKey = L"KUVConfig";
const wchar_t* const kElectricalKey = L"DorixConfig";

// One registry value and the global it loads; the value's registry form
// follows the global's type.
using SettingRef = std::variant<int*, double*, CString*>;
// Holds the address of the global, not its value, so one table serves both loading and saving and
// a save sees the current value. The name is a bare pointer and must outlive the row; the tables
// below use literals.
struct Setting
{
    const wchar_t* name;
    SettingRef global;
};

// The product key below the kernel's registry location in
// HKEY_CURRENT_USER, whatever top key another caller left set.
class TProductKey
{
public:
    // The old top key is fetched in the initialiser list, before the body changes it.
    // HKEY_CURRENT_USER is then in force while the property object is built and for each Read and
    // Write until the destructor runs, so keep the object's scope short.
    explicit TProductKey(const wchar_t* key) : m_oldTop(TRegObject::GetTopRootKey())
    {
        TRegObject::SetTopRootKey(HKEY_CURRENT_USER);
        m_reg = std::make_unique<TRegProperty>(GetRegLocation(), key);
    }
    // Puts the caller's top key back on every way out of the scope, an exception included. The
    // body runs before the members are destroyed, so m_reg is released with the old key already
    // restored.
    ~TProductKey() { TRegObject::SetTopRootKey(m_oldTop); }
    TProductKey(const TProductKey&) = delete;
    TProductKey& operator=(const TProductKey&) = delete;

    // A missing value leaves the global as it is.
    bool Read(const wchar_t* name, SettingRef global) const
    {
        // The visitor is compiled once for each pointer type and so picks the GetValue overload
        // for an int, a double or a CString. The result tells whether a value was read, which
        // LoadElectricalSettings uses to write a missing one.
        return std::visit([&](auto* g) { return m_reg->GetValue(name, *g); }, global);
    }
    void Write(const wchar_t* name, SettingRef global)
    {
        std::visit(
            [&](auto* g)
            {
                // The test is on the pointer type because g is the pointer. Strings need a call of
                // their own with a third argument, and if constexpr keeps each branch out of the
                // instantiations it does not suit.
                if constexpr (std::is_same_v<decltype(g), CString*>)
                    m_reg->SetValue(name, g->GetString(), false);
                else
                    m_reg->SetValue(name, *g);
            },
            global);
    }
    void ReadAll(const std::vector<Setting>& settings) const
    {
        for (const Setting& s : settings)
            Read(s.name, s.global);
    }
    // Read, else set to 1: these flags count as on when never stored.
    void ReadOrOne(const wchar_t* name, int& global) const
    {
        // Overwrites the global even if it held 0 before the load, but writes nothing to the
        // registry.
        if (!m_reg->GetValue(name, global))
            global = 1;
    }

private:
    HKEY m_oldTop;
    std::unique_ptr<TRegProperty> m_reg;
};

std::wstring Numbered(const wchar_t* format, int n)
{
    // The longest name made here is Wire37DimRadius, 15 characters, so 64 leaves ample room; check
    // this when adding a longer format.
    wchar_t name[64];
    swprintf(name, 64, format, n);
    return name;
}

// Sets the line type of every kind whose layer is named on a line of the
// layer definition file (field 2 the name, field 4 the line type).
int ReadLayerLineTypes(const wchar_t* fileName, const wchar_t* (*layerOf)(int), int kindCount,
                       CString* lineTypes)
{
    std::vector<const wchar_t*> layers;
    // A kind may have no layer, in which case the entry is null. The matching loop skips it,
    // matched can then never reach kindCount, and the file is read to its end.
    for (int i = 0; i < kindCount; ++i)
        layers.push_back(layerOf(i));

    wchar_t path[256] = {};
    // Both early returns come before the first write, so a file that is not found or not readable
    // leaves the line types as they were.
    if (!ZorExport::FindFile(fileName, path, 256))
        return 0;
    std::vector<SLayerDefLine> lines;
    if (!ReadLayerDefLines(path, lines))
        return 0;

    // Each kind counts once, so a layer listed twice cannot end the reading
    // before a later layer is reached; a repeat met before then wins.
    std::vector<bool> found(kindCount, false);
    int matched = 0;
    // Ends as soon as every kind has been found. With three kinds and the lines A, A, B, C,
    // matched goes 1, 1, 2, 3: the second A has replaced the first, and an A after C is not read.
    for (size_t l = 0; l < lines.size() && matched < kindCount; ++l)
    {
        std::wstring line = GbkToWide(lines[l].bytes);
        CString name = LayerDefField(line, 2);
        CString type = LayerDefField(line, 4);
        // A line that names a layer but gives no type still counts as a match and replaces the
        // default.
        if (type.IsEmpty())
            type = L"Continuous";
        // There is no break after a match, so kinds that share a layer all take its type.
        for (int i = 0; i < kindCount; ++i)
        {
            if (!layers[i] || name != layers[i])
                continue;
            lineTypes[i] = type;
            if (!found[i])
            {
                found[i] = true;
                ++matched;
            }
        }
    }
    // 1 means that the file was read, not that a layer matched.
    return 1;
}

const std::vector<Setting>& WaterLineTypeTexts()
{
    // Built on the first call and kept. ElectricalScalars repeats these five rows under the same
    // names, so a renamed value must change in both tables.
    static const std::vector<Setting> s = {
        {L"IsLineTypeByLayer", &g_bLineTypeByLayer}, {L"LineTypeChnShx", &g_csLineTypeChnShx},
        {L"LineTypeEngShx", &g_csLineTypeEngShx},    {L"LineTypeHeight", &g_dLineTypeHeight},
        {L"LineTypeScale", &g_dLineTypeScale},
    };
    return s;
}

const std::vector<Setting>& WaterTextStyles()
{
    // Grouped by field, not by family: nine Chinese fonts, nine western fonts, nine heights, nine
    // width factors. A new family needs a row in each group, or that part of it keeps its default
    // after every load.
    static const std::vector<Setting> s = {
        {L"PipeDnChn", &g_csPipeDnChn},
        {L"VPipeChn", &g_csVPipeChn},
        {L"PipeTextChn", &g_csPipeTextChn},
        {L"CircleTextChn", &g_csCircleTextChn},
        {L"DimWellChn", &g_csDimWellChn},
        {L"SheetChn", &g_csSheetChn},
        {L"DimChn", &g_csDimChn},
        {L"EleDimChn", &g_csEleDimChn},
        {L"SanTextChn", &g_csSanTextChn},

        {L"PipeDnEng", &g_csPipeDnEng},
        {L"VPipeEng", &g_csVPipeEng},
        {L"PipeTextEng", &g_csPipeTextEng},
        {L"CircleTextEng", &g_csCircleTextEng},
        {L"DimWellEng", &g_csDimWellEng},
        {L"SheetEng", &g_csSheetEng},
        {L"DimEng", &g_csDimEng},
        {L"EleDimEng", &g_csEleDimEng},
        {L"SanTextEng", &g_csSanTextEng},

        {L"PipeDnHeight", &g_nPipeDnHeight},
        {L"VPipeHeight", &g_nVPipeHeight},
        {L"PipeTextHeight", &g_nPipeTextHeight},
        {L"CircleTextHeight", &g_nCircleTextHeight},
        {L"DimWellHeight", &g_nDimWellHeight},
        {L"SheetHeight", &g_nSheetHeight},
        {L"DimHeight", &g_nKuvDimHeight},
        {L"SanTextHeight", &g_nSanTextHeight},
        {L"EleDimHeight", &g_nEleDimHeight},

        {L"PipeDnScale", &g_nPipeDnScale},
        {L"VPipeScale", &g_nVPipeScale},
        {L"PipeTextScale", &g_nPipeTextScale},
        {L"CircleTextScale", &g_nCircleTextScale},
        {L"DimWellScale", &g_nDimWellScale},
        {L"SheetScale", &g_nSheetScale},
        {L"DimScale", &g_nDimScale},
        {L"SanTextScale", &g_nSanTextScale},
        {L"EleDimScale", &g_nEleDimScale},
    };
    return s;
}

// The value names are what users already have stored. Renaming one makes the load miss the old
// value and silently keep the default.
const std::vector<Setting>& WaterOptions()
{
    // "DimPipeGradientType" and "DimShortPipeGradientType" each load two
    // globals, whose defaults differ.
    static const std::vector<Setting> s = {
        {L"DnDimDist2Pipe", &g_nDnDimDist2Pipe},
        {L"SprinklerRadius", &g_nSprinklerRadius},
        {L"ToolbarPos", &g_iToolbarPos},
        {L"IsPipeDimCir", &g_bIsPipeDimCir},
        {L"WellRadius", &g_nWellRadius},
        {L"DimCirDiam", &g_nDimCirDiam},
        {L"DefaultPipeDn", &g_iDefaultPipeDn},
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
        {L"DimPipeGradientType", &g_nDimPipeGradientType},
        {L"DimShortPipeGradientType", &g_nDimShortPipeGradientType},
        {L"DimPipeLabelType", &g_nDimPipeLabelType},
        {L"DimShortPipeLabelType", &g_nDimShortPipeLabelType},
        {L"DimPipeDrawType", &g_nDimPipeDrawType},
        {L"DimPipeLinePos", &g_iDimPipeLinePos},
        {L"DimPipeBaseLineAng", &g_iDimPipeBaseLineAng},
        {L"VPipeDimDn2Label", &g_dVPipeDimDn2Label},
        {L"IsElevDimChangeByPipeElev", &g_bIsElevDimChangeByPipeElev},
    };
    return s;
}

// Loaded in this order and saved in it, with "DimWireSimple" saved after
// "WireAskInfo".
const std::vector<Setting>& ElectricalScalars()
{
    // DimWireSimple and DownloadQelSplit are left out because the load treats their absence in its
    // own way. SaveElectricalSettings recognises the WireAskInfo row by its address, so removing
    // that row would also stop DimWireSimple from being saved.
    static const std::vector<Setting> s = {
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
    return s;
}

// The nine per-kind values of wire kind i (N = i + 1), in load order.
std::vector<std::pair<std::wstring, SettingRef>> WireKindSettings(int i)
{
    // Registry names count from 1 and the arrays from 0: i = 21 gives Wire22Width for
    // g_nWireWidth[21].
    const int n = i + 1;
    // The names are built anew on each call and owned by the returned vector, so their c_str()
    // pointers last only as long as it does; the loops below keep it alive for their whole run.
    // The line type is not among the nine, as it comes from the layer definition file.
    return {
        {Numbered(L"Wire%dWidth", n), &g_nWireWidth[i]},
        {Numbered(L"Wire%dDimType", n), &g_csWireDimType[i]},
        {Numbered(L"Wire%dDimArea", n), &g_csWireDimArea[i]},
        {Numbered(L"Wire%dDimMode", n), &g_csWireDimMode[i]},
        {Numbered(L"Wire%dDimPlace", n), &g_csWireDimPlace[i]},
        {Numbered(L"Wire%dDimRadius", n), &g_csWireDimRadius[i]},
        {Numbered(L"Wire%dDimNorm", n), &g_iWireDimNorm[i]},
        {Numbered(L"Wire%dLoop", n), &g_csWireLoop[i]},
        {Numbered(L"Wire%dLineNum", n), &g_csWireLineNum[i]},
    };
}

// Taken from the array, so enlarging g_bNeedUser extends both the load and the save.
constexpr int kNeedUserCount = sizeof g_bNeedUser / sizeof g_bNeedUser[0];
} // namespace

int ReadPipeLayerLineTypes()
{
    // The kind count must not exceed the size of the array passed with it, because the line types
    // are written by kind index without a check.
    return ReadLayerLineTypes(L"LAYERDEF.DAT", &ZorLayers::PipeLayer, ZorLayers::kPipeKindCount,
                              g_csKuvLineType);
}

int ReadWireLayerLineTypes()
{
    return ReadLayerLineTypes(L"layerdef.dat", &ZorLayers::WireLayer, ZorLayers::kWireKindCount,
                              g_csLineType);
}

void LoadWaterSettings()
{
    TProductKey key(kWaterKey);
    key.ReadAll(WaterLineTypeTexts());
    for (int i = 0; i < ZorLayers::kPipeKindCount; ++i)
        key.Read(Numbered(L"Pipe%dWidth", i + 1).c_str(), &g_nPipeWidth[i]);
    for (int i = 0; i < ZorLayers::kPipeKindCount; ++i)
        key.Read(Numbered(L"Pipe%dRadius", i + 1).c_str(), &g_nPipeRadius[i]);

    // Runs while the product key is open but does not use it. The result is ignored: without the
    // file the line types keep their present values.
    ReadPipeLayerLineTypes();

    for (int i = 0; i < ZorLayers::kPipeKindCount; ++i)
        key.Read(Numbered(L"Pipe%dDim", i + 1).c_str(), &g_csPipeDim[i]);
    // The number here counts the custom kinds, not the pipe kinds. Pipe1Name belongs to kind 9
    // while Pipe1Dim belongs to kind 0, and Pipe6Name belongs to kind 15 because kind 14 has no
    // custom name.
    for (int i = 0; i < 7; ++i)
        key.Read(Numbered(L"Pipe%dName", i + 1).c_str(), &g_csPipeName[i]);
    for (int i = 0; i < ZorLayers::kPipeKindCount; ++i)
        key.Read(Numbered(L"Pipe%dMaterial", i + 1).c_str(), &g_iPipeMaterial[i]);
    // Only the first eight kinds have this value, so the bound is a literal and not
    // kPipeKindCount.
    for (int i = 0; i < 8; ++i)
        key.Read(Numbered(L"IsDoublePipe%d", i + 1).c_str(), &g_bPipeDouble[i]);

    key.ReadAll(WaterTextStyles());
    key.ReadAll(WaterOptions());

    // These flags bypass the tables because a plain Read would keep the current value when nothing
    // is stored, whereas they must become 1.
    key.ReadOrOne(L"Toolbar", g_bToolbar);
    key.ReadOrOne(L"LuOsnap", g_bLuOsnap);
    key.ReadOrOne(L"DownloadQelSplit", g_bDownloadQelSplit);
}

void LoadElectricalSettings()
{
    // No registry value read below sets a line type, so the result of this call stands.
    ReadWireLayerLineTypes();

    TProductKey key(kElectricalKey);
    key.ReadAll(ElectricalScalars());
    // Made from the current value when missing, so the key always has it.
    if (!key.Read(L"DimWireSimple", &g_bDimWireSimple))
        key.Write(L"DimWireSimple", &g_bDimWireSimple);
    key.ReadOrOne(L"DownloadQelSplit", g_bDownloadQelSplit);

    for (int i = 0; i < ZorLayers::kWireKindCount; ++i)
        for (const auto& [name, global] : WireKindSettings(i))
            key.Read(name.c_str(), global);
    // n is the number in the name, hence the index n - 1: NeedUser7 loads g_bNeedUser[6].
    for (int n = 1; n <= kNeedUserCount; ++n)
        key.Read(Numbered(L"NeedUser%d", n).c_str(), &g_bNeedUser[n - 1]);

    // A label style the drawing does not have falls back to the module's own.
    TSymbolStringList styles(L"STYLE", ZorGeLib::g_pCurrentDb);
    // A negative index means that the style is absent. The name was not read from the registry
    // above, so the check applies to whatever g_csDimStyle already holds. It sees only the drawing
    // that is current during the load and is not repeated for a later one, and the fallback name
    // is not looked up in turn.
    if (styles.Index(g_csDimStyle.GetString(), 1) < 0)
        g_csDimStyle = L"_DOR_DIM";
}

// Writes every value, including those still at their defaults. After one save the registry holds
// them all, and a default changed in the code no longer reaches that user. DownloadQelSplit, the
// label style and the line types are not written.
void SaveElectricalSettings()
{
    TProductKey key(kElectricalKey);
    for (const Setting& s : ElectricalScalars())
    {
        key.Write(s.name, s.global);
        // The type is tested first because std::get throws when the variant holds another pointer
        // type. Comparing addresses finds the row wherever it stands in the table.
        if (std::holds_alternative<int*>(s.global) && std::get<int*>(s.global) == &g_bWireAskInfo)
            key.Write(L"DimWireSimple", &g_bDimWireSimple);
    }
    for (int i = 0; i < ZorLayers::kWireKindCount; ++i)
        for (const auto& [name, global] : WireKindSettings(i))
            key.Write(name.c_str(), global);
    // Uses the same names and bounds as the load; change both loops together, or a saved flag will
    // not be read back.
    for (int n = 1; n <= kNeedUserCount; ++n)
        key.Write(Numbered(L"NeedUser%d", n).c_str(), &g_bNeedUser[n - 1]);
}
