/*
 * Switches layers on or off, or erases what lies on them, according to the entities the user
 * picks. CmdOpenSelLayer and CmdCloseSelLayer refill the shared list g_lstClosedLayers, clearing
 * it only once a pick has succeeded. Closing by pick follows one of two paths: an external
 * reference leads to repeated picks inside it, other entities to a loop of plain picks. Both paths
 * switch layers off through CloseLayerWithPair.
 */
#include "layers/LayerSwitch.h"

#include "layers/LayerData.h"
#include "layers/LayerPattern.h"
#include "layers/SelLayerNames.h"
#include "piping/PipeKinds.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/extents.h"
#include "platform/host/pick.h"
#include "platform/host/selection.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "toolkit/DbHelpers.h"

#include <cwchar>
#include <cwctype>

// A second name for g_OpenCloseLayerNames, not a copy: a change through either name shows in both.
TWCStringList& g_lstClosedLayers = g_OpenCloseLayerNames;

namespace
{
const wchar_t* const kCloseSelPrompt = L"请选择关闭层上的图元或外部参照上的图元<退出>:";

CString LayerOf(const TEntitySet& ent)
{
    CString layer;
    ent.GetData(8, layer);
    return layer;
}

bool ContainsNoCase(const wchar_t* text, const wchar_t* part)
{
    CString a(text), b(part);
    a.MakeUpper();
    b.MakeUpper();
    return a.Find(b) >= 0;
}

// Every entity of the drawing, model space and layouts, on the layer.
int SelectAllOnLayer(TPickEntSet& set, const wchar_t* layer)
{
    TRBList filter(0, L"*");
    filter.Append(8, EscapeWildcardName(layer));
    return set.Get(L"X", filter);
}

// Repeats until a pick fails, so Enter, Esc or a click on empty space ends it. The layer of the
// nested entity is closed, except for layer "0", where the layer of the reference around it is
// looked up.
void CloseNestedXrefLayers(const TEntitySet& xref)
{
    for (;;)
    {
        ads_name ename;
        ads_point pt;
        ads_matrix xform;
        resbuf* refs = nullptr;
        if (acedNEntSelP(L"\n外部参照！请继续选择外部参照上要关闭的图元<退出>: ", ename, pt, 0, xform,
                         &refs) != RTNORM)
            break;
        // The chain lists the blocks around the picked entity. It is not used here, but the caller
        // owns it and must release it.
        acutRelRb(refs);
        TEntitySet nested(ename);
        CString layer = LayerOf(nested);
        if (layer.CompareNoCase(L"0") == 0)
        {
            // An entity on "0" shows the layer of the reference holding it.
            AcDbObjectId ownerId;
            CString ownerName;
            TAcDbObjectPtr<AcDbEntity> ent(nested.GetId(), AcDb::kForRead);
            if (ent)
            {
                // The owner is the block record the entity is defined in. If that is model space
                // there is no reference around it, so the layer stays "0" and CloseLayerWithPair
                // refuses it.
                ownerId = ent->ownerId();
                TAcDbObjectPtr<AcDbBlockTableRecord> owner(ownerId, AcDb::kForRead);
                std::wstring name;
                if (owner && owner->getName(name) == Acad::eOk)
                    ownerName = name.c_str();
            }
            // The host spells it "*Model_Space".
            if (!ownerId.isNull() && !ContainsNoCase(ownerName, L"MODEL_SPACE"))
            {
                // The pick comes in user coordinates while GetNestedRefLayerAt compares in world
                // coordinates; with a rotated or shifted UCS the raw point would miss the
                // reference.
                TADSGePoint3d ucs(pt[0], pt[1], pt[2]);
                TADSGePoint3d wcs = UcsToWcs(ucs, 0);
                layer = GetNestedRefLayerAt(xref, AcGePoint3d(wcs.x, wcs.y, wcs.z), ownerId);
            }
        }
        CloseLayerWithPair(layer);
        g_lstClosedLayers.AppendCopy(layer);
    }
}
} // namespace

void CmdOpenAllLayer()
{
    if (g_nProductId == 14)
    {
        // The water product's own module knows its pipe layers.
        acDocManager->sendStringToExecute(acDocManager->curDocument(), L"SetAllPipeLayOpen ", true, false,
                                          false);
        return;
    }
    TSymbolStringList layers(L"LAYER", nullptr, 0);
    for (int i = 0; i < layers.Length(); ++i)
    {
        // Layers already on are skipped, so the document is locked only for a real change, and for
        // one layer at a time.
        if (IsLayerOn(layers[i]))
            continue;
        // Also run transparently and from the layer bar.
        AcAxDocLock lock(acdbHostApplicationServices()->workingDatabase());
        SetLayerOnOff(layers[i], 1);
    }
}

void CmdOpenSelLayer()
{
    TPickEntSet set;
    if (SelectEntities(L"请选择打开层上的图元 <退出>:", set) != RTNORM)
        return;
    // Cleared after the prompt, so a cancelled command leaves the earlier list intact.
    g_lstClosedLayers.Reset();
    TWCStringList keep;
    for (int i = 0; i < set.Length(); ++i)
    {
        CString layer = LayerOf(set[i]);
        // Index gives a negative number for a name not yet in the list, so several picks on one
        // layer keep it once.
        if (keep.Index(layer, 0) < 0)
            keep.AppendCopy(layer);
    }
    TSymbolStringList layers(L"LAYER", nullptr, 0);
    // With layers A, B and C and a pick on B, B is switched on, and A and C are switched off and
    // listed. A layer that was already off is listed too, and "0" gets no exception here.
    for (int i = 0; i < layers.Length(); ++i)
    {
        if (keep.Index(layers[i], 0) >= 0)
            SetLayerOnOff(layers[i], 1);
        else
        {
            SetLayerOnOff(layers[i], 0);
            g_lstClosedLayers.AppendCopy(layers[i]);
        }
    }
}

void CmdCloseSelLayer()
{
    // Drops entities selected beforehand, so that the prompt asks for a fresh pick.
    acedSSSetFirst(nullptr, nullptr);
    TEntitySet ent;
    if (SelectEntity(kCloseSelPrompt, ent) != RTNORM)
        return;
    g_lstClosedLayers.Reset();
    // Object snap would pull a pick point to nearby geometry, and the nested lookup depends on
    // where the point really lies.
    TPushAcadVar<int, 0> osmode(L"OSMODE", 0);
    if (IsExternalBlock(ent))
    {
        CloseNestedXrefLayers(ent);
        return;
    }
    // The first pick is already in hand, so the body runs before the next prompt.
    do
    {
        CString layer = LayerOf(ent);
        CloseLayerWithPair(layer);
        // A pipe layer takes the text layer of its system with it; for other layers the name is
        // empty and nothing more is closed.
        CString textLayer = GetTextLayBySys(GetPipeSysByLayer(layer));
        if (!textLayer.IsEmpty())
        {
            CloseLayerWithPair(textLayer);
            g_lstClosedLayers.AppendCopy(textLayer);
        }
        g_lstClosedLayers.AppendCopy(layer);
    } while (SelectEntity(kCloseSelPrompt, ent) == RTNORM);
}

void CmdEraseSelLayer()
{
    TPickEntSet set;
    if (SelectEntities(L"请选择删除层上的图元 <退出>:", set) != RTNORM)
        return;
    for (int i = 0; i < set.Length(); ++i)
    {
        // The picks may share layers. With three picks on "PIPE", the first pass erases everything
        // there, and the next two find no layer to read.
        CString layer = LayerOf(set[i]);
        if (layer.IsEmpty())
            continue; // erased with an earlier layer
        TPickEntSet all;
        if (SelectAllOnLayer(all, layer) == RTNORM)
            all.Erase();
    }
}

void CloseLayerWithPair(const wchar_t* layerName)
{
    // Null becomes an empty name, which gets the same refusal as "0".
    CString name(layerName ? layerName : L"");
    if (name.IsEmpty() || name == L"0")
    {
        acutPrintf(L"\n0层不能关闭！");
        return;
    }
    SetLayerOnOff(name, 0);
    // "PLAN|AXIS" has the bar at position 4, so Left(4) keeps "PLAN" and the pair is
    // "PLAN|AXIS_TEXT". A plain "AXIS" without the bar has no pair.
    int pos = name.Find(L"|AXIS");
    if (pos >= 0)
        SetLayerOnOff(name.Left(pos) + L"|AXIS_TEXT", 0);
    pos = name.Find(L"|WINDOW");
    if (pos >= 0)
        SetLayerOnOff(name.Left(pos) + L"|WINDOW_TEXT", 0);
    acutPrintf(L"\n已经成功把%s层关闭！", static_cast<const wchar_t*>(name));
}

CString GetNestedRefLayerAt(TEntitySet xref, const AcGePoint3d& worldPoint, AcDbObjectId blockId)
{
    CString result;
    TAcDbObjectPtr<AcDbBlockReference> ref(xref.GetId(), AcDb::kForRead);
    if (!ref)
        return result;
    // Takes points from the block's own coordinates to those of the space the reference stands in.
    AcGeMatrix3d xform = ref->blockTransform();
    CString blockName;
    xref.GetData(2, blockName);
    ref.Close();

    AcDbBlockTable* table = nullptr;
    if (acdbHostApplicationServices()->workingDatabase()->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return result;
    AcDbBlockTableRecord* rec = nullptr;
    Acad::ErrorStatus es = table->getAt(blockName, rec, AcDb::kForRead);
    // The record was opened by getAt on its own, so the table can be closed before the result is
    // checked, which covers both outcomes.
    table->close();
    if (es != Acad::eOk)
        return result;
    // The translation on the right is applied first: with the base point at x = 100 and a
    // reference that only moves by 500, x = 130 becomes 30 and then 530.
    if (rec->isFromExternalReference())
        xform = xform * AcGeMatrix3d::translation(AcGePoint3d::kOrigin - rec->origin());
    AcDbBlockTableRecordIterator* it = nullptr;
    if (rec->newIterator(it, true, true) == Acad::eOk)
    {
        for (; !it->done(); it->step(true, true))
        {
            AcDbEntity* ent = nullptr;
            if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk)
                continue;
            bool hit = false;
            // Only references to the block that holds the picked entity count; everything else is
            // closed and passed over.
            if (auto* nested = AcDbBlockReference::cast(ent); nested && nested->blockTableRecord() == blockId)
            {
                AcDbExtents ext;
                if (nested->getGeomExtents(ext) == Acad::eOk)
                {
                    ext.transformBy(xform);
                    const AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
                    // Only x and y are compared, since a pick says little about height. A box from
                    // x = 1000 to 1200 accepts points strictly between 950 and 1250.
                    hit = worldPoint.x > lo.x - 50 && worldPoint.x < hi.x + 50 && worldPoint.y > lo.y - 50 &&
                          worldPoint.y < hi.y + 50;
                }
                // Set for each matching reference before the hit is tested: a hit stops the loop
                // with its layer, otherwise the last match stands.
                result = nested->layer().c_str();
            }
            ent->close();
            if (hit)
                break;
        }
        // The iterator belongs to the caller and is deleted before its block record is closed.
        delete it;
    }
    rec->close();
    return result;
}
