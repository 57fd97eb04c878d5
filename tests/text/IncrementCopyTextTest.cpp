// "dzwz2" from scripts: the character clicked decides what steps, Ctrl
// steps down, every copy steps once more, and copies keep the picked
// text's kind, size and alignment, also in the preview.
#include "platform/host/jig.h"
#include "platform/kernel/ktextpos.h"
#include "tests/text/TextSessionFixture.h"
#include "text/IncrementCopyText.h"

#include <cmath>

namespace
{
using Rows = std::vector<std::wstring>;

// Builds the input of a whole run as one script and reads the result back as rows of strings. The
// readers rely on the drawing keeping its texts in the order they were added: sources come first
// and copies follow in the order they were made, so a count of the texts standing before the run
// marks where the copies begin.
class IncrementCopyTextTest : public TextSessionTest
{
protected:
    // The script of one run: the pick at x,y, the base point, the copies at
    // the points, then Esc.
    std::wstring Script(AcDbObjectId text, double x, double y, const std::wstring& base, const Rows& points)
    {
        // The handle names the entity, while x,y decides which of its characters is hit.
        CString pick;
        pick.Format(L"pick %s %g,%g\n", Handle(text).c_str(), x, y);
        std::wstring s = L"dzwz2\n" + std::wstring(pick.GetString()) + base + L"\n";
        for (const std::wstring& p : points)
            s += p + L"\n";
        // The command keeps asking for further copies, so the script has to end it with Esc.
        return s + L"ESC\n";
    }
    // The texts after the first `skip`, as text|x,y.
    Rows Copies(size_t skip)
    {
        Rows out;
        std::vector<SText> texts = Texts();
        // With no more than `skip` texts in the drawing the loop doesn't run, and the empty result
        // shows up as a failed comparison.
        for (size_t i = skip; i < texts.size(); ++i)
        {
            CString line;
            // %g drops trailing zeros, so 100.0 compares as "100".
            line.Format(L"%s|%g,%g", texts[i].text.c_str(), texts[i].at.x, texts[i].at.y);
            out.push_back(line.GetString());
        }
        return out;
    }
};
} // namespace

TEST_F(IncrementCopyTextTest, TheClickedCharacterStepsOnceMoreInEveryCopy)
{
    // Host texts of height 10 from x 0: character i covers x 10i to 10i+10.
    struct Case
    {
        const wchar_t* label;
        // Counted from 0. In DN050 index 4 is the last 0 and steps 050 to 051, while index 3 is
        // the 5 and steps the tens, 050 to 060.
        int character; // clicked
        bool ctrl;
        // The copies at x 100, 200 and 300. The number keeps the leading zero it has (050 to 051)
        // and gains none where it had none (10 to 9).
        Rows copies;
    } cases[] = {
        {L"A-12B", 3, false, {L"A-13B", L"A-14B", L"A-15B"}},
        {L"A-12B", 3, true, {L"A-11B", L"A-10B", L"A-9B"}},
        {L"DN050", 4, false, {L"DN051", L"DN052", L"DN053"}},
        {L"DN050", 3, false, {L"DN060", L"DN070", L"DN080"}},
        {L"1-1", 0, false, {L"2-1", L"3-1", L"4-1"}},
        {L"1-1", 2, false, {L"1-2", L"1-3", L"1-4"}},
        {L"A栋", 0, false, {L"B栋", L"C栋", L"D栋"}},
        {L"房间01", 3, true, {L"房间01", L"房间01", L"房间01"}}, // never below 1
    };
    double y = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << WideToUtf8(c.label) << " at " << c.character << (c.ctrl ? " with Ctrl" : ""));
        // Texts of earlier cases stay in the drawing, so a new case works in a row of its own, 100
        // higher.
        y += 100;
        const AcDbObjectId text = AddHostText(c.label, AcGePoint3d(0, y, 0), 10);
        // Counted after the source was added, so index `before` is the first copy and not the
        // source.
        const size_t before = Texts().size();
        // Set for both values of c.ctrl, because the key state of one case would otherwise carry
        // over into the next.
        zwin::SetKeyDown(VK_CONTROL, c.ctrl);
        CString at;
        // The base is the source's own insertion point, which makes the offset zero.
        at.Format(L"0,%g", y);
        // The added 5 aims at the middle of a character 10 wide and 10 high: character 3 is picked
        // at x 35, inside 30 to 40.
        RunScript(Script(text, 10 * c.character + 5, y + 5, at.GetString(), {L"100,0", L"200,0", L"300,0"}));
        Rows copies;
        std::vector<SText> texts = Texts();
        for (size_t i = before; i < texts.size(); ++i)
            copies.push_back(texts[i].text);
        EXPECT_EQ(copies, c.copies);
    }
}

TEST_F(IncrementCopyTextTest, CtrlIsReadForEachCopy)
{
    const AcDbObjectId text = AddHostText(L"A-12B", AcGePoint3d(0, 0, 0), 10);
    // Makes a step that changes the key between two answers. `down` is captured by value because
    // the step runs later, inside run(), when this call has long returned.
    auto ctrl = [](bool down)
    {
        return [down](std::wstring&)
        {
            zwin::SetKeyDown(VK_CONTROL, down);
            return true;
        };
    };
    // x 35 picks the 2 of A-12B. The key changes stand between the copy points, so the copies at
    // 100, 200 and 300 see Ctrl up, down and up.
    input()
        .pick(text, AcGePoint3d(35, 5, 0))
        .text(L"0,0")
        .text(L"100,0")
        .step(L"ctrl down", ctrl(true), true)
        .text(L"200,0")
        .step(L"ctrl up", ctrl(false), true)
        .text(L"300,0")
        .esc();
    EXPECT_EQ(run(L"dzwz2"), RTNORM);
    // The steps add up from copy to copy: 12 + 1 = 13, 13 - 1 = 12, 12 + 1 = 13. Index 0 is the
    // source, hence the skip of 1.
    EXPECT_EQ(Copies(1), (Rows{L"A-13B|100,0", L"A-12B|200,0", L"A-13B|300,0"}));
}

TEST_F(IncrementCopyTextTest, CopiesGoWhereClickedPlusTheBaseOffsetAndKeepTheHostTextsAlignment)
{
    // Right-aligned at (100,0): its characters lie from x 80 to 100.
    const AcDbObjectId text = Append(
        []
        {
            // The insertion point lies 25 to the left of the alignment point. Both have to move by
            // the same amount, or a copy would lose its alignment.
            auto* t = new AcDbText(AcGePoint3d(75, 0, 0), L"N1", AcDbObjectId(), 10, 0.0);
            t->setHorizontalMode(AcDb::kTextRight);
            t->setAlignmentPoint(AcGePoint3d(100, 0, 0));
            // A factor other than 1 lets the preview check below tell a carried-over width from a
            // default one.
            t->setWidthFactor(0.8);
            return t;
        }());
    // Base (70,0): every copy lies 5 to the right of the point given.
    RunScript(L"dzwz2\n"
              L"pick " +
              Handle(text) +
              L" 95,5\n"
              L"70,0\n"
              L"drag 10,50 then 20,50\n"
              L"drag 30,50 then 40,50\n"
              L"drag 50,50 then ESC\n");
    std::vector<SText> texts = Texts();
    // The source and two copies; the third drag ends with Esc and adds nothing.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].text, L"N2");
    // The point given is 20,50 and the offset 75 - 70 = 5, so the text stands at x 25 and its
    // alignment point at 25 + 25 = 50. The second copy follows the same sum from 40: 45 and 70.
    EXPECT_TRUE(Near(texts[1].at, AcGePoint3d(25, 50, 0)));
    EXPECT_TRUE(Near(texts[1].align, AcGePoint3d(50, 50, 0)));
    EXPECT_EQ(texts[2].text, L"N3");
    EXPECT_TRUE(Near(texts[2].at, AcGePoint3d(45, 50, 0)));
    EXPECT_TRUE(Near(texts[2].align, AcGePoint3d(70, 50, 0)));
    for (const SText& t : texts)
        EXPECT_DOUBLE_EQ(t.height, 10);
    // The preview of the third copy stands where that copy would go, aligned
    // as the copies are, its band from the second copy.
    const auto& frames = zhost::jigFrames();
    // Three drags ran, yet one frame is held: the frames are those of the last drag.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].rubberBand);
    // The band starts at the second copy's insertion point, x 45, not at the point given for it
    // (40) or its alignment point (70).
    EXPECT_TRUE(Near(frames[0].bandBase, AcGePoint3d(45, 50, 0)));
    // Without this flag a frame that drew no text would pass, since the checks sit inside the
    // loop.
    bool drawn = false;
    for (const zhost::GiPrimitive& p : frames[0].drawing)
        if (p.kind == zhost::GiPrimitive::kText)
        {
            drawn = true;
            EXPECT_EQ(p.text, L"N4");
            EXPECT_EQ(p.hAnchor, 2);
            // A right-aligned text is drawn from its alignment point: 50 given, plus 5 offset,
            // plus 25, makes 80.
            EXPECT_TRUE(Near(p.position, AcGePoint3d(80, 50, 0))) << p.position.x << "," << p.position.y;
            EXPECT_DOUBLE_EQ(p.widthFactor, 0.8);
        }
    EXPECT_TRUE(drawn);
    // The clicked character was outlined in red.
    EXPECT_EQ(records(L"grdraw").size(), 4u);
    for (const std::wstring& r : records(L"grdraw"))
        EXPECT_NE(r.find(L" 1"), std::wstring::npos) << WideToUtf8(r);
}

TEST_F(IncrementCopyTextTest, TheKernelsTextIsCopiedAsItselfAndItsFirstCopyHasNoBand)
{
    // Paper height 5 at the drawing scale 100: characters 500 wide from x 0.
    const AcDbObjectId text = AddOwnText(L"K7", AcGePoint3d(0, 0, 0), 5.0);
    // x 750 falls into the second character (500 to 1000), the 7. The first ESC answers the base
    // point, the second ends the drag before a copy exists.
    RunScript(L"dzwz2\n"
              L"pick " +
              Handle(text) +
              L" 750,250\n"
              L"ESC\n"
              L"drag 1000,0 then ESC\n");
    // With no copy made yet there is no point for a band to start from.
    ASSERT_EQ(zhost::jigFrames().size(), 1u);
    EXPECT_FALSE(zhost::jigFrames()[0].rubberBand);
    Rows preview;
    // The height is rounded to a whole number first, so that noise in the scaled value 5 * 100
    // can't spoil the string.
    for (const zhost::GiPrimitive& p : zhost::jigFrames()[0].drawing)
        if (p.kind == zhost::GiPrimitive::kText)
            preview.push_back(p.text + L"@" + std::to_wstring(static_cast<int>(std::lround(p.height))));
    EXPECT_EQ(preview, Rows{L"K8@500"});
    // The preview adds nothing to the drawing: the source is still alone.
    EXPECT_EQ(Texts().size(), 1u);

    // A new run on the same source starts from K7 again, so its first copy is K8 although K8 was
    // already previewed.
    RunScript(L"dzwz2\n"
              L"pick " +
              Handle(text) +
              L" 750,250\n"
              L"ESC\n" // no base point: no offset
              L"drag 1000,0 then 1000,1000\n"
              L"drag 1,1 then 2000,1000\n"
              L"drag 3000,0 then ESC\n");
    std::vector<SText> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].kind, L"ZOR_TEXT");
    EXPECT_EQ(texts[1].text, L"K8");
    EXPECT_TRUE(Near(texts[1].at, AcGePoint3d(1000, 1000, 0)));
    // The copy stores the paper height 5, where the preview drew 500.
    EXPECT_DOUBLE_EQ(texts[1].height, 5.0);
    EXPECT_EQ(texts[1].alignment, 1);
    EXPECT_EQ(texts[2].text, L"K9");
    EXPECT_TRUE(Near(texts[2].at, AcGePoint3d(2000, 1000, 0)));
    // Stops the test before frames[0] is read from an empty list.
    ASSERT_FALSE(zhost::jigFrames().empty());
    EXPECT_TRUE(zhost::jigFrames()[0].rubberBand);
    EXPECT_TRUE(Near(zhost::jigFrames()[0].bandBase, AcGePoint3d(2000, 1000, 0)));
}

TEST_F(IncrementCopyTextTest, AClickBesideTheCharactersAsksAgainAndEscEndsWithTheCopiesMade)
{
    const AcDbObjectId text = AddHostText(L"B2", AcGePoint3d(0, 0, 0), 10);
    // B2 covers x 0 to 20. The pick at 25 misses it and brings the prompt back; the pick at 15
    // hits the 2.
    RunScript(L"dzwz2\n"
              L"pick " +
              Handle(text) +
              L" 25,5\n" // beyond the last character
              L"pick " +
              Handle(text) +
              L" 15,5\n"
              L"0,0\n"
              L"50,0\n"
              L"ESC\n");
    EXPECT_EQ(
        count(L"请选择要递增拷贝的文字图元(同时按CTRL键进行递减拷贝,注意点哪个字符对哪个字符进行递增)<退出>"),
        2u);
    EXPECT_EQ(Copies(1), Rows{L"B3|50,0"});
    // Esc at the first prompt leaves the drawing as the run before left it.
    RunScript(L"dzwz2\nESC\n");
    EXPECT_EQ(Copies(1), Rows{L"B3|50,0"});
}

TEST(FindTextSubStringTest, AnEntityThatIsNoTextOrAnEmptySubTextFindsNothing)
{
    // No drawing session is set up here: a default entity set holds no text to search. The result
    // is false and `pos` stays unset, so the return value has to be looked at before the position
    // or the range is used.
    TTextPosition pos;
    TTextRange range;
    EXPECT_FALSE(FindTextSubString(TEntitySet(), L"A", pos, range));
    EXPECT_FALSE(pos.IsSet());
}
