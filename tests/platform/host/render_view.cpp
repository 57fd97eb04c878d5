// The drawing view's renderer: what a small drawing looks like, pixel by
// pixel, and that the outside drawings render.
#include "ent_testutil.h"
#include "tests/fixtures.h"

#include "platform/host/gi.h"
#include "platform/host/render.h"
#include "platform/win/gdi.h"

#include "tests/support/UserFileFaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using enttest::P;

namespace
{
// A class of its own that draws a cyan square through the world drawing
// and asks for the viewport drawing, which draws a line across it.
class TestMarker : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(TestMarker)
public:
    // Returning 0 tells the framework that this entity still wants a viewport drawing, which is
    // what brings subViewportDraw into play. The polygon spans (85, 40) to (95, 50), so its middle
    // (90, 45) lands on pixel (180, 110), where the test looks for cyan.
    int subWorldDraw(AcGiWorldDraw* wd) override
    {
        wd->subEntityTraits().setColor(4);
        const AcGePoint3d sq[4] = {P(85, 40), P(95, 40), P(95, 50), P(85, 50)};
        wd->geometry().polygon(4, sq);
        return 0;
    }
    void subViewportDraw(AcGiViewportDraw* vd) override
    {
        // Leaves a trace that the test can read after rendering: how often the viewport pass ran,
        // and the horizontal scale it was given. With 100 units on 200 pixels that scale is 2.0.
        ++viewportDraws;
        AcGePoint2d px;
        vd->viewport().getNumPixelsInUnitSquare(P(0, 0), px);
        pixelsPerUnit = px.x;
    }
    // Static, so the test can read them without opening the marker again once the drawing holds
    // it. They outlive a test, so the count has to be set back to 0 before a render that checks
    // it.
    static inline int viewportDraws = 0;
    static inline double pixelsPerUnit = 0;
};
ACRX_NO_CONS_DEFINE_MEMBERS(TestMarker, AcDbEntity)

struct Rgb
{
    int r, g, b;
};

class RenderTest : public enttest::DrawingTest
{
protected:
    static constexpr int W = 200, H = 200;

    // The picture of the drawing, centre (50, 50), 100 units tall: world
    // (x, y) is pixel (2x, 200 - 2y).
    void render()
    {
        // Four bytes a pixel, all zeroed, so a second render in the same test starts from an empty
        // picture instead of the previous one.
        pixels.assign(W * H * 4, 0);
        zhost::RenderView v;
        v.center = P(50, 50);
        v.height = 100;
        // A failed ASSERT here leaves only render(), not the test that called it; the pixel checks
        // after it still run.
        ASSERT_TRUE(zhost::renderInto(db.get(), v, pixels.data(), W, H, W * 4));
    }
    // Takes pixels, not world units, with y counted downwards from the top row. The bytes lie
    // blue, green, red in memory, hence the reversed order. There is no range check, so x must
    // stay below W and y below H.
    Rgb at(int x, int y) const
    {
        const unsigned char* p = &pixels[(y * W + x) * 4];
        return {p[2], p[1], p[0]};
    }
    // Each channel may be off by up to 40, which leaves room for smoothed edges and still tells
    // the test colours apart. The x and y serve the failure message only.
    static ::testing::AssertionResult close(Rgb got, Rgb want, int x, int y)
    {
        if (std::abs(got.r - want.r) <= 40 && std::abs(got.g - want.g) <= 40 &&
            std::abs(got.b - want.b) <= 40)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel " << x << "," << y << " is " << got.r << "," << got.g << "," << got.b << ", not "
               << want.r << "," << want.g << "," << want.b;
    }
    // Counts over a half-open box: x1 and y1 are left out. The sum must exceed 300, so a pure red,
    // green or blue pixel (255) does not count, while white text (765) does.
    int brightIn(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                Rgb c = at(x, y);
                if (c.r + c.g + c.b > 300)
                    ++n;
            }
        return n;
    }

    // A solid takes its corners in zigzag order, the third above the first and the fourth above
    // the second. Going round the outline instead would give a bow tie.
    AcDbSolid* square(double x0, double y0, double x1, double y1)
    {
        return new AcDbSolid(P(x0, y0), P(x1, y0), P(x0, y1), P(x1, y1));
    }

    // The record is closed again before the id is returned, so that entities and the renderer can
    // open the layer afterwards.
    AcDbObjectId layer(const wchar_t* name, int color, bool off = false, bool frozen = false)
    {
        AcDbObjectId id = addLayer(name);
        AcDbLayerTableRecord* rec = nullptr;
        EXPECT_EQ(acdbOpenObject(rec, id, AcDb::kForWrite), Acad::eOk);
        rec->setColor(AcCmColor::fromIndex(color));
        rec->setIsOff(off);
        rec->setIsFrozen(frozen);
        rec->close();
        return id;
    }

    // Filled by render(), top row first; empty until then, so at() and brightIn() need a render()
    // before them.
    std::vector<unsigned char> pixels;
};

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kMagenta{255, 0, 255},
    kCyan{0, 255, 255};
} // namespace

TEST_F(RenderTest, SmallDrawingLooksAsDrawn)
{
    AcDbObjectId green = layer(L"GREEN", 3);
    // Both layers that must not show are yellow, so an entity drawn on them by mistake would stand
    // out from the black background.
    AcDbObjectId hidden = layer(L"HIDDEN", 2, true);
    AcDbObjectId ice = layer(L"ICE", 2, false, true);

    AcDbSolid* red = square(10, 10, 30, 30);
    red->setColorIndex(1);
    add(red);
    AcDbSolid* off = square(60, 10, 80, 30);
    off->setLayer(hidden);
    add(off);
    AcDbSolid* frozen = square(10, 35, 30, 45);
    frozen->setLayer(ice);
    add(frozen);

    // A wide polyline on a green layer, ByLayer.
    auto* pl = new AcDbPolyline();
    pl->addVertexAt(0, AcGePoint2d(10, 60));
    pl->addVertexAt(1, AcGePoint2d(40, 60));
    // Width 4 around y = 60 covers y from 58 to 62, which is pixel rows 76 to 84. The checks below
    // read row 80 inside the line and row 88 outside it.
    pl->setConstantWidth(4);
    pl->setLayer(green);
    add(pl);

    // A block: a ByBlock square and a layer-0 ByLayer square, inserted in
    // blue on the green layer.
    AcDbSolid* byBlock = square(0, 0, 10, 10);
    byBlock->setColor(AcCmColor::byBlock());
    AcDbSolid* onZero = square(10, 0, 20, 10);
    onZero->setLayer(db->layerZero());
    // Inserted at (60, 60), the ByBlock square covers x from 60 to 70 and the layer-0 square x
    // from 70 to 80. Their middles, (65, 65) and (75, 65), are pixels (130, 70) and (150, 70). The
    // first must turn blue from the reference's own colour, the second green from the reference's
    // layer.
    AcDbObjectId block = makeBlock(L"B", {byBlock, onZero});
    auto* ref = new AcDbBlockReference(P(60, 60), block);
    ref->setColorIndex(5);
    ref->setLayer(green);
    add(ref);

    // A solid hatch with a hole.
    auto* hatch = new AcDbHatch();
    AcGePoint2dArray outer, hole;
    // Naming std::pair in the first entry fixes the type of the list, so the others can be bare
    // braces.
    for (auto [x, y] : {std::pair{60.0, 80.0}, {90.0, 80.0}, {90.0, 95.0}, {60.0, 95.0}})
        outer.append(AcGePoint2d(x, y));
    for (auto [x, y] : {std::pair{70.0, 84.0}, {80.0, 84.0}, {80.0, 91.0}, {70.0, 91.0}})
        hole.append(AcGePoint2d(x, y));
    // The empty bulge arrays make all edges straight. Pixel (125, 25) is world (62.5, 87.5),
    // between the two loops; pixel (150, 25) is (75, 87.5), inside the hole.
    hatch->appendLoop(AcDbHatch::kExternal, outer, AcGeDoubleArray());
    hatch->appendLoop(AcDbHatch::kDefault, hole, AcGeDoubleArray());
    hatch->setColorIndex(6);
    add(hatch);

    // Chinese text in the real font, white (colour 7 on the dark background).
    auto* text = new AcDbText(P(10, 85), L"中文字", AcDbObjectId(), 8.0);
    text->setColorIndex(7);
    add(text);

    add(new TestMarker());
    TestMarker::viewportDraws = 0;

    render();
    EXPECT_TRUE(close(at(40, 160), kRed, 40, 160));
    EXPECT_TRUE(close(at(180, 160), kBlack, 180, 160)) << "an entity on a layer that is off";
    EXPECT_TRUE(close(at(40, 120), kBlack, 40, 120)) << "an entity on a frozen layer";
    EXPECT_TRUE(close(at(50, 80), kGreen, 50, 80)) << "the wide polyline's middle";
    EXPECT_TRUE(close(at(50, 88), kBlack, 50, 88)) << "beyond the polyline's half width";
    EXPECT_TRUE(close(at(130, 70), kBlue, 130, 70)) << "ByBlock takes the reference's colour";
    EXPECT_TRUE(close(at(150, 70), kGreen, 150, 70)) << "layer 0 takes the reference's layer";
    EXPECT_TRUE(close(at(125, 25), kMagenta, 125, 25)) << "the hatch";
    EXPECT_TRUE(close(at(150, 25), kBlack, 150, 25)) << "the hatch's hole";
    EXPECT_TRUE(close(at(180, 110), kCyan, 180, 110)) << "the class's own drawing";
    // Exactly one: a single render into one view asks the marker for its viewport drawing once.
    EXPECT_EQ(TestMarker::viewportDraws, 1);
    EXPECT_DOUBLE_EQ(TestMarker::pixelsPerUnit, 2.0);
    // The text's glyphs cover part of its box (cap height 16 px from the
    // base line at y 30), and nothing lies far above it.
    EXPECT_GT(brightIn(20, 12, 70, 32), 120);
    EXPECT_EQ(brightIn(20, 0, 70, 8), 0);
}

TEST_F(RenderTest, TextAlignmentUsesTheMeasuredWidth)
{
    // Centred text: as much of it left of the point as right of it.
    auto* t = new AcDbText(P(50, 50), L"MMMMMM", AcDbObjectId(), 6.0);
    t->setHorizontalMode(AcDb::kTextCenter);
    // Text that is not left-aligned is placed by its alignment point, not by its position.
    t->setAlignmentPoint(P(50, 50));
    add(t);
    render();
    // The point (50, 50) is pixel (100, 100), so the boxes meet at column 100 and end just below
    // the base line's row. At 6 units the capitals are about 12 pixels tall, well inside the 21
    // rows.
    int left = brightIn(0, 80, 100, 101), right = brightIn(100, 80, 200, 101);
    // Keeps an empty picture from reaching the ratio.
    ASSERT_GT(left, 50);
    EXPECT_NEAR(static_cast<double>(left) / right, 1.0, 0.15);
    EXPECT_EQ(brightIn(0, 101, 200, 200), 0) << "base-line text stays above its base line";
}

TEST_F(RenderTest, WritesAPngAPersonCanOpen)
{
    AcDbSolid* red = square(0, 0, 10, 10);
    red->setColorIndex(1);
    add(red);
    std::string path = std::filesystem::temp_directory_path() / "zhost_render_test.png";
    // 48 pixels for 20 units is 2.4 pixels a unit, so the 10-unit square fills 24 by 24 pixels
    // around the middle pixel (32, 24) and leaves the corners to the background.
    ASSERT_TRUE(zhost::renderDatabase(db.get(), P(5, 5), 20, 64, 48, path));
    HBITMAP bmp = zwin::LoadPng(path);
    ASSERT_NE(bmp, nullptr);
    int stride = 0, w = 0, h = 0;
    BYTE* px = zwin::BitmapPixels(bmp, &stride, &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // Rows are stepped by the stride the bitmap reports, which need not equal the width times
    // four.
    const BYTE* mid = px + 24 * stride + 32 * 4;
    EXPECT_GT(mid[2], 200); // red
    EXPECT_LT(mid[1], 60);
    const BYTE* corner = px;
    EXPECT_LT(corner[0] + corner[1] + corner[2], 30); // the dark background
    DeleteObject(bmp);
    std::remove(path.c_str());
    // A width of zero has to be refused with false.
    EXPECT_FALSE(zhost::renderDatabase(db.get(), P(5, 5), 20, 0, 48, path));
}

TEST_F(RenderTest, AFailedWriteLeavesThePictureThatWasThere)
{
    add(square(0, 0, 10, 10));
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zhost-render-faults-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "view.png").string();
    ASSERT_TRUE(zhost::renderDatabase(db.get(), P(5, 5), 20, 64, 48, path));
    // The first picture is 20 units tall and the later attempts are 40, so the new picture differs
    // from the one already there and a replaced file can be told from a kept one.
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, path, path + ".bak",
                                [&] { return zhost::renderDatabase(db.get(), P(5, 5), 40, 64, 48, path); });
    std::filesystem::remove_all(dir);
}

// Every outside drawing with something in model space renders, and the
// picture is not empty.
TEST(RenderFixtures, OutsideDrawingsShowTheirEntities)
{
    const char* files[] = {"ASCII_R12.dxf",
                           "MODEL.dxf",
                           "POLI-ALL210_12.DXF",
                           "R12_with_trash_beyond_EOF.dxf",
                           "acad_table_simple.dxf",
                           "dimension_in_block.dxf",
                           "duplicate_handles.dxf",
                           "hatches_1.dxf",
                           "insert_bricscad_level_1.dxf",
                           "multi_insert_with_attribs.dxf",
                           "text_alignments.dxf"};
    for (const char* f : files)
    {
        SCOPED_TRACE(f);
        std::filesystem::path path = zapiFixtureDir("dxf") / f;
        // One missing file skips the whole test, including the drawings that come after it in the
        // list.
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << "no outside DXF fixtures at " << path;
        AcDbDatabase db(false, true);
        std::wstring wpath = path.wstring();
        ASSERT_EQ(db.readDwgFile(wpath.c_str()), Acad::eOk);
        const int w = 320, h = 200;
        zhost::RenderView v = zhost::extentsView(&db, w, h);
        std::vector<unsigned char> px(w * h * 4);
        ASSERT_TRUE(zhost::renderInto(&db, v, px.data(), w, h, w * 4));
        int lit = 0;
        // Adds up the three colour bytes and leaves out the fourth. The limit of 60 is lower than
        // in brightIn(), so thin or dim lines count too, yet it lies above the dark background.
        for (int i = 0; i < w * h; ++i)
            if (px[i * 4] + px[i * 4 + 1] + px[i * 4 + 2] > 60)
                ++lit;
        EXPECT_GT(lit, 0);
    }
}
