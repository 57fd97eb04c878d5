// The console host with the module, as a draughtsman runs it: a drawing made
// here and saved, a script that answers every interaction in its order, the
// transcript and the drawing the script saved.
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/win/codepage.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/HostRun.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace
{
// Each test plays a script to a separate host process and checks its transcript, its exit status
// and the files it wrote. Where a drawing is needed, it is built in this process with addLine(),
// saved with saveDrawing() and passed to host(). The handles addLine() returns tie the stages
// together: the script picks entities by them, and withEntity() finds the same entities in the
// result. The layer and entity helpers read the session's current drawing, so open() must come
// before them.
class ZapiHostTest : public SessionTest
{
protected:
    // Asks the session each time instead of keeping a pointer, because open() changes which
    // drawing is current.
    AcDbDatabase* db() { return session().database(); }

    // Does nothing when the layer is already there, so several lines can share one. It returns
    // void because ASSERT_EQ can only leave a void function; helpers that return a value use
    // EXPECT_EQ instead.
    void makeLayer(const wchar_t* name)
    {
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(db()->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        if (!table->has(name))
        {
            auto* rec = new AcDbLayerTableRecord;
            rec->zhostRename(name);
            EXPECT_EQ(table->add(rec), Acad::eOk);
            rec->close();
        }
        table->close();
    }
    // A line on the layer; its handle, as a script names it.
    std::string addLine(const wchar_t* layer, double y)
    {
        // The layer has to exist before setLayer() below can put the line on it.
        makeLayer(layer);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(100, y, 0));
        AcDbObjectId id;
        // Appending fills in the id, and the handle returned at the end is read from that id.
        EXPECT_EQ(space->appendAcDbEntity(id, line), Acad::eOk);
        EXPECT_EQ(line->setLayer(layer), Acad::eOk);
        line->close();
        space->close();
        return WideToUtf8(id.handle().text());
    }
    // The drawing made so far, saved where the host opens it.
    std::string saveDrawing()
    {
        std::string path = root + "/in.dxf";
        EXPECT_TRUE(session().saveDrawing(Utf8ToWide(path)));
        return path;
    }

    // Binary mode keeps GBK bytes and \r\n as given, which the settings test compares exactly. An
    // existing file is replaced, so s.zs holds only the latest script; the folder must already
    // exist.
    std::string write(const std::string& name, const std::string& text)
    {
        std::string path = root + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The electrical product on the test's drive root with its support folder.
    HostRun host(const std::string& script, const std::string& drawing = "")
    {
        // Both pieces end in a space because the script's path is appended last. Runs within one
        // test share host.reg, so a second run starts from the registry file the first one left.
        std::string args = "--product 16 --root " + root + " --registry " + root +
                           "/host.reg --search 'C:\\Support' --module " ZAPI_BIN_DIR "/zor_public.arx ";
        if (!drawing.empty())
            args += "--drawing " + drawing + " ";
        return RunZapiHost(ZAPI_BIN_DIR, args + write("s.zs", script));
    }

    // The saved drawing, opened in this process.
    AcDbDatabase* open(const std::string& path)
    {
        std::wstring error;
        EXPECT_NE(session().openDrawing(Utf8ToWide(path), &error), nullptr) << WideToUtf8(error);
        return db();
    }
    bool hasLayer(const wchar_t* name)
    {
        AcDbLayerTable* table = nullptr;
        if (db()->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
            return false;
        bool has = table->has(name);
        table->close();
        return has;
    }
    // A layer that is not in the table reads as not off: the && stops before rec is used, and rec
    // stays null so it is not closed.
    bool layerIsOff(const wchar_t* name)
    {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db()->getLayerTable(table, AcDb::kForRead), Acad::eOk);
        AcDbLayerTableRecord* rec = nullptr;
        bool off = table->getAt(name, rec, AcDb::kForRead) == Acad::eOk && rec->isOff();
        if (rec)
            rec->close();
        table->close();
        return off;
    }
    // Opens the entity for reading, hands it to fn and closes it before returning. fn must accept
    // null, which it gets when the entity could not be opened, and must not return anything that
    // points into the entity.
    template <class Fn> auto withEntity(const std::string& handle, Fn fn)
    {
        AcDbObjectId id;
        EXPECT_EQ(db()->getAcDbObjectId(id, false, AcDbHandle(Utf8ToWide(handle).c_str())), Acad::eOk);
        AcDbEntity* ent = nullptr;
        EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForRead), Acad::eOk);
        auto result = fn(ent);
        if (ent)
            ent->close();
        return result;
    }
    std::wstring layerOf(const std::string& handle)
    {
        // The name is copied into a string while the entity is still open, and both branches give
        // the same type so that the lambda's return type can be deduced.
        return withEntity(handle,
                          [](AcDbEntity* e) { return e ? std::wstring(e->layer()) : std::wstring(); });
    }
    static bool has(const HostRun& r, const std::string& text)
    {
        return r.out.find(text) != std::string::npos;
    }
};

// Both answers run on the same input and save to files of their own, so neither run sees the
// other's result. After yes, layer A is gone and its line is on B; after no, both lines are where
// they were.
TEST_F(ZapiHostTest, TheLayerMergeIsAnsweredYesOrNo)
{
    const std::string source = addLine(L"A", 0);
    const std::string target = addLine(L"B", 10);
    const std::string drawing = saveDrawing();
    const std::string question =
        "** message box \"zapi\" [Yes No]: 您确定要把A图层合并到B图层上吗? 且删除A图层? -> ";
    for (bool yes : {true, false})
    {
        const std::string out = root + (yes ? "/yes.dxf" : "/no.dxf");
        HostRun r = host("hbtc\npick " + source + "\npick " + target + "\nanswer " + (yes ? "yes" : "no") +
                             "\nsave " + out + "\n",
                         drawing);
        EXPECT_EQ(r.status, 0) << r.out;
        // The transcript puts the answer right after the arrow, so this one search covers the
        // wording, the buttons and the reply. It also guards the order check that follows: a
        // question that was not found would give npos, the largest position, and pass there.
        EXPECT_TRUE(has(r, question + (yes ? "Yes\n" : "No\n"))) << r.out;
        // Where it happened: after the second pick's prompt.
        EXPECT_LT(r.out.find("请选择要合并到图层(目标)上的任意图元"), r.out.find(question)) << r.out;
        open(out);
        EXPECT_EQ(hasLayer(L"A"), !yes);
        EXPECT_EQ(layerOf(source), yes ? L"B" : L"A");
        EXPECT_EQ(layerOf(target), L"B");
    }
}

// Three runs share one exchange folder: an export, an import after the exchanged file has been
// altered, and an export cancelled at the folder picker.
TEST_F(ZapiHostTest, SettingsGoOutAndComeBackThroughTheFolderPicker)
{
    std::filesystem::create_directories(root + "/C/Exchange");
    const std::string layers = root + "/C/Support/layerdef.dat";
    write("C/Support/layerdef.dat", WideToGbk(L"墙体 墙体 1 Continuous 建筑\r\n"));
    // Export the initial settings and the layer standard into a folder of our own.
    HostRun r = host("dcsz\n"
                     "dialog 9092: check 2017 1; check 2065 1; ok\n"
                     "folder C:\\Exchange\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "** dialog \"导出设置\" (9092) opens")) << r.out;
    EXPECT_TRUE(has(r, "** folder picker \"指定保存目录\" -> C:\\Exchange\n")) << r.out;
    EXPECT_TRUE(has(r, "已经完成导出设置")) << r.out;
    // Windows names: the module spells the standard's file in capitals.
    std::vector<std::string> exported;
    // Directory iteration has no fixed order, so the names are sorted before comparing. Capitals
    // sort ahead of small letters, which puts LAYERDEF.DAT before setting.ini. The comparison is
    // exact, so an extra file would fail too.
    for (const auto& e : std::filesystem::directory_iterator(root + "/C/Exchange"))
        exported.push_back(e.path().filename().string());
    std::sort(exported.begin(), exported.end());
    ASSERT_EQ(exported, (std::vector<std::string>{"LAYERDEF.DAT", "setting.ini"})) << r.out;

    // What comes back in is what the exchange folder holds.
    write("C/Exchange/LAYERDEF.DAT", WideToGbk(L"轴线 轴线 1 DASHED 建筑\r\n"));
    // The exchanged file now names a different layer from the one in the support folder, so an
    // import that did nothing cannot pass. The 2 answers the command's own prompt before the
    // folder is asked for.
    r = host("drsz\n2\nfolder C:\\Exchange\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "** folder picker \"指定导入目录\" -> C:\\Exchange\n")) << r.out;
    EXPECT_TRUE(has(r, "已经完成导入设置")) << r.out;
    std::ifstream in(layers, std::ios::binary);
    std::stringstream back;
    back << in.rdbuf();
    // The whole file is compared, so the import must replace the old layer line and not add to it.
    EXPECT_EQ(GbkToWide(back.str()), L"轴线 轴线 1 DASHED 建筑\r\n");

    // Cancelled, nothing is exported and the transcript says so.
    std::filesystem::remove_all(root + "/C/Exchange");
    // Files from the first export would hide the result, so the folder is emptied. It is made
    // again because is_empty() throws on a path that does not exist.
    std::filesystem::create_directories(root + "/C/Exchange");
    r = host("dcsz\ndialog 9092: check 2065 1; ok\nfolder cancel\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "** folder picker \"指定保存目录\" -> Cancel\n")) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(root + "/C/Exchange"));
}

// Script lines are taken in order, so the message box is answered before the dialog line. The
// dialog still opens after the message, which shows that the missing file does not end the
// command.
TEST_F(ZapiHostTest, TheLayerStandardsMessagesAreInTheTranscript)
{
    // No userlayer.dbf on the search path: the office's layer dialog says so.
    HostRun r = host("DefineLayer\nanswer ok\ndialog 9091: cancel\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "** message box \"zapi\" [OK]: 对不起，没有发现userlayer.dbf文件！ -> OK\n")) << r.out;
    EXPECT_TRUE(has(r, "** dialog \"定义图层\" (9091) closes: Cancel")) << r.out;
}

// The first run switches off the picked line's layer through the bar. The second starts from that
// result, switches all layers on again, then hides the bar and clicks it once more.
TEST_F(ZapiHostTest, AClickOnTheLayerBarRunsItsCommand)
{
    // Only this handle is kept because the script picks this line; the WALL layer is there to show
    // that other layers stay on.
    const std::string axis = addLine(L"AXIS", 0);
    addLine(L"WALL", 10);
    const std::string drawing = saveDrawing();
    const std::string out = root + "/out.dxf";
    // The bar is shown between commands; its button sends the command,
    // whose prompt takes the next line.
    HostRun r = host("tcgj\n"
                     "dialog \"璇枢图层管理\": click 1118\n"
                     "pick " +
                         axis +
                         "\n"
                         "\"\"\n"
                         "save " +
                         out + "\n",
                     drawing);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "** docking bar \"璇枢图层管理\" (1115) shown")) << r.out;
    EXPECT_TRUE(has(r, "命令: CloseSelLayer")) << r.out;
    open(out);
    EXPECT_TRUE(layerIsOff(L"AXIS"));
    EXPECT_FALSE(layerIsOff(L"WALL"));

    // By its id too, and hidden again it takes no line.
    const std::string again = root + "/again.dxf";
    // The second tcgj hides the bar, so the click on the script's fourth line finds nothing to
    // take it. That is why the run ends with status 1 and the report names s.zs:4.
    r = host("tcgj\n"
             "dialog 1115: click 1120\n"
             "tcgj\n"
             "dialog 1115: click 1118\n"
             "save " +
                 again + "\n",
             out);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(has(r, "命令: OpenAllLayer")) << r.out;
    EXPECT_TRUE(has(r, "** docking bar \"璇枢图层管理\" (1115) hidden")) << r.out;
    EXPECT_TRUE(has(r, "s.zs:4: dialog 1115: click 1118 (no dialog 1115 was shown to take it)")) << r.out;
    // AXIS was off in the drawing this run opened, so finding it on proves the click by id worked.
    // It also shows that the save still ran after the line nobody took.
    open(again);
    EXPECT_FALSE(layerIsOff(L"AXIS"));
}

// If the save were taken while the command still waited for its selection, the file would lack the
// tag.
TEST_F(ZapiHostTest, LinesAreTakenInOrderSoTheSaveFollowsTheTag)
{
    const std::string line = addLine(L"A", 0);
    const std::string drawing = saveDrawing();
    const std::string out = root + "/tagged.dxf";
    HostRun r = host("SetNemraLayTag\nselect " + line + "\n\"\"\nsave " + out + "\n", drawing);
    EXPECT_EQ(r.status, 0) << r.out;
    open(out);
    // xData() returns a list that belongs to the caller, so it remains valid after withEntity()
    // closes the entity and must be released here.
    resbuf* xd = withEntity(line, [](AcDbEntity* e) { return e ? e->xData(L"LU-LAYER") : nullptr; });
    ASSERT_NE(xd, nullptr) << "saved before the tag was written";
    bool tagged = false;
    // Group code 1000 marks a string in extended data. The type is tested first because resval is
    // a union, and rstring is a pointer only for string entries.
    for (resbuf* rb = xd; rb; rb = rb->rbnext)
        tagged = tagged || (rb->restype == 1000 && std::wstring(rb->resval.rstring) == L"Nemra");
    acutRelRb(xd);
    EXPECT_TRUE(tagged);
}

// Covers a line nothing asked for, an unknown command and a failed action inside a dialog. Each
// must give status 1 and be listed by script line, yet leave the rest of the script to run.
TEST_F(ZapiHostTest, LinesNothingTookAndUnknownCommandsFailTheRunByTheirLine)
{
    const std::string out = root + "/after.dxf";
    struct Case
    {
        std::string script;
        std::string named; // in the list at the end
        std::string shown; // in the transcript, where it happened
    } cases[] = {
        {"yszt\ndialog 9999: ok\nsave " + out + "\n",
         "s.zs:2: dialog 9999: ok (no dialog 9999 was shown to take it)", "命令: yszt"},
        {"yszt\nnosuchcommand\nsave " + out + "\n", "s.zs:2: nosuchcommand (unknown command)",
         "未知命令\"NOSUCHCOMMAND\"。按 F1 查看帮助。"},
        {"yszt\nanswer yes\nsave " + out + "\n", "s.zs:2: answer yes (no messagebox asked for it)",
         "命令: yszt"},
        {"DefineLayer\nanswer ok\ndialog 9091: click 4242; cancel\nsave " + out + "\n",
         "s.zs:3: dialog 9091: click 4242; cancel (an action failed: no control 4242 in dialog 定义图层)",
         "** failed: no control 4242 in dialog 定义图层\n"},
    };
    for (const Case& c : cases)
    {
        // All cases save to the same path, so a file left by the previous one would otherwise
        // satisfy the last check.
        std::filesystem::remove(out);
        HostRun r = host(c.script);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(has(r, c.named)) << r.out;
        EXPECT_TRUE(has(r, c.shown)) << r.out;
        // The run goes on past the line.
        EXPECT_TRUE(std::filesystem::exists(out)) << r.out;
    }
}
} // namespace
