// The drawing view: the window the current drawing is shown in, its view
// (centre, height, twist, behind VIEWCTR, VIEWSIZE, VIEWTWIST and
// SCREENSIZE), the conversions between drawing and pixel coordinates, the
// zooms, the display refresh, the status-bar progress meter and the
// host's colours.
//
// The view window is a fixed pixel size (SCREENSIZE, 1280 x 800 unless a
// test changes the document's view state). Pixel coordinates are client
// coordinates of that window: x to the right, y down, (0, 0) top left.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/docman.h"
#include "platform/host/geometry.h"
#include "platform/win/windef.h"

#include <string>
#include <vector>

// ---- the view window

// The host's drawing view as a window: its handle, a device context over
// the window's pixels (what the view shows: the current drawing drawn by
// the renderer), focus and repaint. The dialog framework's window classes
// do not live at this level; the framework can wrap the handle.
class AcDrawingView
{
public:
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // A device context over the window's framebuffer (zwin::OpenWindowDC),
    // showing the current drawing; give it back with ReleaseDC.
    HDC GetDC();
    int ReleaseDC(HDC dc);
    void GetClientRect(RECT* rect) const;
    // Focus goes to the drawing window (recorded).
    HWND SetFocus();
    // Draws the current drawing into the window again.
    void Invalidate(bool erase = true);
    void UpdateWindow();

    HWND m_hWnd = nullptr;
};

AcDrawingView* acedGetAcadDwgView();

// Pixels of a viewport (windnum: CVPORT, or -1 for the current one) from
// world coordinates, and back (onto the view's plane). false without a
// document or for a viewport that is not the current one.
bool acedCoordFromWorldToPixel(int windnum, const ads_point pt, POINT& pixel);
bool acedCoordFromPixelToWorld(int windnum, POINT pixel, ads_point pt);

// Refreshes the display (recorded; the view window is drawn again).
void acedUpdateDisplay();

// ---- the status bar's progress meter (recorded)

// 0 on success, -1 when min is above max.
int acedSetStatusBarProgressMeter(const wchar_t* label, int minPos, int maxPos);
int acedSetStatusBarProgressMeterPos(int pos);
void acedRestoreStatusBar();

// ---- colours

// The host's display colours (0x00BBGGRR values).
struct AcColorSettings
{
    DWORD dwGfxModelBkColor = 0x000000;
    DWORD dwGfxLayoutBkColor = 0xFFFFFF;
    DWORD dwParallelBkColor = 0x000000;
    DWORD dwBEditBkColor = 0x000000;
    DWORD dwCmdLineBkColor = 0xFFFFFF;
    DWORD dwPlotPrevBkColor = 0xFFFFFF;
    DWORD dwModelCrossHairColor = 0xFFFFFF;
    DWORD dwLayoutCrossHairColor = 0x000000;
    DWORD dwCmdLineForeColor = 0x000000;
    DWORD dwAutoTrackingVecColor = 0x00FFFF;
};
bool acedGetCurrentColors(AcColorSettings* settings);
bool acedSetCurrentColors(const AcColorSettings* settings);

// The colour of a colour index (1-255) as a COLORREF (0x00BBGGRR), as
// brushes take it; 0, 256 and others answer white.
DWORD acedGetRGB(int colorIndex);

namespace zhost
{
// The drawing view's window handle.
HWND drawingViewWindow();

// A window layer above the host (the bridge joins the dialog layer) can
// hold the view's window, so that the view is a window of that layer as on
// the real host. The provider is given the handle the view has and the
// view's pixel size, and answers the handle to use: the same one while it
// is still a window of that layer, else a new window of that size. Without
// a provider the view keeps a handle of its own that no layer knows.
using DrawingViewWindowProvider = HWND (*)(HWND current, int width, int height);
void setDrawingViewWindowProvider(DrawingViewWindowProvider provider);
// Told each time the view has drawn the drawing into its window (and the
// UCS icon while UCSICON is on), so that the window layer can show the new
// pixels where the view lies in its parent.
void setDrawingViewPaintedListener(void (*listener)());

// ---- the view model
// Drawing units per pixel.
double pixelSize(const ViewState& view);
// World to client pixels (fractional) and back (onto the plane of the UCS
// through the view centre).
AcGePoint2d worldToPixel(const ViewState& view, const AcGePoint3d& wcs);
AcGePoint3d pixelToWorld(const ViewState& view, double px, double py);
// The world size of the aperture (APERTURE pixels) and of the pick box
// (PICKBOX pixels) in the current view.
double apertureSize(const AcApDocument* doc);
double pickboxSize(const AcApDocument* doc);
// The world corners of what the view shows (twist ignored: the box of the
// four corners).
void viewBounds(const ViewState& view, AcGePoint3d& lowerLeft, AcGePoint3d& upperRight);

// ---- zooms (what ZOOM E, W and P do). The view before each is kept for
// zoomPrevious (up to 10 back).
// The drawing's extents (also stored as EXTMIN/EXTMAX); false when there
// is nothing to show (the view is left alone).
bool zoomExtents(AcApDocument* doc);
// The window of two world corners; false for a window without area.
bool zoomWindow(AcApDocument* doc, const AcGePoint3d& corner1, const AcGePoint3d& corner2);
// The view before the last zoom; false when there is none.
bool zoomPrevious(AcApDocument* doc);
// Sets the view (kept for zoomPrevious).
void setView(AcApDocument* doc, const AcGePoint3d& center, double height);

// ---- the progress meter's state
struct ProgressMeter
{
    bool active = false;
    std::wstring label;
    int minPos = 0;
    int maxPos = 0;
    int pos = 0;
};
const ProgressMeter& progressMeter();

// The number of display refreshes asked for so far.
int displayUpdates();

// Everything above back at its start (a new session).
void resetViewState();
} // namespace zhost
