/*
 * Keeps one drawing view for the session and converts between world and pixel coordinates for it.
 * Centre, height and screen size live in each document's state, while the window handle, the zoom
 * history, the progress meter and the colours sit in one static ViewGlobals reached through vg().
 * zoomExtents and zoomWindow end in setView, which saves the old view, stores the new one and
 * repaints; zoomPrevious takes saved views back off the stack. Painting goes through repaint,
 * which draws nothing until GetDC has been called once.
 */
#include "platform/host/view.h"

#include "platform/host/color.h"
#include "platform/host/render.h"
#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"
#include "platform/win/gdi.h"
#include "platform/win/record.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace
{
constexpr size_t kPreviousViews = 10;

void record(const std::wstring& kind, const std::wstring& text)
{
    zwin::Recorder::instance().record(kind, text);
}

struct ViewGlobals
{
    HWND__ window{};
    AcDrawingView view;
    std::map<const AcApDocument*, std::deque<zhost::ViewState>> previous;
    zhost::ProgressMeter meter;
    AcColorSettings colors;
    int updates = 0;
    bool framebufferShown = false;
    zhost::DrawingViewWindowProvider provider = nullptr;
    void (*painted)() = nullptr;
};

// The view starts with the address of g.window as its handle, a value that stays valid because g
// is static and is not moved. A provider may later put another handle in its place.
ViewGlobals& vg()
{
    static ViewGlobals g;
    if (!g.view.m_hWnd)
        g.view.m_hWnd = &g.window;
    return g;
}

// SCREENSIZE of the current drawing's view.
void screenSize(int& w, int& h)
{
    AcApDocument* doc = curDoc();
    w = doc ? doc->state().view.screenWidth : 1280;
    h = doc ? doc->state().view.screenHeight : 800;
}

// The view's handle, after the window layer (if any) has had its say: a
// window of that layer may have gone (its windows were all destroyed) and
// is then made again. What the old handle showed goes with it.
AcDrawingView& liveView()
{
    ViewGlobals& g = vg();
    if (g.provider)
    {
        int w = 0, h = 0;
        screenSize(w, h);
        HWND now = g.provider(g.view.m_hWnd, w, h);
        if (now && now != g.view.m_hWnd)
        {
            // The old handle is discarded before it is replaced, since afterwards nothing here
            // could name it. A null answer or the same handle keeps the current window.
            zwin::DiscardWindow(g.view.m_hWnd);
            g.view.m_hWnd = now;
        }
    }
    return g.view;
}

// World to display (the UCS plane turned by the twist).
AcGeMatrix3d worldToDisplay()
{
    AcGeMatrix3d m;
    if (!zhost::transMatrix(0, 2, m))
        m = AcGeMatrix3d::kIdentity;
    return m;
}

short shortVar(const wchar_t* name, short fallback)
{
    resbuf rb{};
    if (acedGetVar(name, &rb) == RTNORM && rb.restype == RTSHORT)
        return rb.resval.rint;
    return fallback;
}

bool currentViewport(int windnum)
{
    return windnum < 0 || windnum == shortVar(L"CVPORT", 2);
}

void pushPrevious(AcApDocument* doc)
{
    auto& stack = vg().previous[doc];
    stack.push_back(doc->state().view);
    if (stack.size() > kPreviousViews)
        stack.pop_front();
}

void repaint()
{
    ViewGlobals& g = vg();
    AcApDocument* doc = curDoc();
    if (!doc || !g.framebufferShown)
        return;
    HBITMAP fb = zwin::WindowFramebuffer(liveView().m_hWnd);
    if (!fb)
        return;
    int stride = 0, w = 0, h = 0;
    BYTE* px = zwin::BitmapPixels(fb, &stride, &w, &h);
    if (!px)
        return;
    zhost::renderViewInto(doc, px, w, h, stride);
    // The lowest bit of UCSICON turns the icon on. It is drawn after the drawing so that it lies
    // on top, and before the listener runs, so that the listener finds finished pixels.
    if (shortVar(L"UCSICON", 3) & 1)
        zhost::drawUcsIcon(px, w, h, stride);
    if (g.painted)
        g.painted();
}
} // namespace

// ---------------------------------------------------------------- the view window

HDC AcDrawingView::GetDC()
{
    int w = 0, h = 0;
    screenSize(w, h);
    // A window that has not shown the drawing yet (the first DC, or a
    // window made again) is drawn before the caller sees it.
    bool fresh = !zwin::WindowFramebuffer(m_hWnd);
    // The test for a fresh window has to come before this call, which opens the framebuffer, and
    // repaint has to come after it, since it draws into that framebuffer.
    HDC dc = zwin::OpenWindowDC(m_hWnd, w, h);
    ViewGlobals& g = vg();
    if (!g.framebufferShown || fresh)
    {
        g.framebufferShown = true;
        repaint();
    }
    return dc;
}

int AcDrawingView::ReleaseDC(HDC dc)
{
    return ::ReleaseDC(m_hWnd, dc);
}

void AcDrawingView::GetClientRect(RECT* rect) const
{
    if (!rect)
        return;
    int w = 0, h = 0;
    screenSize(w, h);
    rect->left = rect->top = 0;
    rect->right = w;
    rect->bottom = h;
}

// Only records the request, and answers the view's own handle, not that of the window that had the
// focus before.
HWND AcDrawingView::SetFocus()
{
    record(L"focus", L"drawing view");
    return m_hWnd;
}

void AcDrawingView::Invalidate(bool)
{
    repaint();
}

void AcDrawingView::UpdateWindow()
{
    repaint();
}

AcDrawingView* acedGetAcadDwgView()
{
    return &liveView();
}

// ---------------------------------------------------------------- coordinates

bool acedCoordFromWorldToPixel(int windnum, const ads_point pt, POINT& pixel)
{
    AcApDocument* doc = curDoc();
    if (!doc || !pt || !currentViewport(windnum))
        return false;
    AcGePoint2d p = zhost::worldToPixel(doc->state().view, asPnt3d(pt));
    pixel.x = static_cast<LONG>(std::lround(p.x));
    pixel.y = static_cast<LONG>(std::lround(p.y));
    return true;
}

bool acedCoordFromPixelToWorld(int windnum, POINT pixel, ads_point pt)
{
    AcApDocument* doc = curDoc();
    if (!doc || !pt || !currentViewport(windnum))
        return false;
    asAdsPoint(zhost::pixelToWorld(doc->state().view, pixel.x, pixel.y), pt);
    return true;
}

void acedUpdateDisplay()
{
    ++vg().updates;
    record(L"display", L"update");
    repaint();
}

// ---------------------------------------------------------------- progress meter

int acedSetStatusBarProgressMeter(const wchar_t* label, int minPos, int maxPos)
{
    // Refusing a reversed range here also keeps std::clamp in the position call valid, as it needs
    // a minimum not above the maximum.
    if (minPos > maxPos)
        return -1;
    zhost::ProgressMeter& m = vg().meter;
    m.active = true;
    m.label = label ? label : L"";
    m.minPos = minPos;
    m.maxPos = maxPos;
    m.pos = minPos;
    record(L"progress",
           L"start " + m.label + L" " + std::to_wstring(minPos) + L" " + std::to_wstring(maxPos));
    return 0;
}

int acedSetStatusBarProgressMeterPos(int pos)
{
    zhost::ProgressMeter& m = vg().meter;
    if (!m.active)
        return -1;
    // Beyond the range the bar stays at its end.
    int clamped = std::clamp(pos, m.minPos, m.maxPos);
    // Only a change is recorded: on a new meter from 0 to 100, positions 100 and then 150 both end
    // at 100 and leave one entry.
    if (clamped != m.pos)
        record(L"progress", std::to_wstring(clamped));
    m.pos = clamped;
    return 0;
}

void acedRestoreStatusBar()
{
    zhost::ProgressMeter& m = vg().meter;
    if (m.active)
        record(L"progress", L"end");
    m.active = false;
}

// ---------------------------------------------------------------- colours

bool acedGetCurrentColors(AcColorSettings* settings)
{
    if (!settings)
        return false;
    *settings = vg().colors;
    return true;
}

bool acedSetCurrentColors(const AcColorSettings* settings)
{
    if (!settings)
        return false;
    vg().colors = *settings;
    return true;
}

DWORD acedGetRGB(int colorIndex)
{
    uint32_t rgb = zhost::aciToRgb(colorIndex);
    // aciToRgb gives red in the high byte and a COLORREF wants it in the low one, so pure red
    // 0xFF0000 becomes 0x0000FF.
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// ---------------------------------------------------------------- the view model

namespace zhost
{
HWND drawingViewWindow()
{
    return liveView().m_hWnd;
}

void setDrawingViewWindowProvider(DrawingViewWindowProvider provider)
{
    vg().provider = provider;
}

void setDrawingViewPaintedListener(void (*listener)())
{
    vg().painted = listener;
}

// A view 400 units high on 800 pixels gives 0.5 units per pixel, and the same scale serves both
// directions. Without a usable height the scale is 1.
double pixelSize(const ViewState& view)
{
    int h = view.screenHeight > 0 ? view.screenHeight : 1;
    return view.height > 0 ? view.height / h : 1.0;
}

// Offsets from the view centre are taken along the display axes and divided by the pixel size; y
// is turned round because pixels count downwards. At 0.5 units per pixel on 1280 x 800, a point 10
// units right of and 10 above the centre lands at (660, 380). The axes come from the current
// document, so view has to be that document's.
AcGePoint2d worldToPixel(const ViewState& view, const AcGePoint3d& wcs)
{
    AcGeMatrix3d m = worldToDisplay();
    AcGePoint3d p = m * wcs, c = m * view.center;
    double s = pixelSize(view);
    return AcGePoint2d(view.screenWidth / 2.0 + (p.x - c.x) / s, view.screenHeight / 2.0 - (p.y - c.y) / s);
}

AcGePoint3d pixelToWorld(const ViewState& view, double px, double py)
{
    AcGeMatrix3d m = worldToDisplay();
    AcGePoint3d c = m * view.center;
    double s = pixelSize(view);
    // A pixel carries no depth, so the point gets the depth of the centre; a world point off that
    // plane does not survive the round trip unchanged.
    AcGePoint3d d(c.x + (px - view.screenWidth / 2.0) * s, c.y - (py - view.screenHeight / 2.0) * s, c.z);
    return m.inverse() * d;
}

double apertureSize(const AcApDocument* doc)
{
    return doc ? shortVar(L"APERTURE", 10) * pixelSize(doc->state().view) : 0.0;
}

double pickboxSize(const AcApDocument* doc)
{
    return doc ? shortVar(L"PICKBOX", 3) * pixelSize(doc->state().view) : 0.0;
}

// Only x and y are widened over the four corners; z stays that of the top left pixel.
void viewBounds(const ViewState& view, AcGePoint3d& lowerLeft, AcGePoint3d& upperRight)
{
    AcGePoint3d c[4] = {pixelToWorld(view, 0, 0), pixelToWorld(view, view.screenWidth, 0),
                        pixelToWorld(view, 0, view.screenHeight),
                        pixelToWorld(view, view.screenWidth, view.screenHeight)};
    lowerLeft = upperRight = c[0];
    for (const AcGePoint3d& p : c)
    {
        lowerLeft.x = std::min(lowerLeft.x, p.x);
        lowerLeft.y = std::min(lowerLeft.y, p.y);
        upperRight.x = std::max(upperRight.x, p.x);
        upperRight.y = std::max(upperRight.y, p.y);
    }
}

void setView(AcApDocument* doc, const AcGePoint3d& center, double height)
{
    // Written as !(height > 0) so that NaN is refused too. Leaving before pushPrevious keeps
    // refused calls out of the history.
    if (!doc || !(height > 0) || !std::isfinite(height))
        return;
    pushPrevious(doc);
    doc->state().view.center = center;
    doc->state().view.height = height;
    record(L"view", L"centre " + std::to_wstring(center.x) + L"," + std::to_wstring(center.y) + L" height " +
                        std::to_wstring(height));
    repaint();
}

bool zoomWindow(AcApDocument* doc, const AcGePoint3d& corner1, const AcGePoint3d& corner2)
{
    if (!doc)
        return false;
    const ViewState& v = doc->state().view;
    // The window in display terms, so that a twisted view fits it too.
    AcGeMatrix3d m = worldToDisplay();
    AcGePoint3d a = m * corner1, b = m * corner2;
    double w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
    if (w <= 0 && h <= 0)
        return false;
    double aspect = v.screenHeight > 0 ? static_cast<double>(v.screenWidth) / v.screenHeight : 1.0;
    // The larger need wins, so that the whole window fits: 32 by 10 units on 1280 x 800 (aspect
    // 1.6) takes max(10, 32 / 1.6) = 20 units of height.
    double height = std::max(h, w / aspect);
    if (!(height > 0))
        return false;
    AcGePoint3d mid((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    setView(doc, m.inverse() * mid, height);
    return true;
}

bool zoomExtents(AcApDocument* doc)
{
    if (!doc || !doc->database())
        return false;
    AcDbDatabase* db = doc->database();
    db->updateExt(true);
    AcGePoint3d lo = db->extmin(), hi = db->extmax();
    if (lo.x > hi.x || lo.y > hi.y)
        return false;
    if (hi.x - lo.x <= 0 && hi.y - lo.y <= 0)
    {
        // A single point: keep the height, centre on it.
        setView(doc, lo, doc->state().view.height);
        return true;
    }
    // The host leaves a small margin round the extents.
    AcGePoint3d mid((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
    // 0.51 of the size to each side makes the window 1.02 times the extents: 100 units become 102.
    AcGeVector3d half((hi.x - lo.x) * 0.51, (hi.y - lo.y) * 0.51, 0);
    return zoomWindow(doc, mid - half, mid + half);
}

bool zoomPrevious(AcApDocument* doc)
{
    if (!doc)
        return false;
    auto& stack = vg().previous[doc];
    if (stack.empty())
        return false;
    // The whole view state comes back, twist and screen size included, not just centre and height.
    // The view being left is not pushed, so repeated calls step further back.
    doc->state().view = stack.back();
    stack.pop_back();
    record(L"view", L"previous");
    repaint();
    return true;
}

const ProgressMeter& progressMeter()
{
    return vg().meter;
}

int displayUpdates()
{
    return vg().updates;
}

// The views in the documents, the provider and the listener stay as they are. With
// framebufferShown cleared, nothing is painted until the next GetDC.
void resetViewState()
{
    ViewGlobals& g = vg();
    g.previous.clear();
    g.meter = ProgressMeter{};
    g.colors = AcColorSettings{};
    g.updates = 0;
    g.framebufferShown = false;
    zwin::DiscardWindow(g.view.m_hWnd);
}
} // namespace zhost
