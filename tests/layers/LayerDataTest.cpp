// The layer definition file: reading its layer lines, rewriting it without
// losing what is not a layer, and the exported colour and name setters.

#include "layers/LayerData.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/codepage.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "toolkit/DbHelpers.h"

#include "tests/support/UserFileFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{
// A Chinese name long enough to put a character across byte 254.
std::wstring LongName()
{
    // The leading x is one byte in the ANSI code page and each following character two, so the
    // characters cover bytes 2-3, 4-5 and so on up to 254-255, and a cut after byte 254 would
    // split one. The whole name takes 401 bytes.
    std::wstring s = L"x";
    for (int i = 0; i < 200; ++i)
        s += L"给";
    return s;
}

// Each test writes its own definition file, calls the code under test and then looks at two
// places: the file, as raw bytes or decoded lines, and the layer table of the drawing. A test that
// writes no file starts without one.
class LayerDataTest : public KSessionTest
{
protected:
    std::string FilePath() const { return root + "/C/Support/layerdef.dat"; }

    // Lines joined by the given line end, written in the ANSI code page.
    void WriteLines(const std::vector<std::wstring>& lines, const std::string& eol = "\n")
    {
        std::string bytes;
        // The line end follows the last line too, so an expected text compared byte for byte must
        // also end in one.
        for (const auto& l : lines)
            bytes += WideToGbk(l) + eol;
        WriteBytes(bytes);
    }
    // Binary mode keeps "\r\n" and the two-byte characters exactly as given. Opening the stream
    // drops whatever the file held before.
    void WriteBytes(const std::string& bytes)
    {
        std::ofstream out(FilePath(), std::ios::binary);
        out << bytes;
    }
    // Gives an empty string when the file cannot be opened, so a lost file shows up as a mismatch
    // in the comparing test.
    std::string ReadBytes() const
    {
        std::ifstream in(FilePath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Splits at the line feed alone, so a CR would stay at the end of its line. A final line end
    // adds no empty element: "a\n" gives one line, because p is then already at the end, while an
    // empty line in the middle gives an empty element.
    std::vector<std::wstring> ReadLines() const
    {
        std::vector<std::wstring> out;
        std::wstring all = GbkToWide(ReadBytes());
        size_t p = 0;
        while (p < all.size())
        {
            size_t e = all.find(L'\n', p);
            // The last line may lack its line end; it then runs to the end of the text.
            if (e == std::wstring::npos)
                e = all.size();
            out.push_back(all.substr(p, e - p));
            p = e + 1;
        }
        return out;
    }

    // The drawing's colour of a layer, or -1 when the drawing has no such layer. GetLayerColorIdx
    // also answers -1 for an unknown name, but it reads the file and not the drawing.
    int LayerColor(const wchar_t* name)
    {
        AcDbObjectId id = ZorExport::GetLayerIdFromString(name);
        if (id.isNull())
            return -1;
        AcDbLayerTableRecord* rec = nullptr;
        EXPECT_EQ(acdbOpenObject(rec, id, AcDb::kForRead), Acad::eOk);
        int c = rec->colorIndex();
        // The record must be closed again, or a setter called later could not open it for write.
        rec->close();
        return c;
    }
    bool HasLayer(const wchar_t* name) { return !ZorExport::GetLayerIdFromString(name).isNull(); }
};

TEST_F(LayerDataTest, ReadTakesEveryLayerLineWholeAndSkipsTheRest)
{
    std::wstring longName = LongName();
    // The long name has to come through uncut, and the last line mixes leading blanks, doubled
    // tabs and trailing blanks, which must not produce empty fields.
    WriteLines({L";注释行", L"", L"单词", L"给水 WS 3 DASHED 给水系统 额外 字段", longName + L" LONG 5",
                L"  空格\t\tTAB  6  "},
               "\r\n");
    TDPtrList<CLayerData> recs(true);
    TLayerDefFile file;
    ASSERT_EQ(file.Read(recs), LayerDefRead::kOk);
    // Of the six lines, the comment, the empty line and the lone word give no record. Two fields
    // are enough to make a line suspect but the three kept here have at least a name, a layer and
    // a colour.
    ASSERT_EQ(recs.Length(), 3);
    EXPECT_EQ(recs[0]->m_csChnName, L"给水");
    EXPECT_EQ(recs[0]->m_csLayerName, L"WS");
    EXPECT_EQ(recs[0]->m_nColor, 3);
    EXPECT_EQ(recs[0]->m_csLineType, L"DASHED");
    EXPECT_EQ(recs[0]->m_csSysName, L"给水系统"); // no CR left at the end of a field
    EXPECT_EQ(std::wstring(recs[1]->m_csChnName.GetString()), longName);
    EXPECT_EQ(recs[1]->m_csLayerName, L"LONG");
    EXPECT_EQ(recs[1]->m_nColor, 5);
    EXPECT_EQ(recs[2]->m_csLayerName, L"TAB");
    EXPECT_EQ(recs[2]->m_nColor, 6);
    // A field the line does not have is left empty in the record.
    EXPECT_TRUE(recs[2]->m_csLineType.IsEmpty());
}

TEST_F(LayerDataTest, ReadTellsAMissingFileFromAnUnreadableOne)
{
    TDPtrList<CLayerData> recs(true);
    TLayerDefFile file;
    EXPECT_EQ(file.Read(recs), LayerDefRead::kNotFound);
    // Found, but every read fails.
    std::filesystem::create_symlink("/proc/self/mem", FilePath());
    // The link opens, but reading it from offset 0 fails because nothing is mapped at address 0.
    // The failure thus comes from the read and not from the open, which is what separates this
    // answer from kNotFound.
    EXPECT_EQ(file.Read(recs), LayerDefRead::kUnreadable);
    EXPECT_EQ(recs.Length(), 0);
}

TEST_F(LayerDataTest, GetLayerColorIdxAnswersTheFirstExactMatch)
{
    std::wstring longName = LongName();
    // Two lines share the layer name WALL, and the first one answers: 1, not 2. The compare is by
    // case, so wall has its own colour 4 and Wall has none. The text abc reads as colour 0, which
    // differs from the -1 of a name not found, and the lone word at the end is no layer line.
    WriteLines({L"墙 WALL 1", L"墙2 WALL 2", L"小写 wall 4", L"坏 BAD abc", longName + L" LONG 9", L"孤"});
    struct Case
    {
        const wchar_t* name;
        int color;
    } cases[] = {{L"WALL", 1}, {L"wall", 4},  {L"Wall", -1}, {L"BAD", 0},
                 {L"LONG", 9}, {L"NONE", -1}, {L"孤", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(GetLayerColorIdx(c.name), c.color) << std::wstring(c.name).size();
}

TEST_F(LayerDataTest, GetLayerColorIdxWithoutTheFileIsMinusOne)
{
    EXPECT_EQ(GetLayerColorIdx(L"WALL"), -1);
}

TEST_F(LayerDataTest, SetLayerColorIdxRewritesOnlyTheChangedRecordAndKeepsEverythingElse)
{
    std::wstring longName = LongName();
    // The WALL line has seven fields although a record holds five; the sixth and seventh must
    // survive a change of the colour. The COLUMN line has uneven gaps, which show whether an
    // unchanged record is copied as it stood or put together again.
    WriteLines({L"# 图层定义", L"", L"单词", L"墙线 WALL 1 CONTINUOUS 建筑 第六 第七", L"墙线2 WALL 2",
                L"柱  COLUMN   3", longName + L" LONG 5"},
               "\r\n");
    AddLayer(L"WALL", 1);
    SetLayerColorIdx(L"WALL", 30);

    std::string expected = "# " + WideToGbk(L"图层定义") + "\r\n\r\n" + WideToGbk(L"单词") + "\r\n" +
                           WideToGbk(L"墙线 WALL 30 CONTINUOUS 建筑 第六 第七") + "\r\n" +
                           WideToGbk(L"墙线2 WALL 2") + "\r\n" + WideToGbk(L"柱  COLUMN   3") + "\r\n" +
                           WideToGbk(longName + L" LONG 5") + "\r\n";
    // Compared as bytes, so the CR LF line ends, the gaps and the long name count as well.
    EXPECT_EQ(ReadBytes(), expected);
    EXPECT_EQ(LayerColor(L"WALL"), 30);
}

TEST_F(LayerDataTest, ARewriteKeepsTheFileBeforeAsItsBackupAndAFailedOneLosesNeither)
{
    WriteLines({L"墙线 WALL 1", L"柱 COLUMN 3"});
    const std::string first = ReadBytes();
    SetLayerColorIdx(L"WALL", 2);
    // The backup holds the bytes from before the rewrite, that is, WALL with colour 1.
    EXPECT_EQ(zfaults::Bytes(FilePath() + ".bak"), first);
    // The colour grows with each call, since asking for the colour already in the file causes no
    // rewrite. With a constant value the second call would change nothing, and the result could
    // not tell a failed write from a needless one.
    int color = 10;
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, FilePath(), FilePath() + ".bak",
                                [&]
                                {
                                    // The result tells ExpectSurvives whether this attempt really
                                    // changed the file.
                                    const std::string before = ReadBytes();
                                    SetLayerColorIdx(L"WALL", color++);
                                    return ReadBytes() != before;
                                });
}

TEST_F(LayerDataTest, AChangedShortLineIsWrittenWithAllFiveFields)
{
    WriteLines({L"墙 WALL 1", L"坏 BAD abc"});
    SetLayerColorIdx(L"WALL", 2);
    SetLayerColorIdx(L"BAD", 0); // not a number reads as 0: no change, no rewrite
    // The two blanks at the end of the WALL line are the separators before the empty line type and
    // the empty system name. The BAD line still reads abc, as its record did not change and was
    // copied as it stood.
    EXPECT_EQ(ReadLines(), (std::vector<std::wstring>{L"墙 WALL 2  ", L"坏 BAD abc"}));
    // Now the value does change, from 0 to 4, so the line is put together from its record and abc
    // is gone.
    SetLayerColor(L"BAD", 4);
    EXPECT_EQ(ReadLines(), (std::vector<std::wstring>{L"墙 WALL 2  ", L"坏 BAD 4  "}));
}

TEST_F(LayerDataTest, NothingChangedMeansTheFileIsNotRewritten)
{
    WriteLines({L"墙   WALL\t1", L"# x"});
    // The file is dated an hour back, so a rewrite would show in its time even where the clock of
    // the file system is coarse.
    std::filesystem::last_write_time(FilePath(),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Read back instead of keeping the value just set, because the file system may round it.
    auto before = std::filesystem::last_write_time(FilePath());
    AddLayer(L"PIPE", 1);
    SetLayerColorIdx(L"WALL", 1);
    SetLayerColorIdx(L"PIPE", 6); // the file lacks it: only the drawing changes
    EXPECT_EQ(std::filesystem::last_write_time(FilePath()), before);
    EXPECT_EQ(LayerColor(L"PIPE"), 6);
}

TEST_F(LayerDataTest, ALayerTheDrawingLacksChangesOnlyTheFileAndIsNotCreated)
{
    WriteLines({L"墙 WALL 1"});
    SetLayerColorIdx(L"WALL", 5);
    EXPECT_EQ(GetLayerColorIdx(L"WALL"), 5);
    // The setter does not add the missing layer to the drawing, and the next check shows that it
    // does not complain about it either.
    EXPECT_FALSE(HasLayer(L"WALL"));
    EXPECT_TRUE(records(L"messagebox").empty());
}

TEST_F(LayerDataTest, AColourOutsideTheColourRangeIsNotGivenToTheDrawing)
{
    WriteLines({L"墙 WALL 1"});
    AddLayer(L"WALL", 1);
    // The values lie on both sides of 1 to 255, the colour indexes a layer can have. The file
    // takes each of them all the same, the negative one included, so after this call file and
    // drawing differ on purpose.
    for (int bad : {0, -3, 256})
    {
        SetLayerColorIdx(L"WALL", bad);
        EXPECT_EQ(LayerColor(L"WALL"), 1) << bad;
        EXPECT_EQ(GetLayerColorIdx(L"WALL"), bad);
    }
}

TEST_F(LayerDataTest, AReadOnlyFileStopsTheSettersBeforeTheDrawing)
{
    WriteLines({L"墙 WALL 1"});
    AddLayer(L"WALL", 1);
    chmod(FilePath().c_str(), 0444);
    // The file comes first and the drawing after it. When the file cannot be written, both setters
    // end there, so the drawing keeps colour 1 and the old name and still agrees with the file.
    SetLayerColorIdx(L"WALL", 3);
    SetLayerEngName(L"墙", L"NEWWALL");
    chmod(FilePath().c_str(), 0644);
    EXPECT_EQ(ReadLines(), (std::vector<std::wstring>{L"墙 WALL 1"}));
    EXPECT_EQ(LayerColor(L"WALL"), 1);
    EXPECT_TRUE(HasLayer(L"WALL"));
}

TEST_F(LayerDataTest, ALayerOpenElsewhereForWriteIsReportedAfterTheFileChanged)
{
    WriteLines({L"墙 WALL 1"});
    AddLayer(L"WALL", 1);
    AcDbLayerTableRecord* held = nullptr;
    // While this pointer holds the record open for write, the setter cannot open it itself.
    ASSERT_EQ(acdbOpenObject(held, ZorExport::GetLayerIdFromString(L"WALL"), AcDb::kForWrite), Acad::eOk);
    SetLayerColorIdx(L"WALL", 3);
    // Closed before the checks, because LayerColor has to open the same record for read.
    held->close();
    auto boxes = records(L"messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(L"层写保护！"), std::wstring::npos);
    // The file is not put back when the drawing refuses: it now says 3 and the drawing still 1.
    EXPECT_EQ(GetLayerColorIdx(L"WALL"), 3);
    EXPECT_EQ(LayerColor(L"WALL"), 1);
}

TEST_F(LayerDataTest, SetLayerEngNameRenamesInTheFileAndTheDrawing)
{
    WriteLines({L"墙线 WALL 1 CONTINUOUS 建筑", L"# 保留"});
    // The drawing's colour 2 differs from the file's 1 on purpose. Finding 2 under the new name
    // shows that the layer itself was renamed, not replaced by one made from the file.
    AddLayer(L"WALL", 2);
    SetLayerEngName(L"墙线", L"A-WALL");
    EXPECT_EQ(ReadLines(), (std::vector<std::wstring>{L"墙线 A-WALL 1 CONTINUOUS 建筑", L"# 保留"}));
    EXPECT_FALSE(HasLayer(L"WALL"));
    EXPECT_EQ(LayerColor(L"A-WALL"), 2);
}

TEST_F(LayerDataTest, SetLayerEngNameRefusesANameTheFileCannotHold)
{
    WriteLines({L"墙线 WALL 1"});
    AddLayer(L"WALL", 2);
    // Blanks and tabs separate the fields, so "墙线 A WALL 1" would read back as layer A with WALL
    // in the place of its colour. An empty name would move the colour into the name's place.
    for (const wchar_t* bad : {L"A WALL", L"A\tWALL", L""})
    {
        SetLayerEngName(L"墙线", bad);
        EXPECT_EQ(ReadLines(), (std::vector<std::wstring>{L"墙线 WALL 1"}));
        EXPECT_TRUE(HasLayer(L"WALL"));
    }
}

TEST_F(LayerDataTest, SetLayerEngNameOfAnUnknownChineseNameLeavesTheDrawingAlone)
{
    WriteLines({L"墙线 WALL 1"});
    AddLayer(L"WALL", 2);
    AddLayer(L"NEW", 3);
    SetLayerEngName(L"柱子", L"COLUMN");
    // The drawing already has a layer NEW, so WALL keeps its name there. The file was changed
    // before that: its line now carries NEW with colour 1, which is not the 3 of the drawing's own
    // NEW.
    SetLayerEngName(L"墙线", L"NEW"); // the host refuses the rename: no message
    EXPECT_TRUE(HasLayer(L"WALL"));
    EXPECT_EQ(GetLayerColorIdx(L"NEW"), 1);
    EXPECT_TRUE(records(L"messagebox").empty());
}

TEST_F(LayerDataTest, IsExternalBlockKnowsOnlyReferencesOfExternalReferences)
{
    // Adds a block definition, places one reference to it in model space and returns the id of the
    // reference, not of the definition.
    auto makeBlock = [&](const wchar_t* name, bool xref)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db()->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* btr = new AcDbBlockTableRecord();
        btr->setName(name);
        // The mark of an external reference sits on the definition; the reference made below is
        // the same in both cases, so the answer has to come from looking up its definition.
        if (xref)
        {
            btr->setPathName(L"C:\\Support\\other.dwg");
            btr->setIsFromExternalReference(true);
        }
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, btr), Acad::eOk);
        // Once added, the record belongs to the database, so it is closed and not deleted.
        btr->close();
        table->close();
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* ref = new AcDbBlockReference(AcGePoint3d(0, 0, 0), id);
        AcDbObjectId refId;
        EXPECT_EQ(ms->appendAcDbEntity(refId, ref), Acad::eOk);
        ref->close();
        ms->close();
        return refId;
    };
    AcDbObjectId line = addLine(0, 0, 1, 1);
    AcDbObjectId plain = makeBlock(L"PLAIN", false);
    AcDbObjectId xref = makeBlock(L"OTHER", true);
    EXPECT_EQ(IsExternalBlock(TEntitySet(line)), 0);
    EXPECT_EQ(IsExternalBlock(TEntitySet(plain)), 0);
    EXPECT_EQ(IsExternalBlock(TEntitySet(xref)), 1);
    // An empty set answers 0, like a plain line or an ordinary block.
    EXPECT_EQ(IsExternalBlock(TEntitySet()), 0);
}
} // namespace
