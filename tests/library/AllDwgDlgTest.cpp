// The drawing library as the draughtsman meets it: "qwtj" and "ILuDwgLib",
// the kinds and drawings listed, the preview of the selected drawing, OK,
// the insertion point, the exploded entities, and the files it leaves.
#include "platform/host/dxfio.h"
#include "platform/host/ucs.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/kentities.h"
#include "toolkit/DbHelpers.h"
#include "tests/library/LibraryFixture.h"

#include <algorithm>
#include <cmath>

using zmfc::DialogDriver;
using zmfc::DialogScript;

namespace
{
// Windows form of the table's path. The last test reaches the same file through
// host("Lib/CIRCUIT.TK") and expects this path in the message text, so the three spellings have to
// change together.
const wchar_t kTable[] = L"C:\\Lib\\CIRCUIT.TK";
} // namespace

// Each test starts from one table of eleven rows and one archive of five members, built in SetUp.
// The rows are chosen so that a description leads either to a good drawing, to a broken one, or to
// nothing. Tests drive the dialog either by a script text or by a lambda queued in DialogScript,
// then compare the drawing, the messages, the mode and the temporary folder with what was there
// before.
class AllDwgDlgTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        LoadConfig(); // the drawing's configuration object, whose mode the dialog sets
        // 5 differs from the mode 1 that the dialog sets while it is open, so a test that finds 5
        // afterwards knows the old mode was put back and not merely left at the dialog's own.
        SetDwgConfigMode(5);
        // Columns are kind, description and member name. The trailing {3} marks the row with index
        // 3, counted from 0, as deleted: that is 删除的, which the expected lists leave out. Rows
        // with an empty member are not listed either, yet their kind is, so 空 appears as a kind
        // without drawings. 00000004 has a row but is never put in the archive.
        writeTable(kTable,
                   {{L"动力", L"电机回路", L"00000003"},
                    {L"照明", L"照明回路", L"00000001"},
                    {L"照明", L"插座回路", L"00000002"},
                    {L"照明", L"删除的", L"00000001"},
                    {L"照明", L"没有图", L""},
                    {L"照明", L"照明回路", L"00000002"},
                    {L"照明", L"不在图库", L"00000004"},
                    {L"照明", L"坏图", L"00000005"},
                    {L"照明", L"圆", L"00000006"},
                    {L"空", L"只有空图", L""},
                    {L"照明", L"上级", L"..\\0001"}},
                   {3});
        // The pairs are the far ends of each drawing's line, which starts at (0,0): 00000001 runs
        // to (40,20) and 00000002 to (10,10). The expected insertion and preview coordinates are
        // worked out from these numbers.
        makeStorages(L"CIRCUIT", {L"00000001", L"00000002", L"00000003"}, {{40, 20}, {10, 10}, {5, 5}});
        // A member that is no drawing, and one with nothing that counts for
        // the extents (a circle alone).
        LUGiDrawingStorage dwb(L"C:\\Lib\\CIRCUIT.dwb", 35);
        // The stream is a temporary, so it is closed at the end of this statement and the text is
        // on disk before Append reads the file.
        std::ofstream(host("Work/00000005.dwg")) << "not a drawing";
        ASSERT_TRUE(dwb.Append(L"C:\\Work\\00000005.dwg"));
        {
            // A side database with the default drawing built in, which supplies the model space,
            // and not tied to a document, so the session's own drawing stays untouched.
            AcDbDatabase side(true, true);
            AcDbBlockTableRecord* ms = nullptr;
            ASSERT_EQ(acdbOpenObject(ms, side.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
            auto* circle = new AcDbCircle(AcGePoint3d(30, 30, 0), AcGeVector3d::kZAxis, 2.0);
            // Once appended, the circle belongs to the database: it is closed here and must not be
            // deleted. Both it and the model space are closed before saveAs.
            ms->appendAcDbEntity(circle);
            circle->close();
            ms->close();
            ASSERT_EQ(side.saveAs(L"C:\\Work\\00000006.dwg"), Acad::eOk);
        }
        ASSERT_TRUE(dwb.Append(L"C:\\Work\\00000006.dwg"));
        ASSERT_TRUE(dwb.Close());
        // With the loose files gone, a test that gets at these two members can only have them from
        // the archive.
        std::filesystem::remove(host("Work/00000005.dwg"));
        std::filesystem::remove(host("Work/00000006.dwg"));
    }

    // Gives null when the open dialog is of another class.
    static CAllDwgDlg* dialogOf(DialogDriver& d) { return dynamic_cast<CAllDwgDlg*>(d.dialog()); }

    // The files in the temporary folder (host names).
    std::set<std::string> tempFiles()
    {
        // 255 is passed for a buffer of 256, which leaves the last, zeroed element as terminator.
        wchar_t buf[256] = {};
        GetTempPathW(255, buf);
        // A set of names compares without regard to directory order, and a before/after comparison
        // shows a file left behind as well as one wrongly removed.
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(WinPathToHost(buf)))
            out.insert(e.path().filename().string());
        return out;
    }

    // "TYPE layer" of the model-space entities.
    std::vector<std::wstring> modelSpace(AcDbDatabase* d = nullptr)
    {
        // Null stands for the session's drawing; a database read back from a file is passed
        // explicitly.
        d = d ? d : db();
        std::vector<std::wstring> out;
        AcDbBlockTableRecord* ms = nullptr;
        if (acdbOpenObject(ms, d->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
            return out;
        // Entities come in the order the block record holds them, and the tests rely on it: the
        // line is expected before the circle. One that does not open, such as an erased entity, is
        // left out.
        for (const AcDbObjectId& id : ms->zhostEntityIds())
        {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForRead) == Acad::eOk)
            {
                out.push_back(e->dxfTypeName() + L" " + e->layer());
                e->close();
            }
        }
        ms->close();
        return out;
    }
    // Returns the first line of model space still open for read, or null if there is none. The
    // caller has to close it, or a later command could not open it for write.
    AcDbLine* firstLine()
    {
        AcDbBlockTableRecord* ms = nullptr;
        if (acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
            return nullptr;
        AcDbLine* found = nullptr;
        for (const AcDbObjectId& id : ms->zhostEntityIds())
        {
            // The open fails for an entity that is not a line. Testing found first keeps later
            // lines from being opened at all, so just the returned one stays open.
            AcDbLine* line = nullptr;
            if (!found && acdbOpenObject(line, id, AcDb::kForRead) == Acad::eOk)
                found = line;
        }
        ms->close();
        return found;
    }
    // Looks for the block definition, not for references to it, so it still holds after the
    // inserted reference has been exploded.
    bool hasBlock(const wchar_t* name) { return !ZorExport::GetBlockIdFromString(name).isNull(); }
};

TEST_F(AllDwgDlgTest, ScriptedSessionInsertsTheChosenDrawingAsPlainEntities)
{
    // Taken before the command so that the preview's temporary copy must be gone for the two sets
    // to match.
    const std::set<std::string> before = tempFiles();
    std::wstring error;
    // The script answers in the order the command asks: the dialog step, the insertion point, then
    // a save for the second half of the test. In the step 2002 is the list of kinds and 6015 the
    // list of drawings.
    ASSERT_TRUE(session().runScript(L"qwtj\n"
                                    L"dialog 9035: select 2002 \"照明\"; select 6015 \"插座回路\"; ok\n"
                                    L"10,20\n"
                                    L"save C:\\Work\\out.dxf\n",
                                    L"qwtj.zs", &error))
        << WideToUtf8(error);
    EXPECT_TRUE(transcriptHas(L"请点选插入点 <中心点>:"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(GetDwgConfigMode(), 5);
    EXPECT_EQ(tempFiles(), before) << "the preview copy is gone";
    // The definition's name is built from the library and the member, $CIRCUIT$ and 00000002. It
    // stays in the drawing although no reference to it remains.
    EXPECT_TRUE(hasBlock(L"$CIRCUIT$00000002"));

    // The reference is exploded: its line and circle, no INSERT.
    EXPECT_EQ(modelSpace(), (std::vector<std::wstring>{L"LINE PART", L"CIRCLE 0"}));
    AcDbLine* line = firstLine();
    ASSERT_NE(line, nullptr);
    // The member's line from (0,0) to (10,10) moved by the insertion point (10,20) runs from
    // (10,20) to (20,30), with no scaling or turning.
    EXPECT_EQ(line->startPoint(), AcGePoint3d(10, 20, 0));
    EXPECT_EQ(line->endPoint(), AcGePoint3d(20, 30, 0));
    line->close();

    // Built without a default drawing, as readDwgFile needs an empty database to fill.
    AcDbDatabase saved(false, true);
    ASSERT_EQ(saved.readDwgFile(L"C:\\Work\\out.dxf"), Acad::eOk);
    EXPECT_EQ(modelSpace(&saved), (std::vector<std::wstring>{L"LINE PART", L"CIRCLE 0"}));
}

TEST_F(AllDwgDlgTest, KindsAndSortedItemsWhileRecordsKeepTableOrder)
{
    std::vector<CString> kinds, items, emptyKindItems;
    std::vector<std::wstring> recordMembers;
    CString firstOfTwins;
    // The lambda is only queued here and runs when the command opens the dialog, so the push comes
    // before run(). What it sees is copied to locals, because the dialog no longer exists when the
    // checks below are made.
    DialogScript::push(IDD_ALL_DWG,
                       [&](DialogDriver& d)
                       {
                           CAllDwgDlg* dlg = dialogOf(d);
                           ASSERT_NE(dlg, nullptr);
                           EXPECT_EQ(d.caption(), L"璇枢图集");
                           kinds = d.items(IDC_ALLDWG_KIND);
                           // On opening, the first kind is already chosen and its drawings are
                           // listed, but no drawing is picked, hence the empty description.
                           EXPECT_EQ(dlg->m_nKind, 0);
                           EXPECT_EQ(d.items(IDC_ALLDWG_ITEMS), std::vector<CString>{L"电机回路"});
                           EXPECT_EQ(d.text(IDC_ALLDWG_DESCRIPTION), CString(L""));
                           d.select(IDC_ALLDWG_KIND, CString(L"照明"));
                           items = d.items(IDC_ALLDWG_ITEMS);
                           // The records hold just the chosen kind, so they are read after 照明 has
                           // been selected and before the next change of kind.
                           for (int i = 0; i < dlg->m_records.Length(); ++i)
                               recordMembers.push_back(dlg->m_records[i]->m_csName.GetString());
                           // Two drawings with one description: the first record's.
                           d.select(IDC_ALLDWG_ITEMS, CString(L"照明回路"));
                           firstOfTwins = dlg->m_csMember;
                           EXPECT_EQ(d.text(IDC_ALLDWG_DESCRIPTION), CString(L"照明回路"));
                           d.select(IDC_ALLDWG_KIND, CString(L"空"));
                           emptyKindItems = d.items(IDC_ALLDWG_ITEMS);
                           d.cancel();
                       });
    run(L"qwtj");
    // Zero pending means the dialog did open and the lambda ran; otherwise the checks inside it
    // would have been passed over silently.
    EXPECT_EQ(DialogScript::pending(), 0u);
    EXPECT_EQ(kinds, (std::vector<CString>{L"动力", L"照明", L"空"}));
    // The list shows the same entries as the records, in its own sorted
    // order rather than the table's.
    const std::vector<CString> tableOrder{L"照明回路", L"插座回路", L"照明回路", L"不在图库",
                                          L"坏图",     L"圆",       L"上级"};
    EXPECT_NE(items, tableOrder);
    // Both lists are sorted before comparing, which ignores order but keeps duplicates: 照明回路 has
    // to be there twice.
    std::vector<CString> a = items, b = tableOrder;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    // Nine rows belong to 照明. The deleted one and the one without a member drop out, leaving
    // seven, and ..\0001 is kept as a record although it cannot be loaded.
    EXPECT_EQ(recordMembers, (std::vector<std::wstring>{L"00000001", L"00000002", L"00000002", L"00000004",
                                                        L"00000005", L"00000006", L"..\\0001"}));
    EXPECT_EQ(firstOfTwins, CString(L"00000001"));
    EXPECT_TRUE(emptyKindItems.empty());
    EXPECT_TRUE(modelSpace().empty());
}

TEST_F(AllDwgDlgTest, PreviewShowsTheSelectedDrawingFromACopyOfItsOwn)
{
    // A file someone left under a member's name is not the dialog's.
    wchar_t tempWin[256] = {};
    GetTempPathW(255, tempWin);
    // The very name a copy of member 00000001 would get if the dialog simply reused the member's
    // name in the temporary folder.
    const std::string left = WinPathToHost(tempWin) + "/00000001.dwg";
    std::ofstream(left) << "someone's";
    // Taken after the foreign file is written, so the set compared at the end includes it.
    const std::set<std::string> before = tempFiles();

    // The starting values here are ones the checks below reject, so a lambda that never ran cannot
    // pass.
    int modeInside = -1;
    CString firstCopy, secondCopy;
    bool firstGoneOnSecond = false;
    AcGePoint3d position, target;
    double width = 0, height = 0;
    size_t items = 0;
    bool perspective = true;
    int orbit = 0;
    DialogScript::push(IDD_ALL_DWG,
                       [&](DialogDriver& d)
                       {
                           CAllDwgDlg* dlg = dialogOf(d);
                           ASSERT_NE(dlg, nullptr);
                           modeInside = GetDwgConfigMode();
                           orbit = dlg->m_preview.GetOrbitFlag();
                           EXPECT_EQ(dlg->m_preview.view()->items().size(), 0u) << "empty until a pick";
                           d.select(IDC_ALLDWG_KIND, CString(L"照明"));
                           d.select(IDC_ALLDWG_ITEMS, CString(L"插座回路"));
                           // The path is noted before the next pick, since the dialog then
                           // replaces it with that of the new copy.
                           firstCopy = dlg->m_csTempFile;
                           d.select(IDC_ALLDWG_ITEMS, CString(L"照明回路"));
                           secondCopy = dlg->m_csTempFile;
                           // Has to be asked while the dialog is open: after Cancel the copies are
                           // gone in any case, and the test would not show that the second pick
                           // removed the first.
                           firstGoneOnSecond = !std::filesystem::exists(WinPathToHost(firstCopy.GetString()));
                           const AcGsView* v = dlg->m_preview.view();
                           position = v->position();
                           target = v->target();
                           width = v->fieldWidth();
                           height = v->fieldHeight();
                           perspective = v->isPerspective();
                           items = v->items().size();
                           ASSERT_NE(dlg->m_pPreviewDb, nullptr);
                           // The view draws the dialog's own side database, not the session's
                           // drawing.
                           EXPECT_EQ(v->items()[0].database, dlg->m_pPreviewDb);
                           d.cancel();
                       });
    run(L"qwtj");
    EXPECT_EQ(modeInside, 1);
    EXPECT_EQ(GetDwgConfigMode(), 5);
    EXPECT_EQ(orbit, 7);
    EXPECT_FALSE(firstCopy.IsEmpty());
    EXPECT_NE(firstCopy, secondCopy);
    EXPECT_TRUE(firstGoneOnSecond);
    // The first pick, 插座回路, is member 00000002.
    EXPECT_EQ(firstCopy.Find(L"00000002"), -1) << "a fresh name, not the member's";
    // The line from (0,0) to (40,20) makes the extents; the circle does not count.
    EXPECT_EQ(target, AcGePoint3d(20, 10, 0));
    // The eye stands one unit above the target on the same x and y, so the view looks straight
    // down on the drawing.
    EXPECT_EQ(position, AcGePoint3d(20, 10, 1));
    // The field is a square whose side is the diagonal of the extents: for 40 by 20 that is the
    // root of 2000, about 44.72.
    EXPECT_NEAR(width, std::sqrt(40.0 * 40 + 20 * 20), 1e-9);
    EXPECT_DOUBLE_EQ(height, width);
    EXPECT_FALSE(perspective);
    EXPECT_EQ(items, 1u);
    EXPECT_EQ(tempFiles(), before);
    // An equal set of names does not rule out an overwritten file, so the contents are read back
    // too.
    std::ifstream in(left);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "someone's");
    EXPECT_TRUE(modelSpace().empty()) << "Cancel inserts nothing";
}

TEST_F(AllDwgDlgTest, PreviewOfMembersThatDoNotReadOrHaveNoExtents)
{
    struct Case
    {
        // size is compared only where a database is expected, so the zeros in the other rows are
        // fillers.
        const wchar_t* item;
        bool database;
        size_t shown;
        double size;
    } cases[] = {
        {L"不在图库", false, 0, 0}, // not in the archive: nothing copied
        {L"坏图", false, 0, 0},     // copied, but no drawing: an empty preview
        {L"上级", false, 0, 0},     // not a member's name at all
        {L"圆", true, 1, 1.0},      // nothing counted: a view of size 1 at the origin
    };
    const std::set<std::string> before = tempFiles();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.item));
        bool database = false;
        // 99, -1 and (9,9,9) match no case, so a value the lambda did not set is noticed.
        size_t shown = 99;
        double size = -1;
        AcGePoint3d target(9, 9, 9);
        bool copyLeft = true;
        DialogScript::push(IDD_ALL_DWG,
                           [&](DialogDriver& d)
                           {
                               CAllDwgDlg* dlg = dialogOf(d);
                               d.select(IDC_ALLDWG_KIND, CString(L"照明"));
                               d.select(IDC_ALLDWG_ITEMS, CString(c.item));
                               database = dlg->m_pPreviewDb != nullptr;
                               shown = dlg->m_preview.view()->items().size();
                               size = dlg->m_preview.view()->fieldWidth();
                               target = dlg->m_preview.view()->target();
                               // Tells whether a copy exists while the dialog is open. The
                               // comparison with before, further down, then shows that Cancel
                               // removed it.
                               copyLeft =
                                   !dlg->m_csTempFile.IsEmpty() &&
                                   std::filesystem::exists(WinPathToHost(dlg->m_csTempFile.GetString()));
                               d.cancel();
                           });
        run(L"qwtj");
        EXPECT_EQ(database, c.database);
        EXPECT_EQ(shown, c.shown);
        if (c.database)
        {
            EXPECT_DOUBLE_EQ(size, c.size);
            EXPECT_EQ(target, AcGePoint3d(0, 0, 0));
        }
        // Wrapping the literal in std::wstring compares the text; two bare wide pointers would
        // compare addresses. A copy is expected for 坏图 and 圆, the two that are in the archive.
        EXPECT_EQ(copyLeft, c.item == std::wstring(L"坏图") || c.database);
        EXPECT_EQ(tempFiles(), before);
    }
}

TEST_F(AllDwgDlgTest, PointPromptEnterInsertsAtTheUcsOriginAndEscInsertsNothing)
{
    // A UCS whose origin is (100, 50) in the world.
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::translation(AcGeVector3d(100, 50, 0))), Acad::eOk);
    std::wstring error;
    ASSERT_TRUE(session().runScript(L"qwtj\n"
                                    L"dialog 9035: select 2002 \"动力\"; select 6015 \"电机回路\"; ok\n"
                                    L"\"\"\n",
                                    L"enter.zs", &error))
        << WideToUtf8(error);
    AcDbLine* line = firstLine();
    ASSERT_NE(line, nullptr);
    // Enter gives the origin of the current UCS, and the line's start at (0,0) lands on (100,50)
    // in world coordinates.
    EXPECT_EQ(line->startPoint(), AcGePoint3d(100, 50, 0));
    line->close();
    EXPECT_EQ(modelSpace().size(), 2u);

    // The second run uses the same drawing, so the count must stay at the line and circle of the
    // first run instead of being zero.
    ASSERT_TRUE(session().runScript(L"qwtj\n"
                                    L"dialog 9035: select 2002 \"动力\"; select 6015 \"电机回路\"; ok\n"
                                    L"ESC\n",
                                    L"esc.zs", &error))
        << WideToUtf8(error);
    EXPECT_EQ(modelSpace().size(), 2u) << "Esc inserts nothing";
    EXPECT_EQ(GetDwgConfigMode(), 5);
}

TEST_F(AllDwgDlgTest, OkWithoutAPickOrWithAFailedLoadInsertsNothing)
{
    std::wstring error;
    // OK with nothing picked ends quietly: neither a point prompt nor a message.
    ASSERT_TRUE(session().runScript(L"qwtj\ndialog 9035: ok\n", L"ok.zs", &error)) << WideToUtf8(error);
    EXPECT_FALSE(transcriptHas(L"请点选插入点"));
    EXPECT_TRUE(messages().empty());

    for (const wchar_t* item : {L"不在图库", L"上级"})
    {
        // Cleared on each pass, so the exact comparison below sees one message per failed load and
        // not those of the earlier item.
        zmfc::clearMessageBoxes();
        ASSERT_TRUE(session().runScript(
            std::wstring(L"qwtj\ndialog 9035: select 2002 \"照明\"; select 6015 \"") + item + L"\"; ok\n",
            L"fail.zs", &error))
            << WideToUtf8(error);
        EXPECT_EQ(messages(), std::vector<std::wstring>{L"加载图块失败!"});
    }
    EXPECT_FALSE(transcriptHas(L"请点选插入点"));
    EXPECT_TRUE(modelSpace().empty());
    EXPECT_EQ(GetDwgConfigMode(), 5);
}

TEST_F(AllDwgDlgTest, LispFunctionOpensTheNamedLibraryOnly)
{
    std::wstring error;
    ASSERT_TRUE(session().runScript(L"(ILuDwgLib \"CIRCUIT\")\n"
                                    L"dialog 9035: select 2002 \"动力\"; select 6015 \"电机回路\"; ok\n"
                                    L"0,0\n",
                                    L"lisp.zs", &error))
        << WideToUtf8(error);
    EXPECT_EQ(modelSpace().size(), 2u);

    // message tells a refusal with a box from a silent one. A number or a missing argument just
    // gives nil. A string that names no library in the library folder gives the box as well, and
    // that includes paths leading to the real CIRCUIT, since only a bare name is accepted. The
    // four backslashes in the source become two for LISP, which reads them as one.
    struct Case
    {
        const wchar_t* call;
        bool message;
    } cases[] = {
        {L"(ILuDwgLib 5)", false},
        {L"(ILuDwgLib)", false},
        {L"(ILuDwgLib \"NOLIB\")", true},
        {L"(ILuDwgLib \"..\\\\Lib\\\\CIRCUIT\")", true},
        {L"(ILuDwgLib \"C:\\\\Lib\\\\CIRCUIT\")", true},
    };
    for (const Case& c : cases)
    {
        zmfc::clearMessageBoxes();
        std::wstring printed;
        // A refused call is still a successful evaluation: RTNORM, with nil printed.
        EXPECT_EQ(zhost::evalLispInput(c.call, &printed), RTNORM) << WideToUtf8(c.call);
        EXPECT_EQ(printed, L"nil");
        EXPECT_EQ(messages(), c.message ? std::vector<std::wstring>{L"对不起，没有发现相关璇枢图库文件！"}
                                        : std::vector<std::wstring>{})
            << WideToUtf8(c.call);
    }
    EXPECT_EQ(DialogScript::pending(), 0u);
}

TEST_F(AllDwgDlgTest, ATableThatCannotBeWrittenOrReadListsNoDrawings)
{
    // The order of the cases matters. The damaged one destroys the table and nothing restores it,
    // so it comes last.
    struct Case
    {
        const char* what;
        bool damage; // else read-only
        size_t kinds;
    } cases[] = {{"read-only: the kinds still read", false, 3}, {"damaged: nothing reads", true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zmfc::clearMessageBoxes();
        if (c.damage)
        {
            // The case before took away the owner's write permission, so the file is removed and
            // made anew instead of being opened for writing.
            std::filesystem::remove(host("Lib/CIRCUIT.TK"));
            std::ofstream(host("Lib/CIRCUIT.TK")) << "not a table";
        }
        else
            std::filesystem::permissions(host("Lib/CIRCUIT.TK"), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        std::vector<CString> kinds, items;
        DialogScript::push(IDD_ALL_DWG,
                           [&](DialogDriver& d)
                           {
                               kinds = d.items(IDC_ALLDWG_KIND);
                               items = d.items(IDC_ALLDWG_ITEMS);
                               // Ends with OK, not Cancel, to show that nothing is inserted even
                               // when the user confirms.
                               d.ok();
                           });
        run(L"qwtj");
        EXPECT_EQ(kinds.size(), c.kinds);
        EXPECT_TRUE(items.empty());
        // An exact list: the message appears once per command, though the table is of use in one
        // case and not in the other.
        EXPECT_EQ(messages(), std::vector<std::wstring>{L"C:\\Lib\\CIRCUIT.TK文件只读或损坏！"});
        EXPECT_TRUE(modelSpace().empty());
    }
}
