// "tzzp": a rectangle dragged over the main window, saved as a JPEG of what
// the window shows; the filter's drag, the waits that capture nothing, the
// files it writes and the failures it reports. And converting the captured
// BMP to JPEG.
#include "commands/ScreenCapture.h"
#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/drag.h"
#include "platform/host/entities.h"
#include "platform/host/render.h"
#include "platform/host/sysvars.h"
#include "platform/host/view.h"
#include "platform/image/ximage.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/winmsg.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"
#include "platform/win/files.h"
#include "platform/win/gdi.h"
#include "platform/win/path.h"
#include "platform/win/resources.h"
#include "platform/win/sysinfo.h"
#include "platform/win/userfile.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/platform/host/view_blocks.h"
#include "tests/platform/image/BmpBytes.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace
{
// Checks the BMP-to-JPEG conversion alone, then the whole capture command in a simulated session.
// A capture test draws three coloured blocks, runs a script of mouse messages and dialog answers,
// and compares the saved JPEG with the view rendered straight to memory. Scripts save under
// C:\out, which the tests read back as a folder below the session root. The last test drives the
// message filter without the command, so it resets the filter's corner globals itself.
class ConvertImageToJpegTest : public SessionTest
{
protected:
    // A 24-bit BMP, bottom row first: the top row white, the rest black.
    static void writeBmp(const wchar_t* path, int w, int h)
    {
        const std::string b = BmpBytes(w, h, 24, false, [](int, int y) { return y == 0 ? 0xffffffu : 0u; });
        FILE* f = _wfopen(path, L"wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    static bool exists(const wchar_t* path)
    {
        FILE* f = _wfopen(path, L"rb");
        if (f)
            std::fclose(f);
        return f != nullptr;
    }
};

TEST_F(ConvertImageToJpegTest, WritesTheJpegKeepingTheRowOrder)
{
    writeBmp(L"C:\\shot.bmp", 16, 16);
    // The third argument is a guess at the source's type. It says JPEG for a file that holds a
    // BMP, so the call has to recover from it.
    ASSERT_EQ(ConvertImageToJpeg(L"C:\\shot.bmp", L"C:\\shot.jpg", CXIMAGE_FORMAT_JPG, 100.0f), 1)
        << "a wrong first guess falls back to the content";
    CxImage back(L"C:\\shot.jpg", CXIMAGE_FORMAT_JPG);
    ASSERT_TRUE(back.IsValid());
    EXPECT_EQ(back.GetType(), static_cast<uint32_t>(CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(back.GetWidth(), 16);
    // Row 0 is the white one. Row 12 lies in the lower 8x8 JPEG block, whose rows 8 to 15 are all
    // black, so ringing from the white row cannot reach it.
    EXPECT_GT(back.GetPixel(8, 0) & 0xff, 200u) << "the top row stays on top";
    EXPECT_LT(back.GetPixel(8, 12) & 0xff, 40u);
}

TEST_F(ConvertImageToJpegTest, FailuresReturnZeroAndWriteNothing)
{
    writeBmp(L"C:\\shot.bmp", 4, 4);
    // Type 0 gets no fallback to the content, unlike the wrong but real type in the test above,
    // although the source is readable.
    EXPECT_EQ(ConvertImageToJpeg(L"C:\\shot.bmp", L"C:\\a.jpg", 0, 100.0f), 0);
    EXPECT_FALSE(exists(L"C:\\a.jpg"));
    EXPECT_EQ(ConvertImageToJpeg(L"C:\\missing.bmp", L"C:\\b.jpg", CXIMAGE_FORMAT_BMP, 100.0f), 0);
    EXPECT_FALSE(exists(L"C:\\b.jpg"));
    // The source is readable and its type is right here, so the zero can come from the save alone.
    EXPECT_EQ(ConvertImageToJpeg(L"C:\\shot.bmp", L"C:\\no such folder\\c.jpg", CXIMAGE_FORMAT_BMP, 100.0f),
              0)
        << "a failed save is no success";
    EXPECT_FALSE(exists(L"C:\\no such folder\\c.jpg"));
}

// ---------------------------------------------------------------- "tzzp"

class ScreenCaptureTest : public SessionTest
{
protected:
    void SetUp() override
    {
        zbridge::install();
        SessionTest::SetUp();
        // The command gets a group of its own, so that TearDown can take it out again by the group
        // name.
        acedRegCmds->addCommand(L"ZCAPTEST", L"tzzp", L"tzzp", ACRX_CMD_MODAL, CmdScreenCapture);
        std::filesystem::create_directories(root + "/C/out");
    }
    void TearDown() override
    {
        // Cleared here as well as in the test that sets it: a failed ASSERT there returns early,
        // and the hook refers to a local string of that test.
        zwin::SetUserFileFault(nullptr);
        acedRegCmds->removeGroup(L"ZCAPTEST");
        SessionTest::TearDown();
    }

    // Reports the script error and the transcript itself. The result is returned so that a caller
    // can stop with ASSERT_TRUE before it looks at files that were not written.
    bool runScript(const std::wstring& script)
    {
        std::wstring error;
        bool ok = session().runScript(script, L"t.zs", &error);
        EXPECT_TRUE(ok) << WideToUtf8(error) << "\n" << WideToUtf8(transcript());
        return ok;
    }

    void block(int left, int top, int right, int bottom, int color)
    {
        AddViewBlock(doc(), left, top, right, bottom, color);
    }
    // No two corners of the picture look alike: a mirrored or upside-down
    // capture cannot pass for the right one. The lower left stays dark,
    // where the UCS icon shows.
    void buildPattern()
    {
        block(0, 300, 300, 540, 1);   // red, upper left
        block(320, 560, 620, 780, 3); // green, lower right
        block(400, 355, 480, 420, 5); // blue, upper right
    }

    // What the view shows without the UCS icon, 0xRRGGBB.
    uint32_t viewPixel(int x, int y)
    {
        // Rendered at the first call and kept for the rest of the test, so the pattern has to be
        // drawn before the first comparison; blocks added later would not show up here.
        if (m_view.empty())
        {
            m_view.assign(1280 * 800 * 4, 0);
            EXPECT_TRUE(zhost::renderViewInto(doc(), m_view.data(), 1280, 800, 1280 * 4));
        }
        // Four bytes a pixel with blue first, rows of 1280 pixels from the top. Pixel (10, 2)
        // starts at byte (2 * 1280 + 10) * 4 = 10280, and red is its third byte.
        const unsigned char* p = &m_view[(static_cast<size_t>(y) * 1280 + x) * 4];
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    // The largest difference of the three channels, not their sum: 0xff0000 against 0xf01005
    // differs by 15, 16 and 5 and gives 16. The channels become int before the subtraction,
    // because unsigned values would wrap.
    static int channelDiff(uint32_t a, uint32_t b)
    {
        int d = 0;
        for (int shift : {0, 8, 16})
            d = std::max(d, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
        return d;
    }
    // The JPEG against the view's pixels of the rectangle: the same size,
    // and pixel for pixel within what the compression changes.
    void expectPictureOfView(const std::string& hostJpeg, const CRect& r)
    {
        // The rectangle must contain the three probe points (250, 450), (450, 580) and (440, 390),
        // which are read below without a bounds check. A failed ASSERT leaves this helper but not
        // the calling test.
        CxImage shot(Utf8ToWide(hostJpeg).c_str(), CXIMAGE_FORMAT_JPG);
        ASSERT_TRUE(shot.IsValid()) << hostJpeg;
        ASSERT_EQ(shot.GetWidth(), r.Width());
        ASSERT_EQ(shot.GetHeight(), r.Height());
        long long total = 0;
        int far = 0;
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
            {
                int d = channelDiff(shot.GetPixel(x, y), viewPixel(r.left + x, r.top + y));
                total += d;
                // Counted apart from the average: a small misplaced area hardly moves the mean but
                // adds many pixels that are far off.
                far += d > 64;
            }
        const double pixels = double(r.Width()) * r.Height();
        // The colour planes are stored at half size: edges blur a little.
        EXPECT_LT(total / pixels, 3.0);
        // For a 360 by 350 capture, 126000 pixels, this allows fewer than 2520 pixels to be off by
        // more than 64.
        EXPECT_LT(far / pixels, 0.02);
        // Inside the blocks, so that a failure says which way it went.
        EXPECT_LT(channelDiff(shot.GetPixel(250 - r.left, 450 - r.top), 0xff0000), 16) << "red upper left";
        EXPECT_LT(channelDiff(shot.GetPixel(450 - r.left, 580 - r.top), 0x00ff00), 16) << "green lower right";
        EXPECT_LT(channelDiff(shot.GetPixel(440 - r.left, 390 - r.top), 0x0000ff), 16) << "blue upper right";
        // The UCS icon's X arm, 20 pixels above the view's bottom.
        if (r.PtInRect(CPoint(45, 779)))
        {
            // PtInRect leaves out the bottom edge, so a rectangle ending at 780 still holds row
            // 779. Of the rectangles used here, just the one from (10, 300) to (620, 780) gets
            // this check; the others start right of x = 45.
            EXPECT_LT(channelDiff(shot.GetPixel(45 - r.left, 779 - r.top), 0), 32) << "the UCS icon is off";
        }
    }

    // Builds the script lines for one drag: the press, one line for each move, then the release.
    // The release point is given apart from the moves, so a test can let go somewhere other than
    // the last move.
    static std::wstring drag(CPoint down, const std::vector<CPoint>& moves, CPoint up)
    {
        auto pt = [](CPoint p) { return std::to_wstring(p.x) + L"," + std::to_wstring(p.y); };
        std::wstring s = L"message WM_LBUTTONDOWN " + pt(down) + L"\n";
        for (CPoint m : moves)
            s += L"message WM_MOUSEMOVE " + pt(m) + L"\n";
        return s + L"message WM_LBUTTONUP " + pt(up) + L"\n";
    }

    static std::string tempFolder()
    {
        wchar_t buf[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, buf);
        // The scripts and Win32 calls use Windows paths, while std::filesystem needs the host's
        // path.
        return WinPathToHost(buf);
    }
    // The error_code makes a folder that cannot be opened give an empty set instead of an
    // exception, so an empty result does not prove that the folder exists.
    static std::set<std::string> filesIn(const std::string& folder)
    {
        std::set<std::string> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            out.insert(e.path().filename().string());
        return out;
    }
    static short ucsIcon()
    {
        resbuf rb{};
        acedGetVar(L"UCSICON", &rb);
        return rb.resval.rint;
    }
    static void setUcsIcon(short v)
    {
        resbuf rb{};
        // acedSetVar reads the union member named by restype, so the type must be set along with
        // rint.
        rb.restype = RTSHORT;
        rb.resval.rint = v;
        acedSetVar(L"UCSICON", &rb);
    }
    std::string outFolder() const { return root + "/C/out"; }

    // Empty until viewPixel is first called, then 1280 * 800 * 4 bytes.
    std::vector<unsigned char> m_view;
};

TEST_F(ScreenCaptureTest, SavesTheDraggedAreaOfTheWindowAsAJpegAndLeavesNothingElse)
{
    buildPattern();
    std::filesystem::create_directories(tempFolder());
    const std::set<std::string> tempBefore = filesIn(tempFolder());
    std::ofstream(outFolder() + "/shot.bmp") << "kept";
    // Two different values, so putting back a fixed one would fail in one of the rounds. The
    // second round saves over the first round's picture, hence the extra "answer yes".
    for (short before : {3, 2})
    {
        setUcsIcon(before);
        // From the lower right to the upper left, over the UCS icon; the
        // release lies away from the last move.
        ASSERT_TRUE(runScript(L"tzzp\n" + drag({620, 780}, {{400, 500}, {10, 300}}, {40, 320}) +
                              L"file C:\\out\\shot\n" + (before == 2 ? L"answer yes\n" : L"")));
        // The corner comes from the last move, (10, 300), and not from the release at (40, 320);
        // with the press at (620, 780) that makes a picture of 610 by 480. The typed name had no
        // extension and gets ".JPG".
        expectPictureOfView(outFolder() + "/shot.JPG", CRect(10, 300, 620, 780));
        EXPECT_EQ(ucsIcon(), before) << "UCSICON gets its old value back";
    }
    EXPECT_EQ(filesIn(outFolder()), (std::set<std::string>{"shot.JPG", "shot.bmp"}));
    std::ifstream kept(outFolder() + "/shot.bmp");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept") << "a file beside the picture is not touched";
    EXPECT_EQ(filesIn(tempFolder()), tempBefore) << "the BMP is gone";

    EXPECT_TRUE(transcriptHas(L"请按下鼠标拖动希望截图的范围<退出>:"));
    // Records pile up over both runs, so each pair must appear twice and in this order: what a run
    // installs or hides, it undoes before the next one starts.
    EXPECT_EQ(records(L"winmsgfilter"),
              (std::vector<std::wstring>{L"registered", L"removed", L"registered", L"removed"}));
    EXPECT_EQ(records(L"cursor"), (std::vector<std::wstring>{L"hidden", L"shown", L"hidden", L"shown"}));
    EXPECT_FALSE(zhost::winMessageFilterRegistered(ScreenCaptureMsgFilter));
    EXPECT_EQ(::GetCapture(), nullptr);
    std::vector<std::wstring> file = records(L"file");
    ASSERT_FALSE(file.empty());
    EXPECT_NE(file[0].find(L"JPG文件 (*.JPG)"), std::wstring::npos) << WideToUtf8(file[0]);
}

TEST_F(ScreenCaptureTest, EitherDragDirectionGivesTheSamePicture)
{
    buildPattern();
    ASSERT_TRUE(runScript(L"tzzp\n" + drag({200, 350}, {{560, 700}}, {560, 700}) + L"file C:\\out\\a.jpg\n"));
    // Here the press is the lower right corner. Without ordering the corners, the width would come
    // out as 200 - 560 = -360.
    ASSERT_TRUE(runScript(L"tzzp\n" + drag({560, 700}, {{300, 400}, {200, 350}}, {200, 350}) +
                          L"file C:\\out\\b.jpg\n"));
    expectPictureOfView(outFolder() + "/a.jpg", CRect(200, 350, 560, 700));
    expectPictureOfView(outFolder() + "/b.jpg", CRect(200, 350, 560, 700));
}

TEST_F(ScreenCaptureTest, EscDuringTheDragOrASecondPressCapturesTheRectangleSoFar)
{
    buildPattern();
    // The first two cases send no button release; Esc (key 27) or another press ends the drag. The
    // second press at (520, 610) does not become the corner: all three pictures end at the last
    // move, (500, 600).
    struct Case
    {
        const wchar_t* name;
        std::wstring script;
    } cases[] = {
        {L"esc.jpg", L"message WM_LBUTTONDOWN 100,320\nmessage WM_MOUSEMOVE 500,600\n"
                     L"message WM_KEYDOWN 27\n"},
        {L"press.jpg", L"message WM_LBUTTONDOWN 100,320\nmessage WM_MOUSEMOVE 500,600\n"
                       L"message WM_LBUTTONDOWN 520,610\n"},
        // A number typed at the wait is ignored: the drag goes on.
        {L"number.jpg", L"5\n" + drag({100, 320}, {{500, 600}}, {500, 600})},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(runScript(L"tzzp\n" + c.script + L"file C:\\out\\" + c.name + L"\n"));
        expectPictureOfView(outFolder() + "/" + WideToUtf8(c.name), CRect(100, 320, 500, 600));
        EXPECT_FALSE(zhost::winMessageFilterRegistered(ScreenCaptureMsgFilter));
        EXPECT_EQ(::GetCapture(), nullptr) << WideToUtf8(c.name);
    }
}

TEST_F(ScreenCaptureTest, WaitsThatEndWithoutARectangleCaptureNothing)
{
    buildPattern();
    // Each script ends the wait without a usable area. A click alone sets no second corner, and
    // the last case has both corners but the same y, so its band is 300 wide and 0 high.
    struct Case
    {
        const char* what;
        std::wstring script;
    } cases[] = {
        {"Enter", L"\"\"\n"},
        {"a blank", L"\" \"\n"},
        {"Esc pressed in the window", L"message WM_KEYDOWN 27\n"},
        {"Esc at the command line", L"ESC\n"},
        {"press and release without a move",
         L"message WM_LBUTTONDOWN 100,100\nmessage WM_LBUTTONUP 100,100\n"},
        {"a move without a press", L"message WM_MOUSEMOVE 100,100\n\"\"\n"},
        {"a band without height", drag({100, 300}, {{400, 300}}, {400, 300})},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(runScript(L"tzzp\n" + c.script)) << c.what;
        // The records are not cleared between cases, so a dialog opened by one case would fail the
        // later ones too.
        EXPECT_TRUE(records(L"file").empty()) << c.what << ": no save dialog";
        EXPECT_FALSE(zhost::winMessageFilterRegistered(ScreenCaptureMsgFilter)) << c.what;
        // Nothing in this test sets UCSICON, so 3 is the value the session started with.
        EXPECT_EQ(ucsIcon(), 3) << c.what;
        EXPECT_EQ(records(L"cursor").back(), L"shown") << c.what;
    }
    EXPECT_TRUE(filesIn(outFolder()).empty());

    // Nothing answers the wait at all: it ends, it does not spin.
    run(L"tzzp");
    EXPECT_TRUE(records(L"file").empty());
    EXPECT_FALSE(zhost::winMessageFilterRegistered(ScreenCaptureMsgFilter));
}

TEST_F(ScreenCaptureTest, ACancelledDialogWritesNothingAndGivesTheIconBack)
{
    buildPattern();
    ASSERT_TRUE(runScript(L"tzzp\n" + drag({100, 320}, {{500, 600}}, {500, 600}) + L"file cancel\n"));
    // The dialog did open once, so the cancel is met after the drag has given a valid rectangle,
    // when the icon may already be off.
    EXPECT_EQ(records(L"file").size(), 1u);
    EXPECT_EQ(ucsIcon(), 3);
    EXPECT_TRUE(filesIn(outFolder()).empty());
    EXPECT_EQ(filesIn(tempFolder()).count("zcp"), 0u);
}

TEST_F(ScreenCaptureTest, FailuresAreReportedWithTheFileName)
{
    buildPattern();
    std::filesystem::create_directories(tempFolder());
    const std::set<std::string> tempBefore = filesIn(tempFolder());
    const std::wstring dragged = drag({100, 320}, {{500, 600}}, {500, 600});

    // Over 255 characters: refused before anything is written.
    const std::wstring longName = L"C:\\out\\" + std::wstring(250, L'n') + L".jpg";
    ASSERT_TRUE(runScript(L"tzzp\n" + dragged + L"file " + longName + L"\n"));
    EXPECT_TRUE(transcriptHas(L"文件路径超过255个字符，截图未保存：" + longName)) << WideToUtf8(transcript());

    // The JPEG cannot be saved.
    ASSERT_TRUE(runScript(L"tzzp\n" + dragged + L"file C:\\out\\gone\\x.jpg\n"));
    EXPECT_TRUE(transcriptHas(L"无法保存截图文件C:\\out\\gone\\x.jpg。")) << WideToUtf8(transcript());

    // The BMP cannot be written: nothing goes on to the JPEG.
    const std::string temp = tempFolder();
    // The hook returns an errno value, and 0 lets the step go on. It fails the creation of files
    // whose path begins with the temp folder and nothing else, so a picture in C:\out could still
    // be written if the command went on after the error.
    zwin::SetUserFileFault(
        [&](zwin::UserFileStep step, const std::string& path)
        { return step == zwin::UserFileStep::kCreate && path.rfind(temp, 0) == 0 ? EIO : 0; });
    ASSERT_TRUE(runScript(L"tzzp\n" + dragged + L"file C:\\out\\y.jpg\n"));
    EXPECT_TRUE(transcriptHas(L"无法写入临时图像文件")) << WideToUtf8(transcript());
    EXPECT_TRUE(transcriptHas(L"，截图未保存。"));
    zwin::SetUserFileFault(nullptr);

    // Checked once after all three failures: none of them may leave a picture, not even a partial
    // one.
    EXPECT_TRUE(filesIn(outFolder()).empty());
    EXPECT_EQ(filesIn(tempFolder()), tempBefore) << "the BMP is removed whatever happens";
}

// The filter's band on the main window: drawn by inverting while the drag
// moves, and gone after the release, even when the release lies away from
// the last move.
TEST_F(ScreenCaptureTest, TheReleaseTakesTheLastBandOffTheScreen)
{
    buildPattern();
    CWnd* main = acedGetAcadFrame();
    AcDrawingView* view = acedGetAcadDwgView();
    HDC viewDc = view->GetDC();
    CDC* dc = main->GetDC();
    auto frame = [&](int x, int y) { return ::GetPixel(dc->GetSafeHdc(), x, y); };
    // The blocks start at y = 300, so this point is plain background and gives the colour to
    // compare with before a band is drawn.
    const COLORREF dark = frame(100, 150);
    EXPECT_EQ(dark, ::GetPixel(viewDc, 100, 150)) << "the main window shows the view";

    // The corners are globals that outlive a capture. They are cleared before the filter goes in,
    // so that a corner left set by an earlier run cannot count as part of this drag.
    g_ptCaptureFrom = SCaptureCorner();
    g_ptCaptureTo = SCaptureCorner();
    SetScreenCaptureFilter(1);
    auto send = [](const wchar_t* message, int x, int y)
    {
        std::wstring error;
        ASSERT_TRUE(zhost::sendWinMessage(
            std::wstring(message) + L" " + std::to_wstring(x) + L"," + std::to_wstring(y), error));
    };
    send(L"WM_LBUTTONDOWN", 100, 100);
    send(L"WM_MOUSEMOVE", 300, 200);
    send(L"WM_MOUSEMOVE", 400, 300);
    // Inverting a pixel twice gives its old colour back, so the filter has to invert the old band
    // once more before it draws the next. The left side at x = 100 belongs to both bands and must
    // end up inverted.
    EXPECT_NE(frame(100, 150), dark) << "the band's left side";
    EXPECT_EQ(frame(300, 150), dark) << "the first band is gone";
    EXPECT_TRUE(g_ptCaptureTo.set);
    EXPECT_EQ(g_ptCaptureTo.pt, CPoint(400, 300));
    // LoadCursor gives the same shared handle for the same module and resource, so comparing
    // handles is enough.
    HCURSOR capture = LoadCursor(reinterpret_cast<HINSTANCE>(zwin::RegisterResidentModule(L"zor_public.arx")),
                                 MAKEINTRESOURCE(6010));
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(GetCursor(), capture) << "the capture cursor shows while the filter watches";
    // The release lies 50 pixels beyond the last move both ways, so two bands are checked below.
    // (399, 250) and (250, 299) are on the right and bottom sides of the band to (400, 300), and
    // (449, 320) and (420, 349) on those of a band to (450, 350); these sides run one pixel inside
    // the corner.
    send(L"WM_LBUTTONUP", 450, 350);
    SetScreenCaptureFilter(0);
    // The sides of the last band and of the band to the release point.
    for (CPoint p : {CPoint(100, 150), CPoint(250, 100), CPoint(399, 250), CPoint(250, 299), CPoint(449, 320),
                     CPoint(420, 349)})
        EXPECT_EQ(frame(p.x, p.y), ::GetPixel(viewDc, p.x, p.y)) << p.x << "," << p.y;
    main->ReleaseDC(dc);
    view->ReleaseDC(viewDc);
    EXPECT_FALSE(zhost::winMessageFilterRegistered(ScreenCaptureMsgFilter));
}
} // namespace
