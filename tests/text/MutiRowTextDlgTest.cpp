// The paged-text editor as the draughtsman meets it: "fywz" makes a new
// text through it, editing a text in the drawing ("DDEDIT") opens it through
// the pipe library's edit method, and its buttons format, find, replace and
// save.
#include "tests/text/MTextSessionFixture.h"

#include "platform/host/ucs.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
using MutiRowTextDlgTest = MTextSessionTest;
} // namespace

// ---------------------------------------------------------------- "fywz"

TEST_F(MutiRowTextDlgTest, NewTextTakesTheDialogsPagesStyleAndCodedTextAtTheUpperLeftCorner)
{
    // Has to exist before the command runs, because the editor takes its opening style from it.
    MakeConfig(L"HZ");
    Rows styles;
    // -2 is no selection a list can report, so a handler that did not run is noticed.
    int style = -2, align = -2, layout = -2;
    std::wstring height, lineSpace, pageWidth, pageHeight, pageDist, rotation;
    zmfc::DialogScript::push(IDD_MUTIROWTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 // The opening values are read before the first change below;
                                 // afterwards the fields hold what the test typed.
                                 for (const CString& s : d.items(IDC_MTEXT_STYLE))
                                     styles.emplace_back(s.GetString());
                                 style = d.selection(IDC_MTEXT_STYLE);
                                 align = d.selection(IDC_MTEXT_ALIGN);
                                 layout = d.selection(IDC_MTEXT_LAYOUT);
                                 height = d.text(IDC_MTEXT_HEIGHT).GetString();
                                 lineSpace = d.text(IDC_MTEXT_LINESPACE).GetString();
                                 pageWidth = d.text(IDC_MTEXT_PAGEWIDTH).GetString();
                                 pageHeight = d.text(IDC_MTEXT_PAGEHEIGHT).GetString();
                                 pageDist = d.text(IDC_MTEXT_PAGEDIST).GetString();
                                 rotation = d.text(IDC_MTEXT_ROTATION).GetString();
                                 d.type(IDC_MTEXT_BOX, L"给水ab");
                                 d.select(IDC_MTEXT_STYLE, L"FS");
                                 d.select(IDC_MTEXT_ALIGN, 2);
                                 d.select(IDC_MTEXT_LAYOUT, 1);
                                 d.type(IDC_MTEXT_PAGEWIDTH, L"150");
                                 d.type(IDC_MTEXT_PAGEHEIGHT, L"90");
                                 d.type(IDC_MTEXT_PAGEDIST, L"5.0");
                                 d.type(IDC_MTEXT_LINESPACE, L"2");
                                 d.type(IDC_MTEXT_ROTATION, L"30");
                                 d.ok();
                             });
    // The corner is asked for after the editor has closed with OK, so the point follows the
    // command directly in the script.
    RunScript(L"fywz\n10,20\n");
    EXPECT_EQ(styles, (Rows{L"Standard", L"HZ", L"FS"}));
    EXPECT_EQ(style, 1) << "the drawing's default text style";
    EXPECT_EQ(align, 0);
    EXPECT_EQ(layout, 0);
    EXPECT_EQ(height, L"3.5");
    EXPECT_EQ(lineSpace, L"0.4");
    EXPECT_EQ(pageWidth, L"200");
    EXPECT_EQ(pageHeight, L"200");
    EXPECT_EQ(pageDist, L"7.0");
    EXPECT_EQ(rotation, L"0");
    EXPECT_THAT(transcript(), HasSubstr(L"左上角"));

    std::vector<SMText> texts = MTexts();
    ASSERT_EQ(texts.size(), 1u);
    const SMText& t = texts[0];
    // Plain typing is stored with one format code in front, here carrying the height 3.5.
    EXPECT_EQ(t.text, L"$|3.5|0$给水ab");
    EXPECT_EQ(t.style, L"FS");
    EXPECT_EQ(t.layer, L"TEXT");
    EXPECT_TRUE(Near(t.at, AcGePoint3d(10, 20, 0)));
    // Index 2 of the list is stored as 11, while the editing test below finds 12 at index 1. The
    // stored numbers don't rise with the list, so neither can be worked out from the other by
    // adding a constant.
    EXPECT_EQ(t.alignment, 11) << "中心对齐";
    EXPECT_EQ(t.pageStyle, 1);
    EXPECT_DOUBLE_EQ(t.pageWidth, 150);
    EXPECT_DOUBLE_EQ(t.pageHeight, 90);
    EXPECT_DOUBLE_EQ(t.pageDist, 5);
    // The dialog takes a factor and the text stores a distance: 2 * 3.5 = 7.
    EXPECT_DOUBLE_EQ(t.lineSpace, 7);
    EXPECT_DOUBLE_EQ(t.height, 3.5);
    EXPECT_NEAR(t.rotation, 30 * kPiOfTexts / 180, 1e-12);

    // The style chosen for a new text becomes the current one in two places, the system variable
    // and the drawing's configuration.
    EXPECT_EQ(SysvarText(L"TEXTSTYLE"), L"FS");
    EXPECT_EQ(ConfigStyle(), L"FS");
    // The last text is remembered with its codes, so the next new text can open with its formats
    // as well.
    EXPECT_EQ(std::wstring(g_MutiRowTextMemory[kMemLastText]), L"$|3.5|0$给水ab");
    EXPECT_EQ(std::wstring(g_MutiRowTextMemory[kMemPageWidth]), L"150");
    EXPECT_EQ(std::wstring(g_MutiRowTextMemory[kMemRotation]), L"30");
    EXPECT_EQ(CMutiRowTextDlg::s_nAlignIndex, 2);
    EXPECT_EQ(CMutiRowTextDlg::s_nLayoutIndex, 1);
}

TEST_F(MutiRowTextDlgTest, TheNextNewTextOpensOnTheLastTextAndValues)
{
    // This run is completed with OK, which is what fills the memory the second run reads.
    zmfc::DialogScript::push(IDD_MUTIROWTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 d.type(IDC_MTEXT_BOX, L"第一");
                                 d.type(IDC_MTEXT_PAGEWIDTH, L"120");
                                 d.select(IDC_MTEXT_ALIGN, 3);
                                 d.ok();
                             });
    RunScript(L"fywz\n0,0\n");
    std::wstring box, pageWidth;
    int align = -1;
    zmfc::DialogScript::push(IDD_MUTIROWTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 box = d.text(IDC_MTEXT_BOX).GetString();
                                 pageWidth = d.text(IDC_MTEXT_PAGEWIDTH).GetString();
                                 align = d.selection(IDC_MTEXT_ALIGN);
                                 d.cancel();
                             });
    // No point follows: a cancelled editor ends the command before the corner is asked for.
    RunScript(L"fywz\n");
    EXPECT_EQ(box, L"第一") << "shown without its codes";
    EXPECT_EQ(pageWidth, L"120");
    EXPECT_EQ(align, 3);
    EXPECT_EQ(MTexts().size(), 1u) << "cancel makes nothing";
}

TEST_F(MutiRowTextDlgTest, WithoutTheConfigurationObjectTheStyleComesFromStandardAndOnlyTextstyleIsSet)
{
    // Makes sure the session starts without the object; otherwise the last check would say
    // nothing.
    ASSERT_EQ(ConfigStyle(), L"(none)");
    int style = -2;
    zmfc::DialogScript::push(IDD_MUTIROWTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 style = d.selection(IDC_MTEXT_STYLE);
                                 d.type(IDC_MTEXT_BOX, L"x");
                                 d.select(IDC_MTEXT_STYLE, L"HZ");
                                 d.ok();
                             });
    RunScript(L"fywz\n5,5\n");
    EXPECT_EQ(style, 0) << "\"STANDARD\" is the table's \"Standard\"";
    ASSERT_EQ(MTexts().size(), 1u);
    EXPECT_EQ(MTexts()[0].style, L"HZ");
    EXPECT_EQ(SysvarText(L"TEXTSTYLE"), L"HZ");
    EXPECT_EQ(ConfigStyle(), L"(none)") << "nothing is made for the default style";
}

TEST_F(MutiRowTextDlgTest, AStyleTheDrawingLacksGivesWayToTextstyle)
{
    MakeConfig(L"GONE");
    // Differs from both the missing style and the list's first entry, so index 2 can come from
    // TEXTSTYLE alone.
    LUSetVar(L"TEXTSTYLE", CString(L"FS"));
    int style = -2;
    zmfc::DialogScript::push(IDD_MUTIROWTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 style = d.selection(IDC_MTEXT_STYLE);
                                 d.cancel();
                             });
    RunScript(L"fywz\n");
    EXPECT_EQ(style, 2) << "FS";
}

TEST_F(MutiRowTextDlgTest, NothingIsMadeForAnEmptyTextOrWithoutACorner)
{
    // OK on an empty box. The script holds no point, since the command ends without asking for a
    // corner.
    zmfc::DialogScript::push(IDD_MUTIROWTEXT, [&](zmfc::DialogDriver& d) { d.ok(); });
    RunScript(L"fywz\n");
    zmfc::DialogScript::push(IDD_MUTIROWTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 d.type(IDC_MTEXT_BOX, L"x");
                                 d.ok();
                             });
    // Here there is text, so the corner is asked for, and Esc is the queued answer to that prompt.
    input().esc();
    run(L"fywz");
    // One check for both runs; a text made by either would show.
    EXPECT_TRUE(MTexts().empty());
}

// ---------------------------------------------------------------- editing a text

TEST_F(MutiRowTextDlgTest, EditingATextInTheDrawingOpensTheEditorOnItAndWritesItBack)
{
    // Two runs with different codes, so the test can see which format a typed character takes and
    // that the other run stays as it is.
    const AcDbObjectId id = AddMText(L"$255|5.0|1$红色$|3.5|0$ black");
    // Set to 1 first, so that the editor turning it off and the command restoring it can both be
    // seen.
    LUSetVar(L"CMDECHO", 1);
    std::wstring box, pageWidth, pageHeight, pageDist, lineSpace, rotation;
    int style = -2, align = -2, layout = -2, echo = -1;
    zmfc::DialogScript::push(IDD_MUTIROWTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 box = d.text(IDC_MTEXT_BOX).GetString();
                                 pageWidth = d.text(IDC_MTEXT_PAGEWIDTH).GetString();
                                 pageHeight = d.text(IDC_MTEXT_PAGEHEIGHT).GetString();
                                 pageDist = d.text(IDC_MTEXT_PAGEDIST).GetString();
                                 lineSpace = d.text(IDC_MTEXT_LINESPACE).GetString();
                                 rotation = d.text(IDC_MTEXT_ROTATION).GetString();
                                 style = d.selection(IDC_MTEXT_STYLE);
                                 align = d.selection(IDC_MTEXT_ALIGN);
                                 layout = d.selection(IDC_MTEXT_LAYOUT);
                                 echo = SysvarInt(L"CMDECHO");
                                 // Box positions count a Chinese character as two, so 4 is the
                                 // place right after 红色 and before the blank.
                                 SetSel(d, 4, 4);
                                 // Sent as a keystroke, which inserts at the caret; setting the
                                 // field's text would replace the whole content.
                                 d.send(IDC_MTEXT_BOX, WM_CHAR, 'X');
                                 d.ok();
                             });
    RunScript(L"DDEDIT\npick " + Handle(id) + L"\n");
    EXPECT_EQ(box, L"红色 black");
    EXPECT_EQ(pageWidth, L"150.0");
    EXPECT_EQ(pageHeight, L"80.0");
    EXPECT_EQ(pageDist, L"5.0");
    // 7 / 3.5 = 2, and saving multiplies back to the 7 checked below. The height 5.0 of the first
    // run plays no part in it.
    EXPECT_EQ(lineSpace, L"2.00");
    EXPECT_EQ(rotation, L"90");
    EXPECT_EQ(style, 1);
    EXPECT_EQ(align, 1) << "右对齐";
    EXPECT_EQ(layout, 1);
    EXPECT_EQ(echo, 0) << "no echo while the editor is open";
    EXPECT_EQ(SysvarInt(L"CMDECHO"), 1) << "and the draughtsman's echo after";

    std::vector<SMText> texts = MTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"$255|5.0|1$红色X$|3.5|0$ black") << "typing takes the format before it";
    EXPECT_EQ(texts[0].style, L"HZ");
    EXPECT_EQ(texts[0].alignment, 12);
    EXPECT_DOUBLE_EQ(texts[0].pageWidth, 150);
    EXPECT_DOUBLE_EQ(texts[0].lineSpace, 7);
    EXPECT_NEAR(texts[0].rotation, kPiOfTexts / 2, 1e-12);
    EXPECT_TRUE(Near(texts[0].at, AcGePoint3d(100, 200, 0)));
    EXPECT_EQ(SysvarText(L"TEXTSTYLE"), L"Standard") << "editing sets no current style";
}

TEST_F(MutiRowTextDlgTest, TheEditMethodAnswersThePipeLibraryWithItsStatus)
{
    const AcDbObjectId id = AddMText(L"abc");
    // An entity of another kind, for the refusal below.
    const AcDbObjectId line = Append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    zmfc::DialogScript::push(IDD_MUTIROWTEXT, [&](zmfc::DialogDriver& d) { d.cancel(); });
    // The three answers: 5000 after a cancel, 5100 after OK, and -5001 when the entity is no paged
    // text or can't be written.
    EXPECT_EQ(EditMTextNew(id), 5000);
    EXPECT_EQ(MTexts()[0].text, L"abc") << "cancel changes nothing";
    EXPECT_EQ(EditMTextNew(line), -5001);
    zmfc::DialogScript::push(IDD_MUTIROWTEXT, [&](zmfc::DialogDriver& d) { d.ok(); });
    EXPECT_EQ(EditMTextNew(id), 5100);
    // OK rewrites the text even when nothing was typed: the plain "abc" gains its format code.
    EXPECT_EQ(MTexts()[0].text, L"$|3.5|0$abc");
    // The text open for write elsewhere cannot be rewritten.
    zmfc::DialogScript::push(IDD_MUTIROWTEXT, [&](zmfc::DialogDriver& d) { d.ok(); });
    // Held open for write by the test, so the edit method can't open it for its own change.
    TDbMTextNew* held = nullptr;
    ASSERT_EQ(acdbOpenObject(held, id, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(EditMTextNew(id), -5001);
    held->close();
}

TEST_F(MutiRowTextDlgTest, ADeletedStyleIsReportedAndTheTextKeepsItsOwn)
{
    const AcDbObjectId id = AddMText(L"abc", L"HZ");
    {
        TDbMTextNew* t = nullptr;
        ASSERT_EQ(acdbOpenObject(t, id, AcDb::kForWrite), Acad::eOk);
        // A null id stands for a style that is gone; the text itself stays in the drawing.
        t->SetStyleId(AcDbObjectId());
        t->close();
    }
    zmfc::DialogScript::push(IDD_MUTIROWTEXT, [&](zmfc::DialogDriver& d) { d.ok(); });
    // The status is that of OK, although nothing was written. The caller can't tell the two apart
    // by the number; the message box does.
    EXPECT_EQ(EditMTextNew(id), 5100);
    EXPECT_THAT(MessageBoxTexts(), ElementsAre(L"文字风格已删除！"));
    // The missing format code proves it: a write would have turned it into $|3.5|0$abc, as in the
    // test above.
    EXPECT_EQ(MTexts()[0].text, L"abc") << "no style chosen: nothing written";
}

TEST_F(MutiRowTextDlgTest, SaveWritesIntoTheTextWhileTheEditorStaysOpen)
{
    const AcDbObjectId id = AddMText(L"abc");
    std::wstring during;
    zmfc::DialogScript::push(IDD_MUTIROWTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 // The caret goes behind the last of the three letters, so the d
                                 // is added at the end.
                                 SetSel(d, 3, 3);
                                 d.send(IDC_MTEXT_BOX, WM_CHAR, 'd');
                                 d.press(AFX_IDW_TOOLBAR, ID_CHAR_SAVE);
                                 // Read from the drawing while the box is still open. This needs
                                 // the save to have closed the text again, since a text held for
                                 // write would be passed over by MTexts.
                                 during = MTexts()[0].text;
                                 EXPECT_TRUE(d.isOpen());
                                 d.cancel();
                             });
    // The status follows the way the editor was left, not whether something was saved before.
    EXPECT_EQ(EditMTextNew(id), 5000);
    EXPECT_EQ(during, L"$|3.5|0$abcd");
    EXPECT_EQ(MTexts()[0].text, L"$|3.5|0$abcd") << "a cancel after saving keeps what was saved";
}

TEST_F(MutiRowTextDlgTest, TheCaretStartsAtTheWordUnderTheCursor)
{
    const AcDbObjectId id = AddMText(L"$|3.5|0$ab 给水 cd");
    {
        // AddMText turns its text by 90 degrees; laid flat, the characters can be reached by
        // counting along x.
        TDbMTextNew* t = nullptr;
        ASSERT_EQ(acdbOpenObject(t, id, AcDb::kForWrite), Acad::eOk);
        t->SetRotation(0);
        t->SetAlignment(10);
        t->close();
    }
    // 3.5 high at scale 100: each character 350 wide; the cursor is where
    // the draughtsman picked the text.
    std::vector<std::pair<long, long>> sels;
    // From x 100 in steps of 350: a to 450, b to 800, the blank to 1150, 给 to 1500, 水 to 1850. The
    // picks at 200, 1300, 1600 and 900 thus hit a, 给, 水 and the blank.
    for (const wchar_t* at : {L"200,300", L"1300,300", L"1600,300", L"900,300"})
    {
        zmfc::DialogScript::push(IDD_MUTIROWTEXT,
                                 [&](zmfc::DialogDriver& d)
                                 {
                                     sels.push_back(Sel(d));
                                     d.cancel();
                                 });
        RunScript(L"DDEDIT\npick " + Handle(id) + L" " + at + L"\n");
    }
    using P = std::pair<long, long>;
    // The letters a and b and the blank take one position each, so 给水 starts at 3. Both ends are
    // equal: the caret is set and the word is not selected.
    EXPECT_EQ(sels, (std::vector<P>{P{0, 0}, P{3, 3}, P{3, 3}, P{0, 0}}))
        << "on a: its word; on 给 or 水: their word's start; on the blank: the start";
}

TEST_F(MutiRowTextDlgTest, InATurnedUcsTheTextLiesAtTheDialogsRotationPlusTheUcsAngle)
{
    // A UCS at (100, 50) turned 90 degrees: UCS X is world Y.
    AcGeMatrix3d m = AcGeMatrix3d::coordSystem(AcGePoint3d(100, 50, 0), AcGeVector3d(0, 1, 0),
                                               AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1));
    // Set before the command, because both the corner and the rotation are read in the current
    // UCS.
    ASSERT_EQ(acedSetCurrentUCS(m), Acad::eOk);
    zmfc::DialogScript::push(IDD_MUTIROWTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 d.type(IDC_MTEXT_BOX, L"x");
                                 d.type(IDC_MTEXT_ROTATION, L"30");
                                 d.ok();
                             });
    RunScript(L"fywz\n10,0\n");
    std::vector<SMText> texts = MTexts();
    ASSERT_EQ(texts.size(), 1u);
    // 30 typed plus 90 of the UCS makes 120 degrees. The limit of 1e-6 is wide enough for a UCS
    // angle worked out with the finer pi, which differs by about 4e-8.
    EXPECT_NEAR(texts[0].rotation, 30 * kPiOfTexts / 180 + kPiOfTexts / 2, 1e-6);
    // 10 along the UCS X is 10 along world Y from the origin (100, 50), which gives (100, 60).
    EXPECT_TRUE(Near(texts[0].at, AcGePoint3d(100, 60, 0))) << "the corner in world coordinates";
}
