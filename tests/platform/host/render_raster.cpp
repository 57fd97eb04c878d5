// What the renderer shows of images, wipeouts and pattern fills read from a
// drawing file: pictures (PNG, JPEG) inside their clip boundary, frames where
// the file cannot be read, wipeouts hiding what is under them, and pattern
// lines cut to the boundary with its islands.
#include "dxf_cases.h"
#include "dxf_testutil.h"

#include "platform/host/gi.h"
#include "platform/host/render.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

using namespace dxftest;
using dxfcases::groups;

namespace
{
constexpr int W = 200, H = 200;

struct Rgb
{
    int r, g, b;
};

// The picture of a drawing, centre (50, 50), 100 units tall: world (x, y)
// is pixel (2x, 200 - 2y).
class Picture
{
public:
    explicit Picture(AcDbDatabase& db) : m_px(W * H * 4, 0)
    {
        zhost::RenderView v;
        v.center = AcGePoint3d(50, 50, 0);
        v.height = 100;
        EXPECT_TRUE(zhost::renderInto(&db, v, m_px.data(), W, H, W * 4));
    }
    Rgb at(double x, double y) const
    {
        int px = static_cast<int>(2 * x), py = static_cast<int>(H - 2 * y);
        const unsigned char* p = &m_px[(py * W + px) * 4];
        return {p[2], p[1], p[0]};
    }
    // Lit pixels in a world box.
    int lit(double x0, double y0, double x1, double y1) const
    {
        int n = 0;
        for (double y = y0; y < y1; y += 0.5)
            for (double x = x0; x < x1; x += 0.5)
            {
                Rgb c = at(x, y);
                if (c.r + c.g + c.b > 60)
                    ++n;
            }
        return n;
    }

private:
    std::vector<unsigned char> m_px;
};

::testing::AssertionResult near(Rgb got, Rgb want)
{
    if (std::abs(got.r - want.r) <= 40 && std::abs(got.g - want.g) <= 40 && std::abs(got.b - want.b) <= 40)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << got.r << "," << got.g << "," << got.b << " is not " << want.r << "," << want.g << "," << want.b;
}

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// A PNG of two rows: the top one red, the bottom one green, four wide.
void writePng(const fs::path& path)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 2);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 4, 1);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_rectangle(cr, 0, 1, 4, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

// A blue JPEG, eight pixels square.
void writeJpeg(const fs::path& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    unsigned char row[8 * 3];
    for (int x = 0; x < 8; ++x)
    {
        row[3 * x] = 0;
        row[3 * x + 1] = 0;
        row[3 * x + 2] = 255;
    }
    while (info.next_scanline < info.image_height)
    {
        unsigned char* rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

std::string num(double v)
{
    return zhost::dxfFormatReal(v);
}

// An image or a wipeout: insert, one pixel's vectors, the size in pixels,
// the definition (none for a wipeout) and the clip boundary in pixels.
std::string raster(const char* type, const char* handle, double x, double y, double pu, double pv, double w,
                   double h, const char* def, const std::vector<std::pair<double, double>>& clip)
{
    std::string s = groups({{0, type},
                            {5, handle},
                            {330, "1F"},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbRasterImage"},
                            {90, "0"}}) +
                    "10\n" + num(x) + "\n20\n" + num(y) + "\n30\n0.0\n11\n" + num(pu) +
                    "\n21\n0.0\n31\n0.0\n" + "12\n0.0\n22\n" + num(pv) + "\n32\n0.0\n13\n" + num(w) +
                    "\n23\n" + num(h) + "\n" +
                    groups({{340, def},
                            {70, "7"},
                            {280, "1"},
                            {281, "50"},
                            {282, "50"},
                            {283, "0"},
                            {71, clip.size() == 2 ? "1" : "2"}}) +
                    "91\n" + std::to_string(clip.size()) + "\n";
    for (const auto& [cx, cy] : clip)
        s += "14\n" + num(cx) + "\n24\n" + num(cy) + "\n";
    if (std::string(type) == "WIPEOUT")
        s += groups({{100, "AcDbWipeout"}});
    return s;
}

std::string imageDef(const char* handle, const char* file)
{
    return groups({{0, "IMAGEDEF"},
                   {5, handle},
                   {330, "C"},
                   {100, "AcDbRasterImageDef"},
                   {90, "0"},
                   {1, file},
                   {10, "4.0"},
                   {20, "2.0"},
                   {11, "1.0"},
                   {21, "1.0"},
                   {280, "1"},
                   {281, "0"}});
}

std::string solidSquare(const char* handle, double x0, double y0, double x1, double y1)
{
    return groups({{0, "SOLID"},
                   {5, handle},
                   {330, "1F"},
                   {100, "AcDbEntity"},
                   {8, "0"},
                   {62, "1"},
                   {100, "AcDbTrace"}}) +
           "10\n" + num(x0) + "\n20\n" + num(y0) + "\n30\n0.0\n11\n" + num(x1) + "\n21\n" + num(y0) +
           "\n31\n0.0\n12\n" + num(x0) + "\n22\n" + num(y1) + "\n32\n0.0\n13\n" + num(x1) + "\n23\n" +
           num(y1) + "\n33\n0.0\n";
}

std::string dictionaryE()
{
    return groups({{0, "DICTIONARY"}, {5, "E"}, {330, "C"}, {100, "AcDbDictionary"}});
}
} // namespace

TEST(RenderRaster, ImagesShowTheirPictureInsideTheirBoundaryAndTheirFrameWithoutIt)
{
    fs::path dir = outDir("render_raster");
    fs::create_directories(dir / "pics");
    writePng(dir / "pics" / "red.png");
    writeJpeg(dir / "pics" / "blue.jpg");
    std::string cut = slurp(dir / "pics" / "blue.jpg");
    spew(dir / "pics" / "cut.jpg", cut.substr(0, cut.size() / 3)); // a JPEG cut short
    std::string entities =
        // The PNG, named in another case than on disk: 20 x 10 units at (10, 60).
        raster("IMAGE", "A0", 10, 60, 5, 5, 4, 2, "B0", {{-0.5, -0.5}, {3.5, 1.5}}) +
        // The JPEG, clipped to its left half: 20 x 20 units at (40, 60).
        raster("IMAGE", "A1", 40, 60, 2.5, 2.5, 8, 8, "B1", {{-0.5, -0.5}, {3.5, 7.5}}) +
        // A picture whose file is not there: its frame, 10 x 10 at (70, 60).
        raster("IMAGE", "A2", 70, 60, 1, 1, 10, 10, "B2", {{-0.5, -0.5}, {9.5, 9.5}}) +
        // A JPEG cut short: what there is of it, and its frame, 8 x 8 at (85, 60).
        raster("IMAGE", "A5", 85, 60, 1, 1, 8, 8, "B3", {{-0.5, -0.5}, {7.5, 7.5}}) +
        // A wipeout over a red square: 10 x 10 at (15, 15), over 10..30.
        solidSquare("A3", 10, 10, 30, 30) +
        raster("WIPEOUT", "A4", 15, 15, 10, 10, 1, 1, "0",
               {{-0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}, {-0.5, -0.5}, {-0.5, 0.5}});
    std::string objects = dictionaryE() + imageDef("B0", "PICS\\Red.PNG") +
                          imageDef("B1", (dir / "pics" / "blue.jpg").c_str()) +
                          imageDef("B2", "pics\\gone.png") + imageDef("B3", "pics/cut.jpg");
    fs::path file = dir / "images.dxf";
    spew(file, dxfcases::newDrawing("", "", entities, objects));
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(win(file).c_str()), Acad::eOk);
    Picture pic(db);
    // Rows run down the picture: the top row is red.
    EXPECT_TRUE(near(pic.at(20, 67.5), kRed));
    EXPECT_TRUE(near(pic.at(20, 62.5), kGreen));
    // The JPEG shows inside its clip boundary only.
    EXPECT_TRUE(near(pic.at(45, 70), kBlue));
    EXPECT_TRUE(near(pic.at(55, 70), kBlack));
    EXPECT_GT(pic.lit(49, 61, 51, 79), 0); // the frame at the clip's edge
    // Without its file, the frame alone.
    EXPECT_TRUE(near(pic.at(75, 65), kBlack));
    EXPECT_GT(pic.lit(69, 61, 71, 69), 0);
    EXPECT_GT(pic.lit(71, 69, 79, 71), 0);
    EXPECT_GT(pic.lit(84, 61, 86, 67), 0);
    // The wipeout hides the square under it and shows its frame.
    EXPECT_TRUE(near(pic.at(20, 20), kBlack));
    EXPECT_TRUE(near(pic.at(12, 12), kRed));
    EXPECT_TRUE(near(pic.at(28, 28), kRed));
    EXPECT_GT(pic.lit(16, 14.5, 24, 15.5), 0);
    // The view of the drawing's extents takes in the images beside the square.
    zhost::RenderView v = zhost::extentsView(&db, 400, 200);
    EXPECT_LE(v.center.x - v.height, 10.0);
    EXPECT_GE(v.center.x + v.height, 93.0);
    EXPECT_GE(v.center.y + v.height / 2, 80.0);
}

// A 45-degree pattern in a square with a square island, by hatch style.
TEST(RenderRaster, PatternFillsDrawTheirLinesInsideTheBoundaryAndItsIslands)
{
    auto square = [](double x0, double y0, double x1, double y1, const char* flags)
    {
        return groups({{92, flags}, {72, "0"}, {73, "1"}, {93, "4"}}) + "10\n" + num(x0) + "\n20\n" +
               num(y0) + "\n10\n" + num(x1) + "\n20\n" + num(y0) + "\n10\n" + num(x1) + "\n20\n" + num(y1) +
               "\n10\n" + num(x0) + "\n20\n" + num(y1) + "\n" + groups({{97, "0"}});
    };
    struct Row
    {
        const char* style;
        bool islandFilled;
    };
    for (const Row& row : {Row{"0", false}, Row{"1", false}, Row{"2", true}})
    {
        SCOPED_TRACE(row.style);
        std::string hatch = groups({{0, "HATCH"},
                                    {5, "A0"},
                                    {330, "1F"},
                                    {100, "AcDbEntity"},
                                    {8, "0"},
                                    {62, "3"},
                                    {100, "AcDbHatch"},
                                    {10, "0.0"},
                                    {20, "0.0"},
                                    {30, "0.0"},
                                    {210, "0.0"},
                                    {220, "0.0"},
                                    {230, "1.0"},
                                    {2, "ANSI31"},
                                    {70, "0"},
                                    {71, "0"},
                                    {91, "2"}}) +
                            square(40, 10, 80, 40, "3") + square(55, 20, 65, 30, "18") +
                            groups({{75, row.style},
                                    {76, "1"},
                                    {52, "0.0"},
                                    {41, "1.0"},
                                    {77, "0"},
                                    {78, "1"},
                                    {53, "45.0"},
                                    {43, "0.0"},
                                    {44, "0.0"},
                                    {45, "-2.1213203"},
                                    {46, "2.1213203"},
                                    {79, "0"},
                                    {98, "0"}});
        AcDbDatabase db(false, true);
        ASSERT_EQ(readText(db, dxfcases::newEntities(hatch)), Acad::eOk);
        Picture pic(db);
        EXPECT_GT(pic.lit(41, 11, 54, 39), 100); // between the boundary and the island
        EXPECT_EQ(pic.lit(82, 5, 98, 45), 0);    // nothing outside the boundary
        EXPECT_EQ(pic.lit(20, 5, 38, 45), 0);
        int island = pic.lit(56, 21, 64, 29);
        if (row.islandFilled)
            EXPECT_GT(island, 20);
        else
            EXPECT_EQ(island, 0);
    }
}
