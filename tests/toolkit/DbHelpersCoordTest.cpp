// UCS conversions, the transform of an entity of an external reference and
// the model background colour.
#include "platform/host/entities.h"
#include "platform/host/ucs.h"
#include "platform/host/view.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/DbHelpers.h"
#include "tests/toolkit/EntityBuilders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;

class DbHelpersCoordTest : public ToolkitTest
{
protected:
    // A UCS turned by `angle` about Z with its origin at (ox, oy).
    void setUcs(double angle, double ox, double oy)
    {
        // The turn comes first and the shift second, since the right-hand factor of a product acts
        // first. The other order would swing the origin about (0,0) and away from (ox, oy).
        AcGeMatrix3d m = AcGeMatrix3d::rotation(angle, AcGeVector3d(0, 0, 1), AcGePoint3d(0, 0, 0));
        m = AcGeMatrix3d::translation(AcGeVector3d(ox, oy, 0)) * m;
        ASSERT_EQ(acedSetCurrentUCS(m), Acad::eOk);
    }

    // A block from an external reference holding one line; its id, the
    // line's id in it.
    AcDbObjectId addXrefBlock(const wchar_t* name, AcDbObjectId& lineId)
    {
        // Passing a path is what makes this definition an external reference and not a block of
        // the drawing.
        AcDbObjectId blockId = AddBlockDef(name, L"C:\\Support\\xr.dwg");
        lineId = AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), blockId);
        return blockId;
    }

    AcDbObjectId insert(AcDbObjectId block, double x, double y, double rotation)
    {
        auto* ref = new AcDbBlockReference(AcGePoint3d(x, y, 0), block);
        // The rotation is set while the new reference is still at hand, before it is given to the
        // drawing.
        ref->setRotation(rotation);
        return AppendToModel(ref);
    }
};

void expectPoint(const TADSGePoint3d& got, double x, double y, double z = 0.0)
{
    EXPECT_NEAR(got.x, x, 1e-9);
    EXPECT_NEAR(got.y, y, 1e-9);
    EXPECT_NEAR(got.z, z, 1e-9);
}

TEST_F(DbHelpersCoordTest, PointsConvertBetweenTheUcsAndTheWorld)
{
    // No UCS has been set yet, so the point comes back unchanged.
    expectPoint(UcsToWcs(TADSGePoint3d(3, 4, 5), 0), 3, 4, 5);

    setUcs(kPi / 2, 100, 0);
    // With 0 the argument is a place: (1,0) turned by 90 degrees is (0,1), and the origin adds
    // 100. With 1 it is a displacement and is turned only. The two WcsToUcs calls below undo
    // exactly these results.
    expectPoint(UcsToWcs(TADSGePoint3d(1, 0, 0), 0), 100, 1);
    // A displacement is not moved.
    expectPoint(UcsToWcs(TADSGePoint3d(1, 0, 0), 1), 0, 1);
    expectPoint(WcsToUcs(TADSGePoint3d(100, 1, 0), 0), 1, 0);
    expectPoint(WcsToUcs(TADSGePoint3d(0, 1, 0), 1), 1, 0);
}

TEST_F(DbHelpersCoordTest, AnglesConvertBetweenTheUcsAndTheWorld)
{
    EXPECT_NEAR(AngleUcsToWcs(0.0), 0.0, 1e-12);
    EXPECT_NEAR(AngleWcsToUcs(1.0), 1.0, 1e-12);

    // The UCS origin does not matter to a direction.
    setUcs(kPi / 2, 50, -20);
    EXPECT_NEAR(AngleUcsToWcs(0.0), kPi / 2, 1e-12);
    // Each angle gains the quarter turn of the UCS, so pi becomes 3 pi / 2. The way back takes it
    // off again, and 0 - pi / 2 wraps round to 3 pi / 2.
    EXPECT_NEAR(AngleUcsToWcs(kPi), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(AngleUcsToWcs(3 * kPi / 2), 0.0, 1e-12) << "kept in [0, 2pi)";
    EXPECT_NEAR(AngleWcsToUcs(0.0), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(AngleWcsToUcs(kPi / 2), 0.0, 1e-12);
}

TEST_F(DbHelpersCoordTest, XrefEntityGivesTheTransformOfItsOneReference)
{
    AcDbObjectId inXref;
    AcDbObjectId block = addXrefBlock(L"XR", inXref);
    AcDbObjectId ref = insert(block, 10, 20, kPi / 2);
    AcDbObjectId own = addLine(0, 0, 5, 5);

    AcGeMatrix3d expected;
    {
        AcDbBlockReference* r = nullptr;
        ASSERT_EQ(acdbOpenObject(r, ref, AcDb::kForRead), Acad::eOk);
        expected = r->blockTransform();
        // The expected matrix is copied and the reference closed first, so the function under test
        // finds it free to open.
        r->close();
    }
    AcGeMatrix3d got = GetXrefEntityTransform(TEntitySet(inXref));
    // The identity is the answer for failure, so it is ruled out before the comparison.
    EXPECT_FALSE(got.isEqualTo(AcGeMatrix3d()));
    EXPECT_TRUE(got.isEqualTo(expected));
    AcGePoint3d end(1, 0, 0);
    end.transformBy(got);
    // The line's end (1,0) turns by 90 degrees to (0,1) and moves by (10,20) to (10,21).
    EXPECT_NEAR(end.x, 10, 1e-9);
    EXPECT_NEAR(end.y, 21, 1e-9);

    EXPECT_TRUE(GetXrefEntityTransform(TEntitySet(own)).isEqualTo(AcGeMatrix3d())) << "the drawing's own";
    EXPECT_TRUE(GetXrefEntityTransform(TEntitySet()).isEqualTo(AcGeMatrix3d()));
}

// Two insertions offer two different transforms and none offers no transform, so there is no
// single answer and the identity is returned for both.
TEST_F(DbHelpersCoordTest, XrefInsertedTwiceOrNeverGivesTheIdentity)
{
    AcDbObjectId twiceLine;
    AcDbObjectId twice = addXrefBlock(L"XR2", twiceLine);
    insert(twice, 10, 0, 0);
    insert(twice, 0, 10, 0);
    AcDbObjectId neverLine;
    addXrefBlock(L"XR0", neverLine);

    EXPECT_TRUE(GetXrefEntityTransform(TEntitySet(twiceLine)).isEqualTo(AcGeMatrix3d()));
    EXPECT_TRUE(GetXrefEntityTransform(TEntitySet(neverLine)).isEqualTo(AcGeMatrix3d()));
}

TEST_F(DbHelpersCoordTest, ModelBackgroundIsTheHostsCurrentColour)
{
    AcColorSettings colours;
    ASSERT_TRUE(acedGetCurrentColors(&colours));
    EXPECT_EQ(GetModelBkColor(), colours.dwGfxModelBkColor);
    // The model and layout colours are set to different values, so returning the wrong one would
    // show.
    colours.dwGfxModelBkColor = 0x00336699;
    colours.dwGfxLayoutBkColor = 0x00010203;
    ASSERT_TRUE(acedSetCurrentColors(&colours));
    EXPECT_EQ(GetModelBkColor(), 0x00336699u);
}
} // namespace
