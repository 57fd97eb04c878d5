// The dialog driver: scripted handlers that act on a dialog's controls the
// way a person would.
//
// Tests (and the console host's script reader) queue handlers, each for a
// dialog named by resource id or caption. A modal dialog takes the first
// queued handler for it while DoModal runs; an open modeless dialog takes
// one at each pump between prompts (zmfc::pumpModeless). A handler acts
// through a DialogDriver; after each action posted messages are delivered
// and invalid windows painted, as the message loop would.
//
// An action the person could not do (no such control, a disabled or hidden
// one, a row the list lacks, a dialog already closed) does nothing, returns
// false and records "failure": "no control 1234 in dialog 打开图层". With
// DialogScript::setFatal(true) such a failure also throws DriverError.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/types.h"
#include "platform/mfc/winmsg.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

class CWnd;
class CDialog;

namespace zmfc
{
struct WindowData;

struct DriverError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A dialog named by its resource id or its caption.
struct DialogKey
{
    DialogKey(UINT id) : value(id) {}
    DialogKey(int id) : value(static_cast<UINT>(id)) {}
    DialogKey(const wchar_t* caption) : value(std::wstring(caption)) {}
    DialogKey(const std::wstring& caption) : value(caption) {}
    bool matches(UINT templateId, const std::wstring& caption, const std::wstring& templateCaption) const;
    std::variant<UINT, std::wstring> value;
};

class DialogDriver
{
public:
    explicit DialogDriver(HWND dialog);

    HWND hwnd() const { return m_hwnd; }
    // The dialog's CWnd; null once it is closed.
    CWnd* dialog() const;
    const std::wstring& caption() const { return m_caption; }
    bool isOpen() const;
    // The dialog has ended (modal) or closed (modeless).
    bool ended() const;
    int result() const;

    // ---- Acting (true: done)
    bool click(int id);                                    // buttons: press; others: a click in the middle
    bool dblclick(int id, int row = -1);                   // lists: double-click a row; buttons: double-click
    bool type(int id, const CString& text);                // replaces the text, keystroke by keystroke
    bool check(int id, int state = BST_CHECKED);           // clicks a check box until it shows the state
    bool select(int id, int index);                        // list or combo: picks a row (-1 clears a list)
    bool select(int id, const CString& text);              // the row with that text (exact, then prefix)
    bool selectMany(int id, const std::vector<int>& rows); // multi-select lists: exactly these rows
    bool checkItem(int id, int row, int state = BST_CHECKED); // check list or list view: ticks a row
    // Tree: opens (closes) an item named by its text or by a "/" path.
    bool expand(int id, const CString& item, bool open = true);
    bool spin(int id, int steps);       // spin button: clicks up (steps > 0) or down
    bool press(int id, int commandId);  // toolbar: presses the button of a command
    bool hover(int id, int item = 0);   // points at a control (a toolbar: a button) for its tip
    bool menu(int commandId);           // the next popup menu chooses this command
    bool menu(const CString& itemText); // ... or the item with this text

    bool focus(int id);           // moves the focus (kill/set-focus notifications)
    bool key(UINT virtualKey);    // a key to the focused control (Enter, Esc ...)
    bool ok();                    // the OK button, or Enter when there is none
    bool cancel();                // the Cancel button, or Esc when there is none
    bool close();                 // the close box (WM_CLOSE)
    bool command(int id);         // WM_COMMAND with that id, as a menu would send
    bool timer(UINT_PTR timerId); // fires the dialog's timer now
    bool mouse(int id, UINT message, CPoint point, UINT flags = 0); // a mouse message at a client point
    LRESULT send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0); // to a control (0: the dialog)

    // ---- Reading (what a person sees; a missing control records a failure)
    bool has(int id) const;
    CString text(int id) const;
    int checked(int id) const;
    int selection(int id) const;
    std::vector<CString> items(int id) const;
    bool enabled(int id) const;
    bool visible(int id) const;
    // The dialog as the record shows it.
    std::wstring describe() const;

    const std::vector<std::wstring>& failures() const { return m_failures; }

private:
    WindowData* control(int id, const wchar_t* action) const;
    WindowData* usable(int id, const wchar_t* action) const;
    bool fail(const std::wstring& what) const;
    bool finish(const std::wstring& actionResult) const;
    bool alive(const wchar_t* action) const;

    HWND m_hwnd;
    std::wstring m_caption;
    mutable std::vector<std::wstring> m_failures;
};

using DialogHandler = std::function<void(DialogDriver&)>;

class DialogScript
{
public:
    // Queues a handler for the dialog with this id or caption.
    static void push(const DialogKey& key, DialogHandler handler);
    // The textual form, one step a line:
    //   dialog 9014: check 6323 1; click 1
    //   dialog "打开图层": select 6015 "WALL"; type 2003 "12.5"; dblclick 6015 2; ok
    // Actions: click ID, dblclick ID [ROW], type ID "TEXT", check ID [STATE],
    // select ID INDEX|"TEXT", selectmany ID ROW..., checkitem ID ROW [STATE],
    // expand ID "ITEM", collapse ID "ITEM", spin ID STEPS, press ID COMMAND,
    // hover ID [ITEM], menu COMMAND|"TEXT", focus ID,
    // key enter|escape|tab|CODE, command ID, timer ID, close, ok, cancel. A
    // step stops at its first failed action. False (with the reason in *error)
    // for a line that does not parse.
    static bool pushText(const std::wstring& line, std::wstring* error = nullptr);
    // Reads such a line into the dialog it names and a handler, without
    // queueing it.
    static bool parse(const std::wstring& line, std::optional<DialogKey>& key, DialogHandler& handler,
                      std::wstring* error = nullptr);
    // Takes the first queued handler for this dialog, if any.
    static bool take(UINT templateId, const std::wstring& caption, const std::wstring& templateCaption,
                     DialogHandler& handler);
    static size_t pending();
    static void clear();
    // Driver failures throw DriverError (after being recorded).
    static void setFatal(bool fatal);
    static bool fatal();
};

// Runs a handler on an open dialog now (for tests of modeless dialogs).
void runHandler(HWND dialog, const DialogHandler& handler);

// Where a modal dialog that no queued handler names looks next: the
// session's script, whose next line answers only when it is a dialog line
// for this dialog (the bridge installs it).
using ScriptedDialogSource = bool (*)(UINT templateId, const std::wstring& caption,
                                      const std::wstring& templateCaption, DialogHandler& handler);
void setScriptedDialogSource(ScriptedDialogSource source);
bool takeScriptedDialog(UINT templateId, const std::wstring& caption, const std::wstring& templateCaption,
                        DialogHandler& handler);
} // namespace zmfc
