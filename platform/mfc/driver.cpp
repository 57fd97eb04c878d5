/*
 * Plays the part of the person at a dialog: handlers, written in code or parsed from script lines,
 * click, type and read through a DialogDriver. DialogScript keeps handlers in a queue until a
 * dialog matching their key takes one, and runHandler then runs it on that window. Driver actions
 * first check that the dialog is open and, where a control is addressed, that it can be found;
 * input also needs it visible and enabled. Most then pump messages so that their effects are
 * complete before the next step. Failures are recorded and reported as a false or neutral result,
 * or thrown as DriverError when the fatal flag is set.
 */
#include "platform/mfc/driver.h"

#include "platform/mfc/dialog.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/toolbar.h"
#include "platform/mfc/window.h"
#include "platform/win/codepage.h"

#include <cwctype>
#include <list>
#include <optional>

namespace zmfc
{
namespace
{
// For these five keys the virtual key code equals the character code, which DialogDriver::key
// relies on when it sends WM_CHAR.
constexpr UINT kVkBack = 0x08;
constexpr UINT kVkTab = 0x09;
constexpr UINT kVkReturn = 0x0D;
constexpr UINT kVkEscape = 0x1B;
constexpr UINT kVkSpace = 0x20;

struct Entry
{
    DialogKey key;
    DialogHandler handler;
};

// One queue for the process, oldest first. Entries can be taken from the middle without disturbing
// the order of the rest.
std::list<Entry>& queue()
{
    static std::list<Entry> q;
    return q;
}

bool& fatalFlag()
{
    static bool f = false;
    return f;
}

// Gives null for a window that has no permanent CWnd or whose object is not a CDialog, so callers
// must test the result.
CDialog* asDialog(HWND h)
{
    return dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(h));
}

// Finds a control by id: a direct child first, then any descendant.
WindowData* findControl(HWND dialog, int id)
{
    // Looking at direct children first lets the dialog's own control win over one with the same id
    // inside a nested window.
    if (HWND c = childById(dialog, id))
        return findWindow(c);
    for (HWND h : allWindows())
        if (h != dialog && isDescendant(dialog, h))
            if (WindowData* w = findWindow(h); w && static_cast<int>(w->id) == id)
                return w;
    return nullptr;
}
} // namespace

// ---- DialogKey -------------------------------------------------------------------------
bool DialogKey::matches(UINT templateId, const std::wstring& caption,
                        const std::wstring& templateCaption) const
{
    // A key holds either an id or a caption, and an id key ignores captions altogether.
    if (const UINT* id = std::get_if<UINT>(&value))
        return *id == templateId;
    const std::wstring& c = std::get<std::wstring>(value);
    // The window's title may have been changed since it was built, so the template's caption is
    // accepted as well. An empty template caption matches nothing.
    return c == caption || (!templateCaption.empty() && c == templateCaption);
}

// ---- DialogDriver ------------------------------------------------------------------------
DialogDriver::DialogDriver(HWND dialog) : m_hwnd(dialog)
{
    // The caption is copied now so that failure messages can still name the dialog after its
    // window is gone or its title has changed.
    if (WindowData* w = findWindow(dialog))
        m_caption = w->text;
}

CWnd* DialogDriver::dialog() const
{
    return CWnd::FromHandlePermanent(m_hwnd);
}

bool DialogDriver::isOpen() const
{
    // A dialog is closed once its window is gone, or earlier, when EndDialog has marked it ended
    // while the window still exists. A window that is not a CDialog counts as open for as long as
    // it exists.
    if (!findWindow(m_hwnd))
        return false;
    CDialog* d = asDialog(m_hwnd);
    return !(d && d->HasEnded());
}

bool DialogDriver::ended() const
{
    return !isOpen();
}

int DialogDriver::result() const
{
    CDialog* d = asDialog(m_hwnd);
    return d ? d->ModalResult() : -1;
}

bool DialogDriver::fail(const std::wstring& what) const
{
    // The failure is recorded before the throw, so it is kept even when the exception unwinds the
    // handler. Returning false lets callers write "return fail(...)".
    m_failures.push_back(what);
    recordFailure(what);
    if (DialogScript::fatal())
        throw DriverError(WideToUtf8(what));
    return false;
}

bool DialogDriver::alive(const wchar_t* action) const
{
    if (isOpen())
        return true;
    return fail(std::wstring(action) + L": dialog " + m_caption + L" is closed");
}

// The lookup for reading and raw messages: the control may be hidden or disabled. A null result
// means the failure has already been recorded.
WindowData* DialogDriver::control(int id, const wchar_t* action) const
{
    if (!alive(action))
        return nullptr;
    WindowData* w = findControl(m_hwnd, id);
    if (!w)
        fail(L"no control " + std::to_wstring(id) + L" in dialog " + m_caption);
    return w;
}

// The lookup for input, stricter than control(): a person cannot act on something hidden or
// disabled.
WindowData* DialogDriver::usable(int id, const wchar_t* action) const
{
    WindowData* w = control(id, action);
    if (!w)
        return nullptr;
    std::wstring name = std::wstring(action) + L" " + controlName(*w) + L" in dialog " + m_caption;
    if (!reallyVisible(w->hwnd))
    {
        fail(name + L": the control is hidden");
        return nullptr;
    }
    // Walks up from the control through its parents and stops after the first window that is not a
    // child, normally the dialog. A disabled parent blocks the control just as its own disabled
    // state does.
    for (WindowData* p = w; p; p = p->isChild() ? findWindow(p->parent) : nullptr)
        if (!p->enabled())
        {
            fail(name + L": the control is disabled");
            return nullptr;
        }
    return w;
}

bool DialogDriver::finish(const std::wstring& actionResult) const
{
    // Pumping comes before the result is reported, so posted messages caused by the action are
    // handled even when it failed. An empty string means success.
    pumpMessages();
    return actionResult.empty() ? true : fail(actionResult);
}

bool DialogDriver::click(int id)
{
    WindowData* w = usable(id, L"click");
    if (!w)
        return false;
    // The name is taken before the action because the click may close the dialog and destroy the
    // control; w is not touched afterwards. The other control actions below follow the same order.
    std::wstring name = controlName(*w);
    ActionResult r = w->impl->userClick(*w);
    // An empty result goes through unchanged as success; otherwise the control's reason is placed
    // behind the action, control and dialog names.
    return finish(r.empty() ? r : L"click: " + name + L" in dialog " + m_caption + L" " + r);
}

bool DialogDriver::dblclick(int id, int row)
{
    WindowData* w = usable(id, L"dblclick");
    if (!w)
        return false;
    std::wstring name = controlName(*w);
    ActionResult r = w->impl->userDoubleClick(*w, row);
    return finish(r.empty() ? r : L"dblclick: " + name + L" in dialog " + m_caption + L" " + r);
}

bool DialogDriver::type(int id, const CString& text)
{
    WindowData* w = usable(id, L"type");
    if (!w)
        return false;
    std::wstring name = controlName(*w);
    ActionResult r = w->impl->userType(*w, text.str());
    return finish(r.empty() ? r : L"type: " + name + L" in dialog " + m_caption + L" " + r);
}

bool DialogDriver::check(int id, int state)
{
    WindowData* w = usable(id, L"check");
    if (!w)
        return false;
    std::wstring name = controlName(*w);
    ActionResult r = w->impl->userCheck(*w, state);
    return finish(r.empty() ? r : L"check: " + name + L" in dialog " + m_caption + L" " + r);
}

bool DialogDriver::select(int id, int index)
{
    WindowData* w = usable(id, L"select");
    if (!w)
        return false;
    std::wstring name = controlName(*w);
    ActionResult r = w->impl->userSelect(*w, index);
    return finish(r.empty() ? r : L"select: " + name + L" in dialog " + m_caption + L" " + r);
}

bool DialogDriver::select(int id, const CString& text)
{
    WindowData* w = usable(id, L"select");
    if (!w)
        return false;
    std::wstring name = controlName(*w);
    ActionResult r = w->impl->userSelectText(*w, text.str());
    return finish(r.empty() ? r : L"select: " + name + L" in dialog " + m_caption + L" " + r);
}

bool DialogDriver::selectMany(int id, const std::vector<int>& rows)
{
    WindowData* w = usable(id, L"selectmany");
    if (!w)
        return false;
    std::wstring name = controlName(*w);
    ActionResult r = w->impl->userSelectMany(*w, rows);
    return finish(r.empty() ? r : L"selectmany: " + name + L" in dialog " + m_caption + L" " + r);
}

bool DialogDriver::checkItem(int id, int row, int state)
{
    WindowData* w = usable(id, L"checkitem");
    if (!w)
        return false;
    std::wstring name = controlName(*w);
    ActionResult r = w->impl->userCheckItem(*w, row, state);
    return finish(r.empty() ? r : L"checkitem: " + name + L" in dialog " + m_caption + L" " + r);
}

bool DialogDriver::expand(int id, const CString& item, bool open)
{
    // The verb serves both the lookup and the message, so a failure reads as the word used in the
    // script.
    const wchar_t* verb = open ? L"expand" : L"collapse";
    WindowData* w = usable(id, verb);
    if (!w)
        return false;
    std::wstring name = controlName(*w);
    ActionResult r = w->impl->userExpand(*w, item.str(), open);
    return finish(r.empty() ? r : std::wstring(verb) + L": " + name + L" in dialog " + m_caption + L" " + r);
}

bool DialogDriver::spin(int id, int steps)
{
    WindowData* w = usable(id, L"spin");
    if (!w)
        return false;
    std::wstring name = controlName(*w);
    ActionResult r = w->impl->userSpin(*w, steps);
    return finish(r.empty() ? r : L"spin: " + name + L" in dialog " + m_caption + L" " + r);
}

bool DialogDriver::press(int id, int commandId)
{
    WindowData* w = usable(id, L"press");
    if (!w)
        return false;
    std::wstring name = controlName(*w);
    ActionResult r = w->impl->userPress(*w, commandId);
    return finish(r.empty() ? r : L"press: " + name + L" in dialog " + m_caption + L" " + r);
}

bool DialogDriver::hover(int id, int item)
{
    WindowData* w = usable(id, L"hover");
    if (!w)
        return false;
    std::wstring name = controlName(*w);
    // Goes by window handle through hoverTip rather than through the control's own implementation,
    // but reports in the same way.
    ActionResult r = hoverTip(w->hwnd, item);
    return finish(r.empty() ? r : L"hover: " + name + L" in dialog " + m_caption + L" " + r);
}

bool DialogDriver::menu(int commandId)
{
    if (!alive(L"menu"))
        return false;
    // Hands over the choice and returns without pumping. True means the dialog was open, not that
    // a menu had this command.
    AnswerMenu(static_cast<UINT>(commandId));
    return true;
}

bool DialogDriver::menu(const CString& itemText)
{
    if (!alive(L"menu"))
        return false;
    AnswerMenuText(itemText.str());
    return true;
}

bool DialogDriver::focus(int id)
{
    WindowData* w = usable(id, L"focus");
    if (!w)
        return false;
    setFocus(w->hwnd);
    return finish({});
}

bool DialogDriver::key(UINT virtualKey)
{
    if (!alive(L"key"))
        return false;
    // Keys go to the focused window when it lies inside this dialog, else to the dialog itself, so
    // that focus left in another window does not divert them.
    HWND target = getFocus();
    if (!target || !isDescendant(m_hwnd, target))
        target = m_hwnd;
    // Enter, for example, gives WM_KEYDOWN, WM_CHAR and WM_KEYUP, with 0x0D in the first two and
    // the last. A key without a character here, such as an arrow, gives just the down and up
    // messages.
    bool delivered = deliverInput(target, WM_KEYDOWN, virtualKey, 1);
    wchar_t ch = 0;
    if (virtualKey == kVkReturn || virtualKey == kVkEscape || virtualKey == kVkTab || virtualKey == kVkBack ||
        virtualKey == kVkSpace)
        ch = static_cast<wchar_t>(virtualKey);
    // The key-down may have closed the dialog, so the target is looked up again before each
    // further message. The character is also dropped when deliverInput returned false for the
    // key-down.
    if (delivered && ch && findWindow(target))
        deliverInput(target, WM_CHAR, ch, 1);
    if (findWindow(target))
        deliverInput(target, WM_KEYUP, virtualKey, 1);
    return finish({});
}

bool DialogDriver::ok()
{
    if (!alive(L"ok"))
        return false;
    // An existing OK button is clicked even if it is hidden or disabled, so that case is reported
    // as a failure. Enter is the way out for dialogs without one.
    if (findControl(m_hwnd, IDOK))
        return click(IDOK);
    return key(kVkReturn);
}

bool DialogDriver::cancel()
{
    if (!alive(L"cancel"))
        return false;
    // More lenient than ok(): a hidden or disabled Cancel button is passed over and Esc is pressed
    // instead, as a person could still do.
    WindowData* b = findControl(m_hwnd, IDCANCEL);
    if (b && reallyVisible(b->hwnd) && b->enabled())
        return click(IDCANCEL);
    return key(kVkEscape);
}

bool DialogDriver::close()
{
    if (!alive(L"close"))
        return false;
    sendMessage(m_hwnd, WM_CLOSE, 0, 0);
    return finish({});
}

bool DialogDriver::command(int id)
{
    if (!alive(L"command"))
        return false;
    // The notification code and lParam are 0, as for a menu command, so no control with this id
    // has to exist.
    sendMessage(m_hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return finish({});
}

bool DialogDriver::timer(UINT_PTR timerId)
{
    if (!alive(L"timer"))
        return false;
    if (!fireTimer(m_hwnd, timerId))
        return fail(L"timer: dialog " + m_caption + L" has no timer " + std::to_wstring(timerId));
    return finish({});
}

bool DialogDriver::mouse(int id, UINT message, CPoint point, UINT flags)
{
    // Id 0 stands for the dialog itself. Another id must name a visible, enabled control, and the
    // point is passed on as given.
    HWND target = m_hwnd;
    if (id != 0)
    {
        WindowData* w = usable(id, L"mouse");
        if (!w)
            return false;
        target = w->hwnd;
    }
    else if (!alive(L"mouse"))
        return false;
    deliverInput(target, message, flags, MAKELPARAM(point.x, point.y));
    return finish({});
}

LRESULT DialogDriver::send(int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND target = m_hwnd;
    if (id != 0)
    {
        // Uses control(), not usable(), so hidden and disabled controls can be reached. A failed
        // lookup returns 0, which looks like a genuine 0 reply; the recorded failure tells them
        // apart.
        WindowData* w = control(id, L"send");
        if (!w)
            return 0;
        target = w->hwnd;
    }
    else if (!alive(L"send"))
        return 0;
    LRESULT r = sendMessage(target, message, wParam, lParam);
    pumpMessages();
    return r;
}

bool DialogDriver::has(int id) const
{
    // A plain question: a missing control or window gives false and records no failure, unlike the
    // readers below.
    return findWindow(m_hwnd) && findControl(m_hwnd, id);
}

CString DialogDriver::text(int id) const
{
    // The readers return a neutral value when the control is not found: empty text or list, -1, or
    // false. The failure itself is recorded by control().
    WindowData* w = control(id, L"text");
    return w ? CString(w->text) : CString();
}

int DialogDriver::checked(int id) const
{
    WindowData* w = control(id, L"checked");
    return w ? w->impl->checkState(*w) : -1;
}

int DialogDriver::selection(int id) const
{
    WindowData* w = control(id, L"selection");
    return w ? w->impl->selection(*w) : -1;
}

std::vector<CString> DialogDriver::items(int id) const
{
    std::vector<CString> out;
    if (WindowData* w = control(id, L"items"))
        for (const std::wstring& s : w->impl->items(*w))
            out.emplace_back(s);
    return out;
}

bool DialogDriver::enabled(int id) const
{
    WindowData* w = control(id, L"enabled");
    return w && w->enabled();
}

bool DialogDriver::visible(int id) const
{
    WindowData* w = control(id, L"visible");
    return w && reallyVisible(w->hwnd);
}

std::wstring DialogDriver::describe() const
{
    return describeWindow(m_hwnd);
}

void runHandler(HWND dialog, const DialogHandler& handler)
{
    DialogDriver driver(dialog);
    handler(driver);
    // Delivers what the handler left posted before control returns to the dialog. A DriverError
    // leaves before this point.
    pumpMessages();
}

// ---- DialogScript ------------------------------------------------------------------------
void DialogScript::push(const DialogKey& key, DialogHandler handler)
{
    queue().push_back(Entry{key, std::move(handler)});
}

bool DialogScript::take(UINT templateId, const std::wstring& caption, const std::wstring& templateCaption,
                        DialogHandler& handler)
{
    // The oldest matching entry wins, wherever it stands. With steps queued for A, B and A again,
    // opening B takes the second and leaves both A steps in order.
    for (auto it = queue().begin(); it != queue().end(); ++it)
        if (it->key.matches(templateId, caption, templateCaption))
        {
            // The entry leaves the queue before its handler runs, so a second dialog with the same
            // key, opened from within the handler, gets the next step.
            handler = std::move(it->handler);
            queue().erase(it);
            return true;
        }
    return false;
}

size_t DialogScript::pending()
{
    return queue().size();
}

void DialogScript::clear()
{
    queue().clear();
}

void DialogScript::setFatal(bool fatal)
{
    fatalFlag() = fatal;
}

bool DialogScript::fatal()
{
    return fatalFlag();
}

// ---- The textual form --------------------------------------------------------------------
namespace
{
// A line split into words; quoted words keep their blanks ("" inside is a quote).
struct Token
{
    std::wstring text;
    bool quoted = false;
};

bool tokenize(const std::wstring& s, std::vector<Token>& out, std::wstring& error)
{
    size_t i = 0;
    while (i < s.size())
    {
        if (std::iswspace(s[i]))
        {
            ++i;
            continue;
        }
        if (s[i] == L'"')
        {
            // The token is marked quoted even when empty, so "" still counts as an argument.
            Token t{L"", true};
            ++i;
            for (;;)
            {
                if (i >= s.size())
                {
                    error = L"unterminated quote";
                    return false;
                }
                if (s[i] == L'"')
                {
                    // A doubled quote stands for one quote and does not end the word: "a ""b"""
                    // becomes a "b".
                    if (i + 1 < s.size() && s[i + 1] == L'"')
                    {
                        t.text += L'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
            out.push_back(t);
            continue;
        }
        // A bare word ends at a blank or at a quote, so 5"x" gives the word 5 and the quoted word
        // x.
        size_t j = i;
        while (j < s.size() && !std::iswspace(s[j]) && s[j] != L'"')
            ++j;
        out.push_back(Token{s.substr(i, j - i), false});
        i = j;
    }
    return true;
}

bool number(const Token& t, long long& v)
{
    if (t.quoted || t.text.empty())
        return false;
    try
    {
        size_t used = 0;
        // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal: 0x10 is 16 and 010 is 8.
        // Comparing the length used rejects 12ab, and stoll's exceptions for non-numbers and
        // overflow become false below.
        v = std::stoll(t.text, &used, 0);
        return used == t.text.size();
    }
    catch (...)
    {
        return false;
    }
}

// Splits at the separator outside quotes.
std::vector<std::wstring> splitOutsideQuotes(const std::wstring& s, wchar_t sep)
{
    std::vector<std::wstring> parts;
    std::wstring cur;
    bool inQuote = false;
    for (wchar_t c : s)
    {
        // A doubled quote flips the state twice and so leaves it unchanged, which agrees with
        // tokenize. The quotes stay in the parts for tokenize to read.
        if (c == L'"')
            inQuote = !inQuote;
        if (c == sep && !inQuote)
        {
            parts.push_back(cur);
            cur.clear();
        }
        else
            cur += c;
    }
    parts.push_back(cur);
    return parts;
}

using Action = std::function<bool(DialogDriver&)>;

// Turns the words of one step into a call to be made later. Syntax is checked here, while missing
// or disabled controls show up when the action runs. The caller must pass at least one word.
bool parseAction(const std::vector<Token>& t, Action& action, std::wstring& error)
{
    std::wstring verb = t[0].text;
    for (auto& c : verb)
        c = static_cast<wchar_t>(std::towlower(c));
    auto num = [&](size_t i, long long& v)
    {
        if (i >= t.size() || !number(t[i], v))
        {
            error = verb + L": a number is expected" + (i < t.size() ? L", not \"" + t[i].text + L"\"" : L"");
            return false;
        }
        return true;
    };
    // The limits count arguments without the verb, hence the - 1.
    auto arity = [&](size_t lo, size_t hi)
    {
        if (t.size() - 1 < lo || t.size() - 1 > hi)
        {
            error = verb + L": wrong number of arguments";
            return false;
        }
        return true;
    };
    long long id = 0, a = 0;
    if (verb == L"ok" || verb == L"cancel" || verb == L"close")
    {
        if (!arity(0, 0))
            return false;
        // Each lambda has a type of its own, so they are wrapped in Action to give the conditional
        // one common type.
        action = verb == L"ok"       ? Action([](DialogDriver& d) { return d.ok(); })
                 : verb == L"cancel" ? Action([](DialogDriver& d) { return d.cancel(); })
                                     : Action([](DialogDriver& d) { return d.close(); });
        return true;
    }
    if (verb == L"click" || verb == L"focus" || verb == L"command" || verb == L"timer")
    {
        if (!arity(1, 1) || !num(1, id))
            return false;
        // Control and command ids are narrowed to int; the timer action captures the wide value,
        // since timer ids are pointer-sized.
        int i = static_cast<int>(id);
        if (verb == L"click")
            action = [i](DialogDriver& d) { return d.click(i); };
        else if (verb == L"focus")
            action = [i](DialogDriver& d) { return d.focus(i); };
        else if (verb == L"command")
            action = [i](DialogDriver& d) { return d.command(i); };
        else
            action = [id](DialogDriver& d) { return d.timer(static_cast<UINT_PTR>(id)); };
        return true;
    }
    if (verb == L"dblclick")
    {
        if (!arity(1, 2) || !num(1, id) || (t.size() == 3 && !num(2, a)))
            return false;
        // Without a row argument the control is given -1.
        int i = static_cast<int>(id), row = t.size() == 3 ? static_cast<int>(a) : -1;
        action = [i, row](DialogDriver& d) { return d.dblclick(i, row); };
        return true;
    }
    if (verb == L"type")
    {
        if (!arity(2, 2) || !num(1, id))
            return false;
        int i = static_cast<int>(id);
        // Quotes are needed just for text that is empty or holds blanks, quotes or a semicolon; a
        // bare word or number is typed as it stands.
        CString text(t[2].text);
        action = [i, text](DialogDriver& d) { return d.type(i, text); };
        return true;
    }
    if (verb == L"check")
    {
        if (!arity(1, 2) || !num(1, id) || (t.size() == 3 && !num(2, a)))
            return false;
        int i = static_cast<int>(id), state = t.size() == 3 ? static_cast<int>(a) : BST_CHECKED;
        action = [i, state](DialogDriver& d) { return d.check(i, state); };
        return true;
    }
    if (verb == L"select")
    {
        if (!arity(2, 2) || !num(1, id))
            return false;
        int i = static_cast<int>(id);
        // Quoting decides the meaning: select 5 "2" looks for the text 2, while select 5 2 takes
        // index 2.
        if (t[2].quoted)
        {
            CString text(t[2].text);
            action = [i, text](DialogDriver& d) { return d.select(i, text); };
        }
        else
        {
            if (!num(2, a))
                return false;
            int row = static_cast<int>(a);
            action = [i, row](DialogDriver& d) { return d.select(i, row); };
        }
        return true;
    }
    if (verb == L"selectmany")
    {
        if (t.size() < 2 || !num(1, id))
            return false;
        // The words after the id are row indexes, in the order given. With none the list is empty
        // and is still passed on.
        std::vector<int> rows;
        for (size_t k = 2; k < t.size(); ++k)
        {
            if (!num(k, a))
                return false;
            rows.push_back(static_cast<int>(a));
        }
        int i = static_cast<int>(id);
        action = [i, rows](DialogDriver& d) { return d.selectMany(i, rows); };
        return true;
    }
    if (verb == L"checkitem")
    {
        if (!arity(2, 3) || !num(1, id) || !num(2, a))
            return false;
        long long state = BST_CHECKED;
        if (t.size() == 4 && !num(3, state))
            return false;
        int i = static_cast<int>(id), row = static_cast<int>(a), st = static_cast<int>(state);
        action = [i, row, st](DialogDriver& d) { return d.checkItem(i, row, st); };
        return true;
    }
    if (verb == L"expand" || verb == L"collapse")
    {
        if (!arity(2, 2) || !num(1, id))
            return false;
        int i = static_cast<int>(id);
        CString item(t[2].text);
        bool open = verb == L"expand";
        action = [i, item, open](DialogDriver& d) { return d.expand(i, item, open); };
        return true;
    }
    if (verb == L"spin" || verb == L"press")
    {
        if (!arity(2, 2) || !num(1, id) || !num(2, a))
            return false;
        int i = static_cast<int>(id), n = static_cast<int>(a);
        if (verb == L"spin")
            action = [i, n](DialogDriver& d) { return d.spin(i, n); };
        else
            action = [i, n](DialogDriver& d) { return d.press(i, n); };
        return true;
    }
    if (verb == L"hover")
    {
        if (!arity(1, 2) || !num(1, id) || (t.size() == 3 && !num(2, a)))
            return false;
        int i = static_cast<int>(id), item = t.size() == 3 ? static_cast<int>(a) : 0;
        action = [i, item](DialogDriver& d) { return d.hover(i, item); };
        return true;
    }
    if (verb == L"menu")
    {
        if (!arity(1, 1))
            return false;
        // As with select, a quoted word is the item's text and a bare one must be a command id.
        if (t[1].quoted)
        {
            CString text(t[1].text);
            action = [text](DialogDriver& d) { return d.menu(text); };
            return true;
        }
        if (!num(1, a))
            return false;
        int cmd = static_cast<int>(a);
        action = [cmd](DialogDriver& d) { return d.menu(cmd); };
        return true;
    }
    if (verb == L"key")
    {
        if (!arity(1, 1))
            return false;
        std::wstring k = t[1].text;
        for (auto& c : k)
            c = static_cast<wchar_t>(std::towlower(c));
        // Zero means that no key name matched, and the word is then read as a virtual key code,
        // such as 0x70. A bare letter is not accepted.
        UINT vk = k == L"enter" || k == L"return" ? kVkReturn
                  : k == L"escape" || k == L"esc" ? kVkEscape
                  : k == L"tab"                   ? kVkTab
                  : k == L"space"                 ? kVkSpace
                  : k == L"backspace"             ? kVkBack
                                                  : 0;
        if (!vk)
        {
            if (!num(1, a))
                return false;
            vk = static_cast<UINT>(a);
        }
        action = [vk](DialogDriver& d) { return d.key(vk); };
        return true;
    }
    error = L"unknown action \"" + t[0].text + L"\"";
    return false;
}
} // namespace

bool DialogScript::pushText(const std::wstring& line, std::wstring* error)
{
    // Optional because the key is not known until parse fills it. The queue is left unchanged when
    // the line is rejected.
    std::optional<DialogKey> key;
    DialogHandler handler;
    if (!parse(line, key, handler, error))
        return false;
    push(*key, std::move(handler));
    return true;
}

bool DialogScript::parse(const std::wstring& line, std::optional<DialogKey>& key, DialogHandler& handler,
                         std::wstring* error)
{
    std::wstring err;
    auto failed = [&](const std::wstring& why)
    {
        if (error)
            *error = why;
        return false;
    };
    size_t start = line.find_first_not_of(L" \t");
    if (start == std::wstring::npos || line.compare(start, 6, L"dialog") != 0)
        return failed(L"a dialog step starts with \"dialog\"");
    // Splitting outside quotes lets a caption contain a colon. What matters here is the first
    // part, which names the dialog.
    std::vector<std::wstring> head = splitOutsideQuotes(line.substr(start + 6), L':');
    if (head.size() < 2)
        return failed(L"a dialog step needs \":\" after the dialog");
    std::vector<Token> keyTokens;
    if (!tokenize(head[0], keyTokens, err) || keyTokens.size() != 1)
        return failed(err.empty() ? L"name the dialog by its id or its quoted caption" : err);
    long long id = 0;
    // The key is set before the actions are parsed, so after a failure it may already hold a
    // value; callers must go by the return value.
    key.reset();
    if (keyTokens[0].quoted)
        key.emplace(keyTokens[0].text);
    else if (number(keyTokens[0], id))
        key.emplace(static_cast<UINT>(id));
    else
        return failed(L"name the dialog by its id or its quoted caption");
    // The actions are cut from the original line, so a later colon does not end them. For "dialog
    // 100: click 1; ok" the first part is 4 long, and 0 + 6 + 4 + 1 = 11 is the place just after
    // the colon.
    std::wstring rest = line.substr(start + 6 + head[0].size() + 1);
    std::vector<Action> actions;
    for (const std::wstring& part : splitOutsideQuotes(rest, L';'))
    {
        std::vector<Token> t;
        if (!tokenize(part, t, err))
            return failed(err);
        // Empty steps are skipped, so a trailing semicolon is harmless. A line with no steps at
        // all is valid and its handler does nothing.
        if (t.empty())
            continue;
        Action a;
        if (!parseAction(t, a, err))
            return failed(err);
        actions.push_back(std::move(a));
    }
    // The handler keeps its own copy of the actions and runs them in order up to the first
    // failure. In "ok; click 1" the click fails if OK has closed the dialog.
    handler = [actions](DialogDriver& d)
    {
        for (const Action& a : actions)
            if (!a(d))
                return;
    };
    return true;
}

namespace
{
// Null means no source is set, and takeScriptedDialog then returns false without touching the
// handler.
ScriptedDialogSource g_scriptedSource = nullptr;
}

void setScriptedDialogSource(ScriptedDialogSource source)
{
    g_scriptedSource = source;
}

bool takeScriptedDialog(UINT templateId, const std::wstring& caption, const std::wstring& templateCaption,
                        DialogHandler& handler)
{
    return g_scriptedSource && g_scriptedSource(templateId, caption, templateCaption, handler);
}
} // namespace zmfc
