/*
 * Creates dialogs from templates, runs them modally or modelessly, and lets scripted handlers
 * answer them. DoModal and Create both build the window through CreateFromTemplate, which sends
 * WM_INITDIALOG before showing it; DoModal then runs a handler and cancels a dialog left open,
 * while Create lists the handle for pumpModeless to serve. Esc, the close box and Return outside a
 * claiming control become WM_COMMAND messages, and the default OnOK and OnCancel finish in
 * EndDialog. EndDialog only stores the result, sets m_bEnded and hides the window; DoModal
 * destroys it afterwards, but a modeless dialog must be destroyed separately.
 */
#include "platform/mfc/dialog.h"

#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/msgbox.h"
#include "platform/mfc/window.h"
#include "platform/win/record.h"

#include <algorithm>

using zmfc::findWindow;
using zmfc::WindowData;

namespace zmfc
{
namespace
{
constexpr UINT kVkReturn = 0x0D;
constexpr UINT kVkEscape = 0x1B;
constexpr UINT kVkTab = 0x09;

// What the dialog manager does for a dialog window.
class DialogImpl : public WindowImpl
{
public:
    // 0 until DM_SETDEFID sets it; while it is 0, defaultId looks at the buttons instead.
    UINT defId = 0;

    std::wstring kind(const WindowData&) const override { return L"dialog"; }
    std::wstring describe(const WindowData& w) const override { return L" \"" + w.text + L"\""; }

    // An id set by message wins, then the first child with the default push button style, then
    // IDOK.
    UINT defaultId(const WindowData& w) const
    {
        if (defId)
            return defId;
        for (HWND c : w.children)
            if (WindowData* cw = findWindow(c);
                cw && cw->className == L"BUTTON" && (cw->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return cw->id;
        return IDOK;
    }

    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        switch (msg)
        {
        case WM_CLOSE:
            // The close box cancels, as Esc does.
            sendMessage(w.hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(childById(w.hwnd, IDCANCEL)));
            return 0;
        case DM_GETDEFID:
            // Id in the low word, DC_HASDEFID in the high word, the form PreTranslateMessage takes
            // apart. defaultId ends in IDOK, so there is an id to report even without a default
            // button.
            return MAKELONG(defaultId(w), DC_HASDEFID);
        case DM_SETDEFID:
            defId = static_cast<UINT>(wParam);
            return TRUE;
        case WM_GETDLGCODE:
            return 0;
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }
};

// The initializer runs for its side effect: it registers the dialog window class under the name
// that CreateFromTemplate passes to newWindow.
const bool registered = []
{
    ControlFactory::add(L"#32770", {[](DWORD) { return std::make_unique<DialogImpl>(); }, nullptr});
    return true;
}();

// A function-local static is built on first use, so it does not depend on the order of static
// initialization. It may hold handles of destroyed windows until openModelessDialogs removes them.
std::vector<HWND>& modelessList()
{
    static std::vector<HWND> list;
    return list;
}

HWND firstTabStop(HWND dialog)
{
    WindowData* w = findWindow(dialog);
    if (!w)
        return nullptr;
    // Goes in child order and passes over hidden and disabled controls, which cannot take the
    // focus.
    for (HWND c : w->children)
        if (WindowData* cw = findWindow(c); cw && (cw->style & WS_TABSTOP) && cw->visible() && cw->enabled())
            return c;
    return nullptr;
}

void createTemplateControl(HWND dialog, const DlgItemTemplate& item, SIZE base)
{
    DWORD style = item.style | WS_CHILD | (item.hidden ? 0 : WS_VISIBLE);
    RECT dlu{item.x, item.y, item.x + item.cx, item.y + item.cy};
    CRect rect = DialogUnitsToPixels(dlu, base);
    bool combo = equalNoCase(item.className, L"COMBOBOX");
    // With a base height of 16, the closed box is 24 pixels high. A simple combo box keeps the
    // template's height because its list is permanently open.
    if (combo && (style & 3) != CBS_SIMPLE)
        rect.bottom = rect.top + base.cy + 8; // the closed box; the template's height is the dropped list
    WindowData& c =
        newWindow(item.className, item.text, style, item.exStyle, rect, dialog, static_cast<UINT>(item.id));
    HWND h = c.hwnd;
    // The structure lists height before width and top before left, and a child's id travels in the
    // menu field.
    CREATESTRUCT cs{nullptr,
                    nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(static_cast<UINT>(item.id))),
                    dialog,
                    rect.Height(),
                    rect.Width(),
                    rect.top,
                    rect.left,
                    static_cast<LONG>(style),
                    item.text.c_str(),
                    item.className.c_str(),
                    item.exStyle};
    // WM_CREATE goes first, so the control can set itself up before it receives its strings.
    sendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    for (const std::wstring& s : item.items)
        sendMessage(h, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
}

std::wstring dialogName(HWND h)
{
    // Gives "?" once the window is gone, so callers that need the real name ask while it still
    // exists.
    WindowData* w = findWindow(h);
    if (!w)
        return L"?";
    return L"\"" + w->text + L"\" (" + std::to_wstring(w->templateId) + L")";
}

void show(const std::wstring& line)
{
    zwin::Recorder::instance().show(line);
}

void modelessClosing(HWND h)
{
    // Called for destroyed windows in general; the list picks out the modeless dialogs, so
    // controls and modal dialogs produce no line.
    auto& list = modelessList();
    if (std::find(list.begin(), list.end(), h) != list.end())
        show(L"modeless dialog " + dialogName(h) + L" closes");
}

const bool destroyListened = []
{
    setDestroyListener(&modelessClosing);
    return true;
}();
} // namespace

std::vector<HWND> openModelessDialogs()
{
    // Drops dead handles, then returns a copy. pumpModeless can therefore loop over it while
    // handlers open or close dialogs.
    std::erase_if(modelessList(), [](HWND h) { return !findWindow(h); });
    return modelessList();
}

int pumpModeless()
{
    pumpMessages();
    int steps = 0;
    for (HWND h : openModelessDialogs())
    {
        WindowData* w = findWindow(h);
        // Checked on each turn, because a handler run earlier in this loop may have closed or
        // hidden this dialog.
        if (!w || !reallyVisible(h))
            continue;
        const DlgTemplate* t = FindDialogTemplate(w->templateId);
        DialogHandler handler;
        // Both the current title and the template's caption are passed, as they differ once the
        // program has changed the title. A dialog with no handler waiting is left open.
        if (!DialogScript::take(w->templateId, w->text, t ? t->caption : std::wstring(), handler))
            continue;
        runHandler(h, handler);
        ++steps;
    }
    pumpMessages();
    // The number of handlers run; 0 means that no visible dialog had one waiting.
    return steps;
}

void resetWindows()
{
    destroyAllWindows();
    // Cleared last, because modelessClosing consults the list while windows are being destroyed.
    modelessList().clear();
}
} // namespace zmfc

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
    m_nIDHelp = nIDTemplate;
}

CDialog::~CDialog() = default;

bool CDialog::CreateFromTemplate(CWnd* pParent, bool modal)
{
    using namespace zmfc;
    const DlgTemplate* t = m_nIDTemplate ? FindDialogTemplate(m_nIDTemplate) : nullptr;
    if (!t)
    {
        recordFailure(L"no dialog template " + std::to_wstring(m_nIDTemplate));
        return false;
    }
    // The same object may be opened again once its earlier window is gone.
    if (m_hWnd && findWindow(m_hWnd))
    {
        ASSERT(!"the dialog is already open");
        return false;
    }
    SIZE base = DialogBaseUnits(t->fontName, t->pointSize);
    bool child = (t->style & WS_CHILD) != 0;
    CRect client = DialogUnitsToPixels(RECT{0, 0, t->cx, t->cy}, base);
    // The template's size is that of the client area, so the frame is added around it: a 200 pixel
    // client with 3 pixel borders gives a 206 pixel window.
    CRect frame = frameFor(t->style, t->exStyle);
    int width = client.Width() + frame.left + frame.right;
    int height = client.Height() + frame.top + frame.bottom;
    HWND owner = pParent ? pParent->m_hWnd : nullptr;
    CRect rect;
    CRect offset = DialogUnitsToPixels(RECT{t->x, t->y, t->x, t->y}, base);
    if (child)
        rect = CRect(offset.left, offset.top, offset.left + width, offset.top + height);
    else if ((t->style & DS_CENTER) || (t->x == 0 && t->y == 0))
    {
        // Centres over the owner if it can be seen, otherwise on the screen. In an area from 0 to
        // 1000, a width of 400 puts the left edge at 300.
        CRect area = screenRect();
        if (WindowData* o = findWindow(owner); o && reallyVisible(owner))
            pParent->GetWindowRect(&area);
        rect = CRect(area.left + (area.Width() - width) / 2, area.top + (area.Height() - height) / 2, 0, 0);
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    else
    {
        // Offsets count from the owner's client area, or from the screen's corner when there is no
        // owner.
        CPoint origin;
        if (WindowData* o = findWindow(owner))
            origin = clientOrigin(*o);
        rect = CRect(origin.x + offset.left, origin.y + offset.top, origin.x + offset.left + width,
                     origin.y + offset.top + height);
    }
    // Created without WS_VISIBLE, so it is not seen half built; showing waits until WM_INITDIALOG
    // has been handled. Only a child dialog gets a control id.
    WindowData& w = newWindow(L"#32770", t->caption, t->style & ~WS_VISIBLE, t->exStyle, rect, owner,
                              child ? m_nIDTemplate : 0);
    w.templateId = t->id;
    HWND h = w.hwnd;
    // The object must be attached before WM_INITDIALOG is sent, or the message would not reach
    // this class's message map.
    attachObject(w, this, false);
    PreSubclassWindow();
    for (const DlgItemTemplate& item : t->items)
        createTemplateControl(h, item, base);
    // Reset before WM_INITDIALOG because OnInitDialog may itself call EndDialog; a later reset
    // would lose its result. -1 remains if the window disappears without EndDialog.
    m_bEnded = false;
    m_nModalResult = -1;
    HWND first = firstTabStop(h);
    LRESULT focusDefault = sendMessage(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
    // The initialization code may have destroyed the window. DoModal then returns -1 and Create
    // returns FALSE.
    if (!findWindow(h))
        return false;
    // A nonzero reply asks for the default focus. The tab stop is looked up again since
    // OnInitDialog may have hidden or disabled the earlier one; a zero reply keeps the focus the
    // dialog chose.
    if (focusDefault && !m_bEnded)
        if (HWND f = firstTabStop(h))
            setFocus(f);
    // A modal dialog is shown whatever its template says, a modeless one only if the template has
    // WS_VISIBLE.
    if (!m_bEnded && (modal || (t->style & WS_VISIBLE)))
        showWindow(h, SW_SHOW);
    return true;
}

INT_PTR CDialog::DoModal()
{
    using namespace zmfc;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : mainWindow();
    HWND owner = parent ? parent->m_hWnd : nullptr;
    bool enableOwner = false;
    // Only an owner disabled here is enabled again later. One already disabled, for instance by an
    // outer modal dialog, stays that way.
    if (owner && ::IsWindowEnabled(owner))
    {
        enableWindow(owner, false);
        enableOwner = true;
    }
    m_bModeless = false;
    m_bInModal = true;
    auto restoreOwner = [&]
    {
        if (enableOwner && findWindow(owner))
            enableWindow(owner, true);
    };
    if (!CreateFromTemplate(parent, true))
    {
        m_bInModal = false;
        restoreOwner();
        return -1;
    }
    // Kept apart from m_hWnd, which may change if a handler destroys the window; the checks below
    // need the original handle.
    HWND h = m_hWnd;
    const DlgTemplate* t = FindDialogTemplate(m_nIDTemplate);
    std::wstring templateCaption = t ? t->caption : std::wstring();
    pumpMessages();
    // A dialog that ended itself during initialization skips the script and goes straight to the
    // closing steps.
    if (!m_bEnded && findWindow(h))
    {
        zwin::Recorder::instance().record(L"dialog", describeWindow(h));
        std::wstring name = dialogName(h);
        show(L"dialog " + name + L" opens");
        DialogHandler handler;
        const std::wstring caption = findWindow(h)->text;
        bool scripted = false;
        try
        {
            // The script's steps ahead of its line may stop the session here.
            scripted = DialogScript::take(m_nIDTemplate, caption, templateCaption, handler) ||
                       takeScriptedDialog(m_nIDTemplate, caption, templateCaption, handler);
            if (scripted)
                runHandler(h, handler);
        }
        catch (...)
        {
            // A handler's exception must not leave the owner disabled or the window open, so both
            // are put right before it is passed on.
            m_bInModal = false;
            if (findWindow(h))
                destroyWindow(h);
            restoreOwner();
            throw;
        }
        if (!m_bEnded && findWindow(h))
        {
            zwin::Recorder::instance().record(
                L"unanswered", scripted ? L"dialog: " + name + L" left open: cancelled" : L"dialog: " + name);
            show(L"dialog " + name +
                 (scripted ? L" is left open by its line: Esc" : L" has no dialog line to answer it: Esc"));
            // As if the person pressed Esc; a dialog that refuses is ended all the same.
            sendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(childById(h, IDCANCEL)));
            pumpMessages();
            // An OnCancel override may have declined to close; ending it here keeps DoModal from
            // returning with the dialog unfinished.
            if (!m_bEnded && findWindow(h))
                EndDialog(IDCANCEL);
        }
    }
    // Result and name are taken while the window may still exist, as both are needed for the
    // record after its destruction.
    INT_PTR result = m_nModalResult;
    m_bInModal = false;
    std::wstring name = dialogName(h);
    // The owner is enabled before the dialog is destroyed; on Windows, activation would otherwise
    // pass to some other window.
    restoreOwner();
    // Through the virtual, as the framework does, so that a dialog's own
    // DestroyWindow runs at the end of a modal run too.
    if (findWindow(h))
    {
        if (m_hWnd == h)
            DestroyWindow();
        else
            destroyWindow(h);
    }
    zwin::Recorder::instance().record(L"dialogend", name + L": " + std::to_wstring(result));
    show(L"dialog " + name + L" closes: " + buttonName(static_cast<int>(result)));
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    using namespace zmfc;
    m_nIDTemplate = nIDTemplate;
    // A null parent keeps the one given to the constructor; without either, the main window
    // becomes the owner.
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    // Set before creation, so that OnInitDialog already sees the dialog as modeless.
    m_bModeless = true;
    m_bInModal = false;
    CWnd* owner = m_pParentWnd ? m_pParentWnd : mainWindow();
    if (!CreateFromTemplate(owner, false))
        return FALSE;
    HWND h = m_hWnd;
    // Listed only after creation succeeds, so a dialog destroyed during its initialization is
    // never added.
    modelessList().push_back(h);
    zwin::Recorder::instance().record(L"dialog", describeWindow(h));
    show(L"modeless dialog " + dialogName(h) + L" opens");
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    // Does not destroy the window, so the caller's code can go on using it and its controls.
    // Calling it again replaces the result.
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_hWnd)
        zmfc::showWindow(m_hWnd, SW_HIDE);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    // The return value reaches CreateFromTemplate as its answer on the default focus.
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    // A failed load does not close the dialog; the FALSE only suppresses the default focus.
    return UpdateData(FALSE) ? TRUE : FALSE;
}

void CDialog::OnOK()
{
    // On a failed check the dialog stays open, and the exchange has already moved the focus to the
    // control at fault.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (!pWndCtrl)
        return;
    pWndCtrl->SetFocus();
    // Controls that report a text selection get all their text selected, as happens when tabbing
    // into an edit.
    if (zmfc::sendMessage(pWndCtrl->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        zmfc::sendMessage(pWndCtrl->m_hWnd, EM_SETSEL, 0, -1);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0));
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    using namespace zmfc;
    // TRUE means the key was used up here, FALSE that normal dispatch continues. Only key presses
    // aimed at this dialog or its descendants are considered.
    if (pMsg->message != WM_KEYDOWN || !isDescendant(m_hWnd, pMsg->hwnd))
        return FALSE;
    UINT vk = static_cast<UINT>(pMsg->wParam);
    HWND target = pMsg->hwnd;
    // The focused control says which keys it wants for itself; with the dialog as target there is
    // nothing to ask.
    UINT code =
        target != m_hWnd
            ? static_cast<UINT>(sendMessage(target, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(pMsg)))
            : 0;
    if (vk == kVkReturn)
    {
        if (code & DLGC_WANTALLKEYS)
            return FALSE;
        WindowData* f = findWindow(target);
        // A focused push button takes Return in place of the default button. If it is disabled,
        // the key is still used up.
        if (f && target != m_hWnd && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        {
            if (f->enabled())
                sendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(f->id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(target));
            return TRUE;
        }
        DWORD def = GetDefID();
        UINT id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        HWND button = childById(m_hWnd, static_cast<int>(id));
        // A disabled default button swallows Return. When no control has the id, the command is
        // sent all the same with a null handle, so OnOK works in a dialog without an OK button.
        if (button && !::IsWindowEnabled(button))
            return TRUE;
        sendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    if (vk == kVkEscape)
    {
        sendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(childById(m_hWnd, IDCANCEL)));
        return TRUE;
    }
    if (vk == kVkTab)
    {
        // A control that wants tabs, such as an editor, receives the key as input and the focus
        // stays.
        if (code & DLGC_WANTTAB)
            return FALSE;
        if (CWnd* next = GetNextDlgTabItem(FromHandle(target), FALSE))
            GotoDlgCtrl(next);
        return TRUE;
    }
    return FALSE;
}
