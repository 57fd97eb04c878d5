/*
 * Turns toolbar clicks into edits of the one window m_pEdit points to. OnFormatCommand hands the
 * command to the virtual ApplyFormatCode, which reads the selection, inserts text through
 * ReplaceEditSel and, unless a branch returns early, sets the caret last. GetEditSel, SetEditSel
 * and ReplaceEditSel hide the difference between a combo box and an edit control, and leave the
 * window alone while m_pEdit is null. A pick in the drawing either runs here at once or is left in
 * m_nRequest for a waiting command.
 */
#include "text/CharToolbarDlg.h"

#include "platform/host/view.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktextpos.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/msgbox.h"
#include "platform/mfc/richedit.h"
#include "platform/win/codepage.h"
#include "text/CharDlg.h"
#include "text/RunCodes.h"
#include "text/TextResources.h"
#include "toolkit/DbHelpers.h"

#include <cstring>
#include <cwchar>
#include <memory>

IMPLEMENT_DYNAMIC(CCharToolbarDlg, CModelessDialog)

BEGIN_MESSAGE_MAP(CCharToolbarDlg, CModelessDialog)
ON_COMMAND_RANGE(ID_CHAR_SPECIAL, ID_CHAR_UNDERLINE, &CCharToolbarDlg::OnFormatCommand)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CCharToolbarDlg::OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &CCharToolbarDlg::OnToolTipText)
END_MESSAGE_MAP()

CCharToolbarDlg::CCharToolbarDlg(UINT idd, CWnd* pParent) : CModelessDialog(idd, pParent) {}

CCharToolbarDlg::~CCharToolbarDlg() = default;

void CCharToolbarDlg::DoDataExchange(CDataExchange* pDX)
{
    CAcUiDialog::DoDataExchange(pDX);
}

BOOL CCharToolbarDlg::OnInitDialog()
{
    // The toolbar is loaded by resource number, so the text module's resources must be current
    // until LoadToolBar has run.
    CAcModuleResourceOverride resources(TextResourceHandle());
    CModelessDialog::OnInitDialog();
    if (m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) &&
        m_wndToolBar.LoadToolBar(IDR_CHARTOOLBAR))
    {
        m_wndToolBar.ShowWindow(SW_SHOW);
        m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY);
        // A new toolbar has no place in the client area until the bars are laid out.
        RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    }
    return TRUE;
}

// Serves the wide and the ANSI form of the tip request with the string whose resource number
// equals the button's command. An unknown command gives an empty tip.
BOOL CCharToolbarDlg::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* wide = reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR);
    auto* ansi = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
    // The two structures hold text buffers of different byte sizes, so uFlags lies at a different
    // offset in each and must be read through the matching type.
    const UINT flags = pNMHDR->code == TTN_NEEDTEXTA ? ansi->uFlags : wide->uFlags;
    const UINT_PTR id = pNMHDR->idFrom;
    wchar_t tip[80] = {};
    // With TTF_IDISHWND set, idFrom is a window handle and not a command, so it must not be used
    // as a string number.
    if (id != 0 && !(flags & TTF_IDISHWND))
        LoadStringW(TextResourceHandle(), static_cast<UINT>(id), tip, 80);
    if (pNMHDR->code == TTN_NEEDTEXTA)
    {
        const std::string gbk = WideToGbk(tip);
        std::strncpy(ansi->szText, gbk.c_str(), sizeof(ansi->szText) - 1);
        // strncpy writes no terminator when the text fills the buffer, so the last byte is set by
        // hand.
        ansi->szText[sizeof(ansi->szText) - 1] = 0;
    }
    else
    {
        std::wcsncpy(wide->szText, tip, 79);
        wide->szText[79] = 0;
    }
    *pResult = 0;
    ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
    return TRUE;
}

bool CCharToolbarDlg::IsCombo() const
{
    return m_pEdit && m_pEdit->IsKindOf(RUNTIME_CLASS(CComboBox));
}

void CCharToolbarDlg::GetEditSel(long& start, long& end) const
{
    start = end = 0;
    if (!m_pEdit)
        return;
    if (IsCombo())
    {
        // A combo box packs both ends into one DWORD, 16 bits each, while EM_GETSEL below fills
        // two full DWORDs.
        const DWORD sel = static_cast<CComboBox*>(m_pEdit)->GetEditSel();
        start = LOWORD(sel);
        end = HIWORD(sel);
        return;
    }
    DWORD s = 0, e = 0;
    m_pEdit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<long>(s);
    end = static_cast<long>(e);
}

void CCharToolbarDlg::SetEditSel(long start, long end)
{
    if (!m_pEdit)
        return;
    if (IsCombo())
        static_cast<CComboBox*>(m_pEdit)->SetEditSel(start, end);
    else
    {
        m_pEdit->SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
        // EM_SETSEL does not scroll by itself; this brings the caret into view in a long text.
        m_pEdit->SendMessage(EM_SCROLLCARET);
    }
}

// Afterwards the selection is not the same for both kinds of window, so callers compute the caret
// themselves and set it with SetEditSel.
void CCharToolbarDlg::ReplaceEditSel(const wchar_t* text)
{
    if (!m_pEdit)
        return;
    if (IsCombo())
    {
        // A combo box has no replace message, so its whole text is rebuilt: with "abcd" and
        // selection 1 to 3, Left(1) + text + Mid(3) keeps "a" and "d".
        long start = 0, end = 0;
        GetEditSel(start, end);
        CString content;
        m_pEdit->GetWindowText(content);
        m_pEdit->SetWindowText(content.Left(start) + text + content.Mid(end));
        return;
    }
    // TRUE lets the user undo the replacement.
    m_pEdit->SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

void CCharToolbarDlg::OnFormatCommand(UINT nID)
{
    ApplyFormatCode(nID);
}

// The start and end read here are positions in the text before any insertion; each branch derives
// its caret from them by adding the length it put in.
void CCharToolbarDlg::ApplyFormatCode(UINT nID)
{
    UpdateData(TRUE);
    long start = 0, end = 0;
    GetEditSel(start, end);
    long caret = 0;
    switch (nID)
    {
    case ID_CHAR_SPECIAL:
    {
        CString chosen;
        {
            // The block ends the resource override, the hiding and the picker before the text is
            // touched. Cancel leaves the text and selection as they were.
            CAcModuleResourceOverride resources;
            XPushAutoHide hide(this);
            CCharDlg dlg(this);
            if (dlg.DoModal() != IDOK)
                return;
            chosen = dlg.m_csChar;
        }
        if (chosen.IsEmpty())
            return;
        ReplaceEditSel(chosen);
        caret = start + BoxWidth(chosen);
        break;
    }
    case ID_CHAR_SUBSCRIPT:
    case ID_CHAR_SUPERSCRIPT:
    case ID_CHAR_CIRCLED:
    {
        if (start == end)
        {
            AfxMessageBox(L"请先在文字框中选择字符!");
            return;
        }
        const wchar_t* code = nID == ID_CHAR_SUBSCRIPT ? L"^L" : nID == ID_CHAR_SUPERSCRIPT ? L"^U" : L"^C";
        // The code goes in on both sides of the selection. The first insertion shifts the end by
        // two, hence end + 2, and the second adds two more. In "m2" with 1 to 2 selected,
        // superscript gives "m^U2", then "m^U2^U" by inserting at 4, and the caret lands at 6.
        SetEditSel(start, start);
        ReplaceEditSel(code);
        SetEditSel(end + 2, end + 2);
        ReplaceEditSel(code);
        caret = end + 4;
        break;
    }
    case ID_CHAR_DEGREE:
    case ID_CHAR_PLUSMINUS:
    case ID_CHAR_DIAMETER:
    case ID_CHAR_PERCENT:
    {
        static const wchar_t* const codes[] = {L"%%d", L"%%p", L"%%c", L"%%%"};
        // The table relies on these four commands being consecutive and in this order: 32777 -
        // 32775 = 2 selects "%%c". Each code is three characters long, which the caret step
        // assumes.
        ReplaceEditSel(codes[nID - ID_CHAR_DEGREE]);
        caret = start + 3;
        break;
    }
    case ID_CHAR_STEEL1:
    case ID_CHAR_STEEL2:
    case ID_CHAR_STEEL3:
    case ID_CHAR_STEEL4:
    {
        // The grades are compared one by one because ID_CHAR_SAVE sits between the third and the
        // fourth, so an index by difference would not fit.
        const wchar_t* code = nID == ID_CHAR_STEEL1   ? L"^1"
                              : nID == ID_CHAR_STEEL2 ? L"^2"
                              : nID == ID_CHAR_STEEL3 ? L"^3"
                                                      : L"^4";
        ReplaceEditSel(code);
        caret = start + 2;
        break;
    }
    case ID_CHAR_PICKTEXT:
        if (IsPrompt())
        {
            // The command waiting beside the dialog does the pick once its
            // prompt has ended.
            m_nRequest = 1;
            ZorExport::PostCommand(L"` ", false);
        }
        else
        {
            CString picked;
            if (PickScreenText(picked))
                caret = start + picked.GetLength();
            if (AcDrawingView* view = acedGetAcadDwgView())
                view->SetFocus();
        }
        break;
    case ID_CHAR_UNDERLINE:
        // Underlining inserts nothing and restores its own selection, so the caret step below must
        // be skipped.
        ToggleUnderline();
        return;
    default:
        break;
    }

    if (IsCombo())
    {
        auto* combo = static_cast<CComboBox*>(m_pEdit);
        UpdateData(TRUE);
        // The edited text must be a row before it can be selected; a new one goes in at the top.
        // SetCurSel rewrites the edit part, so the caret is set after it.
        int row = combo->FindStringExact(-1, m_csText);
        if (row < 0)
            row = combo->InsertString(0, m_csText);
        combo->SetCurSel(row);
        combo->SetEditSel(caret, caret);
    }
    else
        SetEditSel(caret, caret);
}

// Works on a rich edit box with a non-empty selection; for anything else it returns without a
// change.
void CCharToolbarDlg::ToggleUnderline()
{
    auto* box = dynamic_cast<CRichEditCtrl*>(m_pEdit);
    long start = 0, end = 0;
    GetEditSel(start, end);
    if (!box || start == end)
        return;
    UpdateData(TRUE);
    CHARFORMAT cf{};
    cf.cbSize = sizeof(cf);
    box->GetSelectionCharFormat(cf);
    // The mask limits the change to underlining, so font, size and other effects of the selected
    // text stay as they are.
    cf.dwMask = CFM_UNDERLINE;
    cf.dwEffects = (cf.dwEffects & CFE_UNDERLINE) ? 0 : CFE_UNDERLINE;
    box->SetSelectionCharFormat(cf);
    box->SetFocus();
    box->SetSel(start, end);
    box->Invalidate();
}

bool CCharToolbarDlg::PickScreenText(CString& picked)
{
    // Withdraws the request as the pick starts, so it does not stay pending if the pick is
    // cancelled.
    m_nRequest = -1;
    XPushAutoHide hide(this);
    long start = 0, end = 0;
    // The selection is noted before the pick and set again before the replacement, so that the
    // text lands where the user had marked it.
    GetEditSel(start, end);
    BeginEditorCommand();
    bool put = false;
    TEntitySet ent;
    TADSGePoint3d pt;
    TRBList filter(0, L"ZOR_*,TEXT");
    if (SelectEntity(L"\n屏幕拾取文字内容：", ent, filter, &pt) == RTNORM)
    {
        // The pick point comes in user coordinates, while the hit test takes world coordinates.
        const TADSGePoint3d world = UcsToWcs(pt, 0);
        std::unique_ptr<TSubText> piece(HitTestOnText(ent.GetId(), world));
        // With no piece under the point, picked and the edit box stay unchanged and the result is
        // false.
        if (piece)
        {
            picked = piece->GetText();
            SetEditSel(start, end);
            ReplaceEditSel(picked);
            put = true;
        }
    }
    // Closes BeginEditorCommand on every outcome, cancelled picks included.
    CompleteEditorCommand();
    return put;
}
