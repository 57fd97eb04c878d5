// The manager of text line types: creating, showing, changing and deleting
// the drawing's "LU_" line types, the preview line type's life, and what
// the command regenerates.
#include "layers/LineTypeManDlg.h"

#include "frame/Globals.h"
#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/symtab.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/codepage.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using zmfc::DialogDriver;
using zmfc::DialogScript;

namespace
{
// Works on the session's current drawing through static helpers that open, use and close objects
// themselves. A test fills the drawing, passes a handler to runMan to act on the dialog, and reads
// the results back from the drawing.
class LineTypeManDlgTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The queue of dialog handlers is shared state. It is emptied before and after each test,
        // so a handler left over by a failed test cannot answer another test's dialog.
        DialogScript::clear();
        zmfc::clearMessageBoxes();
    }
    void TearDown() override
    {
        DialogScript::clear();
        SessionTest::TearDown();
    }

    static AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

    // A line type with the given dash lengths; dash 1 carries `text` at the
    // offset when there is one.
    static AcDbObjectId addLineType(const wchar_t* name, const wchar_t* comments, std::vector<double> dashes,
                                    const wchar_t* text = L"", AcGeVector2d offset = {0, 0})
    {
        AcDbLinetypeTable* table = nullptr;
        EXPECT_EQ(db()->getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
        auto* lt = new AcDbLinetypeTableRecord;
        lt->setName(name);
        lt->setComments(comments);
        lt->setNumDashes(static_cast<int>(dashes.size()));
        double length = 0;
        for (size_t i = 0; i < dashes.size(); ++i)
        {
            lt->setDashLengthAt(static_cast<int>(i), dashes[i]);
            // The pattern length counts gaps as positive: dashes of 1.5, -0.8 and 0 give 2.3.
            length += std::fabs(dashes[i]);
        }
        lt->setPatternLength(length);
        if (dashes.size() > 1 && *text)
        {
            // The style STANDARD and the scale 0.2 differ from what the manager gives its own line
            // types, so a test can tell whether a change kept them.
            lt->setShapeStyleAt(1, ZorExport::GetTextStyleId(L"STANDARD"));
            lt->setTextAt(1, text);
            lt->setShapeScaleAt(1, 0.2);
            lt->setShapeOffsetAt(1, offset);
        }
        AcDbObjectId id;
        // Once added, the record belongs to the drawing, so it is closed and not deleted.
        EXPECT_EQ(table->add(id, lt), Acad::eOk);
        lt->close();
        table->close();
        return id;
    }
    static AcDbObjectId lineTypeId(const wchar_t* name)
    {
        AcDbLinetypeTable* table = nullptr;
        EXPECT_EQ(db()->getLinetypeTable(table, AcDb::kForRead), Acad::eOk);
        AcDbObjectId id;
        // The status is ignored on purpose: for a missing name the id stays null, and has() relies
        // on that.
        table->getAt(name, id);
        table->close();
        return id;
    }
    static bool has(const wchar_t* name) { return !lineTypeId(name).isNull(); }

    // A copy of a line type's values that outlives the open record. Everything from text to offset
    // belongs to dash 1, the one that carries the text.
    struct Dashes
    {
        std::wstring comments;
        std::vector<double> lengths;
        std::wstring text;
        AcDbObjectId style;
        double scale = 0, rotation = 0;
        AcGeVector2d offset;
        double pattern = 0;
        bool fit = true;
    };
    static Dashes read(const wchar_t* name)
    {
        Dashes d;
        AcDbLinetypeTableRecord* lt = nullptr;
        EXPECT_EQ(acdbOpenObject(lt, lineTypeId(name), AcDb::kForRead), Acad::eOk) << WideToUtf8(name);
        // The defaults go back when the line type cannot be opened; the failed expectation above
        // has already named it.
        if (!lt)
            return d;
        d.comments = lt->comments();
        for (int i = 0; i < lt->numDashes(); ++i)
            d.lengths.push_back(lt->dashLengthAt(i));
        d.text = lt->textAt(1);
        d.style = lt->shapeStyleAt(1);
        d.scale = lt->shapeScaleAt(1);
        d.rotation = lt->shapeRotationAt(1);
        d.offset = lt->shapeOffsetAt(1);
        d.pattern = lt->patternLength();
        d.fit = lt->isScaledToFit();
        lt->close();
        return d;
    }
    // The texts of the message boxes shown since SetUp cleared them, in order, so comparing the
    // whole list also shows that there were no others.
    static std::vector<std::wstring> boxes()
    {
        std::vector<std::wstring> out;
        for (const auto& b : zmfc::messageBoxes())
            out.push_back(b.text);
        return out;
    }
    static AcDbObjectId addLine(const wchar_t* layer, const wchar_t* linetype = nullptr)
    {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, line), Acad::eOk);
        // The layer and line type are given by name and looked up in the drawing, so the line is
        // appended first. Without a line type argument the line keeps its default, which the
        // by-layer test depends on.
        EXPECT_EQ(line->setLayer(layer), Acad::eOk);
        if (linetype)
        {
            EXPECT_EQ(line->setLinetype(linetype), Acad::eOk);
        }
        line->close();
        ms->close();
        return id;
    }
    static void addLayer(const wchar_t* name, const wchar_t* linetype)
    {
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(db()->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord;
        layer->setName(name);
        // The line type has to exist already; a missing one would give the layer a null id.
        layer->setLinetypeObjectId(lineTypeId(linetype));
        ASSERT_EQ(layers->add(layer), Acad::eOk);
        layer->close();
        layers->close();
    }

    // Runs "xxgl" with the handler acting on the dialog.
    void runMan(std::function<void(DialogDriver&)> handler)
    {
        // The handler is queued before the command starts, because the command does not return
        // until the dialog has closed. Each handler therefore has to end the dialog itself. An
        // empty queue afterwards shows that the dialog did open.
        DialogScript::push(IDD_LINETYPE_MAN, std::move(handler));
        CmdLineTypeMan();
        EXPECT_EQ(DialogScript::pending(), 0u);
    }
    // Gives null when the open dialog is of another class.
    static CLineTypeManDlg* dialogOf(DialogDriver& d) { return dynamic_cast<CLineTypeManDlg*>(d.dialog()); }
};

std::wstring Text(const CString& s)
{
    return s.GetString();
}
} // namespace

TEST_F(LineTypeManDlgTest, CreatingWithTheInitialValuesMakesLuJ)
{
    std::vector<CString> rows;
    std::wstring text, length, margin, gap, vertical, caption;
    runMan(
        [&](DialogDriver& d)
        {
            // The controls exist only while the dialog is open, so their contents are copied out
            // here and compared after the command has returned.
            caption = d.caption();
            text = Text(d.text(IDC_LTMAN_TEXT));
            length = Text(d.text(IDC_LTMAN_LENGTH));
            margin = Text(d.text(IDC_LTMAN_MARGIN));
            gap = Text(d.text(IDC_LTMAN_GAP));
            vertical = Text(d.text(IDC_LTMAN_VERTICAL));
            d.click(IDOK);
            EXPECT_FALSE(d.ended()) << "创建 keeps the dialog open";
            rows = d.items(IDC_LTMAN_LIST);
            d.cancel();
        });
    EXPECT_EQ(caption, L"带文字线型管理器");
    EXPECT_EQ(text, L"J");
    EXPECT_EQ(length, L"2");
    EXPECT_EQ(margin, L"0.23");
    EXPECT_EQ(gap, L"0.3");
    EXPECT_EQ(vertical, L"0.15");
    ASSERT_EQ(rows.size(), 1u);
    // A row is the name, a tab and the comment. The comment is drawn from the text, with J between
    // runs of four hyphens.
    EXPECT_EQ(Text(rows[0]), L"LU_J\t----J----J----");

    Dashes j = read(L"LU_J");
    EXPECT_EQ(j.comments, L"----J----J----");
    ASSERT_EQ(j.lengths.size(), 3u);
    // The length field becomes dash 0, the gap becomes dash 1 with a minus sign, and a dash of 0
    // closes the pattern.
    EXPECT_DOUBLE_EQ(j.lengths[0], 2.0);
    EXPECT_DOUBLE_EQ(j.lengths[1], -0.3);
    EXPECT_DOUBLE_EQ(j.lengths[2], 0.0);
    EXPECT_EQ(j.text, L"J");
    EXPECT_EQ(j.style, ZorExport::GetTextStyleId(g_csLineTypeStyle));
    // Two null ids would also compare equal, so the style has to be shown to exist.
    EXPECT_FALSE(j.style.isNull());
    EXPECT_DOUBLE_EQ(j.scale, 0.1);
    EXPECT_DOUBLE_EQ(j.rotation, 0.0);
    // Margin 0.23 and vertical 0.15 are stored negated as the text's offset.
    EXPECT_DOUBLE_EQ(j.offset.x, -0.23);
    EXPECT_DOUBLE_EQ(j.offset.y, -0.15);
    // 2 + 0.3 + 0 = 2.3.
    EXPECT_DOUBLE_EQ(j.pattern, 2.3);
    EXPECT_FALSE(j.fit);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(LineTypeManDlgTest, TheGapIsFittedToTheTextBeforeCreating)
{
    std::wstring gap, margin;
    runMan(
        [&](DialogDriver& d)
        {
            // Two characters do not fit a gap of 0.3, so creating raises it to 0.6 with a margin
            // of 0.52, and writes both back into the fields as well.
            d.type(IDC_LTMAN_TEXT, L"TV");
            d.type(IDC_LTMAN_GAP, L"0.3");
            d.click(IDOK);
            gap = Text(d.text(IDC_LTMAN_GAP));
            margin = Text(d.text(IDC_LTMAN_MARGIN));
            d.cancel();
        });
    EXPECT_EQ(gap, L"0.6");
    EXPECT_EQ(margin, L"0.52");

    struct Case
    {
        const wchar_t* text;
        const wchar_t* gap;
        const wchar_t* name;
        double wantGap, wantMargin;
    };
    // The pairs mark both sides of each limit: several characters at 0.3 are widened but at 0.4
    // are not, and one character at 2 is cut to 0.3 but at 1.5 is not. The slashes become
    // full-width characters in the name only; the text on the line keeps the plain ones.
    const Case cases[] = {
        {L"QR", L"0.3", L"LU_QR", 0.6, 0.52},    {L"X", L"2", L"LU_X", 0.3, 0.23},
        {L"Y", L"1.5", L"LU_Y", 1.5, 0.23},   // one character at 1.5 keeps its gap
        {L"AB", L"0.4", L"LU_AB", 0.4, 0.23}, // several characters at 0.4 keep theirs
        {L"", L"0.3", L"LU_", 0.3, 0.23},     // an empty text makes "LU_"
        {L"/", L"0.3", L"LU_\xFF0F", 0.3, 0.23}, {L"\\", L"0.3", L"LU_\xFF3C", 0.3, 0.23},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.name));
        runMan(
            [&](DialogDriver& d)
            {
                d.type(IDC_LTMAN_TEXT, c.text);
                d.type(IDC_LTMAN_GAP, c.gap);
                // The margin is typed anew because the dialog opens showing its first row, and
                // that can be LU_TV from above with 0.52.
                d.type(IDC_LTMAN_MARGIN, L"0.23");
                d.click(IDOK);
                d.cancel();
            });
        ASSERT_TRUE(has(c.name));
        Dashes made = read(c.name);
        EXPECT_EQ(made.text, c.text);
        ASSERT_EQ(made.lengths.size(), 3u);
        EXPECT_DOUBLE_EQ(made.lengths[1], -c.wantGap);
        EXPECT_DOUBLE_EQ(made.offset.x, -c.wantMargin);
        // The length is not typed; it stays 2, since each line type made in this test has that
        // length.
        EXPECT_DOUBLE_EQ(made.pattern, 2.0 + c.wantGap);
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(LineTypeManDlgTest, ANameTheDrawingHasOrTheHostRefusesIsNotCreated)
{
    runMan(
        [&](DialogDriver& d)
        {
            d.type(IDC_LTMAN_TEXT, L"/");
            // The first click makes the line type and the second meets its name, which gives the
            // first of the two messages. The text "a<b" then gives the other.
            d.click(IDOK);
            d.click(IDOK);
            d.type(IDC_LTMAN_TEXT, L"a<b");
            d.click(IDOK);
            d.cancel();
        });
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"\n已经存在同名线型！", L"\n线形名非法，建议使用全角！"}));
    EXPECT_TRUE(has(L"LU_\xFF0F"));
    // Counts the names in the drawing that contain "LU_", so a line type made by the repeated or
    // the refused attempt would show up whatever it was called.
    int lu = 0;
    TSymbolStringList names(L"LTYPE");
    for (int i = 0; i < names.Length(); ++i)
        lu += std::wstring(names[i]).find(L"LU_") != std::wstring::npos;
    EXPECT_EQ(lu, 1);
}

TEST_F(LineTypeManDlgTest, ARowShowsItsValuesAndModifyRewritesThemKeepingNameStyleAndScale)
{
    addLineType(L"LU_A", L"a", {1.5, -0.8, 0}, L"A", {0.4, 0.25});
    addLineType(L"LU_B", L"b", {3, -0.5, 0}, L"B", {-0.1, -0.2});
    // Has no "LU_" name, so the list must come out with two rows and not three.
    addLineType(L"DASHED", L"not the manager's", {0.5, -0.25});
    std::vector<std::wstring> shown;
    std::vector<CString> rows;
    int selected = -1;
    runMan(
        [&](DialogDriver& d)
        {
            // Row 0 is shown when the dialog opens.
            for (int id :
                 {IDC_LTMAN_TEXT, IDC_LTMAN_LENGTH, IDC_LTMAN_MARGIN, IDC_LTMAN_GAP, IDC_LTMAN_VERTICAL})
                shown.push_back(Text(d.text(id)));
            // Selecting a row loads its values into the fields, so it has to come before the
            // typing.
            d.select(IDC_LTMAN_LIST, 1);
            EXPECT_EQ(Text(d.text(IDC_LTMAN_TEXT)), L"B");
            EXPECT_EQ(Text(d.text(IDC_LTMAN_LENGTH)), L"3");
            d.type(IDC_LTMAN_TEXT, L"BC");
            d.type(IDC_LTMAN_LENGTH, L"4");
            d.type(IDC_LTMAN_GAP, L"0.3");
            d.type(IDC_LTMAN_MARGIN, L"0.1");
            d.type(IDC_LTMAN_VERTICAL, L"0.05");
            d.click(IDC_LTMAN_MODIFY);
            rows = d.items(IDC_LTMAN_LIST);
            selected = d.selection(IDC_LTMAN_LIST);
            d.cancel();
        });
    // The order is that of the control ids above: text, length, margin, gap, vertical. The gap of
    // -0.8 is shown as 0.8, and positive offsets are shown as they are.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"A", L"1.5", L"0.4", L"0.8", L"0.25"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Text(rows[1]), L"LU_B\t----BC----BC----");
    // The row stays selected although its text in the list has changed.
    EXPECT_EQ(selected, 1);
    Dashes b = read(L"LU_B");
    ASSERT_EQ(b.lengths.size(), 3u);
    EXPECT_DOUBLE_EQ(b.lengths[0], 4.0);
    EXPECT_DOUBLE_EQ(b.lengths[1], -0.3); // no fitting to the text on modify
    EXPECT_EQ(b.text, L"BC");
    // Margin and vertical are negated on modifying just as on creating: 0.1 becomes -0.1.
    EXPECT_DOUBLE_EQ(b.offset.x, -0.1);
    EXPECT_DOUBLE_EQ(b.offset.y, -0.05);
    EXPECT_DOUBLE_EQ(b.pattern, 4.3);
    // The scale and style are those addLineType gave it; a line type created by the dialog would
    // have 0.1 and the manager's own style.
    EXPECT_DOUBLE_EQ(b.scale, 0.2);
    EXPECT_EQ(b.style, ZorExport::GetTextStyleId(L"STANDARD"));
    EXPECT_EQ(read(L"LU_A").text, L"A");
}

TEST_F(LineTypeManDlgTest, ALineTypeWithoutATextDashIsNeitherShownNorModified)
{
    // A single dash leaves no dash 1 to hold a text.
    addLineType(L"LU_ONE", L"one", {1.0});
    std::vector<std::wstring> shown;
    runMan(
        [&](DialogDriver& d)
        {
            // The line type is listed and selected all the same; only its values are not taken
            // over, so the fields keep the initial ones.
            EXPECT_EQ(d.selection(IDC_LTMAN_LIST), 0);
            for (int id :
                 {IDC_LTMAN_TEXT, IDC_LTMAN_LENGTH, IDC_LTMAN_MARGIN, IDC_LTMAN_GAP, IDC_LTMAN_VERTICAL})
                shown.push_back(Text(d.text(id)));
            d.type(IDC_LTMAN_TEXT, L"K");
            // The typed K must not reach the record, which is checked below for its comment,
            // dashes and pattern length.
            d.click(IDC_LTMAN_MODIFY);
            d.cancel();
        });
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"J", L"2", L"0.23", L"0.3", L"0.15"}));
    Dashes one = read(L"LU_ONE");
    EXPECT_EQ(one.comments, L"one");
    EXPECT_EQ(one.lengths, std::vector<double>{1.0});
    EXPECT_DOUBLE_EQ(one.pattern, 1.0);
}

TEST_F(LineTypeManDlgTest, DeleteErasesOnlyALineTypeNothingUses)
{
    addLineType(L"LU_A", L"a", {1, -0.5, 0}, L"A");
    addLineType(L"LU_B", L"b", {1, -0.5, 0}, L"B");
    addLineType(L"LU_C", L"c", {1, -0.5, 0}, L"C");
    addLineType(L"LU_D", L"d", {1, -0.5, 0}, L"D");
    // LU_B is now used through a layer and LU_C directly by a line, while LU_A and LU_D stay
    // unused.
    addLayer(L"PIPE", L"LU_B");
    addLine(L"0", L"LU_C");
    std::vector<CString> rows;
    int selected = -1;
    runMan(
        [&](DialogDriver& d)
        {
            // Each deletion acts on the selected row. The first two are refused and leave the list
            // as it was, so rows 2 and 3 still mean LU_C and LU_D.
            d.select(IDC_LTMAN_LIST, 1); // used by a layer
            d.click(IDC_LTMAN_DELETE);
            d.select(IDC_LTMAN_LIST, 2); // used by a line
            d.click(IDC_LTMAN_DELETE);
            d.select(IDC_LTMAN_LIST, 3);
            d.click(IDC_LTMAN_DELETE);
            rows = d.items(IDC_LTMAN_LIST);
            selected = d.selection(IDC_LTMAN_LIST);
            d.cancel();
        });
    EXPECT_EQ(boxes(),
              (std::vector<std::wstring>{L"图中有引用该线型，不能删除！", L"图中有引用该线型，不能删除！"}));
    ASSERT_EQ(rows.size(), 3u);
    // Row 3 was the last and is gone, so the selection falls back to row 2.
    EXPECT_EQ(selected, 2) << "the new last row";
    EXPECT_TRUE(has(L"LU_A"));
    EXPECT_TRUE(has(L"LU_B"));
    EXPECT_TRUE(has(L"LU_C"));
    EXPECT_FALSE(has(L"LU_D"));
}

TEST_F(LineTypeManDlgTest, ThePreviewLineTypeFollowsTheEditsWhileTheDialogIsOpen)
{
    bool during = false;
    Dashes preview;
    double fieldWidth = 0, fieldHeight = 0;
    size_t items = 0;
    bool drawn = false;
    std::wstring listed;
    runMan(
        [&](DialogDriver& d)
        {
            during = has(L"TempLineType");
            d.type(IDC_LTMAN_LENGTH, L"5");
            d.type(IDC_LTMAN_TEXT, L"W");
            // Read inside the handler, because the preview line type is erased when the dialog
            // closes. It already has the typed values although nothing was clicked.
            preview = read(L"TempLineType");
            CLineTypeManDlg* dlg = dialogOf(d);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->m_preview.GetOrbitFlag(), 6);
            const AcGsView& v = *dlg->m_preview.view();
            // The view belongs to the dialog, so its numbers are copied while the dialog is open.
            fieldWidth = v.fieldWidth();
            fieldHeight = v.fieldHeight();
            items = v.items().size();
            // The count is tested first, so that an empty view is not indexed.
            drawn = items == 1 && !v.items()[0].drawing.empty();
            for (const CString& row : d.items(IDC_LTMAN_LIST))
                listed += row.GetString();
            d.cancel();
        });
    EXPECT_TRUE(during);
    EXPECT_EQ(listed, L"") << "the preview line type is not listed";
    ASSERT_EQ(preview.lengths.size(), 3u);
    EXPECT_DOUBLE_EQ(preview.lengths[0], 5.0);
    EXPECT_EQ(preview.text, L"W");
    // The typed length 5 plus the initial gap of 0.3.
    EXPECT_DOUBLE_EQ(preview.pattern, 5.3);
    EXPECT_DOUBLE_EQ(preview.scale, 0.1);
    const double h = 40 * DocGetPScale();
    // The view is a flat strip, eleven times as wide as it is high, and its size follows the
    // drawing's value from DocGetPScale.
    EXPECT_DOUBLE_EQ(fieldWidth, 2.2 * h);
    EXPECT_DOUBLE_EQ(fieldHeight, 0.2 * h);
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(has(L"TempLineType"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(LineTypeManDlgTest, ATypedMinusSignStaysAndAFieldThatIsNoNumberWaitsForTheCheckAtCreate)
{
    std::wstring shown;
    std::vector<std::wstring> whileTyping;
    Dashes typed, emptied;
    runMan(
        [&](DialogDriver& d)
        {
            // Key by key: "-", "-0", "-0." and "-0.5"; the first is no number yet.
            d.type(IDC_LTMAN_LENGTH, L"-0.5");
            // Had the field been refilled from a parsed number after the first key, the lone minus
            // sign would have been lost.
            shown = Text(d.text(IDC_LTMAN_LENGTH));
            // The name is asked of the dialog, as the preview line type need not be called
            // TempLineType.
            typed = read(dialogOf(d)->PreviewLineTypeName());
            d.click(IDOK);
            d.type(IDC_LTMAN_TEXT, L"Q");
            d.type(IDC_LTMAN_GAP, L"");
            emptied = read(dialogOf(d)->PreviewLineTypeName());
            // Taken before the last click, so it covers the typing and the first creation but not
            // the box that the empty gap causes.
            whileTyping = boxes();
            d.click(IDOK);
            d.cancel();
        });
    EXPECT_EQ(shown, L"-0.5");
    EXPECT_TRUE(whileTyping.empty()) << "no box while typing";
    ASSERT_EQ(typed.lengths.size(), 3u);
    EXPECT_DOUBLE_EQ(typed.lengths[0], -0.5);

    Dashes j = read(L"LU_J");
    ASSERT_EQ(j.lengths.size(), 3u);
    // A negative length is accepted and stored with its sign.
    EXPECT_DOUBLE_EQ(j.lengths[0], -0.5);

    // The emptied gap keeps its last value in the preview; creating checks
    // it, shows the framework's box and makes nothing.
    ASSERT_EQ(emptied.lengths.size(), 3u);
    EXPECT_EQ(emptied.text, L"Q");
    EXPECT_DOUBLE_EQ(emptied.lengths[1], -0.3);
    // Exactly one box, from the final click, and no LU_Q in the drawing.
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{zmfc::kMsgEnterNumber}));
    EXPECT_FALSE(has(L"LU_Q"));
}

TEST_F(LineTypeManDlgTest, ADrawingsOwnTempLineTypeIsLeftAlone)
{
    // Takes the name the preview would otherwise use, so the dialog has to move on to
    // TempLineType1.
    addLineType(L"TempLineType", L"mine", {0.5, -0.25});
    std::wstring previewName;
    bool made = false;
    runMan(
        [&](DialogDriver& d)
        {
            previewName = dialogOf(d)->PreviewLineTypeName().GetString();
            made = has(previewName.c_str());
            // Forces an update of the preview, which must land in TempLineType1 and not in the
            // drawing's own line type.
            d.type(IDC_LTMAN_LENGTH, L"7");
            d.cancel();
        });
    EXPECT_EQ(previewName, L"TempLineType1");
    EXPECT_TRUE(made);
    EXPECT_FALSE(has(L"TempLineType1"));
    Dashes mine = read(L"TempLineType");
    EXPECT_EQ(mine.comments, L"mine");
    EXPECT_EQ(mine.lengths, (std::vector<double>{0.5, -0.25}));
}

TEST_F(LineTypeManDlgTest, APreviewLineTypeSomethingUsesIsNotErased)
{
    std::wstring previewName;
    runMan(
        [&](DialogDriver& d)
        {
            previewName = dialogOf(d)->PreviewLineTypeName().GetString();
            // The line uses the preview line type when the dialog closes. Erasing it then would
            // leave the line pointing at an erased record.
            addLine(L"0", previewName.c_str());
            d.cancel();
        });
    EXPECT_TRUE(has(previewName.c_str()));
}

TEST_F(LineTypeManDlgTest, TheCommandMakesTheTextStyleAndTheAutoLispFunctionRunsIt)
{
    // The style must be missing at the start, or its presence at the end would prove nothing about
    // the command.
    ASSERT_TRUE(ZorExport::GetTextStyleId(g_csLineTypeStyle).isNull());
    bool shown = false;
    // Queued directly and not through runMan, because here the AutoLISP function has to start the
    // command.
    DialogScript::push(IDD_LINETYPE_MAN,
                       [&](DialogDriver& d)
                       {
                           shown = true;
                           d.cancel();
                       });
    EXPECT_EQ(LispTypeLibCmd(), 1);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(ZorExport::GetTextStyleId(g_csLineTypeStyle).isNull());
}

TEST_F(LineTypeManDlgTest, RegeneratesWhatATextLineTypeDrawsDirectlyOrByLayer)
{
    addLineType(L"LU_A", L"a", {1, -0.5, 0}, L"A");
    addLineType(L"DASHED", L"d", {0.5, -0.25});
    addLayer(L"PIPE", L"LU_A");
    addLayer(L"WALL", L"DASHED");
    // Its layer has a plain line type, so only its own LU_A can bring it into the set.
    AcDbObjectId direct = addLine(L"WALL", L"LU_A");
    // Has no line type of its own and counts through its layer PIPE.
    AcDbObjectId byLayer = addLine(L"PIPE");
    // The layer counts whatever the entity's own line type.
    AcDbObjectId onLayer = addLine(L"PIPE", L"DASHED");
    addLine(L"WALL");
    addLine(L"0", L"Continuous");
    TPickEntSet set;
    CollectTextLineTypeEntities(set);
    // Five lines were added. The count of 3 shows that the one on WALL and the continuous one
    // stayed out.
    EXPECT_EQ(set.Length(), 3);
    EXPECT_TRUE(set.In(direct));
    EXPECT_TRUE(set.In(byLayer));
    EXPECT_TRUE(set.In(onLayer));
}

namespace
{
// Adds what a script needs to the dialog fixture: the bridge is installed and the command
// registered, so that "xxgl" can be started by name.
class LineTypeManScriptTest : public LineTypeManDlgTest
{
protected:
    void SetUp() override
    {
        LineTypeManDlgTest::SetUp();
        zbridge::install();
        ASSERT_EQ(
            acedRegCmds->addCommand(L"ZLTMAN_TEST", L"xxgl", L"xxgl", ACRX_CMD_USEPICKSET, &CmdLineTypeMan),
            Acad::eOk);
    }
    void TearDown() override
    {
        // The command group goes before the session is taken down, so that the next test can
        // register it again.
        acedRegCmds->removeGroup(L"ZLTMAN_TEST");
        LineTypeManDlgTest::TearDown();
    }
};
} // namespace

TEST_F(LineTypeManScriptTest, AScriptCreatesATextLineTypeInTheRunningCommand)
{
    std::wstring error;
    // The script opens the dialog by starting the command, then addresses the controls by number:
    // the results show that 1234 took the text and 1379 the length. Click 1 is IDOK, which creates
    // without closing, so the script has to cancel as well.
    ASSERT_TRUE(session().runScript(L"xxgl\ndialog 9084: type 1234 \"K\"; type 1379 \"3\"; click 1; cancel\n",
                                    L"xxgl.zs", &error))
        << WideToUtf8(error);
    Dashes k = read(L"LU_K");
    ASSERT_EQ(k.lengths.size(), 3u);
    EXPECT_DOUBLE_EQ(k.lengths[0], 3.0);
    EXPECT_EQ(k.text, L"K");
    // The cancel closed the dialog normally, and the preview line type went with it.
    EXPECT_FALSE(has(L"TempLineType"));
}
