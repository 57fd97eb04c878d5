// Line-type files: parsing, loading into a drawing, results, and the
// loaded records through a drawing file.
#include "platform/host/database.h"
#include "platform/host/linetypefile.h"
#include "platform/host/symtab.h"
#include "platform/win/codepage.h"
#include "tests/platform/host/session_fixture.h"

#include <cmath>
#include <fstream>

namespace
{
// Radians per degree. The files write angles in degrees while the parsed and loaded values are in
// radians, so A=90 is compared with 90 * kDeg.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Holds six definitions, and the parse test finds them by position, so new ones belong at the end.
// The first four load, BROKEN lacks its closing bracket, and NOSTYLE names a style that is not in
// the drawing. The two fences spell the same shape file in different case on purpose.
const char* kLin = ";; test line types\n"
                   "*DASHED,Dashed __ __ __\n"
                   "A,.5,-.25\n"
                   "*GAS_LINE,Gas line ----GAS----GAS----\n"
                   "A,.5,-.2,[\"GAS\",STANDARD,S=.1,R=0.0,X=-0.1,Y=-.05],-.25\n"
                   "*FENCE,Fence ----0-----0----\n"
                   "A,.25,-.1,[CIRC1,ltypeshp.shx,x=-.1,s=.1],-.1,1\n"
                   "*FENCE2,Fence upright\n"
                   "A,.25,-.1,[132,LTYPESHP.SHX,A=90,X=.2,Y=-.3,S=2],-.1\n"
                   "*BROKEN,unterminated bracket\n"
                   "A,.5,-.2,[\"X\",STANDARD,S=.1\n"
                   "*NOSTYLE,text in a style the drawing lacks\n"
                   "A,.5,-.2,[\"X\",NOSUCHSTYLE],-.2\n";

// Writes line-type files into the support folder of the simulated drive, and reads loaded records
// back as plain copies that stay usable after the tables are closed.
class LinetypeFileTest : public SessionTest
{
protected:
    AcDbDatabase* db() const { return acdbHostApplicationServices()->workingDatabase(); }

    // Writes below the test's root folder and returns the matching path on drive C as the host
    // sees it. Binary mode keeps line ends and GBK bytes as given. The temporary stream closes at
    // the end of its statement, so the file is complete before the path is returned.
    std::wstring writeLin(const std::string& leaf, const std::string& bytes)
    {
        std::ofstream(root + "/C/Support/" + leaf, std::ios::binary) << bytes;
        return L"C:\\Support\\" + Utf8ToWide(leaf);
    }

    // Copies of the loaded record's data (the record is closed again).
    struct Loaded
    {
        bool found = false;
        std::wstring comments;
        double pattern = 0.0;
        std::vector<AcDbLinetypeTableRecord::Dash> dashes;
    };
    // Reads from the working database unless another one is passed. A missing table or record
    // leaves found false and the other fields at their defaults, so tests check found or the dash
    // count before indexing.
    Loaded record(const wchar_t* name, AcDbDatabase* d = nullptr)
    {
        Loaded out;
        AcDbLinetypeTable* t = nullptr;
        if ((d ? d : db())->getLinetypeTable(t, AcDb::kForRead) != Acad::eOk)
            return out;
        AcDbLinetypeTableRecord* rec = nullptr;
        if (t->getAt(name, rec, AcDb::kForRead) == Acad::eOk)
        {
            out.found = true;
            out.comments = rec->comments();
            out.pattern = rec->patternLength();
            out.dashes = rec->dashes();
            rec->close();
        }
        t->close();
        return out;
    }
    // Tells the two kinds of style apart: a shape-file style gives its file name, any other gives
    // its name behind "text:". A style that cannot be opened gives "?", which matches no expected
    // value.
    std::wstring styleFile(AcDbObjectId id)
    {
        AcDbTextStyleTableRecord* s = nullptr;
        if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk)
            return L"?";
        std::wstring f = s->isShapeFile() ? s->fileName() : L"text:" + s->name();
        s->close();
        return f;
    }
};
} // namespace

TEST(LinParse, ElementsWithBothSignsAndBadDefinitionsKeptOut)
{
    auto defs = zhost::parseLinText(Utf8ToWide(kLin));
    // Bad definitions are still listed, marked as not valid, so all six appear.
    ASSERT_EQ(defs.size(), 6u);
    EXPECT_TRUE(defs[0].valid);
    EXPECT_EQ(defs[0].description, L"Dashed __ __ __");

    const auto& gas = defs[1].elements;
    ASSERT_TRUE(defs[1].valid);
    // The bracket belongs to the dash before it and makes no element of its own. The numbers .5,
    // -.2 and -.25 give three elements, and the text sits on the second.
    ASSERT_EQ(gas.size(), 3u);
    EXPECT_EQ(gas[1].kind, zhost::LinElement::kText);
    EXPECT_EQ(gas[1].text, L"GAS");
    EXPECT_EQ(gas[1].style, L"STANDARD");
    EXPECT_DOUBLE_EQ(gas[1].length, -0.2);
    EXPECT_DOUBLE_EQ(gas[1].x, -0.1);
    EXPECT_DOUBLE_EQ(gas[1].y, -0.05);
    EXPECT_DOUBLE_EQ(gas[1].scale, 0.1);

    const auto& fence2 = defs[3].elements;
    ASSERT_TRUE(defs[3].valid);
    EXPECT_EQ(fence2[1].kind, zhost::LinElement::kShape);
    // The parser keeps the shape as written, here a number in text form. It is a shape number only
    // in the loaded record.
    EXPECT_EQ(fence2[1].shape, L"132");
    // The A= key gives an absolute rotation.
    EXPECT_TRUE(fence2[1].absolute);
    EXPECT_NEAR(fence2[1].rotation, 90 * kDeg, 1e-12);
    EXPECT_DOUBLE_EQ(fence2[1].x, 0.2);
    EXPECT_DOUBLE_EQ(fence2[1].y, -0.3);

    EXPECT_EQ(defs[4].name, L"BROKEN");
    EXPECT_FALSE(defs[4].valid);
    // The .5 and -.2 that stood before the open bracket are dropped as well, so nothing of a
    // broken pattern can be used by mistake.
    EXPECT_TRUE(defs[4].elements.empty());
}

TEST(LinParse, MalformedPatternsAreRefused)
{
    // Each entry breaks one rule and is put below a well-formed header line, so only the pattern
    // can be the reason for the refusal.
    const char* bad[] = {
        "A",                                      // no dash
        "S,.5,-.2",                               // not aligned
        "A,.5,x",                                 // not a number
        "A,.5,-.2junk",                           // trailing junk
        "A,[\"T\",STANDARD],.5",                  // element before any dash
        "A,.5,[\"T\",STANDARD],[\"U\",STANDARD]", // two elements on one dash
        "A,.5,[\"T\"]",                           // no style
        "A,.5,[\"T\",STANDARD,Q=1]",              // unknown key
        "A,.5,[\"T\",STANDARD,S=]",               // empty value
        "A,.5,[\"T,STANDARD]",                    // open quote
        "A,.5,[[\"T\",STANDARD]]",                // nested bracket
        "A,.5,]",                                 // stray bracket
        "A,1e999",                                // out of range
        "A,1,1,1,1,1,1,1,1,1,1,1,1,1",            // more elements than a line type holds
    };
    for (const char* pattern : bad)
    {
        auto defs = zhost::parseLinText(Utf8ToWide(std::string("*X,x\n") + pattern + "\n"));
        // A bad pattern does not make its definition vanish; it stays in the list as not valid.
        ASSERT_EQ(defs.size(), 1u) << pattern;
        EXPECT_FALSE(defs[0].valid) << pattern;
    }
    // Garbage of any kind parses to nothing valid without harm.
    std::string junk;
    // 131 is odd, so the bytes run through all 256 values before they repeat, and 4096 of them
    // make 16 rounds.
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 131 + 7) % 256);
    // Some of the junk might happen to look like a definition. The rule checked is only that
    // whatever counts as valid has at least one element.
    for (const auto& d : zhost::parseLinText(zhost::decodeLinBytes(junk)))
        EXPECT_TRUE(!d.valid || !d.elements.empty());
}

TEST_F(LinetypeFileTest, LoadsTextAndShapeElementsIntoTheRecord)
{
    std::wstring lin = writeLin("test.lin", kLin);
    // The name is found without regard to case, and a null database stands for the working one,
    // which is where record() then looks.
    ASSERT_EQ(acdbLoadLineTypeFile(L"gas_line", lin.c_str(), nullptr), Acad::eOk);
    Loaded gas = record(L"GAS_LINE");
    ASSERT_TRUE(gas.found);
    EXPECT_EQ(gas.comments, L"Gas line ----GAS----GAS----");
    // Gaps count by their absolute length: 0.5 + 0.2 + 0.25 = 0.95.
    EXPECT_DOUBLE_EQ(gas.pattern, 0.95);
    ASSERT_EQ(gas.dashes.size(), 3u);
    const auto& t = gas.dashes[1];
    // The flags are bits: 2 marks text, 4 marks a shape and 1 an absolute rotation. A plain dash
    // has 0.
    EXPECT_EQ(t.flags, 2);
    EXPECT_EQ(t.text, L"GAS");
    EXPECT_EQ(styleFile(t.style), L"text:Standard");
    EXPECT_DOUBLE_EQ(t.scale, 0.1);
    EXPECT_DOUBLE_EQ(t.offset.x, -0.1);
    EXPECT_DOUBLE_EQ(t.offset.y, -0.05);
    EXPECT_EQ(gas.dashes[2].flags, 0);

    // Shape files spelled in either case share one shape-file style.
    ASSERT_EQ(db()->loadLineTypeFile(L"FENCE", lin.c_str()), Acad::eOk);
    ASSERT_EQ(db()->loadLineTypeFile(L"Fence2", lin.c_str()), Acad::eOk);
    Loaded fence = record(L"FENCE"), fence2 = record(L"FENCE2");
    // FENCE has the four numbers .25, -.1, -.1 and 1, FENCE2 only three. The shape sits on the
    // second dash in both.
    ASSERT_EQ(fence.dashes.size(), 4u);
    ASSERT_EQ(fence2.dashes.size(), 3u);
    const auto& s1 = fence.dashes[1];
    const auto& s2 = fence2.dashes[1];
    // Only the shape bit is checked here, whereas the next line compares the whole value.
    EXPECT_EQ(s1.flags & 4, 4);
    EXPECT_EQ(s2.flags, 4 | 1); // absolute rotation
    EXPECT_EQ(s2.shapeNumber, 132);
    EXPECT_DOUBLE_EQ(s1.offset.x, -0.1);
    EXPECT_DOUBLE_EQ(s1.scale, 0.1);
    EXPECT_NEAR(s2.rotation, 90 * kDeg, 1e-12);
    EXPECT_DOUBLE_EQ(s2.offset.y, -0.3);
    EXPECT_FALSE(s1.style.isNull());
    // Both records point to the same style although the file spells its name in two ways.
    EXPECT_EQ(s1.style, s2.style);
    // Folding the case keeps the check independent of which of the two spellings the style took.
    EXPECT_EQ(zhost::foldName(styleFile(s1.style)), L"LTYPESHP.SHX");
}

TEST_F(LinetypeFileTest, ResultsAsTheHostGivesThem)
{
    std::wstring lin = writeLin("test.lin", kLin);
    EXPECT_EQ(acdbLoadLineTypeFile(L"DASHED", L"C:\\Support\\none.lin", db()), Acad::eFileNotFound);
    EXPECT_EQ(acdbLoadLineTypeFile(L"NOPE", lin.c_str(), db()), Acad::eUndefinedLineType);
    // This first load has to succeed for the next line to meet a duplicate. The names differ only
    // in case and still count as the same.
    EXPECT_EQ(acdbLoadLineTypeFile(L"dashed", lin.c_str(), db()), Acad::eOk);
    EXPECT_EQ(acdbLoadLineTypeFile(L"DASHED", lin.c_str(), db()), Acad::eDuplicateRecordName);
    EXPECT_EQ(acdbLoadLineTypeFile(L"BROKEN", lin.c_str(), db()), Acad::eInvalidInput);
    EXPECT_EQ(acdbLoadLineTypeFile(L"NOSTYLE", lin.c_str(), db()), Acad::eInvalidInput);
    // A refused definition must not leave a half-filled record behind.
    EXPECT_FALSE(record(L"BROKEN").found);
    EXPECT_FALSE(record(L"NOSTYLE").found);
    // A bare file name is found in the support folders, and a name already
    // in the drawing keeps its record.
    EXPECT_EQ(acdbLoadLineTypeFile(L"GAS_LINE", L"TEST.LIN", db()), Acad::eOk);
}

TEST_F(LinetypeFileTest, StarLoadsEveryValidDefinitionTheDrawingLacks)
{
    std::wstring lin = writeLin("test.lin", kLin);
    // DASHED is loaded beforehand so that the star meets a name that is already there. Asked for
    // by name this would be a duplicate error, but the star passes over it and still reports
    // success.
    ASSERT_EQ(acdbLoadLineTypeFile(L"DASHED", lin.c_str(), db()), Acad::eOk);
    EXPECT_EQ(acdbLoadLineTypeFile(L"*", lin.c_str(), db()), Acad::eOk);
    for (const wchar_t* n : {L"DASHED", L"GAS_LINE", L"FENCE", L"FENCE2"})
        EXPECT_TRUE(record(n).found) << n;
    // Definitions that cannot be loaded are left out without failing the whole call.
    EXPECT_FALSE(record(L"BROKEN").found);
    EXPECT_FALSE(record(L"NOSTYLE").found);
    // A pattern that matches no definition gives the same result as an unknown plain name.
    EXPECT_EQ(acdbLoadLineTypeFile(L"ZZ*", lin.c_str(), db()), Acad::eUndefinedLineType);
}

TEST_F(LinetypeFileTest, PatternsLoadTheDefinitionsTheyMatch)
{
    std::wstring lin = writeLin("test.lin", kLin);
    // The pattern ignores case as well and also matches the bare name, since the star can stand
    // for nothing.
    EXPECT_EQ(acdbLoadLineTypeFile(L"fence*", lin.c_str(), db()), Acad::eOk);
    EXPECT_TRUE(record(L"FENCE").found);
    EXPECT_TRUE(record(L"FENCE2").found);
    EXPECT_FALSE(record(L"DASHED").found);
}

TEST_F(LinetypeFileTest, GbkDescriptionsAndTheRecordThroughADrawingFile)
{
    // The file is GBK with CRLF line ends, unlike the plain ASCII text used elsewhere, so both the
    // decoding and the line splitting are put to the test.
    std::wstring lin = writeLin(
        "cn.lin",
        WideToGbk(L"*HOT,热水管 ---RS---\r\nA,5,-2,[\"RS\",STANDARD,S=2,R=-30,X=-1.5,Y=-.8],-2\r\n"));
    ASSERT_EQ(acdbLoadLineTypeFile(L"HOT", lin.c_str(), db()), Acad::eOk);
    ASSERT_EQ(acdbLoadLineTypeFile(L"FENCE2", writeLin("test.lin", kLin).c_str(), db()), Acad::eOk);
    ASSERT_EQ(db()->saveAs(L"C:\\Support\\lt.dxf"), Acad::eOk);
    // Created without the default drawing, so its contents come from the file that is read next.
    AcDbDatabase back(false, true);
    ASSERT_EQ(back.readDwgFile(L"C:\\Support\\lt.dxf"), Acad::eOk);
    Loaded hot = record(L"HOT", &back);
    ASSERT_TRUE(hot.found);
    EXPECT_EQ(hot.comments, L"热水管 ---RS---");
    ASSERT_EQ(hot.dashes.size(), 3u);
    const auto& t = hot.dashes[1];
    EXPECT_EQ(t.text, L"RS");
    // Compared less tightly than right after loading, which leaves room for rounding on the way
    // through the file.
    EXPECT_NEAR(t.rotation, -30 * kDeg, 1e-9);
    EXPECT_DOUBLE_EQ(t.offset.x, -1.5);
    EXPECT_DOUBLE_EQ(t.offset.y, -0.8);
    EXPECT_DOUBLE_EQ(t.scale, 2.0);
    EXPECT_FALSE(t.style.isNull());
    // The style must be the one in the database just read. An id still pointing into the source
    // drawing would not be null either, so the check above is not enough.
    EXPECT_EQ(t.style.database(), &back);

    Loaded fence = record(L"FENCE2", &back);
    ASSERT_EQ(fence.dashes.size(), 3u);
    const auto& s = fence.dashes[1];
    // 4 for the shape plus 1 for the absolute rotation; both bits have to survive the file.
    EXPECT_EQ(s.flags, 5);
    EXPECT_EQ(s.shapeNumber, 132);
    EXPECT_NEAR(s.rotation, 90 * kDeg, 1e-9);
    EXPECT_DOUBLE_EQ(s.offset.x, 0.2);
    EXPECT_DOUBLE_EQ(s.offset.y, -0.3);
    EXPECT_DOUBLE_EQ(s.scale, 2.0);
    EXPECT_EQ(zhost::foldName(styleFile(s.style)), L"LTYPESHP.SHX");
}
