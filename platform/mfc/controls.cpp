/*
 * Gives the standard Windows controls their behaviour as message handlers over state kept beside
 * each window, with thin MFC classes on top. A wrapper method sends a message to its handle, the
 * control's proc changes the state and answers, and messages it does not handle go to genericProc.
 * The user* methods act a person's part: they go through focus, input and the notifications to the
 * parent. A parent's handler may destroy the control, so code that continues after one keeps the
 * HWND and looks the window up again. A static initialiser registers the classes by name before
 * windows can be made.
 */
#include "platform/mfc/controls.h"

#include "platform/mfc/gdi.h"
#include "platform/mfc/window.h"

#include <algorithm>
#include <cwctype>

namespace zmfc
{
// The same constants are registered with ControlFactory near the end of the anonymous namespace
// and passed to CWnd::Create by the wrappers, so a name is changed in one place.
const wchar_t* const kButtonClass = L"BUTTON";
const wchar_t* const kStaticClass = L"STATIC";
const wchar_t* const kEditClass = L"EDIT";
const wchar_t* const kListBoxClass = L"LISTBOX";
const wchar_t* const kComboBoxClass = L"COMBOBOX";

namespace
{
// WM_CHAR codes. The userType methods send kBackspace to clear a field, and the edit control's
// turns a '\n' into kReturn.
constexpr UINT kBackspace = 0x08;
constexpr UINT kReturn = 0x0D;
// Caps the rows itemList prints: a list of 53 rows shows 50 and then "... 3 more".
constexpr size_t kMaxItemsShown = 50;

std::wstring quoted(const std::wstring& s)
{
    return L"\"" + s + L"\"";
}

// marks is indexed in step with texts and is not checked, so it needs an entry for each row shown,
// even an empty one. Texts a and b with marks "" and ">" give ["a", >"b"]; an empty list gives [].
std::wstring itemList(const std::vector<std::wstring>& texts, const std::vector<std::wstring>& marks)
{
    std::wstring out = L" [";
    for (size_t i = 0; i < texts.size() && i < kMaxItemsShown; ++i)
    {
        if (i)
            out += L", ";
        out += marks[i] + quoted(texts[i]);
    }
    if (texts.size() > kMaxItemsShown)
        out += L", ... " + std::to_wstring(texts.size() - kMaxItemsShown) + L" more";
    return out + L"]";
}

// Text editing shared by the edit control and the combo box's edit part.
struct TextEditor
{
    // The selection is the half-open range selStart..selEnd in characters; equal ends mean a bare
    // caret. The text itself is not kept here: callers pass the window's text to each method.
    int selStart = 0;
    int selEnd = 0;
    // The longest text an insertion may leave behind. It is tested in replace() alone, so text set
    // as a whole by WM_SETTEXT can be longer.
    int limit = 0x7FFFFFFE;
    // One full copy of the text as it was before the last replacement, so undo goes back a single
    // step.
    std::wstring undoText;
    bool canUndo = false;

    // The window's text can be shortened without the editor hearing of it, so the offsets are
    // brought back into range before they index the text. With "abc" and 5..2, the ends become 3
    // and 2 and are then swapped to 2..3.
    void clamp(const std::wstring& text)
    {
        int n = static_cast<int>(text.size());
        selStart = std::clamp(selStart, 0, n);
        selEnd = std::clamp(selEnd, 0, n);
        if (selStart > selEnd)
            std::swap(selStart, selEnd);
    }
    void setSel(const std::wstring& text, int start, int end)
    {
        int n = static_cast<int>(text.size());
        // A start of -1 drops the selection and leaves the caret at its old end; the end argument
        // is then ignored.
        if (start == -1)
        {
            selStart = selEnd = std::clamp(selEnd, 0, n);
            return;
        }
        // An end of -1 means the end of the text, so 0 and -1 select everything. Reversed ends are
        // put in order by clamp: 4 and 1 select 1..4.
        if (end == -1 || end > n)
            end = n;
        selStart = start;
        selEnd = end;
        clamp(text);
    }
    // Replaces the selection; false when the limit refuses it.
    bool replace(std::wstring& text, const std::wstring& with, bool truncate)
    {
        clamp(text);
        std::wstring ins = with;
        // Selected characters are about to go, so they count as free room. With limit 5, text
        // "abcd" and 1..3 selected, room is 5 - 4 + 2 = 3.
        long room = static_cast<long>(limit) - static_cast<long>(text.size()) + (selEnd - selStart);
        if (static_cast<long>(ins.size()) > room)
        {
            // Typing passes truncate as false and is refused outright; pasting and EM_REPLACESEL
            // pass true and keep what fits, so "wxyz" with room 3 goes in as "wxy".
            if (!truncate || room <= 0)
                return false;
            ins.resize(static_cast<size_t>(room));
        }
        // Taken after the limit test and before the change, so a refused insertion leaves the
        // earlier undo step in place.
        undoText = text;
        canUndo = true;
        text.replace(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart), ins);
        // The caret ends up just behind the inserted text, where the next typed character belongs.
        selStart = selEnd = selStart + static_cast<int>(ins.size());
        return true;
    }
};

// One clipboard for the whole process, shared by edit controls and combo boxes; the system
// clipboard is not touched. Being a function-local static, it is built on first use.
std::wstring& clipboardText()
{
    static std::wstring text;
    return text;
}

// ---- Button ----------------------------------------------------------------------
class ButtonImpl : public WindowImpl
{
public:
    // A BST_* value. It has a meaning for check boxes and radio buttons; checkState reports -1 for
    // the other types.
    int check = 0;
    // True between a press and its release. Losing the focus clears it, and a release that finds
    // it false does not click.
    bool pushed = false;
    // The button stores picture handles without owning them: BM_SETIMAGE returns the old handle to
    // its sender and nothing is deleted here.
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;

    // The button type is a number in the low style bits, not a set of flags, so it has to be
    // masked out and compared as a whole.
    static DWORD type(const WindowData& w) { return w.style & BS_TYPEMASK; }
    static bool isCheck(const WindowData& w)
    {
        DWORD t = type(w);
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
    }
    static bool isRadio(const WindowData& w)
    {
        return type(w) == BS_RADIOBUTTON || type(w) == BS_AUTORADIOBUTTON;
    }

    // A group box is also of class BUTTON, so the kind comes from the style. Push, default and
    // owner-drawn buttons all fall through to "button".
    std::wstring kind(const WindowData& w) const override
    {
        if (type(w) == BS_GROUPBOX)
            return L"group";
        if (isCheck(w))
            return L"check";
        if (isRadio(w))
            return L"radio";
        return L"button";
    }

    // Adds the state behind the caption: a ticked check box reads "Save" [x], an indeterminate one
    // [-], a chosen radio button (*).
    std::wstring describe(const WindowData& w) const override
    {
        std::wstring out = L" " + quoted(w.text);
        if (isCheck(w))
            out += check == BST_CHECKED ? L" [x]" : (check == BST_INDETERMINATE ? L" [-]" : L" [ ]");
        else if (isRadio(w))
            out += check == BST_CHECKED ? L" (*)" : L" ( )";
        return out;
    }

    int checkState(const WindowData& w) const override { return (isCheck(w) || isRadio(w)) ? check : -1; }

    // Clears the other automatic radio buttons of the button's group.
    static void clearGroup(WindowData& w)
    {
        WindowData* parent = findWindow(w.parent);
        if (!parent)
            return;
        // The loops below use findWindow on these handles without a null test, so the child list
        // must hold live windows.
        const std::vector<HWND>& kids = parent->children;
        auto at = std::find(kids.begin(), kids.end(), w.hwnd);
        if (at == kids.end())
            return;
        size_t pos = static_cast<size_t>(at - kids.begin());
        size_t first = pos;
        // WS_GROUP marks the first control of a group. The walk goes back from the button to the
        // nearest such child, or to child 0. With WS_GROUP on children 1 and 4 and a click on 3,
        // first becomes 1 and the loop below covers 1 to 3.
        while (first > 0 && !(findWindow(kids[first])->style & WS_GROUP))
            --first;
        for (size_t i = first; i < kids.size(); ++i)
        {
            WindowData* c = findWindow(kids[i]);
            // The first child carries WS_GROUP itself, so the style ends the group only on a later
            // one.
            if (i > first && (c->style & WS_GROUP))
                break;
            // Plain BS_RADIOBUTTON buttons are left alone, since their parent manages their state.
            if (i == pos || c->className != w.className || type(*c) != BS_AUTORADIOBUTTON)
                continue;
            if (auto* b = dynamic_cast<ButtonImpl*>(c->impl.get()); b && b->check)
            {
                b->check = 0;
                invalidate(*c, nullptr);
            }
        }
    }

    // Changes the state before notifying, so a BN_CLICKED handler that asks for the check state
    // gets the new one. The notification comes last because the handler may destroy the button; w
    // is not used after it.
    void clicked(WindowData& w)
    {
        switch (type(w))
        {
        case BS_AUTOCHECKBOX:
            check = check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            break;
        case BS_AUTO3STATE:
            // Cycles unchecked 0, checked 1, indeterminate 2 and back to 0.
            check = (check + 1) % 3;
            break;
        case BS_AUTORADIOBUTTON:
            check = BST_CHECKED;
            clearGroup(w);
            break;
        // Types without "auto" in their name keep their state on a click; the parent learns of it
        // through BN_CLICKED and sets the state if it wants to.
        default:
            break;
        }
        invalidate(w, nullptr);
        notifyParent(w, BN_CLICKED);
    }

    // The ODS_* state the owner sees, and the state it saw last, so a change
    // of only the pressed or focus state is sent as ODA_SELECT / ODA_FOCUS.
    UINT drawnState = 0;
    // Until the first drawing, drawnState tells nothing, so that drawing is sent as ODA_DRAWENTIRE
    // whatever the state.
    bool drawnOnce = false;

    UINT ownerState(const WindowData& w) const
    {
        UINT st = 0;
        if (pushed)
            st |= ODS_SELECTED;
        if (getFocus() == w.hwnd)
            st |= ODS_FOCUS;
        if (!w.enabled())
            st |= ODS_DISABLED;
        if (w.parent)
        {
            // The parent's answer holds DC_HASDEFID in the high word and the default button's id
            // in the low word. A parent that does not know the message and answers 0 fails the
            // first test, so the button is not marked as default.
            LRESULT def = sendMessage(w.parent, DM_GETDEFID, 0, 0);
            if (HIWORD(def) == DC_HASDEFID && LOWORD(def) == w.id)
                st |= ODS_DEFAULT;
        }
        return st;
    }

    // As Windows does: the parent draws the button through WM_DRAWITEM, on a
    // DC over the button's own framebuffer. A null hdc: open one (a state
    // change is drawn at once, as a real button does, not at the next pump).
    void ownerDraw(WindowData& w, HDC hdc)
    {
        if (!w.parent)
            return;
        CRect rc = w.clientRect();
        rc.OffsetRect(-rc.left, -rc.top);
        UINT st = ownerState(w);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(w.id);
        // A paint draws all; a press or focus change says which changed.
        UINT changed = st ^ drawnState;
        dis.itemAction = ODA_DRAWENTIRE;
        // A press that also brings the focus changes both bits and sends ODA_SELECT | ODA_FOCUS; a
        // press on a button that already has the focus sends ODA_SELECT alone. If another bit
        // changed, such as ODS_DISABLED, or none did, the whole button is drawn.
        if (hdc == nullptr && drawnOnce && changed && (changed & ~(ODS_SELECTED | ODS_FOCUS)) == 0)
            dis.itemAction =
                ((changed & ODS_SELECTED) ? ODA_SELECT : 0) | ((changed & ODS_FOCUS) ? ODA_FOCUS : 0);
        dis.itemState = st;
        dis.hwndItem = w.hwnd;
        // Remembers whether the DC was opened here, because a DC that came from BeginPaint is
        // released by EndPaint and must not be deleted below.
        bool own = hdc == nullptr;
        if (own)
            hdc = zwin::OpenWindowDC(w.hwnd, rc.Width(), rc.Height());
        dis.hDC = hdc;
        dis.rcItem = rc;
        // Recorded before the message goes out, so a redraw nested in the parent's handler
        // compares against the state now being drawn.
        drawnState = st;
        drawnOnce = true;
        HWND h = w.hwnd;
        sendMessage(w.parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
        if (own)
            ::DeleteDC(hdc);
        // The handler may have destroyed the button, and this object with it, so from here on the
        // code relies on the local handle. If the window still exists, its pending paint is
        // dropped, as the picture is now up to date.
        if (WindowData* again = findWindow(h))
        {
            again->invalid = false;
            again->invalidRect.SetRectEmpty();
        }
    }

    // Takes a handle rather than the window data because callers have just changed the focus or
    // state, which may have run foreign code. Hidden buttons and other types are passed over.
    void redrawIfOwnerDrawn(HWND h)
    {
        if (WindowData* w = findWindow(h); w && type(*w) == BS_OWNERDRAW && w->visible())
            ownerDraw(*w, nullptr);
    }

    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        HWND h = w.hwnd;
        switch (msg)
        {
        case WM_PAINT:
            if (type(w) != BS_OWNERDRAW)
                return genericProc(w, msg, wParam, lParam);
            {
                PAINTSTRUCT ps;
                HDC hdc = ::BeginPaint(h, &ps);
                // Looked up again after BeginPaint; EndPaint below is called either way to close
                // the paint.
                if (WindowData* again = findWindow(h); again && hdc)
                    ownerDraw(*again, hdc);
                ::EndPaint(h, &ps);
            }
            return 0;
        case BM_GETCHECK:
            return check;
        case BM_SETCHECK:
            // Sets this one button: it neither clears the rest of a radio group nor notifies the
            // parent. Other button types ignore the message.
            if (isCheck(w) || isRadio(w))
            {
                check = static_cast<int>(wParam) & 3;
                // Types with two states cannot be indeterminate, so a 2 sent to BS_AUTOCHECKBOX is
                // stored as checked.
                if (check == BST_INDETERMINATE && type(w) != BS_3STATE && type(w) != BS_AUTO3STATE)
                    check = BST_CHECKED;
                invalidate(w, nullptr);
            }
            return 0;
        case BM_GETSTATE:
            // The check value takes up the low two bits and the pushed and focus flags lie above
            // them, so they can be joined: checked with focus gives 1 | 8 = 9.
            return check | (pushed ? BST_PUSHED : 0) | (getFocus() == h ? BST_FOCUS : 0);
        case BM_SETSTATE:
            pushed = wParam != 0;
            invalidate(w, nullptr);
            return 0;
        case BM_SETSTYLE:
            // The BS_* bits fill the low word. The high word keeps the WS_* bits, such as
            // WS_VISIBLE and WS_GROUP, which a new button style must not wipe out.
            w.style = (w.style & 0xFFFF0000u) | (static_cast<DWORD>(wParam) & 0xFFFFu);
            if (lParam)
                invalidate(w, nullptr);
            return 0;
        case BM_CLICK:
            // Goes through the mouse messages, so a click from code also moves the focus, redraws
            // an owner-drawn button and sends BN_CLICKED.
            sendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            sendMessage(h, WM_LBUTTONUP, 0, 0);
            return 0;
        case BM_SETIMAGE:
        {
            // wParam 0 stands for a bitmap, any other value for an icon. Both slots exist side by
            // side, so setting one keeps the other.
            HANDLE old = wParam == 0 ? static_cast<HANDLE>(bitmap) : static_cast<HANDLE>(icon);
            if (wParam == 0)
                bitmap = reinterpret_cast<HBITMAP>(lParam);
            else
                icon = reinterpret_cast<HICON>(lParam);
            invalidate(w, nullptr);
            return reinterpret_cast<LRESULT>(old);
        }
        case BM_GETIMAGE:
            return wParam == 0 ? reinterpret_cast<LRESULT>(bitmap) : reinterpret_cast<LRESULT>(icon);
        case WM_LBUTTONDOWN:
            // A group box takes no press; pushed stays false, and the release that follows does
            // not click.
            if (type(w) == BS_GROUPBOX)
                return 0;
            pushed = true;
            setFocus(h);
            // Uses the handle, since the focus change may have run handlers that destroyed the
            // button.
            redrawIfOwnerDrawn(h);
            return 0;
        case WM_LBUTTONUP:
            if (pushed)
            {
                // Cleared before the redraw and the click, so a release sent from one of their
                // handlers does not click a second time.
                pushed = false;
                redrawIfOwnerDrawn(h);
                // Tested after the redraw, because the parent's drawing code may have disabled or
                // destroyed the button.
                if (WindowData* again = findWindow(h); again && again->enabled())
                    clicked(*again);
            }
            return 0;
        case WM_LBUTTONDBLCLK:
            // These buttons report a double click. The rest treat it as another press, so two
            // quick clicks on a check box toggle it twice.
            if (isRadio(w) || (w.style & BS_NOTIFY) || type(w) == BS_OWNERDRAW)
                notifyParent(w, BN_DOUBLECLICKED);
            else
                return proc(w, WM_LBUTTONDOWN, wParam, lParam);
            return 0;
        case WM_SETFOCUS:
            if (w.style & BS_NOTIFY)
                notifyParent(w, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // A press interrupted by a change of focus is abandoned: the later release finds
            // pushed false.
            pushed = false;
            if (w.style & BS_NOTIFY)
                notifyParent(w, BN_KILLFOCUS);
            return 0;
        case WM_GETDLGCODE:
            // Tells the dialog code which kind of button this is, so that it can move the
            // default-button mark and handle radio groups. Check boxes answer plain DLGC_BUTTON.
            if (type(w) == BS_DEFPUSHBUTTON)
                return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (type(w) == BS_PUSHBUTTON || type(w) == BS_OWNERDRAW)
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (isRadio(w))
                return DLGC_BUTTON | DLGC_RADIOBUTTON;
            return type(w) == BS_GROUPBOX ? DLGC_STATIC : DLGC_BUTTON;
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }

    // Reaches the wanted state by clicking, as a person would, so the parent gets its BN_CLICKED
    // messages. An empty result means done; otherwise the text says why not.
    ActionResult userCheck(WindowData& w, int state) override
    {
        if (isRadio(w))
        {
            // Already in the wanted state: no click is made and the parent hears nothing.
            if (state == check)
                return {};
            if (state == BST_UNCHECKED)
                return L"is a radio button: choose another one to clear it";
            return userClick(w);
        }
        if (!isCheck(w))
            return L"is not a check box";
        HWND h = w.hwnd;
        // A three-state box needs at most two clicks, from 0 by way of 1 to 2, and the third pass
        // then finds the state reached. A box that cannot take the state is clicked three times
        // and ends in the message below. The window is looked up on each pass, since a click may
        // destroy it; that counts as done.
        for (int i = 0; i < 3; ++i)
        {
            WindowData* now = findWindow(h);
            if (!now || now->impl->checkState(*now) == state)
                return {};
            userClick(*now);
        }
        WindowData* now = findWindow(h);
        if (now && now->impl->checkState(*now) != state)
            return L"does not take the state " + std::to_wstring(state);
        return {};
    }
};

// ---- Static -----------------------------------------------------------------------
class StaticImpl : public WindowImpl
{
public:
    // As with buttons, the handles are stored and handed back, and not deleted here.
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;

    std::wstring kind(const WindowData&) const override { return L"static"; }
    // Picture statics print whether a picture is set and leave their text out; others print the
    // text, or nothing when it is empty.
    std::wstring describe(const WindowData& w) const override
    {
        DWORD t = w.style & SS_TYPEMASK;
        if (t == SS_ICON)
            return icon ? L" icon" : L"";
        if (t == SS_BITMAP)
            return bitmap ? L" bitmap" : L"";
        return w.text.empty() ? std::wstring() : L" " + quoted(w.text);
    }
    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        switch (msg)
        {
        case WM_PAINT:
            // Owner drawing needs a parent to send WM_DRAWITEM to; without one the static is
            // painted the general way.
            if ((w.style & SS_TYPEMASK) != SS_OWNERDRAW || !w.parent)
                return genericProc(w, msg, wParam, lParam);
            {
                // As for buttons: the parent draws it on the static's framebuffer.
                HWND h = w.hwnd;
                PAINTSTRUCT ps;
                HDC hdc = ::BeginPaint(h, &ps);
                CRect rc = w.clientRect();
                rc.OffsetRect(-rc.left, -rc.top);
                DRAWITEMSTRUCT dis{};
                dis.CtlType = ODT_STATIC;
                dis.CtlID = static_cast<UINT>(w.id);
                dis.itemAction = ODA_DRAWENTIRE;
                dis.itemState = w.enabled() ? 0 : ODS_DISABLED;
                dis.hwndItem = h;
                dis.hDC = hdc;
                dis.rcItem = rc;
                // Without a DC there is nothing to draw on and the parent is not asked, but the
                // paint is still closed below. EndPaint uses the saved handle, as the parent's
                // handler may destroy the static.
                if (hdc)
                    sendMessage(w.parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID),
                                reinterpret_cast<LPARAM>(&dis));
                ::EndPaint(h, &ps);
            }
            return 0;
        case STM_SETICON:
        {
            HICON old = icon;
            icon = reinterpret_cast<HICON>(wParam);
            invalidate(w, nullptr);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(icon);
        case STM_SETIMAGE:
        {
            // As for buttons, 0 selects the bitmap and any other value the icon; the old handle
            // goes back to the sender.
            HANDLE old = wParam == 0 ? static_cast<HANDLE>(bitmap) : static_cast<HANDLE>(icon);
            if (wParam == 0)
                bitmap = reinterpret_cast<HBITMAP>(lParam);
            else
                icon = reinterpret_cast<HICON>(lParam);
            invalidate(w, nullptr);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETIMAGE:
            return wParam == 0 ? reinterpret_cast<LRESULT>(bitmap) : reinterpret_cast<LRESULT>(icon);
        case WM_LBUTTONUP:
            // Without SS_NOTIFY a static is silent. No press is tracked, so the release alone
            // counts as the click.
            if (w.style & SS_NOTIFY)
                notifyParent(w, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (w.style & SS_NOTIFY)
                notifyParent(w, STN_DBLCLK);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }
};

// ---- Edit -------------------------------------------------------------------------
std::vector<std::pair<int, int>> linesOf(const std::wstring& text)
{
    // Splits at CR LF pairs; a lone '\n' stays part of its line. "ab\r\ncd" gives (0,2) and (4,2),
    // and a final pair gives an empty last line. Empty text gives (0,0), so there is at least one
    // line, which callers rely on when they use size() - 1.
    std::vector<std::pair<int, int>> lines; // start, length
    size_t start = 0;
    for (;;)
    {
        size_t br = text.find(L"\r\n", start);
        if (br == std::wstring::npos)
        {
            lines.emplace_back(static_cast<int>(start), static_cast<int>(text.size() - start));
            return lines;
        }
        lines.emplace_back(static_cast<int>(start), static_cast<int>(br - start));
        start = br + 2;
    }
}

// The text lives in the window data, and ed holds the selection, limit and undo copy that belong
// to it. Lines come from hard breaks alone, so no message answer depends on the control's width.
class EditImpl : public WindowImpl
{
public:
    TextEditor ed;
    // Set by typing and EM_REPLACESEL, cleared by WM_SETTEXT, and set or cleared by EM_SETMODIFY.
    bool modified = false;
    // Kept for EM_GETPASSWORDCHAR; the editing code does not look at it.
    wchar_t passwordChar = 0;

    std::wstring kind(const WindowData&) const override { return L"edit"; }
    std::wstring describe(const WindowData& w) const override
    {
        std::wstring out = L" " + quoted(w.text);
        if (w.style & ES_READONLY)
            out += L" read-only";
        return out;
    }

    // Reports a change in Windows' order, EN_UPDATE and then EN_CHANGE. The first handler may
    // destroy the control, hence the second lookup. Callers must not use w afterwards.
    void changed(WindowData& w)
    {
        invalidate(w, nullptr);
        HWND h = w.hwnd;
        notifyParent(w, EN_UPDATE);
        if (WindowData* again = findWindow(h))
            notifyParent(*again, EN_CHANGE);
    }

    LRESULT onChar(WindowData& w, wchar_t ch)
    {
        if (w.style & ES_READONLY)
            return 0;
        std::wstring ins;
        if (ch == kBackspace)
        {
            ed.clamp(w.text);
            // With no selection, Backspace selects what lies before the caret, and the empty
            // replacement below deletes it. An existing selection is deleted as it stands.
            if (ed.selStart == ed.selEnd)
            {
                if (ed.selStart == 0)
                    return 0;
                // A CR LF pair goes as one unit, or half a line break would stay behind: in
                // "ab\r\n" with the caret at 4, selStart becomes 2.
                ed.selStart -= (ed.selStart >= 2 &&
                                w.text.compare(static_cast<size_t>(ed.selStart - 2), 2, L"\r\n") == 0)
                                   ? 2
                                   : 1;
            }
        }
        else if (ch == kReturn)
        {
            if (!(w.style & ES_MULTILINE))
                return 0;
            // A line break is stored as the pair, since linesOf splits nowhere else.
            ins = L"\r\n";
        }
        else if (ch < 0x20)
            return 0;
        else
        {
            // Digits are checked for typed characters; text that is set, pasted or replaced does
            // not pass through here.
            if ((w.style & ES_NUMBER) && !(ch >= L'0' && ch <= L'9'))
                return 0;
            if (w.style & ES_UPPERCASE)
                ch = static_cast<wchar_t>(std::towupper(ch));
            if (w.style & ES_LOWERCASE)
                ch = static_cast<wchar_t>(std::towlower(ch));
            ins.assign(1, ch);
        }
        // A character that does not fit is refused whole, and the parent gets EN_MAXTEXT in place
        // of the change notifications.
        if (!ed.replace(w.text, ins, false))
        {
            notifyParent(w, EN_MAXTEXT);
            return 0;
        }
        modified = true;
        changed(w);
        return 0;
    }

    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        switch (msg)
        {
        // New text resets the caret, the undo step and the modified flag before the parent is
        // told, so its handlers see a fresh control. Unlike most changes made by code, this one
        // sends EN_UPDATE and EN_CHANGE. The limit is not applied.
        case WM_SETTEXT:
            w.text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
            ed.selStart = ed.selEnd = 0;
            ed.canUndo = false;
            modified = false;
            changed(w);
            return TRUE;
        case EM_GETSEL:
            ed.clamp(w.text);
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(ed.selStart);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(ed.selEnd);
            // The packed answer has 16 bits for each end, so 2..5 comes back as 0x00050002. For
            // longer texts the two pointers carry the full values.
            return MAKELONG(ed.selStart, ed.selEnd);
        case EM_SETSEL:
            // The casts keep a wParam of -1 negative, which setSel needs to recognise it.
            ed.setSel(w.text, static_cast<int>(static_cast<LONG_PTR>(wParam)), static_cast<int>(lParam));
            return 0;
        case EM_REPLACESEL:
            // Text beyond the limit is cut off. ES_READONLY is not tested, because it bars the
            // user and not the program. wParam, the can-undo flag, is not read: each replacement
            // can be undone.
            if (ed.replace(w.text, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"", true))
            {
                modified = true;
                changed(w);
            }
            return 0;
        case EM_LIMITTEXT:
            // 0 stands for the largest limit. The value is capped before the cast so that it stays
            // a positive int. Text that is already longer is not shortened.
            ed.limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
            return 0;
        case EM_GETLIMITTEXT:
            return ed.limit;
        case EM_SETREADONLY:
            if (wParam)
                w.style |= ES_READONLY;
            else
                w.style &= ~ES_READONLY;
            invalidate(w, nullptr);
            return TRUE;
        case EM_GETMODIFY:
            return modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            modified = wParam != 0;
            return 0;
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(linesOf(w.text).size());
        case EM_LINEINDEX:
        {
            auto lines = linesOf(w.text);
            int line = static_cast<int>(static_cast<LONG_PTR>(wParam));
            // -1 asks for the line the selection starts in. A line that does not exist gives -1.
            if (line == -1)
                line = static_cast<int>(proc(w, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
            return (line >= 0 && line < static_cast<int>(lines.size()))
                       ? lines[static_cast<size_t>(line)].first
                       : -1;
        }
        case EM_LINEFROMCHAR:
        {
            ed.clamp(w.text);
            int pos = static_cast<int>(static_cast<LONG_PTR>(wParam));
            // -1 stands for the start of the selection.
            if (pos == -1)
                pos = ed.selStart;
            auto lines = linesOf(w.text);
            for (size_t i = 0; i < lines.size(); ++i)
                if (pos <= lines[i].first + lines[i].second)
                    return static_cast<LRESULT>(i);
            return static_cast<LRESULT>(lines.size() - 1);
        }
        case EM_LINELENGTH:
        {
            int pos = static_cast<int>(static_cast<LONG_PTR>(wParam));
            auto lines = linesOf(w.text);
            size_t line = static_cast<size_t>(proc(w, EM_LINEFROMCHAR, static_cast<WPARAM>(pos), 0));
            return line < lines.size() ? lines[line].second : 0;
        }
        case EM_GETLINE:
        {
            auto lines = linesOf(w.text);
            size_t line = static_cast<size_t>(wParam);
            auto* buf = reinterpret_cast<LPWSTR>(lParam);
            if (line >= lines.size() || !buf)
                return 0;
            // By the rules of EM_GETLINE the caller puts the buffer's size into its first 16 bits,
            // so it must be read before the copy overwrites it. No NUL is added; the caller goes
            // by the returned count.
            size_t room = static_cast<WORD>(buf[0]);
            size_t n = std::min(room, static_cast<size_t>(lines[line].second));
            std::copy_n(w.text.begin() + lines[line].first, n, buf);
            return static_cast<LRESULT>(n);
        }
        case EM_SETPASSWORDCHAR:
            passwordChar = static_cast<wchar_t>(wParam);
            return 0;
        case EM_GETPASSWORDCHAR:
            return passwordChar;
        case EM_CANUNDO:
            return ed.canUndo ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO:
            if (!ed.canUndo)
                return FALSE;
            // Swapping turns the present text into the next undo text, so a second undo brings the
            // change back; canUndo stays true for that reason. The old offsets may not fit the
            // other text, so the caret goes to 0.
            std::swap(w.text, ed.undoText);
            ed.selStart = ed.selEnd = 0;
            changed(w);
            return TRUE;
        case EM_EMPTYUNDOBUFFER:
            ed.canUndo = false;
            return 0;
        // Margins and scroll position are not kept, so these are accepted without effect.
        case EM_SETMARGINS:
        case EM_SCROLLCARET:
        case EM_LINESCROLL:
            return TRUE;
        case WM_CLEAR:
        case WM_CUT:
            ed.clamp(w.text);
            // An empty selection leaves the clipboard as it was. A read-only edit still copies on
            // WM_CUT, but the test below keeps its text.
            if (msg == WM_CUT && ed.selEnd > ed.selStart)
                clipboardText() = w.text.substr(static_cast<size_t>(ed.selStart),
                                                static_cast<size_t>(ed.selEnd - ed.selStart));
            if (!(w.style & ES_READONLY) && ed.selEnd > ed.selStart && ed.replace(w.text, L"", true))
                changed(w);
            return 0;
        case WM_COPY:
            ed.clamp(w.text);
            if (ed.selEnd > ed.selStart)
                clipboardText() = w.text.substr(static_cast<size_t>(ed.selStart),
                                                static_cast<size_t>(ed.selEnd - ed.selStart));
            return 0;
        case WM_PASTE:
            // Pastes over the selection and cuts off what exceeds the limit; the parent is
            // notified only if the replacement was made.
            if (!(w.style & ES_READONLY) && ed.replace(w.text, clipboardText(), true))
                changed(w);
            return 0;
        case WM_CHAR:
            return onChar(w, static_cast<wchar_t>(wParam));
        case WM_LBUTTONDOWN:
            setFocus(w.hwnd);
            return 0;
        case WM_SETFOCUS:
            notifyParent(w, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            notifyParent(w, EN_KILLFOCUS);
            return 0;
        case WM_GETDLGCODE:
            // Enter is claimed only by a multi-line edit with ES_WANTRETURN; otherwise the dialog
            // keeps it for its default button.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
                   (((w.style & ES_MULTILINE) && (w.style & ES_WANTRETURN)) ? DLGC_WANTALLKEYS : 0);
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }

    // Types over the whole text one character at a time, so the digit, case and limit rules and
    // the notifications apply as for a person. Characters those rules refuse are dropped, and the
    // result still counts as done.
    ActionResult userType(WindowData& w, const std::wstring& text) override
    {
        if (w.style & ES_READONLY)
            return L"is read-only";
        HWND h = w.hwnd;
        setFocus(h);
        sendMessage(h, EM_SETSEL, 0, -1);
        // There is no character to type over the selection, so one Backspace deletes it.
        if (text.empty())
        {
            deliverInput(h, WM_CHAR, kBackspace, 1);
            return {};
        }
        for (wchar_t c : text)
        {
            // Line breaks may come as CR LF or LF alone. Skipping the CR gives one Enter either
            // way: "a\r\nb" is typed as a, Enter, b.
            if (c == L'\r')
                continue;
            // A change handler may destroy the control in the middle of the text.
            if (!findWindow(h))
                break;
            deliverInput(h, WM_CHAR, c == L'\n' ? kReturn : c, 1);
        }
        return {};
    }
};

// ---- List box ---------------------------------------------------------------------
struct ListItem
{
    std::wstring text;
    // The application's own value for the row; it is stored and returned without being
    // interpreted.
    DWORD_PTR data = 0;
    // Used by multiple-selection list boxes; single selection is kept as a row number in cur.
    bool selected = false;
    // The tick of a check list row: 1 ticked, 2 indeterminate, anything else shown as empty.
    int check = 0;
};

// Prefix (or exact) search from after `startAfter`, wrapping, ignoring case.
int findItem(const std::vector<std::wstring>& texts, int startAfter, const std::wstring& what, bool exact)
{
    int n = static_cast<int>(texts.size());
    if (n == 0)
        return -1;
    // A start outside the list counts as -1, which makes row 0 the first one tried.
    int start = (startAfter < -1 || startAfter >= n) ? -1 : startAfter;
    for (int k = 1; k <= n; ++k)
    {
        // With 3 rows and a start of 1 the order is 2, 0, 1: the starting row comes last, so it is
        // found again when nothing else matches.
        int i = (start + k) % n;
        const std::wstring& t = texts[static_cast<size_t>(i)];
        if (exact ? equalNoCase(t, what) : startsWithNoCase(t, what))
            return i;
    }
    return -1;
}

// The rows of a list box and of a combo box's list, with the message answers
// the two controls share (they differ only in their error code).
struct ItemStore
{
    std::vector<ListItem> list;

    int count() const { return static_cast<int>(list.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // Makes a fresh copy of the texts, in row order, for findItem and the descriptions.
    std::vector<std::wstring> texts() const
    {
        std::vector<std::wstring> t;
        for (const ListItem& it : list)
            t.push_back(it.text);
        return t;
    }
    // LB_GETTEXT / CB_GETLBTEXT: copies the text (with its NUL) when given a buffer.
    LRESULT copyText(int index, LPARAM buffer, LRESULT err) const
    {
        if (!valid(index))
            return err;
        const std::wstring& t = list[static_cast<size_t>(index)].text;
        if (auto* out = reinterpret_cast<LPWSTR>(buffer))
        {
            // The message carries no buffer size, so the caller must provide the text's length
            // plus one for the NUL; textLength gives the length. With a null buffer the length
            // alone is returned.
            std::copy(t.begin(), t.end(), out);
            out[t.size()] = 0;
        }
        return static_cast<LRESULT>(t.size());
    }
    LRESULT textLength(int index, LRESULT err) const
    {
        return valid(index) ? static_cast<LRESULT>(list[static_cast<size_t>(index)].text.size()) : err;
    }
    LRESULT itemData(int index, LRESULT err) const
    {
        return valid(index) ? static_cast<LRESULT>(list[static_cast<size_t>(index)].data) : err;
    }
    // The success code is passed in along with the error code because list boxes and combo boxes
    // each have their own constants.
    LRESULT setItemData(int index, LPARAM data, LRESULT ok, LRESULT err)
    {
        if (!valid(index))
            return err;
        list[static_cast<size_t>(index)].data = static_cast<DWORD_PTR>(data);
        return ok;
    }
};

// Selection is kept in two ways. A single-selection box uses cur alone; a multiple-selection box
// uses the selected flag of each row, with cur as the caret. Code that asks what is selected must
// test multi() first.
class ListBoxImpl : public WindowImpl, public ItemStore
{
public:
    int cur = -1; // single selection: the selected row; multiple: the caret
    int anchor = -1;
    // The row at the top of the client area; hit tests and item rectangles count from it.
    int top = 0;
    // Must stay at least 1, because hit tests divide by it; LB_SETITEMHEIGHT enforces that.
    int itemHeight = 13;
    int extent = 0;
    // Turned on through makeCheckList. It makes describe show the ticks and lets userCheckItem
    // change them.
    bool checkList = false;

    static bool multi(const WindowData& w) { return (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

    std::wstring kind(const WindowData&) const override { return L"list"; }
    std::wstring describe(const WindowData& w) const override
    {
        std::vector<std::wstring> marks;
        for (int i = 0; i < count(); ++i)
        {
            const ListItem& it = list[static_cast<size_t>(i)];
            // The selection mark goes before the tick, so a selected and ticked row reads
            // >[x]"Apple".
            std::wstring m = checkList ? (it.check == 1 ? L"[x]" : (it.check == 2 ? L"[-]" : L"[ ]")) : L"";
            bool sel = multi(w) ? it.selected : i == cur;
            marks.push_back(sel ? L">" + m : m);
        }
        return itemList(texts(), marks);
    }
    std::vector<std::wstring> items(const WindowData&) const override { return texts(); }
    // For multiple selection this is the first selected row, which need not be the caret.
    int selection(const WindowData& w) const override
    {
        if (!multi(w))
            return cur;
        for (int i = 0; i < count(); ++i)
            if (list[static_cast<size_t>(i)].selected)
                return i;
        return -1;
    }

    // The caller must have checked that index lies in 0..count. Caret and anchor stay with their
    // rows: with cur at 2, an insertion at 2 moves it to 3, while one at 3 leaves it. A cur of -1
    // is below any index and stays.
    int insertAt(int index, const std::wstring& text)
    {
        list.insert(list.begin() + index, ListItem{text});
        if (cur >= index)
            ++cur;
        if (anchor >= index)
            ++anchor;
        return index;
    }
    // The caller must pass an existing row. With cur at 2, removing row 0 makes it 1, and removing
    // row 2 itself makes it -1.
    void removeAt(int index)
    {
        list.erase(list.begin() + index);
        if (cur == index)
            cur = -1;
        else if (cur > index)
            --cur;
        if (anchor == index)
            anchor = -1;
        else if (anchor > index)
            --anchor;
    }

    // Makes index the whole selection, and -1 clears it. The parent is not told: callers acting
    // for a person send LBN_SELCHANGE themselves.
    void selectOnly(WindowData& w, int index)
    {
        if (multi(w))
        {
            for (int i = 0; i < count(); ++i)
                list[static_cast<size_t>(i)].selected = i == index;
            anchor = index;
        }
        cur = index;
        invalidate(w, nullptr);
    }

    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // The casts keep -1 negative. Most messages pass a row here, but LB_GETSELITEMS passes the
        // room in its buffer.
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        // A lambda, so that lParam is read as a string only in the messages where it is one.
        auto text = [&]() { return std::wstring(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L""); };
        switch (msg)
        {
        case LB_ADDSTRING:
        {
            std::wstring t = text();
            int at = count();
            // Finds the place behind rows that compare equal, which keeps duplicates in the order
            // they were added. The search expects the rows to be in order already; LB_INSERTSTRING
            // puts a row where it is told, whatever the style.
            if (w.style & LBS_SORT)
                at = static_cast<int>(std::upper_bound(list.begin(), list.end(), t,
                                                       [](const std::wstring& a, const ListItem& b)
                                                       { return compareItems(a, b.text) < 0; }) -
                                      list.begin());
            invalidate(w, nullptr);
            return insertAt(at, t);
        }
        case LB_INSERTSTRING:
            // -1 appends, and so does an index equal to the count.
            if (index == -1)
                index = count();
            if (index < 0 || index > count())
                return LB_ERR;
            invalidate(w, nullptr);
            return insertAt(index, text());
        case LB_DELETESTRING:
            if (!valid(index))
                return LB_ERR;
            removeAt(index);
            invalidate(w, nullptr);
            return count();
        case LB_RESETCONTENT:
            list.clear();
            cur = anchor = -1;
            top = 0;
            invalidate(w, nullptr);
            return 0;
        case LB_GETCOUNT:
            return count();
        case LB_GETCURSEL:
            // With multiple selection the answer is the caret row, or 0 while there is no caret.
            if (multi(w))
                return count() ? std::max(cur, 0) : LB_ERR;
            return cur;
        case LB_SETCURSEL:
            if (multi(w))
                return LB_ERR;
            // Clearing the selection answers LB_ERR although it worked, as Windows does.
            if (index == -1)
            {
                selectOnly(w, -1);
                return LB_ERR;
            }
            if (!valid(index))
                return LB_ERR;
            selectOnly(w, index);
            return index;
        case LB_GETSEL:
            if (!valid(index))
                return LB_ERR;
            return multi(w) ? (list[static_cast<size_t>(index)].selected ? 1 : 0) : (index == cur ? 1 : 0);
        case LB_SETSEL:
        {
            if (!multi(w))
                return LB_ERR;
            // Here lParam is the row and wParam the on/off flag. Row -1 stands for the whole list
            // and leaves the caret where it is.
            int i = static_cast<int>(lParam);
            if (i == -1)
            {
                for (ListItem& it : list)
                    it.selected = wParam != 0;
            }
            else if (valid(i))
            {
                list[static_cast<size_t>(i)].selected = wParam != 0;
                cur = i;
            }
            else
                return LB_ERR;
            invalidate(w, nullptr);
            return LB_OKAY;
        }
        case LB_SELITEMRANGE:
        case LB_SELITEMRANGEEX:
        {
            if (!multi(w))
                return LB_ERR;
            // LB_SELITEMRANGE packs both rows into lParam and takes the flag from wParam. The EX
            // form has no flag: its order tells, so first 5 and last 2 deselects rows 2 to 5. The
            // order must therefore be read before the swap below.
            int first = msg == LB_SELITEMRANGE ? LOWORD(lParam) : index;
            int last = msg == LB_SELITEMRANGE ? HIWORD(lParam) : static_cast<int>(lParam);
            bool select = msg == LB_SELITEMRANGE ? wParam != 0 : first <= last;
            if (first > last)
                std::swap(first, last);
            // The range is cut to the rows that exist, so one reaching past the end is not an
            // error.
            for (int i = std::max(first, 0); i <= last && i < count(); ++i)
                list[static_cast<size_t>(i)].selected = select;
            invalidate(w, nullptr);
            return LB_OKAY;
        }
        case LB_GETSELCOUNT:
            if (!multi(w))
                return LB_ERR;
            return std::count_if(list.begin(), list.end(), [](const ListItem& it) { return it.selected; });
        case LB_GETSELITEMS:
        {
            if (!multi(w))
                return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            int n = 0;
            // index is the number of ints the caller's array can hold; the loop stops when it is
            // full.
            for (int i = 0; i < count() && n < index; ++i)
                if (list[static_cast<size_t>(i)].selected)
                    out[n++] = i;
            return n;
        }
        case LB_GETTEXT:
            return copyText(index, lParam, LB_ERR);
        case LB_GETTEXTLEN:
            return textLength(index, LB_ERR);
        case LB_GETITEMDATA:
            return itemData(index, LB_ERR);
        case LB_SETITEMDATA:
            return setItemData(index, lParam, LB_OKAY, LB_ERR);
        case LB_FINDSTRING:
            // No match gives -1, which is the value of LB_ERR.
            return findItem(texts(), index, text(), false);
        case LB_FINDSTRINGEXACT:
            return findItem(texts(), index, text(), true);
        case LB_SELECTSTRING:
        {
            int found = findItem(texts(), index, text(), false);
            if (found < 0)
                return LB_ERR;
            selectOnly(w, found);
            return found;
        }
        case LB_GETTOPINDEX:
            return top;
        case LB_SETTOPINDEX:
            // Row 0 is allowed as the top of an empty list, though no such row exists.
            if (!valid(index) && !(index == 0 && count() == 0))
                return LB_ERR;
            top = index;
            return LB_OKAY;
        case LB_GETCARETINDEX:
            return cur;
        case LB_SETCARETINDEX:
            if (!valid(index))
                return LB_ERR;
            cur = index;
            return LB_OKAY;
        case LB_GETANCHORINDEX:
            return anchor;
        case LB_SETANCHORINDEX:
            if (!valid(index))
                return LB_ERR;
            anchor = index;
            return LB_OKAY;
        case LB_GETITEMHEIGHT:
            return itemHeight;
        case LB_SETITEMHEIGHT:
            // Kept at 1 or more, because the hit tests divide by it.
            itemHeight = std::max(1, static_cast<int>(LOWORD(lParam)));
            return LB_OKAY;
        case LB_GETITEMRECT:
        {
            if (!valid(index))
                return LB_ERR;
            // With top 2 and height 13, row 4 covers y from 26 to 39. Rows above the top get
            // negative values.
            CRect rc = w.clientRect();
            *reinterpret_cast<RECT*>(lParam) =
                CRect(0, (index - top) * itemHeight, rc.Width(), (index - top + 1) * itemHeight);
            return LB_OKAY;
        }
        case LB_ITEMFROMPOINT:
        {
            int y = GET_Y_LPARAM(lParam);
            // A negative y is taken as the row above the top, since plain division would round -5
            // / 13 to 0.
            int i = top + (y >= 0 ? y / itemHeight : -1);
            bool outside = !valid(i);
            // The low word is the nearest row and the high word 1 when the point is on no row.
            // With 3 rows of height 13 and y 50, i is 3, so the answer is row 2 with 1 in the high
            // word.
            return MAKELONG(std::clamp(i, 0, std::max(count() - 1, 0)), outside ? 1 : 0);
        }
        case LB_GETHORIZONTALEXTENT:
            return extent;
        case LB_SETHORIZONTALEXTENT:
            extent = index;
            return 0;
        case LB_SETTABSTOPS:
            // Accepted but not stored.
            return TRUE;
        case LB_INITSTORAGE:
            // Only reserves memory; the number of rows stays the same.
            list.reserve(list.size() + static_cast<size_t>(index));
            return count();
        case WM_LBUTTONDOWN:
        {
            HWND h = w.hwnd;
            setFocus(h);
            WindowData* again = findWindow(h);
            // Taking the focus notifies the parent, whose handler may destroy the list.
            if (!again)
                return 0;
            // With top 1, height 13 and y 30 this is row 1 + 2 = 3. A click below the last row
            // changes nothing and sends nothing.
            int i = top + GET_Y_LPARAM(lParam) / itemHeight;
            if (valid(i))
            {
                selectOnly(*again, i);
                notifyParent(*again, LBN_SELCHANGE);
            }
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            notifyParent(w, LBN_DBLCLK);
            return 0;
        case WM_SETFOCUS:
            notifyParent(w, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            notifyParent(w, LBN_KILLFOCUS);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }

    // Row -1 clears the selection. LBN_SELCHANGE is sent even when the row was selected already,
    // whereas LB_SETCURSEL sends none.
    ActionResult userSelect(WindowData& w, int index) override
    {
        if (index != -1 && !valid(index))
            return L"has no row " + std::to_wstring(index);
        HWND h = w.hwnd;
        setFocus(h);
        WindowData* again = findWindow(h);
        if (!again)
            return {};
        auto* self = dynamic_cast<ListBoxImpl*>(again->impl.get());
        // Checked a second time because a focus handler may have refilled the list. If the window
        // itself is gone, the action counts as done.
        if (!self || (index != -1 && !self->valid(index)))
            return L"lost row " + std::to_wstring(index);
        self->selectOnly(*again, index);
        notifyParent(*again, LBN_SELCHANGE);
        return {};
    }

    ActionResult userSelectText(WindowData& w, const std::wstring& text) override
    {
        // An exact match wins over an earlier prefix match: with rows "Item 10" and "Item 1", the
        // text "Item 1" picks the second. Both searches ignore case.
        int i = findItem(texts(), -1, text, true);
        if (i < 0)
            i = findItem(texts(), -1, text, false);
        if (i < 0)
            return L"has no row " + quoted(text);
        return userSelect(w, i);
    }

    ActionResult userSelectMany(WindowData& w, const std::vector<int>& rows) override
    {
        if (!multi(w))
            return L"is not a multiple-selection list";
        // All rows are checked before the focus moves, so a request with one bad row changes
        // nothing.
        for (int r : rows)
            if (!valid(r))
                return L"has no row " + std::to_wstring(r);
        HWND h = w.hwnd;
        setFocus(h);
        WindowData* again = findWindow(h);
        auto* self = again ? dynamic_cast<ListBoxImpl*>(again->impl.get()) : nullptr;
        if (!self)
            return {};
        for (ListItem& it : self->list)
            it.selected = false;
        // The focus handlers may have shortened the list, so rows that are gone by now are passed
        // over.
        for (int r : rows)
            if (self->valid(r))
                self->list[static_cast<size_t>(r)].selected = true;
        // Caret and anchor go to the row named last, which need not be the highest. The parent
        // gets one notification for the whole set.
        self->cur = self->anchor = rows.empty() ? -1 : rows.back();
        invalidate(*again, nullptr);
        notifyParent(*again, LBN_SELCHANGE);
        return {};
    }

    ActionResult userDoubleClick(WindowData& w, int row) override
    {
        HWND h = w.hwnd;
        // -1 means the row selected now; it is double-clicked without another LBN_SELCHANGE. Any
        // other row is selected first, as the first click of the pair would do.
        if (row == -1)
        {
            row = selection(w);
            if (row < 0)
                return L"has no row selected to double-click";
            setFocus(h);
        }
        else if (ActionResult r = userSelect(w, row); !r.empty())
            return r;
        if (WindowData* again = findWindow(h))
            notifyParent(*again, LBN_DBLCLK);
        return {};
    }

    ActionResult userCheckItem(WindowData& w, int row, int state) override
    {
        if (!checkList)
            return L"has no ticks";
        if (!valid(row))
            return L"has no row " + std::to_wstring(row);
        // CLBN_CHKCHANGE is sent for a real change alone. setListItemCheck, the way for code,
        // sends nothing.
        if (list[static_cast<size_t>(row)].check == state)
            return {};
        list[static_cast<size_t>(row)].check = state;
        invalidate(w, nullptr);
        notifyParent(w, CLBN_CHKCHANGE);
        return {};
    }
};

// ---- Combo box --------------------------------------------------------------------
class ComboBoxImpl : public WindowImpl, public ItemStore
{
public:
    // The selected row, or -1. Inserting and deleting rows above it moves it along.
    int cur = -1;
    TextEditor ed;
    // Whether the list counts as open. It exists to send CBN_DROPDOWN and CBN_CLOSEUP once for
    // each change.
    bool dropped = false;
    int itemHeight = 13;
    // 0 means no width was set, and the control's own width is reported.
    int droppedWidth = 0;
    int top = 0;

    // The low two bits hold the combo type as a number, so they are compared as a whole and not
    // tested bit by bit.
    static bool dropList(const WindowData& w) { return (w.style & 3) == CBS_DROPDOWNLIST; }

    std::wstring kind(const WindowData&) const override { return L"combo"; }
    // Shows the text and then the rows: "Red" [>"Red", "Blue"].
    std::wstring describe(const WindowData& w) const override
    {
        std::vector<std::wstring> marks;
        for (int i = 0; i < count(); ++i)
            marks.push_back(i == cur ? L">" : L"");
        return L" " + quoted(w.text) + itemList(texts(), marks);
    }
    std::vector<std::wstring> items(const WindowData&) const override { return texts(); }
    int selection(const WindowData&) const override { return cur; }

    // Copies the row's text into the window text and selects all of it. An index that is no row
    // clears both selection and text. The parent is not notified; callers do that for a person's
    // choice.
    void select(WindowData& w, int index)
    {
        cur = valid(index) ? index : -1;
        w.text = cur >= 0 ? list[static_cast<size_t>(cur)].text : L"";
        ed.selStart = 0;
        ed.selEnd = static_cast<int>(w.text.size());
        invalidate(w, nullptr);
    }

    LRESULT onChar(WindowData& w, wchar_t ch)
    {
        HWND h = w.hwnd;
        if (dropList(w))
        {
            // A letter picks the next item that starts with it.
            if (ch < 0x20)
                return 0;
            // The search starts behind the current row and wraps, so the same letter steps through
            // its matches: with Bar, Box, Cat and Bar selected, b picks Box and b again picks Bar.
            int i = findItem(texts(), cur, std::wstring(1, ch), false);
            if (i >= 0 && i != cur)
            {
                select(w, i);
                notifyParent(w, CBN_SELCHANGE);
            }
            return 0;
        }
        std::wstring ins;
        if (ch == kBackspace)
        {
            ed.clamp(w.text);
            if (ed.selStart == ed.selEnd)
            {
                if (ed.selStart == 0)
                    return 0;
                // The text is one line, so unlike the edit control there is no CR LF pair to take
                // together.
                --ed.selStart;
            }
        }
        else if (ch < 0x20)
            return 0;
        else
            ins.assign(1, ch);
        if (!ed.replace(w.text, ins, false))
            return 0;
        invalidate(w, nullptr);
        // CBN_EDITUPDATE comes before CBN_EDITCHANGE, and the first handler may destroy the combo
        // box.
        notifyParent(w, CBN_EDITUPDATE);
        if (WindowData* again = findWindow(h))
            notifyParent(*again, CBN_EDITCHANGE);
        return 0;
    }

    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        auto text = [&]() { return std::wstring(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L""); };
        switch (msg)
        {
        case CB_ADDSTRING:
        {
            std::wstring t = text();
            int at = count();
            // As in the list box: behind equal rows, and expecting the rows to be in order.
            if (w.style & CBS_SORT)
                at = static_cast<int>(std::upper_bound(list.begin(), list.end(), t,
                                                       [](const std::wstring& a, const ListItem& b)
                                                       { return compareItems(a, b.text) < 0; }) -
                                      list.begin());
            list.insert(list.begin() + at, ListItem{t});
            // The selection stays with its row when one is put in at or above it.
            if (cur >= at)
                ++cur;
            return at;
        }
        case CB_INSERTSTRING:
            if (index == -1)
                index = count();
            if (index < 0 || index > count())
                return CB_ERR;
            list.insert(list.begin() + index, ListItem{text()});
            if (cur >= index)
                ++cur;
            return index;
        case CB_DELETESTRING:
            if (!valid(index))
                return CB_ERR;
            list.erase(list.begin() + index);
            if (cur == index)
            {
                cur = -1;
                // A drop-down list's text must be one of its rows, so it goes with the row. An
                // editable combo box keeps its text.
                if (dropList(w))
                    w.text.clear();
            }
            else if (cur > index)
                --cur;
            invalidate(w, nullptr);
            return count();
        case CB_RESETCONTENT:
            list.clear();
            cur = -1;
            w.text.clear();
            invalidate(w, nullptr);
            return CB_OKAY;
        case CB_GETCOUNT:
            return count();
        case CB_GETCURSEL:
            return cur;
        case CB_SETCURSEL:
            select(w, index);
            // Index -1 clears the selection and still answers CB_ERR.
            return valid(index) ? index : CB_ERR;
        case CB_GETLBTEXT:
            return copyText(index, lParam, CB_ERR);
        case CB_GETLBTEXTLEN:
            return textLength(index, CB_ERR);
        case CB_GETITEMDATA:
            return itemData(index, CB_ERR);
        case CB_SETITEMDATA:
            return setItemData(index, lParam, CB_OKAY, CB_ERR);
        case CB_FINDSTRING:
            return findItem(texts(), index, text(), false);
        case CB_FINDSTRINGEXACT:
            return findItem(texts(), index, text(), true);
        case CB_SELECTSTRING:
        {
            int found = findItem(texts(), index, text(), false);
            if (found < 0)
                return CB_ERR;
            select(w, found);
            return found;
        }
        case CB_LIMITTEXT:
            ed.limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
            return TRUE;
        case CB_GETEDITSEL:
            ed.clamp(w.text);
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(ed.selStart);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(ed.selEnd);
            return MAKELONG(ed.selStart, ed.selEnd);
        case CB_SETEDITSEL:
            if (dropList(w))
                return CB_ERR;
            // Each end has 16 bits and is sign-extended, so 0xFFFF becomes the -1 that setSel
            // reads as the end of the text.
            ed.setSel(w.text, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return TRUE;
        case CB_SHOWDROPDOWN:
            // Asking for the state the list is in already sends nothing. The flag changes before
            // the notification, so a handler that asks gets the new state.
            if ((wParam != 0) != dropped)
            {
                dropped = wParam != 0;
                notifyParent(w, dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
            }
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return dropped ? TRUE : FALSE;
        case CB_SETITEMHEIGHT:
            itemHeight = std::max(1, static_cast<int>(lParam));
            return CB_OKAY;
        case CB_GETITEMHEIGHT:
            return itemHeight;
        case CB_GETTOPINDEX:
            return top;
        case CB_SETTOPINDEX:
            if (!valid(index))
                return CB_ERR;
            top = index;
            return CB_OKAY;
        case CB_GETDROPPEDWIDTH:
            return droppedWidth ? droppedWidth : w.rect.Width();
        case CB_SETDROPPEDWIDTH:
            droppedWidth = index;
            return droppedWidth;
        case CB_GETDROPPEDCONTROLRECT:
            if (auto* r = reinterpret_cast<RECT*>(lParam))
                *r = w.rect;
            return TRUE;
        case WM_SETTEXT:
            // For a drop-down list, setting the text means choosing the row with that text,
            // ignoring case. With no such row nothing changes and the answer is CB_ERR.
            if (dropList(w))
            {
                int found = findItem(texts(), -1, text(), true);
                if (found < 0)
                    return CB_ERR;
                select(w, found);
                return TRUE;
            }
            w.text = text();
            ed.selStart = ed.selEnd = 0;
            invalidate(w, nullptr);
            return TRUE;
        case WM_CHAR:
            return onChar(w, static_cast<wchar_t>(wParam));
        case WM_CLEAR:
        case WM_CUT:
            if (dropList(w))
                return 0;
            ed.clamp(w.text);
            if (msg == WM_CUT && ed.selEnd > ed.selStart)
                clipboardText() = w.text.substr(static_cast<size_t>(ed.selStart),
                                                static_cast<size_t>(ed.selEnd - ed.selStart));
            ed.replace(w.text, L"", true);
            invalidate(w, nullptr);
            return 0;
        case WM_COPY:
            ed.clamp(w.text);
            if (ed.selEnd > ed.selStart)
                clipboardText() = w.text.substr(static_cast<size_t>(ed.selStart),
                                                static_cast<size_t>(ed.selEnd - ed.selStart));
            return 0;
        case WM_PASTE:
            if (!dropList(w))
            {
                ed.replace(w.text, clipboardText(), true);
                invalidate(w, nullptr);
            }
            return 0;
        case WM_LBUTTONDOWN:
            setFocus(w.hwnd);
            return 0;
        case WM_SETFOCUS:
            notifyParent(w, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
        {
            HWND h = w.hwnd;
            // An open list closes first, so the parent sees CBN_CLOSEUP before CBN_KILLFOCUS. The
            // window is looked up in between, as the first handler may destroy it.
            if (dropped)
            {
                dropped = false;
                notifyParent(w, CBN_CLOSEUP);
            }
            if (WindowData* again = findWindow(h))
                notifyParent(*again, CBN_KILLFOCUS);
            return 0;
        }
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_WANTARROWS;
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }

    // Opens the list (its owner may fill it then), picks, closes.
    ActionResult pick(WindowData& w, const std::function<int(ComboBoxImpl&)>& choose,
                      const std::wstring& what)
    {
        HWND h = w.hwnd;
        setFocus(h);
        if (findWindow(h))
            sendMessage(h, CB_SHOWDROPDOWN, TRUE, 0);
        // The CBN_DROPDOWN handler may have filled the list or destroyed the control, so window
        // and object are fetched afresh before a row is chosen.
        WindowData* again = findWindow(h);
        auto* self = again ? dynamic_cast<ComboBoxImpl*>(again->impl.get()) : nullptr;
        if (!self)
            return {};
        int index = choose(*self);
        // The row is judged against the list as it is once open. A bad row, -1 included, closes
        // the list again and leaves the selection as it was.
        if (!self->valid(index))
        {
            sendMessage(h, CB_SHOWDROPDOWN, FALSE, 0);
            return L"has no row " + what;
        }
        // Row and text are in place before CBN_SELCHANGE goes out. CBN_SELENDOK and then
        // CBN_CLOSEUP follow, each only if the window has survived the handler before.
        self->select(*again, index);
        notifyParent(*again, CBN_SELCHANGE);
        if ((again = findWindow(h)) != nullptr)
            notifyParent(*again, CBN_SELENDOK);
        if (findWindow(h))
            sendMessage(h, CB_SHOWDROPDOWN, FALSE, 0);
        return {};
    }

    ActionResult userSelect(WindowData& w, int index) override
    {
        return pick(
            w, [index](ComboBoxImpl&) { return index; }, std::to_wstring(index));
    }

    ActionResult userSelectText(WindowData& w, const std::wstring& text) override
    {
        return pick(
            w,
            [&text](ComboBoxImpl& self)
            {
                // Runs after the list is open, so rows added by the drop-down handler are found
                // too. An exact match is preferred to a prefix, as in the list box.
                int i = findItem(self.texts(), -1, text, true);
                return i >= 0 ? i : findItem(self.texts(), -1, text, false);
            },
            quoted(text));
    }

    ActionResult userDoubleClick(WindowData& w, int row) override
    {
        if (row >= 0)
            if (ActionResult r = userSelect(w, row); !r.empty())
                return r;
        notifyParent(w, CBN_DBLCLK);
        return {};
    }

    ActionResult userType(WindowData& w, const std::wstring& text) override
    {
        if (dropList(w))
            return L"is a drop-down list: choose a row with select";
        HWND h = w.hwnd;
        setFocus(h);
        // Packs 0 and -1, which selects the whole text for the typing to replace.
        sendMessage(h, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        if (text.empty())
        {
            deliverInput(h, WM_CHAR, kBackspace, 1);
            return {};
        }
        // Control characters are left out, line breaks among them, since the text is a single
        // line.
        for (wchar_t c : text)
            if (findWindow(h) && c >= 0x20)
                deliverInput(h, WM_CHAR, c, 1);
        return {};
    }
};

// The initialiser runs during static initialisation, so ControlFactory::add must already work
// then. Each entry pairs a maker of the control's behaviour with a maker of the MFC object for
// that class name.
const bool registered = []
{
    ControlFactory::add(kButtonClass, {[](DWORD) { return std::make_unique<ButtonImpl>(); },
                                       []() -> CWnd* { return new CButton; }});
    ControlFactory::add(kStaticClass, {[](DWORD) { return std::make_unique<StaticImpl>(); },
                                       []() -> CWnd* { return new CStatic; }});
    ControlFactory::add(kEditClass, {[](DWORD) { return std::make_unique<EditImpl>(); },
                                     []() -> CWnd* { return new CEdit; }});
    ControlFactory::add(kListBoxClass, {[](DWORD) { return std::make_unique<ListBoxImpl>(); },
                                        []() -> CWnd* { return new CListBox; }});
    ControlFactory::add(kComboBoxClass, {[](DWORD) { return std::make_unique<ComboBoxImpl>(); },
                                         []() -> CWnd* { return new CComboBox; }});
    // A scroll bar has an MFC class but no behaviour object of its own, hence the nullptr.
    ControlFactory::add(L"SCROLLBAR", {nullptr, []() -> CWnd* { return new CScrollBar; }});
    return true;
}();

// Null for an unknown handle and for a window that is not a list box, so the functions below can
// take any handle.
ListBoxImpl* listImpl(HWND list)
{
    WindowData* w = findWindow(list);
    return w ? dynamic_cast<ListBoxImpl*>(w->impl.get()) : nullptr;
}
} // namespace

// -1 says there is no such list or row, which keeps it apart from an unticked row's 0.
int listItemCheck(HWND list, int index)
{
    ListBoxImpl* l = listImpl(list);
    return (l && l->valid(index)) ? l->list[static_cast<size_t>(index)].check : -1;
}

// Meant for code, so the parent is not notified. The second findWindow cannot fail, as listImpl
// has just found the same window.
bool setListItemCheck(HWND list, int index, int state)
{
    ListBoxImpl* l = listImpl(list);
    if (!l || !l->valid(index))
        return false;
    l->list[static_cast<size_t>(index)].check = state;
    invalidate(*findWindow(list), nullptr);
    return true;
}

void makeCheckList(HWND list)
{
    if (ListBoxImpl* l = listImpl(list))
        l->checkList = true;
}
} // namespace zmfc

// ---- The C++ faces --------------------------------------------------------------------
namespace
{
// Sends a message and converts the answer to the wrapper's return type; an error of -1 stays -1 in
// an int.
template <class T> T sendAs(const CWnd* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0)
{
    return static_cast<T>(zmfc::sendMessage(w->m_hWnd, msg, wp, lp));
}
// A null string is sent as an empty one, so the receiving control gets a readable pointer.
LPARAM textParam(LPCTSTR s)
{
    return reinterpret_cast<LPARAM>(s ? s : L"");
}
} // namespace

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(zmfc::kButtonClass, lpszCaption, dwStyle, rect, pParentWnd, nID);
}
int CButton::GetCheck() const
{
    return sendAs<int>(this, BM_GETCHECK);
}
// Does not clear other radio buttons of the group and sends no BN_CLICKED; a click does both.
void CButton::SetCheck(int nCheck)
{
    zmfc::sendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
}
UINT CButton::GetState() const
{
    return sendAs<UINT>(this, BM_GETSTATE);
}
void CButton::SetState(BOOL bHighlight)
{
    zmfc::sendMessage(m_hWnd, BM_SETSTATE, static_cast<WPARAM>(bHighlight), 0);
}
// The BS_* bits are the low word, the same part that BM_SETSTYLE replaces.
UINT CButton::GetButtonStyle() const
{
    return GetStyle() & 0xFFFF;
}
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    zmfc::sendMessage(m_hWnd, BM_SETSTYLE, nStyle, bRedraw);
}
// Reached when a button has BS_OWNERDRAW but its class does not override this method.
void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
    ASSERT(!"an owner-drawn button must override DrawItem");
}
// Takes the WM_DRAWITEM that was sent to the parent and hands it to the button's own DrawItem.
// Returning TRUE marks it as handled; other messages go to the base class.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM)
    {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(zmfc::kStaticClass, lpszText, dwStyle, rect, pParentWnd, nID);
}
void CStatic::DrawItem(LPDRAWITEMSTRUCT)
{
    ASSERT(!"an owner-drawn static must override DrawItem");
}
// The same route as for buttons: the drawing request sent to the parent ends in the static's own
// DrawItem.
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM)
    {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(zmfc::kEditClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
// Fetches the ends through pointers, because the packed answer has just 16 bits for each.
void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD s = 0, e = 0;
    zmfc::sendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    nStartChar = static_cast<int>(s);
    nEndChar = static_cast<int>(e);
}
// 0 and -1 select all, and a start of -1 removes the selection. The last argument is ignored,
// since no scroll position is kept.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    zmfc::sendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
}
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    zmfc::sendMessage(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), textParam(lpszNewText));
}
// Calling it twice restores the change, because the edit control swaps the two texts.
BOOL CEdit::Undo()
{
    return sendAs<BOOL>(this, EM_UNDO);
}
BOOL CEdit::CanUndo() const
{
    return sendAs<BOOL>(this, EM_CANUNDO);
}
void CEdit::LimitText(int nChars)
{
    zmfc::sendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}
BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    return sendAs<BOOL>(this, EM_SETREADONLY, static_cast<WPARAM>(bReadOnly));
}
int CEdit::GetLineCount() const
{
    return sendAs<int>(this, EM_GETLINECOUNT);
}
// The size travels in the buffer's first character, so the buffer is written to even when the line
// does not exist. Its low 16 bits count: 70000 is taken as 4464. The text gets no NUL; use the
// returned count.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (!lpszBuffer || nMaxLength <= 0)
        return 0;
    lpszBuffer[0] = static_cast<wchar_t>(nMaxLength);
    return sendAs<int>(this, EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
}
int CEdit::LineIndex(int nLine) const
{
    return sendAs<int>(this, EM_LINEINDEX, static_cast<WPARAM>(nLine));
}
// nLine is passed on as a character position. To measure line i, pass LineIndex(i); -1 measures
// the line with the caret.
int CEdit::LineLength(int nLine) const
{
    return sendAs<int>(this, EM_LINELENGTH, static_cast<WPARAM>(nLine));
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(zmfc::kListBoxClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::GetCount() const
{
    return sendAs<int>(this, LB_GETCOUNT);
}
int CListBox::GetCurSel() const
{
    return sendAs<int>(this, LB_GETCURSEL);
}
// -1 clears the selection and returns LB_ERR even so.
int CListBox::SetCurSel(int nSelect)
{
    return sendAs<int>(this, LB_SETCURSEL, static_cast<WPARAM>(nSelect));
}
int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    return sendAs<int>(this, LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex);
}
int CListBox::GetSelCount() const
{
    return sendAs<int>(this, LB_GETSELCOUNT);
}
// nMaxItems must not exceed the number of ints rgIndex has room for. The result is the number
// written.
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    return sendAs<int>(this, LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems),
                       reinterpret_cast<LPARAM>(rgIndex));
}
// The rows travel in 16 bits each, so this reaches row 65535 at most.
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    return sendAs<int>(this, LB_SELITEMRANGE, static_cast<WPARAM>(bSelect),
                       MAKELPARAM(nFirstItem, nLastItem));
}
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    return sendAs<int>(this, LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
}
// Asks for the length first and allows one character more for the NUL. A row that does not exist
// leaves rString empty.
void CListBox::GetText(int nIndex, CString& rString) const
{
    int n = GetTextLen(nIndex);
    if (n < 0)
    {
        rString.Empty();
        return;
    }
    std::vector<wchar_t> buf(static_cast<size_t>(n) + 1, 0);
    GetText(nIndex, buf.data());
    rString = buf.data();
}
int CListBox::GetTextLen(int nIndex) const
{
    return sendAs<int>(this, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex));
}
// A bad row gives LB_ERR converted to DWORD_PTR, which looks the same as a stored value of -1.
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return sendAs<DWORD_PTR>(this, LB_GETITEMDATA, static_cast<WPARAM>(nIndex));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return sendAs<int>(this, LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
}
// Returns the row the text landed in, which in a sorted list need not be the last.
int CListBox::AddString(LPCTSTR lpszItem)
{
    return sendAs<int>(this, LB_ADDSTRING, 0, textParam(lpszItem));
}
// Returns the number of rows left, or LB_ERR. Rows below the deleted one move up, so delete
// several from the bottom upwards.
int CListBox::DeleteString(UINT nIndex)
{
    return sendAs<int>(this, LB_DELETESTRING, nIndex);
}
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    return sendAs<int>(this, LB_INSERTSTRING, static_cast<WPARAM>(nIndex), textParam(lpszItem));
}
void CListBox::ResetContent()
{
    zmfc::sendMessage(m_hWnd, LB_RESETCONTENT, 0, 0);
}
// Matches the beginning of a row, ignoring case. -1 starts at row 0, and the search wraps round to
// the rows before the start.
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    return sendAs<int>(this, LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), textParam(lpszItem));
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return sendAs<int>(this, LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), textParam(lpszFind));
}
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    return sendAs<int>(this, LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), textParam(lpszItem));
}

// Adds the styles a check list needs to whatever the caller passes.
BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CListBox::Create(dwStyle | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, rect, pParentWnd, nID);
}
// Marks the list as a check list when the object is attached to its window, so m_hWnd must be set
// by then. Until the mark is set, userCheckItem refuses to change ticks.
void CCheckListBox::PreSubclassWindow()
{
    zmfc::makeCheckList(m_hWnd);
}
// Goes straight to the control's state instead of sending a message. The parent gets no
// CLBN_CHKCHANGE, and a bad row is ignored.
void CCheckListBox::SetCheck(int nIndex, int nCheck)
{
    zmfc::setListItemCheck(m_hWnd, nIndex, nCheck);
}
int CCheckListBox::GetCheck(int nIndex) const
{
    return zmfc::listItemCheck(m_hWnd, nIndex);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(zmfc::kComboBoxClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const
{
    return sendAs<int>(this, CB_GETCOUNT);
}
int CComboBox::GetCurSel() const
{
    return sendAs<int>(this, CB_GETCURSEL);
}
// Also puts the row's text into the edit part. -1 clears both and returns CB_ERR.
int CComboBox::SetCurSel(int nSelect)
{
    return sendAs<int>(this, CB_SETCURSEL, static_cast<WPARAM>(nSelect));
}
// The low word is the start and the high word the end, so positions above 65535 do not fit.
DWORD CComboBox::GetEditSel() const
{
    return sendAs<DWORD>(this, CB_GETEDITSEL);
}
// An end of -1 selects to the end of the text. A drop-down list answers CB_ERR, which is not zero,
// so compare the result with TRUE.
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    return sendAs<BOOL>(this, CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar));
}
// lpszText must have room for GetLBTextLen(nIndex) + 1 characters, as the control cannot check the
// size.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    return sendAs<int>(this, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText));
}
// Works as CListBox::GetText does: the length first, then a buffer one longer, and an empty string
// for a bad row.
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    int n = GetLBTextLen(nIndex);
    if (n < 0)
    {
        rString.Empty();
        return;
    }
    std::vector<wchar_t> buf(static_cast<size_t>(n) + 1, 0);
    GetLBText(nIndex, buf.data());
    rString = buf.data();
}
int CComboBox::GetLBTextLen(int nIndex) const
{
    return sendAs<int>(this, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex));
}
int CComboBox::AddString(LPCTSTR lpszString)
{
    return sendAs<int>(this, CB_ADDSTRING, 0, textParam(lpszString));
}
// Deleting the selected row leaves no selection; a drop-down list then loses its text as well.
int CComboBox::DeleteString(UINT nIndex)
{
    return sendAs<int>(this, CB_DELETESTRING, nIndex);
}
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    return sendAs<int>(this, CB_INSERTSTRING, static_cast<WPARAM>(nIndex), textParam(lpszString));
}
// Exact but ignoring case. Rows after nIndexStart come first, and then the search wraps.
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return sendAs<int>(this, CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), textParam(lpszFind));
}
// Selects the first row that begins with the text and copies that row's text to the edit part.
// With no match it returns CB_ERR and changes nothing.
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    return sendAs<int>(this, CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), textParam(lpszString));
}
