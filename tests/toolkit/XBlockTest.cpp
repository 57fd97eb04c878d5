// The block reference wrapper: what it holds open and for how long, the
// reference's extents, the cut points of curves running through it, and the
// block look-up with its loading through INSERT.

#include "platform/host/hostcmd.h"
#include "platform/host/ads.h"
#include "tests/toolkit/BlockTestFixture.h"
#include "toolkit/XBlock.h"

#include <gtest/gtest.h>

#include <iterator>
#include <type_traits>

namespace
{
// A wrapper closes what it opened, so two copies of one wrapper would both close the same objects.
// Ownership can therefore only pass by a move, and this is checked at compile time.
static_assert(!std::is_copy_constructible_v<XBlock> && !std::is_copy_assignable_v<XBlock>);
static_assert(std::is_nothrow_move_constructible_v<XBlock> && std::is_nothrow_move_assignable_v<XBlock>);

// Each test starts with one BOX reference at the origin, neither scaled nor turned. Block
// coordinates and drawing coordinates then coincide, and expected points can be read straight off
// the definition's (0,0) to (10,5).
class XBlockTest : public BlockTest
{
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        // Extents (0,0) to (10,5).
        defineBlock(L"BOX", {line(0, 0, 10, 5)});
        box = insertRef(L"BOX", AcGePoint3d(0, 0, 0));
    }

    // A drawing with one line, written where INSERT finds it.
    void writeDrawing(const wchar_t* path)
    {
        // The first argument builds a default drawing, which gives the database a model space to
        // append to; the second keeps it apart from any document.
        AcDbDatabase side(true, true);
        AcDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(acdbOpenObject(ms, side.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbLine* l = line(0, 0, 4, 0);
        ASSERT_EQ(ms->appendAcDbEntity(l), Acad::eOk);
        // After the append the database owns the line, so it is closed and not deleted. Line and
        // model space are both closed before the save and before the database goes out of scope.
        l->close();
        ms->close();
        ASSERT_EQ(side.saveAs(path), Acad::eOk);
    }

    // Asks the drawing's block table directly, so the answer does not depend on the wrapper under
    // test. The table is closed again before returning, otherwise later isFree checks on it would
    // fail.
    bool hasBlock(const wchar_t* name)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db()->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        bool has = table->has(name);
        table->close();
        return has;
    }

    AcDbObjectId box;
};

// Compares x and y only; a difference in z goes unnoticed. Points of type AcGePoint3d are accepted
// too, by conversion.
void ExpectPt(const TADSGePoint3d& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-6);
    EXPECT_NEAR(p.y, y, 1e-6);
}

TEST_F(XBlockTest, HoldsReferenceTableAndDefinitionOpenForReadUntilDestroyed)
{
    AcDbObjectId moved = insertRef(L"BOX", AcGePoint3d(100, 50, 0), 2.0);
    {
        XBlock blk{TEntitySet(moved)};
        EXPECT_EQ(blk.IsValid(), 1);
        EXPECT_STREQ(blk.GetBlkName(), L"BOX");
        EXPECT_EQ(blk.GetBlkId(), moved);
        ASSERT_NE(blk.GetBlockReference(), nullptr);
        ASSERT_NE(blk.GetBlockTable(), nullptr);
        ASSERT_NE(blk.GetBlockTableRecord(), nullptr);
        ASSERT_NE(blk.GetIterator(), nullptr);
        EXPECT_TRUE(blk.GetBlockReference()->isReadEnabled());
        EXPECT_FALSE(blk.GetBlockTable()->isWriteEnabled());
        EXPECT_FALSE(isFree(db()->blockTableId()));
        EXPECT_FALSE(isFree(moved));
        // The definition's entities, from the start.
        EXPECT_FALSE(blk.GetIterator()->done());
        // The scale of 2 and the offset both show in the result: (10*2 + 100, 5*2 + 50) =
        // (120,60). A matrix that lost either part would give another point.
        AcGePoint3d p(10, 5, 0);
        p.transformBy(blk.GetMatrix3d());
        EXPECT_TRUE(p.isEqualTo(AcGePoint3d(120, 60, 0)));
    }
    EXPECT_TRUE(isFree(db()->blockTableId()));
    EXPECT_TRUE(isFree(moved));
}

TEST_F(XBlockTest, AnEntityThatIsNoBlockReferenceHoldsNothing)
{
    AcDbObjectId l = addLine(0, 0, 1, 1);
    XBlock blk{TEntitySet(l)};
    EXPECT_EQ(blk.IsValid(), 0);
    EXPECT_EQ(blk.GetBlockReference(), nullptr);
    EXPECT_EQ(blk.GetBlockTable(), nullptr);
    EXPECT_TRUE(isFree(l));
    // Geometry asks of a wrapper without a reference change nothing.
    AcGePoint3d maxPt(7, 7, 7), minPt(8, 8, 8);
    // The two points start with different values that are no extents of BOX, so any write to them
    // would show.
    blk.GetBlkExtents(maxPt, minPt);
    EXPECT_TRUE(maxPt.isEqualTo(AcGePoint3d(7, 7, 7)));
    EXPECT_EQ(blk.GetEntBlkLength(), 0.0);
    TADSGePoint3d p1, p2;
    // This line runs right across the box placed by SetUp, and a wrapper on that reference would
    // cut it. The points stay unset because this wrapper holds no reference.
    blk.GetBlkBreakPt(TEntitySet(addLine(-5, 2, 15, 2)), 0, p1, p2);
    EXPECT_TRUE(!p1 && !p2);
}

TEST_F(XBlockTest, ExtentsComeMaximumFirstAndGiveLengthAndHeight)
{
    XBlock blk{TEntitySet(box)};
    AcGePoint3d maxPt, minPt;
    // The maximum is the first argument. Both arguments have the same type, so swapping them would
    // compile and silently exchange the corners.
    blk.GetBlkExtents(maxPt, minPt);
    ExpectPt(maxPt, 10, 5);
    ExpectPt(minPt, 0, 0);
    EXPECT_NEAR(blk.GetEntBlkLength(), 10, 1e-9);
    EXPECT_NEAR(blk.GetEntBlkHeight(), 5, 1e-9);
}

TEST_F(XBlockTest, MovesAndCopiesNeverCloseTwice)
{
    XBlock a{TEntitySet(box)};
    XBlock b(std::move(a));
    // The moved-from wrapper is left with null pointers, so its destructor finds nothing to close
    // when both go out of scope.
    EXPECT_EQ(a.GetBlockReference(), nullptr);
    EXPECT_EQ(a.GetIterator(), nullptr);
    EXPECT_EQ(b.IsValid(), 1);
    EXPECT_NE(b.GetBlockTableRecord(), nullptr);
    // Assigning over a wrapper closes what it held before taking the other's.
    AcDbObjectId other = insertRef(L"BOX", AcGePoint3d(50, 0, 0));
    // The temporary opens the block table while b still has it open, which works because read
    // opens may overlap. It dies at the end of this statement, so the reference staying open below
    // shows that b took it over.
    b = XBlock(TEntitySet(other));
    EXPECT_TRUE(isFree(box));
    EXPECT_FALSE(isFree(other));
    EXPECT_STREQ(b.GetBlkName(), L"BOX");
    {
        XBlock c(std::move(b));
    }
    EXPECT_TRUE(isFree(other));
    EXPECT_TRUE(isFree(db()->blockTableId()));
}

TEST_F(XBlockTest, TransformByMovesTheReferenceAndKeepsItOpenForRead)
{
    XBlock blk{TEntitySet(box)};
    // Changing the reference needs write access; the checks below require that it is back to read,
    // and still held, when the call returns.
    blk.TransformBy(AcGeMatrix3d::translation(AcGeVector3d(20, 0, 0)));
    ASSERT_NE(blk.GetBlockReference(), nullptr);
    EXPECT_TRUE(blk.GetBlockReference()->isReadEnabled());
    EXPECT_FALSE(blk.GetBlockReference()->isWriteEnabled());
    EXPECT_TRUE(blk.GetBlockReference()->position().isEqualTo(AcGePoint3d(20, 0, 0)));
    // The transform stays the one read when the wrapper was made.
    EXPECT_TRUE(blk.GetMatrix3d().isEqualTo(AcGeMatrix3d()));
    AcGePoint3d maxPt, minPt;
    // Extents follow the reference as it stands now: the right side moves from 10 to 30, although
    // the stored matrix is still the identity.
    blk.GetBlkExtents(maxPt, minPt);
    ExpectPt(maxPt, 30, 5);
}

// One line against the box. With found false the expected points are not looked at, so their zeros
// mean nothing.
struct LineCase
{
    const char* what;
    double x1, y1, x2, y2, gap;
    bool found;
    double p1x, p1y, p2x, p2y;
};

TEST_F(XBlockTest, LineCutsAtTheWidenedExtents)
{
    // A gap of 2 moves each corner out by 1 along a 45 degree diagonal, which is about 0.7071 in x
    // and in y. The box then spans x from -0.7071 to 10.7071; a gap of -2 shrinks it to 0.7071 to
    // 9.2929.
    const double h = 0.7071067811865476; // half of a gap of 2 along the diagonal
    // For a line running through, p1 is the cut nearer its start. When one end lies inside, p1 is
    // the crossing and p2 is that inner end, whichever way the line was drawn.
    const LineCase cases[] = {
        {"outside", 0, 20, 10, 20, 2, false, 0, 0, 0, 0},
        {"through, gap 2", -5, 2.5, 15, 2.5, 2, true, -h, 2.5, 10 + h, 2.5},
        {"through, gap 0", 5, -5, 5, 15, 0, true, 5, 0, 5, 5},
        {"through, gap -2", -5, 2.5, 15, 2.5, -2, true, h, 2.5, 10 - h, 2.5},
        {"starts inside", 4, 2, 15, 2, 0, true, 10, 2, 4, 2},
        {"ends inside", 15, 3, 6, 3, 0, true, 10, 3, 6, 3},
    };
    XBlock blk{TEntitySet(box)};
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TADSGePoint3d p1, p2;
        blk.GetBlkBreakPt(TEntitySet(addLine(c.x1, c.y1, c.x2, c.y2)), c.gap, p1, p2);
        if (!c.found)
        {
            EXPECT_TRUE(!p1 && !p2);
            continue;
        }
        ExpectPt(p1, c.p1x, c.p1y);
        ExpectPt(p2, c.p2x, c.p2y);
    }
}

TEST_F(XBlockTest, ArcCutsWhereItCrossesTwoEdgesOnce)
{
    XBlock blk{TEntitySet(box)};
    // Centre (13,8), radius 5: in through the top at (9,5), out through the
    // right side at (10,4).
    const double d = 3.14159265358979 / 180;
    // The crossings lie at about 216.9 and 233.1 degrees, both within the sweep from 200 to 250.
    AcDbObjectId arc = AppendToModel(new AcDbArc(AcGePoint3d(13, 8, 0), 5, 200 * d, 250 * d));
    TADSGePoint3d p1, p2;
    blk.GetBlkBreakPt(TEntitySet(arc), 0, p1, p2);
    ExpectPt(p1, 9, 5);
    ExpectPt(p2, 10, 4);

    // An arc that ends inside the block crosses only one edge: no cut.
    AcDbObjectId inside = AppendToModel(new AcDbArc(AcGePoint3d(13, 8, 0), 5, 200 * d, 225 * d));
    TADSGePoint3d q1, q2;
    blk.GetBlkBreakPt(TEntitySet(inside), 0, q1, q2);
    EXPECT_TRUE(!q1 && !q2);
}

TEST_F(XBlockTest, PolylineStopsAtTheFirstSegmentThatGivesBothCuts)
{
    auto* pl = new AcDbPolyline();
    const double pts[][2] = {{-5, 20}, {-5, 2.5}, {15, 2.5}, {5, 1}};
    for (unsigned i = 0; i < 4; ++i)
        pl->addVertexAt(i, AcGePoint2d(pts[i][0], pts[i][1]));
    AcDbObjectId id = AppendToModel(pl);
    XBlock boxBlk{TEntitySet(box)};
    TADSGePoint3d p1, p2;
    // If the third segment were examined, it would replace the result with its crossing at
    // (10,1.75) and its inner end (5,1).
    boxBlk.GetBlkBreakPt(TEntitySet(id), 0, p1, p2);
    // The first segment misses; the second runs through; the third, which
    // would end inside, is not examined.
    ExpectPt(p1, 0, 2.5);
    ExpectPt(p2, 10, 2.5);
}

TEST_F(XBlockTest, CirclesAndTextsAreNotCut)
{
    XBlock blk{TEntitySet(box)};
    AcDbObjectId circle = addCircle(5, 2.5, 8);
    AcDbObjectId text = AppendToModel(new AcDbText(AcGePoint3d(1, 1, 0), L"ABC", AcDbObjectId(), 2.0));
    for (AcDbObjectId id : {circle, text})
    {
        TADSGePoint3d p1, p2;
        blk.GetBlkBreakPt(TEntitySet(id), 0, p1, p2);
        EXPECT_TRUE(!p1 && !p2);
    }
}

TEST_F(XBlockTest, ADefinedBlockIsFoundWithoutAnyCommand)
{
    XBlock blk;
    // The lower-case name finds BOX because symbol table names ignore case. The 1 permits loading,
    // but a block already defined needs none.
    EXPECT_EQ(blk.IsBlockExist(L"box", 1), 1);
    EXPECT_NE(blk.GetBlockTable(), nullptr);
    EXPECT_FALSE(isFree(db()->blockTableId()));
    EXPECT_EQ(blk.IsBlockExist(L"GATE", 0), 0);
    // A failed look-up also lets go of the table that the successful one before it had left open.
    EXPECT_EQ(blk.GetBlockTable(), nullptr);
    EXPECT_TRUE(records(L"command").empty());
}

TEST_F(XBlockTest, LoadingAsksInsertAndReportsWhetherTheBlockCameIn)
{
    writeDrawing(L"C:\\Support\\GATE.dwg");
    {
        XBlock blk;
        EXPECT_EQ(blk.IsBlockExist(L"GATE", 1), 1);
    }
    EXPECT_TRUE(hasBlock(L"GATE"));
    std::vector<std::wstring> sent = records(L"command");
    ASSERT_EQ(sent.size(), 2u);
    // The leading dot calls the built-in INSERT even where the command has been redefined. Giving
    // the name brings in the definition, and the command ends without a reference being placed.
    EXPECT_EQ(sent[0], L"\".INSERT\" \"GATE\"");
    EXPECT_EQ(sent[1], L"");
    EXPECT_STREQ(zhost::pendingHostCommand(), L"");

    // No drawing file of the name: INSERT is asked, but nothing is defined.
    XBlock blk;
    EXPECT_EQ(blk.IsBlockExist(L"FENCE", 1), 0);
    // The records add up over the test: two from GATE and two more from FENCE.
    EXPECT_EQ(records(L"command").size(), 4u);
    EXPECT_FALSE(hasBlock(L"FENCE"));
    EXPECT_TRUE(isFree(db()->blockTableId()));
}

TEST_F(XBlockTest, NamesThatInsertWouldReadOtherwiseAreRefused)
{
    // The file exists, so a refusal below cannot be put down to a missing drawing.
    writeDrawing(L"C:\\Support\\GATE.dwg");
    // INSERT reads name=file as a redefinition, a leading asterisk as a request to explode, and a
    // tilde as a call for the file dialog. A line break would act as Enter, and the path forms
    // point to a file outside the usual search.
    const wchar_t* names[] = {L"BOX=GATE", L"GATE=", L"*GATE",    L"~",      L"GA\nTE", L"GATE\t",
                              L" GATE",    L"GATE ", L"..\\GATE", L"C:GATE", L"",       nullptr};
    XBlock blk;
    for (size_t i = 0; i < std::size(names); ++i)
    {
        SCOPED_TRACE(testing::Message() << "name #" << i);
        EXPECT_EQ(blk.IsBlockExist(names[i], 1), 0);
    }
    EXPECT_TRUE(records(L"command").empty());
    EXPECT_FALSE(hasBlock(L"GATE"));
    // Blanks inside a name are a block name's own.
    defineBlock(L"TWO WORDS", {line(0, 0, 1, 1)});
    EXPECT_EQ(blk.IsBlockExist(L"TWO WORDS", 1), 1);
}

TEST_F(XBlockTest, LookUpOnAWrapperOfAReferenceReleasesWhatItHeld)
{
    XBlock blk{TEntitySet(box)};
    EXPECT_EQ(blk.IsBlockExist(L"GATE", 0), 0);
    EXPECT_EQ(blk.GetBlockReference(), nullptr);
    EXPECT_EQ(blk.GetIterator(), nullptr);
    EXPECT_EQ(blk.IsValid(), 0);
    // The wrapper is still in scope here, so it was the look-up that closed the reference, not the
    // destructor.
    EXPECT_TRUE(isFree(box));
    EXPECT_TRUE(isFree(db()->blockTableId()));
}
} // namespace
