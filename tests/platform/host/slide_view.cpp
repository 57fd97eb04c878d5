// What "MSLIDE" takes of the view: strokes in the view's pixels for lines,
// arcs, texts and filled areas, hidden layers left out, and the command's
// answer when no slide writer is installed; and the zooms around it.
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/hostcmd.h"
#include "platform/host/slideview.h"
#include "platform/host/symtab.h"
#include "platform/host/view.h"
#include "session_fixture.h"

#include <cmath>

namespace
{
// Checks the strokes viewStrokes takes from the current view, and the MSLIDE and ZOOM commands
// that work with that view. SetUp fixes a view in which one drawing unit is one pixel, add puts an
// entity into model space, and picture collects the strokes of what is there. Entities therefore
// have to be added before picture is called, and a test that wants a second picture of other
// entities must erase the first ones itself.
class SlideViewTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // 100 by 50 pixels over the world box (0,0)-(100,50).
        doc()->state().view.screenWidth = 100;
        doc()->state().view.screenHeight = 50;
        // A height of 50 units on 50 pixels gives a scale of 1, so the expected pixel numbers
        // below equal world coordinates.
        zhost::setView(doc(), AcGePoint3d(50, 25, 0), 50.0);
    }
    static AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }
    // Takes a new entity and hands it to the database, closing both entity and block; without a
    // layer name the entity keeps the layer it has.
    void add(AcDbEntity* ent, const wchar_t* layer = nullptr)
    {
        AcDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        ms->appendAcDbEntity(ent);
        if (layer)
            ent->setLayer(layer);
        ent->close();
        ms->close();
    }
    zhost::ViewPicture picture()
    {
        zhost::ViewPicture p;
        EXPECT_TRUE(zhost::viewStrokes(doc(), p));
        return p;
    }
};

TEST_F(SlideViewTest, LinesAreCutToTheViewAndHiddenLayersLeftOut)
{
    add(new AcDbLine(AcGePoint3d(-50, 10, 0), AcGePoint3d(150, 10, 0)));
    add(new AcDbLine(AcGePoint3d(200, 200, 0), AcGePoint3d(300, 300, 0))); // outside
    AcDbLayerTable* lt = nullptr;
    ASSERT_EQ(db()->getLayerTable(lt, AcDb::kForWrite), Acad::eOk);
    auto* off = new AcDbLayerTableRecord();
    off->setName(L"OFF");
    off->setIsOff(true);
    lt->add(off);
    off->close();
    lt->close();
    add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 50, 0)), L"OFF");
    zhost::ViewPicture p = picture();
    EXPECT_EQ(p.width, 100);
    EXPECT_EQ(p.height, 50);
    ASSERT_EQ(p.strokes.size(), 1u);
    // The line from -50 to 150 is cut to 0 to 100, and Y counts upward, so it stays at 10.
    EXPECT_EQ(p.strokes[0], (zhost::ViewStroke{0xFFFFFF, 0, 10, 100, 10}));
}

TEST_F(SlideViewTest, ArcsBecomeChordsAndTextsTheirBox)
{
    // A half circle from angle 0: it starts at X 50 + 20 = 70 and ends at 50 - 20 = 30.
    add(new AcDbArc(AcGePoint3d(50, 25, 0), 20.0, 0.0, M_PI));
    zhost::ViewPicture arc = picture();
    ASSERT_GE(arc.strokes.size(), 8u);
    EXPECT_EQ(arc.strokes.front().x1, 70);
    EXPECT_EQ(arc.strokes.front().y1, 25);
    EXPECT_EQ(arc.strokes.back().x2, 30);
    EXPECT_EQ(arc.strokes.back().y2, 25);
    for (const zhost::ViewStroke& s : arc.strokes)
    {
        EXPECT_GE(s.y1, 25);
        // Chord ends are whole pixels, so the radius may be off by up to one.
        EXPECT_NEAR(std::hypot(s.x1 - 50, s.y1 - 25), 20.0, 1.0);
    }

    AcDbObjectId ms = db()->modelSpaceId();
    AcDbBlockTableRecord* rec = nullptr;
    ASSERT_EQ(acdbOpenObject(rec, ms, AcDb::kForWrite), Acad::eOk);
    // The arc is erased so that the next picture holds the text alone.
    for (const AcDbObjectId& id : rec->zhostEntityIds())
    {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForWrite) == Acad::eOk)
        {
            e->erase();
            e->close();
        }
    }
    rec->close();
    add(new AcDbText(AcGePoint3d(10, 10, 0), L"AB", AcDbObjectId(), 5.0, 0.0));
    zhost::ViewPicture text = picture();
    ASSERT_EQ(text.strokes.size(), 4u);
    std::vector<std::pair<int, int>> corners;
    for (const zhost::ViewStroke& s : text.strokes)
        corners.emplace_back(s.x1, s.y1);
    // Two characters of height 5: a box 10 wide from the insertion point.
    EXPECT_EQ(corners, (std::vector<std::pair<int, int>>{{10, 10}, {20, 10}, {20, 15}, {10, 15}}));
}

TEST_F(SlideViewTest, ZoomExtentsOfAnEmptyDrawingIsStillOneToComeBackFrom)
{
    ASSERT_EQ(acedCommand(RTSTR, L"ZOOM", RTSTR, L"W", RTSTR, L"0,0", RTSTR, L"10,10", RTNONE), RTNORM);
    const zhost::ViewState windowed = doc()->state().view;
    // Even though the view does not move, this zoom must add a step to the history; otherwise P
    // would return to the view before the window.
    ASSERT_EQ(acedCommand(RTSTR, L"ZOOM", RTSTR, L"E", RTNONE), RTNORM);
    EXPECT_EQ(doc()->state().view.center, windowed.center) << "nothing to show: the view stays";
    ASSERT_EQ(acedCommand(RTSTR, L"ZOOM", RTSTR, L"P", RTNONE), RTNORM);
    EXPECT_EQ(doc()->state().view.center, windowed.center) << "back to the view before the extents";
    EXPECT_DOUBLE_EQ(doc()->state().view.height, windowed.height);
}

TEST_F(SlideViewTest, MslideWithoutASlideWriterSaysItCannotWrite)
{
    zhost::SlideFileWriter old = zhost::slideFileWriter();
    // The writer is shared by the process, so the old one is kept and put back for later tests.
    zhost::setSlideFileWriter(nullptr);
    // The command itself still ends normally; the failure shows in the transcript and in the
    // missing slide record.
    ASSERT_EQ(acedCommand(RTSTR, L"MSLIDE", RTSTR, L"C:\\x.sld", RTNONE), RTNORM);
    zhost::setSlideFileWriter(old);
    EXPECT_TRUE(transcriptHas(L"无法写入幻灯片文件 \"C:\\x.sld\"。"));
    EXPECT_TRUE(records(L"slide").empty());
}
} // namespace
