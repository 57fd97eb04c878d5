// The drawing file reader: what other programs write is taken, damaged files
// are refused with the host's status and change nothing.
#include "tests/fixtures.h"
#include "dxf_testutil.h"

#include "platform/host/layout.h"

#include <gtest/gtest.h>

using namespace dxftest;

namespace
{
// Gives null when the object is of another class, so a test that cannot be sure of the class
// asserts on the result first.
template <class T> T* peek(AcDbObjectId id)
{
    return T::cast(live(id));
}

// withLineEnds puts eol in place of the bars, so one text serves for LF, CR LF and CR. It has no
// header, hence no version and no code page, and its line gives no handle.
std::string minimalLine(const std::string& eol)
{
    return withLineEnds(
        "0|SECTION|2|ENTITIES|0|LINE|8|WALLS|10|1.5|20|2.5|30|0|11|4|21|6|31|0|0|ENDSEC|0|EOF|", '|', eol);
}

// Null stands for two failures, a count other than one and a single entity that is no line, so one
// ASSERT_NE in a test covers both.
AcDbLine* onlyLine(AcDbDatabase& db)
{
    std::vector<AcDbObjectId> ids = entitiesOf(db.modelSpaceId());
    return ids.size() == 1 ? peek<AcDbLine>(ids[0]) : nullptr;
}
} // namespace

TEST(DxfReader, TokenizerTakesEveryLineEndAndBlanksAroundCodes)
{
    for (const std::string eol : {"\n", "\r\n", "\r"})
    {
        SCOPED_TRACE(eol == "\n" ? "LF" : eol == "\r\n" ? "CR LF" : "CR");
        AcDbDatabase db(false, true);
        ASSERT_EQ(readText(db, minimalLine(eol)), Acad::eOk);
        AcDbLine* line = onlyLine(db);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->startPoint().isEqualTo(AcGePoint3d(1.5, 2.5, 0)));
        EXPECT_TRUE(line->endPoint().isEqualTo(AcGePoint3d(4, 6, 0)));
        EXPECT_EQ(line->layer(), L"WALLS");
        // A layer named by an entity only is made.
        EXPECT_FALSE(layerNamed(db, L"WALLS").isNull());
    }
    // One text holds the odd cases together: a UTF-8 byte order mark, blanks and a tab around
    // codes, CR LF mixed with LF, and a last line with no line end. Blanks are dropped from the
    // code but kept in the value, so the first pair is 10 and "  1.5" with its two leading blanks.
    zhost::DxfTokenizer tok("\xEF\xBB\xBF  10  \r\n  1.5\r\n\t 0\nEOF");
    zhost::DxfFileToken t;
    ASSERT_TRUE(tok.next(t));
    EXPECT_EQ(t.code, 10);
    EXPECT_EQ(t.value(), "  1.5");
    ASSERT_TRUE(tok.next(t));
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.value(), "EOF");
    EXPECT_FALSE(tok.next(t));
    EXPECT_EQ(tok.status(), Acad::eOk);
}

TEST(DxfReader, AcceptsWhatOtherWritersDo)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    // The texts agree on a start point of 1.5, 2.5, so the loop can hold them to one check. Group
    // 30 is absent in two of them and blank in a third, and the expected z of 0 covers both.
    const Case cases[] = {
        {"bytes after EOF", minimalLine("\n") + "garbage \x01\x02 that is not DXF\n"},
        {"no EOF after the last section",
         "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1.5\n20\n2.5\n11\n4\n21\n6\n0\nENDSEC\n"},
        {"comments",
         "999\nmade by hand\n0\nSECTION\n2\nENTITIES\n999\nhere too\n0\nLINE\n10\n1.5\n20\n2.5\n11\n4\n21\n"
         "6\n0\nENDSEC\n0\nEOF\n"},
        {"integers written as reals and blank reals", "0\nSECTION\n2\nENTITIES\n0\nLINE\n62\n1.0\n10\n1."
                                                      "5\n20\n2.5\n30\n\n11\n4\n21\n6\n0\nENDSEC\n0\nEOF\n"},
        {"an unknown section",
         "0\nSECTION\n2\nTHUMBNAILIMAGE\n90\n3\n310\nABCDEF\n0\nENDSEC\n" + minimalLine("\n")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbDatabase db(false, true);
        ASSERT_EQ(readText(db, c.text), Acad::eOk);
        AcDbLine* line = onlyLine(db);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->startPoint().isEqualTo(AcGePoint3d(1.5, 2.5, 0)));
    }
}

// Each text is read into a drawing that already holds a line, and the drawing is written before
// and after. The object count alone would miss a changed header variable or layer property;
// comparing the two texts shows that as well, so a failed read may not leave the drawing half
// filled.
TEST(DxfReader, BadInputGivesTheHostStatusAndChangesNothing)
{
    struct Case
    {
        const char* what;
        std::string text;
        Acad::ErrorStatus status;
    };
    // Groups that are wrong where they stand give eBadDxfSequence, a text that stops before its
    // section is closed gives eDwgNeedsRecovery, and the binary forms give eInvalidDwgVersion. So
    // SECTION followed by another group 0 is a bad sequence, while SECTION followed by nothing is
    // a truncated file. The binary texts are made with a length, because a std::string made from
    // the literal alone would end at the first NUL byte.
    const Case cases[] = {
        {"empty file", "", Acad::eBadDxfSequence},
        {"blank lines", "\n\n\n", Acad::eBadDxfSequence},
        {"a code that is no number", "0\nSECTION\n2\nENTITIES\nX\nLINE\n0\nENDSEC\n0\nEOF\n",
         Acad::eBadDxfSequence},
        {"a number where a real belongs", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\none\n0\nENDSEC\n0\nEOF\n",
         Acad::eBadDxfSequence},
        {"a number where an integer belongs",
         "0\nSECTION\n2\nENTITIES\n0\nLINE\n62\nred\n0\nENDSEC\n0\nEOF\n", Acad::eBadDxfSequence},
        {"groups before any section", "0\nLINE\n10\n1\n20\n2\n0\nEOF\n", Acad::eBadDxfSequence},
        {"a section without a name", "0\nSECTION\n0\nLINE\n0\nENDSEC\n0\nEOF\n", Acad::eBadDxfSequence},
        {"truncated in a section", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1.0\n20\n2.0\n",
         Acad::eDwgNeedsRecovery},
        {"truncated after a code", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10", Acad::eDwgNeedsRecovery},
        {"truncated after SECTION", "0\nSECTION\n", Acad::eDwgNeedsRecovery},
        {"a section left open at EOF", "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nEOF\n", Acad::eDwgNeedsRecovery},
        {"binary DXF", std::string("CADPROG Binary DXF\r\n\x1a\0\0\0SECTION", 30), Acad::eInvalidDwgVersion},
        {"a binary drawing", std::string("AC1024\0\0\0\0\x01\x02\x03", 13), Acad::eInvalidDwgVersion},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbDatabase db(true, true);
        AcDbObjectId line = add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
        size_t objects = db.objectCount();
        std::string before = writeText(db);
        EXPECT_EQ(readText(db, c.text), c.status);
        EXPECT_EQ(db.objectCount(), objects);
        EXPECT_TRUE(line.isValid());
        EXPECT_NE(live(line), nullptr);
        EXPECT_EQ(firstDifference(writeText(db), before), "");
    }
}

// On reading, a path that leads to nothing is eFileNotFound, whether the file or its folder is
// missing, while a folder given as the file is eFileAccessErr. Saving into a missing folder is an
// error too: saveAs is not expected to make the folder.
TEST(DxfReader, FileFunctionsReportMissingAndUnreadableFiles)
{
    AcDbDatabase db(true, true);
    fs::path dir = outDir("dxf_reader_files");
    EXPECT_EQ(db.readDwgFile(win(dir / "no such file.dxf").c_str()), Acad::eFileNotFound);
    EXPECT_EQ(db.readDwgFile(win(dir / "missing folder" / "a.dxf").c_str()), Acad::eFileNotFound);
    EXPECT_EQ(db.readDwgFile(win(dir).c_str()), Acad::eFileAccessErr);
    EXPECT_EQ(db.readDwgFile(L""), Acad::eFileNotFound);
    EXPECT_EQ(db.saveAs(win(dir / "missing folder" / "a.dxf").c_str()), Acad::eFileAccessErr);
    // A drawing file's extension does not matter; the name comes with it.
    fs::path dwg = dir / "plan.dwg";
    ASSERT_EQ(db.saveAs(win(dwg).c_str()), Acad::eOk);
    AcDbDatabase other(false, true);
    ASSERT_EQ(other.readDwgFile(win(dwg).c_str()), Acad::eOk);
    const wchar_t* name = nullptr;
    other.getFilename(name);
    EXPECT_EQ(std::wstring(name), win(dwg));
}

TEST(DxfReader, SectionsInAnyOrderAndReferencesForward)
{
    // The entities come first, naming a block and a layer the later sections
    // define; a dictionary names an object further on.
    std::string text = "0\nSECTION\n2\nENTITIES\n"
                       "0\nINSERT\n5\n50\n8\nDOORS\n2\nDOOR\n10\n1\n20\n2\n30\n0\n"
                       "0\nENDSEC\n"
                       "0\nSECTION\n2\nOBJECTS\n"
                       "0\nDICTIONARY\n5\nC\n330\n0\n100\nAcDbDictionary\n3\nMINE\n350\n60\n"
                       "0\nXRECORD\n5\n60\n330\nC\n100\nAcDbXrecord\n280\n1\n1\nforward\n"
                       "0\nENDSEC\n"
                       "0\nSECTION\n2\nBLOCKS\n"
                       "0\nBLOCK\n2\nDOOR\n70\n0\n10\n0\n20\n0\n30\n0\n"
                       "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
                       "0\nENDBLK\n0\nENDSEC\n"
                       "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n"
                       "0\nLAYER\n2\nDOORS\n70\n0\n62\n5\n6\nContinuous\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n";
    // DOOR, DOORS and handle 60 stand later in the text than the groups that name them, so a
    // lookup at the point of use would find nothing. Such references have to be settled once the
    // sections are in.
    AcDbDatabase db(false, true);
    ASSERT_EQ(readText(db, text), Acad::eOk);
    std::vector<AcDbObjectId> ids = entitiesOf(db.modelSpaceId());
    ASSERT_EQ(ids.size(), 1u);
    auto* ref = peek<AcDbBlockReference>(ids[0]);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->blockTableRecord(), blockNamed(db, L"DOOR"));
    EXPECT_EQ(ref->layerId(), layerNamed(db, L"DOORS"));
    // Colour 5 shows that the insert got the layer of the later table. A layer made merely because
    // an entity named it could still satisfy the check by name above.
    EXPECT_EQ(peek<AcDbLayerTableRecord>(ref->layerId())->colorIndex(), 5);
    EXPECT_EQ(ids[0].handle().value(), 0x50u);
    auto* nod = peek<AcDbDictionary>(db.namedObjectsDictionaryId());
    ASSERT_NE(nod, nullptr);
    AcDbObjectId rec;
    ASSERT_EQ(nod->getAt(L"MINE", rec), Acad::eOk);
    ASSERT_NE(peek<AcDbXrecord>(rec), nullptr);
    // The 280 group in front of the text is no part of the data, so item 0 is the string of group
    // 1.
    EXPECT_EQ(peek<AcDbXrecord>(rec)->data().at(0).asString(), L"forward");
    EXPECT_EQ(entitiesOf(blockNamed(db, L"DOOR")).size(), 1u);
}

// Four lines give the handles 2A, 2A, none and 80, under a seed of 90. The first to use 2A keeps
// it, and the second and third lines get new ones. A new handle must keep clear of 80 although
// that line stands further down in the text than the two that need renumbering.
TEST(DxfReader, HandlesAreKeptAndDuplicatesRenumbered)
{
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$HANDSEED\n5\n90\n0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n"
                       "0\nLINE\n5\n2A\n10\n0\n20\n0\n11\n1\n21\n0\n"
                       "0\nLINE\n5\n2A\n10\n0\n20\n1\n11\n1\n21\n1\n"
                       "0\nLINE\n10\n0\n20\n2\n11\n1\n21\n2\n"
                       "0\nLINE\n5\n80\n10\n0\n20\n3\n11\n1\n21\n3\n"
                       "0\nENDSEC\n0\nEOF\n";
    AcDbDatabase db(false, true);
    ASSERT_EQ(readText(db, text), Acad::eOk);
    std::vector<AcDbObjectId> ids = entitiesOf(db.modelSpaceId());
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0].handle().value(), 0x2Au);
    EXPECT_EQ(ids[3].handle().value(), 0x80u);
    std::set<uint64_t> seen;
    for (const AcDbObjectId& id : db.allObjectIds())
        EXPECT_TRUE(seen.insert(id.handle().value()).second) << "handle " << id.handle().value() << " twice";
    // New handles (for the duplicate, the one without and the drawing's own
    // objects) are above every handle of the file and the seed.
    EXPECT_GT(ids[1].handle().value(), 0x80u);
    EXPECT_GT(ids[2].handle().value(), 0x80u);
    EXPECT_GE(db.handseed().value(), 0x90u);
    // The written file says so too.
    std::string out = writeText(db);
    size_t at = out.find("$HANDSEED\r\n  5\r\n");
    ASSERT_NE(at, std::string::npos);
    // The searched text is 16 characters long: 9 for $HANDSEED, 3 for the padded code and 2 for
    // each line end. The value therefore starts at at + 16 and runs to the next CR, and it is read
    // as hex. The seed is the next free handle, so even the highest handle in use has to be below
    // it, not equal to it.
    uint64_t seed = std::stoull(out.substr(at + 16, out.find('\r', at + 16) - at - 16), nullptr, 16);
    for (const AcDbObjectId& id : db.allObjectIds())
        EXPECT_LT(id.handle().value(), seed);
}

// New objects start above the highest handle any record of the file gives
// (group 5, or 105 for a dimension style), wherever that record is; the
// header's own 5 and groups before a section's first record are no object's.
TEST(DxfReader, NewHandlesStartAboveEveryRecordsHandle)
{
    // The top handle in a dimension style's 105, or in the last record of
    // the last section.
    const struct
    {
        const char* style;
        const char* lastObject;
        // The larger of the two hex texts as a number; new handles have to start above it.
        uint64_t top;
    } cases[] = {{"400", "300", 0x400}, {"40", "500", 0x500}};
    for (const auto& c : cases)
    {
        // The header's seed of 90 is lower than the top handle in both cases, so numbering from
        // the seed alone could run into handles of the file. Two values are there to mislead: F000
        // under $OTHER, and FFF between the name of ENTITIES and its first record.
        std::string text =
            std::string("0\nSECTION\n2\nHEADER\n9\n$HANDSEED\n5\n90\n9\n$OTHER\n5\nF000\n0\nENDSEC\n"
                        "0\nSECTION\n2\nTABLES\n"
                        "0\nTABLE\n2\nDIMSTYLE\n5\nA\n70\n1\n"
                        "0\nDIMSTYLE\n105\n") +
            c.style +
            "\n2\nMINE\n70\n0\n"
            "0\nENDTAB\n0\nENDSEC\n"
            "0\nSECTION\n2\nENTITIES\n5\nFFF\n"
            "0\nLINE\n5\n2A\n10\n0\n20\n0\n11\n1\n21\n0\n"
            "0\nENDSEC\n"
            "0\nSECTION\n2\nOBJECTS\n"
            "0\nDICTIONARY\n5\nC\n"
            "0\nDICTIONARY\n5\n" +
            c.lastObject + "\n330\nC\n0\nENDSEC\n0\nEOF\n";
        AcDbDatabase db(false, true);
        ASSERT_EQ(readText(db, text), Acad::eOk) << c.top;
        const std::set<uint64_t> fromFile = {0xA, 0x2A, 0xC, std::stoull(c.style, nullptr, 16),
                                             std::stoull(c.lastObject, nullptr, 16)};
        uint64_t lowestNew = UINT64_MAX;
        for (const AcDbObjectId& id : db.allObjectIds())
            if (!fromFile.count(id.handle().value()))
                lowestNew = std::min(lowestNew, id.handle().value());
        ASSERT_NE(lowestNew, UINT64_MAX) << c.top; // the drawing's own objects were made
        EXPECT_GT(lowestNew, c.top);
        // Had FFF or F000 been counted, the seed would be past 0xFFF. In the second case new
        // handles start above 0x500, which leaves room for some 2800 objects of the drawing's own
        // before this check would fail for another reason.
        EXPECT_LT(db.handseed().value(), 0xFFFu) << c.top;
    }
}

TEST(DxfReader, OldFilesGetWhatNewerDrawingsNeed)
{
    AcDbDatabase db(false, true);
    ASSERT_EQ(readText(db, r12Text()), Acad::eOk);
    // The standard records and the spaces with their layouts.
    for (const wchar_t* lt : {L"ByBlock", L"ByLayer", L"Continuous"})
        EXPECT_FALSE(AcDbSymbolTable::cast(live(db.linetypeTableId()))->zhostFind(lt).isNull()) << lt;
    EXPECT_FALSE(layerNamed(db, L"0").isNull());
    EXPECT_FALSE(AcDbSymbolTable::cast(live(db.textStyleTableId()))->zhostFind(L"Standard").isNull());
    auto* ms = peek<AcDbBlockTableRecord>(db.modelSpaceId());
    ASSERT_NE(ms, nullptr);
    EXPECT_NE(AcDbLayout::cast(live(ms->getLayoutId())), nullptr);
    EXPECT_NE(peek<AcDbDictionary>(db.namedObjectsDictionaryId()), nullptr);
    // Header: the current layer by its code page 936 name, the base point.
    EXPECT_EQ(zhost::symbolName(db.clayer()), L"墙");
    EXPECT_TRUE(db.insbase().isEqualTo(AcGePoint3d(1, 2, 0)));
    auto* wall = peek<AcDbLayerTableRecord>(layerNamed(db, L"墙"));
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->isLocked());
    EXPECT_EQ(wall->colorIndex(), 1);

    // The counts come to 12, while model space lists 6. The insert's attribute and the polyline's
    // three vertices are counted although they hang under their owners, and the other two entities
    // lie outside model space.
    std::map<std::wstring, int> expected = {{L"LINE", 2},     {L"CIRCLE", 1}, {L"TEXT", 1},
                                            {L"INSERT", 1},   {L"ATTRIB", 1}, {L"ATTDEF", 1},
                                            {L"POLYLINE", 1}, {L"VERTEX", 3}, {L"3DFACE", 1}};
    EXPECT_EQ(typeCounts(db), expected);
    std::set<uint64_t> seen;
    for (const AcDbObjectId& id : db.allObjectIds())
        EXPECT_TRUE(seen.insert(id.handle().value()).second);

    std::vector<AcDbObjectId> ids = entitiesOf(db.modelSpaceId());
    ASSERT_EQ(ids.size(), 6u);
    // Text: code page 936 bytes, a \U+ escape and a \M+ escape.
    auto* text = peek<AcDbText>(ids[2]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textString(), L"中文字 ° 中");
    EXPECT_NEAR(text->rotation(), 3.14159265358979 / 2, 1e-12);
    auto* ref = peek<AcDbBlockReference>(ids[3]);
    ASSERT_NE(ref, nullptr);
    ASSERT_EQ(ref->zhostAttributeIds().size(), 1u);
    EXPECT_EQ(peek<AcDbAttribute>(ref->zhostAttributeIds()[0])->textString(), L"A-7");
    auto* pl = peek<AcDb2dPolyline>(ids[4]);
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->zhostVertexIds().size(), 3u);
    EXPECT_TRUE(pl->isClosed());
    // A type this host has no class for is kept with its groups.
    auto* face = AcDbProxyEntity::cast(live(ids[5]));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->dxfTypeName(), L"3DFACE");
    std::string out = writeText(db);
    EXPECT_NE(out.find("3DFACE\r\n  5\r\n"), std::string::npos);
    // R12 files have no subclass markers, while the output is of a version that uses them, so
    // AcDbFace has to be put in front of the kept groups.
    EXPECT_NE(out.find("AcDbFace\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n 11\r\n1.0"),
              std::string::npos);
}

TEST(DxfReader, UnknownTypesAndGroupsAreWrittenBack)
{
    AcDbDatabase db(false, true);
    ASSERT_EQ(readText(db, unknownText()), Acad::eOk);
    // The searches below are for exact runs of text, so the order and spelling of the groups count
    // as well as their presence. A change to how the writer pads codes or prints reals will fail
    // here even if no data is lost.
    std::string out = writeText(db);
    // The unknown entity in model space and in a block, with its groups.
    EXPECT_NE(
        out.find("ZZ_THING\r\n  5\r\n41\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n  8\r\n0\r\n 62\r\n5\r\n100\r\n"
                 "ZzThing\r\n 10\r\n4.0\r\n 20\r\n5.0\r\n 30\r\n6.0\r\n 40\r\n0.25\r\n  "
                 "1\r\nmodel\r\n340\r\n42\r\n"),
        std::string::npos);
    // Owner 30 is the same one that BLOCK and ENDBLK name below, so this entity went back into its
    // block and not into model space, whose entity above has the owner 1F.
    EXPECT_NE(out.find("ZZ_THING\r\n  5\r\n33\r\n330\r\n30\r\n"), std::string::npos);
    EXPECT_NE(out.find("  1\r\ninside\r\n"), std::string::npos);
    // The unknown object and the unknown group of a line.
    EXPECT_NE(
        out.find(
            "ZZ_OBJECT\r\n  5\r\n42\r\n330\r\nC\r\n100\r\nZzObject\r\n 90\r\n12345\r\n  1\r\nkept text\r\n"),
        std::string::npos);
    EXPECT_NE(out.find("1071\r\n77\r\n"), std::string::npos);
    // Their classes, counted, and the kept header variable.
    EXPECT_NE(
        out.find("CLASS\r\n  1\r\nZZ_THING\r\n  2\r\nZzThing\r\n  3\r\nZZ App\r\n 90\r\n0\r\n 91\r\n2\r\n"),
        std::string::npos);
    EXPECT_NE(out.find("$ZZCUSTOMVAR\r\n 70\r\n42\r\n"), std::string::npos);
    // BLOCK and ENDBLK keep their handles.
    EXPECT_NE(out.find("BLOCK\r\n  5\r\n31\r\n330\r\n30\r\n"), std::string::npos);
    EXPECT_NE(out.find("ENDBLK\r\n  5\r\n32\r\n330\r\n30\r\n"), std::string::npos);
    std::map<std::wstring, int> expected = {{L"LINE", 1}, {L"ZZ_THING", 2}};
    EXPECT_EQ(typeCounts(db), expected);
}

TEST(DxfReader, TextEncodingsFollowTheVersionAndCodePage)
{
    auto textOf = [](const std::string& header, const std::string& value)
    {
        AcDbDatabase db(false, true);
        std::string text = "0\nSECTION\n2\nHEADER\n" + header +
                           "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n10\n0\n20\n0\n"
                           "40\n1\n1\n" +
                           value + "\n0\nENDSEC\n0\nEOF\n";
        EXPECT_EQ(readText(db, text), Acad::eOk);
        std::vector<AcDbObjectId> ids = entitiesOf(db.modelSpaceId());
        auto* t = ids.size() == 1 ? AcDbText::cast(live(ids[0])) : nullptr;
        return t ? t->textString() : std::wstring(L"<none>");
    };
    // From AC1021 on, the text of a DXF file is UTF-8; before that it is in the code page the
    // header names, with \U+ escapes for characters outside it.
    const std::string newer = "9\n$ACADVER\n1\nAC1024\n";
    const std::string older936 = "9\n$ACADVER\n1\nAC1018\n9\n$DWGCODEPAGE\n3\nANSI_936\n";
    const std::string older1252 = "9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1252\n";
    // In a UTF-8 file \U+00B0 is not taken as an escape: its seven characters stay in the string.
    EXPECT_EQ(textOf(newer, "\xE5\xA2\x99 \\U+00B0"), L"墙 \\U+00B0");
    EXPECT_EQ(textOf(older936, WideToGbk(L"墙体") + " \\U+00B0"), L"墙体 °");
    EXPECT_EQ(textOf(older1252, "caf\xE9 \\U+4E2D"), L"café 中");
    EXPECT_EQ(textOf("", WideToGbk(L"无版本")), L"无版本");
    // A newer file with 8-bit text the writer should not have put there
    // (not valid UTF-8, so taken as code page 936).
    EXPECT_EQ(textOf(newer, WideToGbk(L"墙体")), L"墙体");
}

TEST(DxfReader, EscapesAreFoundBeforeTheCodePageReadsTheBytes)
{
    auto textOf = [](const std::string& value)
    {
        AcDbDatabase db(false, true);
        std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
                           "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n" +
                           value + "\n0\nENDSEC\n0\nEOF\n";
        EXPECT_EQ(readText(db, text), Acad::eOk);
        std::vector<AcDbObjectId> ids = entitiesOf(db.modelSpaceId());
        auto* t = ids.size() == 1 ? AcDbText::cast(live(ids[0])) : nullptr;
        return t ? t->textString() : std::wstring(L"<none>");
    };
    // An R12 file with no code page, Windows-1252 letters and escapes: read
    // as 936 the bytes pair up as 0xC4DC and 0xD65C, the backslash of the
    // first escape taken as a trail byte.
    EXPECT_EQ(textOf("ABC\xC4\xDC\xD6\\U+03B1\\U+03B2\\U+03B3"), L"ABC\u00C4\u00DC\u00D6\u03B1\u03B2\u03B3");
    // The digit after \M+ names the code page, 5 for 936, and C7BD are the two bytes in it. An
    // escape into 936 does not make the rest of the string 936: the three bytes in front of it are
    // still read as 1252 letters.
    EXPECT_EQ(textOf("\xC4\xDC\xD6\\M+5C7BD"), L"\u00C4\u00DC\u00D6\u5899"); // the escape of 墙 (0xC7BD)
    // A 936 character whose trail byte is a backslash stays one before an
    // escape, and the 936 text around escapes stays 936.
    EXPECT_EQ(textOf(WideToGbk(L"誠") + "\\U+03B1" + WideToGbk(L"墙体")), L"誠\u03B1墙体");
    EXPECT_EQ(textOf(WideToGbk(L"墙") + "\\U+00B0\\M+5C7BD"), L"墙\u00B0墙");
}

TEST(DxfReader, FixturesFromOtherProgramsAreRead)
{
    fs::path dir = zapiFixtureDir("dxf");
    if (!fs::exists(dir))
        GTEST_SKIP() << "no outside DXF fixtures at " << dir;
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir))
    {
        std::string ext = e.path().extension().string();
        if (ext != ".dxf" && ext != ".DXF")
            continue;
        SCOPED_TRACE(e.path().filename().string());
        ++files;
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(win(e.path()).c_str()), Acad::eOk);
        // Written and read again, it holds the same entities.
        auto counts = typeCounts(db);
        std::string out = writeText(db);
        // The first output may be laid out differently from the outside file, so the two are not
        // compared as text. The entities are compared by type, and then the first output with the
        // second, which have to be the same.
        AcDbDatabase again(false, true);
        ASSERT_EQ(readText(again, out), Acad::eOk);
        EXPECT_EQ(typeCounts(again), counts);
        EXPECT_EQ(firstDifference(writeText(again), out), "");
        std::set<uint64_t> seen;
        for (const AcDbObjectId& id : again.allObjectIds())
            EXPECT_TRUE(seen.insert(id.handle().value()).second);
    }
    // Guards against a folder that is there but nearly empty, where the loop would check little
    // and the test would still pass. Eleven files are the least it takes.
    EXPECT_GT(files, 10);
}

TEST(DxfReader, SequencesKeepTheirVerticesAndSeqends)
{
    AcDbDatabase db(false, true);
    ASSERT_EQ(readText(db, meshText()), Acad::eOk);
    std::vector<AcDbObjectId> ids = entitiesOf(db.modelSpaceId());
    ASSERT_EQ(ids.size(), 2u);
    // The mesh is kept as it came, its five vertices with it.
    auto* mesh = AcDbProxyEntity::cast(live(ids[0]));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->zhostSubentityIds().size(), 5u);
    auto* poly = peek<AcDb3dPolyline>(ids[1]);
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->zhostVertexIds().size(), 2u);
    std::string out = writeText(db);
    // Both sequences end with their SEQEND, under the handles they had.
    EXPECT_NE(out.find("SEQEND\r\n  5\r\n56\r\n330\r\n50\r\n"), std::string::npos);
    // Group 330 names the polyline that owns the SEQEND: 56 belongs to 50 and 63 to 60.
    EXPECT_NE(out.find("SEQEND\r\n  5\r\n63\r\n330\r\n60\r\n"), std::string::npos);
    EXPECT_NE(out.find("AcDbFaceRecord\r\n 10\r\n0.0"), std::string::npos);
    // Erasing the owner takes the vertices with it.
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, ids[0], AcDb::kForWrite), Acad::eOk);
    e->erase();
    e->close();
    // Erasing marks an object and leaves it in the database's memory, so the mesh can still be
    // asked for its vertex ids here, while live() gives null for an erased vertex.
    EXPECT_EQ(live(mesh->zhostSubentityIds()[0]), nullptr);
    // What is left is the 3D polyline with its two vertices. The erased mesh and its five vertices
    // are out of the count, and the remaining SEQEND is not in it either.
    std::map<std::wstring, int> expected = {{L"POLYLINE", 1}, {L"VERTEX", 2}};
    EXPECT_EQ(typeCounts(db), expected);
}
