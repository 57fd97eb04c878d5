/*
 * Classifies drawing objects by opening them for reading, casting them to a class and comparing
 * the name or library description of their block. GetEquipNameById sends equipment to
 * NameEquipment and fittings to NameFitting. The sprinkler and hydrant tests share the helpers
 * that fetch the equipment's block name and compare it with members of the system library. An
 * object of another class yields an empty name, which matches no member, so these tests need no
 * class check of their own.
 */
#include "piping/EquipIdentify.h"

#include "piping/BlockLookups.h"
#include "platform/host/ads.h"
#include "platform/host/geometry.h"
#include "platform/kernel/kglobals.h"
#include "platform/pipe/pipesymbols.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PickHelpers.h"
#include "toolkit/SeriesLabel.h"

#include <algorithm>
#include <initializer_list>

namespace
{
// The system library's members as block names.
CString SysMember(const wchar_t* member)
{
    // The member 00000125 becomes "$kuvsys$00000125". The prefix has to stay in lower case,
    // because ContainsMember looks for it in a lowered name.
    return CString(L"$kuvsys$") + member;
}

bool EqualsMember(const CString& blockName, std::initializer_list<const wchar_t*> members)
{
    return std::any_of(members.begin(), members.end(),
                       [&](const wchar_t* m) { return blockName.CompareNoCase(SysMember(m)) == 0; });
}

bool ContainsMember(const CString& blockName, std::initializer_list<const wchar_t*> members)
{
    // Find is case-sensitive, unlike the comparison in EqualsMember. Text before or after the
    // member does not prevent a match here.
    CString lower = blockName;
    lower.MakeLower();
    return std::any_of(members.begin(), members.end(),
                       [&](const wchar_t* m) { return lower.Find(SysMember(m)) >= 0; });
}

// Holds an object open for reading while the wrapper lives, so a pointer from get() must not be
// kept longer than that. An object of another class gives null; test the wrapper before using the
// arrow.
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

CString EquipmentBlockName(AcDbObjectId id)
{
    TReadAs<TDbEquipment> equip(id);
    return equip ? GetBlkNameById(equip->GetBlockId()) : CString();
}

// The library description of a library block name's member.
CString BlockDescription(const CString& blockName)
{
    CString library, member;
    SplitBlkStr(blockName, library, member);
    return GetLibMemberDesName(ZorGeLib::g_sDwbPath, library, member);
}

// Loads the library reference as a block: true with its name.
bool LoadReference(const wchar_t* reference, CString& blockName)
{
    wchar_t loaded[256];
    // On failure blockName keeps what it held, and NameEquipment relies on this to leave its
    // earlier choice in place.
    if (LoadLibReference(reference, loaded, 256) != RTNORM)
        return false;
    blockName = loaded;
    return true;
}

struct SNamedSprinkler
{
    const wchar_t* member;
    // Null when the name depends on whether the equipment stands upright.
    const wchar_t* name;
};

const SNamedSprinkler kSprinklers[] = {
    {L"00000125", nullptr},           {L"00000128", L"上下喷头"},       {L"00000529", L"水喷雾喷头"},
    {L"00000540", L"直立型水幕喷头"}, {L"00000541", L"下垂型水幕喷头"}, {L"00000129", L"侧墙喷头"},
    {L"00000131", L"侧喷喷头"},
};

// Every class test below uses first, the block the equipment is drawn with, while blockName may
// move on to a replacement. The kind is set only at the end of each naming path: a return on a
// failed load leaves it as the caller passed it.
int NameEquipment(const TDbEquipment* equip, CString& blockName, CString& name, int& kind)
{
    const CString first = GetBlkNameById(equip->GetBlockId());
    blockName = first;
    // Two plan hydrants are named after a member of their own.
    const struct
    {
        const wchar_t* member;
        const wchar_t* named;
    } kHydrants[] = {{L"00000434", L"00000427"}, {L"00000435", L"00000421"}};
    for (const auto& h : kHydrants)
    {
        if (first.CompareNoCase(SysMember(h.member)) != 0)
            continue;
        wchar_t loaded[256];
        // The replacement member has to load; without it the result is 0, with blockName still the
        // equipment's own block.
        if (LoadLibMember(ZorGeLib::g_sDwbPath, L"Kuvsys", h.named, loaded, 256) != RTNORM)
            return 0;
        blockName = loaded;
    }
    if (EqualsMember(first, {L"00000225", L"00000172", L"00000125"}))
    {
        const CString reference = equip->GetSysBlockRef();
        // Stored before the load, so that after a failure blockName holds the text of the
        // reference. Name and kind are then still untouched.
        blockName = reference;
        if (!LoadReference(reference, blockName))
            return 1;
    }

    for (const SNamedSprinkler& s : kSprinklers)
    {
        if (first.CompareNoCase(SysMember(s.member)) != 0)
            continue;
        if (!s.name)
        {
            // Member 00000125 has already taken the block of its own reference above. A pendent
            // one keeps that block; an upright one exchanges it for member 00000443.
            const bool upright = equip->IsUpright() != 0;
            name = upright ? L"直立型喷头" : L"下垂型喷头";
            if (upright && !LoadReference(L"KuvSys(00000443)", blockName))
                return 1;
        }
        else
        {
            name = s.name;
            // Of the sprinklers with a fixed name, only this one is given another block.
            if (first.CompareNoCase(SysMember(L"00000128")) == 0 &&
                !LoadReference(L"KuvSys(00000444)", blockName))
                return 1;
        }
        kind = 2;
        return 1;
    }

    // A block name without "$" has no library description to read. The name then stays as it was,
    // but the equipment still counts as recognised.
    if (blockName.Find(L'$') >= 0)
    {
        name = BlockDescription(blockName);
        // The description is cut at the first dash and then at the first bracket: "ABC-1(x)"
        // becomes "ABC-1(x)" up to the dash, that is "ABC". One at position 0 is ignored, so the
        // cut cannot empty the name.
        int dash = name.Find(L'-');
        if (dash >= 1)
            name = name.Left(dash);
        int paren = name.Find(L'(');
        if (paren >= 1)
            name = name.Left(paren);
    }
    kind = 2;
    return blockName.IsEmpty() ? 0 : 1;
}

// 1 for 2 interfaces whose pipes run parallel ("变径"), else 0 ("弯头").
int FittingPipesParallel(const TDbPipeNode* node)
{
    // The node must have two interfaces, as both are read without a check; NameFitting calls this
    // only for a count of 2.
    AcGeVector3d dirs[2];
    for (int i = 0; i < 2; ++i)
    {
        TReadAs<TDbPipe> pipe(node->GetInterfaceAt(i)->GetConnectedId());
        if (!pipe)
            continue; // a zero vector
        AcGePoint3d s = pipe->GetStartPoint(), e = pipe->GetEndPoint();
        dirs[i] = AcGeVector3d(e.x - s.x, e.y - s.y, 0.0);
    }
    // Only the plan direction counts, since z was set to 0, and opposite directions are parallel
    // too. (1,0) and (-2,0) give 1, while (1,0) and (0,1) give 0.
    return dirs[0].isParallelTo(dirs[1], AcGeContext::gTol) ? 1 : 0;
}

int NameFitting(const TDbPipeNode* node, CString& name, int& kind)
{
    kind = 3;
    switch (node->GetInterfaceCount())
    {
    case 1:
        name = L"堵头";
        return 1;
    case 2:
        name = FittingPipesParallel(node) ? L"变径" : L"弯头";
        return 1;
    case 3:
        name = L"三通";
        return 1;
    case 4:
        name = L"四通";
        return 1;
    // No interface, or more than four, is not recognised, and the name is left alone.
    default:
        return 0;
    }
}

template <class T> int IsOfClass(AcDbObjectId id)
{
    return TReadAs<T>(id) ? 1 : 0;
}

// The hydrant's description, empty for anything but equipment.
CString EquipmentDescription(AcDbObjectId id)
{
    CString blockName = EquipmentBlockName(id);
    return blockName.IsEmpty() ? CString() : BlockDescription(blockName);
}
} // namespace

int GetEquipNameById(AcDbObjectId id, CString& blockName, CString& name, int& kind)
{
    blockName.Empty();
    // Keeps the object open for the whole naming, because equip and node point into it. A fitting
    // returns with the block name empty.
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
    if (const TDbEquipment* equip = TDbEquipment::cast(obj.get()))
        return NameEquipment(equip, blockName, name, kind);
    if (const TDbPipeNode* node = TDbPipeNode::cast(obj.get()))
        return NameFitting(node, name, kind);
    return 0;
}

CString GetEquipBlkName(TEntitySet ent)
{
    if (!ent)
        return CString();
    TAcDbObjectPtr<AcDbObject> obj(ent.GetId(), AcDb::kForRead);
    if (const TDbEquipment* equip = TDbEquipment::cast(obj.get()))
        return GetBlkNameById(equip->GetBlockId());
    if (const TDbPipeValve* valve = TDbPipeValve::cast(obj.get()))
        return GetBlkNameById(valve->GetBlockId());
    CString name;
    // Group 2 of an INSERT is its block name.
    if (ent.Is(L"INSERT"))
        ent.GetData(2, name);
    return name;
}

TEntitySet GetEquipmentByPt(TADSGePoint3d& pt, int half, const wchar_t* layer)
{
    TPickEntSet set;
    TRBList filter(0, L"ZOR_EQUIPMENT");
    filter.Append(8, layer ? layer : L"");
    // The caller's point is in world coordinates, while the pick takes a UCS point.
    GetPointPickSet(WcsToUcs(pt, 0), set, filter, half);
    if (set.Length() != 1)
        return TEntitySet();
    TReadAs<TDbEquipment> equip(set.GetId(0));
    // The point moves only if the entity opens as equipment; the entity is returned in either
    // case.
    if (equip)
        pt = TADSGePoint3d(equip->GetPosition());
    return set[0];
}

int IsAppandEquip(TDPtrList<AcDbObjectId>& list, AcDbObjectId id)
{
    if (!IsEquipment(id))
        return 0;
    // Compares the ids and not the pointers, and steps over null entries.
    for (int i = 0; i < list.Length(); ++i)
        if (list[i] && *list[i] == id)
            return 0;
    // The list stores pointers, so it is given a heap copy that outlives the parameter.
    list.Append(new AcDbObjectId(id));
    return 1;
}

CString GetWellName(AcDbObjectId id)
{
    TReadAs<TDbWell> well(id);
    return well ? CString(well->GetNumber()) : CString();
}

CString GetWellName(TEntitySet ent)
{
    return !ent ? CString() : GetWellName(ent.GetId());
}

int IsEquipment(AcDbObjectId id)
{
    return IsOfClass<TDbEquipment>(id);
}

int IsValve(AcDbObjectId id)
{
    return IsOfClass<TDbPipeValve>(id);
}

int IsPipeLabel(AcDbObjectId id)
{
    return IsOfClass<TDbPipeLabel>(id);
}

int IsPool(AcDbObjectId id)
{
    return IsOfClass<TDbPool>(id);
}

int IsWell(AcDbObjectId id)
{
    CString blockName, name;
    int kind = 0;
    // The result can be ignored: an object that is not recognised leaves the name empty, and the
    // search below fails. This call may load a library block into the drawing, so the test is not
    // purely a read.
    GetEquipNameById(id, blockName, name, kind);
    return name.Find(L"井") >= 0 && !GetWellName(id).IsEmpty() ? 1 : 0;
}

int IsSprinkler(TEntitySet ent)
{
    // The four members of IsSysSprinkler are part of this list. A member added there has to be
    // added here too, or the two tests disagree.
    return !ent ? 0
                : EqualsMember(EquipmentBlockName(ent.GetId()),
                               {L"00000125", L"00000128", L"00000129", L"00000131", L"00000283", L"00000126",
                                L"00000130", L"00000529", L"00000540", L"00000541", L"00000542"});
}

int IsSprinkler(AcDbObjectId id)
{
    return ContainsMember(EquipmentBlockName(id), {L"00000125", L"00000128", L"00000129", L"00000131",
                                                   L"00000529", L"00000540", L"00000541"});
}

int IsSysSprinkler(AcDbObjectId id)
{
    return EqualsMember(EquipmentBlockName(id), {L"00000126", L"00000283", L"00000130", L"00000542"});
}

int IsPlanHydrant(AcDbObjectId id)
{
    return EqualsMember(EquipmentBlockName(id), {L"00000386", L"00000383"});
}

int IsHydrant(TEntitySet ent)
{
    return !ent ? 0 : EquipmentDescription(ent.GetId()).Find(L"消火栓") >= 0;
}

int IsHydrant(AcDbObjectId id)
{
    CString description = EquipmentDescription(id);
    // These two are ruled out first because both texts contain "消火栓" and would pass the last test.
    if (description.Find(L"系统消火栓") >= 0 || description.Find(L"室外消火栓") >= 0)
        return 0;
    return description.Find(L"消火栓") >= 0;
}
