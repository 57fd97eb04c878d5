/*
 * Emulates the spin button, progress bar and tab control as message handlers and supplies the
 * framework classes that drive them. A wrapper method packs its arguments into a control message,
 * and the control's proc unpacks them and changes the state, which lives in the implementation
 * object. User actions take another path: click and userSelect first ask the parent through
 * sendNotify and change the state only when it agrees. Since a parent's handler may destroy the
 * control, those paths look the window up again by handle after notifying. The registration at
 * static initialisation ties each window class name to its implementation and wrapper.
 */
#include "platform/mfc/commonctl.h"

#include "platform/mfc/imagelist.h"
#include "platform/mfc/window.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace zmfc
{
const wchar_t* const kSpinClass = L"msctls_updown32";
const wchar_t* const kProgressClass = L"msctls_progress32";
const wchar_t* const kTabClass = L"SysTabControl32";

// Fills the header in place and sends its address, so a larger notification must have the NMHDR as
// its first member. Children report to their parent, other windows to their owner. Without a
// receiver the answer is 0, which click and userSelect take as consent.
LRESULT sendNotify(const WindowData& w, UINT code, NMHDR* hdr)
{
    hdr->hwndFrom = w.hwnd;
    hdr->idFrom = w.id;
    hdr->code = code;
    HWND to = w.isChild() ? w.parent : w.owner;
    if (!to)
        return 0;
    return sendMessage(to, WM_NOTIFY, w.id, reinterpret_cast<LPARAM>(hdr));
}

// Marks are matched by index and may be fewer than the texts. Only the first 50 texts are written
// out: 53 of them end in ", ... 3 more".
std::wstring describeItems(const std::vector<std::wstring>& texts, const std::vector<std::wstring>& marks)
{
    constexpr size_t kMaxShown = 50;
    std::wstring out = L" [";
    for (size_t i = 0; i < texts.size() && i < kMaxShown; ++i)
    {
        if (i)
            out += L", ";
        out += (i < marks.size() ? marks[i] : L"") + L"\"" + texts[i] + L"\"";
    }
    if (texts.size() > kMaxShown)
        out += L", ... " + std::to_wstring(texts.size() - kMaxShown) + L" more";
    return out + L"]";
}

namespace
{
// ---- Spin button ------------------------------------------------------------------
class SpinImpl : public WindowImpl
{
public:
    // Windows' own default: the up arrow moves towards 0.
    int lower = 100;
    int upper = 0;
    int pos = 0;
    int base = 10;
    HWND buddy = nullptr;
    std::vector<UDACCEL> accel{{0, 1}};

    std::wstring kind(const WindowData&) const override { return L"spin"; }
    std::wstring describe(const WindowData&) const override
    {
        return L" " + std::to_wstring(pos) + L" in " + std::to_wstring(lower) + L".." +
               std::to_wstring(upper);
    }

    // A buddy can be destroyed without the spin being told, so the stored handle is checked at
    // each use and forgotten once its window is gone.
    HWND liveBuddy()
    {
        if (buddy && !findWindow(buddy))
            buddy = nullptr;
        return buddy;
    }

    std::wstring format(const WindowData& w, int value) const
    {
        // Hex shows at least four digits and no separators: 255 becomes 0x00FF. The cast to
        // unsigned makes -1 read 0xFFFFFFFF.
        if (base == 16)
        {
            wchar_t buf[16];
            std::swprintf(buf, 16, L"0x%04X", static_cast<unsigned>(value));
            return buf;
        }
        // The digits are grouped without their sign, or -123456 would get a comma straight after
        // the minus. From the right, 1234567 becomes 1234,567 and then 1,234,567.
        std::wstring digits = std::to_wstring(value < 0 ? -static_cast<long>(value) : value);
        if (!(w.style & UDS_NOTHOUSANDS))
            for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
                digits.insert(static_cast<size_t>(i), 1, L',');
        return (value < 0 ? L"-" : L"") + digits;
    }

    // The buddy's number, when it holds one (thousands separators allowed).
    bool readBuddy(int& value)
    {
        WindowData* b = findWindow(liveBuddy());
        if (!b)
            return false;
        std::wstring t;
        for (wchar_t c : b->text)
            if (c != L',' && !std::iswspace(c))
                t += c;
        if (t.empty())
            return false;
        wchar_t* end = nullptr;
        // The number must use up the whole text, so "12a" is refused. Base 16 accepts the 0x
        // prefix that format writes. The range is not checked here; each caller decides what to do
        // with a number outside it.
        long v = std::wcstol(t.c_str(), &end, base == 16 ? 16 : 10);
        if (!end || *end)
            return false;
        value = static_cast<int>(v);
        return true;
    }

    void writeBuddy(const WindowData& w)
    {
        // liveBuddy also clears a dead handle, which is why buddy can be used directly in the send
        // below.
        if ((w.style & UDS_SETBUDDYINT) && liveBuddy())
        {
            std::wstring t = format(w, pos);
            sendMessage(buddy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
        }
    }

    // The range may run backwards, as the default 100..0 does, while std::clamp needs its lower
    // bound first. Comparisons with the range therefore go through lo and hi.
    int lo() const { return std::min(lower, upper); }
    int hi() const { return std::max(lower, upper); }

    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        switch (msg)
        {
        case WM_CREATE:
            if (w.style & UDS_AUTOBUDDY)
                if (WindowData* parent = findWindow(w.parent))
                {
                    // The automatic buddy is the sibling just before the spin in the parent's
                    // child list. A spin that is first there, or not yet listed when WM_CREATE
                    // arrives, gets none.
                    auto at = std::find(parent->children.begin(), parent->children.end(), w.hwnd);
                    if (at != parent->children.end() && at != parent->children.begin())
                        buddy = *(at - 1);
                }
            return 0;
        case UDM_SETRANGE:
            // The upper limit travels in the low word and the lower in the high word. The casts to
            // short restore negative limits: 0xFFFB is -5. A new range leaves pos alone until the
            // next set or click clamps it.
            lower = static_cast<short>(HIWORD(lParam));
            upper = static_cast<short>(LOWORD(lParam));
            return 0;
        case UDM_SETRANGE32:
            lower = static_cast<int>(wParam);
            upper = static_cast<int>(lParam);
            return 0;
        case UDM_GETRANGE:
            // Only 16 bits of each limit fit, so an upper limit of 70000 set by UDM_SETRANGE32
            // comes back as 4464; UDM_GETRANGE32 returns both in full.
            return MAKELONG(static_cast<short>(upper), static_cast<short>(lower));
        case UDM_GETRANGE32:
            if (wParam)
                *reinterpret_cast<int*>(wParam) = lower;
            if (lParam)
                *reinterpret_cast<int*>(lParam) = upper;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32:
        {
            int old = pos;
            int v = msg == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
            pos = std::clamp(v, lo(), hi());
            writeBuddy(w);
            // The 16-bit form returns the old position as an unsigned word, so -5 goes out as
            // 65531 and CSpinButtonCtrl::SetPos casts it back to short.
            return msg == UDM_SETPOS ? static_cast<LRESULT>(static_cast<WORD>(old)) : old;
        }
        case UDM_GETPOS:
        case UDM_GETPOS32:
        {
            bool error = false;
            // What the user typed into the buddy counts before the stored position. With a range
            // of 0..100, "40" becomes the position, while "250" leaves it as it was and raises the
            // error flag. A spin without a live buddy reports no error.
            if (w.style & UDS_SETBUDDYINT)
            {
                int v = 0;
                if (readBuddy(v) && v >= lo() && v <= hi())
                    pos = v;
                else
                    error = liveBuddy() != nullptr;
            }
            if (msg == UDM_GETPOS32)
            {
                if (lParam)
                    *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
                return pos;
            }
            // The low word is the position and the high word the error flag, 1 for unusable buddy
            // text.
            return MAKELONG(static_cast<short>(pos), error ? 1 : 0);
        }
        case UDM_SETBUDDY:
        {
            HWND old = liveBuddy();
            buddy = reinterpret_cast<HWND>(wParam);
            return reinterpret_cast<LRESULT>(old);
        }
        case UDM_GETBUDDY:
            return reinterpret_cast<LRESULT>(liveBuddy());
        case UDM_SETACCEL:
        {
            auto* a = reinterpret_cast<const UDACCEL*>(lParam);
            // An empty table is refused, so accel keeps at least one entry.
            if (!a || wParam == 0)
                return FALSE;
            accel.assign(a, a + wParam);
            return TRUE;
        }
        case UDM_GETACCEL:
        {
            auto* out = reinterpret_cast<UDACCEL*>(lParam);
            // Copies no more than the caller has room for but returns the full count, so a call
            // with a null pointer asks for the size alone.
            for (size_t i = 0; out && i < std::min<size_t>(wParam, accel.size()); ++i)
                out[i] = accel[i];
            return static_cast<LRESULT>(accel.size());
        }
        case UDM_SETBASE:
        {
            // Only 10 and 16 are accepted. 0 can mean refusal since it is never a base; the buddy
            // keeps its old text until the next write.
            if (wParam != 10 && wParam != 16)
                return 0;
            int old = base;
            base = static_cast<int>(wParam);
            return old;
        }
        case UDM_GETBASE:
            return base;
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }

    // One click of an arrow, as Windows makes it: the parent may refuse or
    // change the step; the scroll message follows in any case.
    void click(HWND h, bool up)
    {
        WindowData* w = findWindow(h);
        if (!w)
            return;
        // The step starts from the number typed in the buddy. Unlike UDM_GETPOS, a number outside
        // the range is pulled in rather than refused: 250 in 0..100 steps from 100.
        if (w->style & UDS_SETBUDDYINT)
            if (int v = 0; readBuddy(v))
                pos = std::clamp(v, lo(), hi());
        NMUPDOWN nm{};
        nm.iPos = pos;
        // Up means towards upper, so a reversed range flips the sign: in 100..0 an up click gives
        // -1.
        nm.iDelta = (up ? 1 : -1) * (upper < lower ? -1 : 1);
        // Any nonzero answer refuses the step. nm.iDelta is read only after the call, so the
        // parent can replace it, and the window is looked up again because the handler may have
        // destroyed it.
        if (sendNotify(*w, UDN_DELTAPOS, &nm.hdr) == 0 && (w = findWindow(h)) != nullptr)
        {
            // Wrapping lands on the opposite end and drops the excess: in 0..10, position 8 with a
            // delta of 5 gives 13 and so 0, or 10 without UDS_WRAP. At an unwrapped end nothing
            // changes and the buddy is not rewritten.
            long next = static_cast<long>(pos) + nm.iDelta;
            if (next > hi())
                next = (w->style & UDS_WRAP) ? lo() : hi();
            else if (next < lo())
                next = (w->style & UDS_WRAP) ? hi() : lo();
            if (next != pos)
            {
                pos = static_cast<int>(next);
                writeBuddy(*w);
                invalidate(*w, nullptr);
            }
        }
        if ((w = findWindow(h)) == nullptr || !w->parent)
            return;
        UINT scroll = (w->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
        // Kept in a local because w may be gone after the first scroll message, while the parent
        // is still needed for the second.
        HWND parent = w->parent;
        sendMessage(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)),
                    reinterpret_cast<LPARAM>(h));
        // The closing message is sent only if the spin survived the parent's handling of the
        // first.
        if (findWindow(h))
            sendMessage(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(pos)),
                        reinterpret_cast<LPARAM>(h));
    }

    // The sign of steps picks the arrow and its size the number of clicks. Each round finds the
    // window and its implementation anew, since a click can destroy them; the remaining steps are
    // then dropped without an error.
    ActionResult userSpin(WindowData& w, int steps) override
    {
        HWND h = w.hwnd;
        for (int i = 0; i < std::abs(steps); ++i)
        {
            WindowData* now = findWindow(h);
            auto* self = now ? dynamic_cast<SpinImpl*>(now->impl.get()) : nullptr;
            if (!self)
                break;
            self->click(h, steps > 0);
        }
        return {};
    }
};

// ---- Progress bar -----------------------------------------------------------------
class ProgressImpl : public WindowImpl
{
public:
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
    COLORREF bar = 0xFF000000; // CLR_DEFAULT
    COLORREF back = 0xFF000000;

    std::wstring kind(const WindowData&) const override { return L"progress"; }
    std::wstring describe(const WindowData&) const override
    {
        return L" " + std::to_wstring(pos) + L" in " + std::to_wstring(low) + L".." + std::to_wstring(high);
    }

    LRESULT setPos(WindowData& w, long v)
    {
        int old = pos;
        // std::max keeps the upper bound from falling below the lower when the range is reversed;
        // the position then sticks at low. The position before the change is returned, and the
        // set, delta and step messages pass it on.
        pos = static_cast<int>(std::clamp<long>(v, low, std::max(low, high)));
        if (pos != old)
            invalidate(w, nullptr);
        return old;
    }

    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        switch (msg)
        {
        case PBM_SETRANGE:
        case PBM_SETRANGE32:
        {
            // The previous range must be packed before the members are overwritten, and it keeps
            // just 16 bits of each limit.
            LRESULT old = MAKELONG(static_cast<short>(low), static_cast<short>(high));
            if (msg == PBM_SETRANGE)
            {
                low = static_cast<short>(LOWORD(lParam));
                high = static_cast<short>(HIWORD(lParam));
            }
            else
            {
                low = static_cast<int>(wParam);
                high = static_cast<int>(lParam);
            }
            // Pulls the position into the new range, so 80 becomes 50 when the range shrinks to
            // 0..50. The redraw after it is unconditional because the filled share changes even
            // when the position does not.
            setPos(w, pos);
            invalidate(w, nullptr);
            return old;
        }
        case PBM_GETRANGE:
            // The structure is optional and receives both limits in full; wParam only chooses
            // which one is the return value.
            if (auto* r = reinterpret_cast<PBRANGE*>(lParam))
                *r = PBRANGE{low, high};
            return wParam ? low : high;
        case PBM_SETPOS:
            return setPos(w, static_cast<int>(wParam));
        case PBM_GETPOS:
            return pos;
        case PBM_DELTAPOS:
            return setPos(w, static_cast<long>(pos) + static_cast<int>(wParam));
        case PBM_SETSTEP:
        {
            int old = step;
            step = static_cast<int>(wParam);
            return old;
        }
        case PBM_STEPIT:
        {
            // Past the end the bar starts over, as Windows does.
            long next = static_cast<long>(pos) + step;
            // The overshoot carries over: in 0..100 a step of 10 from 95 gives 105 and so 5, and a
            // step of -10 from 5 gives 95. Landing exactly on 100 stays there. setPos clamps
            // whatever a step longer than the range still leaves outside.
            if (next > high)
                next = low + (next - high);
            else if (next < low)
                next = high - (low - next);
            return setPos(w, next);
        }
        case PBM_SETBARCOLOR:
        case PBM_SETBKCOLOR:
        {
            COLORREF& c = msg == PBM_SETBARCOLOR ? bar : back;
            COLORREF old = c;
            c = static_cast<COLORREF>(lParam);
            invalidate(w, nullptr);
            return static_cast<LRESULT>(old);
        }
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }
};

// ---- Tab control ------------------------------------------------------------------
struct Tab
{
    std::wstring text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

// Keeps the tabs in display order with two indices into them: cur for the selected tab and focus
// for the focused one, each -1 for none. Messages change them silently; only userSelect notifies
// the parent.
class TabImpl : public WindowImpl
{
public:
    std::vector<Tab> tabs;
    int cur = -1;
    int focus = -1;
    HIMAGELIST images = nullptr;
    static constexpr int kTabHeight = 20;

    int count() const { return static_cast<int>(tabs.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }

    std::wstring kind(const WindowData&) const override { return L"tab"; }
    std::wstring describe(const WindowData&) const override
    {
        std::vector<std::wstring> texts, marks;
        for (int i = 0; i < count(); ++i)
        {
            texts.push_back(tabs[static_cast<size_t>(i)].text);
            marks.push_back(i == cur ? L">" : L"");
        }
        return describeItems(texts, marks);
    }
    std::vector<std::wstring> items(const WindowData&) const override
    {
        std::vector<std::wstring> out;
        for (const Tab& t : tabs)
            out.push_back(t.text);
        return out;
    }
    int selection(const WindowData&) const override { return cur; }

    // Tabs are laid side by side from x = 2, each 6 pixels per character plus 12. With texts of 4
    // and 6 characters the first spans 2 to 38 and the second 38 to 86. The index must be valid,
    // as it is not checked here.
    CRect tabRect(int i) const
    {
        int x = 2;
        for (int k = 0; k < i; ++k)
            x += static_cast<int>(tabs[static_cast<size_t>(k)].text.size()) * 6 + 12;
        return CRect(x, 2, x + static_cast<int>(tabs[static_cast<size_t>(i)].text.size()) * 6 + 12,
                     2 + kTabHeight);
    }

    // Takes over only the fields the mask names, so TCM_SETITEMW can change one and keep the
    // others. State merges bit by bit: state 3 with state mask 2 and new state 0 becomes 1.
    void read(const TCITEMW& in, Tab& t)
    {
        if ((in.mask & TCIF_TEXT) && in.pszText)
            t.text = in.pszText;
        if (in.mask & TCIF_IMAGE)
            t.image = in.iImage;
        if (in.mask & TCIF_PARAM)
            t.param = in.lParam;
        if (in.mask & TCIF_STATE)
            t.state = (t.state & ~in.dwStateMask) | (in.dwState & in.dwStateMask);
    }

    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Going through the signed type keeps -1 negative, so the range checks below reject it.
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        switch (msg)
        {
        case TCM_INSERTITEMW:
        {
            auto* in = reinterpret_cast<const TCITEMW*>(lParam);
            if (!in || index < 0)
                return -1;
            // An index past the end appends, and the index actually used is returned.
            index = std::min(index, count());
            Tab t;
            read(*in, t);
            // The selection stays with its tab: with cur at 1, an insertion at 0 moves cur to 2.
            tabs.insert(tabs.begin() + index, t);
            // The first tab is selected as it comes.
            if (cur == -1 && count() == 1)
                cur = focus = 0;
            else if (cur >= index)
                ++cur;
            invalidate(w, nullptr);
            return index;
        }
        case TCM_SETITEMW:
        {
            auto* in = reinterpret_cast<const TCITEMW*>(lParam);
            if (!in || !valid(index))
                return FALSE;
            read(*in, tabs[static_cast<size_t>(index)]);
            invalidate(w, nullptr);
            return TRUE;
        }
        case TCM_GETITEMW:
        {
            auto* out = reinterpret_cast<TCITEMW*>(lParam);
            if (!out || !valid(index))
                return FALSE;
            const Tab& t = tabs[static_cast<size_t>(index)];
            if ((out->mask & TCIF_TEXT) && out->pszText && out->cchTextMax > 0)
            {
                // One place is kept for the terminator: a buffer of 5 receives at most 4
                // characters and the zero.
                size_t n = std::min(t.text.size(), static_cast<size_t>(out->cchTextMax - 1));
                std::copy_n(t.text.begin(), n, out->pszText);
                out->pszText[n] = 0;
            }
            if (out->mask & TCIF_IMAGE)
                out->iImage = t.image;
            if (out->mask & TCIF_PARAM)
                out->lParam = t.param;
            if (out->mask & TCIF_STATE)
                out->dwState = t.state & out->dwStateMask;
            return TRUE;
        }
        case TCM_DELETEITEM:
            if (!valid(index))
                return FALSE;
            tabs.erase(tabs.begin() + index);
            // Deleting the selected tab leaves none selected, and no neighbour takes its place. A
            // selection further right moves down one to stay on its tab.
            if (cur == index)
                cur = -1;
            else if (cur > index)
                --cur;
            // When the last tab goes, count() - 1 is -1, the value for no focus.
            if (focus >= count())
                focus = count() - 1;
            invalidate(w, nullptr);
            return TRUE;
        case TCM_DELETEALLITEMS:
            tabs.clear();
            cur = focus = -1;
            invalidate(w, nullptr);
            return TRUE;
        case TCM_GETITEMCOUNT:
            return count();
        case TCM_GETCURSEL:
            return cur;
        case TCM_SETCURSEL:
        {
            if (!valid(index))
                return -1;
            int old = cur;
            cur = focus = index;
            invalidate(w, nullptr);
            return old;
        }
        case TCM_GETCURFOCUS:
            return focus;
        case TCM_SETCURFOCUS:
            if (valid(index))
                focus = index;
            return 0;
        case TCM_GETITEMRECT:
            if (!valid(index) || !lParam)
                return FALSE;
            *reinterpret_cast<RECT*>(lParam) = tabRect(index);
            return TRUE;
        case TCM_ADJUSTRECT:
            if (auto* r = reinterpret_cast<RECT*>(lParam))
            {
                // wParam 0 turns the window rectangle into the page area, nonzero does the
                // reverse. For 0,0,200,100 the page area is 2,24,198,98, the top leaving room for
                // the tab row.
                int d = wParam ? -1 : 1;
                r->left += 2 * d;
                r->right -= 2 * d;
                r->top += (kTabHeight + 4) * d;
                r->bottom -= 2 * d;
            }
            return 0;
        case TCM_GETROWCOUNT:
            return 1;
        case TCM_SETIMAGELIST:
        {
            HIMAGELIST old = images;
            images = reinterpret_cast<HIMAGELIST>(lParam);
            return reinterpret_cast<LRESULT>(old);
        }
        case TCM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(images);
        case WM_LBUTTONDOWN:
        {
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            for (int i = 0; i < count(); ++i)
                if (tabRect(i).PtInRect(pt))
                {
                    // The loop must end here: userSelect notifies the parent, which may change the
                    // tabs being walked.
                    userSelect(w, i);
                    break;
                }
            return 0;
        }
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }

    ActionResult userSelect(WindowData& w, int index) override
    {
        if (!valid(index))
            return L"has no tab " + std::to_wstring(index);
        HWND h = w.hwnd;
        // Focus moves even when the clicked tab is already selected. It can run other handlers,
        // hence the lookup that follows.
        if (!(w.style & TCS_FOCUSNEVER))
            setFocus(h);
        WindowData* now = findWindow(h);
        if (!now || index == cur)
            return {};
        NMHDR nm{};
        if (sendNotify(*now, TCN_SELCHANGING, &nm) != 0)
            return {}; // the parent keeps the page
        if ((now = findWindow(h)) == nullptr)
            return {};
        // The parent may have removed tabs while answering, so the index is checked a second time
        // before it is stored.
        auto* self = dynamic_cast<TabImpl*>(now->impl.get());
        if (!self || !self->valid(index))
            return L"lost tab " + std::to_wstring(index);
        // Stored before TCN_SELCHANGE goes out, so a parent that asks for the selection in its
        // handler gets the new tab.
        self->cur = self->focus = index;
        invalidate(*now, nullptr);
        NMHDR done{};
        sendNotify(*now, TCN_SELCHANGE, &done);
        return {};
    }

    // The match is exact, case included, and the first of several equal texts wins.
    ActionResult userSelectText(WindowData& w, const std::wstring& text) override
    {
        for (int i = 0; i < count(); ++i)
            if (tabs[static_cast<size_t>(i)].text == text)
                return userSelect(w, i);
        return L"has no tab \"" + text + L"\"";
    }
};

// Exists for its initialiser, which runs during static initialisation. Each entry pairs a maker of
// the control's implementation with a maker of its wrapper object.
const bool registered = []
{
    ControlFactory::add(kSpinClass, {[](DWORD) { return std::make_unique<SpinImpl>(); },
                                     []() -> CWnd* { return new CSpinButtonCtrl; }});
    ControlFactory::add(kProgressClass, {[](DWORD) { return std::make_unique<ProgressImpl>(); },
                                         []() -> CWnd* { return new CProgressCtrl; }});
    ControlFactory::add(kTabClass, {[](DWORD) { return std::make_unique<TabImpl>(); },
                                    []() -> CWnd* { return new CTabCtrl; }});
    return true;
}();

template <class T> T sendAs(const CWnd* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0)
{
    return static_cast<T>(sendMessage(w->m_hWnd, msg, wp, lp));
}
} // namespace
} // namespace zmfc

using zmfc::sendAs;

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

// ---- CSpinButtonCtrl ----------------------------------------------------------------
BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(zmfc::kSpinClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
// Returns the wrapper of the previous buddy; a null argument detaches the current one.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(zmfc::sendMessage(
        m_hWnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr), 0)));
}
CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(zmfc::sendMessage(m_hWnd, UDM_GETBUDDY, 0, 0)));
}
void CSpinButtonCtrl::SetRange(short nLower, short nUpper)
{
    zmfc::sendMessage(m_hWnd, UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower));
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    // The cast sign-extends a negative lower limit, and the control's cast back to int restores
    // it.
    zmfc::sendMessage(m_hWnd, UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}
DWORD CSpinButtonCtrl::GetRange() const
{
    return sendAs<DWORD>(this, UDM_GETRANGE);
}
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    DWORD r = GetRange();
    // The limits were packed as bare words, so the casts to short are needed for the sign: -5..10
    // arrives as 0xFFFB000A.
    lower = static_cast<short>(HIWORD(r));
    upper = static_cast<short>(LOWORD(r));
}
int CSpinButtonCtrl::SetPos(int nPos)
{
    // Only the low 16 bits of nPos are sent; larger positions need UDM_SETPOS32.
    return static_cast<short>(sendAs<WORD>(this, UDM_SETPOS, 0, MAKELPARAM(nPos, 0)));
}
int CSpinButtonCtrl::GetPos() const
{
    // The packed answer is passed on undivided, so 65586 means position 50 with the error flag
    // set.
    return sendAs<int>(this, UDM_GETPOS);
}

// ---- CProgressCtrl ------------------------------------------------------------------
BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(zmfc::kProgressClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    zmfc::sendMessage(m_hWnd, PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    // Asks through the structure because the return value carries only one of the two limits.
    PBRANGE r{0, 0};
    zmfc::sendMessage(m_hWnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    nLower = r.iLow;
    nUpper = r.iHigh;
}
int CProgressCtrl::GetPos() const
{
    return sendAs<int>(this, PBM_GETPOS);
}
int CProgressCtrl::SetPos(int nPos)
{
    return sendAs<int>(this, PBM_SETPOS, static_cast<WPARAM>(nPos));
}
int CProgressCtrl::OffsetPos(int nPos)
{
    return sendAs<int>(this, PBM_DELTAPOS, static_cast<WPARAM>(nPos));
}
int CProgressCtrl::SetStep(int nStep)
{
    return sendAs<int>(this, PBM_SETSTEP, static_cast<WPARAM>(nStep));
}
int CProgressCtrl::StepIt()
{
    // Returns the position before the step, not the one reached.
    return sendAs<int>(this, PBM_STEPIT);
}

// ---- CTabCtrl -----------------------------------------------------------------------
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    TCITEM item{};
    item.mask = TCIF_TEXT;
    // The cast is needed because TCITEM serves reading and writing alike; an insertion only copies
    // from the text. A null text makes a tab with an empty caption.
    item.pszText = const_cast<LPWSTR>(lpszItem ? lpszItem : L"");
    return InsertItem(nItem, &item);
}
LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem)
{
    // Returns the index the tab was given, or -1 for a null item or a negative index.
    return sendAs<LONG>(this, TCM_INSERTITEMW, static_cast<WPARAM>(nItem),
                        reinterpret_cast<LPARAM>(pTabCtrlItem));
}
int CTabCtrl::GetCurSel() const
{
    return sendAs<int>(this, TCM_GETCURSEL);
}
