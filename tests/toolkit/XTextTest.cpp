/*
 * Exercises a wrapper that can hold one text in two forms, a host AcDbText and a kernel TDbText,
 * next to plain fields such as the string, height and layer. Built from a string it prepares both
 * forms; built from an existing entity it reads the fields and, on request, makes a copy in the
 * form of the source. Draw posts the host form and LuDraw the kernel form, and a successful
 * posting hands that entity to the drawing and clears its pointer. Whatever is still held belongs
 * to the wrapper, so the tests follow the two pointers through refused appends, moves and
 * destruction.
 */
#include "toolkit/XText.h"

#include "platform/host/entities.h"
#include "platform/host/extents.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/DbHelpers.h"
#include "tests/toolkit/PointMatchers.h"
#include "tests/toolkit/EntityBuilders.h"

#include <cmath>
#include <type_traits>
#include <vector>

static_assert(!std::is_copy_constructible_v<XText> && !std::is_copy_assignable_v<XText>,
              "two wrappers must never share the entities they free");
// A growing std::vector of wrappers keeps its strong exception guarantee only if the move cannot
// throw, because there is no copy to fall back on.
static_assert(std::is_nothrow_move_constructible_v<XText> && std::is_nothrow_move_assignable_v<XText>);

namespace
{
::testing::AssertionResult Near(const TADSGePoint3d& a, const TADSGePoint3d& b, double tol = 1e-6)
{
    return NearPoint(a, b, tol);
}

// Gives each test a text style HZ, which the XText constructor is given by name, and helpers that
// put finished texts into the drawing as sources to read.
class XTextTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null style id.
        ASSERT_EQ(CreateTextStyle(L"HZ", L"txt.shx", L""), 1);
        styleId = ZorExport::GetTextStyleId(L"HZ");
        ASSERT_FALSE(styleId.isNull());
    }

    // Adds a host text whose width factor, rotation and modes all differ from what an untouched
    // wrapper holds (1.0, 0, base and left), so a field that was not read shows up.
    AcDbObjectId addHostText(const wchar_t* text, AcGePoint3d at, double height, const wchar_t* layer)
    {
        auto* t = new AcDbText(at, text, styleId, height, 0.5);
        t->setWidthFactor(0.7);
        t->setVerticalMode(AcDb::kTextTop);
        t->setHorizontalMode(AcDb::kTextRight);
        t->setAlignmentPoint(at);
        // The layer has to exist before setLayer can find it by name.
        InitLayer(layer, 0);
        t->setLayer(layer);
        EXPECT_EQ(PostToDb(t, 0), Acad::eOk);
        AcDbObjectId id = t->objectId();
        // The text is still open after the append. It is closed here because a text left open for
        // write could not be opened by the wrapper that reads it next.
        t->close();
        return id;
    }

    // Adds a kernel text with its height given in paper units, so no drawing scale enters the
    // stored value. The rotation and alignment again differ from the wrapper's starting values.
    AcDbObjectId addKernelText(const wchar_t* text, AcGePoint3d at, double paperHeight, const wchar_t* layer)
    {
        auto* t = new TDbText();
        t->SetText(text);
        t->SetStyleId(styleId);
        t->SetHeight(paperHeight, 1);
        t->SetRotation(1.25);
        t->SetAlignment(LUGiExplodeDrawBase::kAlignMiddleCenter);
        t->SetLocation(at);
        InitLayer(layer, 0);
        t->setLayer(layer);
        AcDbObjectId id = ZorExport::AddToModelSpace(t, 1);
        EXPECT_FALSE(id.isNull());
        return id;
    }

    AcDbObjectId styleId;
};
} // namespace

// ---------------------------------------------------------------- creating and posting

TEST_F(XTextTest, PreparesBothFormsWithTheKernelHeightInPaperUnits)
{
    // The kernel height is the height divided by the drawing scale: 350 / 100 = 3.5 and 350 / 50 =
    // 7. At scale 1 both forms have the same height.
    struct Case
    {
        double scale, height, kernelHeight;
    } cases[] = {{100, 350, 3.5}, {50, 350, 7.0}, {1, 2.5, 2.5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        // The scale must be set before the wrapper is built, since the constructor already
        // converts the height for the kernel form.
        ASSERT_TRUE(DocSetPScale(c.scale));
        XText text(L"水泵", TADSGePoint3d(100, 200), c.height, 0.8, L"HZ", L"TEXT-A");
        ASSERT_NE(text.m_pAcadText, nullptr);
        ASSERT_NE(text.m_pKernelText, nullptr);
        EXPECT_DOUBLE_EQ(text.m_pAcadText->height(), c.height);
        EXPECT_DOUBLE_EQ(text.m_pKernelText->GetHeight(1), c.kernelHeight);
        EXPECT_DOUBLE_EQ(text.m_pAcadText->widthFactor(), 0.8);
        EXPECT_EQ(text.m_pAcadText->textString(), L"水泵");
        EXPECT_STREQ(text.m_pKernelText->GetText(), L"水泵");
        EXPECT_EQ(text.m_pAcadText->textStyle(), styleId);
        EXPECT_EQ(text.m_pKernelText->GetStyleId(), styleId);
        EXPECT_TRUE(Near(text.m_pAcadText->position(), {100, 200}));
        EXPECT_TRUE(Near(text.m_pKernelText->GetLocation(), {100, 200}));
        // the string and the style live in the entities only
        EXPECT_TRUE(text.m_csText.IsEmpty());
        EXPECT_TRUE(text.m_idStyle.isNull());
        EXPECT_EQ(text.m_csLayer, L"TEXT-A");
        EXPECT_DOUBLE_EQ(text.m_dWHScale, 0.8);
        EXPECT_EQ(text.m_dLength, 0.0);
        EXPECT_EQ(text.m_dRotate, 0.0);
    }
    // the style was made current on the way
    EXPECT_EQ(db()->textstyle(), styleId);
}

TEST_F(XTextTest, DrawPostsTheHostTextAlignedAtTheInsertionPointAndMeasuresIt)
{
    XText text(L"ABC", TADSGePoint3d(100, 200), 350, 0.8, L"HZ", L"TEXT-A");
    // before the posting the held host text is measured, times the width factor
    const double width = 3 * 350 * 0.8;
    // The width is 3 * 350 * 0.8 = 840, and the text while held measures 840 * 0.8 = 672. After
    // the posting m_dLength is the plain 840.
    EXPECT_NEAR(text.GetEntTextLength(), width * 0.8, 1e-6);

    text.Draw(AcDb::kTextBase, AcDb::kTextLeft);

    // The drawing owns the text now. The cleared pointer keeps the wrapper from freeing it, and
    // with no host text held the measured length is 0.
    EXPECT_EQ(text.m_pAcadText, nullptr);
    EXPECT_NE(text.m_pKernelText, nullptr); // the other form is still the wrapper's
    EXPECT_EQ(text.GetEntTextLength(), 0.0);
    EXPECT_NEAR(text.m_dLength, width, 1e-6);
    EXPECT_TRUE(layer(L"TEXT-A").has_value());

    std::vector<AcDbObjectId> ms = EntitiesOf(db()->modelSpaceId());
    ASSERT_EQ(ms.size(), 1u);
    TAcDbObjectPtr<AcDbText> posted(ms[0], AcDb::kForRead);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->layer(), L"TEXT-A");
    EXPECT_TRUE(Near(posted->position(), {100, 200}));
    EXPECT_TRUE(Near(posted->alignmentPoint(), {100, 200}));
    EXPECT_EQ(posted->textString(), L"ABC");
    EXPECT_EQ(text.m_nVertMode, AcDb::kTextBase);
}

TEST_F(XTextTest, DrawTakesTheAlignmentPointOnlyWhenOneIsSet)
{
    // An alignment point at (0, 0) counts as not set, so the first case falls back to the
    // insertion point (100, 200).
    struct Case
    {
        TADSGePoint3d align, wantAlign;
    } cases[] = {{{0, 0}, {100, 200}}, {{500, 600}, {500, 600}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.align.x);
        XText text(L"AB", TADSGePoint3d(100, 200), 10, 1.0, L"HZ", L"TEXT-A");
        text.m_ptAlign = c.align;
        text.Draw(AcDb::kTextVertMid, AcDb::kTextCenter);
        // Each pass leaves its text in the drawing, so the one just posted is found as the last
        // entity.
        TEntitySet last;
        ASSERT_TRUE(last.GetLast());
        TAcDbObjectPtr<AcDbText> posted(last.GetId(), AcDb::kForRead);
        ASSERT_TRUE(posted);
        EXPECT_TRUE(Near(posted->alignmentPoint(), c.wantAlign));
        EXPECT_EQ(posted->horizontalMode(), AcDb::kTextCenter);
        EXPECT_EQ(posted->verticalMode(), AcDb::kTextVertMid);
        // the arguments do not go into the fields
        EXPECT_EQ(text.m_nHorzMode, AcDb::kTextLeft);
    }
}

TEST_F(XTextTest, LuDrawPutsTheKernelTextIntoModelSpaceWhateverTheCurrentSpace)
{
    // With paper space current the two postings part: LuDraw still goes to model space, while Draw
    // at the end of the test goes to paper space.
    ASSERT_EQ(db()->setCurrentSpaceId(db()->paperSpaceId()), Acad::eOk);
    XText text(L"ABC", TADSGePoint3d(100, 200), 350, 1.0, L"HZ", L"TEXT-K");
    text.LuDraw(LUGiExplodeDrawBase::kAlignTopRight);

    EXPECT_EQ(text.m_pKernelText, nullptr);
    EXPECT_NE(text.m_pAcadText, nullptr);
    EXPECT_TRUE(EntitiesOf(db()->paperSpaceId()).empty());
    std::vector<AcDbObjectId> ms = EntitiesOf(db()->modelSpaceId());
    ASSERT_EQ(ms.size(), 1u);
    TAcDbObjectPtr<TDbText> posted(ms[0], AcDb::kForRead);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->GetAlignment(), LUGiExplodeDrawBase::kAlignTopRight);
    EXPECT_EQ(posted->layer(), L"TEXT-K");
    // No scale is set in this test, so 3.5 for a height of 350 relies on the fixture's drawing
    // having a scale of 100.
    EXPECT_DOUBLE_EQ(posted->GetHeight(1), 3.5);
    EXPECT_EQ(text.m_nAlignment, LUGiExplodeDrawBase::kAlignBaseLeft);

    // the host form goes where the draughtsman works
    text.Draw(AcDb::kTextBase, AcDb::kTextLeft);
    EXPECT_EQ(EntitiesOf(db()->paperSpaceId()).size(), 1u);
}

// ---------------------------------------------------------------- nothing held, refused appends

TEST_F(XTextTest, PostingWithNothingHeldDoesNothing)
{
    XText empty;
    empty.m_csLayer = L"NEVER";
    empty.Draw(AcDb::kTextBase, AcDb::kTextLeft);
    empty.LuDraw(LUGiExplodeDrawBase::kAlignBaseLeft);
    EXPECT_EQ(empty.m_dLength, 0.0);
    // Draw and LuDraw must find out that nothing is held before they create the layer, or an empty
    // wrapper would leave a stray layer behind.
    EXPECT_FALSE(layer(L"NEVER").has_value());

    // a second posting of the same form adds nothing
    XText text(L"AB", TADSGePoint3d(1, 1), 10, 1.0, L"HZ", L"TEXT-A");
    text.Draw(AcDb::kTextBase, AcDb::kTextLeft);
    text.LuDraw(LUGiExplodeDrawBase::kAlignBaseLeft);
    text.Draw(AcDb::kTextBase, AcDb::kTextLeft);
    text.LuDraw(LUGiExplodeDrawBase::kAlignBaseLeft);
    // Four calls, two entities: the first call for each form clears its pointer, and the repeat
    // finds nothing to post.
    EXPECT_EQ(EntitiesOf(db()->modelSpaceId()).size(), 2u);
    EXPECT_TRUE(empty.m_pAcadText == nullptr && empty.m_pKernelText == nullptr);
}

TEST_F(XTextTest, AnAppendTheDrawingRefusesLeavesTheTextHeldAndFreedByTheWrapper)
{
    addLine(0, 0, 10, 0);
    XText text(L"AB", TADSGePoint3d(1, 1), 10, 1.0, L"HZ", L"TEXT-A");
    {
        // model space busy for write: both appends are refused
        TAcDbObjectPtr<AcDbBlockTableRecord> ms(db()->modelSpaceId(), AcDb::kForWrite);
        // The block table record stays open for write until the end of this block. Its closing
        // there is what lets the later Draw succeed.
        ASSERT_TRUE(ms);
        text.Draw(AcDb::kTextBase, AcDb::kTextLeft);
        text.LuDraw(LUGiExplodeDrawBase::kAlignBaseLeft);
    }
    // A refused append must leave the pointer set. If it were cleared, neither the drawing nor the
    // wrapper would own the text, and it could not be posted again.
    EXPECT_NE(text.m_pAcadText, nullptr);
    EXPECT_NE(text.m_pKernelText, nullptr);
    // the line is the last entity; its width is not the text's
    EXPECT_EQ(text.m_dLength, 0.0);
    EXPECT_EQ(EntitiesOf(db()->modelSpaceId()).size(), 1u);

    // once the space is free the held text still posts
    text.Draw(AcDb::kTextBase, AcDb::kTextLeft);
    EXPECT_EQ(text.m_pAcadText, nullptr);
    EXPECT_EQ(EntitiesOf(db()->modelSpaceId()).size(), 2u);
}

// ---------------------------------------------------------------- reading existing texts

TEST_F(XTextTest, ReadsAHostTextButNotItsAlignment)
{
    AcDbObjectId id = addHostText(L"泵房", AcGePoint3d(30, 40, 0), 5.0, L"TEXT-H");
    // With 0 as second argument only the fields are filled and both pointers stay null; with 1 the
    // wrapper also gets a copy it can post.
    XText text(TEntitySet(id), 0);
    EXPECT_EQ(text.m_pAcadText, nullptr);
    EXPECT_EQ(text.m_pKernelText, nullptr);
    EXPECT_EQ(text.m_csText, L"泵房");
    EXPECT_EQ(text.m_csLayer, L"TEXT-H");
    EXPECT_EQ(text.m_idStyle, styleId);
    EXPECT_DOUBLE_EQ(text.m_dWHScale, 0.7);
    EXPECT_DOUBLE_EQ(text.m_dRotate, 0.5);
    EXPECT_DOUBLE_EQ(text.m_dHeight, 5.0);
    EXPECT_EQ(text.m_nVertMode, AcDb::kTextTop);
    EXPECT_EQ(text.m_nHorzMode, AcDb::kTextRight);
    EXPECT_EQ(text.m_nAlignment, LUGiExplodeDrawBase::kAlignBaseLeft);
    TAcDbObjectPtr<AcDbText> src(id, AcDb::kForRead);
    ASSERT_TRUE(src);
    // Compared with the stored position and not with (30, 40), because a text aligned top right is
    // placed by its alignment point and its position follows from that.
    EXPECT_TRUE(Near(text.m_ptInsert, src->position()));
    EXPECT_TRUE(!text.m_ptAlign);
}

TEST_F(XTextTest, ReadsAKernelTextButNotTheModesNorTheWidthFactor)
{
    // A scale other than 1 shows that the height is taken as it stands: converted to drawing
    // units, 3.0 would read as 150.
    DocSetPScale(50);
    AcDbObjectId id = addKernelText(L"DN100", AcGePoint3d(7, 8, 0), 3.0, L"TEXT-Z");
    XText text(TEntitySet(id), 0);
    EXPECT_EQ(text.m_pAcadText, nullptr);
    EXPECT_EQ(text.m_pKernelText, nullptr);
    EXPECT_EQ(text.m_csText, L"DN100");
    EXPECT_EQ(text.m_csLayer, L"TEXT-Z");
    EXPECT_EQ(text.m_idStyle, styleId);
    EXPECT_DOUBLE_EQ(text.m_dHeight, 3.0); // paper units, as the kernel keeps it
    EXPECT_DOUBLE_EQ(text.m_dRotate, 1.25);
    EXPECT_EQ(text.m_nAlignment, LUGiExplodeDrawBase::kAlignMiddleCenter);
    EXPECT_TRUE(Near(text.m_ptInsert, {7, 8}));
    // A kernel text sets m_nAlignment, so the host modes and the width factor keep the values of
    // an untouched wrapper.
    EXPECT_EQ(text.m_nVertMode, AcDb::kTextBase);
    EXPECT_EQ(text.m_nHorzMode, AcDb::kTextLeft);
    EXPECT_DOUBLE_EQ(text.m_dWHScale, 1.0);
}

TEST_F(XTextTest, AnyOtherEntityOrAnEntityThatDoesNotOpenLeavesTheWrapperEmpty)
{
    AcDbObjectId line = addLine(0, 0, 10, 0, L"WALL");
    AcDbObjectId erased = addHostText(L"X", AcGePoint3d(0, 0, 0), 5, L"TEXT-H");
    ASSERT_EQ(TEntitySet(erased).Erase(), RTNORM);
    // Three ways to have nothing to read: an entity of another class, an id whose entity is
    // erased, and a null id.
    for (AcDbObjectId id : {line, erased, AcDbObjectId()})
    {
        // A copy is asked for, yet no form may appear. Not even the line's layer WALL is taken
        // over, so the class must be settled before any field is filled.
        XText text(TEntitySet(id), 1);
        EXPECT_EQ(text.m_pAcadText, nullptr);
        EXPECT_EQ(text.m_pKernelText, nullptr);
        EXPECT_TRUE(text.m_csLayer.IsEmpty());
        EXPECT_TRUE(text.m_csText.IsEmpty());
        EXPECT_TRUE(text.m_idStyle.isNull());
        EXPECT_EQ(text.m_dHeight, 0.0);
    }
}

TEST_F(XTextTest, ACopyOfAHostTextLeavesTheWidthFactorInTheFieldOnly)
{
    AcDbObjectId id = addHostText(L"泵房", AcGePoint3d(30, 40, 0), 5.0, L"TEXT-H");
    XText text(TEntitySet(id), 1);
    ASSERT_NE(text.m_pAcadText, nullptr);
    EXPECT_EQ(text.m_pKernelText, nullptr);
    EXPECT_EQ(text.m_pAcadText->textString(), L"泵房");
    EXPECT_EQ(text.m_pAcadText->layer(), L"TEXT-H");
    EXPECT_EQ(text.m_pAcadText->textStyle(), styleId);
    EXPECT_DOUBLE_EQ(text.m_pAcadText->height(), 5.0);
    EXPECT_DOUBLE_EQ(text.m_pAcadText->rotation(), 0.5);
    EXPECT_EQ(text.m_pAcadText->verticalMode(), AcDb::kTextTop);
    EXPECT_EQ(text.m_pAcadText->horizontalMode(), AcDb::kTextRight);
    // The copy keeps the factor of a new text, 1.0, while the source's 0.7 is found in m_dWHScale.
    // Code that needs the copy to be as narrow as its source has to set the factor on the entity.
    EXPECT_DOUBLE_EQ(text.m_pAcadText->widthFactor(), 1.0);
    EXPECT_DOUBLE_EQ(text.m_dWHScale, 0.7);

    text.m_ptInsert = TADSGePoint3d(300, 400);
    text.Draw(AcDb::kTextBase, AcDb::kTextLeft);
    // The source and the posted copy: Draw adds a new entity and does not replace the one that was
    // read.
    EXPECT_EQ(EntitiesOf(db()->modelSpaceId()).size(), 2u);
}

TEST_F(XTextTest, ACopyOfAKernelTextCarriesItsProperties)
{
    // At scale 50 a height converted on the way in or out would no longer be 3.0 in the copy.
    DocSetPScale(50);
    AcDbObjectId id = addKernelText(L"DN100", AcGePoint3d(7, 8, 0), 3.0, L"TEXT-Z");
    XText text(TEntitySet(id), 1);
    ASSERT_NE(text.m_pKernelText, nullptr);
    EXPECT_EQ(text.m_pAcadText, nullptr);
    EXPECT_STREQ(text.m_pKernelText->GetText(), L"DN100");
    EXPECT_EQ(text.m_pKernelText->layer(), L"TEXT-Z");
    EXPECT_EQ(text.m_pKernelText->GetStyleId(), styleId);
    EXPECT_DOUBLE_EQ(text.m_pKernelText->GetHeight(1), 3.0);
    EXPECT_DOUBLE_EQ(text.m_pKernelText->GetRotation(), 1.25);
    EXPECT_EQ(text.m_pKernelText->GetAlignment(), LUGiExplodeDrawBase::kAlignMiddleCenter);
    EXPECT_TRUE(Near(text.m_pKernelText->GetLocation(), {7, 8}));
}

// ---------------------------------------------------------------- setters

TEST_F(XTextTest, SettersChangeTheFieldAndEveryHeldFormButTheWidthFactorOnlyTheField)
{
    DocSetPScale(100);
    XText text(L"AB", TADSGePoint3d(1, 1), 10, 0.8, L"HZ", L"TEXT-A");
    text.SetWHScale(0.5);
    EXPECT_DOUBLE_EQ(text.m_dWHScale, 0.5);
    EXPECT_DOUBLE_EQ(text.m_pAcadText->widthFactor(), 0.8);

    // The height is given in drawing units. The host form takes 250, the kernel form 250 / 100 =
    // 2.5.
    text.SetHeight(250);
    EXPECT_DOUBLE_EQ(text.m_dHeight, 250);
    EXPECT_DOUBLE_EQ(text.m_pAcadText->height(), 250);
    EXPECT_DOUBLE_EQ(text.m_pKernelText->GetHeight(1), 2.5);

    text.SetRotate(0.75);
    EXPECT_DOUBLE_EQ(text.m_dRotate, 0.75);
    EXPECT_DOUBLE_EQ(text.m_pAcadText->rotation(), 0.75);
    EXPECT_DOUBLE_EQ(text.m_pKernelText->GetRotation(), 0.75);

    text.SetText(L"给水");
    // Here the field does hold the string, unlike after construction, where m_csText is empty and
    // the string is found in the two entities.
    EXPECT_EQ(text.m_csText, L"给水");
    EXPECT_EQ(text.m_pAcadText->textString(), L"给水");
    EXPECT_STREQ(text.m_pKernelText->GetText(), L"给水");

    // Set beforehand to show that moving the insertion point does not drag a chosen alignment
    // point along.
    text.m_ptAlign = TADSGePoint3d(9, 9);
    text.SetInsertPoint(TADSGePoint3d(40, 50));
    EXPECT_TRUE(Near(text.m_ptInsert, {40, 50}));
    EXPECT_TRUE(Near(text.m_ptAlign, {9, 9}));
    EXPECT_TRUE(Near(text.m_pAcadText->position(), {40, 50}));
    EXPECT_TRUE(Near(text.m_pKernelText->GetLocation(), {40, 50}));

    // after the posting only the field and the form still held change
    text.Draw(AcDb::kTextBase, AcDb::kTextLeft);
    // The host pointer is null by now, so the setter has to check each form before it writes to
    // it.
    text.SetText(L"排水");
    EXPECT_EQ(text.m_csText, L"排水");
    EXPECT_STREQ(text.m_pKernelText->GetText(), L"排水");
}

// ---------------------------------------------------------------- ownership

TEST_F(XTextTest, AMoveHandsOverTheHeldFormsAndAnOverwrittenWrapperFreesItsOwn)
{
    // The raw pointers are noted so that the checks can tell a handover of the same entities from
    // a copy with equal contents.
    XText first(L"AB", TADSGePoint3d(1, 1), 10, 1.0, L"HZ", L"TEXT-A");
    AcDbText* host = first.m_pAcadText;
    TDbText* kernel = first.m_pKernelText;

    XText moved(std::move(first));
    EXPECT_EQ(moved.m_pAcadText, host);
    EXPECT_EQ(moved.m_pKernelText, kernel);
    // The source's pointers must be null after the move, or both destructors would free the same
    // two entities.
    EXPECT_EQ(first.m_pAcadText, nullptr);
    EXPECT_EQ(first.m_pKernelText, nullptr);
    EXPECT_EQ(moved.m_csLayer, L"TEXT-A");

    // the moved-from wrapper posts nothing
    first.Draw(AcDb::kTextBase, AcDb::kTextLeft);
    EXPECT_TRUE(EntitiesOf(db()->modelSpaceId()).empty());

    // the second wrapper's own forms are freed when it takes the first's
    // (the sanitizer reports them otherwise)
    XText second(L"CD", TADSGePoint3d(2, 2), 10, 1.0, L"HZ", L"TEXT-B");
    // The assignment has to free the CD texts before it takes the pointers, since nothing else
    // refers to them afterwards.
    second = std::move(moved);
    EXPECT_EQ(second.m_pAcadText, host);
    EXPECT_EQ(second.m_csLayer, L"TEXT-A");
    second.Draw(AcDb::kTextBase, AcDb::kTextLeft);
    std::vector<AcDbObjectId> ms = EntitiesOf(db()->modelSpaceId());
    ASSERT_EQ(ms.size(), 1u);
    TAcDbObjectPtr<AcDbText> posted(ms[0], AcDb::kForRead);
    ASSERT_TRUE(posted);
    // AB and not CD, on a single entity: the assigned wrapper posts the text that came from the
    // first one.
    EXPECT_EQ(posted->textString(), L"AB");
}

TEST_F(XTextTest, FormsNeverPostedAreFreedWithoutAskingTheHostToCloseThem)
{
    {
        // The inner block ends the life of both wrappers before the violations are read. At that
        // point one still holds its kernel form and the other a host copy that was never posted.
        XText text(L"AB", TADSGePoint3d(1, 1), 10, 1.0, L"HZ", L"TEXT-A");
        text.Draw(AcDb::kTextBase, AcDb::kTextLeft);
        XText read(TEntitySet(EntitiesOf(db()->modelSpaceId())[0]), 1);
        ASSERT_NE(read.m_pAcadText, nullptr);
    }
    // closing an entity outside any database is a host violation
    EXPECT_TRUE(zhost::violations().empty());
}
