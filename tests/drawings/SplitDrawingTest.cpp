// "bdct": a drawing with title frames split into one drawing file per frame,
// as the draughtsman meets it: the frame prompt, the split dialog, and the
// sheets read back from their files.
#include "drawings/SplitDwgDlg.h"
#include "drawings/SplitExport.h"
#include "drawings/SplitFrames.h"

#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/docman.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kentities.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/driver.h"
#include "platform/pipe/pipeents.h"
#include "platform/win/codepage.h"
#include "platform/win/shell.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace
{
// Drives the "bdct" command over small drawings built in memory and checks what comes out: the
// dialog's rows, the transcript, the recorded host calls and the sheets read back from disk. The
// helpers add layers, blocks and entities to the working database, and makePlan combines them into
// the plan that most tests split. Answers to prompts are queued before the command starts, then
// split queues a handler that acts on the dialog and runs the command to its end. Handlers
// therefore copy what they see into locals of the test, which are checked afterwards. Tests that
// expect files save the source first, so that it has a name and a folder.
class SplitDrawingTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        zbridge::install();
        // The command gets a group of its own, so TearDown can remove it by that one name. The
        // pickset flag lets it take entities selected beforehand.
        acedRegCmds->addCommand(L"ZSPLITTEST", L"bdct", L"bdct", ACRX_CMD_USEPICKSET,
                                &CmdSplitDrawingByFrames);
        // This is C:\Work as the session sees it, the folder that saveSource writes to by default;
        // drive C is a folder under root.
        fs::create_directories(root + "/C/Work");
    }
    void TearDown() override
    {
        // A handler that no dialog consumed would otherwise still be queued for the next test; the
        // test without frames leaves one behind on purpose.
        zmfc::DialogScript::clear();
        acedRegCmds->removeGroup(L"ZSPLITTEST");
        SessionTest::TearDown();
    }

    AcDbDatabase* db() const { return acdbHostApplicationServices()->workingDatabase(); }

    // Makes sure a layer of this name exists; a second call with the same name finds the record
    // and adds nothing, so callers need not track which layers they have used.
    void addLayer(const wchar_t* name)
    {
        AcDbLayerTable* t = nullptr;
        ASSERT_EQ(db()->getLayerTable(t, AcDb::kForWrite), Acad::eOk);
        if (t->zhostFind(name).isNull())
        {
            auto* rec = new AcDbLayerTableRecord;
            rec->setName(name);
            // Once added, the record belongs to the database, so it is closed and not deleted.
            t->add(rec);
            rec->close();
        }
        t->close();
    }
    // Hands the entity over to a block table record and returns its id. A null space means model
    // space; addFrameBlock and addTitleBlock pass a block's id to fill its definition. The entity
    // is closed here, so a caller that wants to change it must open it again by id.
    AcDbObjectId append(AcDbEntity* ent, const wchar_t* layer = nullptr, AcDbObjectId space = AcDbObjectId())
    {
        // The layer has to exist before setLayer names it below. Without a layer name the entity
        // keeps the one it has.
        if (layer)
            addLayer(layer);
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, space.isNull() ? db()->modelSpaceId() : space, AcDb::kForWrite),
                  Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
        if (layer)
            ent->setLayer(layer);
        ent->close();
        ms->close();
        return id;
    }
    // Returns the id of the block with this name and creates an empty definition when there is
    // none. Callers that fill the block must check whether it already has entities.
    AcDbObjectId addBlock(const wchar_t* name)
    {
        AcDbBlockTable* t = nullptr;
        EXPECT_EQ(db()->getBlockTable(t, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id = t->zhostFind(name);
        if (id.isNull())
        {
            auto* rec = new AcDbBlockTableRecord;
            rec->setName(name);
            t->add(id, rec);
            rec->close();
        }
        t->close();
        return id;
    }
    // Draws the rectangle from its lower left corner, counter-clockwise, with four vertices and
    // the closed flag in place of a fifth vertex. A height of 0 is accepted and gives an outline
    // without area.
    AcDbObjectId addRect(double x, double y, double w, double h, const wchar_t* layer)
    {
        auto* pl = new AcDbPolyline;
        pl->addVertexAt(0, AcGePoint2d(x, y));
        pl->addVertexAt(1, AcGePoint2d(x + w, y));
        pl->addVertexAt(2, AcGePoint2d(x + w, y + h));
        pl->addVertexAt(3, AcGePoint2d(x, y + h));
        pl->setClosed(true);
        return append(pl, layer);
    }
    // A frame block (a 420 x 297 border) referenced at a point and scale.
    AcDbObjectId addFrameBlock(double x, double y, double scale, const wchar_t* layer)
    {
        // The references share one definition. The border is drawn while the block is still empty,
        // so a second call does not stack another border on the first.
        AcDbObjectId block = addBlock(L"A3FRAME");
        auto* b = AcDbBlockTableRecord::cast(zhost::peekObject(block));
        if (b->zhostEntityIds().empty())
        {
            auto* pl = new AcDbPolyline;
            pl->addVertexAt(0, AcGePoint2d(0, 0));
            pl->addVertexAt(1, AcGePoint2d(420, 0));
            pl->addVertexAt(2, AcGePoint2d(420, 297));
            pl->addVertexAt(3, AcGePoint2d(0, 297));
            pl->setClosed(true);
            append(pl, nullptr, block);
        }
        auto* ref = new AcDbBlockReference(AcGePoint3d(x, y, 0), block);
        ref->setScaleFactors(AcGeScale3d(scale, scale, scale));
        return append(ref, layer);
    }
    // A title block: a small box with the name and number attributes.
    AcDbObjectId addTitleBlock(double x, double y, std::vector<std::pair<std::wstring, std::wstring>> attrs)
    {
        AcDbObjectId block = addBlock(L"TB");
        auto* b = AcDbBlockTableRecord::cast(zhost::peekObject(block));
        if (b->zhostEntityIds().empty())
            append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 20, 0)), nullptr, block);
        // The reference goes into the drawing first and is then reopened for write, because append
        // has closed it and the attributes are attached to the resident object.
        AcDbObjectId id = append(new AcDbBlockReference(AcGePoint3d(x, y, 0), block), L"TITLE");
        AcDbBlockReference* ref = nullptr;
        EXPECT_EQ(acdbOpenObject(ref, id, AcDb::kForWrite), Acad::eOk);
        for (const auto& [tag, text] : attrs)
        {
            // The constructor takes the text before the tag, the reverse of the order in the
            // pairs.
            auto* a = new AcDbAttribute(AcGePoint3d(x + 5, y + 5, 0), text.c_str(), tag.c_str());
            ref->appendAttribute(a);
            a->close();
        }
        ref->close();
        return id;
    }
    // The attributes are pasted into the element as they stand, so the caller supplies the
    // quoting. Call it before split, since the command runs inside that call.
    void writeTitleFrameXml(const std::string& attrs)
    {
        std::ofstream(root + "/C/Support/TTitleFrame.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TitleFrame " << attrs << "/>\n";
    }
    void saveSource(const wchar_t* path = L"C:\\Work\\plan.dwg")
    {
        // The message is narrowed character by character, so text outside ASCII does not survive
        // in the failure output.
        std::wstring error;
        ASSERT_TRUE(session().saveDrawing(path, &error)) << std::string(error.begin(), error.end());
    }
    // Runs "bdct" with the handler on the dialog (the prompts' answers are
    // queued by the caller).
    void split(std::function<void(CSplitDwgDlg&, zmfc::DialogDriver&)> act)
    {
        // The handler is queued first because the dialog opens and ends while run is still
        // executing. It is held by value in the queue, but what it captured by reference must live
        // until run returns.
        zmfc::DialogScript::push(IDD_SPLITDWG,
                                 [act](zmfc::DialogDriver& d)
                                 {
                                     auto* dlg = dynamic_cast<CSplitDwgDlg*>(d.dialog());
                                     ASSERT_NE(dlg, nullptr);
                                     act(*dlg, d);
                                 });
        run(L"bdct");
    }
    // The naming options outlive a dialog; a test that relies on them sets them.
    static void nameByBoth(zmfc::DialogDriver& d)
    {
        // Call this before reading the file names: changing a box rebuilds them, as the first test
        // shows when 二层平面-S-01.dwg becomes 二层平面.dwg.
        d.check(IDC_SPLIT_BYNAME, BST_CHECKED);
        d.check(IDC_SPLIT_BYNO, BST_CHECKED);
    }
    // Copies one grid column from top to bottom. Column 0 holds the file name and column 1 the
    // drawing name; column 3 carries the view button.
    std::vector<std::wstring> cells(CSplitDwgDlg& dlg, int col)
    {
        std::vector<std::wstring> out;
        for (int r = 0; r < dlg.m_grid.GetRowNum(); ++r)
            out.push_back(static_cast<const wchar_t*>(dlg.m_grid.GetCell(r, col).GetText()));
        return out;
    }
    // Loads a sheet into a database of its own, apart from the open documents. The path is
    // relative to root and uses forward slashes, such as C/Work/one.dwg. Null means the file could
    // not be read as a drawing, so callers assert on it before going on.
    std::unique_ptr<AcDbDatabase> readSheet(const std::string& rel)
    {
        // readDwgFile needs a database built without the default contents, hence the false; the
        // true keeps it from being tied to a document.
        auto sheet = std::make_unique<AcDbDatabase>(false, true);
        if (sheet->readDwgFile(HostPathToWin(root + "/" + rel).c_str()) != Acad::eOk)
            return nullptr;
        return sheet;
    }
    // Lists the model space entities that are not erased. The pointers belong to the sheet's
    // database and end with it, so the unique_ptr from readSheet must outlive them.
    static std::vector<AcDbEntity*> entities(AcDbDatabase* sheet)
    {
        std::vector<AcDbEntity*> out;
        auto* ms = AcDbBlockTableRecord::cast(zhost::peekObject(sheet->modelSpaceId()));
        for (const AcDbObjectId& id : ms->zhostEntityIds())
            if (auto* e = AcDbEntity::cast(zhost::peekObject(id)); e && !e->isErased())
                out.push_back(e);
        return out;
    }
    // Looks up an object in the named objects dictionary. The result is null both when the name is
    // missing and when the object there is of another class, and it belongs to the sheet.
    template <class T> static T* entry(AcDbDatabase* sheet, const wchar_t* name)
    {
        auto* nod = AcDbDictionary::cast(zhost::peekObject(sheet->namedObjectsDictionaryId()));
        AcDbObjectId id;
        if (!nod || nod->getAt(name, id) != Acad::eOk)
            return nullptr;
        return T::cast(zhost::peekObject(id));
    }

    // Three frames: a polyline on TITLE, a block frame on 图框 and a block
    // frame nested in it; two title blocks; a line crossing both kept
    // frames and one outside them all.
    void makePlan()
    {
        frame1 = addRect(0, 0, 420, 297, L"TITLE");
        frame2 = addFrameBlock(10000, 0, 1.0, L"图框");
        // At a quarter of the size the border measures 105 x 74.25 and spans x 10100 to 10205 and
        // y 50 to 124.25, wholly within the frame before it, which spans 10000 to 10420 and 0 to
        // 297.
        nested = addFrameBlock(10100, 50, 0.25, L"图框");
        // The first frame gets the higher number, so sorting by number reverses the order in which
        // the frames were drawn. A list left in drawing order would show up in the tests.
        addTitleBlock(300, 10, {{L"图名", L"一层平面"}, {L"图号", L"S-02"}});
        addTitleBlock(10300, 10, {{L"图名", L"二层平面"}, {L"图号", L"S-01"}});
        inside1 = append(new AcDbCircle(AcGePoint3d(100, 100, 0), AcGeVector3d::kZAxis, 20), L"WALL");
        inside2 = append(new AcDbCircle(AcGePoint3d(10100, 100, 0), AcGeVector3d::kZAxis, 30), L"WALL");
        // The line starts 20 units inside the right edge of the first frame and ends 50 units
        // inside the left edge of the second, so it belongs to both.
        across = append(new AcDbLine(AcGePoint3d(400, 150, 0), AcGePoint3d(10050, 150, 0)), L"WALL");
        outside = append(new AcDbLine(AcGePoint3d(5000, 5000, 0), AcGePoint3d(5100, 5100, 0)), L"WALL");
        // The slash cannot stand in a file name, so picking this text also exercises its
        // replacement.
        pickText = append(new AcDbText(AcGePoint3d(50, 250, 0), L"三层/平面", AcDbObjectId(), 5), L"TEXT");
    }
    // Ids are kept and not pointers, because append closes each entity. They stay null until
    // makePlan runs.
    AcDbObjectId frame1, frame2, nested, inside1, inside2, across, outside, pickText;
};

// Follows one split from the prompt to the reopened sheets. Drawing settings, configuration
// objects and text style fonts are changed first, so their values in the sheets show that they
// were carried over from the source.
TEST_F(SplitDrawingTest, SplitsEveryFrameIntoItsOwnSheetThroughTheDialog)
{
    makePlan();
    // SpNoSign is the text placed between name and number, which gives 二层平面-S-01.dwg.
    writeTitleFrameXml("NoTag=\"图号\" NameTag=\"图名\" SpNoSign=\"-\"");
    db()->setLtscale(50);
    {
        TDbConfig* cfg = GetDwgGlobal(AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        cfg->SetScale(50);
        cfg->SetScale2(2.5);
        cfg->SetWallFill(1);
        cfg->SetColumnFill(2);
        cfg->SetFlags(0x100 | 0x1);
        cfg->SetR2(0.572);
        // Objects opened for write are closed before the drawing is saved and the command opens
        // them again.
        cfg->close();
        AcDbDictionary* nod = nullptr;
        ASSERT_EQ(db()->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
        auto* ps = new TDbPsConfig;
        ps->SetLengthDecimals(2);
        AcDbObjectId psId;
        ASSERT_EQ(nod->setAt(TDbPsConfig::DictName(), ps, psId), Acad::eOk);
        ps->close();
        nod->close();
        AcDbTextStyleTable* st = nullptr;
        ASSERT_EQ(db()->getTextStyleTable(st, AcDb::kForRead), Acad::eOk);
        // The id stays usable after the table is closed, and is used below to open the style
        // itself.
        AcDbObjectId standard = st->zhostFind(L"STANDARD");
        st->close();
        AcDbTextStyleTableRecord* style = nullptr;
        ASSERT_EQ(acdbOpenObject(style, standard, AcDb::kForWrite), Acad::eOk);
        style->setFileName(L"tssdeng.shx");
        style->setBigFontFileName(L"hztxt.shx");
        style->close();
    }
    saveSource();
    // Enter accepts the whole drawing at the frame prompt. The pick waits for the second prompt,
    // which comes up when the view button is pressed, so the answers must be queued in this order.
    input().enter().pick(pickText);

    std::vector<std::wstring> shown, afterPick, afterNumberOff;
    split(
        [&](CSplitDwgDlg& dlg, zmfc::DialogDriver& d)
        {
            EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(d.text(IDC_SPLIT_FOLDER))), L"C:\\WORK\\");
            EXPECT_EQ(d.checked(IDC_SPLIT_BYNAME), 1);
            EXPECT_EQ(d.checked(IDC_SPLIT_BYNO), 1);
            EXPECT_EQ(d.checked(IDC_SPLIT_OPEN), 0);
            shown = cells(dlg, 0);
            // The view button on the second row: the picked text names it.
            EXPECT_TRUE(dlg.m_grid.PressCellButton(1, 3));
            // Row 1 is the frame numbered S-02. The picked 三层/平面 replaces its name part with the
            // slash turned into an underscore, and the number stays.
            afterPick = cells(dlg, 0);
            // Dropping the number drops the separator too, while the name picked a moment ago is
            // kept.
            EXPECT_TRUE(d.check(IDC_SPLIT_BYNO, BST_UNCHECKED));
            afterNumberOff = cells(dlg, 0);
            // Typed last, so that no later change of an option can rebuild the name. The capital
            // extension is kept in the file that is read back below.
            EXPECT_TRUE(dlg.m_grid.EditCell(0, 0, L"typed.DWG"));
            EXPECT_TRUE(d.ok());
        });
    // Sorted by number: S-01 first; the nested frame and the title blocks
    // (inside their frames) are dropped.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"二层平面-S-01.dwg", L"一层平面-S-02.dwg"}))
        << WideToUtf8(transcript());
    EXPECT_EQ(afterPick, (std::vector<std::wstring>{L"二层平面-S-01.dwg", L"三层_平面-S-02.dwg"}));
    EXPECT_EQ(afterNumberOff, (std::vector<std::wstring>{L"二层平面.dwg", L"三层_平面.dwg"}));
    EXPECT_TRUE(transcriptHas(L"请选择备档图框范围(图框外框形式仅支持PLine和块):<整图>")) << transcript();
    EXPECT_TRUE(transcriptHas(L"请选择图名对象:<退出>"));

    // Row 0 was the frame numbered S-01, so typed is the sheet of the second frame and third that
    // of the first.
    auto typed = readSheet("C/Work/typed.DWG");
    auto third = readSheet("C/Work/三层_平面.dwg");
    ASSERT_TRUE(typed);
    ASSERT_TRUE(third);
    {
        std::ifstream in(root + "/C/Work/typed.DWG");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // AC1024 is the version mark of the 2010 DWG format; the test looks for it anywhere in the
        // file.
        EXPECT_NE(all.find("AC1024"), std::string::npos);
    }
    // Frame 2's sheet: the frame block at its place, its circle, the
    // crossing line, the nested frame; not frame 1's circle nor the outside line.
    auto has = [](AcDbDatabase* sheet, std::function<bool(AcDbEntity*)> pred)
    {
        for (AcDbEntity* e : entities(sheet))
            if (pred(e))
                return true;
        return false;
    };
    // Builds a predicate for has. The x is captured by value because the returned lambda outlives
    // this call; y is 100 for both circles of the plan.
    auto circleAt = [](double x)
    {
        return [x](AcDbEntity* e)
        {
            auto* c = AcDbCircle::cast(e);
            return c && c->center() == AcGePoint3d(x, 100, 0);
        };
    };
    auto isAcross = [](AcDbEntity* e)
    {
        auto* l = AcDbLine::cast(e);
        // Matching the source start point also shows that the line was not trimmed: in the second
        // frame's sheet it still begins at x 400, far outside that frame.
        return l && l->startPoint() == AcGePoint3d(400, 150, 0);
    };
    auto isOutside = [](AcDbEntity* e)
    {
        auto* l = AcDbLine::cast(e);
        return l && l->startPoint() == AcGePoint3d(5000, 5000, 0);
    };
    auto frameRefAt = [](double x)
    {
        return [x](AcDbEntity* e)
        {
            auto* r = AcDbBlockReference::cast(e);
            return r && r->position() == AcGePoint3d(x, 0, 0);
        };
    };
    EXPECT_TRUE(has(typed.get(), circleAt(10100)));
    EXPECT_TRUE(has(typed.get(), isAcross));
    EXPECT_TRUE(has(typed.get(), frameRefAt(10000))) << "the frame at source coordinates";
    EXPECT_FALSE(has(typed.get(), circleAt(100)));
    EXPECT_FALSE(has(typed.get(), isOutside));
    EXPECT_TRUE(has(third.get(), circleAt(100)));
    EXPECT_TRUE(has(third.get(), isAcross)) << "a crossing entity goes into both sheets";
    EXPECT_FALSE(has(third.get(), circleAt(10100)));
    // The outline of the first frame is a polyline and goes into its own sheet along with the
    // contents.
    EXPECT_TRUE(has(third.get(), [](AcDbEntity* e) { return AcDbPolyline::cast(e) != nullptr; }));

    for (AcDbDatabase* sheet : {typed.get(), third.get()})
    {
        EXPECT_DOUBLE_EQ(sheet->ltscale(), 50.0);
        auto* cfg = entry<TDbConfig>(sheet, L"ZOR_DBCONFIG");
        ASSERT_NE(cfg, nullptr);
        EXPECT_DOUBLE_EQ(cfg->GetScale(), 50);
        EXPECT_DOUBLE_EQ(cfg->GetScale2(), 2.5);
        EXPECT_EQ(cfg->GetWallFill(), 1);
        EXPECT_EQ(cfg->GetColumnFill(), 2);
        // The mask checks the one bit of interest; the lower bit set in the source is left out of
        // the comparison.
        EXPECT_EQ(cfg->GetFlags() & 0x100, 0x100);
        EXPECT_NEAR(cfg->GetR1(), 2.0, 1e-9);
        // The source set no references, so each slot must come out null.
        for (int i = 0; i < TDbConfig::kRefCount; ++i)
            EXPECT_TRUE(cfg->GetRefId(i).isNull());
        auto* ps = entry<TDbPsConfig>(sheet, L"ZOR_DBPSCONFIG");
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->GetLengthDecimals(), 2);
        AcDbTextStyleTable* st = nullptr;
        ASSERT_EQ(sheet->getTextStyleTable(st, AcDb::kForRead), Acad::eOk);
        auto* style = AcDbTextStyleTableRecord::cast(zhost::peekObject(st->zhostFind(L"STANDARD")));
        // Closed ahead of the assertion, which would leave the test early and keep the table open.
        st->close();
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->fileName(), L"tssdeng.shx");
        EXPECT_EQ(style->bigFontFileName(), L"hztxt.shx");
    }
    // Each sheet was opened, zoomed, saved again (its backup the first
    // save) and closed; the split drawing is current again.
    EXPECT_TRUE(fs::exists(root + "/C/Work/typed.bak"));
    // One quick save for each of the two sheets.
    EXPECT_EQ(records(L"qsave").size(), 2u);
    EXPECT_EQ(count(L"zoom"), 2u + 0u) << transcript();
    EXPECT_EQ(acDocManager->documentCount(), 1);
    EXPECT_EQ(std::wstring(curDoc()->fileName()), L"C:\\Work\\plan.dwg");
    // Compares the last three characters, since the record begins with the path of the drawing.
    EXPECT_EQ(records(L"pipework").back().substr(records(L"pipework").back().size() - 3), L"off");
}
TEST_F(SplitDrawingTest, ADrawingWithoutFramesSaysSoAndOpensNoDialog)
{
    append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 0)), L"WALL");
    addRect(0, 0, 100, 100, L"WALL"); // a polyline, but not on a frame layer
    // Pushed directly, without split, as the dialog is not expected. If it did open, the handler
    // would cancel it and the pending count below would fall to 0.
    zmfc::DialogScript::push(IDD_SPLITDWG, [](zmfc::DialogDriver& d) { d.cancel(); });
    input().enter();
    run(L"bdct");
    EXPECT_TRUE(transcriptHas(L"\n未发现璇枢图框！"));
    EXPECT_EQ(zmfc::DialogScript::pending(), 1u) << "no dialog was shown";
}

// Esc at the frame prompt counts as the whole drawing, not as leaving the command. The two rows
// are the outer frames, as the nested one is dropped.
TEST_F(SplitDrawingTest, EscAtThePromptTakesEveryFrameAndCancelWritesNothing)
{
    makePlan();
    saveSource();
    input().esc();
    // Starts at -1 so that a handler that never ran cannot be taken for an empty grid.
    int rows = -1;
    split(
        [&](CSplitDwgDlg& dlg, zmfc::DialogDriver& d)
        {
            rows = dlg.m_grid.GetRowNum();
            d.cancel();
        });
    EXPECT_EQ(rows, 2);
    // Counts the directory entries; the one allowed is plan.dwg.
    EXPECT_EQ(std::distance(fs::directory_iterator(root + "/C/Work"), fs::directory_iterator()), 1)
        << "only the split drawing itself";
    ASSERT_FALSE(records(L"pipework").empty());
    EXPECT_EQ(records(L"pipework").back(), L"C:\\Work\\plan.dwg off")
        << "the pipe work stops after Cancel too";
}

TEST_F(SplitDrawingTest, ASelectionLimitsTheFramesAndOpenSheetsStayOpen)
{
    makePlan();
    saveSource();
    // The selection holds the first frame alone and Enter closes it, so the second frame gets no
    // row although it is in the drawing.
    input().select({frame1}).enter();
    std::vector<std::wstring> names;
    split(
        [&](CSplitDwgDlg& dlg, zmfc::DialogDriver& d)
        {
            nameByBoth(d);
            names = cells(dlg, 0);
            d.check(IDC_SPLIT_OPEN, BST_CHECKED);
            d.ok();
        });
    // Without a TTitleFrame.xml nothing goes between name and number.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"一层平面S-02.dwg"}));
    ASSERT_TRUE(readSheet("C/Work/一层平面S-02.dwg"));
    // The two documents are the source and its single sheet; the source must still be the current
    // one.
    EXPECT_EQ(acDocManager->documentCount(), 2) << "the sheet stays open";
    EXPECT_EQ(std::wstring(curDoc()->fileName()), L"C:\\Work\\plan.dwg");
}

TEST_F(SplitDrawingTest, AFrameWithoutAreaGetsNoRowAndAnEmptyListWritesNothing)
{
    // A height of 0 puts the four vertices on one line: the outline is on a frame layer but
    // encloses nothing.
    addRect(0, 0, 420, 0, L"TITLE");
    saveSource();
    input().enter();
    int rows = -1, result = 0;
    split(
        [&](CSplitDwgDlg& dlg, zmfc::DialogDriver& d)
        {
            rows = dlg.m_grid.GetRowNum();
            d.ok();
            // Read inside the handler, while the dialog driver is at hand. OK on an empty list
            // ends the dialog normally with IDOK and leaves the folder unchanged.
            result = d.result();
        });
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::distance(fs::directory_iterator(root + "/C/Work"), fs::directory_iterator()), 1);
}

TEST_F(SplitDrawingTest, TheDialogRefusesBadNamesDuplicatesAndAMissingFolder)
{
    makePlan();
    saveSource();
    // An empty folder field leaves the dialog's default in place, a single space clears the edit
    // box, and other text is typed in. Messages count rows from 1, so a bad name in grid row 1 is
    // reported as 第 2 行.
    struct Case
    {
        const char* what;
        std::wstring row0, row1, folder, message;
    } cases[] = {
        {"a name the file system takes as another's", L"a.dwg", L"A.DWG", L"",
         L"dwg文件名称有相同的,请修改!"},
        {"a path in a name", L"a.dwg", L"..\\b.dwg", L"", L"第 2 行dwg文件名称包含“/:;*?<>|”,请修改!"},
        {"a device name", L"CON.dwg", L"b.dwg", L"", L"第 1 行dwg文件名称包含“/:;*?<>|”,请修改!"},
        {"no folder", L"a.dwg", L"b.dwg", L" ", L"拆分文件存放路径不存在,请重新指定!"},
        {"a missing folder", L"a.dwg", L"b.dwg", L"C:\\Nowhere\\", L"拆分文件存放路径不存在,请重新指定!"},
    };
    for (const Case& c : cases)
    {
        // The command runs anew for each case and asks for the frames again, so each pass needs
        // its own Enter.
        input().enter();
        bool stayedOpen = false;
        split(
            [&](CSplitDwgDlg& dlg, zmfc::DialogDriver& d)
            {
                EXPECT_TRUE(dlg.m_grid.EditCell(0, 0, c.row0.c_str()));
                EXPECT_TRUE(dlg.m_grid.EditCell(1, 0, c.row1.c_str()));
                if (!c.folder.empty())
                    d.type(IDC_SPLIT_FOLDER, c.folder == L" " ? L"" : c.folder.c_str());
                d.ok();
                // A refused OK leaves the dialog open. The Cancel after it ends the dialog so that
                // the command can finish and the next case can start.
                stayedOpen = !d.ended();
                d.cancel();
            });
        EXPECT_TRUE(stayedOpen) << c.what;
        ASSERT_FALSE(records(L"messagebox").empty()) << c.what;
        // The last record is the message of this case, as earlier cases leave theirs in the list.
        EXPECT_EQ(records(L"messagebox").back(), c.message) << c.what;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(root + "/C/Work"), fs::directory_iterator()), 1);
    // The name ..\b.dwg, taken relative to C:\Work, would have landed here, one folder up.
    EXPECT_FALSE(fs::exists(root + "/C/b.dwg"));
}

TEST_F(SplitDrawingTest, TheFolderPickerSetsTheFolderAndACancelLeavesIt)
{
    makePlan();
    saveSource();
    fs::create_directories(root + "/D/Sheets");
    // Answers are used in the order they are queued: the first click on Browse is cancelled, the
    // second returns the folder.
    zwin::AnswerFolderCancel();
    zwin::AnswerFolder(L"D:\\Sheets");
    input().enter();
    std::wstring afterCancel, afterPick;
    split(
        [&](CSplitDwgDlg&, zmfc::DialogDriver& d)
        {
            nameByBoth(d);
            // Typed without a closing backslash, so that a rewrite of the field after the
            // cancelled pick would be noticed.
            d.type(IDC_SPLIT_FOLDER, L"C:\\WORK");
            d.click(IDC_SPLIT_BROWSE);
            afterCancel = static_cast<const wchar_t*>(d.text(IDC_SPLIT_FOLDER));
            d.click(IDC_SPLIT_BROWSE);
            afterPick = static_cast<const wchar_t*>(d.text(IDC_SPLIT_FOLDER));
            d.ok();
        });
    EXPECT_EQ(afterCancel, L"C:\\WORK") << "a cancelled pick adds no backslash";
    EXPECT_EQ(afterPick, L"D:\\Sheets\\");
    EXPECT_TRUE(readSheet("D/Sheets/二层平面S-01.dwg"));
}

TEST_F(SplitDrawingTest, APickedMultiLineTextGivesItsPlainText)
{
    makePlan();
    auto* mt = new AcDbMText;
    mt->setLocation(AcGePoint3d(60, 200, 0));
    // The braces and the \f code set a font for part of the text, and \P is a paragraph break. The
    // plain text drops the formatting and turns the break into a newline.
    mt->setContents(L"{\\fSimSun|b0;四层}\\P平面");
    AcDbObjectId mtext = append(mt, L"TEXT");
    saveSource();
    input().enter().pick(mtext);
    std::wstring name;
    split(
        [&](CSplitDwgDlg& dlg, zmfc::DialogDriver& d)
        {
            dlg.m_grid.PressCellButton(1, 3);
            // Reads column 1, where the newline is still present in the drawing name.
            name = cells(dlg, 1)[1];
            d.cancel();
        });
    EXPECT_EQ(name, L"四层\n平面");
}

TEST_F(SplitDrawingTest, AFailedSaveOrATooLongPathIsReportedAndNothingIsOpened)
{
    makePlan();
    saveSource();
    // A folder where the sheet's file would go: the save cannot replace it.
    fs::create_directories(root + "/C/Work/二层平面S-01.dwg");
    const std::wstring longName = std::wstring(250, L'长') + L".dwg";
    input().enter();
    split(
        [&](CSplitDwgDlg& dlg, zmfc::DialogDriver& d)
        {
            nameByBoth(d);
            // Each row fails for its own reason: row 0 runs into the folder that bears its name,
            // row 1 has the long path. Both messages must appear, so the first failure does not
            // stop the loop.
            dlg.m_grid.EditCell(1, 0, longName.c_str());
            d.ok();
        });
    EXPECT_TRUE(transcriptHas(L"\n保存失败，未拆分: C:\\WORK\\二层平面S-01.dwg"));
    EXPECT_TRUE(transcriptHas(L"\n文件路径过长，未拆分: C:\\WORK\\" + longName));
    EXPECT_TRUE(records(L"qsave").empty()) << "no open request was made";
    EXPECT_EQ(acDocManager->documentCount(), 1);
}

// Calls HideDialog directly on a dialog made with Create, so no modal loop is running and both
// windows can be inspected between the steps.
TEST_F(SplitDrawingTest, HideDialogHandsTheHostWindowBackAndTakesItAgain)
{
    CWnd* host = acedGetAcadFrame();
    ASSERT_NE(host, nullptr);
    CSplitDwgDlg dlg(host);
    ASSERT_TRUE(dlg.Create(IDD_SPLITDWG, host));
    dlg.ShowWindow(SW_SHOW);
    host->EnableWindow(FALSE); // as a modal dialog leaves its parent
    // A 1 hides the dialog and enables the host window so the user can pick in the drawing; the 0
    // below reverses both and makes the dialog active again.
    HideDialog(&dlg, 1);
    EXPECT_TRUE(host->IsWindowEnabled());
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(CWnd::GetActiveWindow(), host);
    HideDialog(&dlg, 0);
    EXPECT_FALSE(host->IsWindowEnabled());
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.IsWindowEnabled());
    EXPECT_EQ(CWnd::GetActiveWindow(), &dlg);
    // The host window is the session's, not the test's, so it is enabled again before the dialog
    // goes.
    host->EnableWindow(TRUE);
    dlg.DestroyWindow();
}

// Three references are set in the source: one enabled, one disabled and one extra. The enabled one
// must reach the sheet, pointing at a copy there, and the other two must be null.
TEST_F(SplitDrawingTest, EnabledConfigurationReferencesComeAlongIntoTheSheet)
{
    makePlan();
    AcDbObjectId refBlock = addBlock(L"REFBLK");
    // One line in the block lets the count at the end tell a full copy from an empty definition of
    // the same name.
    append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 5, 0)), nullptr, refBlock);
    AcDbObjectId other = addBlock(L"OTHERBLK");
    {
        TDbConfig* cfg = GetDwgGlobal(AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        cfg->SetRefId(0, refBlock);
        cfg->SetRefEnable(0, 1);
        cfg->SetRefId(1, other);
        cfg->SetRefEnable(1, 0);
        cfg->SetExtraRefId(0, other);
        cfg->close();
    }
    saveSource();
    input().select({frame1}).enter();
    split(
        [&](CSplitDwgDlg& dlg, zmfc::DialogDriver& d)
        {
            // With both naming options off the file name comes from the edit below, so the sheet's
            // path does not depend on the title block.
            d.check(IDC_SPLIT_BYNAME, BST_UNCHECKED);
            d.check(IDC_SPLIT_BYNO, BST_UNCHECKED);
            dlg.m_grid.EditCell(0, 0, L"one.dwg");
            d.ok();
        });
    auto sheet = readSheet("C/Work/one.dwg");
    ASSERT_TRUE(sheet);
    auto* cfg = entry<TDbConfig>(sheet.get(), L"ZOR_DBCONFIG");
    ASSERT_NE(cfg, nullptr);
    AcDbObjectId got = cfg->GetRefId(0);
    ASSERT_FALSE(got.isNull());
    // An id carried over unchanged would still point into the source drawing; this one must belong
    // to the sheet's own database.
    EXPECT_EQ(got.database(), sheet.get());
    auto* b = AcDbBlockTableRecord::cast(zhost::peekObject(got));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), L"REFBLK");
    EXPECT_EQ(b->zhostEntityIds().size(), 1u);
    EXPECT_TRUE(cfg->GetRefId(1).isNull()) << "a reference not enabled stays out";
    EXPECT_TRUE(cfg->GetExtraRefId(0).isNull());
}

} // namespace
