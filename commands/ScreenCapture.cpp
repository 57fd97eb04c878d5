#include "commands/ScreenCapture.h"

#include "platform/host/ads.h"
#include "platform/host/docman.h"
#include "platform/host/drag.h"
#include "platform/host/editor.h"
#include "platform/host/hostcmd.h"
#include "platform/host/sysvars.h"
#include "platform/host/view.h"
#include "platform/image/ximage.h"
#include "platform/kernel/savebitmap.h"
#include "platform/mfc/filedlg.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/winmsg.h"
#include "platform/mfc/wnd.h"
#include "platform/win/crt.h"
#include "platform/win/files.h"
#include "platform/win/resources.h"
#include "platform/win/sysinfo.h"

SCaptureCorner g_ptCaptureFrom;
SCaptureCorner g_ptCaptureTo;

namespace
{
const wchar_t* const kModuleFile = L"zor_public.arx";
constexpr UINT IDC_SCREENCAPTURE = 6010;
// The chosen path and the picture's temporary file each fit a buffer of
// 256 wide characters.
constexpr int kMaxCapturePath = 255;
const CSize kBandWidth(1, 1);

int g_bCaptureDragging = 0;
int g_bCaptureFilter = 0;
// A blank the filter posted that the wait has not read yet.
int g_bCaptureBlankPosted = 0;

CWnd* MainWindow()
{
    return acedGetAcadFrame();
}

CRect CaptureRect(const CPoint& from, const CPoint& to)
{
    CRect r(from, to);
    r.NormalizeRect();
    return r;
}

// Ends the command's wait at the command line.
void PostCaptureEnd()
{
    g_bCaptureBlankPosted = 1;
    acedPostCommand(L" ");
}

HCURSOR CaptureCursor()
{
    // An arrow with a small dotted rectangle, its tip the hot spot.
    HMODULE module = zwin::RegisterResidentModule(kModuleFile);
    zwin::RegisterCursor(kModuleFile, IDC_SCREENCAPTURE, 32, 32, 16, 8);
    return LoadCursor(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCE(IDC_SCREENCAPTURE));
}

CPoint ScreenToMainClient(CWnd* main, const POINT& screen)
{
    CPoint p(screen);
    main->ScreenToClient(&p);
    return p;
}

// Inverts the band once more where it was last drawn, which takes it off
// the screen.
void EraseLastBand(CWnd* main)
{
    if (!g_ptCaptureFrom.set || !g_ptCaptureTo.set)
        return;
    CDC* dc = main->GetDC();
    if (!dc)
        return;
    CRect last = CaptureRect(g_ptCaptureFrom.pt, g_ptCaptureTo.pt);
    dc->DrawDragRect(&last, kBandWidth, nullptr, kBandWidth);
    main->ReleaseDC(dc);
}

// Only an empty answer ends the wait: Enter, a blank, or the blank the
// filter posts. A number typed is ignored. Esc or an error ends it too
// unless the filter's blank is still to come, so the wait never spins on an
// input that cannot end it.
void WaitForCapture()
{
    for (;;)
    {
        int value = 0;
        int rc = acedGetInt(L"", &value);
        if (rc == RTNONE)
            break;
        if (rc == RTNORM)
            continue;
        if (!g_bCaptureBlankPosted)
            break;
    }
    g_bCaptureBlankPosted = 0;
}

short UcsIconValue()
{
    resbuf rb{};
    if (acedGetVar(L"UCSICON", &rb) == RTNORM && rb.restype == RTSHORT)
        return rb.resval.rint;
    return 1;
}

void SetUcsIconValue(short value)
{
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = value;
    acedSetVar(L"UCSICON", &rb);
}

// The picture goes to a new file of the private temporary folder, made
// without replacing anything, and from there into the JPEG; that file is
// removed whatever happens.
void SaveCapture(CBitmap& bitmap, const CString& jpegPath)
{
    wchar_t folder[MAX_PATH] = {};
    wchar_t bmpPath[MAX_PATH] = {};
    DWORD n = GetTempPathW(MAX_PATH, folder);
    if (n == 0 || n >= MAX_PATH || GetTempFileNameW(folder, L"zcp", 0, bmpPath) == 0)
    {
        acutPrintf(L"\n无法建立临时图像文件，截图未保存到%s。", jpegPath.GetString());
        return;
    }
    if (!SaveBitmapToFile(static_cast<HBITMAP>(bitmap.GetSafeHandle()), bmpPath))
        acutPrintf(L"\n无法写入临时图像文件%s，截图未保存。", bmpPath);
    else if (!ConvertImageToJpeg(bmpPath, jpegPath.GetString(), CXIMAGE_FORMAT_JPG, 100.0f))
        acutPrintf(L"\n无法保存截图文件%s。", jpegPath.GetString());
    _wremove(bmpPath);
}
} // namespace

void SetScreenCaptureFilter(int on)
{
    if (on)
    {
        if (!g_bCaptureFilter)
            g_bCaptureFilter = acedRegisterFilterWinMsg(ScreenCaptureMsgFilter) ? 1 : 0;
        return;
    }
    if (!g_bCaptureFilter)
        return;
    acedRemoveFilterWinMsg(ScreenCaptureMsgFilter);
    g_bCaptureFilter = 0;
}

bool ScreenCaptureMsgFilter(MSG* msg)
{
    CWnd* main = MainWindow();
    if (!msg || !main || !::IsWindow(main->m_hWnd))
        return false;
    switch (msg->message)
    {
    case WM_KEYDOWN:
        if (msg->wParam == VK_ESCAPE)
            PostCaptureEnd();
        break;
    case WM_MOUSEMOVE:
        OnCaptureMouseMove(ScreenToMainClient(main, msg->pt));
        break;
    case WM_LBUTTONDOWN:
        if (!g_bCaptureDragging)
        {
            g_bCaptureDragging = 1;
            ::SetCapture(main->m_hWnd);
            g_ptCaptureFrom.pt = ScreenToMainClient(main, msg->pt);
            g_ptCaptureFrom.set = true;
        }
        else
        {
            // The release went elsewhere: a second press ends the drag.
            g_bCaptureDragging = 0;
            ReleaseCapture();
            PostCaptureEnd();
        }
        break;
    case WM_LBUTTONUP:
        if (g_bCaptureDragging)
        {
            g_bCaptureDragging = 0;
            EraseLastBand(main);
            ReleaseCapture();
            PostCaptureEnd();
        }
        break;
    default:
        break;
    }
    return false;
}

int OnCaptureMouseMove(CPoint point)
{
    SetCursor(CaptureCursor());
    CWnd* main = MainWindow();
    if (GetKeyState(VK_LBUTTON) >= 0 || !g_bCaptureDragging || !main)
        return 0;
    CDC* dc = main->GetDC();
    if (!dc)
        return 0;
    CRect now = CaptureRect(g_ptCaptureFrom.pt, point);
    if (g_ptCaptureTo.set)
    {
        CRect last = CaptureRect(g_ptCaptureFrom.pt, g_ptCaptureTo.pt);
        dc->DrawDragRect(&now, kBandWidth, &last, kBandWidth);
    }
    else
        dc->DrawDragRect(&now, kBandWidth, nullptr, kBandWidth);
    g_ptCaptureTo.pt = point;
    g_ptCaptureTo.set = true;
    main->ReleaseDC(dc);
    return 1;
}

bool CaptureWindowRect(CWnd* window, const CRect& rect, CBitmap& bitmap)
{
    if (!window)
        return false;
    CClientDC client(window);
    CDC memory;
    if (!client.GetSafeHdc() || !memory.CreateCompatibleDC(&client) ||
        !bitmap.CreateCompatibleBitmap(&client, rect.Width(), rect.Height()))
        return false;
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.BitBlt(0, 0, rect.Width(), rect.Height(), &client, rect.left, rect.top, SRCCOPY);
    memory.SelectObject(previous);
    return true;
}

void CmdScreenCapture()
{
    acutPrintf(L"\n请按下鼠标拖动希望截图的范围<退出>:");
    SetScreenCaptureFilter(1);
    AcApDocument* doc = acDocManager->curDocument();
    AcEdInputPointManager* points = doc ? doc->inputPointManager() : nullptr;
    if (points)
        points->disableSystemCursorGraphics();
    g_bCaptureDragging = 0;
    g_bCaptureBlankPosted = 0;
    g_ptCaptureFrom = SCaptureCorner();
    g_ptCaptureTo = SCaptureCorner();

    WaitForCapture();

    SetScreenCaptureFilter(0);
    CWnd* main = MainWindow();
    if (main && ::GetCapture() == main->m_hWnd)
        ReleaseCapture();
    if (points)
        points->enableSystemCursorGraphics();
    if (!g_ptCaptureFrom.set || !g_ptCaptureTo.set)
        return;
    CRect rect = CaptureRect(g_ptCaptureFrom.pt, g_ptCaptureTo.pt);
    // A band without area holds no picture.
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;

    // The icon must not be in the picture: the display is drawn again
    // without it before the pixels are taken.
    const short ucsIcon = UcsIconValue();
    acedCommand(RTSTR, L".UCSICON", RTSTR, L"OFF", RTNONE);
    acedUpdateDisplay();
    CBitmap bitmap;
    bool captured = CaptureWindowRect(main, rect, bitmap);

    CFileDialog dlg(FALSE, L"JPG", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    L"JPG文件 (*.JPG) |*.JPG||", main);
    INT_PTR answer = dlg.DoModal();
    SetUcsIconValue(ucsIcon);
    acedUpdateDisplay();
    if (answer != IDOK)
        return;
    CString path = dlg.GetPathName();
    if (path.GetLength() > kMaxCapturePath)
    {
        acutPrintf(L"\n文件路径超过%d个字符，截图未保存：%s", kMaxCapturePath, path.GetString());
        return;
    }
    if (!captured)
    {
        acutPrintf(L"\n无法取得屏幕图像，截图未保存到%s。", path.GetString());
        return;
    }
    SaveCapture(bitmap, path);
}

int ConvertImageToJpeg(const wchar_t* source, const wchar_t* destination, unsigned formatId, float quality)
{
    if (formatId == 0 || !source || !destination)
        return 0;
    CxImage image(source, formatId);
    if (!image.IsValid())
        return 0;
    image.SetJpegQualityF(quality);
    return image.Save(destination, CXIMAGE_FORMAT_JPG) ? 1 : 0;
}
