/*
 * Stands in for the person at the mouse and keyboard: it turns scripted text into points, drags
 * and window messages, and feeds them to the code that asks for live input. acedDragGen and
 * acedGrRead pull their input through readDragInput, pass points to the current document's point
 * monitors and return the codes callers expect. Window messages take another path: they are
 * queued, offered to the registered filters and then the dispatcher, and some unhandled keys end
 * up in the document's posted text. The queues, filters, monitors and drawn vectors share one
 * state object, which resetDragState empties between sessions.
 */
#include "platform/host/drag.h"

#include "platform/host/angles.h"
#include "platform/host/docman.h"
#include "platform/host/hosttext.h"
#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"
#include "platform/host/view.h"
#include "platform/win/record.h"
#include "platform/win/sysinfo.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>

// The framework's window message, member for member as platform/mfc
// defines it (the filters receive this layout).
struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

namespace
{
// Window messages and key codes the filters see (their Win32 values).
constexpr UINT kWmKeyDown = 0x0100;
constexpr UINT kWmKeyUp = 0x0101;
constexpr UINT kWmChar = 0x0102;
constexpr UINT kWmMouseMove = 0x0200;
constexpr UINT kWmLButtonDown = 0x0201;
constexpr UINT kWmLButtonUp = 0x0202;
constexpr UINT kWmLButtonDblClk = 0x0203;
constexpr UINT kWmRButtonDown = 0x0204;
constexpr UINT kWmRButtonUp = 0x0205;
constexpr UINT kWmMButtonDown = 0x0207;
constexpr UINT kWmMButtonUp = 0x0208;
constexpr UINT kWmMouseWheel = 0x020A;
constexpr WPARAM kMkLButton = 0x0001;
constexpr WPARAM kMkRButton = 0x0002;
constexpr WPARAM kMkMButton = 0x0010;

void record(const std::wstring& kind, const std::wstring& text)
{
    zwin::Recorder::instance().record(kind, text);
}

// Values within 1e-9 of a whole number are written without decimals, so 3.0000000001 gives "3" and
// 2.5 gives "2.5". This keeps rounding noise out of the recorded text.
std::wstring num(double v)
{
    if (std::fabs(v - std::round(v)) < 1e-9)
        return std::to_wstring(static_cast<long long>(std::llround(v)));
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%.6g", v);
    return buf;
}

std::wstring pointText(const AcGePoint3d& p)
{
    return num(p.x) + L"," + num(p.y);
}

// One event waiting for acedGrRead. The type says which field counts: point for types 3 and 5, key
// for the others.
struct GrEvent
{
    int type = 0;
    AcGePoint3d point{0, 0, 0};
    int key = 0;
};

struct DragState
{
    std::vector<zhost::GrVector> vectors;
    std::vector<AcGeMatrix3d> dragGen;
    std::deque<GrEvent> grEvents;
    // A cancel that arrived together with samples; it is reported once the queued events have been
    // read.
    bool grCancelled = false;
    // Owned here and created on first request, one for each document address.
    std::map<const AcApDocument*, std::unique_ptr<AcEdInputPointManager>> managers;
    std::vector<AcedWindowMsgFilter> filters;
    std::deque<zhost::WinMessage> messages;
    // Zero means that the hook is not installed.
    int idleHook = 0;
    // True while deliverWinMessages runs, so that a nested call can see it and leave.
    bool delivering = false;
    bool leftHeld = false; // between a delivered left press and its release
};

DragState& st()
{
    static DragState s;
    return s;
}

// The fallback covers both a variable that cannot be read and one that holds another type than a
// real.
double realVar(const wchar_t* name, double fallback)
{
    resbuf rb{};
    if (acedGetVar(name, &rb) == RTNORM && rb.restype == RTREAL)
        return rb.resval.rreal;
    return fallback;
}

// LASTPOINT is kept in UCS coordinates, so callers that need world coordinates must convert the
// result. The origin stands in when it cannot be read.
AcGePoint3d lastPointUcs()
{
    resbuf rb{};
    if (acedGetVar(L"LASTPOINT", &rb) == RTNORM && rb.restype == RT3DPOINT)
        return asPnt3d(rb.resval.rpoint);
    return AcGePoint3d(0, 0, 0);
}

// Declared ahead because queueWinMessage needs it, while its body needs deliverWinMessages.
void ensureIdleHook();
} // namespace

namespace zhost
{
// ---------------------------------------------------------------- points

AcGePoint3d ucsToWorld(const AcGePoint3d& ucs)
{
    AcGeMatrix3d m;
    acedGetCurrentUCS(m);
    return m * ucs;
}

// acedGetCurrentUCS gives the matrix from UCS to world, so this direction needs its inverse.
AcGePoint3d worldToUcs(const AcGePoint3d& wcs)
{
    AcGeMatrix3d m;
    acedGetCurrentUCS(m);
    return m.inverse() * wcs;
}

// Accepts "x,y", "x,y,z" and "distance<angle", each also with a leading "@" for an offset from the
// last point. The result is in UCS coordinates, and out is written only on success.
bool parsePointText(const std::wstring& text, AcGePoint3d& out)
{
    std::wstring t = trimmed(text);
    bool rel = !t.empty() && t[0] == L'@';
    if (rel)
        t = trimmed(t.substr(1));
    AcGePoint3d from = rel ? lastPointUcs() : AcGePoint3d(0, 0, 0);
    // A lone "@" means the last point itself.
    if (rel && t.empty())
    {
        out = from;
        return true;
    }
    if (size_t lt = t.find(L'<'); lt != std::wstring::npos)
    {
        double d, a;
        if (!parseReal(trimmed(t.substr(0, lt)), d) || !parseReal(trimmed(t.substr(lt + 1)), a))
            return false;
        // The typed angle is in degrees and ANGBASE is added in radians. With the last point at
        // (10,10) and ANGBASE 0, "@5<90" gives (10,15).
        a = a * zhost::kPi / 180.0 + realVar(L"ANGBASE", 0.0);
        out = AcGePoint3d(from.x + d * std::cos(a), from.y + d * std::sin(a), from.z);
        return true;
    }
    std::vector<double> v;
    size_t start = 0;
    for (;;)
    {
        size_t comma = t.find(L',', start);
        double x;
        if (!parseReal(
                trimmed(t.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start)),
                x))
            return false;
        v.push_back(x);
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    if (v.size() < 2 || v.size() > 3)
        return false;
    // Without a third number an absolute point takes its z from ELEVATION, while a relative one
    // keeps the z of the last point, because 0 is added to it.
    double z = v.size() == 3 ? v[2] : (rel ? 0.0 : realVar(L"ELEVATION", 0.0));
    out = rel ? AcGePoint3d(from.x + v[0], from.y + v[1], from.z + z) : AcGePoint3d(v[0], v[1], z);
    return true;
}

// ---------------------------------------------------------------- drag input

DragInput readDragInput(const std::wstring& prompt, bool blanksEnd)
{
    RawInput in = readInput(prompt, blanksEnd);
    DragInput d;
    d.samples = in.samples;
    d.aux = in.aux;
    d.kind = in.kind;
    d.text = in.text;
    // Text, Cancel and Unanswered pass through unchanged. Other kinds are reduced to text or a
    // cancel, so that callers need to handle no selections.
    if (d.kind != RawInput::Text && d.kind != RawInput::Cancel && d.kind != RawInput::Unanswered)
    {
        // A pick or a selection where the cursor was asked for: its point
        // when it has one, else nothing usable.
        if (in.kind == RawInput::Picked && in.pick.hasPoint)
        {
            // The picked point is written out as "x,y,z", so it takes the same parsing path as a
            // typed one.
            d.kind = RawInput::Text;
            d.text = num(in.pick.point.x) + L"," + num(in.pick.point.y) + L"," + num(in.pick.point.z);
        }
        else
            d.kind = RawInput::Cancel;
    }
    return d;
}

// Without a final answer the text is ignored. Otherwise ESC and AUX in any case become their own
// kinds, and other text, even empty, is the answer itself.
void queueDrag(const std::vector<AcGePoint3d>& samples, const std::wstring& final, bool hasFinal)
{
    Drag d;
    d.samples = samples;
    if (!hasFinal)
        d.final = Drag::kNone;
    else if (equalNoCase(final, L"ESC"))
        d.final = Drag::kEsc;
    else if (equalNoCase(final, L"AUX"))
        d.final = Drag::kAux;
    else
    {
        d.final = Drag::kText;
        d.text = final;
    }
    Input::instance().push(std::move(d));
}

// Reads samples, then optionally "then" and one answer: 0,0 5,5 then "my text" gives two samples
// and the answer my text. On failure error is set, and out may already hold the samples read so
// far.
bool parseDragLine(const std::wstring& rest, Drag& out, std::wstring& error)
{
    out = Drag{};
    std::vector<std::wstring> words;
    std::wstring cur;
    bool quoted = false;
    for (wchar_t c : rest)
    {
        if (c == L'"')
        {
            quoted = !quoted;
            // The quotes stay in the word for now, so that a quoted "ESC" can later be told from
            // the bare word, and "" from no answer.
            cur += c;
        }
        else if (!quoted && isBlank(c))
        {
            if (!cur.empty())
                words.push_back(cur);
            cur.clear();
        }
        else
            cur += c;
    }
    if (quoted)
    {
        error = L"unterminated quoted text";
        return false;
    }
    if (!cur.empty())
        words.push_back(cur);
    size_t i = 0;
    for (; i < words.size() && !equalNoCase(words[i], L"then"); ++i)
    {
        std::vector<double> v;
        size_t start = 0;
        bool ok = true;
        for (;;)
        {
            size_t comma = words[i].find(L',', start);
            double x;
            std::wstring part =
                words[i].substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
            if (!parseReal(trimmed(part), x))
            {
                ok = false;
                break;
            }
            v.push_back(x);
            if (comma == std::wstring::npos)
                break;
            start = comma + 1;
        }
        if (!ok || v.size() < 2 || v.size() > 3)
        {
            error = L"a drag sample must be a point X,Y[,Z]: " + words[i];
            return false;
        }
        // A sample without z gets 0 here, not ELEVATION.
        out.samples.emplace_back(v[0], v[1], v.size() == 3 ? v[2] : 0.0);
    }
    if (i == words.size())
    {
        out.final = Drag::kNone;
        return true;
    }
    // Exactly one word may follow "then", which is at index i, so the list must have i + 2 words.
    if (i + 2 != words.size())
    {
        error = L"'then' needs one final answer (a point, a keyword, \"\", ESC or AUX)";
        return false;
    }
    std::wstring f = words[i + 1];
    // Tested before ESC and AUX, so quoting makes those words plain text. A bare "" gives an empty
    // answer, the same as pressing Enter.
    if (f.size() >= 2 && f.front() == L'"' && f.back() == L'"')
    {
        out.final = Drag::kText;
        out.text = f.substr(1, f.size() - 2);
    }
    else if (equalNoCase(f, L"ESC"))
        out.final = Drag::kEsc;
    else if (equalNoCase(f, L"AUX"))
        out.final = Drag::kAux;
    else
    {
        out.final = Drag::kText;
        out.text = f;
    }
    return true;
}

// ---------------------------------------------------------------- monitors

AcEdInputPointManager* inputPointManager(const AcApDocument* doc)
{
    // Asking for the manager of a document creates it, so the result is null only for a null
    // document.
    if (!doc)
        return nullptr;
    auto& slot = st().managers[doc];
    if (!slot)
        slot = std::make_unique<AcEdInputPointManager>();
    return slot.get();
}

void feedPointMonitors(const AcGePoint3d& wcs)
{
    AcApDocument* doc = curDoc();
    AcEdInputPointManager* mgr = inputPointManager(doc);
    if (!mgr || mgr->monitors().empty())
        return;
    // Monitors receive world coordinates, so the last point is converted from the UCS first.
    AcEdInputPoint in(doc, wcs, ucsToWorld(lastPointUcs()));
    // A monitor may remove itself: walk a copy.
    std::vector<AcEdInputPointMonitor*> monitors = mgr->monitors();
    for (AcEdInputPointMonitor* m : monitors)
    {
        // The copy may hold a monitor that an earlier one has just removed, perhaps deleted too.
        // Looking it up in the live list avoids calling it.
        const auto& now = mgr->monitors();
        if (std::find(now.begin(), now.end(), m) == now.end())
            continue;
        AcEdInputPointMonitorResult out;
        m->monitorInputPoint(in, out);
        // Only a monitor that has set some tooltip text leaves a record.
        if (*out.additionalTooltipString())
            record(L"tooltip", out.additionalTooltipString());
    }
}

// ---------------------------------------------------------------- temporary graphics

const std::vector<GrVector>& grVectors()
{
    return st().vectors;
}

void clearGrVectors()
{
    st().vectors.clear();
}

const std::vector<AcGeMatrix3d>& dragGenMatrices()
{
    return st().dragGen;
}

// ---------------------------------------------------------------- window messages

namespace
{
WinMessageDispatcher g_winMessageDispatcher = nullptr;
ClientToScreenMapper g_clientToScreen = nullptr;

bool isMouseMessage(UINT m)
{
    // A range test that relies on the message values being consecutive from 0x0200 to 0x020A; it
    // also covers values that have no constant above.
    return m >= kWmMouseMove && m <= kWmMouseWheel;
}

// The mouse the messages stand for: the left button is held from its press
// to its release, so that GetKeyState sees it and moves carry it.
void followLeftButton(DragState& s, UINT message, WPARAM& wParam)
{
    // A double-click counts as a press, since it too is followed by a release. A move while the
    // button is held gets the MK_LBUTTON bit added to its wParam, as a real drag would have.
    if (message == kWmLButtonDown || message == kWmLButtonDblClk)
        s.leftHeld = true;
    else if (message == kWmLButtonUp)
        s.leftHeld = false;
    else if (message == kWmMouseMove && s.leftHeld)
        wParam |= kMkLButton;
    if (message == kWmLButtonDown || message == kWmLButtonDblClk || message == kWmLButtonUp)
        zwin::SetKeyDown(VK_LBUTTON, s.leftHeld);
}
} // namespace

void setWinMessageDispatcher(WinMessageDispatcher dispatcher)
{
    g_winMessageDispatcher = dispatcher;
}

void setClientToScreenMapper(ClientToScreenMapper mapper)
{
    g_clientToScreen = mapper;
}

// Only queues. Delivery comes from the idle hook or from a direct call of deliverWinMessages.
void queueWinMessage(const WinMessage& msg)
{
    st().messages.push_back(msg);
    ensureIdleHook();
}

int deliverWinMessages()
{
    DragState& s = st();
    // A filter or the dispatcher may reach the idle hook and come back here. The nested call does
    // nothing, and the outer loop picks up whatever was queued meanwhile.
    if (s.delivering)
        return 0;
    s.delivering = true;
    int n = 0;
    while (!s.messages.empty())
    {
        // Copied and removed before delivery, so a filter can queue further messages without
        // disturbing the one in hand.
        WinMessage w = s.messages.front();
        s.messages.pop_front();
        ++n;
        MSG msg{};
        msg.hwnd = zhost::drawingViewWindow();
        msg.message = w.message;
        msg.wParam = w.wParam;
        msg.lParam = w.lParam;
        // The message's point is on the screen, as Windows gives it; the
        // point of a mouse message's lParam stays in the view's pixels.
        msg.pt = isMouseMessage(w.message) && g_clientToScreen ? g_clientToScreen(msg.hwnd, w.pt) : w.pt;
        followLeftButton(s, w.message, msg.wParam);
        AcApDocument* target = curDoc();
        // Remembers how much text was waiting before the filters ran, which marks the place where
        // a key typed now belongs.
        const size_t postedBefore = target ? target->state().posted.size() : 0;
        bool handled = false;
        // A filter may remove itself (or others) while it runs.
        std::vector<AcedWindowMsgFilter> filters = s.filters;
        for (AcedWindowMsgFilter f : filters)
        {
            // Skips a filter that an earlier one has removed during this message.
            if (std::find(s.filters.begin(), s.filters.end(), f) == s.filters.end())
                continue;
            // Filters run in the order of registration, and the first to return true ends the
            // search: neither later filters nor the dispatcher see the message.
            if (f(&msg))
            {
                handled = true;
                break;
            }
        }
        if (!handled && g_winMessageDispatcher)
            handled = g_winMessageDispatcher(msg);
        // Only key presses go on to the command line; an unhandled release, character or mouse
        // message ends here.
        if (handled || w.message != kWmKeyDown)
            continue;
        // Keys the drawing window does not keep go to the command line.
        const wchar_t* typed = nullptr;
        // Enter, Escape and Space are passed on; other keys leave typed null and are dropped.
        if (w.wParam == 13)
            typed = L"\n";
        else if (w.wParam == 27)
            typed = L"\x1b";
        else if (w.wParam == 32)
            typed = L" ";
        // The key reaches the command line while the message is handled,
        // before whatever a filter posted for it.
        AcApDocument* doc = curDoc();
        if (typed && doc)
        {
            std::wstring& posted = doc->state().posted;
            // If nothing was waiting and a filter posted "LINE " on Enter, the text becomes
            // "\nLINE ", so Enter ends the old input before the new command starts. The min covers
            // text that got shorter meanwhile. If the current document has changed, the remembered
            // position means nothing there and the key goes to the end.
            posted.insert(doc == target ? std::min(postedBefore, posted.size()) : posted.size(), typed);
        }
    }
    s.delivering = false;
    return n;
}

// Expects the message name and its arguments separated by blanks, for example "WM_LBUTTONDOWN
// 10,20". A point must therefore have no blank around its comma.
bool parseWinMessage(const std::wstring& text, WinMessage& out, std::wstring& error)
{
    out = WinMessage{};
    std::vector<std::wstring> words;
    std::wstring cur;
    for (wchar_t c : text)
    {
        if (isBlank(c))
        {
            if (!cur.empty())
                words.push_back(cur);
            cur.clear();
        }
        else
            cur += c;
    }
    if (!cur.empty())
        words.push_back(cur);
    if (words.empty())
    {
        error = L"a message needs its name (WM_KEYDOWN, WM_MOUSEMOVE ...)";
        return false;
    }
    // The name is matched without regard to case, and the WM_ prefix may be left out.
    std::wstring name = upperName(words[0]);
    if (name.rfind(L"WM_", 0) == 0)
        name = name.substr(3);
    // Each name gives its message and the button bit that goes into wParam. Presses carry the bit
    // of their own button; releases do not, because the button is then up.
    static const std::map<std::wstring, std::pair<UINT, WPARAM>> kinds = {
        {L"KEYDOWN", {kWmKeyDown, 0}},
        {L"KEYUP", {kWmKeyUp, 0}},
        {L"CHAR", {kWmChar, 0}},
        {L"MOUSEMOVE", {kWmMouseMove, 0}},
        {L"LBUTTONDOWN", {kWmLButtonDown, kMkLButton}},
        {L"LBUTTONUP", {kWmLButtonUp, 0}},
        {L"LBUTTONDBLCLK", {kWmLButtonDblClk, kMkLButton}},
        {L"RBUTTONDOWN", {kWmRButtonDown, kMkRButton}},
        {L"RBUTTONUP", {kWmRButtonUp, 0}},
        {L"MBUTTONDOWN", {kWmMButtonDown, kMkMButton}},
        {L"MBUTTONUP", {kWmMButtonUp, 0}},
        {L"MOUSEWHEEL", {kWmMouseWheel, 0}},
    };
    auto k = kinds.find(name);
    if (k == kinds.end())
    {
        error = L"unknown window message: " + words[0];
        return false;
    }
    out.message = k->second.first;
    auto readPoint = [&](const std::wstring& w, POINT& p)
    {
        size_t comma = w.find(L',');
        long long x, y;
        if (comma == std::wstring::npos || !parseInteger(w.substr(0, comma), x) ||
            !parseInteger(w.substr(comma + 1), y))
            return false;
        p.x = static_cast<LONG>(x);
        p.y = static_cast<LONG>(y);
        return true;
    };
    // Packs y into the high and x into the low 16 bits, as mouse messages do: 10,20 gives 20 *
    // 65536 + 10 = 1310730. The masks keep a negative x from spilling into y.
    auto packPoint = [](const POINT& p) {
        return static_cast<LPARAM>((static_cast<DWORD>(p.y & 0xFFFF) << 16) |
                                   static_cast<DWORD>(p.x & 0xFFFF));
    };
    if (out.message == kWmKeyDown || out.message == kWmKeyUp || out.message == kWmChar)
    {
        long long code;
        if (words.size() != 2 || !parseInteger(words[1], code) || code < 0 || code > 0xFFFF)
        {
            error = L"a key message needs one key code: " + text;
            return false;
        }
        out.wParam = static_cast<WPARAM>(code);
        // The low word of a key message's lParam is the repeat count, here one press.
        out.lParam = 1;
        return true;
    }
    if (out.message == kWmMouseWheel)
    {
        long long delta;
        if (words.size() != 3 || !parseInteger(words[1], delta) || !readPoint(words[2], out.pt))
        {
            error = L"a wheel message needs the delta and the point: " + text;
            return false;
        }
        // The delta is signed and travels in the high word. The casts through short and WORD keep
        // its bits: -120 becomes 0xFF88, so wParam is 0xFF880000.
        out.wParam =
            static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(static_cast<short>(delta))) << 16);
        out.lParam = packPoint(out.pt);
        return true;
    }
    if (words.size() != 2 || !readPoint(words[1], out.pt))
    {
        error = L"a mouse message needs the point X,Y (client pixels): " + text;
        return false;
    }
    out.wParam = k->second.second;
    out.lParam = packPoint(out.pt);
    return true;
}

// A false result means that the text could not be parsed and nothing was queued; it says nothing
// about whether a filter handled the message. Called from inside a filter, it only queues, and the
// running delivery takes the message later.
bool sendWinMessage(const std::wstring& text, std::wstring& error)
{
    WinMessage m;
    if (!parseWinMessage(text, m, error))
        return false;
    queueWinMessage(m);
    deliverWinMessages();
    return true;
}

bool winMessageFilterRegistered(AcedWindowMsgFilter filter)
{
    const auto& f = st().filters;
    return std::find(f.begin(), f.end(), filter) != f.end();
}

void resetDragState()
{
    DragState& s = st();
    s.vectors.clear();
    s.dragGen.clear();
    s.grEvents.clear();
    s.grCancelled = false;
    s.managers.clear();
    s.filters.clear();
    s.messages.clear();
    // The editor's reset has dropped the hooks of the previous session.
    s.idleHook = 0;
    s.delivering = false;
    // The pressed state also lives in zwin, so a button left down must be released there before
    // the flag is cleared, or the next session would start with it held.
    if (s.leftHeld)
        zwin::SetKeyDown(VK_LBUTTON, false);
    s.leftHeld = false;
}
} // namespace zhost

namespace
{
// Installs at most one hook per session; the stored id guards against a second one.
void ensureIdleHook()
{
    DragState& s = st();
    if (s.idleHook)
        return;
    s.idleHook = zhost::addIdleHook([] { zhost::deliverWinMessages(); });
}

// Writes the identity, so a callback that leaves the matrix alone means no movement.
void fillMatrix(ads_matrix m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
}

// The keyword a typed text names, by acedInitGet's list.
bool keywordOf(const zhost::InitGet& ig, const std::wstring& text, std::wstring& kw)
{
    kw = zhost::matchKeyword(ig.keywords, text);
    return !kw.empty();
}
} // namespace

// ---------------------------------------------------------------- acedDragGen

int acedDragGen(const ads_name ss, const wchar_t* prompt, int cursor,
                int (*scnf)(ads_point pt, ads_matrix mt), ads_point p)
{
    (void)ss;
    (void)cursor;
    // Taken once for the whole call, so that repeated prompts below keep the same keywords and
    // flags.
    zhost::InitGet ig = zhost::takeInitGet();
    if (!p)
        return RTERROR;
    std::wstring pr = prompt ? prompt : L"";
    zhost::showPrompt(pr);
    // Stands for one cursor position. The monitors get it in world coordinates and the callback in
    // UCS coordinates.
    auto sample = [&](const AcGePoint3d& ucs)
    {
        zhost::feedPointMonitors(zhost::ucsToWorld(ucs));
        if (!scnf)
            return;
        ads_point pt = {ucs.x, ucs.y, ucs.z};
        ads_matrix m;
        fillMatrix(m);
        // A matrix is kept only when the callback answers RTNORM; another result means that the
        // graphics did not change for this position.
        if (scnf(pt, m) == RTNORM)
            st().dragGen.push_back(AcGeMatrix3d(m));
    };
    // Goes round again after an answer that is not usable; each way out returns a code to the
    // caller.
    for (;;)
    {
        zhost::DragInput in = zhost::readDragInput(pr);
        for (const AcGePoint3d& s : in.samples)
            sample(s);
        // An exhausted script (Unanswered) ends the drag just like a cancel, so the loop cannot
        // wait forever.
        if (in.kind != zhost::RawInput::Text)
        {
            zhost::echoCancel();
            return RTCAN;
        }
        zhost::echoInput(in.text);
        std::wstring t = zhost::trimmed(in.text);
        if (t.empty())
        {
            // With RSG_NONULL an empty answer repeats the prompt; without it the caller gets
            // RTNONE and p is left alone.
            if (ig.flags & RSG_NONULL)
            {
                zhost::showPrompt(pr);
                continue;
            }
            return RTNONE;
        }
        AcGePoint3d pt;
        // A point is tried before the keywords, so text that reads as coordinates is never taken
        // for a keyword.
        if (zhost::parsePointText(t, pt))
        {
            // The final point is also a cursor position, so the callback sees it last. LASTPOINT
            // changes only afterwards, and monitors still see the previous one as the base.
            sample(pt);
            asAdsPoint(pt, p);
            resbuf rb{};
            rb.restype = RT3DPOINT;
            asAdsPoint(pt, rb.resval.rpoint);
            zhost::setSysvarInternal(L"LASTPOINT", &rb);
            return RTNORM;
        }
        std::wstring kw;
        if (keywordOf(ig, t, kw))
        {
            // The caller learns from RTKWORD that a keyword was given and fetches its text as the
            // last input. The full keyword is stored, not what was typed.
            zhost::setLastInput(kw);
            return RTKWORD;
        }
        // Arbitrary text is accepted only if the caller asked for it with RSG_OTHER, and only
        // after the point and keyword readings have failed.
        if (ig.flags & RSG_OTHER)
        {
            zhost::setLastInput(t);
            return RTSTR;
        }
        zhost::printText(std::wstring(L"\n") +
                         (zhost::trimmed(ig.keywords).empty() ? L"点无效。" : L"需要点或选项关键字。"));
        zhost::showPrompt(pr);
    }
}

// ---------------------------------------------------------------- acedGrRead

int acedGrRead(int track, int* type, resbuf* result)
{
    if (!type || !result)
        return RTERROR;
    DragState& s = st();
    for (;;)
    {
        while (!s.grEvents.empty())
        {
            GrEvent e = s.grEvents.front();
            s.grEvents.pop_front();
            // Cursor moves are dropped unless bit 0 of track asks for them; with track 0 only the
            // final answer of a drag is seen.
            if (e.type == 5 && !(track & 1))
                continue;
            *type = e.type;
            if (e.type == 5 || e.type == 3)
            {
                result->restype = RT3DPOINT;
                asAdsPoint(e.point, result->resval.rpoint);
                zhost::feedPointMonitors(zhost::ucsToWorld(e.point));
            }
            else
            {
                result->restype = RTSHORT;
                result->resval.rint = e.key;
            }
            return RTNORM;
        }
        // Reached only with an empty queue, so samples that came before the cancel are delivered
        // first. Clearing the flag makes the cancel count once.
        if (s.grCancelled)
        {
            s.grCancelled = false;
            return RTCAN;
        }
        zhost::DragInput in = zhost::readDragInput(L"", false);
        for (const AcGePoint3d& p : in.samples)
            s.grEvents.push_back({5, p, 0});
        if (in.kind != zhost::RawInput::Text)
        {
            s.grCancelled = true;
            continue;
        }
        AcGePoint3d pt;
        // Tested before the text is parsed, so an auxiliary click is never read as a typed answer.
        if (in.aux)
            s.grEvents.push_back({11, {0, 0, 0}, 0});
        else if (zhost::parsePointText(in.text, pt))
            s.grEvents.push_back({3, pt, 0});
        else
        {
            // Typed text arrives key by key, Enter last.
            for (wchar_t c : in.text)
                s.grEvents.push_back({2, {0, 0, 0}, static_cast<int>(c)});
            s.grEvents.push_back({2, {0, 0, 0}, 13});
        }
    }
}

// The vector stays in the list until clearGrVectors or resetDragState. The record shows only x and
// y of its ends.
int acedGrDraw(const ads_point from, const ads_point to, int color, int hl)
{
    if (!from || !to)
        return RTERROR;
    zhost::GrVector v{asPnt3d(from), asPnt3d(to), color, hl};
    st().vectors.push_back(v);
    record(L"grdraw",
           pointText(v.from) + L" " + pointText(v.to) + L" " + std::to_wstring(color) + (hl ? L" hl" : L""));
    return RTNORM;
}

// Reads a list of colours and point pairs. A colour holds for the pairs after it until the next
// colour, and is 7 before the first one. A null mat means no transformation.
int acedGrVecs(const resbuf* vlist, ads_matrix mat)
{
    AcGeMatrix3d m = mat ? AcGeMatrix3d(mat) : AcGeMatrix3d::kIdentity;
    int color = 7;
    // Vectors are collected first and drawn after the loop, so a malformed list returns RTERROR
    // with nothing drawn.
    std::vector<zhost::GrVector> out;
    for (const resbuf* rb = vlist; rb; rb = rb->rbnext)
    {
        if (rb->restype == RTSHORT)
        {
            color = rb->resval.rint;
            continue;
        }
        if (rb->restype != RTPOINT && rb->restype != RT3DPOINT)
            return RTERROR;
        const resbuf* second = rb->rbnext;
        if (!second || (second->restype != RTPOINT && second->restype != RT3DPOINT))
            return RTERROR;
        AcGePoint3d a = asPnt3d(rb->resval.rpoint), b = asPnt3d(second->resval.rpoint);
        // A 2D point does not define its z, so it is set to 0 before the matrix is applied.
        if (rb->restype == RTPOINT)
            a.z = 0;
        if (second->restype == RTPOINT)
            b.z = 0;
        // A negative colour highlights the vector.
        out.push_back({m * a, m * b, color < 0 ? -color : color, color < 0 ? 1 : 0});
        // Steps over the second point, so the loop goes on with what follows the pair. Pairs do
        // not share ends: four points make two vectors, not three.
        rb = second;
    }
    for (const zhost::GrVector& v : out)
    {
        st().vectors.push_back(v);
        record(L"grdraw", pointText(v.from) + L" " + pointText(v.to) + L" " + std::to_wstring(v.color) +
                              (v.highlight ? L" hl" : L""));
    }
    return RTNORM;
}

// ---------------------------------------------------------------- input-point manager

Acad::ErrorStatus AcEdInputPointManager::addPointMonitor(AcEdInputPointMonitor* monitor)
{
    if (!monitor)
        return Acad::eInvalidInput;
    if (std::find(m_monitors.begin(), m_monitors.end(), monitor) != m_monitors.end())
        return Acad::eDuplicateKey;
    // Only the pointer is kept, so a monitor must be removed before it is deleted. Monitors are
    // called in the order they were added.
    m_monitors.push_back(monitor);
    return Acad::eOk;
}

Acad::ErrorStatus AcEdInputPointManager::removePointMonitor(AcEdInputPointMonitor* monitor)
{
    auto it = std::find(m_monitors.begin(), m_monitors.end(), monitor);
    if (it == m_monitors.end())
        return Acad::eKeyNotFound;
    m_monitors.erase(it);
    return Acad::eOk;
}

Acad::ErrorStatus AcEdInputPointManager::disableSystemCursorGraphics()
{
    // Calls are counted so that nested users do not disturb each other: two disables need two
    // enables, and only the first disable and the last enable are recorded.
    if (m_cursorOff++ == 0)
        record(L"cursor", L"hidden");
    return Acad::eOk;
}

Acad::ErrorStatus AcEdInputPointManager::enableSystemCursorGraphics()
{
    // More enables than disables leave the cursor shown, not "over-shown".
    if (m_cursorOff == 0)
        return Acad::eOk;
    if (--m_cursorOff == 0)
        record(L"cursor", L"shown");
    return Acad::eOk;
}

// Defined here and not with the rest of the document class, because the managers live in this
// file's state.
AcEdInputPointManager* AcApDocument::inputPointManager() const
{
    return zhost::inputPointManager(this);
}

// ---------------------------------------------------------------- filters

bool acedRegisterFilterWinMsg(const AcedWindowMsgFilter filter)
{
    // False means a null filter or one already registered, so a filter is called at most once per
    // message.
    if (!filter || zhost::winMessageFilterRegistered(filter))
        return false;
    st().filters.push_back(filter);
    ensureIdleHook();
    record(L"winmsgfilter", L"registered");
    return true;
}

// May be called from inside a running filter, because delivery walks a copy of the list. The idle
// hook stays installed and simply finds no work.
bool acedRemoveFilterWinMsg(const AcedWindowMsgFilter filter)
{
    auto& f = st().filters;
    auto it = std::find(f.begin(), f.end(), filter);
    if (it == f.end())
        return false;
    f.erase(it);
    record(L"winmsgfilter", L"removed");
    return true;
}
