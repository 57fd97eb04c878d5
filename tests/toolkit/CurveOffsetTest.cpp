/*
 * Checks three curve helpers: the offset curve on the side of a given point, the sorting of points
 * along a curve, and the erasing of lines and block references that repeat another one. The first
 * two work on curves held in memory that belong to no drawing. The third opens and erases entities
 * by id, so its tests run in a session with a drawing, and they compare the erased state of each
 * id with what is left in the array.
 */
#include "toolkit/CurveOffset.h"

#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/toolkit/EntityBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

// ---------------------------------------------------------------- offset

TEST(CurveOffsetOffset, TakesTheSideOfTheGivenPoint)
{
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    struct Case
    {
        TADSGePoint3d side;
        double y;
    };
    // Whatever sign the host gives each side: a point on an offset picks it;
    // any other point picks the negative one.
    AcDbVoidPtrArray plus;
    // The host hands over newly made curves as untyped pointers, so they are cast back to entities
    // and deleted by hand after the first one's y has been read.
    ASSERT_EQ(line.getOffsetCurves(5, plus), Acad::eOk);
    const double yPlus = static_cast<AcDbLine*>(plus[0])->startPoint().y;
    for (int i = 0; i < plus.length(); ++i)
        delete static_cast<AcDbEntity*>(plus[i]);

    // The points (5,5) and (5,-5) each lie on an offset line and get that line. The point (5,2)
    // lies on neither, so it gets the negative offset, even if its own side of the line is the
    // positive one: with yPlus = 5 the result is at y = -5.
    for (const Case& c : {Case{{5, 5}, 5}, Case{{5, -5}, -5}, Case{{5, yPlus}, yPlus}, Case{{5, 2}, -yPlus}})
    {
        // The result is a new object that the caller must delete, hence the unique_ptr.
        std::unique_ptr<AcDbCurve> offset(GetOffsetCurve(&line, 5, c.side));
        ASSERT_NE(offset, nullptr);
        auto* l = AcDbLine::cast(offset.get());
        ASSERT_NE(l, nullptr);
        EXPECT_NEAR(l->startPoint().y, c.y, 1e-9) << "side " << c.side.x << "," << c.side.y;
        EXPECT_NEAR(l->endPoint().y, c.y, 1e-9);
        // The offset is not added to a drawing; that is left to the caller.
        EXPECT_EQ(l->database(), nullptr);
    }
}

TEST(CurveOffsetOffset, NoCurveGivesNull)
{
    EXPECT_EQ(GetOffsetCurve(nullptr, 5, TADSGePoint3d(0, 5)), nullptr);
}

// ---------------------------------------------------------------- sort

namespace
{
AcGePoint3dArray Points(std::initializer_list<AcGePoint3d> pts)
{
    AcGePoint3dArray a;
    for (const AcGePoint3d& p : pts)
        a.append(p);
    return a;
}

// The length is asserted first because the loop indexes the array by the expected count. ASSERT
// leaves only this helper, so the calling test goes on afterwards.
void ExpectPoints(const AcGePoint3dArray& got, std::initializer_list<AcGePoint3d> want)
{
    ASSERT_EQ(got.length(), static_cast<int>(want.size()));
    int i = 0;
    for (const AcGePoint3d& p : want)
    {
        EXPECT_LT(got[i].distanceTo(p), 1e-9) << "point " << i << ": " << got[i].x << "," << got[i].y;
        ++i;
    }
}
} // namespace

TEST(CurveOffsetSort, OrdersAlongTheCurve)
{
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    AcGePoint3dArray pts = Points({{8, 0, 0}, {2, 0, 0}, {5, 1, 0}});
    // With 1 the points are also moved onto the curve, so (5,1) comes back as (5,0). With 0 they
    // are put in order but keep their places, as the second half shows.
    SortPoints(pts, &line, 1);
    ExpectPoints(pts, {{2, 0, 0}, {5, 0, 0}, {8, 0, 0}});

    // The list is built anew because the call above changed it in place.
    pts = Points({{8, 0, 0}, {2, 0, 0}, {5, 1, 0}});
    SortPoints(pts, &line, 0);
    ExpectPoints(pts, {{2, 0, 0}, {5, 1, 0}, {8, 0, 0}});
}

// Two of the points lie well off the arc of radius 10, so they must be ordered by their nearest
// place on it. The angles are about 0.005, 0.785 and 1.571, all within the arc's end at 3.0.
TEST(CurveOffsetSort, OrdersAlongAnArcByItsParameter)
{
    AcDbArc arc(AcGePoint3d(0, 0, 0), 10, 0, 3.0);
    AcGePoint3dArray pts = Points({{0, 20, 0}, {20, 0.1, 0}, {7.07, 7.07, 0}});
    SortPoints(pts, &arc, 0);
    ExpectPoints(pts, {{20, 0.1, 0}, {7.07, 7.07, 0}, {0, 20, 0}});
}

// Neighbours are 0.7e-6 apart and the outer two 1.4e-6. A comparison with a tolerance between
// those values would call a equal to b and b equal to c, yet put a before c. Sorting algorithms
// such as std::sort do not allow that and may then misplace elements or read out of bounds.
TEST(CurveOffsetSort, TheOrderIsAStrictWeakOrdering)
{
    SPointParam a, b, c;
    a.param = 0.0;
    b.param = 0.7e-6;
    c.param = 1.4e-6;
    EXPECT_FALSE(ComparePointParam(a, a));
    // Near neighbours are ordered too, so that "equal" stays transitive.
    EXPECT_TRUE(ComparePointParam(a, b));
    EXPECT_TRUE(ComparePointParam(b, c));
    EXPECT_TRUE(ComparePointParam(a, c));
    EXPECT_FALSE(ComparePointParam(c, a));
}

// The first 400 points lie 0.4e-6 apart from x = 0.5 on, so any tolerance of about 1e-6 would blur
// long runs of them. The other 100 are spread from 0 to 0.495. The fixed seed makes the shuffle
// repeatable.
TEST(CurveOffsetSort, ManyPointsCloserThanTheToleranceComeOutInOrder)
{
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    std::vector<double> xs;
    for (int i = 0; i < 400; ++i)
        xs.push_back(0.5 + i * 0.4e-6);
    for (int i = 0; i < 100; ++i)
        xs.push_back(i / 200.0);
    std::mt19937 rng(7);
    std::shuffle(xs.begin(), xs.end(), rng);
    AcGePoint3dArray pts;
    for (double x : xs)
        pts.append(AcGePoint3d(x, 0, 0));
    SortPoints(pts, &line, 1);
    // The count shows that near neighbours are kept as separate points and not merged.
    ASSERT_EQ(pts.length(), 500);
    for (int i = 1; i < pts.length(); ++i)
        ASSERT_LE(pts[i - 1].x, pts[i].x) << "at " << i;
}

// ---------------------------------------------------------------- duplicate walls

class CurveOffsetDuplicates : public KSessionTest
{
protected:
    AcDbObjectId MakeBlock(const wchar_t* name) { return AddBlockDef(name); }
    AcDbObjectId addInsert(AcDbObjectId block, double x, double y)
    {
        return AppendToModel(new AcDbBlockReference(AcGePoint3d(x, y, 0), block));
    }
    // Runs the removal and answers which of the ids are left unerased and
    // which stay in the array.
    std::vector<bool> Run(const std::vector<AcDbObjectId>& ids, AcDbObjectIdArray& arr)
    {
        // The array is filled in the order of the ids, which matters because the position decides
        // which of two equal entities goes.
        for (const AcDbObjectId& id : ids)
            arr.append(id);
        DeleteRepeateWall(&arr);
        std::vector<bool> kept;
        for (const AcDbObjectId& id : ids)
        {
            kept.push_back(!id.isErased());
            int at = 0;
            // An erased entity must also have left the array, and a kept one must still be in it.
            // The index that find writes is not used.
            EXPECT_EQ(arr.find(id, at), !id.isErased());
        }
        EXPECT_TRUE(zhost::violations().empty());
        return kept;
    }
};

// Each line is given as x1, y1, x2, y2, and a goes into the array before b.
struct LinePair
{
    const char* what;
    double a[4];
    double b[4];
    bool keepA;
    bool keepB;
};

// When two lines cover each other, the earlier one in the array is erased. Otherwise the one lying
// wholly inside the other goes, whatever its position. Lines that share just a point or a part of
// their length both stay.
TEST_F(CurveOffsetDuplicates, ErasesALineLyingWhollyOnAnother)
{
    const std::vector<LinePair> cases = {
        {"identical", {0, 0, 10, 0}, {0, 0, 10, 0}, false, true},
        {"identical reversed", {0, 0, 10, 0}, {10, 0, 0, 0}, false, true},
        {"shorter inside", {0, 0, 10, 0}, {2, 0, 6, 0}, true, false},
        {"shorter first", {2, 0, 6, 0}, {0, 0, 10, 0}, false, true},
        {"sharing an end", {0, 0, 10, 0}, {0, 0, 4, 0}, true, false},
        {"touching end to end", {0, 0, 10, 0}, {10, 0, 20, 0}, true, true},
        {"overlapping in part", {0, 0, 10, 0}, {5, 0, 15, 0}, true, true},
        {"parallel one apart", {0, 0, 10, 0}, {0, 1, 10, 1}, true, true},
        {"crossing", {0, 0, 10, 0}, {5, -5, 5, 5}, true, true},
        {"slanted inside", {0, 0, 30, 40}, {3, 4, 6, 8}, true, false},
    };
    for (const LinePair& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The lines of earlier cases stay in the model and some have the same coordinates. They do
        // not disturb the result, since just the two ids in the array are compared.
        AcDbObjectId a = addLine(c.a[0], c.a[1], c.a[2], c.a[3]);
        AcDbObjectId b = addLine(c.b[0], c.b[1], c.b[2], c.b[3]);
        AcDbObjectIdArray arr;
        EXPECT_EQ(Run({a, b}, arr), (std::vector<bool>{c.keepA, c.keepB}));
    }
}

TEST_F(CurveOffsetDuplicates, ThreeIdenticalLinesLeaveOne)
{
    AcDbObjectIdArray arr;
    // The last of the three equal lines survives, although it runs the other way. The circle
    // passes through both ends of the lines and is still kept, which leaves two ids.
    std::vector<bool> kept =
        Run({addLine(0, 0, 10, 0), addLine(0, 0, 10, 0), addLine(10, 0, 0, 0), addCircle(5, 0, 5)}, arr);
    EXPECT_EQ(kept, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(arr.length(), 2);
}

// The same rule as for equal lines: the earlier reference goes and the later one stays. The third,
// one unit away, is no duplicate.
TEST_F(CurveOffsetDuplicates, ErasesTheFirstOfTwoReferencesToOneBlockAtOnePoint)
{
    AcDbObjectId door = MakeBlock(L"DOOR");
    AcDbObjectIdArray arr;
    EXPECT_EQ(Run({addInsert(door, 5, 5), addInsert(door, 5, 5), addInsert(door, 6, 5)}, arr),
              (std::vector<bool>{false, true, true}));
}

// An equal insertion point is not enough; the two references must also show the same block.
TEST_F(CurveOffsetDuplicates, KeepsReferencesToDifferentBlocksAtOnePoint)
{
    AcDbObjectId door = MakeBlock(L"DOOR");
    AcDbObjectId window = MakeBlock(L"WINDOW");
    AcDbObjectIdArray arr;
    EXPECT_EQ(Run({addInsert(door, 5, 5), addInsert(window, 5, 5)}, arr), (std::vector<bool>{true, true}));
}

TEST_F(CurveOffsetDuplicates, SkipsErasedIdsAndANullArray)
{
    // This line has the same ends as the live one below, so comparing it by mistake could cost the
    // live line.
    AcDbObjectId gone = addLine(0, 0, 10, 0);
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenObject(ent, gone, AcDb::kForWrite), Acad::eOk);
    ent->erase();
    ent->close();
    AcDbObjectId line = addLine(0, 0, 10, 0);
    AcDbObjectIdArray arr;
    arr.append(gone);
    arr.append(line);
    DeleteRepeateWall(&arr);
    EXPECT_FALSE(line.isErased());
    // An id that was already erased before the call is passed over and stays in the array.
    EXPECT_EQ(arr.length(), 2);
    // There is nothing to compare after this call: it passes by returning.
    DeleteRepeateWall(nullptr);
}
