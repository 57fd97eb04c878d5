// Adding and replacing library members: the slide of the current view made
// by "LuMakeSlide", the files moved into both storages, the record written
// last, and every way the writers stop.
#include "platform/host/docman.h"
#include "platform/host/hostcmd.h"
#include "platform/host/view.h"
#include "platform/kernel/zorexport.h"
#include "tests/library/LibraryFixture.h"

namespace
{
// The table, archive and slide library share one base name because the writers derive the two
// storage paths from the table's path.
const wchar_t kTable[] = L"C:\\Lib\\equip.tk";
const wchar_t kDwb[] = L"C:\\Lib\\equip.dwb";
const wchar_t kSlb[] = L"C:\\Lib\\equip.slb";
const wchar_t kDwg[] = L"C:\\Work\\new.dwg";
const wchar_t kSld[] = L"C:\\Work\\new.sld";
} // namespace

// Every test starts with two records and the same two members in both storages, so the next free
// number is 00000003.
class LibraryWritersTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        writeTable(kTable, {{L"阀门", L"闸阀", L"00000001"}, {L"阀门", L"蝶阀", L"00000002"}});
        makeStorages(L"equip", {L"00000001", L"00000002"});
    }
    // A successful writer consumes both files, so this has to be called again before each further
    // write.
    void makeInputs()
    {
        makeDrawing(kDwg, 7.0, 3.0);
        makeSlide(kSld);
    }
    std::vector<std::wstring> liveDrawings()
    {
        DbfTableRows t = readTable(kTable);
        std::vector<std::wstring> out;
        // The deleted set holds row indexes, so the rows are walked by index and not by value.
        for (size_t i = 0; i < t.rows.size(); ++i)
            if (!t.deleted.count(static_cast<int>(i)))
                out.push_back(t.rows[i][0] + L"|" + t.rows[i][1] + L"|" + t.rows[i][2]);
        return out;
    }
    std::string tempFolder()
    {
        wchar_t buf[256] = {};
        GetTempPathW(255, buf);
        // GetTempPathW gives a Windows path; the file checks need the host's form of it.
        return WinPathToHost(buf);
    }
};

TEST_F(LibraryWritersTest, MakeSlideThenAddNewMemberIsOneChain)
{
    // The drawing of the new symbol: a 100 by 50 box far from the view.
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    // Two sides of the box are enough to span its extents, (1000, 1000) to (1100, 1050). The view
    // set below is 10 high around the origin and shows neither line, so two strokes on the slide
    // prove that the command zoomed to the extents.
    for (auto [a, b] : {std::pair{AcGePoint3d(1000, 1000, 0), AcGePoint3d(1100, 1000, 0)},
                        std::pair{AcGePoint3d(1100, 1000, 0), AcGePoint3d(1100, 1050, 0)}})
    {
        auto* line = new AcDbLine(a, b);
        ms->appendAcDbEntity(line);
        line->close();
    }
    ms->close();
    zhost::setView(doc(), AcGePoint3d(0, 0, 0), 10.0);
    const zhost::ViewState before = doc()->state().view;

    run(L"LuMakeSlide");
    const std::string slide = tempFolder() + "/_ELECBLK.sld";
    ASSERT_TRUE(std::filesystem::exists(slide));
    EXPECT_EQ(doc()->state().view.center, before.center) << "the view before comes back";
    EXPECT_DOUBLE_EQ(doc()->state().view.height, before.height);
    zkernel::TSlide picture;
    wchar_t slideWin[300];
    GetTempPathW(255, slideWin);
    // GetTempPathW ends its path with a backslash, so the file name is appended directly.
    std::wstring slidePath = std::wstring(slideWin) + L"_ELECBLK.sld";
    ASSERT_TRUE(zkernel::ReadSlideFile(slidePath.c_str(), picture));
    EXPECT_EQ(picture.strokes.size(), 2u) << "the extents, not the view before, are on the slide";

    ASSERT_EQ(db()->saveAs(kDwg), Acad::eOk);
    // The highest number in the table is 00000002, so the new member becomes 00000003 in the
    // record and in both storages, and its name is the return value.
    CString member = AddNewDwg2Dwb(kTable, kDwg, slidePath.c_str(), L"泵", L"水泵");
    EXPECT_EQ(member, CString(L"00000003"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(liveDrawings(),
              (std::vector<std::wstring>{L"阀门|闸阀|00000001", L"阀门|蝶阀|00000002", L"泵|水泵|00000003"}));
    EXPECT_EQ(members(kDwb, false), (std::vector<std::wstring>{L"00000001", L"00000002", L"00000003"}));
    EXPECT_EQ(members(kSlb, true), (std::vector<std::wstring>{L"00000001", L"00000002", L"00000003"}));
    LUGiSlideStorage slb(kSlb, kStorageRead);
    zkernel::TSlide stored;
    // Members are indexed from 0, so 2 is the one just appended; it must hold the same picture as
    // the file that was handed in.
    ASSERT_TRUE(zkernel::ParseSlide(*slb.GetData(2), stored));
    EXPECT_EQ(stored, picture);
    // The caller's files are consumed, and nothing is left under the member's name.
    EXPECT_FALSE(exists("Work/new.dwg"));
    EXPECT_FALSE(std::filesystem::exists(slide));
    EXPECT_FALSE(exists("Work/00000003.dwg"));
    EXPECT_FALSE(exists("Work/00000003.sld"));
    // The slide came from the temporary folder, so a copy renamed after the member would lie there
    // and not beside the drawing.
    EXPECT_FALSE(std::filesystem::exists(tempFolder() + "/00000003.sld"));
    // The member loads as a block of the library.
    wchar_t name[256];
    EXPECT_EQ(ZorExport::LoadDwbBlock(kDwb, L"00000003", name, 256), RTNORM);
    // The block name joins the library's base name and the member with dollar signs, the same form
    // that IsLuBlkExist and the recent blocks use.
    EXPECT_STREQ(name, L"$equip$00000003");
}

TEST_F(LibraryWritersTest, MakeSlideOfAnEmptyDrawingLeavesTheViewAsItWas)
{
    zhost::setView(doc(), AcGePoint3d(5, 5, 0), 20.0);
    // The zoom makes the current view differ from the one set just before. A command that merely
    // stepped back one view too far would end at (5, 5) with height 20 and fail here.
    acedCommand(RTSTR, L"ZOOM", RTSTR, L"W", RTSTR, L"0,0", RTSTR, L"100,100", RTNONE);
    const zhost::ViewState before = doc()->state().view;
    run(L"LuMakeSlide");
    EXPECT_EQ(doc()->state().view.center, before.center);
    EXPECT_DOUBLE_EQ(doc()->state().view.height, before.height);
    zkernel::TSlide picture;
    wchar_t folder[256];
    GetTempPathW(255, folder);
    ASSERT_TRUE(zkernel::ReadSlideFile((std::wstring(folder) + L"_ELECBLK.sld").c_str(), picture));
    // With nothing to draw the slide file is still written, only without strokes.
    EXPECT_TRUE(picture.strokes.empty());
}

TEST_F(LibraryWritersTest, RebuildPointsTheOldRecordAtTheNewMemberAndKeepsTheOld)
{
    makeInputs();
    // The record keeps its place and kind and takes the new item and member. Member 00000001 stays
    // in both storages although no record names it any more.
    EXPECT_EQ(RebuildDwgInDwb(kTable, kDwg, kSld, L"新闸阀", L"00000001"), CString(L"00000003"));
    EXPECT_EQ(liveDrawings(), (std::vector<std::wstring>{L"阀门|新闸阀|00000003", L"阀门|蝶阀|00000002"}));
    EXPECT_EQ(members(kDwb, false), (std::vector<std::wstring>{L"00000001", L"00000002", L"00000003"}));
    EXPECT_EQ(members(kSlb, true), (std::vector<std::wstring>{L"00000001", L"00000002", L"00000003"}));
    EXPECT_FALSE(exists("Work/new.dwg"));
    EXPECT_FALSE(exists("Work/new.sld"));

    // An empty item keeps the record's item; only the first record of the
    // old member moves.
    writeTable(kTable,
               {{L"阀门", L"甲", L"00000002"}, {L"阀门", L"乙", L"00000002"}, {L"x", L"x", L"00000003"}});
    // The first rebuild used up the input files. The new table names 00000003 as its highest
    // member, so the next is 00000004, which also follows the three members now in the storages.
    makeInputs();
    EXPECT_EQ(RebuildDwgInDwb(kTable, kDwg, kSld, L"", L"00000002"), CString(L"00000004"));
    EXPECT_EQ(liveDrawings(),
              (std::vector<std::wstring>{L"阀门|甲|00000004", L"阀门|乙|00000002", L"x|x|00000003"}));
}

TEST_F(LibraryWritersTest, RebuildWithoutARecordOfTheOldMemberChangesNothing)
{
    makeInputs();
    // No record names 00000077, and this is found out before any file is moved or storage changed,
    // so both inputs are still in place.
    EXPECT_EQ(RebuildDwgInDwb(kTable, kDwg, kSld, L"x", L"00000077"), CString());
    EXPECT_TRUE(exists("Work/new.dwg"));
    EXPECT_TRUE(exists("Work/new.sld"));
    EXPECT_EQ(members(kDwb, false).size(), 2u);
    EXPECT_EQ(members(kSlb, true).size(), 2u);
    EXPECT_EQ(liveDrawings().size(), 2u);
}

TEST_F(LibraryWritersTest, WritersStopAtTheFirstFailureWithTheirMessage)
{
    // Together the cases fix the order of the work: number, slide, drawing, and the record last. A
    // failure at the slide leaves both storages without the new member, while one at the drawing
    // leaves the slide already stored, as 2 drawings against 3 slides show.
    struct Case
    {
        const char* what;
        // Takes the test as an argument and runs only after the loop has rebuilt the library, so
        // each case damages a fresh one.
        std::function<void(LibraryWritersTest&)> setUp;
        std::vector<std::wstring> messages;
        // Counts after the call, starting from 2 in each storage; a damaged storage reads as 0.
        size_t dwbMembers, slbMembers;
        // Whether each input still lies in C:\Work under its original name.
        bool drawingKept, slideKept;
    } cases[] = {
        {"the slide library does not open",
         [](LibraryWritersTest& t) { std::ofstream(t.host("Lib/equip.slb"), std::ios::trunc) << "damaged"; },
         {L"无法打开Slb文件"},
         2,
         0,
         true,
         true},
        {"the archive does not open: the slide stays in its library",
         [](LibraryWritersTest& t) { std::ofstream(t.host("Lib/equip.dwb"), std::ios::trunc) << "damaged"; },
         {L"无法打开DWB文件"},
         0,
         3,
         true,
         false},
        {"a slide of the member's name already lies beside the drawing",
         [](LibraryWritersTest& t) { std::ofstream(t.host("Work/00000003.sld")) << "someone's"; },
         {L"无法打开Slb文件"},
         2,
         2,
         true,
         true},
        {"a drawing of the member's name already lies beside it",
         [](LibraryWritersTest& t) { std::ofstream(t.host("Work/00000003.dwg")) << "someone's"; },
         {L"无法打开DWB文件"},
         2,
         3,
         true,
         false},
        {"the slide is missing",
         [](LibraryWritersTest& t) { std::filesystem::remove(t.host("Work/new.sld")); },
         {L"无法打开Slb文件"},
         2,
         2,
         true,
         false},
        {"the numbering has no name left",
         [](LibraryWritersTest& t) {
             // The only record holds a name with no successor, so the call stops at the numbering
             // and both storages stay at two members.
             t.writeTable(kTable, {{L"k", L"i", L"00999999"}});
         },
         {L"无法向DWB中增加记录"},
         2,
         2,
         true,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeTable(kTable, {{L"阀门", L"闸阀", L"00000001"}, {L"阀门", L"蝶阀", L"00000002"}});
        // The case before may have left a storage damaged or with a third member, so both are
        // deleted and built anew.
        std::filesystem::remove(host("Lib/equip.dwb"));
        std::filesystem::remove(host("Lib/equip.slb"));
        makeStorages(L"equip", {L"00000001", L"00000002"});
        makeInputs();
        // Has to follow makeInputs, because one case removes the slide made there and others
        // damage the storages just built.
        c.setUp(*this);
        zmfc::clearMessageBoxes();
        // Counted after the case's own setup, since one case replaces the table with a single
        // record.
        const size_t records = readTable(kTable).rows.size();
        EXPECT_EQ(AddNewDwg2Dwb(kTable, kDwg, kSld, L"k", L"i"), CString());
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(readTable(kTable).rows.size(), records) << "no record without both members";
        EXPECT_EQ(members(kDwb, false).size(), c.dwbMembers);
        EXPECT_EQ(members(kSlb, true).size(), c.slbMembers);
        EXPECT_EQ(exists("Work/new.dwg"), c.drawingKept);
        EXPECT_EQ(exists("Work/new.sld"), c.slideKept);
        // A file someone else left is neither consumed nor deleted.
        for (const char* other : {"Work/00000003.sld", "Work/00000003.dwg"})
            if (exists(other))
            {
                std::ifstream in(host(other));
                std::string text;
                std::getline(in, text);
                EXPECT_EQ(text, "someone's");
                // Left in place, the file would make the next case stop for the wrong reason.
                std::filesystem::remove(host(other));
            }
    }
}

TEST_F(LibraryWritersTest, ATableThatDoesNotOpenIsReportedWithItsPath)
{
    makeInputs();
    // Only the write right is taken away. Both writers must refuse such a table before touching
    // the inputs, with one message each.
    std::filesystem::permissions(host("Lib/equip.tk"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(AddNewDwg2Dwb(kTable, kDwg, kSld, L"k", L"i"), CString());
    EXPECT_EQ(RebuildDwgInDwb(kTable, kDwg, kSld, L"i", L"00000001"), CString());
    EXPECT_EQ(messages(), (std::vector<std::wstring>{L"C:\\Lib\\equip.tk文件只读或损坏！",
                                                     L"C:\\Lib\\equip.tk文件只读或损坏！"}));
    EXPECT_TRUE(exists("Work/new.dwg"));
    EXPECT_TRUE(exists("Work/new.sld"));
}

TEST_F(LibraryWritersTest, RebuildNumberingFailureKeepsItsOwnSpelling)
{
    // The old member does have a record, so the rebuild gets past its lookup and fails at the
    // numbering alone.
    writeTable(kTable, {{L"k", L"i", L"00999999"}});
    makeInputs();
    EXPECT_EQ(RebuildDwgInDwb(kTable, kDwg, kSld, L"i", L"00999999"), CString());
    // This text differs from the one AddNewDwg2Dwb shows in its third character, so the two
    // writers cannot share one string without failing a test.
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"无法想DWB中增加记录"});
}

TEST_F(LibraryWritersTest, ATablePathNotEndingInTkStillLosesItsLastTwoCharacters)
{
    writeTable(L"C:\\Lib\\lib.xtab", {{L"k", L"i", L"00000001"}});
    makeInputs();
    // Dropping two characters turns "equip.tk" into "equip.", ready for "dwb" or "slb", and turns
    // "lib.xtab" into "lib.xt", which gives "lib.xtdwb" and "lib.xtslb". The number still comes
    // from the table, so the first member of these new storages is 00000002.
    EXPECT_EQ(AddNewDwg2Dwb(L"C:\\Lib\\lib.xtab", kDwg, kSld, L"k", L"i"), CString(L"00000002"));
    EXPECT_EQ(members(L"C:\\Lib\\lib.xtdwb", false), std::vector<std::wstring>{L"00000002"});
    EXPECT_EQ(members(L"C:\\Lib\\lib.xtslb", true), std::vector<std::wstring>{L"00000002"});
}
