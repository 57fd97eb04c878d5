// "zywz" from scripts: the phrase dialog stays open beside the drags; what
// it is given shows in the preview and the texts placed, its mode buttons
// wake the drag for replacing and picking, its library buttons change the
// table, and closing it ends the command.
#include "frame/Globals.h"
#include "platform/host/jig.h"
#include "platform/host/sysvars.h"
#include "platform/kernel/zorexport.h"
#include "tests/text/TextSessionFixture.h"
#include "text/InsTextDlg.h"
#include "text/PhraseText.h"
#include "toolkit/DbHelpers.h"

namespace
{
using Rows = std::vector<std::wstring>;

// Gives the tests a small phrase table, two text styles besides Standard and an empty phrase
// memory, then reads back what the command left: texts placed, frames drawn, lists shown. The
// dialog is modeless, so scripts switch between lines for the dialog and answers to the drag, and
// the order of those lines is what the tests are about.
class InsTextDlgTest : public TextSessionTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the table and the styles below belong to the session it sets up.
        TextSessionTest::SetUp();
        // The memory is global and outlives a run of the command. Left as it was, the dialog would
        // open on the choice of an earlier test.
        g_PhraseTextMemory[0] = L"";
        g_PhraseTextMemory[1] = L"";
        // The last argument lists the deleted rows counted from 0, here the second. The others
        // cover what the lists must cope with: a phrase held twice, a row whose first field is not
        // 5, and two categories that differ just in letter case.
        WriteTable(Table({{L"5", L"给排水", L"给水管"},
                          {L"5", L"给排水", L"污水管"}, // deleted
                          {L"5", L"给排水", L"排水管"},
                          {L"5", L"电气", L"配电箱"},
                          {L"5", L"给排水", L"给水管"},
                          {L"5", L"电气", L"照明"},
                          {L"0", L"给排水", L"不是词汇"},
                          {L"5", L"ABC", L"abc的词"},
                          {L"5", L"abc", L"小写类别的词"}},
                         {1}));
        ASSERT_EQ(CreateTextStyle(L"_DOR_DIM", L"simplex.shx", L"hztxt.shx"), 1);
        ASSERT_EQ(CreateTextStyle(L"HZ", L"simplex.shx", L"hztxt.shx"), 1);
    }
    void TearDown() override
    {
        // Cleared here too, so that tests of other fixtures in the same program don't inherit a
        // phrase.
        g_PhraseTextMemory[0] = L"";
        g_PhraseTextMemory[1] = L"";
        TextSessionTest::TearDown();
    }

    // Texts of the drawing made by the command, as kind|text|x,y|height|alignment|style|layer.
    Rows Placed()
    {
        Rows out;
        for (const SText& t : Texts())
        {
            CString line;
            // The height is the stored one: 3.5 on paper for a ZOR_TEXT, but 350 in drawing units
            // for a TEXT of the same size at scale 100.
            line.Format(L"%s|%s|%g,%g|%g|%d|%s|%s", t.kind.c_str(), t.text.c_str(), t.at.x, t.at.y, t.height,
                        t.alignment, t.style.c_str(), t.layer.c_str());
            out.push_back(line.GetString());
        }
        return out;
    }
    // The texts the last drag drew, frame by frame, as text@height.
    static Rows PreviewTexts()
    {
        Rows out;
        // A phrase comes back once for each frame that drew it, so the result also tells how the
        // preview changed during the drag.
        for (const zhost::JigFrame& f : zhost::jigFrames())
            for (const zhost::GiPrimitive& p : f.drawing)
                if (p.kind == zhost::GiPrimitive::kText)
                {
                    CString line;
                    line.Format(L"%s@%g", p.text.c_str(), p.height);
                    out.push_back(line.GetString());
                }
        return out;
    }
    static Rows Items(zmfc::DialogDriver& d, int id)
    {
        // Copied to std::wstring so that the list can be compared with Rows literals.
        Rows out;
        for (const CString& s : d.items(id))
            out.emplace_back(s.GetString());
        return out;
    }
    int Osmode()
    {
        // Zeroed, so a failed read gives 0 besides the recorded failure.
        resbuf rb{};
        EXPECT_EQ(acedGetVar(L"OSMODE", &rb), RTNORM);
        return rb.resval.rint;
    }
    bool DialogOpen() const
    {
        // FromHandlePermanent yields null for a window without a permanent CWnd, and dynamic_cast
        // yields null for null and for other dialogs, so neither counts as the phrase dialog.
        for (HWND h : zmfc::openModelessDialogs())
            if (dynamic_cast<CInsTextDlg*>(CWnd::FromHandlePermanent(h)))
                return true;
        return false;
    }
};
} // namespace

TEST_F(InsTextDlgTest, ATypedPhraseIsPlacedWithTheDialogsHeightAlignmentAndStyleUntilTheDialogCloses)
{
    // Selections count from 0: index 4 of list 6012 comes out as alignment 5 in the text. The
    // cursor stops at 10,10 and 20,20 draw previews; the point after "then" places the text.
    RunScript(L"zywz\n"
              L"dialog 6095: type 6007 \"消火栓\"; select 6012 4; select 6013 \"5.0\"; select 6014 \"HZ\"\n"
              L"drag 10,10 20,20 then 30,40\n"
              L"dialog 6095: close\n");
    EXPECT_EQ(Placed(), Rows{L"ZOR_TEXT|消火栓|30,40|5|5|HZ|TEXT"});
    // Placing a text starts the next drag, which prompts again; closing the dialog ends that
    // second one.
    EXPECT_EQ(count(L"请指定文字的插入点<退出>:"), 2u) << WideToUtf8(transcript());
    EXPECT_FALSE(DialogOpen());
    // What was typed is kept for the next run even though the dialog was closed, not confirmed.
    EXPECT_EQ(std::wstring(g_PhraseTextMemory[0]), L"消火栓");
}

TEST_F(InsTextDlgTest, TheDialogOpensOnTheLibraryAndTheDrawingsStylesAndTheNextRunOnTheLastChoice)
{
    Rows categories, phrases, styles, heights;
    // Start values that no real answer gives (an empty selection reads -1), so a handler that did
    // not run can't pass unnoticed.
    int category = -2, style = -2, osmode = -1;
    std::wstring height, phrase;
    const int before = Osmode();
    // Queued before the run, since the dialog opens inside RunScript. The handler collects values
    // and the checks follow after the run.
    zmfc::DialogScript::push(IDD_INSTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 categories = Items(d, IDC_INSTEXT_CATEGORIES);
                                 category = d.selection(IDC_INSTEXT_CATEGORIES);
                                 phrases = Items(d, IDC_INSTEXT_PHRASES);
                                 styles = Items(d, IDC_INSTEXT_STYLE);
                                 style = d.selection(IDC_INSTEXT_STYLE);
                                 height = d.text(IDC_INSTEXT_HEIGHT).GetString();
                                 phrase = d.text(IDC_INSTEXT_PHRASE).GetString();
                                 osmode = Osmode();
                                 // 电气 and its second phrase 照明. The second run below has to open
                                 // on these.
                                 d.select(IDC_INSTEXT_CATEGORIES, 1);
                                 d.select(IDC_INSTEXT_PHRASES, 1);
                                 d.close();
                             });
    RunScript(L"zywz\n");
    // Categories appear in table order, once each. The row under "abc" adds none, because "ABC" is
    // there already.
    EXPECT_EQ(categories, (Rows{L"给排水", L"电气", L"ABC"}));
    EXPECT_EQ(category, 0);
    // 给水管 stands in two rows and is listed once; the deleted 污水管 is left out.
    EXPECT_EQ(phrases, (Rows{L"给水管", L"排水管"}));
    EXPECT_EQ(styles, (Rows{L"Standard", L"_DOR_DIM", L"HZ"}));
    EXPECT_EQ(style, 1);
    EXPECT_EQ(height, L"3.5");
    EXPECT_EQ(phrase, L"");
    // While the dialog is open bit 0x4000 is off and the bits 0x220 are on, whatever was set
    // before: 0x4001 would become 0x221. The next line checks that the old value returns.
    EXPECT_EQ(osmode, (before & ~0x4000) | 0x220);
    EXPECT_EQ(Osmode(), before);
    EXPECT_TRUE(Placed().empty());

    // This handler chooses nothing, so what it reads comes from the memory of the first run alone.
    zmfc::DialogScript::push(IDD_INSTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 category = d.selection(IDC_INSTEXT_CATEGORIES);
                                 phrases = Items(d, IDC_INSTEXT_PHRASES);
                                 phrase = d.text(IDC_INSTEXT_PHRASE).GetString();
                                 d.close();
                             });
    RunScript(L"zywz\n");
    EXPECT_EQ(category, 1);
    EXPECT_EQ(phrases, (Rows{L"配电箱", L"照明"}));
    EXPECT_EQ(phrase, L"照明");
}

TEST_F(InsTextDlgTest, TheModeButtonsWakeTheDragForReplacingAndPicking)
{
    // Height 350 and kind TEXT differ from what the dialog would place, which shows later that
    // replacing leaves them alone.
    const AcDbObjectId old = AddHostText(L"旧文字", AcGePoint3d(500, 0, 0), 350);
    const AcDbObjectId level = AddOwnText(L"标高", AcGePoint3d(600, 0, 0), 7.0);
    {
        // Gives the text the style HZ, which is not the one the dialog opens on, so that picking
        // has a visible effect. It is closed again before the command runs, because an object held
        // for write can't be opened by others.
        TDbText* t = nullptr;
        ASSERT_EQ(acdbOpenObject(t, level, AcDb::kForWrite), Acad::eOk);
        t->SetStyleId(ZorExport::GetTextStyleId(L"HZ"));
        t->close();
    }
    // Insert at 100,0; replace the old text; try to pick while replacing; leave replacing with an
    // empty answer; pick 标高; insert at 200,0; Esc. Each button line has to come while the command
    // waits for input, since its effect is to end that wait.
    RunScript(L"zywz\n"
              L"dialog 6095: select 6213 1\n" // 排水管
              L"drag 1,1 then 100,0\n"
              L"dialog 6095: click 6020\n" // replace: the drag ends as its keyword
              L"pick " +
              Handle(old) +
              L"\n"
              L"dialog 6095: click 6238\n" // picking does nothing while replacing
              L"\"\"\n"                    // no pick: back to inserting
              L"dialog 6095: click 6238\n" // pick
              L"pick " +
              Handle(level) +
              L"\n"
              L"drag 0,0 then 200,0\n"
              L"drag 5,5 then ESC\n");
    const Rows placed = Placed();
    ASSERT_EQ(placed.size(), 4u);
    // Replacing changes the words and nothing else: kind, place, height 350, style and layer are
    // still those of the old text.
    EXPECT_EQ(placed[0], L"TEXT|排水管|500,0|350|0|Standard|0");
    // The picked text is read and left as it was.
    EXPECT_EQ(placed[1], L"ZOR_TEXT|标高|600,0|7|1|HZ|0");
    EXPECT_EQ(placed[2], L"ZOR_TEXT|排水管|100,0|3.5|7|_DOR_DIM|TEXT");
    // Words, height 7 and style HZ come from the picked text. Alignment 7 is still the dialog's,
    // not the picked text's 1, and the layer is TEXT, not 0.
    EXPECT_EQ(placed[3], L"ZOR_TEXT|标高|200,0|7|7|HZ|TEXT");
    // Replacing asks again after a replacement, so the empty answer makes the second prompt.
    // Picking goes back to inserting after one text, hence the single prompt below.
    EXPECT_EQ(count(L"请选择要替换的文字图元<文字插入>"), 2u);
    EXPECT_EQ(count(L"请选择要拾取的文字图元<文字插入>"), 1u);
    // The last drag's band starts at the last text placed.
    ASSERT_FALSE(zhost::jigFrames().empty());
    EXPECT_TRUE(zhost::jigFrames().back().rubberBand);
    EXPECT_TRUE(Near(zhost::jigFrames().back().bandBase, AcGePoint3d(200, 0, 0)));
    EXPECT_FALSE(DialogOpen());
}

TEST_F(InsTextDlgTest, AChangeInTheDialogShowsAtTheNextCursorMoveOfTheSameDrag)
{
    // The answer "nonsense" doesn't end the drag, so the dialog line falls between two cursor
    // moves of the same drag and the second frame must already show it.
    RunScript(L"zywz\n"
              L"dialog 6095: type 6007 \"阀门\"\n"
              L"drag 1,1 then nonsense\n" // not a point: the drag asks again
              L"dialog 6095: select 6013 \"7.0\"; type 6007 \"闸阀\"; select 6012 8\n"
              L"drag 2,2 then ESC\n");
    // Paper heights at scale 100: 3.5 is drawn 350 high and 7.0 is drawn 700 high.
    EXPECT_EQ(PreviewTexts(), (Rows{L"阀门@350", L"闸阀@700"}));
    // "右下(BR)" moves the preview's anchor to the text's right end.
    Rows anchors;
    for (const zhost::JigFrame& f : zhost::jigFrames())
        for (const zhost::GiPrimitive& p : f.drawing)
            if (p.kind == zhost::GiPrimitive::kText)
                anchors.push_back(std::to_wstring(p.hAnchor));
    // 0 is the left end, from the alignment the dialog opened with; 2 is the right end, after
    // index 8 was chosen.
    EXPECT_EQ(anchors, (Rows{L"0", L"2"}));
    // The first drag has no band: nothing was placed yet.
    ASSERT_FALSE(zhost::jigFrames().empty());
    EXPECT_FALSE(zhost::jigFrames().front().rubberBand);
    EXPECT_TRUE(Placed().empty());
}

TEST_F(InsTextDlgTest, AClickWhileTheHeightIsNoPositiveNumberPlacesNothingAndTheDragGoesOn)
{
    // Three clicks with the heights "abc", "-2" and "2.5". The phrase is typed once and outlasts
    // both refusals.
    RunScript(L"zywz\n"
              L"dialog 6095: type 6007 \"阀门\"; type 6013 \"abc\"\n"
              L"drag 1,1 then 10,10\n"
              L"dialog 6095: type 6013 \"-2\"\n"
              L"drag 1,1 then 15,15\n"
              L"dialog 6095: type 6013 \"2.5\"\n"
              L"drag 1,1 then 20,20\n"
              L"ESC\n");
    // 10,10 and 15,15 are dropped for good: correcting the height doesn't place them afterwards.
    EXPECT_EQ(Placed(), Rows{L"ZOR_TEXT|阀门|20,20|2.5|7|_DOR_DIM|TEXT"});
    // The message quotes the field as typed, so the draughtsman sees which value was refused.
    EXPECT_TRUE(transcriptHas(L"字高“abc”不是正数，未插入文字。"));
    EXPECT_TRUE(transcriptHas(L"字高“-2”不是正数，未插入文字。"));
}

TEST_F(InsTextDlgTest, TheLibraryButtonsChangeTheCategorysPhrasesInTheTable)
{
    Rows afterAdd, afterSame, afterDelete;
    // The first category, 给排水, is selected when the dialog opens, so the first phrase is added
    // there without a choice.
    zmfc::DialogScript::push(IDD_INSTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 d.type(IDC_INSTEXT_PHRASE, L"消防管");
                                 d.click(IDC_INSTEXT_ADD);
                                 afterAdd = Items(d, IDC_INSTEXT_PHRASES);
                                 d.type(IDC_INSTEXT_PHRASE, L"消防管"); // held already
                                 d.click(IDC_INSTEXT_ADD);
                                 d.select(IDC_INSTEXT_CATEGORIES, 2);    // ABC
                                 // Phrases are compared without regard to letter case: with abc的词
                                 // in the list, ABC的词 counts as held and adds no row.
                                 d.type(IDC_INSTEXT_PHRASE, L"ABC的词"); // in other letter case
                                 d.click(IDC_INSTEXT_ADD);
                                 afterSame = Items(d, IDC_INSTEXT_PHRASES);
                                 d.select(IDC_INSTEXT_CATEGORIES, 0);
                                 d.select(IDC_INSTEXT_PHRASES, 0); // 给水管, twice in the table
                                 d.click(IDC_INSTEXT_DELETE);
                                 afterDelete = Items(d, IDC_INSTEXT_PHRASES);
                                 d.close();
                             });
    RunScript(L"zywz\n");
    EXPECT_EQ(afterAdd, (Rows{L"给水管", L"排水管", L"消防管"}));
    // The phrase kept under the category "abc" is not listed under "ABC".
    EXPECT_EQ(afterSame, Rows{L"abc的词"});
    EXPECT_EQ(afterDelete, (Rows{L"排水管", L"消防管"}));
    // Deleting marks the first 给水管 row and leaves the second one live, though the list no longer
    // shows the phrase. The new phrase is one row at the end, and the two repeated additions left
    // none.
    EXPECT_EQ(LiveRows(),
              (Rows{L"5|给排水|排水管|", L"5|电气|配电箱|", L"5|给排水|给水管|", L"5|电气|照明|",
                    L"0|给排水|不是词汇|", L"5|ABC|abc的词|", L"5|abc|小写类别的词|", L"5|给排水|消防管|"}));
    // Adding a phrase that is held already passes without a message.
    EXPECT_TRUE(zmfc::messageBoxes().empty());
}

TEST_F(InsTextDlgTest, WithoutTheTableThePhraseCanStillBeTypedAndPlacedAndChangesAreSaidToFail)
{
    struct Case
    {
        const char* what;
        bool damaged;
        const wchar_t* message;
    } cases[] = {
        {"missing", false, L"对不起，没有发现DataStore.dbf文件！"},
        {"no table", true, L"DataStore.dbf文件出错！"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removing a file that isn't there is no error, so the second case can run this too before
        // it writes its damaged table.
        std::filesystem::remove(root + "/C/Support/DataStore.dbf");
        if (c.damaged)
            WriteDamagedTable();
        // Messages of the first case would otherwise be counted in the second.
        zmfc::clearMessageBoxes();
        // The handler leaves the dialog open on purpose: the drag that follows needs it, and Esc
        // ends the command.
        zmfc::DialogScript::push(IDD_INSTEXT,
                                 [](zmfc::DialogDriver& d)
                                 {
                                     EXPECT_TRUE(d.items(IDC_INSTEXT_CATEGORIES).empty());
                                     d.type(IDC_INSTEXT_PHRASE, L"手写");
                                     d.click(IDC_INSTEXT_ADD);
                                     d.select(IDC_INSTEXT_PHRASES, 0);
                                     d.click(IDC_INSTEXT_DELETE);
                                 });
        RunScript(L"zywz\n"
                  L"drag 1,1 then 70,70\n"
                  L"ESC\n");
        // The same message three times: on opening, on adding and on deleting. None of them stops
        // the command.
        EXPECT_EQ(MessageBoxTexts(), (Rows{c.message, c.message, c.message}));
        Rows placed = Placed();
        ASSERT_FALSE(placed.empty());
        // The first case's text is still in the drawing, so the newest one is looked at.
        EXPECT_EQ(placed.back(), L"ZOR_TEXT|手写|70,70|3.5|7|_DOR_DIM|TEXT");
    }
}
