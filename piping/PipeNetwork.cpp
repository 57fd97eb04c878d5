#include "piping/PipeNetwork.h"

#include "piping/EquipIdentify.h"
#include "platform/pipe/pipeents.h"
#include "platform/pipe/pipesymbols.h"

#include <vector>

namespace
{
const wchar_t* const kPipeClasses = L"ZOR_PIPE,ZOR_PIPECANAL";

// The neighbours of an entity in the order the connections give them,
// leaving out the one it was reached from.
std::vector<AcDbObjectId> Neighbours(const TEntitySet& ent, AcDbObjectId from)
{
    TPickEntSet found;
    if (ent.Is(kPipeClasses))
        GetAllPipeAndNodeByPipe(ent.GetId(), from, found);
    else
        GetAllPipeAndNodeByNode(ent.GetId(), from, found);
    return found.Ids();
}

void AddUnlessSkipped(AcDbObjectId id, AcDbObjectId skip, TPickEntSet& out)
{
    if (!id.isNull() && id != skip)
        out.Add(id);
}
} // namespace

SSearchPipeList::SSearchPipeList()
    : m_nFirst(0), m_nType(0), m_nDN(0), m_nK(0), m_nInSet(0), m_dLength(0.0), m_dSecond(0.0), m_dMarker(0.0),
      m_dThird(0.0), m_dSlope(0.0), m_dFourth(0.0), m_dFifth(0.0), m_dSixth(0.0), m_pParent(nullptr),
      m_pChildren(new TDPtrList<SSearchPipeList>(true))
{
}

SSearchPipeList::~SSearchPipeList()
{
    // Children are detached before they are deleted, so each destructor
    // below finds an empty list and the depth of the tree costs no stack.
    std::vector<SSearchPipeList*> pending;
    auto detachChildren = [&pending](SSearchPipeList* n)
    {
        while (!n->m_pChildren->IsEmpty())
            pending.push_back(n->m_pChildren->Detach(n->m_pChildren->Length() - 1));
    };
    detachChildren(this);
    while (!pending.empty())
    {
        SSearchPipeList* n = pending.back();
        pending.pop_back();
        detachChildren(n);
        delete n;
    }
    delete m_pChildren;
}

int GetNodeType(TEntitySet ent)
{
    if (ent.Is(kPipeClasses))
        return 0;
    if (ent.Is(L"ZOR_WELL"))
        return 3;
    if (ent.Is(L"ZOR_EQUIPMENT"))
    {
        const AcDbObjectId id = ent.GetId();
        return IsSprinkler(id) || IsSysSprinkler(id) || IsPlanHydrant(id) ? 2 : -1;
    }
    if (ent.Is(L"ZOR_POOL"))
        return 4;
    if (ent.Is(L"ZOR_PIPEFITTING"))
        return 1;
    return -1;
}

void GetAllPipeAndNodeByPipe(AcDbObjectId pipe, AcDbObjectId skip, TPickEntSet& out)
{
    TAcDbObjectPtr<AcDbObject> obj(pipe, AcDb::kForRead);
    const TDbPipe* p = TDbPipe::cast(obj.get());
    if (!p)
        return;
    AddUnlessSkipped(p->GetStartNodeId(), skip, out);
    AddUnlessSkipped(p->GetEndNodeId(), skip, out);
}

void GetAllPipeAndNodeByNode(AcDbObjectId node, AcDbObjectId skip, TPickEntSet& out)
{
    TAcDbObjectPtr<AcDbObject> obj(node, AcDb::kForRead);
    const TDbPipeNode* n = TDbPipeNode::cast(obj.get());
    if (!n)
        return;
    for (int i = 0; i < n->GetInterfaceCount(); ++i)
        AddUnlessSkipped(n->GetInterfaceAt(i)->GetConnectedId(), skip, out);
}

int SearchSprinkPipeSys(TEntitySet ent, AcDbObjectId from, SSearchPipeList* node, TPickEntSet& visited)
{
    if (!node)
        return 0;
    // One frame per tree node on the way down: its neighbours and the next
    // one to descend into, which is what a recursive call would hold.
    struct SFrame
    {
        SSearchPipeList* node;
        std::vector<AcDbObjectId> next;
        size_t at;
    };
    std::vector<SFrame> stack;
    // Entering a node: store its entity, find its neighbours, test for a
    // loop and mark them visited; false when the loop closes here.
    auto enter = [&](SSearchPipeList* t, const TEntitySet& e, AcDbObjectId cameFrom)
    {
        t->m_id = e.GetId();
        std::vector<AcDbObjectId> around = Neighbours(e, cameFrom);
        for (AcDbObjectId n : around)
        {
            if (!visited.In(n))
                continue;
            TPickEntSet loop;
            loop.Add(n);
            for (SSearchPipeList* up = t->m_pParent; up; up = up->m_pParent)
                loop.Add(up->m_id);
            loop.Redraw(3);
            return false;
        }
        for (AcDbObjectId n : around)
            visited.Add(n);
        stack.push_back({t, std::move(around), 0});
        return true;
    };
    if (!enter(node, ent, from))
        return 0;
    while (!stack.empty())
    {
        SFrame& top = stack.back();
        if (top.at == top.next.size())
        {
            stack.pop_back();
            continue;
        }
        const TEntitySet n(top.next[top.at++]);
        SSearchPipeList* parent = top.node;
        auto* child = new SSearchPipeList;
        child->m_id = n.GetId();
        child->m_nType = GetNodeType(n);
        child->m_pParent = parent;
        parent->m_pChildren->Append(child);
        // top may move as the stack grows; nothing of it is used after.
        if (!enter(child, n, parent->m_id))
            return 0;
    }
    return 1;
}

SSearchPipeList* GetPipeNodeByName(SSearchPipeList* node, CString label, SSearchPipeList* match)
{
    std::vector<SSearchPipeList*> pending;
    if (node)
        pending.push_back(node);
    while (!pending.empty())
    {
        SSearchPipeList* n = pending.back();
        pending.pop_back();
        if (n->m_nType == 0 && n->m_sNumber == label)
        {
            match = n;
            continue;
        }
        // Reversed onto the stack so that the children come off in order.
        for (int i = n->m_pChildren->Length() - 1; i >= 0; --i)
            pending.push_back(n->m_pChildren->At(i));
    }
    return match;
}
