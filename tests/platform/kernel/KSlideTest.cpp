// Slide files: the text both ways, damaged files, and the host's "MSLIDE"
// writing the current view in that format.
#include "platform/host/hostcmd.h"
#include "platform/host/view.h"
#include "platform/kernel/slide.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/support/UserFileFaults.h"

#include <cmath>
#include <filesystem>
#include <fstream>

using zkernel::SlideStroke;
using zkernel::TSlide;

namespace
{
// Checks the slide text format in both directions, slide files on disk and the host command
// MSLIDE. WriteSlide and ParseSlide convert between a TSlide and text, and WriteSlideFile and
// ReadSlideFile do the same with a file. The command tests add entities, set the view, run MSLIDE
// and read the resulting file back. TSlide values are compared whole, so a lost size, colour or
// stroke shows up.
TEST(SlideFormat, WritesAndReadsBackStrokesAndTheirColours)
{
    TSlide s;
    s.width = 1280;
    s.height = 800;
    // The text starts out in white, so the first stroke needs no colour record, and the two red
    // strokes share one. Coordinates may equal the width and height, and a stroke of zero length
    // is kept.
    s.strokes = {{0xFFFFFF, 0, 0, 1280, 800},
                 {0xFF0000, 10, 20, 30, 40},
                 {0xFF0000, 1, 2, 3, 4},
                 {0x00FF00, 5, 5, 5, 5}};
    std::string text = zkernel::WriteSlide(s);
    EXPECT_EQ(text, "ZSLD 1\nsize 1280 800\ns 0 0 1280 800\nc FF0000\ns 10 20 30 40\ns 1 2 3 4\n"
                    "c 00FF00\ns 5 5 5 5\nend\n");
    TSlide back;
    ASSERT_TRUE(zkernel::ParseSlide(text, back));
    EXPECT_EQ(back, s);
}

TEST(SlideFormat, DamagedTextDoesNotRead)
{
    const char* cases[] = {
        "",
        "ZSLD 2\nsize 10 10\nend\n",
        "ZSLD 1\nend\n",                               // no size
        "ZSLD 1\ns 0 0 1 1\nsize 10 10\nend\n",        // stroke before the size
        "ZSLD 1\nsize 10 10\ns 0 0 11 1\nend\n",       // outside the picture
        "ZSLD 1\nsize 10 10\ns 0 -1 1 1\nend\n",       // negative
        "ZSLD 1\nsize 10 10\ns 0 0 1\nend\n",          // short stroke
        "ZSLD 1\nsize 10 10\ns 0 0 1 1 1\nend\n",      // long stroke
        "ZSLD 1\nsize 10 10\nc GG0000\nend\n",         // colour that does not read
        "ZSLD 1\nsize 10 10\nc FFF\nend\n",            // short colour
        "ZSLD 1\nsize 0 10\nend\n",                    // no size at all
        "ZSLD 1\nsize 40000 10\nend\n",                // too large
        "ZSLD 1\nsize 10 10\ns 0 0 1 1\n",             // no end
        "ZSLD 1\nsize 10 10\nend\ns 0 0 1 1\n",        // after the end
        "ZSLD 1\nsize 10 10\nsize 10 10\nend\n",       // two sizes
        "ZSLD 1\nsize 10 10\nline 0 0 1 1\nend\n",     // unknown record
        "ZSLD 1\nsize 10 10\ns 0 0 1x 1\nend\n",       // stray characters
        "ZSLD 1\nsize 10 10\n\nend\n",                 // blank line
        "ZSLD 1\nsize 99999999999999999999 10\nend\n", // overflow
    };
    for (const char* c : cases)
    {
        TSlide s;
        // A width set beforehand shows that a failed parse resets the slide and does not just
        // leave it alone.
        s.width = 7;
        EXPECT_FALSE(zkernel::ParseSlide(c, s)) << c;
        EXPECT_EQ(s, TSlide()) << c;
    }
    TSlide crlf;
    // The stroke ends at (10,10) on a picture of 10 by 10: the limit is inclusive, while 11 is
    // refused above.
    EXPECT_TRUE(zkernel::ParseSlide("ZSLD 1\r\nsize 10 10\r\ns 0 0 10 10\r\nend\r\n", crlf));
    EXPECT_EQ(crlf.strokes.size(), 1u);
}

TEST(SlideFormat, NothingIsWrittenForAStrokeOutsideOrABadSize)
{
    TSlide s;
    // A slide without a size gives empty text, which is how WriteSlide reports failure.
    EXPECT_EQ(zkernel::WriteSlide(s), "");
    s.width = 10;
    s.height = 10;
    s.strokes = {{0xFFFFFF, 0, 0, 11, 0}};
    EXPECT_EQ(zkernel::WriteSlide(s), "");
}

class KSlideTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        // The folder is made here because WriteSlideFile does not create missing folders.
        std::filesystem::create_directories(root + "/C/Temp");
    }
};

TEST_F(KSlideTest, FilesAreWrittenWholeAndAFailedWriteKeepsTheOldFile)
{
    TSlide s;
    s.width = 4;
    s.height = 3;
    s.strokes = {{0x123456, 0, 0, 4, 3}};
    ASSERT_TRUE(zkernel::WriteSlideFile(L"C:\\Temp\\a.sld", s));
    TSlide back;
    // The name is given in another case on purpose: the lookup ignores case.
    ASSERT_TRUE(zkernel::ReadSlideFile(L"C:\\Temp\\A.SLD", back));
    EXPECT_EQ(back, s);
    TSlide bad = s;
    // 99 lies outside the width of 4, so the write is refused and the file must still hold s.
    bad.strokes[0].x2 = 99;
    EXPECT_FALSE(zkernel::WriteSlideFile(L"C:\\Temp\\a.sld", bad));
    ASSERT_TRUE(zkernel::ReadSlideFile(L"C:\\Temp\\a.sld", back));
    EXPECT_EQ(back, s);
    EXPECT_FALSE(zkernel::WriteSlideFile(L"C:\\NoFolder\\a.sld", s));
    EXPECT_FALSE(zkernel::ReadSlideFile(L"C:\\Temp\\missing.sld", back));
    EXPECT_FALSE(std::filesystem::exists(root + "/C/NoFolder"));
    for (const auto& e : std::filesystem::directory_iterator(root + "/C/Temp"))
        EXPECT_EQ(e.path().filename(), "a.sld") << "no temporary file is left";
}

TEST_F(KSlideTest, AFailedWriteLeavesTheSlideThatWasThere)
{
    TSlide s;
    s.width = 4;
    s.height = 3;
    s.strokes = {{0x123456, 0, 0, 4, 3}};
    ASSERT_TRUE(zkernel::WriteSlideFile(L"C:\\Temp\\a.sld", s));
    // The new slide must differ from the stored one, or a replaced file could not be told from a
    // kept one.
    s.strokes[0].x2 = 2;
    // The helper gets the slide's path, the path of its backup and a call that reports whether the
    // write succeeded.
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, root + "/C/Temp/a.sld", root + "/C/Temp/a.sld.bak",
                                [&] { return zkernel::WriteSlideFile(L"C:\\Temp\\a.sld", s); });
}

TEST_F(KSlideTest, MslideWritesTheCurrentViewCutToItsEdges)
{
    addLine(0, 0, 100, 0);
    AcDbEntity* red = nullptr;
    ASSERT_EQ(acdbOpenObject(red, addLine(0, 0, 0, 50), AcDb::kForWrite), Acad::eOk);
    red->setColorIndex(1);
    red->close();
    addCircle(50, 25, 10);
    // A view 100 units wide and 50 high centred on (50, 25), 200 by 100 pixels.
    doc()->state().view.screenWidth = 200;
    doc()->state().view.screenHeight = 100;
    // 50 units over 100 pixels make 2 pixels per unit. The view then covers x 0 to 100 and y 0 to
    // 50, and the circle's centre falls on pixel (100,50) with a radius of 20.
    zhost::setView(doc(), AcGePoint3d(50, 25, 0), 50.0);
    ASSERT_EQ(acedCommand(RTSTR, L"MSLIDE", RTSTR, L"C:\\Temp\\view.sld", RTNONE), RTNORM);
    EXPECT_EQ(records(L"slide"), std::vector<std::wstring>{L"C:\\Temp\\view.sld"});
    TSlide s;
    ASSERT_TRUE(zkernel::ReadSlideFile(L"C:\\Temp\\view.sld", s));
    EXPECT_EQ(s.width, 200);
    EXPECT_EQ(s.height, 100);
    // Two strokes for the lines and at least eight for the circle.
    ASSERT_GE(s.strokes.size(), 10u);
    // The line from (0,0) to (100,0) runs along the lower edge, 200 pixels long.
    EXPECT_EQ(s.strokes[0], (SlideStroke{0xFFFFFF, 0, 0, 200, 0}));
    // Red, origin at the lower left.
    EXPECT_EQ(s.strokes[1], (SlideStroke{0xFF0000, 0, 0, 0, 100}));
    // The circle's chords stay at its radius (20 pixels) around (100, 50).
    for (size_t i = 2; i < s.strokes.size(); ++i)
    {
        // Start points are measured, with one pixel of tolerance because coordinates are whole
        // pixels.
        double r = std::hypot(s.strokes[i].x1 - 100, s.strokes[i].y1 - 50);
        EXPECT_NEAR(r, 20.0, 1.0);
    }

    // Zoomed in on the circle's centre: the long lines are cut to the view.
    zhost::setView(doc(), AcGePoint3d(50, 25, 0), 6.0);
    // The view is now 12 units wide and 6 high. Its corners lie about 6.7 from the centre, inside
    // the circle's radius of 10, and both lines are further out.
    ASSERT_EQ(acedCommand(RTSTR, L"MSLIDE", RTSTR, L"C:\\Temp\\near.sld", RTNONE), RTNORM);
    ASSERT_TRUE(zkernel::ReadSlideFile(L"C:\\Temp\\near.sld", s));
    EXPECT_TRUE(s.strokes.empty()) << "nothing of the lines or the circle lies in a view inside the circle";
}

TEST_F(KSlideTest, MslideSaysSoWhenTheFileCannotBeWritten)
{
    addLine(0, 0, 10, 0);
    // The command itself still returns RTNORM. The failure shows in the transcript and in the
    // missing slide record.
    ASSERT_EQ(acedCommand(RTSTR, L"MSLIDE", RTSTR, L"C:\\NoFolder\\view.sld", RTNONE), RTNORM);
    EXPECT_TRUE(transcriptHas(L"无法写入幻灯片文件 \"C:\\NoFolder\\view.sld\"。"));
    EXPECT_TRUE(records(L"slide").empty());
}
} // namespace
