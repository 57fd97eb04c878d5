// Geometric extents of each kind of entity, and of the drawing.
#include "ent_testutil.h"

#include <cmath>
#include <functional>
#include <ostream>

using namespace enttest;

namespace
{
// One row of the table: a factory and the box its entity must report. BoxesTheGeometry owns the
// entity the factory returns and compares both corners.
struct ExtCase
{
    // Ends the test's name in listings, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    std::function<AcDbEntity*()> make;
    AcGePoint3d min, max;
};

// Cases print as their names in test listings.
void PrintTo(const ExtCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<ExtCase> cases()
{
    // A radius 10 arc from 45 to 135 degrees ends at (±7.07, 7.07) but passes 90 degrees, so its
    // box rises to 10.
    const double s = std::sqrt(0.5) * 10;
    return {
        {"line", [] { return new AcDbLine(P(3, -1, 2), P(-2, 4, 0)); }, P(-2, -1, 0), P(3, 4, 2)},
        {"arc_top", [] { return new AcDbArc(P(0, 0), 10, kPi / 4, 3 * kPi / 4); }, P(-s, s), P(s, 10)},
        {"arc_across_zero", [] { return new AcDbArc(P(0, 0), 1, 3 * kPi / 2, kPi / 2); }, P(0, -1), P(1, 1)},
        {"circle", [] { return new AcDbCircle(P(1, 2), AcGeVector3d::kZAxis, 3); }, P(-2, -1), P(4, 5)},
        {"polyline_bowed",
         []
         {
             auto* pl = new AcDbPolyline();
             // Bulge is the tangent of a quarter of the swept angle: -1 sweeps 180 degrees, so a
             // chord of 10 bows up by 5.
             pl->addVertexAt(0, AcGePoint2d(0, 0), -1.0); // clockwise half circle, above the chord
             pl->addVertexAt(1, AcGePoint2d(10, 0));
             return pl;
         },
         P(0, 0), P(10, 5)},
        {"ellipse",
         [] { return new AcDbEllipse(P(0, 0), AcGeVector3d::kZAxis, AcGeVector3d(10, 0, 0), 0.5); },
         P(-10, -5), P(10, 5)},
        {"point", [] { return new AcDbPoint(P(7, 8, 9)); }, P(7, 8, 9), P(7, 8, 9)},
        {"solid", [] { return new AcDbSolid(P(0, 0), P(4, 0), P(0, 3), P(4, 5)); }, P(0, 0), P(4, 5)},
        // Text boxes: height x width factor for each character.
        {"text_left",
         []
         {
             auto* t = new AcDbText(P(1, 1), L"ABCD", AcDbObjectId(), 2.0);
             return t;
         },
         P(1, 1), P(9, 3)},
        {"text_centre_wide",
         []
         {
             // The code %%d stands for one degree sign, so four characters count: 4 x 2 x 0.5 is 4
             // wide, and centring on x = 10 gives 8 to 12.
             auto* t = new AcDbText(P(0, 0), L"AB%%dC", AcDbObjectId(), 2.0);
             t->setWidthFactor(0.5);
             t->setHorizontalMode(AcDb::kTextCenter);
             t->setAlignmentPoint(P(10, 0));
             return t;
         },
         P(8, 0), P(12, 2)},
        {"text_rotated_right_top",
         []
         {
             // At 90 degrees the text runs along +Y and its up direction is -X. The right end at y
             // = 5 leaves 3 units below it, and the top at x = 5 puts the baseline at x = 6.
             auto* t = new AcDbText(P(0, 0), L"中文字", AcDbObjectId(), 1.0, kPi / 2);
             t->setHorizontalMode(AcDb::kTextRight);
             t->setVerticalMode(AcDb::kTextTop);
             t->setAlignmentPoint(P(5, 5));
             return t;
         },
         P(5, 2), P(6, 5)},
        {"mtext_two_lines",
         []
         {
             auto* m = new AcDbMText();
             // The braces and the font code take no width, and \P starts a new line. The wider
             // line is 4 x 3 = 12. Lines are 5 apart (5/3 of the height), so two lines take 5 + 3
             // = 8 down from y = 10.
             m->setContents(L"{\\fArial|b0;AB}\\PABCD");
             m->setTextHeight(3.0);
             m->setLocation(P(0, 10));
             return m;
         },
         P(0, 10 - 8), P(12, 10)},
    };
}

class EntityExtents : public ::testing::TestWithParam<ExtCase>
{
};
} // namespace

TEST_P(EntityExtents, BoxesTheGeometry)
{
    std::unique_ptr<AcDbEntity> e(GetParam().make());
    AcDbExtents ext;
    ASSERT_EQ(e->getGeomExtents(ext), Acad::eOk);
    EXPECT_TRUE(near(ext.minPoint(), GetParam().min, 1e-9));
    EXPECT_TRUE(near(ext.maxPoint(), GetParam().max, 1e-9));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EntityExtents, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EntityExtentsDetails, InfiniteAndEmptyEntitiesHaveNone)
{
    AcDbXline x;
    AcDbExtents ext;
    EXPECT_EQ(x.getGeomExtents(ext), Acad::eInvalidExtents);
    EXPECT_EQ(static_cast<int>(Acad::eInvalidExtents), 30);
    // The same box object goes through both failing calls, so the emptiness check below also shows
    // that neither left a result in it.
    AcDbPolyline empty;
    EXPECT_EQ(empty.getGeomExtents(ext), Acad::eInvalidExtents);
    EXPECT_TRUE(ext.isEmpty());
    EXPECT_GT(ext.minPoint().x, 1e19) << "an empty box has a far-positive lower left";
}

TEST(EntityExtentsDetails, ExtentsArithmetic)
{
    AcDbExtents e;
    e.addPoint(P(1, 2, 3));
    EXPECT_TRUE(near(e.minPoint(), P(1, 2, 3)));
    EXPECT_TRUE(near(e.maxPoint(), P(1, 2, 3)));
    AcDbExtents other(P(-1, 0, 0), P(0, 5, 0));
    e.addExt(other);
    EXPECT_TRUE(near(e.minPoint(), P(-1, 0, 0)));
    EXPECT_TRUE(near(e.maxPoint(), P(1, 5, 3)));
    e.addExt(AcDbExtents()); // an empty box adds nothing
    EXPECT_TRUE(near(e.minPoint(), P(-1, 0, 0)));
    // Corners in the wrong order are refused and the box stays as it was: the quarter turn then
    // maps x -1..1, y 0..5 to x -5..0, y -1..1, with z untouched.
    EXPECT_EQ(e.set(P(1, 1, 1), P(0, 0, 0)), Acad::eInvalidExtents);
    e.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis));
    EXPECT_TRUE(near(e.minPoint(), P(-5, -1, 0)));
    EXPECT_TRUE(near(e.maxPoint(), P(0, 1, 3)));
}

class DrawingExtents : public DrawingTest
{
};

TEST_F(DrawingExtents, BlockReferencesMeasureTheirPlacedDefinition)
{
    AcDbObjectId blk =
        makeBlock(L"BOX", {new AcDbLine(P(0, 0), P(2, 0)), new AcDbCircle(P(0, 0), AcGeVector3d::kZAxis, 1)});
    auto* ref = new AcDbBlockReference(P(10, 10), blk);
    // The definition spans x -1..2 and y -1..1. Doubling gives -2..4 and -2..2, the quarter turn
    // makes that x -2..2 and y -2..4, and the move by 10 gives the corners below.
    ref->setScaleFactors(AcGeScale3d(2, 2, 2));
    ref->setRotation(kPi / 2);
    AcDbObjectId id = add(ref);
    AcDbBlockReference* r = nullptr;
    ASSERT_EQ(acdbOpenObject(r, id, AcDb::kForRead), Acad::eOk);
    AcDbExtents ext;
    ASSERT_EQ(r->getGeomExtents(ext), Acad::eOk);
    r->close();
    EXPECT_TRUE(near(ext.minPoint(), P(8, 8), 1e-9));
    EXPECT_TRUE(near(ext.maxPoint(), P(12, 14), 1e-9));

    // Uneven scaling turns the circle into an ellipse for the measure.
    auto* squashed = new AcDbBlockReference(P(0, 0), blk);
    squashed->setScaleFactors(AcGeScale3d(1, 3, 1));
    AcDbExtents e2;
    ASSERT_EQ(squashed->getGeomExtents(e2), Acad::eOk);
    EXPECT_TRUE(near(e2.minPoint(), P(-1, -3), 1e-9));
    EXPECT_TRUE(near(e2.maxPoint(), P(2, 3), 1e-9));
    // This reference was not added to the drawing, so the test still owns it.
    delete squashed;
}

TEST_F(DrawingExtents, UpdateExtCoversModelSpace)
{
    add(new AcDbLine(P(0, 0), P(10, 5)));
    add(new AcDbCircle(P(-3, 0), AcGeVector3d::kZAxis, 1));
    AcDbObjectId gone = add(new AcDbLine(P(100, 100), P(200, 200)));
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, gone, AcDb::kForWrite), Acad::eOk);
    // An erased line must not count, or the upper corner would be (200, 200) in place of (10, 5).
    e->erase();
    e->close();
    ASSERT_EQ(db->updateExt(), Acad::eOk);
    EXPECT_TRUE(near(db->extmin(), P(-4, -1)));
    EXPECT_TRUE(near(db->extmax(), P(10, 5)));
}
