// "tzbd" as the draughtsman meets it: two plans of one name in two folders,
// the dialog worked from a script (both file picks, a layer left out, the
// options, OK), and the result in the current drawing: one block per file,
// colour 7 for what both hold, red and yellow for what only one holds, the
// partners and the uncompared kinds erased, and the picture of it.
#include "drawings/CompareDrawingsCmd.h"
#include "drawings/CompareDwgDlg.h"

#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/xref.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/filedlg.h"
#include "platform/mfc/hostdlg.h"
#include "platform/win/gdi.h"
#include "tests/drawings/CompareFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
AcGePoint3d P(double x, double y)
{
    return AcGePoint3d(x, y, 0);
}

// One entity of an imported definition as the comparison left it.
struct Seen
{
    std::wstring what; // "line 0,100", "text A1", "solid", "point" ...
    int colour;
    std::wstring layer;
};

class CompareDrawingsTest : public CompareFileTest
{
protected:
    void SetUp() override
    {
        CompareFileTest::SetUp();
        zbridge::install();
        acedRegCmds->addCommand(L"ZCOMPARETEST", L"tzbd", L"tzbd", ACRX_CMD_USEPICKSET, &CmdCompareDrawings);
    }
    void TearDown() override
    {
        zmfc::DialogScript::clear();
        acedRegCmds->removeGroup(L"ZCOMPARETEST");
        CompareFileTest::TearDown();
    }

    // The two plans. Both: a wall line, a text A1 of height 2.5 against
    // 2.5005, a tag block with a visible and an invisible attribute, a
    // hatch and an ellipse. Only in one or the other: a second wall, texts
    // that differ in height (2.502) or case, a point against a line, a
    // solid with its corners in another order, a note on a layer the test
    // leaves out, and the attribute values.
    void writePlans()
    {
        auto common = [](DwgBuilder& b, bool second)
        {
            AcDbObjectId tag =
                b.block(L"TAG", {new AcDbLine(P(0, -2), P(20, -2)), new AcDbLine(P(20, -2), P(20, 12))});
            b.line(0, 0, 100, 0, L"WALL");
            b.add(new AcDbText(P(10, 50), L"A1", AcDbObjectId(), second ? 2.5005 : 2.5), L"TEXT");
            b.insert(tag, 200, 50, {{L"NO", second ? L"D2" : L"D1", false}, {L"ID", L"X9", true}});
            auto* hatch = new AcDbHatch();
            AcGePoint2dArray loop;
            for (auto [x, y] : {std::pair{200.0, 100.0}, {240.0, 100.0}, {240.0, 140.0}, {200.0, 140.0}})
                loop.append(AcGePoint2d(x, y));
            hatch->appendLoop(AcDbHatch::kExternal, loop, AcGeDoubleArray());
            b.add(hatch);
            b.add(new AcDbEllipse(P(260, 20), AcGeVector3d(0, 0, 1), AcGeVector3d(10, 0, 0), 0.5));
        };
        writeDwg(L"C:\\Work\\A\\plan.dwg",
                 [&](DwgBuilder& b)
                 {
                     common(b, false);
                     b.line(0, 100, 100, 100, L"WALL");
                     b.add(new AcDbText(P(10, 60), L"A1", AcDbObjectId(), 2.5), L"TEXT");
                     b.add(new AcDbText(P(10, 70), L"a1", AcDbObjectId(), 2.5), L"TEXT");
                     b.add(new AcDbPoint(P(120, 10)));
                     b.add(new AcDbSolid(P(300, 0), P(320, 0), P(300, 20), P(320, 20)));
                     b.line(0, 30, 100, 30, L"NOTE");
                 });
        writeDwg(L"C:\\Work\\B\\plan.dwg",
                 [&](DwgBuilder& b)
                 {
                     common(b, true);
                     b.line(0, 150, 100, 150, L"WALL");
                     b.add(new AcDbText(P(10, 60), L"A1", AcDbObjectId(), 2.502), L"TEXT");
                     b.add(new AcDbText(P(10, 70), L"A1", AcDbObjectId(), 2.5), L"TEXT");
                     b.line(120, 10, 130, 10);
                     b.add(new AcDbSolid(P(320, 0), P(300, 0), P(300, 20), P(320, 20)));
                 });
    }

    // The script of one comparison of the two plans; file 1's list is
    // 0, NOTE, TEXT, WALL and NOTE is left out.
    static std::wstring compareScript()
    {
        return L"tzbd\n"
               L"dialog 9097: click 207; click 208; checkitem 1077 1 0; check 1087 0; check 1078 1; ok\n"
               L"file C:\\Work\\A\\plan.dwg\n"
               L"file C:\\Work\\B\\plan.dwg\n";
    }
    void runScript(const std::wstring& script)
    {
        std::wstring error;
        ASSERT_TRUE(session().runScript(script, L"t.zs", &error)) << std::string(error.begin(), error.end());
    }

    AcDbObjectId blockId(const wchar_t* name) const
    {
        AcDbBlockTable* t = nullptr;
        EXPECT_EQ(current()->getBlockTable(t, AcDb::kForRead), Acad::eOk);
        AcDbObjectId id;
        t->getAt(name, id);
        t->close();
        return id;
    }
    // What a definition holds, each entity with its colour, in order.
    std::vector<Seen> seen(const wchar_t* blockName) const
    {
        std::vector<Seen> out;
        TAcDbObjectPtr<AcDbBlockTableRecord> def(blockId(blockName), AcDb::kForRead);
        EXPECT_TRUE(def) << std::wstring(blockName);
        if (!def)
            return out;
        AcDbBlockTableRecordIterator* it = nullptr;
        def->newIterator(it);
        for (; !it->done(); it->step())
        {
            AcDbEntity* e = nullptr;
            if (it->getEntity(e, AcDb::kForRead) != Acad::eOk)
                continue;
            std::wstring what = e->isA()->name();
            auto xy = [](const AcGePoint3d& p)
            { return std::to_wstring(std::lround(p.x)) + L"," + std::to_wstring(std::lround(p.y)); };
            if (auto* l = AcDbLine::cast(e))
                what = L"line " + xy(l->startPoint()) + L" " + xy(l->endPoint());
            else if (auto* t = AcDbText::cast(e))
                what = L"text " + t->textString() + L" " + xy(t->position());
            else if (AcDbSolid::cast(e))
                what = L"solid";
            else if (auto* p = AcDbPoint::cast(e))
                what = L"point " + xy(p->position());
            out.push_back({what, e->colorIndex(), e->layer()});
            e->close();
        }
        delete it;
        std::sort(out.begin(), out.end(), [](const Seen& a, const Seen& b) { return a.what < b.what; });
        return out;
    }
    static std::map<std::wstring, int> colours(const std::vector<Seen>& s)
    {
        std::map<std::wstring, int> m;
        for (const Seen& e : s)
            m[e.what] = e.colour;
        return m;
    }
    std::vector<std::wstring> modelSpaceInserts() const
    {
        std::vector<std::wstring> out;
        TAcDbObjectPtr<AcDbBlockTableRecord> ms(current()->modelSpaceId(), AcDb::kForRead);
        AcDbBlockTableRecordIterator* it = nullptr;
        ms->newIterator(it);
        for (; !it->done(); it->step())
        {
            AcDbEntity* e = nullptr;
            it->getEntity(e, AcDb::kForRead);
            if (auto* r = AcDbBlockReference::cast(e))
            {
                TAcDbObjectPtr<AcDbBlockTableRecord> b(r->blockTableRecord(), AcDb::kForRead);
                out.push_back(b->name() + L" at " + std::to_wstring(std::lround(r->position().x)) + L"," +
                              std::to_wstring(std::lround(r->position().y)));
            }
            e->close();
        }
        delete it;
        return out;
    }
};

// Drawing 1 after comparing the two plans: found entities in 7, the others
// red; the NOTE line, the hatch, the ellipse and the invisible attribute are
// gone; all on layer 0.
const std::map<std::wstring, int> kFirst = {
    {L"line 0,0 100,0", 7},     {L"line 0,100 100,100", 1}, {L"line 200,48 220,48", 7},
    {L"line 220,48 220,62", 7}, {L"point 120,10", 1},       {L"solid", 1},
    {L"text A1 10,50", 7},      {L"text A1 10,60", 1},      {L"text D1 200,50", 1},
    {L"text a1 10,70", 1},
};
// Drawing 2: only what has no partner stays, yellow.
const std::map<std::wstring, int> kSecond = {
    {L"line 0,150 100,150", 2}, {L"line 120,10 130,10", 2}, {L"solid", 2},
    {L"text A1 10,60", 2},      {L"text A1 10,70", 2},      {L"text D2 200,50", 2},
};

TEST_F(CompareDrawingsTest, ComparesTwoPlansOfOneNameIntoTwoBlocksColouredByWhatEachHolds)
{
    writePlans();
    runScript(compareScript());

    // Two blocks named after the files, their inner blocks after them.
    EXPECT_FALSE(blockId(L"plan.dwg").isNull());
    EXPECT_FALSE(blockId(L"plan(2).dwg").isNull());
    EXPECT_FALSE(blockId(L"TAG-plan.dwg").isNull());
    EXPECT_FALSE(blockId(L"TAG-plan(2).dwg").isNull());
    EXPECT_EQ(modelSpaceInserts(), (std::vector<std::wstring>{L"plan.dwg at 0,0", L"plan(2).dwg at 0,0"}));

    const auto first = seen(L"plan.dwg");
    EXPECT_EQ(colours(first), kFirst);
    for (const Seen& e : first)
        EXPECT_EQ(e.layer, L"0") << e.what;
    EXPECT_EQ(colours(seen(L"plan(2).dwg")), kSecond);

    // The transcript: the loads, the analysis, the one region, the kind
    // without a signature, the times with the files.
    for (const wchar_t* line :
         {L"\n文件1加载用时:", L"\n文件2加载用时:", L"\n块 1 分析完成...", L"\n块 2 分析完成...",
          L"\n区域[0]比对:[", L"\n比对完成...", L"\nName[AcDbEllipse],Count[2]",
          L"..\n[C:\\Work\\A\\plan.dwg]", L"..\n[C:\\Work\\B\\plan.dwg]", L"\n图纸比对用时:"})
        EXPECT_TRUE(transcriptHas(line)) << std::wstring(line) << "\n" << transcript();
    EXPECT_LT(transcript().find(L"\n比对完成..."), transcript().find(L"\n图纸比对用时:"));
    EXPECT_FALSE(transcriptHas(L"未完成"));
    // The view goes to the result's extents; the regeneration runs once
    // the command has ended.
    const auto host = records(L"hostcommand");
    ASSERT_GE(host.size(), 2u);
    EXPECT_EQ(host.back(), L"REGEN");
}

TEST_F(CompareDrawingsTest, ASecondRunComparesTheFilesAgainInBlocksOfItsOwn)
{
    writePlans();
    runScript(compareScript());
    runScript(compareScript());
    // The first run's blocks stay as it left them; the second run's are new
    // and coloured from the files, not from the first run's colours.
    EXPECT_EQ(colours(seen(L"plan.dwg")), kFirst);
    EXPECT_EQ(colours(seen(L"plan(3).dwg")), kFirst);
    EXPECT_EQ(colours(seen(L"plan(4).dwg")), kSecond);
    EXPECT_EQ(modelSpaceInserts().size(), 4u);
    EXPECT_EQ(count(L"\n比对完成..."), 2u);
}

TEST_F(CompareDrawingsTest, ThePictureShowsTheThreeColoursWhereTheChangedEntitiesLie)
{
    writePlans();
    runScript(compareScript() + L"render C:\\Work\\result.png\n");
    HBITMAP bmp = zwin::LoadPng(root + "/C/Work/result.png");
    ASSERT_NE(bmp, nullptr);
    int stride = 0, w = 0, h = 0;
    const BYTE* px = zwin::BitmapPixels(bmp, &stride, &w, &h);
    ASSERT_NE(px, nullptr);
    const auto& view = doc()->state().view;
    const double scale = view.height / h;
    // Whether a pixel of that colour lies within 2 pixels of the world
    // point; lines are smoothed, so a pixel counts by its hue.
    enum Hue
    {
        kWhite,
        kRed,
        kYellow
    };
    auto hueOf = [](int r, int g, int b) -> int
    {
        if (std::max({r, g, b}) < 60)
            return -1;
        if (r > 2 * g && r > 2 * b)
            return kRed;
        if (r > 2 * b && g > 2 * b && std::abs(r - g) < r / 4)
            return kYellow;
        if (std::abs(r - g) < 20 && std::abs(g - b) < 20)
            return kWhite;
        return -1;
    };
    auto shows = [&](double x, double y, int hue)
    {
        const int cx = static_cast<int>(std::lround(w / 2.0 + (x - view.center.x) / scale));
        const int cy = static_cast<int>(std::lround(h / 2.0 - (y - view.center.y) / scale));
        for (int j = cy - 2; j <= cy + 2; ++j)
            for (int i = cx - 2; i <= cx + 2; ++i)
            {
                if (i < 0 || j < 0 || i >= w || j >= h)
                    continue;
                const BYTE* p = px + j * stride + i * 4; // BGRA
                if (hueOf(p[2], p[1], p[0]) == hue)
                    return true;
            }
        return false;
    };
    // The wall in both is white, the wall only in file 1 red, the one only
    // in file 2 yellow; the NOTE line left out shows nothing.
    EXPECT_TRUE(shows(50, 0, kWhite));
    EXPECT_FALSE(shows(50, 0, kRed));
    EXPECT_FALSE(shows(50, 0, kYellow));
    EXPECT_TRUE(shows(50, 100, kRed));
    EXPECT_FALSE(shows(50, 100, kWhite));
    EXPECT_TRUE(shows(50, 150, kYellow));
    EXPECT_FALSE(shows(50, 150, kRed));
    for (int hue : {kWhite, kRed, kYellow})
        EXPECT_FALSE(shows(50, 30, hue)) << hue;
    // The solid drawn twice, its corners in another order: red and yellow.
    EXPECT_TRUE(shows(302, 10, kRed));
    EXPECT_TRUE(shows(310, 2, kYellow));
    DeleteObject(bmp);
}

TEST_F(CompareDrawingsTest, TheBlockAndXrefOptionsReachTheComparison)
{
    // File 1 references wall.dwg as the xref X and holds a block; both
    // files hold one line.
    writeDwg(L"C:\\Work\\wall.dwg", [](DwgBuilder& b) { b.line(0, 0, 30, 0, L"WALL"); });
    writeDwg(L"C:\\Work\\A\\plan.dwg",
             [](DwgBuilder& b)
             {
                 AcDbObjectId x;
                 ASSERT_EQ(acdbAttachXref(b.database(), L"C:\\Work\\wall.dwg", L"X", x), Acad::eOk);
                 b.insert(x, 0, 0);
                 b.insert(b.block(L"TAG", {new AcDbLine(P(0, 0), P(5, 5))}), 50, 50);
                 b.line(0, 10, 10, 10);
             });
    writeDwg(L"C:\\Work\\B\\plan.dwg", [](DwgBuilder& b) { b.line(0, 10, 10, 10); });
    runScript(L"tzbd\n"
              L"dialog 9097: click 207; click 208; check 1078 0; check 1094 1; ok\n"
              L"file C:\\Work\\A\\plan.dwg\n"
              L"file C:\\Work\\B\\plan.dwg\n");
    // Blocks left out: neither the xref nor the block shows; the xref was
    // bound while importing, so its layer came along under its bound name.
    EXPECT_EQ(colours(seen(L"plan.dwg")), (std::map<std::wstring, int>{{L"line 0,10 10,10", 7}}));
    EXPECT_TRUE(colours(seen(L"plan(2).dwg")).empty());
    AcDbLayerTable* t = nullptr;
    ASSERT_EQ(current()->getLayerTable(t, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(t->has(L"X$0$WALL"));
    t->close();
}

TEST_F(CompareDrawingsTest, ACancelledDialogComparesNothingAndPrintsNoTimes)
{
    writePlans();
    const AcAp::DocLockMode before = doc()->lockMode();
    runScript(L"tzbd\ndialog 9097: click 207; cancel\nfile C:\\Work\\A\\plan.dwg\n");
    EXPECT_TRUE(blockId(L"plan.dwg").isNull());
    EXPECT_TRUE(modelSpaceInserts().empty());
    EXPECT_FALSE(transcriptHas(L"图纸比对用时"));
    EXPECT_EQ(doc()->lockMode(), before);
}

size_t g_locksInACommand = 0;

TEST_F(CompareDrawingsTest, TheDocumentStaysWriteLockedWhileTheDialogIsOpen)
{
    // The locks any command runs with, for comparison.
    acedRegCmds->addCommand(L"ZCOMPARETEST", L"zlocks", L"zlocks", ACRX_CMD_USEPICKSET,
                            [] { g_locksInACommand = curDoc()->state().locks.size(); });
    run(L"zlocks");
    std::vector<AcAp::DocLockMode> during;
    int resources = 0;
    zmfc::DialogScript::push(IDD_DWGCOMPARE,
                             [&](zmfc::DialogDriver& d)
                             {
                                 during = doc()->state().locks;
                                 resources = CAcModuleResourceOverride::depth();
                                 d.cancel();
                             });
    run(L"tzbd");
    ASSERT_EQ(during.size(), g_locksInACommand + 1);
    EXPECT_EQ(during.back(), AcAp::kWrite);
    EXPECT_EQ(doc()->state().locks.size(), 0u);
    // The module's resources are current for the dialog, and restored.
    EXPECT_EQ(resources, 1);
    EXPECT_EQ(CAcModuleResourceOverride::depth(), 0);
}

TEST_F(CompareDrawingsTest, AComparisonThatStopsEarlySaysWhichFileBeforeTheTimes)
{
    writePlans();
    // A file name that no block may carry: file 2 cannot be imported.
    writeDwg(L"C:\\Work\\B\\plan;2.dwg", [](DwgBuilder& b) { b.line(0, 0, 1, 1); });
    zmfc::DialogScript::push(IDD_DWGCOMPARE,
                             [](zmfc::DialogDriver& d)
                             {
                                 d.click(IDC_CMP_LOAD1);
                                 d.click(IDC_CMP_LOAD2);
                                 d.ok();
                             });
    zmfc::AnswerFile(L"C:\\Work\\A\\plan.dwg");
    zmfc::AnswerFile(L"C:\\Work\\B\\plan;2.dwg");
    run(L"tzbd");
    const size_t stop = transcript().find(L"\n文件2无法导入,比对未完成:[C:\\Work\\B\\plan;2.dwg]");
    ASSERT_NE(stop, std::wstring::npos) << transcript();
    EXPECT_LT(stop, transcript().find(L"\n文件1加载用时:", stop));
    EXPECT_FALSE(transcriptHas(L"\n比对完成..."));
    const auto host = records(L"hostcommand");
    EXPECT_EQ(std::count(host.begin(), host.end(), L"REGEN"), 0);
    // What came before the stop stays: the first file's block and reference.
    EXPECT_EQ(modelSpaceInserts(), (std::vector<std::wstring>{L"plan.dwg at 0,0"}));
}
} // namespace
