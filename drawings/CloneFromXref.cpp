// "tckl": the picks in an external reference, raising them to the block
// references that hold them, and the two ways of cloning: every entity on
// the picked layers, or exactly the picked entities.
#include "drawings/ExternRefClone.h"

#include "layers/LayerData.h"
#include "platform/host/database.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/entname.h"
#include "platform/host/pick.h"
#include "platform/host/symtab.h"
#include "platform/kernel/zorexport.h"

#include <algorithm>

namespace
{
const wchar_t* const kCountMessage = L"\n成功克隆%d个实体！";

// An entity of a block is one entity for every insertion of the block: a
// pick repeats an earlier one only through the same insertions.
bool PickedBefore(const SClonePickArray& picks, const TEntitySet& ent, const SClonePick& pick)
{
    // Containers are compared in full and in order: a line of a block picked through two
    // insertions makes two picks, picked twice through one insertion it makes one.
    return std::any_of(picks.begin(), picks.end(),
                       [&](const SClonePick& p)
                       { return p.entity == ent && p.containers == pick.containers; });
}
} // namespace

// Offers "A" as a keyword at this prompt. The caller takes the RTKWORD status as the choice of
// single cloning, in which case the entity and the pick are not filled.
int CExternRefClone::PickFirstReference(const wchar_t* prompt, TEntitySet& ent, SClonePick& pick)
{
    ZorExport::InitGetBegin(0, L"A");
    int status = PickReference(prompt, ent, pick);
    ZorExport::InitLocalMsg(0);
    return status;
}

// Fills the outputs on RTNORM alone; with another status they keep what they held.
int CExternRefClone::PickReference(const wchar_t* prompt, TEntitySet& ent, SClonePick& pick)
{
    ads_name picked = {0, 0};
    ads_point pt = {0, 0, 0};
    ads_matrix xform;
    resbuf* containers = nullptr;
    // Besides the entity this yields the matrix from the entity's own coordinates to the world and
    // the chain of block references around it, the innermost first.
    int status = acedNEntSelP(prompt, picked, pt, 0, xform, &containers);
    if (status == RTNORM)
    {
        ent.Set(picked);
        pick.point = TADSGePoint3d(pt[0], pt[1], pt[2]);
        pick.matrix = AcGeMatrix3d(xform);
        // The caller may pass a pick used before, whose old containers would otherwise mix with
        // the new ones.
        pick.containers.clear();
        for (const resbuf* rb = containers; rb; rb = rb->rbnext)
        {
            AcDbObjectId id;
            if (rb->restype == RTENAME && acdbGetObjectId(id, rb->resval.rlname) == Acad::eOk)
                pick.containers.push_back(id);
        }
    }
    // The container list belongs to the caller of the pick and is released whatever the status.
    acutRelRb(containers);
    return status;
}

// A block that does not open counts as model space, so RaiseToOwningReferences leaves such a pick
// as it is.
bool CExternRefClone::IsNotModelSpace(AcDbObjectId block)
{
    AcDbBlockTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, block, AcDb::kForRead) != Acad::eOk)
        return false;
    bool other = CString(rec->name().c_str()).CompareNoCase(L"*Model_Space") != 0;
    rec->close();
    return other;
}

bool CExternRefClone::IsXrefBlock(AcDbObjectId block)
{
    AcDbBlockTableRecord* rec = nullptr;
    // A block that does not open counts as no external reference; its reference is then treated
    // like an ordinary piece and judged by its layer.
    if (acdbOpenObject(rec, block, AcDb::kForRead) != Acad::eOk)
        return false;
    bool xref = rec->isFromExternalReference();
    rec->close();
    return xref;
}

CString CExternRefClone::GetBareLayerName(const AcDbEntity* ent)
{
    CString name(ent->layer().c_str());
    StripXrefPrefix(name);
    return name;
}

bool CExternRefClone::FindOwningReference(AcDbObjectId owner, const AcGeMatrix3d&,
                                          const std::vector<AcDbObjectId>& containers,
                                          AcDbObjectId& reference)
{
    // Every insertion of the block maps the block's origin to the same
    // point under the pick's matrix, so the place cannot tell them apart;
    // the pick's containers can.
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, owner, AcDb::kForRead) != Acad::eOk)
        return false;
    AcDbObjectIdArray refs;
    // With true the host lists direct references only, those that insert this very block, not the
    // ones that reach it through another block.
    block->getBlockReferenceIds(refs, true);
    block->close();
    for (const AcDbObjectId& id : refs)
        if (std::find(containers.begin(), containers.end(), id) != containers.end())
        {
            reference = id;
            return true;
        }
    return false;
}

// Raises by one level: a line of block B, itself inserted in block A, becomes the reference to B
// and not the one to A. Matrix and containers still describe the entity first picked, and
// CloneSingles counts on that. A pick whose owner is the model space, or whose reference is not
// found, stays unchanged.
void CExternRefClone::RaiseToOwningReferences(SClonePickArray& picks)
{
    for (SClonePick& pick : picks)
    {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, pick.entity.GetId(), AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObjectId owner = ent->ownerId();
        ent->close();
        if (!IsNotModelSpace(owner))
            continue;
        AcDbObjectId reference;
        if (FindOwningReference(owner, pick.matrix, pick.containers, reference))
            pick.entity.Set(reference);
    }
}

// Case is ignored, as the host does for layer names: "Wall" and "WALL" are one layer.
bool CExternRefClone::HasLayerName(const SLayerNameList& layers, const CString& name)
{
    return std::any_of(layers.begin(), layers.end(),
                       [&](const CString& layer) { return layer.CompareNoCase(name) == 0; });
}

void CExternRefClone::CollectLayers(const SClonePickArray& picks, SLayerNameList& layers)
{
    for (const SClonePick& pick : picks)
    {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, pick.entity.GetId(), AcDb::kForRead) != Acad::eOk)
            continue;
        // The name is copied out before the entity is closed, after which it must not be read.
        CString bare = GetBareLayerName(ent);
        ent->close();
        if (!HasLayerName(layers, bare))
            layers.push_back(bare);
    }
}

// Takes over the clone: on false it is already deleted, so the caller must not touch it again.
bool CExternRefClone::AddClone(AcDbEntity* clone)
{
    if (!ZorExport::AddToCurrentSpace(clone, 1, nullptr).isNull())
        return true;
    delete clone;
    return false;
}

// Explodes one reference and clones the pieces on the wanted layers. Ordinary block references
// among them are cloned whole and judged by their own layer, not by the layers inside them.
void CExternRefClone::CloneExplodedByLayers(const AcDbBlockReference* reference, const SLayerNameList& layers,
                                            int& counter)
{
    // No piece could match an empty list, so the explode is spared.
    if (layers.empty())
        return;
    // The pieces carry the reference's transform: they lie where they are seen.
    AcDbVoidPtrArray pieces;
    reference->explode(pieces);
    for (void* p : pieces)
    {
        auto* piece = AcDbEntity::cast(static_cast<AcRxObject*>(p));
        if (!piece)
            continue;
        auto* ref = AcDbBlockReference::cast(piece);
        // A nested external reference is entered whatever layer it lies on, since the wanted
        // entities may be inside it.
        if (ref && IsXrefBlock(ref->blockTableRecord()))
        {
            CloneExplodedByLayers(ref, layers, counter);
            continue;
        }
        if (!HasLayerName(layers, GetBareLayerName(piece)))
            continue;
        // CloneEntity gives null for what it cannot bring over; the counter rises only for clones
        // that reached the drawing.
        if (AcDbEntity* clone = CloneEntity(piece); clone && AddClone(clone))
            ++counter;
    }
    // The exploded pieces belong to this function, and the clones are objects of their own, so the
    // pieces can go now.
    ZorExport::ReleaseEntSet(pieces);
}

void CExternRefClone::CloneXrefByLayers(const SLayerNameList& layers, int& counter)
{
    AcDbEntity* ent = nullptr;
    if (acdbOpenObject(ent, m_xref.GetId(), AcDb::kForRead) != Acad::eOk)
        return;
    if (auto* ref = AcDbBlockReference::cast(ent))
        CloneExplodedByLayers(ref, layers, counter);
    ent->close();
}

void CExternRefClone::CloneByLayers(SClonePickArray& picks)
{
    // Raising comes first: for a line inside a block the layer of the block's reference is then
    // collected, and that is the layer the exploded pieces are compared by.
    RaiseToOwningReferences(picks);
    SLayerNameList layers;
    CollectLayers(picks, layers);
    int counter = 0;
    CloneXrefByLayers(layers, counter);
    acutPrintf(kCountMessage, counter);
}

void CExternRefClone::CloneSingles(SClonePickArray& picks)
{
    RaiseToOwningReferences(picks);
    int counter = 0;
    for (const SClonePick& pick : picks)
    {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, pick.entity.GetId(), AcDb::kForRead) != Acad::eOk)
            continue;
        if (AcDbEntity* clone = CloneEntity(ent))
        {
            // A reference clone starts with the source's own transform T,
            // while the matrix maps the picked entity's coordinates: the
            // space the source lies in is matrix x T^-1.
            AcGeMatrix3d place = pick.matrix;
            // With the external reference moved by (100,0) and a block reference at (10,0) inside
            // it, the matrix moves by (110,0) and T by (10,0). Their quotient moves by (100,0), so
            // the clone goes from (10,0) to (110,0). Other entities start in their own coordinates
            // and take the matrix unchanged.
            if (auto* ref = AcDbBlockReference::cast(ent))
                place = pick.matrix * ref->blockTransform().inverse();
            clone->transformBy(place);
            if (AddClone(clone))
                ++counter;
        }
        ent->close();
    }
    acutPrintf(kCountMessage, counter);
}

void CmdCloneFromXref()
{
    CExternRefClone context;
    TEntitySet xref;
    // Restricts the selection to block references. The list is needed for repeated tries, so it is
    // released at both ways out of the loop.
    resbuf* filter = acutBuildList(RTDXF0, L"INSERT", 0);
    for (;;)
    {
        if (SelectEntity(L"\n外部参照<退出>：", xref, filter) != RTNORM)
        {
            acutRelRb(filter);
            return;
        }
        if (IsExternalBlock(xref))
            break;
        acutPrintf(L"\n不是外部参照请重新选择!");
    }
    acutRelRb(filter);
    // CloneXrefByLayers opens this reference, so it must be set before CloneByLayers runs.
    context.m_xref = xref;

    SClonePickArray picks;
    TPickEntSet picked;
    SClonePick pick;
    TEntitySet ent;
    // The first answer decides the mode: an entity starts cloning by layers, the keyword cloning
    // of single entities, and another status ends the command with nothing cloned.
    int status = context.PickFirstReference(L"\n请选择参考图元进行克隆[单体克隆（A）]<退出>:", ent, pick);
    if (status == RTNORM)
    {
        picked.Add(ent);
        pick.entity = ent;
        picks.push_back(pick);
        for (;;)
        {
            SClonePick next;
            if (context.PickReference(L"\n请选择下一个参考实体", ent, next) != RTNORM)
                break;
            // Just a repeat of the first pick is skipped here; other repeats do no harm, because
            // CollectLayers takes a layer name once.
            if (ent == picks.front().entity)
                continue;
            next.entity = ent;
            picks.push_back(next);
        }
        context.CloneByLayers(picks);
    }
    else if (status == RTKWORD)
    {
        for (;;)
        {
            SClonePick next;
            if (context.PickReference(L"\n请选择克隆实体", ent, next) != RTNORM)
                break;
            // The cheap test on the entity goes first; the containers are compared when the entity
            // was picked before.
            if (picked.In(ent) && PickedBefore(picks, ent, next))
                continue;
            picked.Add(ent);
            next.entity = ent;
            picks.push_back(next);
        }
        context.CloneSingles(picks);
    }
}
