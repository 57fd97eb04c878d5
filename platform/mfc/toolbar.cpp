/*
 * Emulates the Windows toolbar and tool tip controls in portable window objects and puts the
 * framework's wrapper classes on top. The wrappers hold no button or tool data: they pack their
 * arguments into TB_ and TTM_ messages, and the proc of the window's implementation object reads
 * or changes the state. A press or a hover enters through userPress or userHover, may ask the
 * owner by notification, and ends in WM_COMMAND or a recorded tip text. Handlers run inside those
 * sends and may destroy windows, so implementation objects are looked up again by handle
 * afterwards. The last part lays out control bars along the edges of a parent window.
 */
#include "platform/mfc/toolbar.h"

#include "platform/mfc/commonctl.h"
#include "platform/mfc/gdi.h"
#include "platform/mfc/imagelist.h"
#include "platform/mfc/window.h"
#include "platform/win/codepage.h"
#include "platform/win/record.h"
#include "platform/win/resources.h"

// CToolBar has a LoadBitmap member of its own.
#undef LoadBitmap

#include <algorithm>
#include <map>
#include <type_traits>

namespace zmfc
{
const wchar_t* const kToolBarClass = L"ToolbarWindow32";
const wchar_t* const kToolTipClass = L"tooltips_class32";

namespace
{
// The map lives inside the function so that it exists at first use, even when a registration runs
// during static initialisation of another file.
std::map<UINT, ToolBarResource>& toolBarResources()
{
    static std::map<UINT, ToolBarResource> r;
    return r;
}

std::wstring loadString(HINSTANCE inst, UINT id)
{
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself instead of
    // copying. That text need not end in a null, so the returned length decides how much is
    // copied. A missing string gives an empty result.
    LPCWSTR p = nullptr;
    int n = LoadStringW(inst, id, reinterpret_cast<LPWSTR>(&p), 0);
    return (n > 0 && p) ? std::wstring(p, static_cast<size_t>(n)) : std::wstring();
}

// Asks `to` for a tip's text: the wide request, then the ANSI one when the
// wide one went unanswered.
std::wstring askTipText(HWND tooltip, HWND to, UINT_PTR id, UINT flags, LPARAM lParam)
{
    // The receiver can answer in three ways: write into szText, point lpszText at its own text, or
    // set hinst and put a string id in lpszText. Pointing lpszText at the empty szText beforehand
    // lets the code below tell an untouched request from an answered one.
    NMTTDISPINFOW nw{};
    nw.hdr = NMHDR{tooltip, id, TTN_GETDISPINFOW};
    nw.lpszText = nw.szText;
    nw.uFlags = flags;
    nw.lParam = lParam;
    LRESULT answered = sendMessage(to, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&nw));
    // This test must come first: with hinst set, a small lpszText is a resource number and must
    // not be read as an address.
    if (nw.hinst && nw.lpszText && IS_INTRESOURCE(nw.lpszText))
        return loadString(nw.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(nw.lpszText)));
    // Text counts as given when the pointer was moved, or when it still points at szText and that
    // is no longer empty. The returned wstring is a copy, so it outlives nw.
    if (nw.lpszText && nw.lpszText != LPSTR_TEXTCALLBACKW && (nw.lpszText != nw.szText || nw.szText[0]))
        return nw.lpszText;
    // A non-zero answer without text means the receiver handled the request and wants no tip, so
    // the ANSI form is not tried. The window is checked because its handler may have destroyed it.
    if (answered || !findWindow(to))
        return {};
    NMTTDISPINFOA na{};
    na.hdr = NMHDR{tooltip, id, TTN_GETDISPINFOA};
    na.lpszText = na.szText;
    na.uFlags = flags;
    na.lParam = lParam;
    sendMessage(to, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&na));
    if (na.hinst && na.lpszText && IS_INTRESOURCE(na.lpszText))
        return loadString(na.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(na.lpszText)));
    // The value -1 is the ANSI text-callback marker, not a pointer, so it is excluded before the
    // bytes are converted.
    if (na.lpszText && reinterpret_cast<LONG_PTR>(na.lpszText) != -1)
        return GbkToWide(na.lpszText);
    return {};
}

// ---- Tool tip ---------------------------------------------------------------------
struct Tool
{
    UINT flags = 0;
    // The window and id together are the key of a tool. This window also receives the text
    // requests when callback is set.
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    bool callback = false;
    UINT resource = 0; // a string resource id when hinst is set
    std::wstring text;
    LPARAM lParam = 0;
};

class ToolTipImpl : public WindowImpl
{
public:
    // Kept free of duplicate window and id pairs by TTM_ADDTOOLW. The order is the order of
    // adding, which TTM_ENUMTOOLSW exposes as an index.
    std::vector<Tool> tools;
    bool active = true;
    // Milliseconds. They are stored and reported back, but nothing here starts a timer from them.
    int initial = 500, autopop = 5000, reshow = 100;
    int maxWidth = -1;
    // A COLORREF keeps blue in its highest used byte, so 0xE1FFFF is red 255, green 255, blue 225:
    // a light yellow.
    COLORREF bk = 0xE1FFFF, fg = 0;
    // The last text passed to showTip, empty text included; hoverTip reads it back after a toolbar
    // hover.
    std::wstring shown;

    std::wstring kind(const WindowData&) const override { return L"tooltip"; }
    std::wstring describe(const WindowData&) const override
    {
        return L" " + std::to_wstring(tools.size()) + L" tools" + (active ? L"" : L" inactive");
    }

    // The pointer goes into the vector, so it is good only until a tool is added or removed.
    Tool* find(HWND hwnd, UINT_PTR id)
    {
        for (Tool& t : tools)
            if (t.hwnd == hwnd && t.id == id)
                return &t;
        return nullptr;
    }
    static void read(const TOOLINFOW& ti, Tool& t)
    {
        t.flags = ti.uFlags;
        t.hwnd = ti.hwnd;
        t.id = ti.uId;
        t.rect = ti.rect;
        t.hinst = ti.hinst;
        t.lParam = ti.lParam;
        setText(ti, t);
    }
    // Leaves exactly one source of text in force: the callback, a string resource, or a copied
    // string. The old source is cleared first, so a tool changed from a resource to plain text
    // does not keep its old number. hinst is taken along because a resource number means nothing
    // without its module.
    static void setText(const TOOLINFOW& ti, Tool& t)
    {
        t.callback = ti.lpszText == LPSTR_TEXTCALLBACKW;
        t.resource = 0;
        t.text.clear();
        t.hinst = ti.hinst;
        if (t.callback)
            return;
        if (ti.hinst && ti.lpszText && IS_INTRESOURCE(ti.lpszText))
            t.resource = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ti.lpszText));
        else if (ti.lpszText)
            t.text = ti.lpszText;
    }

    // Fetches the text at the moment it is needed. A callback tool sends a notification to its
    // window on each call, so handlers can run in here; the other two kinds need no answer from
    // the window.
    std::wstring textOf(HWND self, const Tool& t) const
    {
        if (t.callback)
            return askTipText(self, t.hwnd, t.id, t.flags, t.lParam);
        if (t.resource)
            return loadString(t.hinst, t.resource);
        return t.text;
    }

    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        auto* ti = reinterpret_cast<TOOLINFOW*>(lParam);
        switch (msg)
        {
        case TTM_ADDTOOLW:
        {
            if (!ti)
                return FALSE;
            Tool t;
            read(*ti, t);
            // Adding the same window and id again overwrites the existing tool in place, keeping
            // its index, so find and TTM_DELTOOLW deal with one entry per key.
            if (Tool* old = find(t.hwnd, t.id))
                *old = t;
            else
                tools.push_back(t);
            return TRUE;
        }
        case TTM_DELTOOLW:
            if (ti)
                std::erase_if(tools, [&](const Tool& t) { return t.hwnd == ti->hwnd && t.id == ti->uId; });
            return 0;
        case TTM_ACTIVATE:
            active = wParam != 0;
            return 0;
        case TTM_SETDELAYTIME:
        {
            // The low word is read as signed, so -1 asks for the default, and so does any value
            // above 32767: 40000 becomes -25536.
            int ms = static_cast<short>(LOWORD(lParam));
            switch (static_cast<DWORD>(wParam))
            {
            case TTDT_AUTOMATIC:
                // The other two delays follow from the initial one: 200 gives 2000 for autopop and
                // 40 for reshow, and -1 gives 500, 5000 and 100, the same values as the field
                // defaults.
                initial = ms < 0 ? 500 : ms;
                autopop = initial * 10;
                reshow = initial / 5;
                break;
            case TTDT_INITIAL:
                initial = ms < 0 ? 500 : ms;
                break;
            case TTDT_AUTOPOP:
                autopop = ms < 0 ? 5000 : ms;
                break;
            case TTDT_RESHOW:
                reshow = ms < 0 ? 100 : ms;
                break;
            default:
                break;
            }
            return 0;
        }
        case TTM_GETDELAYTIME:
            switch (static_cast<DWORD>(wParam))
            {
            case TTDT_AUTOPOP:
                return autopop;
            case TTDT_RESHOW:
                return reshow;
            default:
                return initial;
            }
        case TTM_GETTOOLCOUNT:
            return static_cast<LRESULT>(tools.size());
        case TTM_UPDATETIPTEXTW:
            if (ti)
                if (Tool* t = find(ti->hwnd, ti->uId))
                    setText(*ti, *t);
            return 0;
        case TTM_NEWTOOLRECTW:
            if (ti)
                if (Tool* t = find(ti->hwnd, ti->uId))
                    t->rect = ti->rect;
            return 0;
        case TTM_GETTEXTW:
        {
            if (!ti || !ti->lpszText)
                return 0;
            Tool* t = find(ti->hwnd, ti->uId);
            // A callback tool reports empty text here, which spares its window a notification for
            // a mere query.
            std::wstring s = t ? (t->callback ? std::wstring() : textOf(w.hwnd, *t)) : std::wstring();
            // wParam is the buffer size in characters with the closing null, and 0 stands for 80.
            // A size of 10 and a text of 12 characters copies 9, adds the null and returns 9.
            size_t room = wParam ? static_cast<size_t>(wParam) : 80;
            size_t n = std::min(s.size(), room - 1);
            std::copy_n(s.begin(), n, ti->lpszText);
            ti->lpszText[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case TTM_GETTOOLINFOW:
        case TTM_ENUMTOOLSW:
        {
            if (!ti)
                return FALSE;
            // Enumeration reads wParam as an index, while the plain query looks up the window and
            // id given in the structure.
            Tool* t = msg == TTM_ENUMTOOLSW ? (wParam < tools.size() ? &tools[wParam] : nullptr)
                                            : find(ti->hwnd, ti->uId);
            if (!t)
                return FALSE;
            // The caller's buffer pointer is saved because the assignment below rewrites the whole
            // structure; it is then put back as the text field.
            LPWSTR buffer = ti->lpszText;
            *ti = TOOLINFOW{ti->cbSize, t->flags, t->hwnd, t->id, t->rect, t->hinst, buffer, t->lParam};
            if (t->callback)
                ti->lpszText = LPSTR_TEXTCALLBACKW;
            else if (buffer && buffer != LPSTR_TEXTCALLBACKW)
            {
                // The message carries no buffer size, so the text is cut at 79 characters plus the
                // null: a caller that passes a buffer must provide room for 80.
                std::wstring s = textOf(w.hwnd, *t).substr(0, 79);
                std::copy(s.begin(), s.end(), buffer);
                buffer[s.size()] = 0;
            }
            return TRUE;
        }
        case TTM_SETTOOLINFOW:
            if (ti)
                if (Tool* t = find(ti->hwnd, ti->uId))
                    read(*ti, *t);
            return 0;
        case TTM_SETMAXTIPWIDTH:
        {
            int old = maxWidth;
            maxWidth = static_cast<int>(lParam);
            return old;
        }
        case TTM_GETMAXTIPWIDTH:
            return maxWidth;
        case TTM_SETTIPBKCOLOR:
            bk = static_cast<COLORREF>(wParam);
            return 0;
        case TTM_SETTIPTEXTCOLOR:
            fg = static_cast<COLORREF>(wParam);
            return 0;
        case TTM_GETTIPBKCOLOR:
            return bk;
        case TTM_GETTIPTEXTCOLOR:
            return fg;
        case TTM_POP:
            shown.clear();
            return 0;
        // Tips come up through hoverTip and userHover rather than from tracked mouse movement, so
        // relayed events need no work.
        case TTM_RELAYEVENT:
        case TTM_UPDATE:
            return 0;
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }
};

// Gives null both for an unknown handle and for a window of another class. The result belongs to
// the window, so look it up again after any send that could destroy it.
ToolTipImpl* toolTipImpl(HWND h)
{
    WindowData* w = findWindow(h);
    return w ? dynamic_cast<ToolTipImpl*>(w->impl.get()) : nullptr;
}

HWND makeToolTipWindow(HWND owner, DWORD style)
{
    WindowData& tip =
        newWindow(kToolTipClass, L"", WS_POPUP | style, WS_EX_TOOLWINDOW, CRect(0, 0, 0, 0), owner, 0);
    return tip.hwnd;
}

// Shows a tip: records what the person reads.
void showTip(HWND tooltip, const std::wstring& text)
{
    // An empty text still replaces the remembered one, so a hover without a tip does not leave the
    // previous text behind, but it is not recorded.
    if (ToolTipImpl* t = toolTipImpl(tooltip))
        t->shown = text;
    if (!text.empty())
        zwin::Recorder::instance().record(L"tooltip", text);
}

// ---- Toolbar ------------------------------------------------------------------------
struct Button
{
    // An index into the image list, except in a separator, where a positive value is its width in
    // pixels.
    int image = 0;
    int command = 0;
    BYTE state = TBSTATE_ENABLED;
    BYTE style = BTNS_BUTTON;
    DWORD_PTR data = 0;
    INT_PTR string = 0;
    // A width of its own in pixels, set through TB_SETBUTTONINFOW; 0 means the common button
    // width.
    WORD cx = 0;
};

class ToolBarImpl : public WindowImpl
{
public:
    std::vector<Button> buttons;
    SIZE buttonSize{23, 22};
    // The size of one image cell. It is applied when the image list is created, so it has to be
    // set before the first bitmap is added.
    SIZE bitmapSize{16, 15};
    HIMAGELIST images = nullptr;
    // True only while images is the list that addBitmap created. A list handed in with
    // TB_SETIMAGELIST stays the caller's and is not destroyed here.
    bool ownImages = false;
    HWND tooltip = nullptr;
    HWND notify = nullptr; // TB_SETPARENT; the parent otherwise
    DWORD exStyle = 0;
    int hot = -1;
    int indent = 0;

    ~ToolBarImpl() override
    {
        if (ownImages)
            ImageList_Destroy(images);
    }

    int count() const { return static_cast<int>(buttons.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // Separators are skipped because they often carry command 0 and would otherwise match a search
    // for it. With duplicate commands the lowest index wins; -1 means no match.
    int indexOf(int command) const
    {
        for (int i = 0; i < count(); ++i)
            if (buttons[static_cast<size_t>(i)].command == command &&
                !(buttons[static_cast<size_t>(i)].style & BTNS_SEP))
                return i;
        return -1;
    }
    // Picks the window that hears about presses and tips: the one set by TB_SETPARENT while it
    // still exists, otherwise the parent of a child bar or the owner of a popup one.
    HWND owner(const WindowData& w) const
    {
        if (notify && findWindow(notify))
            return notify;
        return w.isChild() ? w.parent : w.owner;
    }

    std::wstring kind(const WindowData&) const override { return L"toolbar"; }
    std::wstring describe(const WindowData&) const override
    {
        std::wstring out = L" [";
        for (size_t k = 0; k < buttons.size(); ++k)
        {
            const Button& b = buttons[k];
            out += k ? L", " : L"";
            if (b.style & BTNS_SEP)
            {
                out += L"|";
                continue;
            }
            out += std::to_wstring(b.command);
            if (b.state & TBSTATE_CHECKED)
                out += L" checked";
            if (!(b.state & TBSTATE_ENABLED))
                out += L" disabled";
            if (b.state & TBSTATE_HIDDEN)
                out += L" hidden";
        }
        return out + L"]";
    }
    std::vector<std::wstring> items(const WindowData&) const override
    {
        std::vector<std::wstring> out;
        for (const Button& b : buttons)
            out.push_back((b.style & BTNS_SEP) ? L"|" : std::to_wstring(b.command));
        return out;
    }

    // Adds up the widths of the buttons to the left, starting at the indent, so i must be a valid
    // index. With no indent, 23-pixel buttons and an 8-pixel separator between two of them, the
    // second button spans x 31 to 54, and y 2 to 24 at a height of 22.
    CRect buttonRect(int i) const
    {
        int x = indent;
        for (int k = 0; k < i; ++k)
            x += width(buttons[static_cast<size_t>(k)]);
        return CRect(x, 2, x + width(buttons[static_cast<size_t>(i)]), 2 + buttonSize.cy);
    }
    // Hidden comes first so that a hidden button or separator takes no room and the ones after it
    // close up.
    int width(const Button& b) const
    {
        if (b.state & TBSTATE_HIDDEN)
            return 0;
        if (b.style & BTNS_SEP)
            return b.image > 0 ? b.image : 8;
        int cx = b.cx ? b.cx : buttonSize.cx;
        // The separate arrow part is added only when the bar draws arrows, and also on top of a
        // width set in cx: 23 becomes 37.
        if ((b.style & BTNS_DROPDOWN) && (exStyle & TBSTYLE_EX_DRAWDDARROWS))
            cx += 14;
        return cx;
    }
    int height() const { return buttonSize.cy + 6; }

    // Places the bar along the top (or bottom) of its parent, as the common
    // control styles ask.
    void autoSize(WindowData& w)
    {
        // Either style leaves placement to someone else, and a popup bar has no parent edge to
        // follow. CToolBar sets both styles, so TB_AUTOSIZE does nothing on a framework bar.
        if ((w.style & CCS_NORESIZE) || (w.style & CCS_NOPARENTALIGN) || !w.isChild())
            return;
        WindowData* parent = findWindow(w.parent);
        if (!parent)
            return;
        CRect pc = parent->clientRect();
        // The low two bits hold the edge as a value, not as separate flags, so they are compared
        // as a whole. In a parent 300 high with 22-pixel buttons, h is 28 and a bottom bar gets y
        // 272.
        bool bottom = (w.style & 3) == CCS_BOTTOM;
        int h = height();
        int y = bottom ? pc.bottom - h : 0;
        if (w.style & CCS_NOMOVEY)
            y = w.rect.top;
        setWindowPos(w.hwnd, nullptr, 0, y, pc.Width(), h, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // TBBUTTON has no width field, so cx keeps its value; a newly added button thus starts with
    // the common width.
    void readButton(const TBBUTTON& in, Button& b)
    {
        b.image = in.iBitmap;
        b.command = in.idCommand;
        b.state = in.fsState;
        b.style = in.fsStyle;
        b.data = in.dwData;
        b.string = in.iString;
    }
    void writeButton(const Button& b, TBBUTTON& out) const
    {
        out = TBBUTTON{};
        out.iBitmap = b.image;
        out.idCommand = b.command;
        out.fsState = b.state;
        out.fsStyle = b.style;
        out.dwData = b.data;
        out.iString = b.string;
    }

    // Shared by the TB_ messages that switch one state bit. The other bits stay as they are, and
    // an unknown command returns false with nothing changed or redrawn.
    bool setStateBit(WindowData& w, int command, BYTE bit, bool on)
    {
        int i = indexOf(command);
        if (i < 0)
            return false;
        BYTE& s = buttons[static_cast<size_t>(i)].state;
        s = on ? static_cast<BYTE>(s | bit) : static_cast<BYTE>(s & ~bit);
        invalidate(w, nullptr);
        return true;
    }

    int addBitmap(int n, const TBADDBITMAP& add)
    {
        HBITMAP bmp = nullptr;
        bool loaded = false;
        // With a module, nID is a resource number and the bitmap loaded here has to be deleted
        // here. With a null module, nID is itself a bitmap handle that stays the caller's. The
        // common-controls module matches neither branch and ends in -1.
        if (add.hInst && add.hInst != HINST_COMMCTRL)
        {
            bmp = LoadBitmapW(add.hInst, MAKEINTRESOURCEW(add.nID));
            loaded = true;
        }
        else if (!add.hInst)
            bmp = reinterpret_cast<HBITMAP>(add.nID);
        if (!bmp)
            return -1;
        // The list is made on first use from the current bitmapSize, with n as its starting
        // capacity and room for 4 more at each growth. Later bitmaps join the same list, and the
        // return value is the index of their first image.
        if (!images)
        {
            images = ImageList_Create(bitmapSize.cx, bitmapSize.cy, ILC_COLOR24 | ILC_MASK, n, 4);
            ownImages = true;
        }
        // Toolbar bitmaps show their light grey as the button face.
        int first = ImageList_AddMasked(images, bmp, RGB(192, 192, 192));
        if (loaded)
            DeleteObject(bmp);
        return first;
    }

    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // The cast by way of LONG_PTR keeps negative values intact, such as -1 for no hot item.
        // Depending on the message this is a command id, an index or a count.
        int command = static_cast<int>(static_cast<LONG_PTR>(wParam));
        switch (msg)
        {
        case WM_CREATE:
            // The tip window is owned by the bar and made before any button exists; userHover
            // fetches the texts later, so no tool is added to it.
            if (w.style & TBSTYLE_TOOLTIPS)
                tooltip = makeToolTipWindow(w.hwnd, 0);
            autoSize(w);
            return 0;
        case WM_DESTROY:
            // Destroys whichever tip the bar holds at this point, including one handed over with
            // TB_SETTOOLTIPS. The lookup covers a tip that has already gone.
            if (tooltip && findWindow(tooltip))
                destroyWindow(tooltip);
            tooltip = nullptr;
            return 0;
        // The same structure pointer is passed along, so what the owner writes into it is there
        // when askTipText, which sent the request to the bar, reads it.
        case WM_NOTIFY:
        {
            // The tool tip's requests go on to the owner, as Windows forwards them.
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            if (hdr && (hdr->code == TTN_GETDISPINFOW || hdr->code == TTN_GETDISPINFOA ||
                        hdr->code == TTN_SHOW || hdr->code == TTN_POP))
                if (HWND to = owner(w))
                    return sendMessage(to, WM_NOTIFY, wParam, lParam);
            return 0;
        }
        case TB_BUTTONSTRUCTSIZE:
            return 0;
        case TB_SETBUTTONSIZE:
            buttonSize = SIZE{std::max<int>(1, LOWORD(lParam)), std::max<int>(1, HIWORD(lParam))};
            return TRUE;
        case TB_SETBITMAPSIZE:
            bitmapSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
            // An own list that is still empty can take the new cell size; once it holds images,
            // the new size counts only for the next list.
            if (ownImages && images && ImageList_GetImageCount(images) == 0)
                ImageList_SetIconSize(images, bitmapSize.cx, bitmapSize.cy);
            return TRUE;
        case TB_GETBUTTONSIZE:
            return MAKELONG(buttonSize.cx, buttonSize.cy);
        case TB_ADDBITMAP:
            return lParam ? addBitmap(command, *reinterpret_cast<const TBADDBITMAP*>(lParam)) : -1;
        case TB_ADDBUTTONSW:
        case TB_INSERTBUTTONW:
        {
            auto* in = reinterpret_cast<const TBBUTTON*>(lParam);
            if (!in)
                return FALSE;
            // For TB_ADDBUTTONSW wParam is the number of buttons and they go to the end. For
            // TB_INSERTBUTTONW it is the position of a single button: past the end is clamped to
            // the end, and a negative one also means the end.
            int n = msg == TB_ADDBUTTONSW ? command : 1;
            int at = msg == TB_ADDBUTTONSW ? count() : std::clamp(command, 0, count());
            if (msg == TB_INSERTBUTTONW && command < 0)
                at = count();
            for (int k = 0; k < n; ++k)
            {
                Button b;
                readButton(in[k], b);
                // Adding k to the position keeps the buttons in the order of the caller's array.
                buttons.insert(buttons.begin() + at + k, b);
            }
            invalidate(w, nullptr);
            return TRUE;
        }
        case TB_DELETEBUTTON:
            if (!valid(command))
                return FALSE;
            buttons.erase(buttons.begin() + command);
            invalidate(w, nullptr);
            return TRUE;
        case TB_GETBUTTON:
            if (!valid(command) || !lParam)
                return FALSE;
            writeButton(buttons[static_cast<size_t>(command)], *reinterpret_cast<TBBUTTON*>(lParam));
            return TRUE;
        case TB_BUTTONCOUNT:
            return count();
        case TB_COMMANDTOINDEX:
            return indexOf(command);
        case TB_ENABLEBUTTON:
            return setStateBit(w, command, TBSTATE_ENABLED, LOWORD(lParam) != 0);
        case TB_CHECKBUTTON:
            return setStateBit(w, command, TBSTATE_CHECKED, LOWORD(lParam) != 0);
        case TB_PRESSBUTTON:
            return setStateBit(w, command, TBSTATE_PRESSED, LOWORD(lParam) != 0);
        case TB_HIDEBUTTON:
            return setStateBit(w, command, TBSTATE_HIDDEN, LOWORD(lParam) != 0);
        case TB_INDETERMINATE:
            return setStateBit(w, command, TBSTATE_INDETERMINATE, LOWORD(lParam) != 0);
        case TB_ISBUTTONENABLED:
        case TB_ISBUTTONCHECKED:
        case TB_ISBUTTONPRESSED:
        case TB_ISBUTTONHIDDEN:
        case TB_ISBUTTONINDETERMINATE:
        {
            int i = indexOf(command);
            // An unknown command answers -1 rather than FALSE, so callers can tell it from a bit
            // that is off.
            if (i < 0)
                return -1;
            BYTE bit = msg == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                       : msg == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                       : msg == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                       : msg == TB_ISBUTTONHIDDEN  ? TBSTATE_HIDDEN
                                                   : TBSTATE_INDETERMINATE;
            return (buttons[static_cast<size_t>(i)].state & bit) ? TRUE : FALSE;
        }
        case TB_SETSTATE:
        {
            int i = indexOf(command);
            if (i < 0)
                return FALSE;
            buttons[static_cast<size_t>(i)].state = static_cast<BYTE>(LOWORD(lParam));
            invalidate(w, nullptr);
            return TRUE;
        }
        case TB_GETSTATE:
        {
            int i = indexOf(command);
            return i < 0 ? -1 : buttons[static_cast<size_t>(i)].state;
        }
        case TB_GETITEMRECT:
        case TB_GETRECT:
        {
            // The two messages differ only in the meaning of wParam: an index for TB_GETITEMRECT,
            // a command for TB_GETRECT. A missing command gives -1, which valid then rejects.
            int i = msg == TB_GETITEMRECT ? command : indexOf(command);
            if (!valid(i) || !lParam)
                return FALSE;
            *reinterpret_cast<RECT*>(lParam) = buttonRect(i);
            return TRUE;
        }
        case TB_AUTOSIZE:
            autoSize(w);
            return 0;
        case TB_SETSTYLE:
            // Only the low 16 bits are the control's own styles; the high half holds window styles
            // such as WS_CHILD and WS_VISIBLE and has to survive.
            w.style = (w.style & 0xFFFF0000) | (static_cast<DWORD>(lParam) & 0xFFFF);
            invalidate(w, nullptr);
            return 0;
        case TB_GETSTYLE:
            return w.style & 0xFFFF;
        case TB_SETEXTENDEDSTYLE:
        {
            DWORD old = exStyle;
            // wParam names the bits to change, and 0 means all of them. With 0x1 set, mask 0x8 and
            // value 0x8 give 0x9, while mask 0 and value 0x8 give 0x8.
            DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
            exStyle = (exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
            return old;
        }
        case TB_GETEXTENDEDSTYLE:
            return exStyle;
        case TB_GETBUTTONINFOW:
        case TB_SETBUTTONINFOW:
        {
            auto* info = reinterpret_cast<TBBUTTONINFOW*>(lParam);
            if (!info)
                return -1;
            // TBIF_BYINDEX turns wParam from a command into an index. A successful read returns
            // the button's index, so it can be 0; a failed one returns -1.
            int i = (info->dwMask & TBIF_BYINDEX) ? command : indexOf(command);
            if (!valid(i))
                return msg == TB_GETBUTTONINFOW ? -1 : FALSE;
            Button& b = buttons[static_cast<size_t>(i)];
            if (msg == TB_GETBUTTONINFOW)
            {
                if (info->dwMask & TBIF_COMMAND)
                    info->idCommand = b.command;
                if (info->dwMask & TBIF_IMAGE)
                    info->iImage = b.image;
                if (info->dwMask & TBIF_STATE)
                    info->fsState = b.state;
                if (info->dwMask & TBIF_STYLE)
                    info->fsStyle = b.style;
                if (info->dwMask & TBIF_LPARAM)
                    info->lParam = b.data;
                // Reports the width in use, with an arrow part or a hidden button's 0 taken into
                // account, while setting the size stores the bare cx.
                if (info->dwMask & TBIF_SIZE)
                    info->cx = static_cast<WORD>(width(b));
                if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0)
                    info->pszText[0] = 0;
                return i;
            }
            if (info->dwMask & TBIF_COMMAND)
                b.command = info->idCommand;
            if (info->dwMask & TBIF_IMAGE)
                b.image = info->iImage;
            if (info->dwMask & TBIF_STATE)
                b.state = info->fsState;
            if (info->dwMask & TBIF_STYLE)
                b.style = info->fsStyle;
            if (info->dwMask & TBIF_LPARAM)
                b.data = info->lParam;
            if (info->dwMask & TBIF_SIZE)
                b.cx = info->cx;
            invalidate(w, nullptr);
            return TRUE;
        }
        case TB_GETTOOLTIPS:
            // The stored handle may outlive its window, so a tip that has gone is reported as
            // null.
            return reinterpret_cast<LRESULT>(tooltip && findWindow(tooltip) ? tooltip : nullptr);
        case TB_SETTOOLTIPS:
            tooltip = reinterpret_cast<HWND>(wParam);
            return 0;
        case TB_SETIMAGELIST:
        {
            HIMAGELIST old = images;
            // A list the bar made is destroyed when another one or null replaces it, and null is
            // returned because the old handle is no longer usable. A list from a caller is handed
            // back untouched. Afterwards the bar owns no list.
            if (ownImages && images != reinterpret_cast<HIMAGELIST>(lParam))
            {
                ImageList_Destroy(images);
                old = nullptr;
            }
            ownImages = false;
            images = reinterpret_cast<HIMAGELIST>(lParam);
            invalidate(w, nullptr);
            return reinterpret_cast<LRESULT>(old);
        }
        case TB_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(images);
        case TB_HITTEST:
        {
            auto* pt = reinterpret_cast<POINT*>(lParam);
            if (!pt)
                return -1;
            // PtInRect leaves out the right and bottom edges, so x 23 between two 23-pixel buttons
            // belongs to the second. A separator answers with -1 minus its index: at index 2 that
            // is -3.
            for (int i = 0; i < count(); ++i)
                if (buttonRect(i).PtInRect(*pt))
                    return (buttons[static_cast<size_t>(i)].style & BTNS_SEP) ? -1 - i : i;
            return -1;
        }
        case TB_GETHOTITEM:
            return hot;
        case TB_SETHOTITEM:
        {
            int old = hot;
            // An index outside the bar clears the hot item instead of failing.
            hot = valid(command) ? command : -1;
            return old;
        }
        case TB_SETPARENT:
        {
            HWND old = owner(w);
            notify = reinterpret_cast<HWND>(wParam);
            return reinterpret_cast<LRESULT>(old);
        }
        case TB_SETINDENT:
            indent = command;
            return TRUE;
        case TB_SETCMDID:
            // wParam is a position here, not a command, since the command is the very thing being
            // replaced.
            if (!valid(command))
                return FALSE;
            buttons[static_cast<size_t>(command)].command = static_cast<int>(lParam);
            return TRUE;
        case TB_CHANGEBITMAP:
        {
            int i = indexOf(command);
            if (i < 0)
                return FALSE;
            buttons[static_cast<size_t>(i)].image = static_cast<int>(lParam);
            invalidate(w, nullptr);
            return TRUE;
        }
        case TB_GETBITMAP:
        {
            int i = indexOf(command);
            return i < 0 ? 0 : buttons[static_cast<size_t>(i)].image;
        }
        case TB_SETMAXTEXTROWS:
            return TRUE;
        case WM_LBUTTONUP:
        {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            for (int i = 0; i < count(); ++i)
                if (buttonRect(i).PtInRect(pt) && !(buttons[static_cast<size_t>(i)].style & BTNS_SEP))
                {
                    // The loop ends right after the press because its handlers may have changed
                    // the buttons or destroyed the bar. Hidden buttons have an empty rectangle, so
                    // a click cannot hit them; disabled ones are turned down by userPress.
                    userPress(w, buttons[static_cast<size_t>(i)].command);
                    break;
                }
            return 0;
        }
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }

    static ToolBarImpl* again(HWND h)
    {
        WindowData* w = findWindow(h);
        return w ? dynamic_cast<ToolBarImpl*>(w->impl.get()) : nullptr;
    }

    // Acts as a click on a button and returns an empty result on success or the reason for a
    // refusal. The order is: check the state, offer a drop-down, change the check mark, then send
    // the command.
    ActionResult userPress(WindowData& w, int command) override
    {
        int i = indexOf(command);
        if (i < 0)
            return L"has no button " + std::to_wstring(command);
        Button& b = buttons[static_cast<size_t>(i)];
        if (b.state & TBSTATE_HIDDEN)
            return L"button " + std::to_wstring(command) + L" is hidden";
        if (!(b.state & TBSTATE_ENABLED))
            return L"button " + std::to_wstring(command) + L" is disabled";
        // Both handles are taken before anything is sent, because w itself may not survive the
        // drop-down handler.
        HWND h = w.hwnd;
        HWND to = owner(w);
        // When the bar draws a separate arrow, a press means the main part of the button, so the
        // drop-down notification is left out and the command goes out as usual.
        if ((b.style & BTNS_DROPDOWN) && !(exStyle & TBSTYLE_EX_DRAWDDARROWS))
        {
            NMTOOLBARW nm{};
            nm.iItem = command;
            writeButton(b, nm.tbButton);
            nm.rcButton = buttonRect(i);
            LRESULT r = sendNotify(w, TBN_DROPDOWN, &nm.hdr);
            // Unless the owner asks to treat it as pressed, the drop-down was the whole action and
            // no WM_COMMAND follows.
            if (r != TBDDRET_TREATPRESSED)
                return {};
        }
        // The drop-down handler may have destroyed the bar or moved, added or removed buttons. The
        // object and the index are therefore found anew, and b must not be used from here on.
        ToolBarImpl* self = again(h);
        if (!self || (i = self->indexOf(command)) < 0)
            return {};
        Button& now = self->buttons[static_cast<size_t>(i)];
        if (now.style & BTNS_CHECK)
        {
            // A group is the unbroken run of buttons with both the check and the group style. With
            // such buttons at 0 to 3 and a separator at 4, pressing 2 clears 1, 0 and 3 and stops
            // at the separator. Pressing it again leaves it checked, while a plain check button
            // flips each time.
            if ((now.style & BTNS_GROUP) == BTNS_GROUP)
            {
                // One of a group: this one checked, its neighbours of the group cleared.
                for (int k = i - 1; k >= 0 && (self->buttons[static_cast<size_t>(k)].style &
                                               BTNS_CHECKGROUP) == BTNS_CHECKGROUP;
                     --k)
                    self->buttons[static_cast<size_t>(k)].state &= static_cast<BYTE>(~TBSTATE_CHECKED);
                for (int k = i + 1; k < self->count() && (self->buttons[static_cast<size_t>(k)].style &
                                                          BTNS_CHECKGROUP) == BTNS_CHECKGROUP;
                     ++k)
                    self->buttons[static_cast<size_t>(k)].state &= static_cast<BYTE>(~TBSTATE_CHECKED);
                now.state |= TBSTATE_CHECKED;
            }
            else
                now.state ^= TBSTATE_CHECKED;
        }
        // Nothing has been sent since the lookup above, so the window is still there. The state is
        // changed before the command is sent so that the command's handler reads the new check
        // mark.
        invalidate(*findWindow(h), nullptr);
        if (to)
            sendMessage(to, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), reinterpret_cast<LPARAM>(h));
        return {};
    }

    ActionResult userHover(WindowData& w, int command) override
    {
        if (indexOf(command) < 0)
            return L"has no button " + std::to_wstring(command);
        HWND h = w.hwnd;
        // A bar without a tip window, like one with its tips switched off below, counts as a
        // successful hover that shows nothing.
        if (!tooltip || !findWindow(tooltip))
            return {};
        // A framework bar shows tips only with its tool-tip style.
        if (auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h));
            bar && !(bar->GetBarStyle() & CBRS_TOOLTIPS))
            return {};
        ToolTipImpl* tip = toolTipImpl(tooltip);
        if (tip && !tip->active)
            return {};
        // The request goes to the bar itself, whose WM_NOTIFY passes it to the owner with the
        // command as the id. The local copy of the handle is used afterwards because the owner's
        // handler may have destroyed this object.
        HWND tipWindow = tooltip;
        std::wstring text = askTipText(tipWindow, h, static_cast<UINT_PTR>(command), 0, 0);
        showTip(tipWindow, text);
        return {};
    }
};

ToolBarImpl* toolBarImpl(HWND h)
{
    WindowData* w = findWindow(h);
    return w ? dynamic_cast<ToolBarImpl*>(w->impl.get()) : nullptr;
}

// Runs during static initialisation and gives the factory, for both class names, a maker for the
// window's behaviour and one for its wrapper object. The class names are constant-initialised, so
// they are ready by then.
const bool registered = []
{
    ControlFactory::add(kToolBarClass, {[](DWORD) { return std::make_unique<ToolBarImpl>(); },
                                        []() -> CWnd* { return new CToolBarCtrl; }});
    ControlFactory::add(kToolTipClass, {[](DWORD) { return std::make_unique<ToolTipImpl>(); },
                                        []() -> CWnd* { return new CToolTipCtrl; }});
    return true;
}();

// Sends a message and turns the result into T. The branch has to be chosen at compile time, since
// a handle needs reinterpret_cast and a number static_cast, and neither cast compiles for both.
template <class T> T sendAs(const CWnd* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0)
{
    LRESULT r = sendMessage(w->m_hWnd, msg, wp, lp);
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(r);
    else
        return static_cast<T>(r);
}
} // namespace

// Registering an id again overwrites its entry. Pointers from FindToolBarResource stay good when
// other ids are added, since a map does not move its elements.
void RegisterToolBarResource(UINT id, const ToolBarResource& res)
{
    toolBarResources()[id] = res;
}

const ToolBarResource* FindToolBarResource(UINT id)
{
    auto it = toolBarResources().find(id);
    return it == toolBarResources().end() ? nullptr : &it->second;
}

// Acts as the pointer resting on a control, or on one item in it, and returns an empty result or
// the reason it failed. Tools registered in any tool tip window are tried first, and the first
// match ends the search; otherwise the control's own userHover decides.
std::wstring hoverTip(HWND control, int item, std::wstring* shown)
{
    WindowData* w = findWindow(control);
    if (!w)
        return L"is not a window";
    // A tool a tool tip holds for the control, by window or by id.
    for (HWND h : allWindows())
    {
        ToolTipImpl* tip = toolTipImpl(h);
        if (!tip)
            continue;
        for (const Tool& t : tip->tools)
        {
            // A tool for a whole window keeps that window's handle in its id and answers to item
            // 0. A tool for a part names the control as its window and has the item as its id.
            // These are the two forms FillInToolInfo builds.
            bool byWindow = (t.flags & TTF_IDISHWND) && reinterpret_cast<HWND>(t.id) == control && item == 0;
            bool byId = !(t.flags & TTF_IDISHWND) && t.hwnd == control && t.id == static_cast<UINT_PTR>(item);
            if (!byWindow && !byId)
                continue;
            // An inactive tip still counts as the match but yields empty text. Fetching the text
            // can run a callback handler, so the tip is looked up again before it is told what it
            // shows.
            std::wstring text = tip->active ? tip->textOf(h, t) : std::wstring();
            if (toolTipImpl(h))
                showTip(h, text);
            if (shown)
                *shown = text;
            return {};
        }
    }
    ActionResult r = w->impl->userHover(*w, item);
    if (shown)
    {
        shown->clear();
        // userHover returns only success or failure, so the text is read back from the bar's tip
        // window; for other controls shown stays empty.
        if (ToolBarImpl* tb = toolBarImpl(control); tb && r.empty())
            if (ToolTipImpl* tip = toolTipImpl(tb->tooltip))
                *shown = tip->shown;
    }
    return r;
}
} // namespace zmfc

using zmfc::sendAs;

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

// ---- CToolBarCtrl -------------------------------------------------------------------
BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(zmfc::kToolBarClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CToolBarCtrl::SetButtonStructSize(int nSize)
{
    zmfc::sendMessage(m_hWnd, TB_BUTTONSTRUCTSIZE, static_cast<WPARAM>(nSize), 0);
}
BOOL CToolBarCtrl::SetButtonSize(CSize size)
{
    return sendAs<BOOL>(this, TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy));
}
BOOL CToolBarCtrl::SetBitmapSize(CSize size)
{
    return sendAs<BOOL>(this, TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy));
}
DWORD CToolBarCtrl::GetButtonSize() const
{
    return sendAs<DWORD>(this, TB_GETBUTTONSIZE);
}
int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID)
{
    TBADDBITMAP add{AfxGetResourceHandle(), nBitmapID};
    // The module must not be null, because TB_ADDBITMAP would then take the resource number for a
    // bitmap handle.
    if (!add.hInst)
        add.hInst = AfxGetInstanceHandle();
    return sendAs<int>(this, TB_ADDBITMAP, static_cast<WPARAM>(nNumButtons), reinterpret_cast<LPARAM>(&add));
}
BOOL CToolBarCtrl::AddButtons(int nNumButtons, LPTBBUTTON lpButtons)
{
    return sendAs<BOOL>(this, TB_ADDBUTTONSW, static_cast<WPARAM>(nNumButtons),
                        reinterpret_cast<LPARAM>(lpButtons));
}
BOOL CToolBarCtrl::DeleteButton(int nIndex)
{
    return sendAs<BOOL>(this, TB_DELETEBUTTON, static_cast<WPARAM>(nIndex));
}
BOOL CToolBarCtrl::GetButton(int nIndex, LPTBBUTTON lpButton) const
{
    return sendAs<BOOL>(this, TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpButton));
}
int CToolBarCtrl::GetButtonCount() const
{
    return sendAs<int>(this, TB_BUTTONCOUNT);
}
UINT CToolBarCtrl::CommandToIndex(UINT nID) const
{
    return sendAs<UINT>(this, TB_COMMANDTOINDEX, nID);
}
BOOL CToolBarCtrl::EnableButton(int nID, BOOL bEnable)
{
    return sendAs<BOOL>(this, TB_ENABLEBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bEnable, 0));
}
BOOL CToolBarCtrl::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return sendAs<BOOL>(this, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}
void CToolBarCtrl::SetStyle(DWORD dwStyle)
{
    zmfc::sendMessage(m_hWnd, TB_SETSTYLE, 0, static_cast<LPARAM>(dwStyle));
}
DWORD CToolBarCtrl::GetStyle() const
{
    return sendAs<DWORD>(this, TB_GETSTYLE);
}
DWORD CToolBarCtrl::SetExtendedStyle(DWORD dwExStyle)
{
    return sendAs<DWORD>(this, TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(dwExStyle));
}
DWORD CToolBarCtrl::GetExtendedStyle() const
{
    return sendAs<DWORD>(this, TB_GETEXTENDEDSTYLE);
}
int CToolBarCtrl::GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const
{
    return sendAs<int>(this, TB_GETBUTTONINFOW, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(ptbbi));
}
BOOL CToolBarCtrl::SetButtonInfo(int nID, TBBUTTONINFO* ptbbi)
{
    return sendAs<BOOL>(this, TB_SETBUTTONINFOW, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(ptbbi));
}
CToolTipCtrl* CToolBarCtrl::GetToolTips() const
{
    return static_cast<CToolTipCtrl*>(CWnd::FromHandle(sendAs<HWND>(this, TB_GETTOOLTIPS)));
}
CImageList* CToolBarCtrl::GetImageList() const
{
    return CImageList::FromHandle(sendAs<HIMAGELIST>(this, TB_GETIMAGELIST));
}

// ---- CToolTipCtrl -------------------------------------------------------------------
BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    return CWnd::CreateEx(WS_EX_TOOLWINDOW, zmfc::kToolTipClass, nullptr, WS_POPUP | dwStyle,
                          CRect(0, 0, 0, 0), pParentWnd, 0);
}
void CToolTipCtrl::FillInToolInfo(TOOLINFOW& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // Tool id 0 stands for the window as a whole: its handle becomes the id, and its parent
    // becomes the tool's window, which receives the text requests. Any other id names a part of
    // pWnd, and pWnd gets the requests itself.
    ti = TOOLINFOW{};
    ti.cbSize = sizeof(TOOLINFOW);
    HWND h = pWnd ? pWnd->m_hWnd : nullptr;
    if (nIDTool == 0)
    {
        ti.hwnd = ::GetParent(h);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(h);
    }
    else
    {
        ti.hwnd = h;
        ti.uId = nIDTool;
    }
}
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool)
        ti.rect = *lpRectTool;
    else if (nIDTool == 0)
        ti.uFlags |= TTF_SUBCLASS;
    // The cast only fits the structure's type; the tip stores a copy of the string or the callback
    // marker and does not write through the pointer.
    ti.lpszText = const_cast<LPWSTR>(lpszText);
    return sendAs<BOOL>(this, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}
void CToolTipCtrl::Activate(BOOL bActivate)
{
    zmfc::sendMessage(m_hWnd, TTM_ACTIVATE, static_cast<WPARAM>(bActivate), 0);
}
void CToolTipCtrl::SetDelayTime(UINT nDelay)
{
    // The automatic setting derives all three delays from this one value, in the way described at
    // TTM_SETDELAYTIME.
    zmfc::sendMessage(m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(nDelay, 0));
}
int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const
{
    return sendAs<int>(this, TTM_GETDELAYTIME, dwDuration);
}
int CToolTipCtrl::GetToolCount() const
{
    return sendAs<int>(this, TTM_GETTOOLCOUNT);
}

// ---- CToolBar -----------------------------------------------------------------------
CToolBar::~CToolBar()
{
    // m_ctrl only borrows the bar's window handle. Clearing it keeps the destruction of the member
    // from touching a window it does not own.
    m_ctrl.m_hWnd = nullptr;
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

// The rectangle parameter is ignored: the bar starts with a fixed one and gets its real place from
// RepositionBars.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect, UINT nID)
{
    // The bar lays itself out (RepositionBars), so the control does not
    // follow its parent; its tips are the bar's tool-tip style.
    m_dwStyle = dwStyle & CBRS_ALL;
    // The CBRS_ bits stay in m_dwStyle and are kept out of the window style, where the same bits
    // would mean something else. The control gets its tip window in every case; userHover checks
    // CBRS_TOOLTIPS before it shows anything.
    DWORD style = (dwStyle & ~CBRS_ALL) | (dwCtrlStyle & 0xFFFF) | TBSTYLE_TOOLTIPS | CCS_NOPARENTALIGN |
                  CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::Create(zmfc::kToolBarClass, nullptr, style, CRect(0, 0, 100, 28), pParentWnd, nID))
        return FALSE;
    // The handle is copied directly instead of being attached, so the permanent handle map still
    // leads to the CToolBar, which userHover and RepositionBars rely on.
    m_ctrl.m_hWnd = m_hWnd;
    SetSizes(CSize(23, 22), CSize(16, 15));
    return TRUE;
}

CToolBarCtrl& CToolBar::GetToolBarCtrl() const
{
    // Refreshed on each call so that the inner control follows the bar's handle when the window is
    // created or destroyed.
    m_ctrl.m_hWnd = m_hWnd;
    return m_ctrl;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    GetToolBarCtrl().SetBitmapSize(CSize(sizeImage));
    GetToolBarCtrl().SetButtonSize(CSize(sizeButton));
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    HINSTANCE inst = AfxGetResourceHandle();
    HBITMAP bmp = ::LoadBitmapW(inst, MAKEINTRESOURCEW(nIDResource));
    if (!bmp)
        return FALSE;
    BITMAP info{};
    GetObjectW(bmp, sizeof(info), &info);
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(bmp)};
    // A new strip replaces the old images.
    zmfc::sendMessage(m_hWnd, TB_SETIMAGELIST, 0, 0);
    // The image list was dropped just above, so this makes a new one with the cell size now set
    // and the strip's images count from 0. The null module in add marks the value as a bitmap
    // handle.
    int first = static_cast<int>(zmfc::sendMessage(m_hWnd, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&add)));
    DeleteObject(bmp);
    m_nImages = first < 0 ? 0
                          : ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(
                                zmfc::sendMessage(m_hWnd, TB_GETIMAGELIST, 0, 0)));
    return first >= 0 ? TRUE : FALSE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const zmfc::ToolBarResource* res = zmfc::FindToolBarResource(nIDResource);
    if (!res || !m_hWnd)
        return FALSE;
    // The 7 extra pixels leave a margin around the image: 16 by 15 gives buttons of 23 by 22. The
    // sizes must be set before the bitmap is loaded, because the strip is cut into cells of the
    // size in force at that time.
    SetSizes(CSize(res->width + 7, res->height + 7), CSize(res->width, res->height));
    if (!LoadBitmap(nIDResource))
        return FALSE;
    return SetButtons(res->items.data(), static_cast<int>(res->items.size()));
}

// Replaces all buttons. An id of 0 in the array makes a separator and uses up no image, so the ids
// 100, 0, 101 get image 0, a gap, and image 1. Without an array, nIDCount buttons with command 0
// and consecutive images are made, to be filled in later.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    while (ctrl.GetButtonCount() > 0)
        ctrl.DeleteButton(0);
    int image = 0;
    for (int i = 0; i < nIDCount; ++i)
    {
        TBBUTTON b{};
        UINT id = lpIDArray ? lpIDArray[i] : 0;
        if (lpIDArray && id == 0)
        {
            b.fsStyle = BTNS_SEP;
            // For a separator this field is its width in pixels, not an image.
            b.iBitmap = 8;
        }
        else
        {
            b.idCommand = static_cast<int>(id);
            b.iBitmap = image++;
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = BTNS_BUTTON;
        }
        if (!ctrl.AddButtons(1, &b))
            return FALSE;
    }
    return TRUE;
}

// Measures the bar from its buttons: the furthest right edge gives the length, indent included,
// and hidden buttons add nothing. Two 23 by 22 buttons around an 8-pixel separator reach 54, so a
// horizontal bar is 58 by 26 and a vertical one 27 by 58.
CSize CToolBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    DWORD size = ctrl.GetButtonSize();
    int length = 0;
    for (int i = 0; i < ctrl.GetButtonCount(); ++i)
    {
        CRect r;
        ctrl.GetItemRect(i, &r);
        length = std::max<int>(length, r.right);
    }
    // Two pixels of border on each side across the bar.
    int across = HIWORD(size) + 4;
    return bHorz ? CSize(length + 4, across) : CSize(LOWORD(size) + 4, length + 4);
}

// ---- CWnd::RepositionBars -------------------------------------------------------------
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    zmfc::WindowData* w = zmfc::findWindow(m_hWnd);
    if (!w)
        return;
    // The area still free. Each bar placed below cuts its strip off one edge, and what is left at
    // the end goes to the left-over child or to the caller.
    CRect rest = lpRectClient ? CRect(*lpRectClient) : w->clientRect();
    // Here lpRectParam holds four border widths to keep clear, not a rectangle, hence the
    // subtraction on the right and bottom.
    if (nFlag == reposExtra && lpRectParam)
    {
        rest.left += lpRectParam->left;
        rest.top += lpRectParam->top;
        rest.right -= lpRectParam->right;
        rest.bottom -= lpRectParam->bottom;
    }
    // A copy, because moving a child can run handlers that alter the list. For the same reason
    // each handle is looked up again before it is used.
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
    {
        zmfc::WindowData* c = zmfc::findWindow(k);
        // Takes visible children within the id range, in child order, so that order decides which
        // bar gets the full edge. With a 26-pixel top bar placed first, a left bar after it starts
        // at y 26.
        if (!c || c->id < nIDFirst || c->id > nIDLast || c->id == nIDLeftOver || !c->visible())
            continue;
        auto* bar = dynamic_cast<CControlBar*>(FromHandlePermanent(k));
        if (!bar)
            continue;
        DWORD align = bar->GetBarStyle() & CBRS_ALIGN_ANY;
        // A bar with no alignment bit is treated as a top bar, here and in the final branch below.
        bool horz = align == 0 || (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM));
        // Other bars keep the size they have; a toolbar is measured from its buttons instead,
        // since its window starts with a placeholder size.
        CSize size(c->rect.Width(), c->rect.Height());
        if (auto* tb = dynamic_cast<CToolBar*>(bar))
            size = tb->CalcFixedLayout(bStretch, horz ? TRUE : FALSE);
        CRect place;
        if (align & CBRS_ALIGN_BOTTOM)
        {
            place = CRect(rest.left, rest.bottom - size.cy, bStretch ? rest.right : rest.left + size.cx,
                          rest.bottom);
            rest.bottom -= size.cy;
        }
        else if (align & CBRS_ALIGN_LEFT)
        {
            place =
                CRect(rest.left, rest.top, rest.left + size.cx, bStretch ? rest.bottom : rest.top + size.cy);
            rest.left += size.cx;
        }
        else if (align & CBRS_ALIGN_RIGHT)
        {
            place = CRect(rest.right - size.cx, rest.top, rest.right,
                          bStretch ? rest.bottom : rest.top + size.cy);
            rest.right -= size.cx;
        }
        else
        {
            place =
                CRect(rest.left, rest.top, bStretch ? rest.right : rest.left + size.cx, rest.top + size.cy);
            rest.top += size.cy;
        }
        // A query goes through the same subtraction but moves nothing, so its answer agrees with
        // what a real layout would do.
        if (nFlag != reposQuery)
            zmfc::setWindowPos(k, nullptr, place.left, place.top, place.Width(), place.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The remaining rectangle is the result of a query, and the left-over child stays where it is.
    if (nFlag == reposQuery)
    {
        if (lpRectParam)
            *lpRectParam = rest;
        return;
    }
    // The main content child, often a view, fills what the bars left. The loop skips it, so it is
    // placed last, when the final size is known.
    if (HWND left = zmfc::childById(m_hWnd, static_cast<int>(nIDLeftOver)))
        zmfc::setWindowPos(left, nullptr, rest.left, rest.top, rest.Width(), rest.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
}
