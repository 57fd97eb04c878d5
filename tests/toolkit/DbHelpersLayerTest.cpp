// Appending entities, switching and creating layers, text styles.
#include "platform/mfc/msgbox.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/DbHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Exercises the toolkit's free functions on the drawing that the base fixture supplies: a test
// calls a helper, then reads the drawing back by another route. Refusals are provoked by keeping
// an object open for write, so that the helper's own open fails. The blocking pointer has to be
// closed before the state is read back, because the readers open the same objects. The answers
// follow two conventions: PostToDb returns an Acad::ErrorStatus, while the layer and style helpers
// return 1 or 0.
class DbHelpersLayerTest : public ToolkitTest
{
protected:
    // Counts by walking the space, so the figure is what the drawing really holds. A space that
    // does not open gives -1, which cannot be mistaken for an empty space's 0.
    int modelSpaceCount() const
    {
        AcDbBlockTableRecord* ms = nullptr;
        if (acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
            return -1;
        int n = 0;
        AcDbBlockTableRecordIterator* it = nullptr;
        ms->newIterator(it);
        for (; !it->done(); it->step())
            ++n;
        // newIterator hands the iterator to the caller, who has to delete it.
        delete it;
        ms->close();
        return n;
    }

    // Owns copies of both names, so a test can compare them after the record is closed.
    struct Style
    {
        std::wstring font;
        std::wstring bigFont;
    };
    // A table that does not open and a name that is not there both give nullopt. A test that
    // expects no style must therefore close its own hold on the table first, or the check proves
    // nothing.
    std::optional<Style> style(const wchar_t* name) const
    {
        AcDbTextStyleTable* table = nullptr;
        if (db()->getTextStyleTable(table, AcDb::kForRead) != Acad::eOk)
            return std::nullopt;
        AcDbTextStyleTableRecord* rec = nullptr;
        Acad::ErrorStatus es = table->getAt(name, rec, AcDb::kForRead);
        // The record stays open on its own, so the table can go at once; keeping the status in es
        // lets one close serve both outcomes.
        table->close();
        if (es != Acad::eOk)
            return std::nullopt;
        Style s{rec->fileName(), rec->bigFontFileName()};
        rec->close();
        return s;
    }
};

// ---------------------------------------------------------------- PostToDb

TEST_F(DbHelpersLayerTest, PostToDbAppendsAndLeavesTheEntityOpenOrClosesIt)
{
    // Allocated with new and not deleted here: once the append succeeds, the drawing owns the
    // entity.
    auto* open = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    ASSERT_EQ(PostToDb(open, 0), Acad::eOk);
    EXPECT_FALSE(open->objectId().isNull());
    EXPECT_TRUE(open->isWriteEnabled()) << "close 0: the caller closes it";
    open->close();

    // A second append can succeed only because the first call gave back its write access to the
    // model space.
    auto* closed = new AcDbLine(AcGePoint3d(0, 5, 0), AcGePoint3d(10, 5, 0));
    // Any non-zero flag counts as 1.
    ASSERT_EQ(PostToDb(closed, 7), Acad::eOk);
    AcDbObjectId id = closed->objectId();
    AcDbLine* again = nullptr;
    // An object open for write cannot be opened again, so success here proves that nobody still
    // holds the line.
    ASSERT_EQ(acdbOpenObject(again, id, AcDb::kForWrite), Acad::eOk) << "the helper closed it";
    again->close();
    EXPECT_EQ(modelSpaceCount(), 2);
}

// Covers three refusals: a space that cannot be opened, an entity that already belongs to the
// drawing, and a null pointer.
TEST_F(DbHelpersLayerTest, PostToDbReportsARefusedAppendAndLeavesTheEntityToTheCaller)
{
    // The space is held open for write elsewhere: the append cannot be made.
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    // The flag asks for closing, but on failure the helper neither keeps nor frees the line, which
    // is why the test deletes it below.
    EXPECT_NE(PostToDb(line, 1), Acad::eOk);
    // Has to come before the count, which would otherwise get -1 from the held space.
    ms->close();
    EXPECT_TRUE(line->objectId().isNull());
    EXPECT_EQ(modelSpaceCount(), 0);
    delete line; // still ours

    // An entity that is in the drawing already is refused too.
    auto* first = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    ASSERT_EQ(PostToDb(first, 0), Acad::eOk);
    EXPECT_NE(PostToDb(first, 0), Acad::eOk);
    // The refused second append left the entity open, so the close owed since the first call is
    // still due; the count stays 1, not 2.
    first->close();
    EXPECT_EQ(modelSpaceCount(), 1);
    EXPECT_NE(PostToDb(nullptr, 1), Acad::eOk);
}

// ---------------------------------------------------------------- layer switches

TEST_F(DbHelpersLayerTest, IsLayerOnLooksOnlyAtTheOffState)
{
    // The three flags are off, frozen and locked, in that order.
    setLayer(L"OFF", true, false, false);
    setLayer(L"FROZEN", false, true, false);
    setLayer(L"LOCKED", false, false, true);
    EXPECT_EQ(IsLayerOn(L"OFF"), 0);
    EXPECT_EQ(IsLayerOn(L"off"), 0) << "names ignore case";
    EXPECT_EQ(IsLayerOn(L"FROZEN"), 1);
    EXPECT_EQ(IsLayerOn(L"LOCKED"), 1);
    EXPECT_EQ(IsLayerOn(L"0"), 1);
    // The answer is therefore no test for existence: a missing layer and a visible one both give
    // 1.
    EXPECT_EQ(IsLayerOn(L"NO_SUCH_LAYER"), 1) << "a missing layer counts as on";
}

TEST_F(DbHelpersLayerTest, SwitchesAndLocksChangeOnlyTheirFlag)
{
    setLayer(L"PIPE", false, false, false);
    // Zero switches the layer off and any other value, such as the 5 below, switches it on.
    EXPECT_EQ(SetLayerOnOff(L"PIPE", 0), 1);
    EXPECT_TRUE(layer(L"PIPE")->off);
    EXPECT_EQ(SetLayerOnOff(L"PIPE", 5), 1);
    EXPECT_FALSE(layer(L"PIPE")->off);

    EXPECT_EQ(SetLayerLocked(L"PIPE", 2), 1);
    EXPECT_TRUE(layer(L"PIPE")->locked);
    EXPECT_FALSE(layer(L"PIPE")->off);
    // The lower-case name reaches the same layer, and 0 unlocks it.
    EXPECT_EQ(SetLayerLocked(L"pipe", 0), 1);
    EXPECT_FALSE(layer(L"PIPE")->locked);
    EXPECT_FALSE(layer(L"PIPE")->frozen);
}

TEST_F(DbHelpersLayerTest, SwitchesLeaveAMissingLayerMissing)
{
    // For a missing layer 1 means only that nothing failed. The 0 is kept for a layer table that
    // cannot be opened, as in the next test.
    EXPECT_EQ(SetLayerOnOff(L"GHOST", 0), 1);
    EXPECT_EQ(SetLayerLocked(L"GHOST", 1), 1);
    EXPECT_FALSE(layer(L"GHOST").has_value());
}

TEST_F(DbHelpersLayerTest, SwitchesAnswer0WhenTheLayerTableIsHeldForWrite)
{
    setLayer(L"PIPE", false, false, false);
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(db()->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    // The layer is on, yet the answer is 0, because a table held for write cannot even be read. A
    // 0 thus stands for both "off" and "could not look".
    EXPECT_EQ(IsLayerOn(L"PIPE"), 0);
    EXPECT_EQ(SetLayerOnOff(L"PIPE", 0), 0);
    EXPECT_EQ(SetLayerLocked(L"PIPE", 1), 0);
    EXPECT_EQ(SetLayer0UnLocked(), 0);
    EXPECT_EQ(AddLayer(L"NEW", 3), 0);
    // Released before the read-back, which needs the drawing's layers again.
    table->close();
    EXPECT_FALSE(layer(L"PIPE")->off);
    EXPECT_FALSE(layer(L"NEW").has_value());
}

TEST_F(DbHelpersLayerTest, SetLayer0UnLockedUnlocksOnlyWhenLocked)
{
    // Layer 0 is already unlocked here and the answer is still 1, so the result tells that the
    // layer ends up unlocked, not that something changed.
    EXPECT_EQ(SetLayer0UnLocked(), 1);
    EXPECT_FALSE(layer(L"0")->locked);
    setLayer(L"0", false, false, true);
    EXPECT_EQ(SetLayer0UnLocked(), 1);
    EXPECT_FALSE(layer(L"0")->locked);
}

// ---------------------------------------------------------------- AddLayer

TEST_F(DbHelpersLayerTest, AddLayerRecoloursAnExistingLayerAndMakesAMissingOne)
{
    // Starts off and locked, so that a helper which reset the whole record would be caught; the
    // lock does not stop the recolouring.
    setLayer(L"WALL", true, false, true);
    EXPECT_EQ(AddLayer(L"wall", 5), 1);
    LayerState wall = *layer(L"WALL");
    EXPECT_EQ(wall.colour, 5);
    EXPECT_TRUE(wall.off) << "only the colour changes";
    EXPECT_TRUE(wall.locked);

    EXPECT_EQ(AddLayer(L"给水管", 130), 1);
    // Stops the test if the layer is missing, since the next line dereferences the optional.
    ASSERT_TRUE(layer(L"给水管").has_value());
    LayerState made = *layer(L"给水管");
    EXPECT_EQ(made.colour, 130);
    EXPECT_FALSE(made.off);
    EXPECT_FALSE(made.locked);
    EXPECT_FALSE(made.frozen);
}

TEST_F(DbHelpersLayerTest, AddLayerWithARefusedNameMakesNothingAndAnswers0)
{
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(db()->getLayerTable(table, AcDb::kForRead), Acad::eOk);
    int before = table->zhostLiveCount();
    // Closed again because even a read hold would keep AddLayer from opening the table for write,
    // and the 0 would then come from the wrong cause.
    table->close();

    for (const wchar_t* bad : {L"a<b", L"", L"x*y"})
    {
        SCOPED_TRACE(testing::Message() << "name " << bad);
        EXPECT_EQ(AddLayer(bad, 3), 0);
    }
    ASSERT_EQ(db()->getLayerTable(table, AcDb::kForRead), Acad::eOk);
    // An unchanged count shows that no half-made record stayed behind in the table.
    EXPECT_EQ(table->zhostLiveCount(), before);
    table->close();
    // The fixture's check: the refused record was not closed outside the
    // drawing (it was deleted); the sanitizer sees a leak if it was kept.
}

TEST_F(DbHelpersLayerTest, AddLayerOfALayerHeldOpenElsewhereAnswers0)
{
    setLayer(L"WALL", false, false, false);
    // Gives the layer a known colour, 3, to compare with at the end.
    ASSERT_EQ(AddLayer(L"WALL", 3), 1);
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(db()->getLayerTable(table, AcDb::kForRead), Acad::eOk);
    AcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(table->getAt(L"WALL", rec, AcDb::kForWrite), Acad::eOk);
    // Only the record stays held. AddLayer gets through the table and fails at the layer itself,
    // unlike the test above that holds the whole table.
    table->close();
    EXPECT_EQ(AddLayer(L"WALL", 5), 0) << "not recoloured: no success to report";
    rec->close();
    EXPECT_EQ(layer(L"WALL")->colour, 3);
}

// ---------------------------------------------------------------- text styles

TEST_F(DbHelpersLayerTest, CreateTextStyleAddsTheStyleWithItsFonts)
{
    EXPECT_EQ(CreateTextStyle(L"HZ", L"romans.shx", L"hztxt.shx"), 1);
    ASSERT_TRUE(style(L"HZ").has_value());
    EXPECT_EQ(style(L"HZ")->font, L"romans.shx");
    EXPECT_EQ(style(L"HZ")->bigFont, L"hztxt.shx");

    EXPECT_EQ(CreateTextStyle(L"NOBIG", L"simplex.shx", L""), 1);
    EXPECT_EQ(style(L"NOBIG")->bigFont, L"");
    // Success shows no message box.
    EXPECT_TRUE(records(L"messagebox").empty());
}

TEST_F(DbHelpersLayerTest, CreateTextStyleOfAnExistingNameAnswers0Quietly)
{
    ASSERT_EQ(CreateTextStyle(L"HZ", L"romans.shx", L"hztxt.shx"), 1);
    // The name matches in lower case, so this counts as existing. The answer is 0 without a box,
    // and telling the user is left to the caller.
    EXPECT_EQ(CreateTextStyle(L"hz", L"txt.shx", L""), 0);
    EXPECT_EQ(style(L"HZ")->font, L"romans.shx") << "the existing style is untouched";
    EXPECT_TRUE(records(L"messagebox").empty());
}

TEST_F(DbHelpersLayerTest, CreateTextStyleWithTheTableHeldMakesNothing)
{
    AcDbTextStyleTable* table = nullptr;
    ASSERT_EQ(db()->getTextStyleTable(table, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(CreateTextStyle(L"HZ", L"romans.shx", L""), 0);
    // Must precede the check below, because style() also gives nullopt while the table is held.
    table->close();
    EXPECT_FALSE(style(L"HZ").has_value());
    EXPECT_TRUE(records(L"messagebox").empty());
}

// Of the refusals tested for CreateTextStyle, this is the one that shows a message; an existing
// name and a held table answer 0 silently.
TEST_F(DbHelpersLayerTest, CreateTextStyleOfAnInvalidNameSaysSo)
{
    EXPECT_EQ(CreateTextStyle(L"A:B", L"txt.shx", L""), 0);
    auto boxes = records(L"messagebox");
    // Guards the boxes[0] access that follows.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(L"文字样式名称不合法！请重新输入。"), std::wstring::npos);
    EXPECT_FALSE(style(L"A:B").has_value());
}

// The two font arguments treat an empty string differently: an empty font leaves the old one,
// while the big font is written as given, so an empty one clears it.
TEST_F(DbHelpersLayerTest, ModifyTextStyleSetsFontsAndAlwaysTheBigFont)
{
    ASSERT_EQ(CreateTextStyle(L"HZ", L"romans.shx", L"hztxt.shx"), 1);
    EXPECT_EQ(ModifyTextStyle(L"HZ", L"simplex.shx", L"gbcbig.shx"), 1);
    EXPECT_EQ(style(L"HZ")->font, L"simplex.shx");
    EXPECT_EQ(style(L"HZ")->bigFont, L"gbcbig.shx");

    // No font: the font stays; no big font: the big font goes.
    EXPECT_EQ(ModifyTextStyle(L"hz", L"", L""), 1);
    EXPECT_EQ(style(L"HZ")->font, L"simplex.shx");
    EXPECT_EQ(style(L"HZ")->bigFont, L"");

    EXPECT_EQ(ModifyTextStyle(L"NO_SUCH_STYLE", L"txt.shx", L""), 0);
    EXPECT_FALSE(style(L"NO_SUCH_STYLE").has_value());
}

TEST_F(DbHelpersLayerTest, ModifyTextStyleOfAStyleHeldOpenChangesNothing)
{
    ASSERT_EQ(CreateTextStyle(L"HZ", L"romans.shx", L"hztxt.shx"), 1);
    AcDbTextStyleTable* table = nullptr;
    ASSERT_EQ(db()->getTextStyleTable(table, AcDb::kForRead), Acad::eOk);
    AcDbTextStyleTableRecord* rec = nullptr;
    ASSERT_EQ(table->getAt(L"HZ", rec, AcDb::kForWrite), Acad::eOk);
    table->close();
    // The answer is 1 although the held record was not changed: here 1 means that the style was
    // found. AddLayer answers 0 in the same situation.
    EXPECT_EQ(ModifyTextStyle(L"HZ", L"simplex.shx", L""), 1);
    rec->close();
    EXPECT_EQ(style(L"HZ")->font, L"romans.shx");
    EXPECT_EQ(style(L"HZ")->bigFont, L"hztxt.shx");
}
} // namespace
