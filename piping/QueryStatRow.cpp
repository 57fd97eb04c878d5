/*
 * Turns a picked row of a seven-column statistics table back into a selection of the drawing
 * objects it stands for. CmdQueryStatRow reads the row's cells and hands them to SelectRowPipes or
 * SelectRowBlocks. Both walk the set that Candidates gives, compare each object with the row by
 * block, layer or a size text rebuilt from its properties, and pass the matches to ShowTaken. The
 * comparison is of text, so the format strings here have to agree character for character with
 * what the table's cells hold.
 */
#include "piping/StatTables.h"

#include "piping/EquipIdentify.h"
#include "piping/PipeData.h"
#include "piping/PipeSysNames.h"
#include "platform/host/dictionary.h"
#include "platform/host/editor.h"
#include "platform/host/entname.h"
#include "platform/host/selection.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kopenings.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/msgbox.h"
#include "platform/pipe/pipesymbols.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/TSheetEdJig.h"

#include <cstdlib>
#include <map>
#include <string>

namespace
{
const wchar_t* const kNotStatTable = L"不是璇枢统计表";
constexpr int kWaterProduct = 14;

// One pipe system: its name in the table and its two layers. The layers are held as addresses of
// the layer-name variables, so the text is fetched at each use and not frozen when these tables
// are built.
struct SSysLayers
{
    const wchar_t* name;
    const wchar_t* const* plan;
    const wchar_t* const* riser;
};

// Searched before the customisable kinds, so a customised name equal to one of these never gets
// its own layers.
const SSysLayers kFixedSystems[] = {
    {L"给水管线", &LAY_PIPE_FEED, &LAY_VPIPE_FEED},
    {L"给水中区管线", &LAY_PIPE_FEED2, &LAY_VPIPE_FEED2},
    {L"给水高区管线", &LAY_PIPE_FEED3, &LAY_VPIPE_FEED3},
    {L"喷淋管线", &LAY_PIPE_SPRINKLE, &LAY_VPIPE_SPRINKLE},
    {L"喷淋中区管线", &LAY_PIPE_SPRINKLE2, &LAY_VPIPE_SPRINKLE2},
    {L"喷淋高区管线", &LAY_PIPE_SPRINKLE3, &LAY_VPIPE_SPRINKLE3},
    {L"热回水管线", &LAY_PIPE_HEADBACK, &LAY_VPIPE_HEADBACK},
    {L"热回水中区管线", &LAY_PIPE_HEADBACK2, &LAY_VPIPE_HEADBACK2},
    {L"热回水高区管线", &LAY_PIPE_HEADBACK3, &LAY_VPIPE_HEADBACK3},
    {L"热给水管线", &LAY_PIPE_HEADFEED, &LAY_VPIPE_HEADFEED},
    {L"热给水中区管线", &LAY_PIPE_HEADFEED2, &LAY_VPIPE_HEADFEED2},
    {L"热给水高区管线", &LAY_PIPE_HEADFEED3, &LAY_VPIPE_HEADFEED3},
    {L"中水管线", &LAY_PIPE_USED, &LAY_VPIPE_USED},
    {L"中水中区管线", &LAY_PIPE_USED2, &LAY_VPIPE_USED2},
    {L"中水高区管线", &LAY_PIPE_USED3, &LAY_VPIPE_USED3},
    {L"消防管线", &LAY_PIPE_FIRE, &LAY_VPIPE_FIRE},
    {L"消防中区管线", &LAY_PIPE_FIRE2, &LAY_VPIPE_FIRE2},
    {L"消防高区管线", &LAY_PIPE_FIRE3, &LAY_VPIPE_FIRE3},
    {L"废水管线", &LAY_PIPE_USELESS, &LAY_VPIPE_USELESS},
    {L"污水管线", &LAY_PIPE_DIRT, &LAY_VPIPE_DIRT},
    {L"雨水管线", &LAY_PIPE_RAIN, &LAY_VPIPE_RAIN},
    {L"其它管线", &LAY_PIPE_OTHER, &LAY_VPIPE_OTHER},
};

// The customisable kinds with their default names.
const SSysLayers kCustomSystems[] = {
    {L"凝结", &LAY_PIPE_COAGULATE, &LAY_VPIPE_COAGULATE},
    {L"直饮", &LAY_PIPE_DRINK, &LAY_VPIPE_DRINK},
    {L"压力污", &LAY_PIPE_PRESSDIRT, &LAY_VPIPE_PRESSDIRT},
    {L"压力废", &LAY_PIPE_PRESSUSELESS, &LAY_VPIPE_PRESSUSELESS},
    {L"压力雨", &LAY_PIPE_PRESSRAIN, &LAY_VPIPE_PRESSRAIN},
    {L"用户1管线", &LAY_PIPE_USER1, &LAY_VPIPE_USER1},
    {L"用户2管线", &LAY_PIPE_USER2, &LAY_VPIPE_USER2},
    {L"用户3管线", &LAY_PIPE_USER3, &LAY_VPIPE_USER3},
    {L"用户4管线", &LAY_PIPE_USER4, &LAY_VPIPE_USER4},
    {L"用户5管线", &LAY_PIPE_USER5, &LAY_VPIPE_USER5},
    {L"用户6管线", &LAY_PIPE_USER6, &LAY_VPIPE_USER6},
    {L"用户7管线", &LAY_PIPE_USER7, &LAY_VPIPE_USER7},
    {L"用户8管线", &LAY_PIPE_USER8, &LAY_VPIPE_USER8},
};

// The customisable kinds by plan layer, named from "LAYERDEF.DAT" where it
// gives a name.
std::map<std::wstring, std::pair<CString, const SSysLayers*>> GetCustomPipeSysNames()
{
    std::map<std::wstring, std::pair<CString, const SSysLayers*>> kinds;
    for (const SSysLayers& k : kCustomSystems)
    {
        CString sysName;
        CString name = k.name;
        // An empty name in the file counts as none and keeps the default. A name that is read gets
        // the suffix: 冷却 is listed as 冷却管线.
        if (ReadLayerDefDat(*k.plan, sysName) && !sysName.IsEmpty())
            name = sysName + L"管线";
        // The key is the layer, so two kinds set to the same plan layer leave one entry, the later
        // one. The pointer stays valid because kCustomSystems is static.
        kinds[*k.plan] = {name, &k};
    }
    return kinds;
}

// Opens an object for read as long as the holder lives and shows it as a T. It tests false both
// when the open fails and when the object is of another class, so one check covers an erased
// object and a wrong type.
template <class T> class TReadAs
{
public:
    explicit TReadAs(AcDbObjectId id) : m_obj(id, AcDb::kForRead) {}
    const T* get() const { return T::cast(m_obj.get()); }
    const T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    TAcDbObjectPtr<AcDbObject> m_obj;
};

bool SameNoCase(const std::wstring& a, const wchar_t* b)
{
    return CString(a.c_str()).CompareNoCase(b) == 0;
}

// The objects the table's maker counted ("XdPickset"), those that still
// have an id.
TPickEntSet CountedObjects(AcDbObjectId tableId)
{
    TPickEntSet counted;
    AcDbObjectId dictId;
    {
        TAcDbObjectPtr<AcDbObject> table(tableId, AcDb::kForRead);
        if (!table.get())
            return counted;
        dictId = table.get()->extensionDictionary();
    }
    if (dictId.isNull())
        return counted;
    TReadAs<AcDbDictionary> dict(dictId);
    if (!dict)
        return counted;
    AcDbObjectId recId;
    if (dict->getAt(L"XdPickset", recId) != Acad::eOk)
        return counted;
    TReadAs<AcDbXrecord> rec(recId);
    if (!rec)
        return counted;
    resbuf* chain = nullptr;
    if (rec->rbChain(&chain) != Acad::eOk)
        return counted;
    // The handles are taken from the head of the chain, and the first item of another type ends
    // the list.
    for (const resbuf* rb = chain; rb && rb->restype == 330; rb = rb->rbnext)
    {
        AcDbObjectId id;
        if (acdbGetObjectId(id, rb->resval.rlname) == Acad::eOk && !id.isNull())
            counted.Add(id);
    }
    // rbChain hands over a chain the caller must free; the returns above leave before there is
    // one.
    acutRelRb(chain);
    return counted;
}

// The counted objects, or, for a table that names none, every entity of
// the types in the drawing (the pick-first selection emptied first).
TPickEntSet Candidates(AcDbObjectId tableId, const wchar_t* types)
{
    // The counted objects come back unfiltered by type, so callers must check the class of each
    // one. A table whose recorded objects have all lost their ids also falls through to the search
    // of the drawing.
    TPickEntSet candidates = CountedObjects(tableId);
    if (!candidates.IsEmpty())
        return candidates;
    acedSSSetFirst(nullptr, nullptr);
    TRBList filter(0, types);
    candidates.Get(L"X", filter);
    return candidates;
}

// Reports the count, zero included, and makes the taken objects the pick-first selection for the
// next command.
void ShowTaken(const TPickEntSet& taken, const wchar_t* what)
{
    acutPrintf(L"\n总共选中了%d%s", taken.Length(), what);
    acedSSSetFirst(taken.GetName(), nullptr);
}

// The drawing's metre flag, or 0 when its settings cannot be opened. The settings object comes
// back open, so the value is read first and the object then closed.
int MeterFlag()
{
    TDbConfig* config = GetDwgGlobal(AcDb::kForRead);
    if (!config)
        return 0;
    int meter = config->GetMeterFlag();
    config->close();
    return meter;
}

// ---------------------------------------------------------------- rules by type

bool TakeEquipment(const TDbEquipment& equip, const CString& block, const CString& model)
{
    // The same block is enough: neither size nor model is looked at. The size matters just for the
    // hydrant pairs below.
    const std::wstring own = equip.GetBlockName();
    if (SameNoCase(own, block))
        return true;
    CString size;
    // With a side of 10 or less the text stays empty and equals only an empty model. Sides of 650
    // and 240 give "650*240".
    if (equip.GetSize(0) > 10.0 && equip.GetSize(1) > 10.0)
        size.Format(L"%.0f*%.0f", equip.GetSize(0), equip.GetSize(1));
    const bool hydrantOfSize = equip.IsHydrant() && size == model;
    // Pairs of different blocks that count as the same, read one way: the object's own block, then
    // the row's. An object drawn with the row's block of a pair is already accepted by the first
    // test. The first two pairs share an own block and are told apart by whether the equipment is
    // upright.
    const struct
    {
        const wchar_t* own;
        const wchar_t* row;
        bool condition;
    } kEquivalents[] = {
        {L"$KuvSys$00000125", L"$KuvSys$00000283", equip.IsUpright() == 0},
        {L"$KuvSys$00000125", L"$KuvSys$00000443", equip.IsUpright() != 0},
        {L"$KuvSys$00000128", L"$KuvSys$00000444", true},
        {L"$KuvSys$00000172", L"$KuvSys$00000017", true},
        {L"$KuvSys$00000225", L"$KuvSys$00000297", true},
        {L"$KuvSys$00000434", L"$KuvSys$00000427", hydrantOfSize},
        {L"$KuvSys$00000435", L"$KuvSys$00000421", hydrantOfSize},
    };
    for (const auto& e : kEquivalents)
        if (SameNoCase(own, e.own) && block.CompareNoCase(e.row) == 0 && e.condition)
            return true;
    return false;
}

// A valve has no size of its own here: the model is that of the pipe it sits on, label text then
// diameter, as in "DN100". When the pipe cannot be read the text is empty and matches only an
// empty model.
bool TakeValve(const TDbPipeValve& valve, const CString& block, const CString& model)
{
    if (ZorExport::GetSymbolName(valve.GetBlockId()) != block)
        return false;
    CString size;
    if (TReadAs<TDbPipe> pipe(valve.GetPipeId()); pipe)
        size.Format(L"%s%.0f", pipe->GetLabelText(), pipe->GetDN());
    return size == model;
}

// The model is length*width in that order. With the metre flag set, a pool 3.5 by 2.01 gives
// "3500*2010"; without it the drawing's numbers are used as they are.
bool TakePool(const TDbPool& pool, const CString& block, const CString& model)
{
    if (!SameNoCase(pool.GetBlockName(), block))
        return false;
    // A metre size such as 2.01 is not exactly representable: the nudge
    // keeps 2010 from becoming 2009 while a true fraction of a millimetre
    // is still cut off.
    const double factor = MeterFlag() ? 1000.0 : 1.0;
    CString size;
    size.Format(L"%d*%d", static_cast<int>(pool.GetLength() * factor + 1e-6),
                static_cast<int>(pool.GetWidth() * factor + 1e-6));
    return size == model;
}

bool TakeWell(AcDbObjectId id, const CString& block, const CString& model, const CString& rowName)
{
    CString wellBlock, name;
    int kind = 0;
    if (!GetEquipNameById(id, wellBlock, name, kind))
        return false;
    // The radius is kept as text in the well's extended data; empty text reads as 0.
    const double r = std::wcstod(ReadXdata(TEntitySet(id), L"LU-WELL-RADIUS").GetString(), nullptr);
    CString size;
    // The size is chosen by the plain name, so this must come before the renaming below, after
    // which a round well would no longer be recognised. A value of 700 gives "700X700" for 方检查井
    // and "Φ 700" for 检查井; other names leave the size empty.
    if (name.CompareNoCase(L"方检查井") == 0)
        size.Format(L"%.0fX%.0f", r, r);
    else if (name.CompareNoCase(L"检查井") == 0)
        size.Format(L"Φ %.0f", r);
    TReadAs<TDbWell> well(id);
    if (!well)
        return false;
    // Round wells are told apart by layer, and the row must carry the longer name. On any other
    // layer the plain name stays.
    if (name == L"检查井")
    {
        const CString layer = well->layer().c_str();
        if (layer.CompareNoCase(LAY_WELL_RAIN) == 0)
            name = L"雨水检查井";
        else if (layer.CompareNoCase(LAY_WELL_DIRT) == 0)
            name = L"污水检查井";
    }
    return wellBlock == block && size == model && name == rowName;
}

// Sends an object to the rule for its type; a type without a rule is refused. Plain inserts and
// pumps match on the block name alone, so rows that differ only in model select the same ones.
bool TakeBlockLike(const TEntitySet& ent, const CString& block, const CString& model, const CString& name)
{
    const AcDbObjectId id = ent.GetId();
    if (ent.Is(L"INSERT"))
    {
        CString own;
        return ent.GetData(2, own) && own.CompareNoCase(block) == 0;
    }
    if (ent.Is(L"ZOR_WELL"))
        return TakeWell(id, block, model, name);
    if (ent.Is(L"ZOR_EQUIPMENT"))
    {
        TReadAs<TDbEquipment> equip(id);
        return equip && TakeEquipment(*equip.get(), block, model);
    }
    if (ent.Is(L"ZOR_PIPEVALVE"))
    {
        TReadAs<TDbPipeValve> valve(id);
        return valve && TakeValve(*valve.get(), block, model);
    }
    if (ent.Is(L"ZOR_POOL"))
    {
        TReadAs<TDbPool> pool(id);
        return pool && TakePool(*pool.get(), block, model);
    }
    if (ent.Is(L"ZOR_PUMP"))
    {
        TReadAs<TDbPump> pump(id);
        return pump && SameNoCase(pump->GetBlockName(), block);
    }
    if (ent.Is(L"ZOR_OPENING"))
    {
        TReadAs<TDbOpening> opening(id);
        if (!opening || opening->GetBlockName() != block.GetString())
            return false;
        const TOpeningData& data = opening->GetOpeningData();
        CString size;
        size.Format(L"%.0f×%.0f×%.0f", data.GetWidth(), data.GetHeight(), data.GetWallThickness(1));
        return size == model;
    }
    if (ent.Is(L"ZOR_FIRE_EXTINGUISHER"))
    {
        TReadAs<TDbFireExtinguisher> ext(id);
        if (!ext || ext->GetBlockName() != block.GetString())
            return false;
        // The part from the first bracket on is no part of the model: "A4(2)" is compared as "A4".
        CString text = ext->GetText();
        if (text.Find(L'(') >= 0)
            text = text.Left(text.Find(L'('));
        return text == model;
    }
    return false;
}
} // namespace

// Names are compared exactly, and a null name is treated as empty, which no kind carries. The
// outputs are emptied first, so a caller never sees layers left from an earlier call.
void GetPipeLayersByName(const wchar_t* sysName, CString& planLayer, CString& riserLayer)
{
    planLayer.Empty();
    riserLayer.Empty();
    const CString name = sysName ? sysName : L"";
    for (const SSysLayers& k : kFixedSystems)
        if (name == k.name)
        {
            planLayer = *k.plan;
            riserLayer = *k.riser;
            return;
        }
    for (const auto& [layer, kind] : GetCustomPipeSysNames())
        if (kind.first == name)
        {
            planLayer = *kind.second->plan;
            riserLayer = *kind.second->riser;
            return;
        }
}

// The materials are read once by the caller: the pipe table is the same for
// every pipe of the command.
void SelectRowPipes(AcDbObjectId tableId, const TWCStringList& materials, const CString& material,
                    const CString& model, const CString& sysName)
{
    TPickEntSet candidates = Candidates(tableId, L"ZOR_PIPE");
    CString planLayer, riserLayer;
    GetPipeLayersByName(sysName, planLayer, riserLayer);
    TPickEntSet taken;
    for (AcDbObjectId id : candidates.Ids())
    {
        TReadAs<TDbPipe> pipe(id);
        if (!pipe)
            continue;
        const int index = pipe->GetMaterialIndex();
        // Stays empty for a negative index or one past the list, so such a pipe passes only when
        // the row's material is empty too.
        CString own;
        if (index >= materials.Length())
            acutPrintf(L"没有发现用户自定义管材。请确认sys/pipe.dbf文件是否是最新版。\n");
        else if (index >= 0)
            own = materials[index];
        if (own != material)
            continue;
        CString spec;
        // The diameter is cut to a whole number, not rounded: label DN with 100 gives "DN100".
        spec.Format(L"%s%d", pipe->GetLabelText(), static_cast<int>(pipe->GetDN()));
        if (spec != model)
            continue;
        // A pipe of the system may lie on its plan or its riser layer. A system name that no kind
        // carries leaves both layers empty, and since a pipe's layer has a name, nothing is then
        // taken.
        if (!sysName.IsEmpty())
        {
            const CString layer = pipe->layer().c_str();
            if (layer.CompareNoCase(planLayer) != 0 && layer.CompareNoCase(riserLayer) != 0)
                continue;
        }
        taken.Add(id);
    }
    ShowTaken(taken, L"根管线");
}

void SelectRowBlocks(AcDbObjectId tableId, const CString& block, const CString& model, const CString& name)
{
    TPickEntSet candidates = Candidates(
        tableId, L"INSERT,ZOR_EQUIPMENT,ZOR_PIPEVALVE,ZOR_WELL,ZOR_PUMP,ZOR_POOL,ZOR_FIRE_EXTINGUISHER");
    TPickEntSet taken;
    for (AcDbObjectId id : candidates.Ids())
    {
        TEntitySet ent(id);
        if (!ent)
            continue;
        if (TakeBlockLike(ent, block, model, name))
            taken.Add(id);
    }
    ShowTaken(taken, L"个图块");
}

void CmdQueryStatRow()
{
    // Running object snaps are turned off before the pick, so that the point is not drawn to
    // nearby geometry.
    TPushAcadVar<int, 0> osmode(L"OSMODE", 0);
    TSheetEdJig jig;
    jig.SetOperCode(TSheetEdJig::kSingleRow);
    jig.SetPrompt(L"\n请点取要查询材料的表行<退出>");
    if (jig.DoIt(nullptr) != 5100)
        return;
    int row = -1;
    const AcDbObjectId tableId = jig.GetHitRow(row);
    if (tableId.isNull())
        return;
    CString legend, name, model, sysName, block;
    {
        TReadAs<TDbSheet> sheet(tableId);
        if (sheet)
        {
            // The cells below are read by fixed column, so a sheet with another number of columns
            // is turned away first.
            if (sheet->GetColumnCount() != 7)
            {
                AfxMessageBox(kNotStatTable);
                return;
            }
            legend = sheet->GetCellText(row, 1);
            name = sheet->GetCellText(row, 2);
            model = sheet->GetCellText(row, 3);
            TCellBlockInsert desc;
            desc.ParserDesc(legend);
            block = desc.GetBlockName();
            // A pipe row keeps the system name in the name cell, and the material and size as two
            // fields of the model cell. They are moved to where the later steps expect them:
            // material in name, size in model. Emptying the legend marks the row as one of pipes.
            if (block.Find(L"KUV_") >= 0 && name.Find(L"管线") >= 0)
            {
                sysName = name;
                TWCString field1, field2;
                ZorExport::GetStringAtIndex(model, 1, field1, field1.Capacity());
                ZorExport::GetStringAtIndex(model, 2, field2, field2.Capacity());
                name = field1.c_str();
                model = field2.c_str();
                legend.Empty();
            }
        }
    }
    TWCStringList materials;
    // Under another product id the list stays empty, so no name is found in it and the pipe search
    // is not entered.
    if (g_nProductId == kWaterProduct)
        GetPipeMaterialList(materials);
    // The empty legend is needed as well as the material name, so a row with a drawn symbol goes
    // to the block search even if its name is also a material. A row with neither a known material
    // nor a block selects nothing and leaves the present selection as it is.
    if (materials.Index(name, 1) >= 0 && legend.IsEmpty())
        SelectRowPipes(tableId, materials, name, model, sysName);
    else if (!block.IsEmpty())
        SelectRowBlocks(tableId, block, model, name);
}
