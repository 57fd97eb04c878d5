// "xgwz" as the draughtsman meets it: a pick, the edit box over the text,
// keys and buttons fed to the key filter, the text written by class; the
// kernel's texts and Ctrl picks handed to the object editor.
#include "frame/Globals.h"
#include "platform/host/commands.h"
#include "platform/host/drag.h"
#include "platform/host/selection.h"
#include "platform/host/view.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktextpos.h"
#include "platform/mfc/window.h"
#include "platform/pipe/pipeents.h"
#include "platform/pipe/pipelabels.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/text/TextSessionFixture.h"
#include "text/LuSheet.h"

namespace
{
// One entry per run of "dxbj", the number of picks as decimal text. It lives outside the fixture
// because a command callback is a plain function without access to the test object, so SetUp has
// to clear it between tests.
std::vector<std::wstring> g_editorPicks;

// Stands for the sibling module's object editor: what the pick-first set
// held when "dxbj" ran.
void RecordedEditor()
{
    resbuf* gset = nullptr;
    resbuf* pset = nullptr;
    acedSSGetFirst(&gset, &pset);
    int32_t n = 0;
    // Without a pick-first set n stays 0, so a run without picks records "0", while a command that
    // was not run at all leaves the list empty. The two failures can be told apart.
    if (pset && pset->restype == RTPICKS)
        acedSSLength(pset->resval.rlname, &n);
    g_editorPicks.push_back(std::to_wstring(n));
    // acedSSGetFirst hands both buffers to the caller, who has to release them. This comes after
    // the count has been copied out.
    acutRelRb(gset);
    acutRelRb(pset);
}

// Adds to the text session a recorder in place of the object editor, the typing of text as script
// lines, and makers and readers for the pipe classes. A test builds an entity, runs "xgwz" on its
// handle and compares TextOf with the expected text.
class EditTextTest : public TextSessionTest
{
protected:
    void SetUp() override
    {
        TextSessionTest::SetUp();
        g_editorPicks.clear();
        // ACRX_CMD_USEPICKSET lets the command find the pick-first set still in place. Without the
        // flag a command starts with the set cleared, and the recorder would count 0.
        acedRegCmds->addCommand(L"SIBLING", L"dxbj", L"dxbj", ACRX_CMD_MODAL | ACRX_CMD_USEPICKSET,
                                RecordedEditor);
    }
    void TearDown() override
    {
        // Goes before the base teardown, so the command group is taken out while the session still
        // stands and the next SetUp can register the same names again.
        acedRegCmds->removeGroup(L"SIBLING");
        TextSessionTest::TearDown();
    }
    // Script lines typing the text into the focused edit box.
    static std::wstring Typed(const std::wstring& text)
    {
        std::wstring s;
        // One line per character, holding its decimal code: "N" becomes "message WM_CHAR 78". Each
        // line ends with a newline, so the result can be joined straight to the next script line.
        for (wchar_t c : text)
            s += L"message WM_CHAR " + std::to_wstring(static_cast<int>(c)) + L"\n";
        return s;
    }
    // The casts give null for a foreign class, so the first class that fits supplies the text. The
    // smart pointer closes the entity on return, which leaves it free for the next command to open
    // for writing.
    std::wstring TextOf(AcDbObjectId id)
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        if (auto* t = AcDbText::cast(e.get()))
            return t->textString();
        if (auto* p = TDbPipe::cast(e.get()))
        {
            CString s;
            // A pipe keeps its label and its diameter apart, so both are shown: label "DN" with
            // diameter 150 reads "DN|150". The format rounds the diameter to a whole number.
            s.Format(L"%s|%.0f", p->GetLabelText(), p->GetDN());
            return s.GetString();
        }
        if (auto* pt = TDbPipeText::cast(e.get()))
            return pt->GetText();
        if (auto* sy = TDbSymbWithText::cast(e.get()))
            return sy->GetText();
        // An entity of another class gives a value that no test expects, so the comparison fails
        // and shows it.
        return L"?";
    }
    AcDbObjectId AddPipe(const wchar_t* label, double dn)
    {
        auto* p = new TDbPipe();
        p->SetStartPoint(AcGePoint3d(0, 0, 0));
        p->SetEndPoint(AcGePoint3d(5000, 0, 0));
        p->SetLabelText(label);
        p->SetDN(dn);
        return Append(p);
    }
    template <class T> AcDbObjectId AddSymbol(const wchar_t* text)
    {
        auto* s = new T();
        s->SetText(text);
        s->SetLocation(AcGePoint3d(1000, 1000, 0));
        // Decided at compile time, so a class outside the TWireDim family need not have the two
        // point setters for this template to compile.
        if constexpr (std::is_base_of_v<TWireDim, T>)
        {
            s->SetStartPoint(AcGePoint3d(1000, 1000, 0));
            s->SetEndPoint(AcGePoint3d(1500, 1000, 0));
        }
        return Append(s);
    }
};

TEST_F(EditTextTest, EnterOrTheRightButtonWritesTheTypedTextByClass)
{
    // The maker is a function so that each entity is created in its own turn of the loop. The
    // expected value is in the form TextOf gives, which for a pipe means label and diameter:
    // typing "DN150" over "DN" and 100 has to move the 150 into the diameter.
    struct Case
    {
        const char* what;
        std::function<AcDbObjectId()> make;
        std::wstring typed;
        const char* end; // the message that accepts
        std::wstring expected;
    } cases[] = {
        {"host text",
         [this] {
             return AddHostText(L"OLD", {0, 0, 0}, 350);
         },
         L"NEW", "WM_KEYDOWN 13", L"NEW"},
        {"pipe label DN100 to DN150", [this] { return AddPipe(L"DN", 100); }, L"DN150", "WM_RBUTTONUP 5,5",
         L"DN|150"},
        {"pipe label to a text without a number", [this] { return AddPipe(L"DN", 100); }, L"DNX",
         "WM_KEYDOWN 13", L"DN|100"},
        {"pipe text",
         [this]
         {
             auto* p = new TDbPipeText();
             p->SetText(L"J-1");
             p->SetPosition(AcGePoint3d(100, 100, 0));
             return Append(p);
         },
         L"J-2", "WM_KEYDOWN 13", L"J-2"},
        {"arrow", [this] { return AddSymbol<TDbSymbArrow>(L"i=0.003"); }, L"i=0.005", "WM_KEYDOWN 13",
         L"i=0.005"},
        {"elevation", [this] { return AddSymbol<TDbSymbElevation>(L"3.000"); }, L"6.000", "WM_KEYDOWN 13",
         L"6.000"},
        {"wire dimension", [this] { return AddSymbol<TWireDim>(L"3"); }, L"4", "WM_KEYDOWN 13", L"4"},
        {"multi-run wire dimension", [this] { return AddSymbol<TDbWireDimNew>(L"BV-3"); }, L"BV-5",
         "WM_RBUTTONUP 5,5", L"BV-5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const AcDbObjectId id = c.make();
        // The characters come first, then the accepting message, and the last ESC answers the
        // command's request for another pick. "NEW" typed over "OLD" has to give "NEW", so the
        // typing replaces the old text and does not extend it.
        ASSERT_TRUE(RunScript(L"xgwz\npick " + Handle(id) + L"\n" + Typed(c.typed) + L"message " +
                              Utf8ToWide(c.end) + L"\nESC\n"));
        EXPECT_EQ(TextOf(id), c.expected);
        // A key left in g_nKey would be reported when the command ends, as the test of the
        // left-behind key shows.
        EXPECT_EQ(g_nKey, 0);
        EXPECT_FALSE(zhost::winMessageFilterRegistered(SheetKeyFilter)) << "the filter goes with the edit";
    }
    // Comes from the "DNX" case, which has no number at its end and therefore leaves the pipe at
    // "DN|100". The refusal goes to the command line and not to a message box.
    EXPECT_TRUE(transcriptHas(L"管道标注应以管径数字结尾"));
    EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(EditTextTest, EscArrowsWheelAndUnchangedTextWriteNothing)
{
    const AcDbObjectId id = AddHostText(L"OLD", {0, 0, 0}, 350);
    // Esc after typing: unchanged.
    ASSERT_TRUE(
        RunScript(L"xgwz\npick " + Handle(id) + L"\n" + Typed(L"X") + L"message WM_KEYDOWN 27\nESC\n"));
    EXPECT_EQ(TextOf(id), L"OLD");
    // Arrows, the wheel and the middle button neither end the edit nor
    // reach the box; a letter key does reach it (and changes nothing).
    ASSERT_TRUE(
        RunScript(L"xgwz\npick " + Handle(id) +
                  L"\nmessage WM_KEYDOWN 37\nmessage WM_KEYDOWN 38\nmessage WM_KEYDOWN 39\n"
                  L"message WM_KEYDOWN 40\nmessage WM_MOUSEWHEEL 120 5,5\nmessage WM_MBUTTONDOWN 5,5\n"
                  L"message WM_KEYDOWN 65\n" +
                  Typed(L"Z") + L"message WM_KEYDOWN 13\nESC\n"));
    // Covers the whole sequence: "Z" and Enter still found the box open after the arrows, wheel
    // and button, and no old letter stayed beside the "Z". WM_KEYDOWN 65 adds no "A", because
    // characters arrive by WM_CHAR.
    EXPECT_EQ(TextOf(id), L"Z");
    // Enter straight away: the text is the old one, nothing is written.
    ASSERT_TRUE(RunScript(L"xgwz\npick " + Handle(id) + L"\nmessage WM_KEYDOWN 13\nESC\n"));
    EXPECT_EQ(TextOf(id), L"Z");
    EXPECT_TRUE(MessageBoxTexts().empty()) << "no Hook err! after a clean end";
}

TEST_F(EditTextTest, TheEditBoxLiesOverTheTextAtTheViewsPixels)
{
    // A wide text and a narrow one (under 50 pixels on screen).
    const AcDbObjectId wide = AddHostText(L"WIDE TEXT HERE", {0, 0, 0}, 350);
    const AcDbObjectId narrow = AddHostText(L"N", {0, 2000, 0}, 10);
    // Fixes the view before pixels are computed, since both the expected corners and the command's
    // box depend on the zoom.
    zhost::zoomExtents(session().document());
    for (AcDbObjectId id : {wide, narrow})
    {
        TADSGePoint3d lo, hi;
        ASSERT_TRUE(TEntitySet(id).GetExtend(lo, hi));
        // World y grows upwards and pixel y downwards, so the upper left corner pairs the low x
        // with the high y.
        ads_point ul = {lo.x, hi.y, 0}, lr = {hi.x, lo.y, 0};
        POINT pul, plr;
        ASSERT_TRUE(acedCoordFromWorldToPixel(-1, ul, pul));
        ASSERT_TRUE(acedCoordFromWorldToPixel(-1, lr, plr));
        // A text 30 pixels wide gets a box of 130, one 200 wide a box of 220. The extra room on
        // the right leaves space to type; the height is 20 pixels in both cases.
        const int margin = std::abs(plr.x - pul.x) < 50 ? 100 : 20;
        CRect seen;
        std::wstring shown;
        // The box exists only while the command waits in the edit, so it is measured from a step
        // queued behind the pick. The step then queues the Esc that closes the edit.
        input().pick(id).step(L"look at the box",
                              [&](std::wstring&)
                              {
                                  HWND box = zmfc::getFocus();
                                  zmfc::WindowData* w = zmfc::findWindow(box);
                                  // If no box has the focus, the rectangle and text stay empty and
                                  // the comparisons below fail without a null pointer being
                                  // followed.
                                  if (w)
                                  {
                                      seen = w->rect;
                                      shown = w->text;
                                  }
                                  zhost::WinMessage m;
                                  std::wstring e;
                                  zhost::parseWinMessage(L"WM_KEYDOWN 27", m, e);
                                  zhost::queueWinMessage(m);
                                  return true;
                              });
        // The first Esc closed the edit box; this one ends the command, which asks for a further
        // text.
        input().esc();
        run(L"xgwz");
        EXPECT_EQ(seen.left, pul.x);
        EXPECT_EQ(seen.top, pul.y);
        EXPECT_EQ(seen.right, plr.x + margin);
        EXPECT_EQ(seen.bottom, pul.y + 20);
        EXPECT_EQ(shown, TextOf(id));
    }
    EXPECT_TRUE(transcriptHas(L"请在编辑框内输入文字<回车键或鼠标右键完成, ESC键退出>"));
}

TEST_F(EditTextTest, OwnTextsAndCtrlPicksGoToTheObjectEditor)
{
    const AcDbObjectId own = AddOwnText(L"给水", {0, 0, 0}, 3.5);
    const AcDbObjectId host = AddHostText(L"HOST", {0, 1000, 0}, 350);
    const AcDbObjectId rows = AddSymbol<TDbMText>(L"两行\n文字");
    ASSERT_TRUE(RunScript(L"xgwz\npick " + Handle(own) + L"\n"));
    ASSERT_TRUE(RunScript(L"xgwz\npick " + Handle(rows) + L"\n"));
    // Ctrl goes down in a queued step just ahead of the pick, so the key is held when the host
    // text is chosen. That text would otherwise get the edit box, as the first test shows.
    input().step(
        L"ctrl",
        [](std::wstring&)
        {
            zwin::SetKeyDown(VK_CONTROL, true);
            return true;
        },
        true);
    input().pick(host);
    run(L"xgwz");
    // The key state outlives the command and has to be released here, or later picks would still
    // count as Ctrl picks.
    zwin::SetKeyDown(VK_CONTROL, false);
    // Three runs, each handing over exactly the one picked entity.
    EXPECT_EQ(g_editorPicks, (std::vector<std::wstring>{L"1", L"1", L"1"}));
    EXPECT_EQ(TextOf(host), L"HOST");
}

TEST_F(EditTextTest, AKeyLeftBehindByAnotherEditIsReportedAtTheEnd)
{
    // Set by hand, with no edit started, so the report at the end can only come from the check of
    // g_nKey itself.
    g_nKey = 13;
    ASSERT_TRUE(RunScript(L"xgwz\nESC\n"));
    EXPECT_EQ(MessageBoxTexts(), (std::vector<std::wstring>{L"Hook err!"}));
    // The value is global, and other tests expect to find 0.
    g_nKey = 0;
}

TEST_F(EditTextTest, AMultiRunWireDimensionWithoutItsTextIsPassedOver)
{
    auto* dim = new TDbWireDimNew();
    dim->SetText(L"BV");
    // The text is still stored, but switched off, so there is nothing on screen for a box to lie
    // over.
    dim->SetTextFlag(false);
    dim->SetStartPoint(AcGePoint3d(0, 0, 0));
    dim->SetEndPoint(AcGePoint3d(500, 0, 0));
    const AcDbObjectId id = Append(dim);
    // The pick is passed over and the command asks again; no box, no filter.
    ASSERT_TRUE(RunScript(L"xgwz\npick " + Handle(id) + L"\nESC\n"));
    EXPECT_EQ(TextOf(id), L"BV");
    EXPECT_FALSE(transcriptHas(L"请在编辑框内输入文字"));
}
} // namespace
