// The kernel's functions and globals: search path, layers, styles, spaces,
// guards, layer names and the product id.
#include "KSessionFixture.h"
#include "platform/host/hostcmd.h"
#include "platform/host/sysvars.h"
#include "platform/host/view.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/crt.h"

#include <fstream>
#include <set>

// Tests the kernel's globals and helper functions within a session, from start-up to selection.
// The fixture gives the session a product id of its own and can write support files into the
// folder that the session sees as C:\Support. Tests set up layers, styles, entities or typed
// input, call the kernel, and compare the returned status with what the drawing or the view then
// holds. Search path and product id are process-wide, so tear-down puts them back. A second
// fixture at the end tests the file search with no session at all.
class KFunctionsTest : public KSessionTest
{
protected:
    // The id must differ from the 1 that tear-down leaves in the global, or the start-up test
    // could not tell that the value was taken over.
    void customise(zhost::SessionOptions& o) override { o.productId = 16; }
    // Binary mode keeps the bytes as given, so line ends and text in a legacy code page reach the
    // kernel unchanged.
    void writeSupport(const std::string& name, const std::string& content)
    {
        std::ofstream(root + "/C/Support/" + name, std::ios::binary) << content;
    }
    // The globals are reset before the session closes; a search path left behind would hide the
    // session's own from the next test.
    void TearDown() override
    {
        ZorExport::ResetSearchPath();
        g_nProductId = 1;
        KSessionTest::TearDown();
    }
};

TEST_F(KFunctionsTest, FindFileOnTheSearchPathIgnoringCase)
{
    writeSupport("LayerDef.dat", "x");
    wchar_t path[256] = L"";
    EXPECT_EQ(ZorExport::FindFile(L"layerdef.dat", path), 1);
    // The first 11 characters, "C:\Support\", must match exactly. The file name may come back in
    // the spelling asked for or in that of the disk, so the whole path is compared ignoring case.
    EXPECT_EQ(std::wstring(path).substr(0, 11), L"C:\\Support\\");
    EXPECT_EQ(_wcsicmp(path, L"C:\\Support\\layerdef.dat"), 0);
    EXPECT_EQ(ZorExport::FindFile(L"LAYERDEF.DAT", path), 1);
    EXPECT_EQ(ZorExport::FindFile(L"missing.dbf", path), 0);
    EXPECT_EQ(ZorExport::FindFile(L"", path), 0);

    // A path given whole is taken as it is.
    EXPECT_EQ(ZorExport::FindFile(L"C:\\SUPPORT\\LAYERDEF.DAT", path), 1);

    // The kernel's own search path replaces the session's.
    ZorExport::SetSearchPath({L"C:\\Elsewhere"});
    EXPECT_EQ(ZorExport::FindFile(L"layerdef.dat", path), 0);
    TWCStringList folders;
    EXPECT_EQ(ZorExport::GetSearchPath(folders), 1);
    // The folder was given without a trailing backslash and is stored with one.
    EXPECT_STREQ(folders[0], L"C:\\Elsewhere\\");
}

TEST_F(KFunctionsTest, ProductIdIsTheSessionsFromStartUp)
{
    // The global is set to another value first, so that the 16 can only come from InitAol.
    g_nProductId = 1;
    InitAol(L"_ZOR");
    EXPECT_EQ(g_nProductId, 16);
    g_nProductId = 14;
    EXPECT_EQ(g_nProductId, 14);
    int id = g_nProductId;
    EXPECT_EQ(id, 14);
}

TEST_F(KFunctionsTest, StartUpFillsTheFolders)
{
    InitAol(L"_ZOR");
    ZorExport::InitGeLib(true);
    EXPECT_STREQ(ZorGeLib::g_sAppPath, L"C:\\bin\\");
    EXPECT_STREQ(ZorGeLib::g_sDwbPath, L"C:\\dwb\\");
    EXPECT_EQ(ZorGeLib::g_pCurrentDb.get(), db());
    EXPECT_STREQ(GetFullCmdName(L"TLoadConfig"), L"TLoadConfig");
    ZorGeLib::adsout << L"\n输出" << 12;
    EXPECT_TRUE(transcriptHas(L"\n输出12"));
}

TEST_F(KFunctionsTest, AddToSpacesAndStyles)
{
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    // The 1 asks for the entity to be closed after it is added, and a null database means the
    // session's drawing.
    AcDbObjectId id = ZorExport::AddToCurrentSpace(line, 1, nullptr);
    ASSERT_FALSE(id.isNull());
    TEntitySet last;
    ASSERT_TRUE(last.GetLast());
    EXPECT_EQ(last.GetId(), id);
    {
        TAcDbObjectPtr<AcDbLine> open(id, AcDb::kForWrite); // it was closed
        EXPECT_TRUE(!!open);
    }
    auto* open = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 2, 0));
    // With 0 the entity stays open for write and the caller has to close it; until then a second
    // open for write fails, as checked below.
    AcDbObjectId id2 = ZorExport::AddToModelSpace(open, 0, nullptr);
    ASSERT_FALSE(id2.isNull());
    EXPECT_TRUE(!TAcDbObjectPtr<AcDbLine>(id2, AcDb::kForWrite)); // still open for write
    open->close();
    EXPECT_TRUE(ZorExport::AddToCurrentSpace(nullptr).isNull());

    AcDbDatabase side(true, true);
    AcDbObjectId standard = ZorExport::GetTextStyleId(L"STANDARD", &side);
    EXPECT_FALSE(standard.isNull());
    EXPECT_EQ(standard, TSymbolTableRecord(L"STYLE", &side).GetId(L"Standard"));
    EXPECT_TRUE(ZorExport::GetTextStyleId(L"NOSUCH").isNull());
    auto* rec = new AcDbTextStyleTableRecord();
    rec->setName(L"HZ");
    rec->setFileName(L"hztxt.shx");
    AcDbObjectId hz = ZorExport::AddTextStyle(rec, 1, nullptr);
    ASSERT_FALSE(hz.isNull());
    EXPECT_EQ(ZorExport::GetTextStyleId(L"hz"), hz);
    EXPECT_STREQ(ZorExport::GetSymbolName(hz), L"HZ");
    auto* dup = new AcDbTextStyleTableRecord();
    dup->setName(L"HZ");
    EXPECT_EQ(ZorExport::AddTextStyle(dup, 1, nullptr), hz); // the duplicate is not leaked
}

TEST_F(KFunctionsTest, InitLayerTakesTheStandardColour)
{
    // Two lines give the count of 2 from InitLayers. The number after the layer name is its
    // colour, so WIRE_ILLUME gets 3, while NOT_STANDARD has no line here and gets 7.
    writeSupport("layerdef.dat", "\xD5\xD5\xC3\xF7 WIRE_ILLUME 3 CONTINUOUS ILLUME\r\n"
                                 "\xB6\xAF\xC1\xA6 WIRE_POWER 1 DASHED POWER\r\n");
    EXPECT_EQ(InitLayers(0), 2);
    AcDbObjectId illume = InitLayer(LAY_WIRE_ILLUME, 1);
    ASSERT_FALSE(illume.isNull());
    EXPECT_EQ(InitLayer(L"wire_illume"), illume); // found, not made again
    AcDbObjectId other = InitLayer(L"NOT_STANDARD", 1);
    TAcDbObjectPtr<AcDbLayerTableRecord> a(illume, AcDb::kForRead), b(other, AcDb::kForRead);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->colorIndex(), 3);
    EXPECT_EQ(b->colorIndex(), 7);
    EXPECT_TRUE(InitLayer(L"").isNull());
    EXPECT_EQ(ZorExport::GetLayerIdFromString(L"WIRE_ILLUME"), illume);
}

TEST_F(KFunctionsTest, StringVariableGuardRestores)
{
    // The layer has to exist first, since the host refuses a current layer that the drawing lacks,
    // as the last part of the test shows.
    InitLayer(L"WIRE", 1);
    auto clayer = []
    {
        // The host allocates the string and the caller frees it, so the text is copied before the
        // delete.
        resbuf rb{};
        acedGetVar(L"CLAYER", &rb);
        std::wstring v = rb.resval.rstring;
        delete[] rb.resval.rstring;
        return v;
    };
    {
        TPushVarStr guard(L"CLAYER", L"WIRE");
        EXPECT_TRUE(guard.IsSet());
        EXPECT_EQ(clayer(), L"WIRE");
    }
    // The guard's destructor has put back the "0" that was current when the guard was made.
    EXPECT_EQ(clayer(), L"0");
    TPushVarStr refused(L"CLAYER", L"NO_SUCH_LAYER");
    EXPECT_FALSE(refused.IsSet());
}

TEST_F(KFunctionsTest, DrawingScaleLivesInTheConfiguration)
{
    EXPECT_EQ(DocGetPScale(), 100.0);
    EXPECT_TRUE(DocSetPScale(50.0));
    EXPECT_EQ(DocGetPScale(), 50.0);
    // A scale of zero is refused and the 50 set before stays in force.
    EXPECT_FALSE(DocSetPScale(0.0));
    EXPECT_EQ(DocGetPScale(), 50.0);
}

TEST_F(KFunctionsTest, EntitiesByClassName)
{
    addLine(0, 0, 1, 0);
    AcDbObjectId c = addCircle(0, 0, 1);
    TPickEntSet set;
    EXPECT_EQ(ZorExport::GetEntByDxf(L"CIRCLE", set, 0), RTNORM);
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{c}));
    TPickEntSet none;
    // Finding nothing is reported as RTERROR, not as success with an empty set.
    EXPECT_EQ(ZorExport::GetEntByDxf(L"ZOR_SHEET", none, 0), RTERROR);
}

TEST(KLayerNames, DistinctValuesAndKindOrders)
{
    // insert() reports false in its second part for a name already seen, so the index in the
    // message is that of the repeat.
    std::set<std::wstring> seen;
    for (int i = 0; i < ZorLayers::LayerNameCount(); ++i)
        EXPECT_TRUE(seen.insert(ZorLayers::LayerNameAt(i)).second) << i;
    EXPECT_GE(ZorLayers::LayerNameCount(), 250);

    EXPECT_STREQ(LAY_WALL, L"WALL");
    EXPECT_STREQ(LAY_WIN, L"WINDOW");
    EXPECT_STREQ(LAY_COLU, L"COLUMN");
    // Identifiers and values cross over here: LAY_AXIS is "DOTE" while "AXIS" belongs to
    // LAY_DIMAX. Lining them up would change the layers that drawings use.
    EXPECT_STREQ(LAY_AXIS, L"DOTE");
    EXPECT_STREQ(LAY_DIMAX, L"AXIS");
    EXPECT_STREQ(LAY_SANIWARE, L"LVTRY");
    // The condition drawing's dialog shows these names beside its ticks and
    // its move buttons write "AXIS" and "STAIR" themselves.
    EXPECT_STREQ(LAY_STAIR, L"STAIR");
    EXPECT_STREQ(LAY_SPACE, L"SPACE");
    EXPECT_STREQ(LAY_PIPE_FEED, L"PIPE_FEED");

    // The kinds do not run in the order of the user numbers: 24 to 27 give USER15, USER13, USER12
    // and USER14. Sorting the table would move wires to other layers.
    struct Case
    {
        int kind;
        const wchar_t* layer;
    } wires[] = {{0, LAY_WIRE_ILLUME},   {17, LAY_WIRE_SOCKET}, {21, LAY_WIRE_OPTICAL_CABLE},
                 {22, LAY_WIRE_THUNDER}, {23, LAY_WIRE_GROUND}, {24, LAY_WIRE_USER15},
                 {25, LAY_WIRE_USER13},  {26, LAY_WIRE_USER12}, {27, LAY_WIRE_USER14},
                 {36, LAY_WIRE_USER24}},
      pipes[] = {{0, LAY_PIPE_FEED}, {14, LAY_PIPE_OTHER}, {17, LAY_PIPE_FEED2}, {34, LAY_PIPE_USER8}};
    for (const Case& c : wires)
        EXPECT_EQ(ZorLayers::WireLayer(c.kind), c.layer) << c.kind;
    for (const Case& c : pipes)
        EXPECT_EQ(ZorLayers::PipeLayer(c.kind), c.layer) << c.kind;
    EXPECT_EQ(ZorLayers::VPipeLayer(0), LAY_VPIPE_FEED);
    // Wire kinds run from 0 to 36, so 37 is the first beyond the end. Outside the range the answer
    // is null, which a caller must check before using it as text.
    EXPECT_EQ(ZorLayers::WireLayer(37), nullptr);
    EXPECT_EQ(ZorLayers::PipeLayer(-1), nullptr);

    // 37 names joined by commas need 36 commas. An unknown class gives an empty string and not
    // null.
    std::wstring wires37 = GetLayerNames(L"导线");
    EXPECT_EQ(std::count(wires37.begin(), wires37.end(), L','), 36);
    EXPECT_EQ(wires37.find(LAY_WIRE_SYSTEM), std::wstring::npos);
    EXPECT_STREQ(GetLayerNames(L"其它"), L"");
}

TEST_F(KFunctionsTest, UndoGuardBracketsOneGroup)
{
    EXPECT_EQ(zhost::undoGroupDepth(), 0);
    {
        // The constructor opens the group and the destructor closes it, so the inner block decides
        // what is undone together.
        TPushAcadUndo undo;
        EXPECT_EQ(zhost::undoGroupDepth(), 1);
    }
    EXPECT_EQ(zhost::undoGroupDepth(), 0);
}

TEST_F(KFunctionsTest, SymbolNamesInTableOrder)
{
    InitLayer(L"WALL", 0);
    // This name is not valid and creates no layer, so the list below has three entries: "0", which
    // was there already, and the two good names. They come in order of creation, with WALL ahead
    // of PIPE.
    InitLayer(L"*NOT A NAME", 0);
    InitLayer(L"PIPE", 0);
    TSymbolStringList layers(L"LAYER", nullptr, 0);
    ASSERT_EQ(layers.Length(), 3);
    EXPECT_STREQ(layers[0], L"0");
    EXPECT_STREQ(layers[1], L"WALL");
    EXPECT_STREQ(layers[2], L"PIPE");
    TSymbolStringList filtered(L"LAYER", nullptr, 0, L"W*");
    ASSERT_EQ(filtered.Length(), 1);
    EXPECT_EQ(TSymbolStringList(L"STYLE", db(), 0).Index(L"STANDARD", 1), 0);
    EXPECT_EQ(TSymbolStringList(L"NOSUCHTABLE").Length(), 0);

    TSymbolTableRecord apps(L"APPID");
    EXPECT_FALSE(apps.Has(L"ZOR_TAG"));
    EXPECT_FALSE(apps.GetOrAdd(L"ZOR_TAG").isNull());
    EXPECT_TRUE(apps.Has(L"zor_tag"));
}

TEST_F(KFunctionsTest, ViewHelpers)
{
    const zhost::ViewState& view = doc()->state().view;
    // One pixel is the view's height divided by the screen's height in pixels: 297 units on 1000
    // pixels would make 0.297.
    double unit = ZorExport::PixelToWcs(1);
    EXPECT_DOUBLE_EQ(unit, view.height / view.screenHeight);
    EXPECT_DOUBLE_EQ(ZorExport::PixelToWcs(10), 10 * unit);
    EXPECT_GT(ZorExport::GetApertureWcs(), 0.0);
    EXPECT_GT(ZorExport::GetPickBoxWcs(), 0.0);

    // Inside: nothing changes. Outside: the old view stays inside the new one.
    AcGePoint3d ll, ur;
    zhost::viewBounds(view, ll, ur);
    // The box lies one unit within the bounds on each side, so the view keeps its starting height
    // of 297.
    ZorExport::AssureInCurrentView(TADSGePoint3d(ll.x + 1, ll.y + 1), TADSGePoint3d(ur.x - 1, ur.y - 1));
    EXPECT_DOUBLE_EQ(doc()->state().view.height, 297.0);
    ZorExport::AssureInCurrentView(TADSGePoint3d(-1000, -50), TADSGePoint3d(0, 0));
    AcGePoint3d ll2, ur2;
    zhost::viewBounds(doc()->state().view, ll2, ur2);
    EXPECT_LE(ll2.x, -1000 + 1e-9);
    EXPECT_LE(ll2.y, -50 + 1e-9);
    EXPECT_GE(ur2.x, ur.x - 1e-9);
    EXPECT_GE(ur2.y, ur.y - 1e-9);
}

TEST_F(KFunctionsTest, SafeSelectionByClassWithoutPrompting)
{
    // The search box spans 4 to 6 in x and -1 to 1 in y. This line passes through it, the circle
    // fills it, and the third entity lies far away, so only the class filter can separate the
    // first two.
    AcDbObjectId line = addLine(0, 0, 10, 0);
    AcDbObjectId circle = addCircle(5, 0, 1);
    addLine(100, 100, 110, 100);
    TPickEntSet set;
    EXPECT_EQ(
        ZorExport::GetSafeSelectionEx(1, TADSGePoint3d(4, -1), TADSGePoint3d(6, 1), AcDbLine::desc(), set),
        RTNORM);
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{line}));
    // The set is refilled and not added to: the line found by the first call is listed once.
    EXPECT_EQ(ZorExport::GetSafeSelectionEx(1, TADSGePoint3d(4, -1), TADSGePoint3d(6, 1), nullptr, set),
              RTNORM);
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{line, circle}));
    // Window mode: only what lies wholly inside.
    TPickEntSet inside;
    // The window spans 3 to 7 and holds the circle, which spans 4 to 6. The line runs from 0 to 10
    // and sticks out on both sides.
    EXPECT_EQ(ZorExport::GetSafeSelectionEx(0, TADSGePoint3d(3, -2), TADSGePoint3d(7, 2), nullptr, inside),
              RTNORM);
    EXPECT_EQ(inside.Ids(), (std::vector<AcDbObjectId>{circle}));
    EXPECT_TRUE(transcript().find(L"选择对象") == std::wstring::npos);
    ZorExport::ReleaseEntSet(set);
    EXPECT_TRUE(set.IsEmpty());
}

TEST_F(KFunctionsTest, KeywordsForTheNextPrompt)
{
    // The keywords hold for the next prompt, so they are set just before it. The typed "r" ends
    // the prompt with RTKWORD, and the keyword is then read back as declared, "R".
    ZorExport::InitGetBegin(0, L"P R");
    input().text(L"r");
    ads_point pt;
    EXPECT_EQ(acedGetPoint(nullptr, L"\n曲线起点或 [点取图中曲线(P)/点取参考点(R)]<退出>:", pt), RTKWORD);
    ZorExport::InitLocalMsg(0);
    wchar_t kw[64];
    acedGetInput(kw, 64);
    EXPECT_STREQ(kw, L"R");
}

TEST_F(KFunctionsTest, PostedTextBlocksAndConfiguration)
{
    EXPECT_TRUE(ZorExport::PostCommand(L"zoom e ", false));
    EXPECT_EQ(doc()->state().posted, L"zoom e ");

    EXPECT_EQ(InitBlock(L"NOSUCH"), 0);
    EXPECT_EQ(InitBlock(L"*Model_Space"), 1);

    // Opening for read makes nothing: the answer is null until LoadConfig has created the object.
    EXPECT_EQ(GetDwgGlobal(AcDb::kForRead, db()), nullptr);
    LoadConfig();
    TDbConfig* config = GetDwgGlobal(AcDb::kForRead, db());
    ASSERT_NE(config, nullptr);
    config->close();
}

#include "tests/platform/win/TempRoot.h"

// The base fixture supplies host folders for the drives but no session. The search path still has
// to be reset, because it is global and outlives the test.
class KFindBeforeStartUpTest : public TempRootTest
{
protected:
    void TearDown() override
    {
        ZorExport::ResetSearchPath();
        TempRootTest::TearDown();
    }
};

TEST_F(KFindBeforeStartUpTest, NoSessionNeeded)
{
    ASSERT_EQ(zhost::Session::current(), nullptr);
    WriteHost("D/Data/PIPE.DBF", "x");
    // The first folder has no such file, so the search must go on to the second.
    ZorExport::SetSearchPath({L"C:\\Empty", L"D:\\Data"});
    wchar_t path[256];
    EXPECT_EQ(ZorExport::FindFile(L"pipe.dbf", path), 1);
    EXPECT_EQ(_wcsicmp(path, L"D:\\Data\\pipe.dbf"), 0);
    // The path "D:\Data\pipe.dbf" has 16 characters and cannot fit in 8, so the search fails and
    // the buffer is left empty.
    wchar_t shortBuf[8];
    EXPECT_EQ(ZorExport::FindFile(L"pipe.dbf", shortBuf, 8), 0); // never a path cut short
    EXPECT_STREQ(shortBuf, L"");
}
