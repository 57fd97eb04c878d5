// The pipe network as a tree: node types, the neighbours of pipes and
// nodes, the search with its loop answer, and the lookup by label.
#include "piping/PipeNetwork.h"

#include "piping/PipeNetworkCalc.h"
#include "piping/PipeNumbering.h"

#include "platform/host/selection.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/piping/WaterLibraryFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// Links pipes and nodes in a drawing and checks how the network is read into a tree and looked up
// again. link ties objects in both directions, the neighbour functions follow those ties, and
// SearchSprinkPipeSys hangs a tree node under the root for what it reaches while noting it in the
// visited set. The search answers 1 for a proper tree and 0 for a loop or a null root. The long
// chain passes its tree on to the length, numbering and lookup routines as well. The label lookup
// works on a tree built by hand with AddChild and needs no drawing.
class PipeNetworkTest : public WaterLibTest
{
protected:
    // ASSERT_NE can only be used in a function returning void, and it leaves edit alone: with an
    // id of the wrong class the test is marked as failed, fn is not run and the caller carries on.
    template <class T> static void edit(AcDbObjectId id, const std::function<void(T*)>& fn)
    {
        TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForWrite);
        T* t = T::cast(obj.get());
        ASSERT_NE(t, nullptr);
        fn(t);
    }
    template <class T = TDbPipeFitting> static AcDbObjectId node() { return AppendToModel(new T); }
    static AcDbObjectId pipe() { return addPipe({0, 0, 0}, {1000, 0, 0}); }
    // The pipe's ends linked to the nodes and the pipe added to each node's
    // interfaces (null ends stay open).
    static void link(AcDbObjectId p, AcDbObjectId start, AcDbObjectId end)
    {
        // The pipe is edited in a call of its own, so this edit is over before the nodes are
        // opened below.
        edit<TDbPipe>(p,
                      [&](TDbPipe* pp)
                      {
                          pp->SetStartNodeId(start);
                          pp->SetEndNodeId(end);
                      });
        for (AcDbObjectId n : {start, end})
            if (!n.isNull())
                edit<TDbPipeNode>(n, [&](TDbPipeNode* nn) { nn->AddInterface(p); });
    }
    static std::vector<AcDbObjectId> childIds(const SSearchPipeList* t)
    {
        std::vector<AcDbObjectId> out;
        for (int i = 0; i < t->m_pChildren->Length(); ++i)
            out.push_back(t->m_pChildren->At(i)->m_id);
        return out;
    }
};

// The parent's list owns the new node, so the pointer returned must not be deleted and lasts as
// long as the tree.
SSearchPipeList* AddChild(SSearchPipeList* parent, int type, const wchar_t* number)
{
    auto* c = new SSearchPipeList;
    c->m_nType = type;
    c->m_sNumber = number;
    c->m_pParent = parent;
    parent->m_pChildren->Append(c);
    return c;
}
} // namespace

TEST(SSearchPipeList, StartsEmptyWithEveryFieldZero)
{
    SSearchPipeList t;
    EXPECT_TRUE(t.m_id.isNull());
    // Type 0 is also what GetNodeType answers for a pipe, so a node whose type was never set
    // counts as a pipe.
    for (int32_t v : {t.m_nFirst, t.m_nType, t.m_nDN, t.m_nK, t.m_nInSet})
        EXPECT_EQ(v, 0);
    for (double v :
         {t.m_dLength, t.m_dSecond, t.m_dMarker, t.m_dThird, t.m_dSlope, t.m_dFourth, t.m_dFifth, t.m_dSixth})
        EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(t.m_sNumber.IsEmpty());
    EXPECT_EQ(t.m_pParent, nullptr);
    ASSERT_NE(t.m_pChildren, nullptr);
    EXPECT_TRUE(t.m_pChildren->IsEmpty());
    // Because each list owns its nodes, deleting the root frees the whole tree.
    EXPECT_TRUE(t.m_pChildren->IsOwner());
}

TEST_F(PipeNetworkTest, NodeTypesByClassAndEquipmentKind)
{
    // The types are 0 pipe, 1 fitting, 2 sprinkler or hydrant, 3 well, 4 pool and -1 for the rest,
    // a null id included. What addEquip makes is told apart by symbol name: 00000125, 00000126 and
    // 00000386 give 2, while 00000700 gives -1.
    const struct
    {
        const char* what;
        AcDbObjectId id;
        int type;
    } cases[] = {
        {"pipe", pipe(), 0},
        {"pipe canal", node<TDbPipeCanal>(), 0},
        {"well", node<TDbWell>(), 3},
        {"sprinkler", addEquip(L"$KuvSys$00000125"), 2},
        {"system sprinkler", addEquip(L"$KuvSys$00000126"), 2},
        {"plan hydrant", addEquip(L"$KuvSys$00000386"), 2},
        {"other equipment", addEquip(L"$KuvSys$00000700"), -1},
        {"pool", node<TDbPool>(), 4},
        {"fitting", node<TDbPipeFitting>(), 1},
        {"pump", node<TDbPump>(), -1},
        {"line", addLine(0, 0, 1, 1), -1},
        {"nothing", AcDbObjectId(), -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetNodeType(TEntitySet(c.id)), c.type);
    }
}

TEST_F(PipeNetworkTest, NeighboursOfPipesAndNodesLeaveOutTheSkippedOne)
{
    // Node a ends up with the interfaces p, q and r in the order of the link calls. It is the
    // start of p and q but the end of r, which shows that the direction of a pipe plays no part in
    // finding neighbours.
    AcDbObjectId a = node(), b = node(), p = pipe(), q = pipe(), r = pipe();
    link(p, a, b);
    link(q, a, AcDbObjectId());
    link(r, AcDbObjectId(), a);
    // Asking with the wrong kind of object, or with a null id, gives an empty set and no error.
    const struct
    {
        const char* what;
        bool byPipe;
        AcDbObjectId of, skip;
        std::vector<AcDbObjectId> want;
    } cases[] = {
        {"pipe, both ends", true, p, AcDbObjectId(), {a, b}},
        {"pipe, start skipped", true, p, a, {b}},
        {"pipe, open end", true, q, AcDbObjectId(), {a}},
        {"pipe asked of a node", true, a, AcDbObjectId(), {}},
        {"node in interface order", false, a, AcDbObjectId(), {p, q, r}},
        {"node, one skipped", false, a, q, {p, r}},
        {"node asked of a pipe", false, p, AcDbObjectId(), {}},
        {"null", false, AcDbObjectId(), AcDbObjectId(), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TPickEntSet out;
        if (c.byPipe)
            GetAllPipeAndNodeByPipe(c.of, c.skip, out);
        else
            GetAllPipeAndNodeByNode(c.of, c.skip, out);
        // Ids are compared as a list, so the order counts: start before end for a pipe, interface
        // order for a node.
        EXPECT_EQ(out.Ids(), c.want);
    }
}

TEST_F(PipeNetworkTest, LonePipeIsTheRootAlone)
{
    AcDbObjectId p = pipe();
    SSearchPipeList root;
    TPickEntSet visited;
    EXPECT_EQ(SearchSprinkPipeSys(TEntitySet(p), AcDbObjectId(), &root, visited), 1);
    // The search fills in the id of the root itself; the caller only provides an empty node.
    EXPECT_EQ(root.m_id, p);
    EXPECT_TRUE(root.m_pChildren->IsEmpty());
    EXPECT_TRUE(visited.IsEmpty());
    // Without a root there is nowhere to build, which gives the same 0 as a loop.
    EXPECT_EQ(SearchSprinkPipeSys(TEntitySet(p), AcDbObjectId(), nullptr, visited), 0);
}

TEST_F(PipeNetworkTest, TeeGivesItsOtherPipesInInterfaceOrder)
{
    AcDbObjectId tee = node(), p1 = pipe(), p2 = pipe(), p3 = pipe();
    // Interfaces made in the order p1, p3, p2.
    link(p1, AcDbObjectId(), tee);
    link(p3, tee, AcDbObjectId());
    link(p2, tee, AcDbObjectId());
    SSearchPipeList root;
    // The type of the start is set by the caller here, before the search.
    root.m_nType = GetNodeType(TEntitySet(p1));
    TPickEntSet visited;
    ASSERT_EQ(SearchSprinkPipeSys(TEntitySet(p1), AcDbObjectId(), &root, visited), 1);
    ASSERT_EQ(childIds(&root), std::vector<AcDbObjectId>{tee});
    const SSearchPipeList* t = root.m_pChildren->At(0);
    EXPECT_EQ(t->m_nType, 1);
    EXPECT_EQ(t->m_pParent, &root);
    // p1 is an interface of the tee too, but the search leaves out the object it came from;
    // otherwise each step back would look like a loop.
    EXPECT_EQ(childIds(t), (std::vector<AcDbObjectId>{p3, p2}));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(t->m_pChildren->At(i)->m_nType, 0);
        EXPECT_EQ(t->m_pChildren->At(i)->m_pParent, t);
        EXPECT_TRUE(t->m_pChildren->At(i)->m_pChildren->IsEmpty());
    }
    // The start is not visited, everything else is.
    EXPECT_FALSE(visited.In(p1));
    EXPECT_EQ(visited.Ids(), (std::vector<AcDbObjectId>{tee, p3, p2}));
}

TEST_F(PipeNetworkTest, RingIsRefusedWithTheClosingObjectAndTheAncestorsHighlighted)
{
    // Pipe i runs from elbow i to elbow i + 1.
    AcDbObjectId e[4], p[4];
    for (int i = 0; i < 4; ++i)
    {
        e[i] = node();
        p[i] = pipe();
    }
    // The modulo closes the ring: p3 runs from e3 back to e0.
    for (int i = 0; i < 4; ++i)
        link(p[i], e[i], e[(i + 1) % 4]);
    SSearchPipeList root;
    TPickEntSet visited;
    // All neighbours of an object are marked as visited before the walk goes down the first of
    // them. So e1 is already marked when the walk leaves p0 through e0, and meeting it again from
    // p1 shows the loop.
    EXPECT_EQ(SearchSprinkPipeSys(TEntitySet(p[0]), AcDbObjectId(), &root, visited), 0);
    // Down e0, p3, e3, p2, e2, p1, whose far end e1 was visited from the root.
    const struct
    {
        // Lit are the object met twice and the ancestors of the place where the walk stood, up to
        // the root. That place itself, p1, stays unlit.
        const char* what;
        AcDbObjectId id;
        bool lit;
    } cases[] = {
        {"closing elbow e1", e[1], true},
        {"p1 where it closed", p[1], false},
        {"e2", e[2], true},
        {"p2", p[2], true},
        {"e3", e[3], true},
        {"p3", p[3], true},
        {"e0", e[0], true},
        {"root p0", p[0], true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zhost::isHighlighted(c.id), c.lit);
    }
    // What was built stays; the search stopped before e1 got its node.
    ASSERT_EQ(childIds(&root), std::vector<AcDbObjectId>{e[0]});
    const SSearchPipeList* t = root.m_pChildren->At(0);
    for (AcDbObjectId id : {p[3], e[3], p[2], e[2], p[1]})
    {
        ASSERT_EQ(childIds(t), std::vector<AcDbObjectId>{id});
        t = t->m_pChildren->At(0);
    }
    EXPECT_TRUE(t->m_pChildren->IsEmpty());
}

TEST_F(PipeNetworkTest, BranchesMeetingAreALoop)
{
    // p0 into a tee, two pipes from it into one fitting.
    AcDbObjectId tee = node(), join = node(), p0 = pipe(), a = pipe(), b = pipe();
    link(p0, AcDbObjectId(), tee);
    // Pipes a and b share both their nodes, the smallest loop two pipes can form.
    link(a, tee, join);
    link(b, tee, join);
    SSearchPipeList root;
    TPickEntSet visited;
    // Expanding the tee marks a and b together. The walk goes down a to join, leaves out a as the
    // way it came and finds b already marked.
    EXPECT_EQ(SearchSprinkPipeSys(TEntitySet(p0), AcDbObjectId(), &root, visited), 0);
    // a reaches join first; join's other pipe b was already visited.
    EXPECT_TRUE(zhost::isHighlighted(b));
    EXPECT_TRUE(zhost::isHighlighted(a));
    // The walk stood at join when it met b, so join stays unlit just as p1 does in the ring.
    EXPECT_FALSE(zhost::isHighlighted(join));
}

TEST_F(PipeNetworkTest, LongChainNeedsNoDeepStack)
{
    // Far deeper than a recursive walk of one frame per object survives
    // in the sanitizer build.
    constexpr int kPipes = 100000;
    AcDbObjectId first = pipe(), prev = first;
    for (int i = 1; i < kPipes; ++i)
    {
        AcDbObjectId f = node(), p = pipe();
        // Each pass puts a fitting between the last pipe and a new one. The fitting lists prev
        // first and p second, so the walk comes in by prev and goes on to p.
        link(prev, AcDbObjectId(), f);
        link(p, f, AcDbObjectId());
        prev = p;
    }
    auto* root = new SSearchPipeList;
    TPickEntSet visited;
    ASSERT_EQ(SearchSprinkPipeSys(TEntitySet(first), AcDbObjectId(), root, visited), 1);
    // There are kPipes pipes and one fitting fewer, and the start is not counted as visited:
    // 100000 + 99999 - 1 = 199998. The depth below is the same number, because each node has a
    // single child.
    EXPECT_EQ(visited.Length(), 2 * (kPipes - 1));
    int depth = 0;
    const SSearchPipeList* t = root;
    for (; !t->m_pChildren->IsEmpty(); t = t->m_pChildren->At(0))
        ++depth;
    EXPECT_EQ(depth, 2 * (kPipes - 1));
    EXPECT_EQ(t->m_id, prev);
    // The length walks reach the far end too.
    CalcPipeLength2(root, nullptr);
    // Each pipe is 1000 long and fittings add nothing of their own, so the last pipe ends at 1000
    // * 100000.
    EXPECT_DOUBLE_EQ(t->m_dLength, 1000.0 * kPipes);
    TPickEntSet none;
    EXPECT_EQ(CalcLstPipeLength(root, nullptr, none), 1);
    EXPECT_EQ(t->m_nDN, 100);
    // The farthest fitting is the next to number; labels need numbers.
    EXPECT_EQ(GetNextDimNode2(root, nullptr), t->m_pParent);
    // No fitting has been given a number yet, so the last pipe gets no label.
    DoDimPipeSerialNumber(root);
    EXPECT_TRUE(t->m_sNumber.IsEmpty());
    CalcPipeLength(root);
    // CalcPipeLength replaces the running total with the pipe's own length.
    EXPECT_DOUBLE_EQ(t->m_dLength, 1000.0);
    // The lookup walks the whole chain without a match.
    EXPECT_EQ(GetPipeNodeByName(root, L"none", nullptr), nullptr);
    // The delete is part of the test too: freeing the chain with nested destructor calls would
    // need the same deep stack as a recursive walk.
    delete root;
}

TEST(PipeNodeByName, LastMatchingPipeInWalkOrder)
{
    SSearchPipeList root;
    // The root keeps its default type 0, so it counts as a pipe and can be matched itself.
    root.m_sNumber = L"1-2";
    SSearchPipeList* fit = AddChild(&root, 1, L"9-9");
    SSearchPipeList* a = AddChild(fit, 0, L"3-2");
    SSearchPipeList* under = AddChild(a, 0, L"3-2");
    SSearchPipeList* b = AddChild(fit, 0, L"3-2");
    SSearchPipeList* c = AddChild(fit, 0, L"4-2");
    SSearchPipeList* well = AddChild(c, 3, L"7");
    SSearchPipeList prior;
    (void)under;
    (void)well;
    // Only pipes can match. A match ends the search below that pipe but not beside it, and a later
    // match replaces an earlier one: for 3-2 the walk takes a, passes over under, takes b, rejects
    // c and answers b. The match handed in comes back unchanged when nothing fits or the tree is
    // null.
    const struct
    {
        const char* what;
        SSearchPipeList* from;
        const wchar_t* label;
        SSearchPipeList* match;
        SSearchPipeList* want;
    } cases[] = {
        {"the root itself", &root, L"1-2", nullptr, &root},
        {"last of equals; a's subtree unsearched", &root, L"3-2", nullptr, b},
        {"from a: a, not the pipe under it", a, L"3-2", nullptr, a},
        {"held only by a fitting", &root, L"9-9", nullptr, nullptr},
        {"held only by a well", &root, L"7", nullptr, nullptr},
        {"no match keeps the match so far", &root, L"5-5", &prior, &prior},
        {"a match replaces the match so far", &root, L"4-2", &prior, c},
        {"labels match exactly", &root, L"3-2 ", nullptr, nullptr},
        {"null tree", nullptr, L"1-2", &prior, &prior},
    };
    for (const auto& t : cases)
    {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(GetPipeNodeByName(t.from, t.label, t.match), t.want);
    }
}
