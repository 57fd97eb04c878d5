// Lengths, sizes and sprinkler data filled into a network tree, and the
// shared calculation routines.
#include "piping/PipeNetworkCalc.h"

#include "toolkit/DbHelpers.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/piping/WaterLibraryFixture.h"

#include <functional>

namespace
{
// Builds a short pipe run in a drawing, turns it into a tree of SSearchPipeList nodes and checks
// what the calculation routines write there. SetUp links pool, pipe, tee, pipe and sprinkler and
// searches from the pool, so each fixture test starts with root, n1, nTee, n2 and nSprinkler on a
// single branch. Tests change the drawing through p1, p2 and sprinkler, run a routine on root and
// read the results from the tree nodes. The plain TEST cases at the end need no drawing and check
// formatting and interpolation from values alone.
class PipeNetworkCalcTest : public WaterLibTest
{
protected:
    static AcDbObjectId pipeOf(double length, double dn = 100.0)
    {
        return addPipe({0, 0, 0}, {length, 0, 0}, dn);
    }
    // Ties both directions: the pipe stores its two node ids, and each node that is not null gets
    // the pipe as an interface. The search needs both, since it goes from pipe to node by the
    // first and from node to pipe by the second.
    static void link(AcDbObjectId p, AcDbObjectId start, AcDbObjectId end)
    {
        TAcDbObjectPtr<AcDbObject> obj(p, AcDb::kForWrite);
        TDbPipe* pp = TDbPipe::cast(obj.get());
        pp->SetStartNodeId(start);
        pp->SetEndNodeId(end);
        // Closed here and not at the end of the function, so the pipe is no longer open while its
        // nodes are opened for write.
        obj.Close();
        for (AcDbObjectId n : {start, end})
            if (!n.isNull())
            {
                TAcDbObjectPtr<AcDbObject> o(n, AcDb::kForWrite);
                TDbPipeNode::cast(o.get())->AddInterface(p);
            }
    }
    // fn gets the result of the cast unchecked, so p has to be a pipe.
    static void setPipe(AcDbObjectId p, const std::function<void(TDbPipe*)>& fn)
    {
        TAcDbObjectPtr<AcDbObject> obj(p, AcDb::kForWrite);
        fn(TDbPipe::cast(obj.get()));
    }
    // pool - pipe of 3.0 - tee - pipe of 2.0 - sprinkler, searched from the
    // pool.
    void SetUp() override
    {
        WaterLibTest::SetUp();
        pool = AppendToModel(new TDbPool);
        tee = AppendToModel(new TDbPipeFitting);
        sprinkler = addEquip(L"$KuvSys$00000125");
        p1 = pipeOf(3.0);
        p2 = pipeOf(2.0);
        link(p1, pool, tee);
        link(p2, tee, sprinkler);
        root.m_nType = GetNodeType(TEntitySet(pool));
        TPickEntSet visited;
        ASSERT_EQ(SearchSprinkPipeSys(TEntitySet(pool), AcDbObjectId(), &root, visited), 1);
        // Follows the only child at each level. The ASSERT keeps At(0) from being reached on an
        // empty list, and a failure in SetUp keeps the test body from running on null node
        // pointers.
        SSearchPipeList* t = &root;
        for (SSearchPipeList** n : {&n1, &nTee, &n2, &nSprinkler})
        {
            ASSERT_EQ(t->m_pChildren->Length(), 1);
            t = *n = t->m_pChildren->At(0);
        }
    }
    std::vector<double> lengths() const
    {
        return {root.m_dLength, n1->m_dLength, nTee->m_dLength, n2->m_dLength, nSprinkler->m_dLength};
    }
    AcDbObjectId pool, tee, sprinkler, p1, p2;
    // Owns the tree through its child lists, so the node pointers below last only as long as root
    // does.
    SSearchPipeList root;
    SSearchPipeList *n1 = nullptr, *nTee = nullptr, *n2 = nullptr, *nSprinkler = nullptr;
};
} // namespace

TEST_F(PipeNetworkCalcTest, OwnLengthsOnlyOnPipes)
{
    // A value planted in the tee shows that only pipe nodes are written: 7.0 survives while the
    // pipes get their drawn 3.0 and 2.0.
    nTee->m_dLength = 7.0;
    CalcPipeLength(&root);
    EXPECT_EQ(lengths(), (std::vector<double>{0.0, 3.0, 7.0, 2.0, 0.0}));
}

TEST_F(PipeNetworkCalcTest, LengthsAccumulateFromTheRootAndASecondCallAddsAgain)
{
    // The parent link is cut on purpose: the walk has to set it again on its way down.
    n2->m_pParent = nullptr;
    CalcPipeLength2(&root, nullptr);
    EXPECT_EQ(lengths(), (std::vector<double>{0.0, 3.0, 3.0, 5.0, 5.0}));
    EXPECT_EQ(n2->m_pParent, nTee);
    // Pipes start again from their own length, other nodes from what they
    // held.
    CalcPipeLength2(&root, nullptr);
    // The tee becomes 3 + 3 = 6, the second pipe 2 + 6 = 8 and the sprinkler 5 + 8 = 13, so totals
    // are right only if the nodes other than pipes start at 0.
    EXPECT_EQ(lengths(), (std::vector<double>{0.0, 3.0, 6.0, 8.0, 13.0}));
}

TEST_F(PipeNetworkCalcTest, ListLengthsFillSizesSlopesAndSprinklers)
{
    setPipe(p1,
            [](TDbPipe* p)
            {
                p->SetDN(99.9);
                p->SetSlope(0.003);
            });
    ASSERT_EQ(WriteXdata(TEntitySet(sprinkler), L"SPRINKLER_K", L"80"), 1);
    TPickEntSet set;
    set.Add(sprinkler);
    EXPECT_EQ(CalcLstPipeLength(&root, nullptr, set), 1);
    EXPECT_EQ(lengths(), (std::vector<double>{0.0, 3.0, 3.0, 5.0, 5.0}));
    // The diameter is cut to a whole number, not rounded: 99.9 gives 99.
    EXPECT_EQ(n1->m_nDN, 99);
    // The tree holds the slope times 1000, so 0.003 on the pipe reads as 3.0.
    EXPECT_DOUBLE_EQ(n1->m_dSlope, 3.0);
    EXPECT_EQ(n2->m_nDN, 100);
    EXPECT_EQ(nSprinkler->m_nK, 80);
    EXPECT_EQ(nSprinkler->m_nInSet, 1);
    // Outside the set the flag stays as it was; no K reads as 0.
    ASSERT_EQ(WriteXdata(TEntitySet(sprinkler), L"SPRINKLER_K", L"many"), 1);
    TPickEntSet empty;
    EXPECT_EQ(CalcLstPipeLength(&root, nullptr, empty), 1);
    EXPECT_EQ(nSprinkler->m_nK, 0);
    EXPECT_EQ(nSprinkler->m_nInSet, 1);
}

TEST_F(PipeNetworkCalcTest, ListLengthsStopAtAPlanPipeWithoutSize)
{
    const struct
    {
        const char* what;
        bool riser;
        int result;
        int sprinklerK;
    } cases[] = {
        {"plan pipe", false, 0, 0},
        {"riser", true, 1, 65},
    };
    ASSERT_EQ(WriteXdata(TEntitySet(sprinkler), L"SPRINKLER_K", L"65"), 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so a K found afterwards can only come from this call.
        nSprinkler->m_nK = 0;
        setPipe(p2,
                [&](TDbPipe* p)
                {
                    p->SetDN(-1.0);
                    // The pipe starts at the origin and is 2.0 long either way; only its direction
                    // tells a riser from a plan pipe.
                    p->SetEndPoint(c.riser ? AcGePoint3d(0, 0, 2.0) : AcGePoint3d(2.0, 0, 0));
                });
        TPickEntSet set;
        EXPECT_EQ(CalcLstPipeLength(&root, nullptr, set), c.result);
        // The size reaches the node in both cases, before the walk decides whether to stop. For
        // the plan pipe it stops there, so the sprinkler below keeps K 0; for the riser it goes on
        // and reads 65.
        EXPECT_EQ(n2->m_nDN, -1);
        EXPECT_EQ(nSprinkler->m_nK, c.sprinklerK);
    }
}

TEST_F(PipeNetworkCalcTest, GradientOfPlanPipesOnly)
{
    auto sloped = [](double slope, AcGePoint3d end)
    {
        AcDbObjectId p = addPipe({0, 0, 0}, end);
        setPipe(p, [&](TDbPipe* pp) { pp->SetSlope(slope); });
        return p;
    };
    // A slope of 10.0 still counts and 12.0 does not. The answer 0.0 covers a slope that is too
    // large, a riser, an object that is no pipe and a null id, so a caller cannot tell these
    // apart.
    const struct
    {
        const char* what;
        AcDbObjectId id;
        double gradient;
    } cases[] = {
        {"plan pipe", sloped(0.003, {10, 0, 0}), 0.003},
        {"slope 10.0 kept", sloped(10.0, {10, 0, 0}), 10.0},
        {"slope 12.0", sloped(12.0, {10, 0, 0}), 0.0},
        {"riser", sloped(0.003, {0, 0, 10}), 0.0},
        {"line", addLine(0, 0, 10, 0), 0.0},
        {"nothing", AcDbObjectId(), 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(GetPipeGradient(TEntitySet(c.id)), c.gradient);
    }
}

TEST(I2Str, DecimalsFollowTheDigitsThatAreThere)
{
    // Millimetres are written as metres with at least two decimals, and more only where digits
    // remain: 1500 gives 1.50, 1001 gives 1.001 and 1234.5 gives 1.2345. Tenths of a millimetre
    // are the finest step kept, so 1000.04 and 999.96 both round to 1000.0 and give 1.00.
    const struct
    {
        double mm;
        const wchar_t* text;
    } cases[] = {
        {1500, L"1.50"},    {1250, L"1.25"},   {12345, L"12.345"}, {1234.5, L"1.2345"}, {0, L"0.00"},
        {-1500, L"-1.50"},  {1001, L"1.001"},  {43, L"0.043"},     {4.1, L"0.0041"},    {-4.1, L"-0.0041"},
        {1000.04, L"1.00"}, {999.96, L"1.00"}, {10, L"0.01"},      {1, L"0.001"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mm);
        EXPECT_EQ(std::wstring(I2Str(c.mm).GetString()), c.text);
    }
}

TEST(GetValBetween2, InterpolatesRisingTablesAndRefusesBadInput)
{
    // The x values may rise or fall: 0.013 lies midway between 0.021 and 0.005, which gives 0.075
    // midway between 0.10 and 0.05. An x outside the two points is carried on along the line, so
    // 3.0 gives 1.5. A negative y or two equal x values give -1.0.
    const struct
    {
        double y0, y1, x0, x1, x, want;
    } cases[] = {
        {0.10, 0.05, 0.021, 0.005, 0.013, 0.075}, {0.05, 0.10, 0.005, 0.021, 0.013, 0.075},
        {0.0, 1.0, 0.0, 2.0, 3.0, 1.5},           {-1.0, 0.05, 0.0, 1.0, 0.5, -1.0},
        {0.05, -0.5, 0.0, 1.0, 0.5, -1.0},        {0.10, 0.05, 0.021, 0.021, 0.021, -1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(GetValBetween2(c.y0, c.y1, c.x0, c.x1, c.x), c.want, 1e-12);
    }
}

TEST(GetFullByPercentQ, FillRatioFromTheTable)
{
    // Between table points the ratio is interpolated, so 0.013 gives 0.075. Outside them the end
    // segments are carried on and nothing is clamped: -0.01 gives -0.1, and 3.0 on the line
    // through 1.075 and 2.0 gives 1.0 + 0.05 / 0.925 = 1.054054, which is more than full.
    const struct
    {
        double q, fill;
    } cases[] = {
        {0.5, 0.5},    {1.0, 0.821698}, {1.5, 0.972973}, {0.0, 0.0},    {-0.01, -0.1}, {3.0, 1.054054},
        {0.005, 0.05}, {0.021, 0.10},   {0.013, 0.075},  {1.075, 0.95}, {2.0, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.q);
        EXPECT_NEAR(GetFullByPercentQ(c.q), c.fill, 1e-6);
    }
}
