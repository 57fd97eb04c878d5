// Dragging and the graphics screen: acedDragGen, acedGrRead, the temporary
// vectors of acedGrDraw and acedGrVecs, the input-point monitors and the
// window-message filters.
//
// Scripted cursor movement is a drag answer (zhost::Drag in editor.h, the
// script line "drag X,Y X,Y ... then FINAL"): cursor samples, then a final
// answer typed as at any prompt (a point, a keyword, "" for Enter, ESC for
// Esc, AUX for the auxiliary button at acedGrRead). Sample points are in
// the current UCS, as typed points are. Every sample is shown to the
// document's input-point monitors.
//
// Window messages for the filters come from the script ("message
// WM_LBUTTONDOWN 100,200": delivered at that point of the script) or from
// zhost::queueWinMessage (delivered when the next prompt waits). A
// keyboard message no filter takes (Enter, Esc, blank) is typed at the
// command line, as the drawing window passes keys on.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/editor.h"
#include "platform/host/geometry.h"
#include "platform/host/status.h"
#include "platform/win/windef.h"

#include <string>
#include <vector>

// The framework's window message (platform/mfc/winmsg.h has its members).
struct MSG;
class AcApDocument;

// ---- acedDragGen

// Drags the selection set: scnf is called with each cursor sample and the
// final point (UCS) and fills the matrix of the displayed set. RTNORM with
// the point, RTKWORD for a keyword of acedInitGet, RTSTR for other text
// when acedInitGet allowed it (128; acedGetInput reads it), RTNONE for
// Enter, RTCAN for Esc.
int acedDragGen(const ads_name ss, const wchar_t* prompt, int cursor,
                int (*scnf)(ads_point pt, ads_matrix mt), ads_point p);

// ---- the graphics screen

// The next input event: 5 cursor move (when track has bit 1; a point),
// 3 pick (a point), 2 key (RTSHORT code), 11 auxiliary button (RTSHORT 0).
// RTNORM, or RTCAN when the user pressed Esc (or nothing is left).
int acedGrRead(int track, int* type, resbuf* result);
// A temporary vector in UCS coordinates, recorded (colour -1 draws by
// inverting; hl non-zero highlights).
int acedGrDraw(const ads_point from, const ads_point to, int color, int hl);
// A list of vectors: RTSHORT colours and pairs of points, under an
// optional matrix. RTNORM, RTERROR for a list that is not pairs of points.
int acedGrVecs(const resbuf* vlist, ads_matrix mat);

// ---- input-point monitors

class AcEdInputPoint
{
public:
    // World coordinates: the cursor, with no snapping here.
    const AcGePoint3d& computedPoint() const { return m_point; }

    AcEdInputPoint(AcApDocument* doc, const AcGePoint3d& point, const AcGePoint3d& last)
        : m_doc(doc), m_point(point), m_last(last)
    {
    }

private:
    AcApDocument* m_doc;
    AcGePoint3d m_point;
    AcGePoint3d m_last;
};

class AcEdInputPointMonitorResult
{
public:
    void setAdditionalTooltipString(const wchar_t* s) { m_tooltip = s ? s : L""; }
    const wchar_t* additionalTooltipString() const { return m_tooltip.c_str(); }

private:
    std::wstring m_tooltip;
    bool m_append = false;
};

class AcEdInputPointMonitor
{
public:
    virtual ~AcEdInputPointMonitor() = default;
    virtual Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& input,
                                                AcEdInputPointMonitorResult& output) = 0;
};

// A document's input points: its monitors and the host's cursor graphics.
class AcEdInputPointManager
{
public:
    // eInvalidInput for null, eDuplicateKey when already added.
    Acad::ErrorStatus addPointMonitor(AcEdInputPointMonitor* monitor);
    // eKeyNotFound when it was not added.
    Acad::ErrorStatus removePointMonitor(AcEdInputPointMonitor* monitor);
    // Counted: the cursor shows again when every disable has been undone.
    Acad::ErrorStatus disableSystemCursorGraphics();
    Acad::ErrorStatus enableSystemCursorGraphics();
    bool systemCursorShown() const { return m_cursorOff == 0; }
    const std::vector<AcEdInputPointMonitor*>& monitors() const { return m_monitors; }

private:
    std::vector<AcEdInputPointMonitor*> m_monitors;
    int m_cursorOff = 0;
};

// ---- window-message filters

using AcedWindowMsgFilter = bool (*)(MSG* msg);
// false when the filter is null or already registered.
bool acedRegisterFilterWinMsg(const AcedWindowMsgFilter filter);
// false when it is not registered.
bool acedRemoveFilterWinMsg(const AcedWindowMsgFilter filter);

namespace zhost
{
// One raw drag input: the samples (UCS) and the final answer.
struct DragInput
{
    std::vector<AcGePoint3d> samples;
    RawInput::Kind kind = RawInput::Unanswered;
    std::wstring text;
    bool aux = false; // the final answer was the auxiliary button
};
// Takes the next input for a drag: a drag answer, or a plain answer as a
// final answer without samples.
DragInput readDragInput(const std::wstring& prompt, bool blanksEnd = true);
// Queues a drag answer: samples (UCS), then final ("" Enter, "ESC", "AUX",
// a point or a keyword); hasFinal false leaves the drag unanswered after
// the samples.
void queueDrag(const std::vector<AcGePoint3d>& samples, const std::wstring& final, bool hasFinal = true);
// Reads "X,Y X,Y ... [then FINAL]" (the rest of a "drag" script line).
bool parseDragLine(const std::wstring& rest, Drag& out, std::wstring& error);

// A typed point ("x,y[,z]", "@dx,dy", "d<angle", "@d<angle"), in the UCS;
// relative input starts at LASTPOINT.
bool parsePointText(const std::wstring& text, AcGePoint3d& ucs);
AcGePoint3d ucsToWorld(const AcGePoint3d& ucs);
AcGePoint3d worldToUcs(const AcGePoint3d& wcs);

// Shows a cursor point (world) to the current document's monitors.
void feedPointMonitors(const AcGePoint3d& wcs);
AcEdInputPointManager* inputPointManager(const AcApDocument* doc);

// The temporary vectors drawn since the last clear (a redraw clears them).
struct GrVector
{
    AcGePoint3d from{0, 0, 0};
    AcGePoint3d to{0, 0, 0};
    int color = 0;
    int highlight = 0;
};
const std::vector<GrVector>& grVectors();
void clearGrVectors();

// What acedDragGen drew: the matrices the callback gave, in order.
const std::vector<AcGeMatrix3d>& dragGenMatrices();

// A window message for the filters, in the drawing view's client pixels.
// Delivered, its MSG point is on the screen (through the mapper below) and
// the left button is held from a left press to its release: GetKeyState
// tells it, and mouse moves between carry MK_LBUTTON.
struct WinMessage
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    POINT pt{0, 0};
};
void queueWinMessage(const WinMessage& msg);
// Hands the queued messages to the filters now; the number delivered.
int deliverWinMessages();
// "WM_KEYDOWN 13", "WM_MOUSEMOVE 100,200", "WM_LBUTTONDOWN 100,200",
// "WM_MOUSEWHEEL 120 100,200" (the WM_ may be left out).
bool parseWinMessage(const std::wstring& text, WinMessage& out, std::wstring& error);
// Reads one message as parseWinMessage does and hands it to the filters
// now, after any queued before it; false (with the error) when it does not read.
bool sendWinMessage(const std::wstring& text, std::wstring& error);
bool winMessageFilterRegistered(AcedWindowMsgFilter filter);
// What takes a message no filter consumed before the host looks at it: the
// window layer hands it to a focused window laid over the drawing view (an
// edit box a command shows there); true when a window took it.
using WinMessageDispatcher = bool (*)(const MSG& msg);
void setWinMessageDispatcher(WinMessageDispatcher dispatcher);
// Where a point of the view's client area is on the screen: the window
// layer knows (without it, the view's pixels are the screen's).
using ClientToScreenMapper = POINT (*)(HWND window, POINT client);
void setClientToScreenMapper(ClientToScreenMapper mapper);

// Everything above back at its start (a new session).
void resetDragState();
} // namespace zhost
