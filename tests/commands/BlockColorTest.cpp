// "dkgs": references and equipment in a chosen colour, their definitions'
// contents ByBlock, nested references in the colour.
#include "tests/platform/kernel/KSessionFixture.h"

#include "commands/BlockColor.h"
#include "platform/host/colordlg.h"
#include "platform/host/entities.h"
#include "platform/kernel/ktypes.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/toolkit/EntityBuilders.h"

namespace
{
// Entities start in colour 5 unless a test says otherwise, so a 5 afterwards means untouched.
// Index 0 is ByBlock: the entity then shows the colour of the reference that holds it.
class BlockColorTest : public KSessionTest
{
protected:
    static AcDbObjectId inside(AcDbObjectId def, AcDbEntity* ent, int colour)
    {
        // The colour is set before the entity goes into the database, because afterwards the
        // helpers work with its id alone.
        ent->setColorIndex(colour);
        return AppendToSpace(ent, def);
    }
    static AcDbObjectId circleIn(AcDbObjectId def, int colour = 5)
    {
        return inside(def, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1), colour);
    }
    static AcDbObjectId refIn(AcDbObjectId space, AcDbObjectId def, int colour = 5)
    {
        return inside(space, new AcDbBlockReference(AcGePoint3d(0, 0, 0), def), colour);
    }
    static int colourOf(AcDbObjectId id)
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        return e->colorIndex();
    }
    AcDbObjectId model() const { return db()->modelSpaceId(); }
};

TEST_F(BlockColorTest, AReferenceAndItsNestedDefinitionsTakeTheColour)
{
    AcDbObjectId inner = AddBlockDef(L"INNER");
    AcDbObjectId outer = AddBlockDef(L"OUTER");
    AcDbObjectId innerCircle = circleIn(inner);
    AcDbObjectId outerCircle = circleIn(outer);
    AcDbObjectId nested = refIn(outer, inner);
    AcDbObjectId ref = refIn(model(), outer);
    AcDbObjectId sameName = refIn(model(), outer);
    // The dialog's answer is queued before the command runs. In the input, the first enter ends
    // the selection and the second takes the default answer to the question about references of
    // the same name, which is no.
    ASSERT_TRUE(zhost::answerColorDialog(L"3"));
    input().select({ref}).enter().enter();
    CmdBlockColor();
    EXPECT_EQ(colourOf(ref), 3);
    EXPECT_EQ(colourOf(nested), 3);
    EXPECT_EQ(colourOf(outerCircle), 0);
    EXPECT_EQ(colourOf(innerCircle), 0);
    EXPECT_EQ(colourOf(sameName), 5); // not asked for with "N"
}

// Only r1 and r2 are selected; r3 changes because of the "y". In a wildcard pattern "#" matches
// any digit, so A#1 used as a pattern would also catch A71, which must keep its 5.
TEST_F(BlockColorTest, YesRecoloursEveryReferenceOfTheSameNameOnly)
{
    AcDbObjectId def = AddBlockDef(L"A#1");
    AcDbObjectId lookAlike = AddBlockDef(L"A71");
    circleIn(def);
    AcDbObjectId r1 = refIn(model(), def);
    AcDbObjectId r2 = refIn(model(), def);
    AcDbObjectId r3 = refIn(model(), def);
    AcDbObjectId other = refIn(model(), lookAlike);
    ASSERT_TRUE(zhost::answerColorDialog(L"2"));
    input().select({r1, r2}).enter().text(L"y");
    CmdBlockColor();
    for (AcDbObjectId id : {r1, r2, r3})
        EXPECT_EQ(colourOf(id), 2);
    EXPECT_EQ(colourOf(other), 5); // "#" taken as itself
}

// CA holds a reference to CB and CB one to CA, so a walk that did not remember visited definitions
// would never return. Reaching the expectations is half the test; the other half is that both
// nested references still get the colour.
TEST_F(BlockColorTest, ANestingCycleEnds)
{
    AcDbObjectId a = AddBlockDef(L"CA");
    AcDbObjectId b = AddBlockDef(L"CB");
    AcDbObjectId aInB = refIn(b, a);
    AcDbObjectId bInA = refIn(a, b);
    AcDbObjectId ref = refIn(model(), a);
    ASSERT_TRUE(zhost::answerColorDialog(L"4"));
    input().select({ref}).enter().enter();
    CmdBlockColor();
    EXPECT_EQ(colourOf(aInB), 4);
    EXPECT_EQ(colourOf(bInA), 4);
}

// Unlike a plain reference, an equipment turns everything directly in its block to ByBlock, the
// nested reference included, and goes no deeper: nested goes from 6 to 0 while innerCircle keeps
// its 5.
TEST_F(BlockColorTest, AnEquipmentsBlockGoesByBlockOneLevelDeep)
{
    AcDbObjectId inner = AddBlockDef(L"INNER");
    AcDbObjectId sym = AddBlockDef(L"SYM");
    AcDbObjectId innerCircle = circleIn(inner);
    AcDbObjectId symCircle = circleIn(sym);
    AcDbObjectId nested = refIn(sym, inner, 6);
    auto* eq = new TDbEquipment;
    eq->SetBlockId(sym);
    eq->SetPosition(AcGePoint3d(0, 0, 0));
    AcDbObjectId eqId = AppendToModel(eq);
    ASSERT_TRUE(zhost::answerColorDialog(L"3"));
    input().select({eqId}).enter().enter();
    CmdBlockColor();
    EXPECT_EQ(colourOf(eqId), 3);
    EXPECT_EQ(colourOf(symCircle), 0);
    EXPECT_EQ(colourOf(nested), 0);
    EXPECT_EQ(colourOf(innerCircle), 5);
}

// Both the reference and the circle in its definition are checked, since either could be changed
// without the other.
TEST_F(BlockColorTest, CancelInTheDialogChangesNothing)
{
    AcDbObjectId def = AddBlockDef(L"D");
    AcDbObjectId c = circleIn(def);
    AcDbObjectId ref = refIn(model(), def);
    ASSERT_TRUE(zhost::answerColorDialog(L"cancel"));
    input().select({ref}).enter();
    CmdBlockColor();
    EXPECT_EQ(colourOf(ref), 5);
    EXPECT_EQ(colourOf(c), 5);
}
} // namespace
