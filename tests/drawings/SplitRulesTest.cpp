// The rules of the drawing split that need no dialog: drawing number
// values, the names sheet files get, the names the dialog accepts, which
// frames survive the nesting test, and the title-block reading.
#include "drawings/SplitDwgDlg.h"
#include "drawings/SplitFrames.h"

#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "toolkit/PickHelpers.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <random>

namespace
{
// Tables of inputs and expected results drive the rules of the drawing split one function at a
// time. The text rules come first and need nothing but strings. The nesting test is checked twice,
// against a hand-made set with known survivors and against a slower double loop on generated
// outlines. The title-block part runs on a session fixture, because it reads an XML file under the
// fixture's root and attributes held in the working database. There the loaded tag lists decide
// which attributes count as number or name.
TEST(SplitRules, FrameNumberValueReadsEveryDigit)
{
    struct
    {
        const wchar_t* text;
        // Digits are joined across whatever stands between them, so "A3-12" gives 312 and the
        // minus of "-5" is skipped. Full-width digits do not count as digits. The value stops at
        // INT_MAX instead of wrapping: 2147483647 fits exactly, while 2147483648 and the run of
        // nines are both held at the limit.
        int value;
    } cases[] = {
        {L"W-01", 1},
        {L"A3-12", 312},
        {L"", 0},
        {L"图号", 0},
        {L"12a34", 1234},
        {L"０１", 0},
        {L"-5", 5},
        {L"99999999999999999999", INT_MAX},
        {L"S-2147483647", INT_MAX},
        {L"S-2147483648", INT_MAX},
        {L"007", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameNumberValue(c.text), c.value) << static_cast<const char*>(CStringA(c.text));
}

TEST(SplitRules, PlainFileNameLeavesOnlyAPlainName)
{
    struct
    {
        const wchar_t* text;
        // The expected text shows the order of the clean-up. For "..\..\x" the separators become
        // underscores, each run of dots shrinks to one, and the leading dot goes, which leaves
        // "_._x". A device name gets an underscore in front whatever its case and even with an
        // extension, but COM0 and CONSOLE are no device names. The result can be empty, so a
        // caller needs a fallback name.
        const wchar_t* plain;
    } cases[] = {
        {L"一层平面", L"一层平面"},
        {L"a/b\\c", L"a_b_c"},
        {L"..\\..\\x", L"_._x"},
        {L" ..name.. ", L"name"},
        {L"a...b", L"a.b"},
        {L"CON", L"_CON"},
        {L"con", L"_con"},
        {L"lpt9.x", L"_lpt9.x"},
        {L"COM0", L"COM0"},
        {L"CONSOLE", L"CONSOLE"},
        {L"tab\there", L"tab_here"},
        {L"?*:;\"<>|", L"________"},
        {L"...", L""},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(PlainFileName(c.text)), c.plain) << static_cast<const char*>(CStringA(c.text));
}

TEST(SplitRules, IsValidFileNameRefusesWhatIsNoPlainDrawingName)
{
    struct
    {
        const wchar_t* name;
        // Unlike PlainFileName, this check repairs nothing but tolerates blanks around the name.
        // The extension must be exactly .dwg in either case, and something must remain before it,
        // so "  .dwg" fails. Two dots in a row are refused anywhere, and a device name is refused
        // where PlainFileName would prefix it.
        int valid;
    } cases[] = {
        {L"sheet1.DWG", 1}, {L"sheet1.dwg", 1}, {L"图名.dwg", 1}, {L" a.dwg  ", 1}, {L"sheet1.dwgx", 0},
        {L"sheet1", 0},     {L"", 0},           {L"a\\b.dwg", 0}, {L"a/b.dwg", 0},  {L"a:b.dwg", 0},
        {L"a;b.dwg", 0},    {L"a*.dwg", 0},     {L"a?.dwg", 0},   {L"a\".dwg", 0},  {L"a<b>.dwg", 0},
        {L"a|b.dwg", 0},    {L".dwg", 0},       {L"  .dwg", 0},   {L"...dwg", 0},   {L"a..b.dwg", 0},
        {L"CON.dwg", 0},    {L"nul.DWG", 0},    {L"COM7.dwg", 0}, {L"a\tb.dwg", 0}, {L"COM10.dwg", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSplitDwgDlg::IsValidFileName(c.name), c.valid)
            << static_cast<const char*>(CStringA(c.name));
}

TEST(SplitRules, NamingOptionsGiveTheFileNames)
{
    struct
    {
        const wchar_t* name;
        const wchar_t* no;
        // The two flags choose which parts enter the name. A part that is empty, or empty after
        // cleaning, drops out together with the separator: name ".." with number "01" gives
        // "01.dwg", not "-01.dwg".
        int byName, byNo;
        const wchar_t* sep;
        // When no chosen part is left, the fallback KEEP.dwg comes back whole. The separator is
        // cleaned as well, so a backslash between "A" and "01" ends up as an underscore and cannot
        // open a folder level.
        const wchar_t* result;
    } cases[] = {
        {L"A", L"01", 1, 1, L"-", L"A-01.dwg"},  {L"A", L"01", 1, 1, L"", L"A01.dwg"},
        {L"", L"01", 1, 1, L"-", L"01.dwg"},     {L"A", L"", 1, 1, L"-", L"A.dwg"},
        {L"", L"", 1, 1, L"-", L"KEEP.dwg"},     {L"A", L"01", 0, 1, L"-", L"01.dwg"},
        {L"A", L"", 0, 1, L"-", L"KEEP.dwg"},    {L"A", L"01", 1, 0, L"-", L"A.dwg"},
        {L"", L"01", 1, 0, L"-", L"KEEP.dwg"},   {L"A", L"01", 0, 0, L"-", L"KEEP.dwg"},
        {L"a/b", L"01", 1, 0, L"", L"a_b.dwg"},  {L"CON", L"", 1, 0, L"", L"_CON.dwg"},
        {L"A", L"01", 1, 1, L"\\", L"A_01.dwg"}, {L"..", L"01", 1, 1, L"-", L"01.dwg"},
        {L"...", L"", 1, 0, L"", L"KEEP.dwg"},
    };
    for (const auto& c : cases)
    {
        SSplitFrame f;
        f.m_strName = c.name;
        f.m_strNo = c.no;
        EXPECT_EQ(std::wstring(NamedFileName(f, c.byName, c.byNo, c.sep, L"KEEP.dwg")), c.result)
            << static_cast<const char*>(CStringA(c.name)) << " " << c.byName << c.byNo;
    }
}

TEST(SplitRules, SplitDirAndNameSplitsAtTheLastFolder)
{
    CString dir, title;
    SplitDirAndName(L"C:\\WORK\\PLANS\\FLOOR.1.DWG", dir, title);
    // The folder keeps its trailing backslash, so folder and title can be joined again without
    // adding one. Only the last extension is cut, which is why "FLOOR.1" keeps its dot.
    EXPECT_EQ(std::wstring(dir), L"C:\\WORK\\PLANS\\");
    EXPECT_EQ(std::wstring(title), L"FLOOR.1");
    // The same two strings are passed again on purpose: a name without a folder must empty dir,
    // not leave the folder of the previous call in it.
    SplitDirAndName(L"DRAWING1.DWG", dir, title);
    EXPECT_EQ(std::wstring(dir), L"");
    EXPECT_EQ(std::wstring(title), L"DRAWING1");
}

// Vertex 0 is the corner (x0, y0), and that is the one corner the nesting test looks at. The order
// of the points therefore matters to the expected results below.
LUGePoly2D Rect(double x0, double y0, double x1, double y1)
{
    LUGePoly2D p;
    p.Append(TADSGePoint3d(x0, y0, 0));
    p.Append(TADSGePoint3d(x1, y0, 0));
    p.Append(TADSGePoint3d(x1, y1, 0));
    p.Append(TADSGePoint3d(x0, y1, 0));
    p.SetClosed(true);
    return p;
}

// The plain form: every corner against every other outline.
std::vector<size_t> PlainKept(const std::vector<LUGePoly2D>& outlines)
{
    std::vector<size_t> kept;
    for (size_t i = 0; i < outlines.size(); ++i)
    {
        bool inside = false;
        // Only vertex 0 of outline i is tested, so a frame that merely starts inside another
        // counts as nested. Of the results of IsPointInPolygon only 3 drops a frame; a corner on a
        // boundary gives another value and the frame stays. The search ends at the first outline
        // that encloses the corner.
        for (size_t j = 0; j < outlines.size() && !inside; ++j)
            inside = j != i && IsPointInPolygon(outlines[i].GetVertex(0), outlines[j]) == 3;
        if (!inside)
            kept.push_back(i);
    }
    return kept;
}

TEST(SplitRules, NestingDropsOnlyCornersStrictlyInsideAnotherOutline)
{
    std::vector<LUGePoly2D> outlines = {
        Rect(0, 0, 100, 100),           // 0 kept
        Rect(10, 10, 50, 50),           // 1 inside 0
        Rect(20, 20, 30, 30),           // 2 inside 1 and 0
        Rect(0, 0, 100, 100),           // 3 same extents as 0: both kept
        Rect(90, 90, 500, 500),         // 4 corner inside 0, rest outside: dropped
        Rect(100, 0, 200, 100),         // 5 corner on 0's boundary: kept
        Rect(300, 0, 300, 100),         // 6 zero width: its corner is on nobody's inside
        Rect(300, 50, 400, 60),         // 7 corner on 6: kept
        Rect(-1000, -1000, 5000, 5000), // 8 a frame around everything: all but it dropped
    };
    // Outline 8 holds the first corner of each other outline, while its own corner at (-1000,
    // -1000) lies in none of them.
    EXPECT_EQ(KeptFrameIndexes(outlines), (std::vector<size_t>{8}));
    outlines.pop_back();
    // Without the big frame, 1, 2 and 4 still fall to outline 0: their corners (10, 10), (20, 20)
    // and (90, 90) are inside it. Outlines 0 and 3 share a corner, which is on the boundary for
    // both, so neither drops the other.
    EXPECT_EQ(KeptFrameIndexes(outlines), (std::vector<size_t>{0, 3, 5, 6, 7}));
    EXPECT_EQ(KeptFrameIndexes(outlines), PlainKept(outlines));
}

TEST(SplitRules, NestingEqualsThePlainFormOnGeneratedDrawings)
{
    // A fixed seed makes each run draw the same outlines, so a failing round can be repeated.
    std::mt19937 rng(38);
    for (int round = 0; round < 10; ++round)
    {
        std::vector<LUGePoly2D> outlines;
        // Both ways of placing corners cover the same span: 40 grid steps of 500 reach 20000, the
        // upper end of pos.
        std::uniform_real_distribution<double> pos(0, 20000), size(10, 3000);
        std::uniform_int_distribution<int> grid(0, 40);
        const int n = 40 + round * 15;
        for (int i = 0; i < n; ++i)
        {
            // Some corners on a coarse grid so that boundaries and equal
            // extents occur; one in ten much larger than the rest.
            double x = round % 2 ? grid(rng) * 500.0 : pos(rng), y = round % 2 ? grid(rng) * 500.0 : pos(rng);
            // Odd rounds use widths of 500, 1000, 1500 or 2000, so right edges fall on grid
            // columns where other outlines may start. That gives the boundary cases which the
            // random positions of even rounds would hardly produce.
            double w = round % 2 ? 500.0 * (1 + grid(rng) % 4) : size(rng), h = i % 10 == 0 ? w * 8 : w * 0.7;
            outlines.push_back(Rect(x, y, x + w, y + h));
        }
        EXPECT_EQ(KeptFrameIndexes(outlines), PlainKept(outlines)) << "round " << round;
    }
}

class TitleTagsTest : public SessionTest
{
protected:
    // The stream is a temporary, so the file is flushed and closed before load() can read it.
    // Opening it replaces what an earlier call wrote, but does not create the folder.
    void writeXml(const std::string& text) { std::ofstream(root + "/C/Support/TTitleFrame.xml") << text; }
    void load()
    {
        // The four starting values differ from the defaults and from each other, so a test can
        // tell an output that was overwritten from one that was left alone.
        no = L"x";
        name = L"y";
        sep = L"S";
        noSep = L"N";
        LoadTitleFrameTags(no, name, sep, noSep);
    }
    CString no, name, sep, noSep;
};

TEST_F(TitleTagsTest, TheFileGivesTheTagsAndTheSeparators)
{
    // The root element may have any name. The NoTag on the child must not replace the root's, and
    // the comma-separated list is handed over unsplit.
    writeXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Any NoTag=\"图号,编号\" NameTag=\"图名\" "
             "SplitSign=\" \" "
             "SpNoSign=\"-\"><Child NoTag=\"no\"/></Any>");
    load();
    EXPECT_EQ(std::wstring(no), L"图号,编号");
    EXPECT_EQ(std::wstring(name), L"图名");
    EXPECT_EQ(std::wstring(sep), L" ");
    EXPECT_EQ(std::wstring(noSep), L"-");
}

TEST_F(TitleTagsTest, AMissingOrBrokenFileGivesTheDefaults)
{
    for (const char* text : {"", "<Root NoTag=\"A\"", "<Root/>", "<Root Other=\"1\"><NoTag>A</NoTag></Root>"})
    {
        // The empty text stands for a missing file and has to come first in the list, since the
        // files written by later rounds stay in place until the test ends. In the last text NoTag
        // is an element and not an attribute, so the default still applies.
        if (*text)
            writeXml(text);
        load();
        EXPECT_EQ(std::wstring(no), L"图号") << text;
        EXPECT_EQ(std::wstring(name), L"图名") << text;
        EXPECT_EQ(std::wstring(sep), L"S") << "a separator the file lacks keeps the caller's";
        EXPECT_EQ(std::wstring(noSep), L"N");
    }
}

TEST_F(TitleTagsTest, TitleAttributesJoinNamesAndLetTheLastNumberWin)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* bt = nullptr;
    ASSERT_EQ(db->getBlockTable(bt, AcDb::kForWrite), Acad::eOk);
    auto* rec = new AcDbBlockTableRecord;
    rec->setName(L"TB");
    AcDbObjectId block;
    bt->add(block, rec);
    // Once added, the record belongs to the database, so it is closed and not deleted. Both closes
    // come before the loop, where the references use the block by its id.
    rec->close();
    bt->close();
    struct Case
    {
        const char* what;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> attrs;
        CString nameTags, sep;
        // This is a yes or no and not a count: the first case has three matching attributes and
        // still expects 1. A matching tag with empty text leaves it 0.
        int matched;
        const wchar_t *no, *name;
    } cases[] = {
        {"two names", {{L"图名", L"A"}, {L"图名", L"B"}, {L"图号", L"01"}}, L"图名", L" ", 1, L"01", L"A B"},
        {"two names, no separator", {{L"图名", L"A"}, {L"图名", L"B"}}, L"图名", L"", 1, L"", L"AB"},
        {"the last number wins", {{L"图号", L"01"}, {L"图号", L"02"}}, L"图名", L"", 1, L"02", L""},
        {"a tag in both lists is the number", {{L"图号", L"07"}}, L"图名图号", L"", 1, L"07", L""},
        {"a tag contained in the list", {{L"名", L"X"}}, L"图名", L"", 1, L"", L"X"},
        {"an empty name does not count", {{L"图名", L""}}, L"图名", L"", 0, L"", L""},
        {"no attribute matches", {{L"OTHER", L"Z"}}, L"图名", L"", 0, L"", L""},
    };
    for (const Case& c : cases)
    {
        auto* ref = new AcDbBlockReference(AcGePoint3d(0, 0, 0), block);
        AcDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        // The reference goes into model space before it gets its attributes and stays open after
        // the space is closed, because the reading below works on the open pointer.
        ms->appendAcDbEntity(ref);
        ms->close();
        for (const auto& [tag, text] : c.attrs)
        {
            auto* a = new AcDbAttribute(AcGePoint3d(0, 0, 0), text, tag);
            ref->appendAttribute(a);
            a->close();
        }
        CString no, name;
        // A tag matches when it occurs inside the list text, so the single character of the fifth
        // case matches the longer name tag. The number list takes precedence over the name list.
        // Names are joined with the separator, while a later number replaces an earlier one.
        EXPECT_EQ(ReadTitleAttributes(ref, L"图号", c.nameTags, c.sep, no, name), c.matched) << c.what;
        EXPECT_EQ(std::wstring(no), c.no) << c.what;
        EXPECT_EQ(std::wstring(name), c.name) << c.what;
        ref->close();
    }
}
} // namespace
