// "tckl": cloning what the user sees inside an attached external reference
// into ordinary entities of the current drawing, with the blocks, layers
// and line types they use mapped to the drawing's own records.
#pragma once

#include "platform/host/acarray.h"
#include "platform/host/geometry.h"
#include "platform/host/objectid.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/tpoint.h"
#include "platform/mfc/cstring.h"

#include <vector>

class AcDbBlockReference;
class AcDbEntity;

// One recorded pick.
struct SClonePick
{
    // The picked entity; after raising, the block reference that holds it.
    TEntitySet entity;
    TADSGePoint3d point{0, 0, 0};
    // From the coordinates the picked entity is defined in to the world.
    AcGeMatrix3d matrix;
    // The references the pick went through, innermost first: what tells
    // two insertions of one block apart.
    std::vector<AcDbObjectId> containers;
};

using SClonePickArray = std::vector<SClonePick>;
using SLayerNameList = std::vector<CString>;

class CExternRefClone
{
public:
    // The chosen external-reference insertion.
    TEntitySet m_xref;

    int PickFirstReference(const wchar_t* prompt, TEntitySet& ent, SClonePick& pick);
    int PickReference(const wchar_t* prompt, TEntitySet& ent, SClonePick& pick);
    void RaiseToOwningReferences(SClonePickArray& picks);
    // The insertion of `owner` among the pick's containers.
    bool FindOwningReference(AcDbObjectId owner, const AcGeMatrix3d& matrix,
                             const std::vector<AcDbObjectId>& containers, AcDbObjectId& reference);
    bool IsNotModelSpace(AcDbObjectId block);

    // Layer mode.
    void CloneByLayers(SClonePickArray& picks);
    void CollectLayers(const SClonePickArray& picks, SLayerNameList& layers);
    bool HasLayerName(const SLayerNameList& layers, const CString& name);
    void CloneXrefByLayers(const SLayerNameList& layers, int& counter);
    void CloneExplodedByLayers(const AcDbBlockReference* reference, const SLayerNameList& layers,
                               int& counter);

    // Single mode.
    void CloneSingles(SClonePickArray& picks);

    bool IsXrefBlock(AcDbObjectId block);
    CString GetBareLayerName(const AcDbEntity* ent);

    // The clone and its symbols.
    AcDbEntity* CloneEntity(const AcDbEntity* ent);
    AcDbObjectId GetLocalBlock(const CString& name);
    AcDbObjectId GetLocalLayer(const CString& name);
    AcDbObjectId GetLocalLinetype(AcDbObjectId linetype);
    CString GetLinetypeName(AcDbObjectId linetype);
    static void StripXrefPrefix(CString& name, const wchar_t* separator = L"|");
    bool ContainsBlockReference(const AcDbEntity* ent);

private:
    // The clone's layer and line type (and its attributes') made local.
    void MapSymbols(const AcDbEntity* source, AcDbEntity* clone);
    // Copies of the source reference's attributes, mapped, for the clone.
    void CloneAttributes(const AcDbBlockReference* source, AcDbBlockReference* clone);
    // Appends a clone to the current space; false (the clone deleted) when
    // the space refuses it.
    bool AddClone(AcDbEntity* clone);
};

void CmdCloneFromXref();
