/*
 * Moves or tags drawing entities layer by layer, always starting from something the user picks.
 * Work on a whole layer runs SelectAllOnLayer and then MoveAll, which sends each entity through
 * SetEntityLayer. The water product's dialog can answer with kArchTagMarker instead of a layer
 * name, and callers must test for it before using the answer as a layer. Merging erases the source
 * layer at the end, while converting only empties it.
 */
#include "layers/LayerMerge.h"

#include "layers/ChangeLayer.h"
#include "layers/LayerPattern.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/entity.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/host/view.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/msgbox.h"
#include "text/TextServices.h"
#include "toolkit/DbHelpers.h"

#include <sstream>

namespace
{
constexpr int kWaterProduct = 14;

CString LayerOf(const TEntitySet& ent)
{
    CString layer;
    ent.GetData(8, layer);
    return layer;
}

// Every entity of the drawing (model space and layouts) on the layer.
int SelectAllOnLayer(TPickEntSet& set, const wchar_t* layer)
{
    // Group 0 "*" takes any entity type and group 8 names the layer. Without the escape a layer
    // called "A#1" would be read as "A", any digit, "1", and would pull in "A21" as well.
    TRBList filter(0, L"*");
    filter.Append(8, EscapeWildcardName(layer));
    return set.Get(L"X", filter);
}

void MoveAll(const TPickEntSet& set, const wchar_t* layer)
{
    for (int i = 0; i < set.Length(); ++i)
        SetEntityLayer(set[i], layer);
}

void TagAll(const TPickEntSet& set)
{
    for (int i = 0; i < set.Length(); ++i)
        WriteXdata(set[i], kArchTagApp, kArchTagValue);
}

// Walks the selection with the status-bar meter; Esc stops it, what was
// done stays done.
template <class Fn> void ForEachWithProgress(const TPickEntSet& set, const wchar_t* label, Fn fn)
{
    acedSetStatusBarProgressMeter(label, 0, set.Length());
    for (int i = 0; i < set.Length(); ++i)
    {
        // Esc is tested before each entity, so one is either fully handled or untouched, and the
        // break still reaches the call that restores the status bar.
        if (acedUsrBrk())
            break;
        fn(set[i]);
        acedSetStatusBarProgressMeterPos(i);
    }
    acedRestoreStatusBar();
}

// Shows the water product's layer-class dialog; false on Cancel.
bool ChooseKuvLayer(CString& layer)
{
    // Makes MFC load the dialog template from this module's resources while the object lives, so
    // it must be declared before the dialog.
    CAcModuleResourceOverride resources;
    CChangeLayDlg dlg;
    if (dlg.DoModal() != IDOK)
        return false;
    layer = dlg.m_csLayer;
    return true;
}

CString CurrentLayerName()
{
    // Zero-filled, so a read that writes nothing gives an empty name.
    wchar_t name[kSysVarTextSize] = {};
    LUGetVar(L"CLAYER", name);
    return name;
}

void SendToDocument(const wchar_t* text)
{
    // The text runs as if typed at the command line, so a command name needs its trailing space to
    // start. The first flag activates the document, and the last false keeps the text from being
    // echoed.
    acDocManager->sendStringToExecute(acDocManager->curDocument(), text, true, false, false);
}
} // namespace

void SetEntityLayer(const TEntitySet& ent, const wchar_t* layer)
{
    // The pointer holds the entity open for write only until the function ends, so a loop over a
    // selection never has more than one open here.
    TAcDbObjectPtr<AcDbEntity> obj(ent.GetId(), AcDb::kForWrite);
    if (obj)
        obj->setLayer(layer, true, false);
}

CString GetConvertTargetLayer(const wchar_t* sourceLayer)
{
    struct SRow
    {
        const wchar_t* source;
        // Points at the layer name variable, not at its text, so the static table yields the name
        // in force at the time of the call.
        const wchar_t* const* target;
    };
    static const SRow kRows[] = {
        {L"GJ", &LAY_EQUIP_PIPE},          {L"GJ-阀门", &LAY_EQUIP_VALVE},   {L"FL", &LAY_KUV_FLANGE},
        {L"EQ-喷淋", &LAY_EQUIP_SPRINKLE}, {L"EQ-消防", &LAY_EQUIP_HYDRANT}, {L"EQ-室外", &LAY_KUV_OUT},
        {L"SX", &LAY_KUV_WATERTANK},       {L"SB", &LAY_KUV_PUMP},
    };
    CString source(sourceLayer ? sourceLayer : L"");
    // The whole name must match: "gj" finds the "GJ" row, "GJ-1" finds none and gives an empty
    // string. A null source counts as empty and matches no row.
    for (const SRow& r : kRows)
        if (source.CompareNoCase(r.source) == 0)
            return *r.target;
    return CString();
}

void CmdSetNemraLayTag()
{
    TPickEntSet set;
    if (SelectEntities(L"请选择要设置为建筑标识的图元 <退出>:", set) != RTNORM)
        return;
    ForEachWithProgress(set, L"设置中...",
                        [](const TEntitySet& ent) { WriteXdata(ent, kArchTagApp, kArchTagValue); });
}

void CmdClearNemraLayTag()
{
    TPickEntSet set;
    if (SelectEntities(L"请选择要清除建筑标识的图元 <退出>:", set) != RTNORM)
        return;
    ForEachWithProgress(set, L"清除中...",
                        [](const TEntitySet& ent)
                        {
                            // Only entities carrying exactly kArchTagValue are written; a
                            // different value stored under the same application name is left
                            // alone.
                            if (ReadXdata(ent, kArchTagApp) == kArchTagValue)
                                WriteXdata(ent, kArchTagApp, L"");
                        });
}

void CmdChangeLayer2Kuv()
{
    TPickEntSet set;
    if (SelectEntities(L"请选择要改层的图元 <退出>:", set) != RTNORM)
        return;
    CString layer;
    if (!ChooseKuvLayer(layer))
        return;
    // The marker is an order to tag, not a layer, so it is handled before InitLayer and the moves
    // could take it for a name.
    if (layer == kArchTagMarker)
    {
        TagAll(set);
        return;
    }
    // The layer is set up before any move, because an entity cannot go to a layer the drawing
    // lacks.
    InitLayer(layer, 1);
    for (int i = 0; i < set.Length(); ++i)
    {
        // An entity other than an INSERT moves alone. Picking one INSERT of block "VALVE" moves
        // every reference to "VALVE" in the drawing, whatever layer each is on.
        if (!set[i].Is(L"INSERT"))
        {
            SetEntityLayer(set[i], layer);
            continue;
        }
        // Every reference of the block, the host's and the kernel's.
        CString block;
        set[i].GetData(2, block);
        const CString pattern = EscapeWildcardName(block);
        // The -4 entries bracket two "and" groups inside one "or": type INSERT or type
        // ZOR_BLOCK_INSERT, both with the same block name. Each opening entry needs its closing
        // partner or the host rejects the filter.
        TRBList filter(-4, L"<or");
        filter.Append(-4, L"<and")
            .Append(0, L"INSERT")
            .Append(2, pattern)
            .Append(8, L"*")
            .Append(-4, L"and>");
        filter.Append(-4, L"<and").Append(0, L"ZOR_BLOCK_INSERT").Append(2, pattern).Append(8, L"*");
        filter.Append(-4, L"and>").Append(-4, L"or>");
        TPickEntSet refs;
        if (refs.Get(L"X", filter) == RTNORM)
            MoveAll(refs, layer);
    }
}

// Checks and the confirmation come first, since nothing after them is rolled back. Then the
// entities move, the current layer is changed if needed, and the source record is erased only when
// nothing refers to it any longer.
void CmdMergeLayer()
{
    TEntitySet ent;
    if (SelectEntity(L"\n请选择要删除图层上的任意图元:<退出>", ent) != RTNORM)
        return;
    const CString source = LayerOf(ent);
    if (SelectEntity(L"\n请选择要合并到图层(目标)上的任意图元:<退出>", ent) != RTNORM)
        return;
    const CString target = LayerOf(ent);
    if (source.CompareNoCase(target) == 0)
    {
        acutPrintf(L"\n2个图层一致，无需合并");
        return;
    }
    if (source.CompareNoCase(L"0") == 0)
    {
        acutPrintf(L"\n无法删除0层");
        return;
    }
    const AcDbObjectId sourceId = ZorExport::GetLayerIdFromString(source);
    {
        // The inner block closes the record again before it is opened for write further down.
        TAcDbObjectPtr<AcDbLayerTableRecord> rec(sourceId, AcDb::kForRead);
        if (rec && rec->isLocked())
        {
            acutPrintf(L"\n 无法删除已经锁定的图层！");
            return;
        }
    }
    CString question;
    question.Format(L"\n您确定要把%s图层合并到%s图层上吗? 且删除%s图层?", static_cast<const wchar_t*>(source),
                    static_cast<const wchar_t*>(target), static_cast<const wchar_t*>(source));
    if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;

    TPickEntSet set;
    if (SelectAllOnLayer(set, source) == RTNORM)
        MoveAll(set, target);
    // The host does not let the current layer be erased, so "0", which every drawing has, takes
    // its place.
    if (CurrentLayerName().CompareNoCase(source) == 0)
        LUSetVar(L"CLAYER", L"0");

    AcDbObjectIdArray ids;
    ids.append(sourceId);
    uint32_t count = 0;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // Entities inside block definitions are not reached by an "X" selection, and one that could
    // not be moved stays behind too; either still refers to the layer. The record is then kept,
    // though the moves already made stand. The null test comes first so that no null id is
    // counted.
    if (sourceId.isNull() || db->countHardReferences(ids, &count) != Acad::eOk || count > 0)
    {
        acutPrintf(L"\n 图层存在引用.无法删除图层！");
        return;
    }
    TAcDbObjectPtr<AcDbLayerTableRecord> rec(sourceId, AcDb::kForWrite);
    if (!rec || rec->erase() != Acad::eOk)
        acutPrintf(L"\n 无法删除图层记录！");
}

// Each prompt has three outcomes: a pick gives a layer, Esc ends the command, and Enter asks for
// the product's own choice. For the target that choice is the table in GetConvertTargetLayer,
// then, in the water product, the dialog.
void CmdConvertLayer()
{
    TEntitySet ent;
    int rc = SelectEntity(L"\n请选择要转换图层(源)上的任意图元:<转换成璇枢图层>", ent);
    if (rc != RTNORM)
    {
        // Enter asks for the water product's conversion; Esc asks for nothing.
        if (rc != RTCAN && g_nProductId == kWaterProduct)
            SendToDocument(L"ChangeLayer2Kuv ");
        return;
    }
    const CString source = LayerOf(ent);
    CString target;
    rc = SelectEntity(L"\n请选择要转换图层(目标)上的任意图元:<转换成璇枢相应图层>", ent);
    if (rc == RTNORM)
        target = LayerOf(ent);
    else if (rc == RTCAN)
        return;
    else
    {
        // With source "SB", Enter gives the layer in LAY_KUV_PUMP without a further question.
        target = GetConvertTargetLayer(source);
        if (!target.IsEmpty())
            InitLayer(target, 1);
        else
        {
            if (g_nProductId != kWaterProduct)
                return;
            CString chosen;
            if (!ChooseKuvLayer(chosen))
                return;
            TPickEntSet set;
            const bool any = SelectAllOnLayer(set, source) == RTNORM;
            // Here the entities keep their source layer and gain only the tag.
            if (chosen == kArchTagMarker)
            {
                if (any)
                    TagAll(set);
                return;
            }
            InitLayer(chosen, 1);
            if (any)
                MoveAll(set, chosen);
            return;
        }
    }
    // Covers a picked target as well as one from the table, for instance when the source already
    // is the standard layer.
    if (source.CompareNoCase(target) == 0)
        return;
    TPickEntSet set;
    if (SelectAllOnLayer(set, source) == RTNORM)
        MoveAll(set, target);
    acutPrintf(L"\n%s层 已经成功转换到 %s层了！", static_cast<const wchar_t*>(source),
               static_cast<const wchar_t*>(target));
}
