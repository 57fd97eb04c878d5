/*
 * Edits paged multi-line text in a modal rich edit dialog and writes it to a TDbMTextNew entity.
 * The entity's text carries run codes: they are stripped into attributes that format the box on
 * loading, and built again from the box on saving. Page settings travel through
 * g_MutiRowTextMemory and two static indexes, which also keep them for the next dialog.
 * EditMTextNew loads an existing entity before the dialog opens and saves it after OK;
 * CmdPagedText shows the dialog first and then creates an entity at a picked corner. Outside these
 * conversions m_csText may hold plain text, so the coded text must be put back before
 * SaveToEntity.
 */
#include "text/MutiRowTextDlg.h"

#include "platform/host/colordlg.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/status.h"
#include "platform/host/symtab.h"
#include "platform/host/transaction.h"
#include "platform/host/view.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/zorexport_more.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/msgbox.h"
#include "platform/pipe/mtextnew.h"
#include "platform/win/sysinfo.h"
#include "text/TextResources.h"
#include "text/TextServices.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PlanAngles.h"

#include <cwchar>

// The last text may be as long as the box holds; the others are short.
TWCString g_MutiRowTextMemory[6] = {{L"0.4"}, {L"200"}, {L"", 32768}, {L"200"}, {L"7.0"}, {L"0"}};

// Static, so that the choices outlast one dialog. The alignment is an index into kAlignCodes, not
// the entity's code.
int CMutiRowTextDlg::s_nAlignIndex = 0;
int CMutiRowTextDlg::s_nLayoutIndex = 0;

namespace
{
// In the order of the alignment box's entries, left, right, centre, justified: index 1 gives 12.
// Changing one order means changing the other, since LoadFromEntity also searches this table
// backwards.
const int kAlignCodes[] = {10, 12, 11, 14};

void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_MUTIROWTEXT;
    t.caption = L"分页文字";
    t.cx = 330;
    t.cy = 157;
    // The sizing border lets the user resize the dialog; OnSize then stretches the box.
    t.style |= WS_THICKFRAME;
    const std::initializer_list<std::wstring> sizes = {L"1.0", L"2.0", L"2.5",  L"3.0",  L"3.5",
                                                       L"5.0", L"7.0", L"10.0", L"14.0", L"20.0"};
    t.items.push_back(label(-1, L"行距系数:", 4, 20, 34, 8));
    t.items.push_back(edit(IDC_MTEXT_LINESPACE, 40, 18, 28, 12, ES_AUTOHSCROLL));
    t.items.push_back(label(-1, L"文字样式:", 74, 20, 34, 8));
    t.items.push_back(comboBox(IDC_MTEXT_STYLE, 110, 18, 70, 100, CBS_DROPDOWNLIST | WS_VSCROLL));
    t.items.push_back(label(-1, L"对齐:", 186, 20, 20, 8));
    t.items.push_back(comboBox(IDC_MTEXT_ALIGN, 208, 18, 56, 100, CBS_DROPDOWNLIST,
                               {L"左对齐", L"右对齐", L"中心对齐", L"两端对齐"}));
    t.items.push_back(pushButton(IDC_MTEXT_PICKWIDTH, L"页宽<", 4, 34, 28, 12));
    t.items.push_back(edit(IDC_MTEXT_PAGEWIDTH, 34, 34, 30, 12, ES_AUTOHSCROLL));
    t.items.push_back(pushButton(IDC_MTEXT_PICKHEIGHT, L"字高<", 68, 34, 28, 12));
    t.items.push_back(comboBox(IDC_MTEXT_HEIGHT, 98, 34, 36, 100, CBS_DROPDOWN | WS_VSCROLL, sizes));
    t.items.push_back(label(-1, L"转角:", 138, 36, 20, 8));
    t.items.push_back(edit(IDC_MTEXT_ROTATION, 160, 34, 28, 12, ES_AUTOHSCROLL));
    t.items.push_back(pushButton(IDC_MTEXT_PICKPAGEHEIGHT, L"页高<", 192, 34, 28, 12));
    t.items.push_back(edit(IDC_MTEXT_PAGEHEIGHT, 222, 34, 30, 12, ES_AUTOHSCROLL));
    t.items.push_back(pushButton(IDC_MTEXT_PICKPAGEDIST, L"页间距<", 4, 50, 32, 12));
    t.items.push_back(comboBox(IDC_MTEXT_PAGEDIST, 38, 50, 36, 100, CBS_DROPDOWN | WS_VSCROLL, sizes));
    t.items.push_back(label(-1, L"排版:", 78, 52, 20, 8));
    t.items.push_back(comboBox(IDC_MTEXT_LAYOUT, 100, 50, 36, 100, CBS_DROPDOWNLIST, {L"横排", L"竖排"}));
    t.items.push_back(label(-1, L"对齐符号:", 140, 52, 34, 8));
    t.items.push_back(pushButton(IDC_MTEXT_ALIGNMARK, L"↓", 176, 50, 14, 12));
    t.items.push_back(label(-1, L"文字颜色:", 194, 52, 34, 8));
    // Owner-drawn, because m_btnColor paints the button in the current colour.
    t.items.push_back(pushButton(IDC_MTEXT_COLOR, L"A", 230, 50, 14, 12, BS_OWNERDRAW));
    t.items.push_back(pushButton(IDC_MTEXT_FINDNEXT, L"查找", 4, 66, 28, 12));
    t.items.push_back(edit(IDC_MTEXT_FIND, 34, 66, 60, 12, ES_AUTOHSCROLL));
    t.items.push_back(pushButton(IDC_MTEXT_REPLACE, L"替换", 98, 66, 28, 12));
    t.items.push_back(edit(IDC_MTEXT_REPLACEWITH, 128, 66, 60, 12, ES_AUTOHSCROLL));
    zmfc::DlgItemTemplate note =
        label(IDC_MTEXT_NOTE, L"注意：请先在文字框中选中输入位置！", 192, 68, 134, 8);
    note.hidden = true;
    t.items.push_back(note);
    // ES_WANTRETURN makes Enter break the line in the box instead of pressing the default OK
    // button.
    t.items.push_back(control(
        IDC_MTEXT_BOX, zmfc::kRichEditClass, L"",
        ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 4, 82, 322, 54));
    t.items.push_back(defPushButton(IDOK, L"确定", 218, 140, 50, 14));
    t.items.push_back(pushButton(IDCANCEL, L"取消", 274, 140, 50, 14));
    zmfc::RegisterDialogTemplate(t);
}

CString Formatted(const wchar_t* format, double value)
{
    CString s;
    s.Format(format, value);
    return s;
}

// The colour index whose colour is this RGB value; 0 when none is.
int ColorIndexOf(COLORREF rgb)
{
    // Starts at 1, so when several indexes share a colour the lowest one is returned.
    for (int i = 1; i <= 255; ++i)
        if (ZorExport::ColorToRGB(i) == rgb)
            return i;
    return 0;
}

// Returns an empty name for a null id or a record that does not open, such as an erased style;
// LoadFromEntity takes that as a deleted style.
CString StyleNameOf(AcDbObjectId id)
{
    CString name;
    AcDbTextStyleTableRecord* rec = nullptr;
    if (id.isNull() || acdbOpenObject(rec, id, AcDb::kForRead) != Acad::eOk)
        return name;
    const wchar_t* n = nullptr;
    // The pointer belongs to the record, so the name is copied before the record is closed.
    if (rec->getName(n) == Acad::eOk && n)
        name = n;
    rec->close();
    return name;
}
} // namespace

int MTextAlignmentCode(int index)
{
    // An index outside the table gives -1; TakeChoices keeps the stored index from being the -1 of
    // an empty selection.
    return index >= 0 && index < 4 ? kAlignCodes[index] : -1;
}

IMPLEMENT_DYNAMIC(CMutiRowTextDlg, CCharToolbarDlg)

BEGIN_MESSAGE_MAP(CMutiRowTextDlg, CCharToolbarDlg)
ON_BN_CLICKED(IDC_MTEXT_PICKWIDTH, &CMutiRowTextDlg::OnPickPageWidth)
ON_BN_CLICKED(IDC_MTEXT_PICKPAGEHEIGHT, &CMutiRowTextDlg::OnPickPageHeight)
ON_BN_CLICKED(IDC_MTEXT_PICKPAGEDIST, &CMutiRowTextDlg::OnPickPageDist)
ON_BN_CLICKED(IDC_MTEXT_PICKHEIGHT, &CMutiRowTextDlg::OnPickHeight)
ON_CBN_SELCHANGE(IDC_MTEXT_HEIGHT, &CMutiRowTextDlg::OnApplyHeight)
ON_CBN_KILLFOCUS(IDC_MTEXT_HEIGHT, &CMutiRowTextDlg::OnApplyHeight)
ON_BN_CLICKED(IDC_MTEXT_ALIGNMARK, &CMutiRowTextDlg::OnAlignMark)
ON_BN_CLICKED(IDC_MTEXT_COLOR, &CMutiRowTextDlg::OnChooseColor)
ON_BN_CLICKED(IDC_MTEXT_FINDNEXT, &CMutiRowTextDlg::OnFind)
ON_BN_CLICKED(IDC_MTEXT_REPLACE, &CMutiRowTextDlg::OnReplace)
ON_WM_SIZE()
ON_WM_CREATE()
ON_COMMAND_RANGE(ID_MTEXT_UNDO, ID_MTEXT_SELECTALL, &CMutiRowTextDlg::OnMenuCommand)
END_MESSAGE_MAP()

CMutiRowTextDlg::CMutiRowTextDlg(int mode, CWnd* pParent)
    : CCharToolbarDlg(IDD_MUTIROWTEXT, pParent), m_nMode(mode)
{
    // The callers keep the dialog on the stack, so it must not delete itself with its window.
    SetAutoDelete(FALSE);
    // Registered before DoModal, which needs the template of this id.
    RegisterTemplate();
    m_pEdit = &m_edtText;
}

CMutiRowTextDlg::~CMutiRowTextDlg() = default;

void CMutiRowTextDlg::DoDataExchange(CDataExchange* pDX)
{
    // Reading the dialog puts the box's plain text into m_csText and so drops the run codes. The
    // search relies on this plain text; the saving code has to build the coded text again. The
    // style, alignment and layout boxes are only attached here, and TakeChoices reads their
    // selections.
    CCharToolbarDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_MTEXT_BOX, m_edtText);
    DDX_Control(pDX, IDC_MTEXT_STYLE, m_cmbStyle);
    DDX_Control(pDX, IDC_MTEXT_ALIGN, m_cmbAlign);
    DDX_Control(pDX, IDC_MTEXT_LAYOUT, m_cmbLayout);
    DDX_Text(pDX, IDC_MTEXT_BOX, m_csText);
    DDX_Text(pDX, IDC_MTEXT_HEIGHT, m_csHeight);
    DDX_Text(pDX, IDC_MTEXT_PAGEHEIGHT, m_csPageHeight);
    DDX_Text(pDX, IDC_MTEXT_PAGEDIST, m_csPageDist);
    DDX_Text(pDX, IDC_MTEXT_PAGEWIDTH, m_csPageWidth);
    // The rotation has no member of its own: it is exchanged directly with the shared memory,
    // where SaveToEntity reads it.
    TWCString& rotation = g_MutiRowTextMemory[kMemRotation];
    DDX_Text(pDX, IDC_MTEXT_ROTATION, rotation.GetBuffer(), rotation.Capacity());
    DDX_Text(pDX, IDC_MTEXT_LINESPACE, m_csLineSpace);
    DDX_Text(pDX, IDC_MTEXT_FIND, m_csFind);
    DDX_Text(pDX, IDC_MTEXT_REPLACEWITH, m_csReplace);
}

int CMutiRowTextDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CCharToolbarDlg::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // The client size at creation; OnInitDialog compares it with the size reached by then.
    m_nCreateWidth = client.Width();
    m_nCreateHeight = client.Height();
    return 0;
}

BOOL CMutiRowTextDlg::OnInitDialog()
{
    CCharToolbarDlg::OnInitDialog();
    // From here on OnSize may move the controls; a size message that comes earlier would find them
    // not yet attached.
    m_bInit = 1;
    CRect client;
    GetClientRect(&client);
    m_nOpenWidth = client.Width();
    m_nOpenHeight = client.Height();

    // What the client area gained or lost since OnCreate: 600 wide then and 640 now makes the box
    // 40 wider and moves the buttons 40 to the right.
    const int dx = m_nOpenWidth - m_nCreateWidth;
    const int dy = m_nOpenHeight - m_nCreateHeight;
    CRect box;
    m_edtText.GetWindowRect(&box);
    ScreenToClient(&box);
    m_edtText.MoveWindow(box.left, box.top, box.Width() + dx, box.Height() + dy);
    for (CButton* button : {&m_btnOK, &m_btnCancel})
    {
        CRect r;
        button->GetWindowRect(&r);
        ScreenToClient(&r);
        button->MoveWindow(r.left + dx, r.top, r.Width(), r.Height());
    }

    TSymbolStringList styles(L"STYLE");
    for (int i = 0; i < styles.Length(); ++i)
        if (m_lstStyleNames.Index(styles[i], 1) < 0)
        {
            m_lstStyleNames.AppendCopy(styles[i]);
            m_cmbStyle.AddString(styles[i]);
        }

    m_btnColor.Attach(IDC_MTEXT_COLOR, this);
    m_btnColor.SetColor(RGB(255, 255, 255));
    m_tip.Create(this);
    m_tip.AddTool(GetDlgItem(IDC_MTEXT_COLOR), L"应用于段落文字，改变段落文字颜色");
    m_tip.SetDelayTime(200);
    m_tip.Activate(TRUE);

    long caret = 0;
    // The point is set when an existing text is edited; for a new text it stays at the origin and
    // the caret starts at 0.
    if (m_ptCursor != AcGePoint3d(0, 0, 0))
    {
        TDbMTextNew* text = nullptr;
        if (acdbOpenObject(text, m_idEntity, AcDb::kForRead) != Acad::eOk)
            return FALSE;
        int start = 0, end = 0;
        // The caret goes to the start of the word under the cursor, or stays at 0 when there is
        // none.
        if (text->GetCurWordPos(m_ptCursor, start, end))
            caret = start;
        text->close();
    }

    // A dialog opened without text offers the one saved last. That string still has its run codes,
    // so its formatting comes back too.
    if (m_csText.IsEmpty())
        m_csText = g_MutiRowTextMemory[kMemLastText].c_str();
    m_cmbAlign.SetCurSel(s_nAlignIndex);
    m_csLineSpace = g_MutiRowTextMemory[kMemLineSpace].c_str();
    m_csPageWidth = g_MutiRowTextMemory[kMemPageWidth].c_str();
    m_csPageHeight = g_MutiRowTextMemory[kMemPageHeight].c_str();
    m_csPageDist = g_MutiRowTextMemory[kMemPageDist].c_str();
    m_nLayout = s_nLayoutIndex;
    // A name not in the box gives -1, which clears the selection; TakeChoices then leaves
    // m_csStyleName unchanged.
    m_cmbStyle.SetCurSel(m_cmbStyle.FindStringExact(-1, m_csStyleName));
    m_cmbLayout.SetCurSel(m_nLayout);
    // Puts m_csText with its codes into the box, from where LoadMTextToRichEdit reads it further
    // down.
    UpdateData(FALSE);
    m_edtText.SetFocus();
    m_tip.AddTool(GetDlgItem(IDC_MTEXT_ALIGNMARK), L"应用于段落开头处，实现段落中文字对齐");

    m_csHeight = Formatted(L"%.1f", m_dCurHeight);
    SetDlgItemText(IDC_MTEXT_HEIGHT, m_csHeight);
    m_btnColor.SetColor(RGB(0, 0, 0));
    int lines = 0;
    // Adds up line lengths until they reach the caret. With 20 characters a line and the caret at
    // 230, the sum reaches 240 at 12 lines.
    for (long sum = 0; lines < m_edtText.GetLineCount() && sum < caret; ++lines)
        sum += m_edtText.LineLength(m_edtText.LineIndex(lines));
    // Leaves the caret's line a little below the top: 12 lines scroll the box by 7.
    m_edtText.LineScroll(lines - 5);
    m_edtText.CreateSolidCaret(3, 13);
    const CPoint at = m_edtText.GetCharPos(caret);
    ::SetCaretPos(at.x, at.y);

    // Done before the final SetSel, because setting the box's text again would lose the selection.
    LoadMTextToRichEdit();
    m_edtText.HideSelection(TRUE, FALSE);
    m_edtText.SetSel(caret, caret);
    m_edtText.HideSelection(FALSE, FALSE);
    // Added to the mask already set, so that the other notifications stay on.
    m_edtText.SetEventMask(m_edtText.GetEventMask() | ENM_MOUSEEVENTS);
    // Kept for PickLength, which uses it to write a single field into its control; FALSE fixes the
    // direction from member to control.
    m_pDX = std::make_unique<CDataExchange>(this, FALSE);
    // FALSE tells the dialog manager that the focus has been set here, so it does not move it to
    // the first control.
    return FALSE;
}

// ---------------------------------------------------------------- run codes

void CMutiRowTextDlg::ParseRunCodes(CString& text)
{
    // Leaves the plain text in the argument and the formatting taken out of it in m_attrs.
    text = StripRunCodes(text, m_attrs);
}

void CMutiRowTextDlg::LoadMTextToRichEdit()
{
    CString text;
    m_edtText.GetWindowText(text);
    ParseRunCodes(text);
    // Without attributes there is nothing to format, and the box keeps the text it already shows.
    if (m_attrs.Count() == 0)
        return;
    m_csText = text;
    // The plain text goes in first; formatting applied before it would be lost when the text is
    // replaced.
    m_edtText.SetWindowText(text);
    FormatRichEdit(m_edtText, text, m_attrs);
}

void CMutiRowTextDlg::SaveRichEditToMText()
{
    m_csText = RichEditToRunCodes(m_edtText);
}

// ---------------------------------------------------------------- the entity

void CMutiRowTextDlg::LoadFromEntity(TDbMTextNew* text)
{
    // Must run before DoModal, because OnInitDialog fills the fields from this memory. The values
    // also replace those remembered from earlier dialogs.
    g_MutiRowTextMemory[kMemPageDist] = Formatted(L"%.1f", text->GetPageDist(1));
    g_MutiRowTextMemory[kMemPageHeight] = Formatted(L"%.1f", text->GetPageHeight(1));
    s_nLayoutIndex = text->GetPageStyle();
    // Degrees through the float pi the pipe library's texts were made with.
    g_MutiRowTextMemory[kMemRotation] = FormatAngleByAuprec(text->GetRotation() * 180.0 / kPiF);
    const CString style = StyleNameOf(text->GetStyleId());
    if (style.IsEmpty())
        AfxMessageBox(L"文字风格已删除！");
    else
        m_csStyleName = style;
    m_csText = text->GetText();
    // The reverse of MTextAlignmentCode: code 11 gives index 2. A code outside the table leaves
    // the index as it was.
    for (int i = 0; i < 4; ++i)
        if (kAlignCodes[i] == text->GetAlignment())
            s_nAlignIndex = i;
    // The dialog shows a factor of 3.5: a line space of 1.4 is shown as 0.40, and SaveToEntity
    // multiplies it back to 1.4.
    g_MutiRowTextMemory[kMemLineSpace] = Formatted(L"%.2f", text->GetLineSpace(1) / 3.5);
    g_MutiRowTextMemory[kMemPageWidth] = Formatted(L"%.1f", text->GetPageWidth(1));
}

// Writes the dialog's members to the entity, which must be new or open for write. m_csText must
// hold the run codes by now. No control is read, so this also works after the window has closed.
void CMutiRowTextDlg::SaveToEntity(TDbMTextNew* text)
{
    // Kept before the style is checked, so the typed text is offered again even when the style
    // cannot be found.
    g_MutiRowTextMemory[kMemLastText] = m_csText;
    const AcDbObjectId style = ZorExport::GetTextStyleId(m_csStyleName);
    // Without a valid style none of the setters below runs and the entity stays as it was.
    if (style.isNull())
        return;
    text->SetStyleId(style);
    g_MutiRowTextMemory[kMemPageWidth] = m_csPageWidth;
    g_MutiRowTextMemory[kMemLineSpace] = m_csLineSpace;
    g_MutiRowTextMemory[kMemPageHeight] = m_csPageHeight;
    g_MutiRowTextMemory[kMemPageDist] = m_csPageDist;
    s_nLayoutIndex = m_nLayout;
    // Character heights live in the run codes.
    text->SetHeight(kRunDefaultHeight, 1);
    // Uses the same kPiF as LoadFromEntity, so an unchanged angle comes back apart from the
    // rounding of its text. Text that is no number counts as 0.
    text->SetRotation(wcstod(g_MutiRowTextMemory[kMemRotation], nullptr) * kPiF / 180.0);
    text->SetText(m_csText);
    text->SetPageDist(wcstod(m_csPageDist, nullptr), 1);
    text->SetPageHeight(wcstod(m_csPageHeight, nullptr), 1);
    text->SetPageStyle(s_nLayoutIndex);
    text->SetAlignment(MTextAlignmentCode(s_nAlignIndex));
    text->SetLineSpace(wcstod(m_csLineSpace, nullptr) * 3.5, 1);
    text->SetPageWidth(wcstod(m_csPageWidth, nullptr), 1);
}

// Reads the three boxes that DoDataExchange does not carry by value. It needs the live controls,
// so it has to run before the window closes.
void CMutiRowTextDlg::TakeChoices()
{
    const int align = m_cmbAlign.GetCurSel();
    // No selection is -1 and becomes the first entry, which keeps the index valid for
    // MTextAlignmentCode.
    s_nAlignIndex = align < 0 ? 0 : align;
    m_nLayout = m_cmbLayout.GetCurSel() < 0 ? 0 : m_cmbLayout.GetCurSel();
    const int style = m_cmbStyle.GetCurSel();
    if (style >= 0)
        m_cmbStyle.GetLBText(style, m_csStyleName);
}

// Writes the present state to the entity while the dialog stays open. When the entity does not
// open, as with a null id, nothing is written.
void CMutiRowTextDlg::Save()
{
    TDbMTextNew* text = nullptr;
    if (acdbOpenObject(text, m_idEntity, AcDb::kForRead) != Acad::eOk)
        return;
    if (text->upgradeOpen() == Acad::eOk)
    {
        TakeChoices();
        if (m_nMode == 0)
            LUSetVar(L"TEXTSTYLE", m_csStyleName);
        // Must come before SaveToEntity: the preceding UpdateData(TRUE) left plain text in
        // m_csText, and this puts the run codes back.
        SaveRichEditToMText();
        SaveToEntity(text);
        text->downgradeOpen();
    }
    text->close();
}

void CMutiRowTextDlg::OnOK()
{
    // Taken while the boxes still exist; the base OnOK ends the dialog.
    TakeChoices();
    // The box is read before the exchange puts its plain text into m_csText.
    const CString coded = RichEditToRunCodes(m_edtText);
    CAcUiDialog::OnOK();
    if (m_nMode == 0)
        LUSetVar(L"TEXTSTYLE", m_csStyleName);
    // Restores the coded text over the plain one from the exchange, since the callers save
    // m_csText after DoModal.
    m_csText = coded;
}

void CMutiRowTextDlg::OnCancel()
{
    CAcUiDialog::OnCancel();
}

void CMutiRowTextDlg::ApplyFormatCode(UINT nID)
{
    // Only the save button is handled here; the other toolbar codes go to the base.
    if (nID != ID_CHAR_SAVE)
    {
        CCharToolbarDlg::ApplyFormatCode(nID);
        return;
    }
    // Collects the page settings typed so far, which SaveToEntity writes.
    UpdateData(TRUE);
    long start = 0, end = 0;
    m_edtText.GetSel(start, end);
    const int firstLine = m_edtText.GetFirstVisibleLine();
    m_edtText.SetRedraw(FALSE);
    Save();
    // The queued graphics are flushed at once, so the drawing shows the saved text while the modal
    // dialog is still up.
    actrTransactionManager->queueForGraphicsFlush();
    actrTransactionManager->flushGraphics();
    acedUpdateDisplay();
    m_edtText.SetFocus();
    m_edtText.SetSel(start, end);
    m_edtText.LineScroll(firstLine - m_edtText.GetFirstVisibleLine());
    m_edtText.SetRedraw(TRUE);
}

// ---------------------------------------------------------------- picks and formats

void CMutiRowTextDlg::PickLength(const wchar_t* prompt, CString& field, int id)
{
    // Reads what was typed first, so the pick starts from the value on the screen.
    UpdateData(TRUE);
    const double scale = DocGetPScale();
    // Fields hold paper sizes and picks are in drawing units. With a scale of 100, "200" is
    // offered as 20000, and a picked 15000 comes back as "150.0".
    double value = wcstod(field, nullptr) * scale;
    BeginEditorCommand();
    // A cancelled pick is asked again; another result ends the loop.
    while (GetDistWithDefault(prompt, &value, 6) == RTCAN)
    {
    }
    CompleteEditorCommand();
    field = Formatted(L"%.1f", value / scale);
    // Writes this one control only, through the exchange made in OnInitDialog.
    DDX_Text(m_pDX.get(), id, field);
}

void CMutiRowTextDlg::OnPickPageWidth()
{
    PickLength(L"\n定义璇枢多行文字行宽", m_csPageWidth, IDC_MTEXT_PAGEWIDTH);
}

void CMutiRowTextDlg::OnPickPageHeight()
{
    PickLength(L"\n定义璇枢多行文字页高", m_csPageHeight, IDC_MTEXT_PAGEHEIGHT);
}

void CMutiRowTextDlg::OnPickPageDist()
{
    PickLength(L"\n定义璇枢多行文字页间距", m_csPageDist, IDC_MTEXT_PAGEDIST);
}

// Turns a box position into an index in the box's text. The two differ after wide characters: in
// "↓ab" the mark takes two positions, so position 2 is index 1.
int CMutiRowTextDlg::TextIndexOfPos(long pos) const
{
    CString text;
    m_edtText.GetWindowText(text);
    return IndexOfBoxPos(text, static_cast<int>(pos));
}

void CMutiRowTextDlg::SetRangeHeight(long start, long end)
{
    CHARFORMAT cf{};
    cf.cbSize = sizeof(cf);
    // Only the size is masked in, so colour and other formats in the range are kept.
    cf.dwMask = CFM_SIZE;
    cf.yHeight = RunHeightToSize(wcstod(m_csHeight, nullptr));
    // The range stays selected afterwards; callers that need another selection set it themselves.
    m_edtText.SetSel(start, end);
    m_edtText.SetSelectionCharFormat(cf);
}

void CMutiRowTextDlg::OnPickHeight()
{
    PickLength(L"\n定义璇枢多行文字字高", m_csHeight, IDC_MTEXT_HEIGHT);
    long start = 0, end = 0;
    m_edtText.GetSel(start, end);
    // With a bare caret the height goes to the character before it. At the very start there is
    // none, and the range stays empty.
    if (start == end && start > 0)
    {
        CString text;
        m_edtText.GetWindowText(text);
        const int index = IndexOfBoxPos(text, static_cast<int>(start));
        // Steps back by the character's width in the box, which is two positions for "↓".
        if (index > 0)
            start -= BoxWidth(text[index - 1]);
    }
    UpdateData(TRUE);
    SetRangeHeight(start, end);
    CHARFORMAT cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_SIZE;
    cf.yHeight = RunHeightToSize(wcstod(m_csHeight, nullptr));
    // Sets the box's default format as well, beyond the range changed above.
    m_edtText.SetDefaultCharFormat(cf);
    m_edtText.SetFocus();
    m_edtText.SetSel(start, end);
    m_edtText.Invalidate();
}

// Runs when a height is chosen from the list and when the box loses the focus, so typed heights
// are applied too.
void CMutiRowTextDlg::OnApplyHeight()
{
    long start = 0, end = 0;
    m_edtText.GetSel(start, end);
    UpdateData(TRUE);
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MTEXT_HEIGHT));
    // During CBN_SELCHANGE the edit part still holds the old text, so the new height is taken from
    // the list entry. A typed height has no list selection and comes from UpdateData.
    if (combo && combo->GetCurSel() >= 0)
        combo->GetLBText(combo->GetCurSel(), m_csHeight);
    SetRangeHeight(start, end);
    if (combo)
        combo->Invalidate();
    m_edtText.SetFocus();
    m_edtText.SetSel(start, end);
    m_edtText.Invalidate();
}

void CMutiRowTextDlg::OnAlignMark()
{
    UpdateData(TRUE);
    m_edtText.SetFocus();
    long start = 0, end = 0;
    m_edtText.GetSel(start, end);
    // TRUE lets the insertion be undone from the box's menu.
    m_edtText.ReplaceSel(L"↓", TRUE);
    // Just after the mark: it takes two positions and replaces the
    // selection, so the old end is no place for the caret.
    const long caret = start + BoxWidth(L"↓");
    m_edtText.SetSel(caret, caret);
}

void CMutiRowTextDlg::OnChooseColor()
{
    long start = 0, end = 0;
    // Remembered because the colour dialog takes the focus; the selection is put back at the end
    // even when that dialog is cancelled.
    m_edtText.GetSel(start, end);
    int colour = m_nCurColor;
    if (acedSetColorDialog(colour, true, m_nCurColor))
    {
        // m_nChosenColor is what ShowFormatAt falls back on when a character's colour matches no
        // index.
        m_nCurColor = m_nChosenColor = colour;
        const COLORREF rgb = ZorExport::ColorToRGB(colour);
        m_btnColor.SetColor(rgb);
        m_btnColor.Invalidate();
        CHARFORMAT cf{};
        cf.cbSize = sizeof(cf);
        cf.dwMask = CFM_COLOR;
        // White would not show on the paper's white; it is written as black.
        cf.crTextColor = rgb == RGB(255, 255, 255) ? RGB(0, 0, 0) : rgb;
        m_edtText.SetSelectionCharFormat(cf);
    }
    m_edtText.SetFocus();
    m_edtText.SetSel(start, end);
}

// Shows the height and colour at the caret or selection in the controls, and starts a new search
// round there.
void CMutiRowTextDlg::ShowFormatAt()
{
    long start = 0, end = 0;
    m_edtText.GetSel(start, end);
    // A wrapped search stops at this index, counted in the string and not in box positions.
    m_nWrapLimit = TextIndexOfPos(end);
    m_bWrapped = false;
    m_nFound = m_nReplaced = 0;
    long from = start, to = end;
    // A bare caret takes the format of the character before it, which is selected for the query
    // only; the old selection returns at the end.
    if (start == end && start > 0)
    {
        CString text;
        m_edtText.GetWindowText(text);
        const int index = IndexOfBoxPos(text, static_cast<int>(start));
        if (index > 0)
            from = start - BoxWidth(text[index - 1]);
        m_edtText.SetSel(from, to);
    }
    CHARFORMAT cf{};
    cf.cbSize = sizeof(cf);
    m_edtText.GetSelectionCharFormat(cf);
    // The colour dialog takes an index: the one of the character's colour,
    // else the one chosen last.
    const int index = ColorIndexOf(cf.crTextColor);
    m_nCurColor = index > 0 ? index : m_nChosenColor;
    m_btnColor.SetColor(cf.crTextColor);
    m_btnColor.Invalidate();
    m_csHeight = Formatted(L"%.1f", RunSizeToHeight(cf.yHeight));
    SetDlgItemText(IDC_MTEXT_HEIGHT, m_csHeight);
    m_edtText.SetSel(start, end);
}

BOOL CMutiRowTextDlg::PreTranslateMessage(MSG* pMsg)
{
    const bool inBox = pMsg->hwnd == m_edtText.m_hWnd && ::GetFocus() == m_edtText.m_hWnd;
    // The mouse button is up, so the selection made by a click or drag can be read.
    if (inBox && pMsg->message == WM_LBUTTONUP)
        ShowFormatAt();
    else if (inBox && pMsg->message == WM_RBUTTONDOWN)
    {
        CMenu menu;
        if (menu.LoadMenu(IDR_MTEXTMENU))
        {
            CPoint at;
            ::GetCursorPos(&at);
            if (CMenu* popup = menu.GetSubMenu(0))
                popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
        }
        // The click is consumed here, so the box does not handle it as well. The chosen item comes
        // back through OnMenuCommand.
        return TRUE;
    }
    // Goes directly to CDialog, past the classes between.
    return CDialog::PreTranslateMessage(pMsg);
}

void CMutiRowTextDlg::OnMenuCommand(UINT nID)
{
    // The message map sends the whole id range from undo to select all here; ids without a case do
    // nothing.
    switch (nID)
    {
    case ID_MTEXT_UNDO:
        m_edtText.Undo();
        break;
    case ID_MTEXT_COPY:
        m_edtText.Copy();
        break;
    case ID_MTEXT_PASTE:
        m_edtText.Paste();
        break;
    case ID_MTEXT_CUT:
        m_edtText.Cut();
        break;
    case ID_MTEXT_DELETE:
        // Replaces the selection with nothing, which can be undone.
        m_edtText.ReplaceSel(L"", TRUE);
        break;
    case ID_MTEXT_SELECTALL:
        m_edtText.SetSel(0, -1);
        break;
    default:
        break;
    }
}

void CMutiRowTextDlg::OnSize(UINT nType, int cx, int cy)
{
    CCharToolbarDlg::OnSize(nType, cx, cy);
    // Minimising and maximising are passed over without changing the stored size, so returning to
    // the former size moves nothing.
    if (nType != SIZE_RESTORED || !m_bInit)
        return;
    // Only the change since the last handled size is applied: from 640 to 690 widens the box by 50
    // and shifts both buttons by 50.
    const int dx = cx - m_nOpenWidth;
    const int dy = cy - m_nOpenHeight;
    CRect box;
    m_edtText.GetWindowRect(&box);
    ScreenToClient(&box);
    m_edtText.MoveWindow(box.left, box.top, box.Width() + dx, box.Height() + dy);
    for (CButton* button : {&m_btnOK, &m_btnCancel})
    {
        CRect r;
        button->GetWindowRect(&r);
        ScreenToClient(&r);
        button->MoveWindow(r.left + dx, r.top, r.Width(), r.Height());
    }
    // The base for the next change; without it the same growth would be added again at each
    // message.
    m_nOpenWidth = cx;
    m_nOpenHeight = cy;
}

// ---------------------------------------------------------------- find and replace

void CMutiRowTextDlg::Report()
{
    CString text = L"\n搜索完成：\t";
    CString line;
    line.Format(L"\n共找见%d个", m_nFound);
    text += line;
    line.Format(L"\n共替换%d个", m_nReplaced);
    text += line;
    AfxMessageBox(text);
    // The counts start anew for the next search.
    m_nFound = m_nReplaced = 0;
    // The caret at 0 makes the next OnFind clear m_bWrapped and begin at the top.
    m_edtText.SetSel(0, 0);
}

// Selects the next match, wraps once to the top and reports when it is back at the start. Example:
// "abcabc", searching "abc" from caret 2, finds index 3, then wraps to index 0; the third call
// meets 3 again, past the limit 2, and reports 2 found.
void CMutiRowTextDlg::OnFind()
{
    long start = 0, end = 0;
    m_edtText.GetSel(start, end);
    // A match leaves a selection, so an empty one means the caret was set anew and the search
    // starts from it. Otherwise it goes on from m_nSearchPos.
    if (start == end)
    {
        if (start == 0)
        {
            m_bWrapped = false;
            m_nWrapLimit = 0;
        }
        m_nSearchPos = m_nWrapLimit = TextIndexOfPos(start);
    }
    // Kept before UpdateData overwrites it, so that a changed search word resets the count.
    const CString previous = m_csFind;
    UpdateData(TRUE);
    if (previous.IsEmpty() || previous != m_csFind)
        m_nFound = 0;
    if (m_csFind.IsEmpty())
        return;

    // UpdateData has just put the box's plain text here, so the indexes match what is shown.
    int found = m_csText.Find(m_csFind, m_nSearchPos);
    // After the wrap, matches from the limit on have been visited already.
    if (m_bWrapped && found >= m_nWrapLimit)
        found = -1;
    if (found < 0)
    {
        if (m_bWrapped)
        {
            Report();
            return;
        }
        m_bWrapped = true;
        found = m_csText.Find(m_csFind, 0);
        if (found < 0 || found >= m_nWrapLimit)
        {
            Report();
            return;
        }
    }
    ++m_nFound;
    // Both ends are converted to box positions, which differ from string indexes after wide
    // characters.
    m_edtText.SetSel(BoxPosOfIndex(m_csText, found), BoxPosOfIndex(m_csText, found + m_csFind.GetLength()));
    // Moves on by one character, so overlapping matches count: "aa" is found twice in "aaa".
    m_nSearchPos = found + 1;
}

void CMutiRowTextDlg::OnReplace()
{
    long start = 0, end = 0;
    m_edtText.GetSel(start, end);
    // Whatever is selected is replaced, whether found or marked by hand; without a selection the
    // button only searches.
    if (start != end)
    {
        UpdateData(TRUE);
        ++m_nReplaced;
        m_edtText.ReplaceSel(m_csReplace, TRUE);
        // Selects the old span again, so that OnFind continues from m_nSearchPos; a bare caret
        // would be taken as a new starting point.
        m_edtText.SetSel(start, end);
    }
    OnFind();
}

// ---------------------------------------------------------------- edit method and command

int EditMTextNew(AcDbObjectId id)
{
    // The editor's picks echo nothing; the draughtsman's echo is his own
    // again when the method ends.
    TPushAcadVar<int, 0> echo(L"CMDECHO", 0);
    const TADSGePoint3d cursor = UcsToWcs(ZorExport::GetWcsCursor(), 0);
    CMutiRowTextDlg dlg(1, acedGetAcadFrame());
    {
        TDbMTextNew* text = nullptr;
        if (acdbOpenObject(text, id, AcDb::kForRead) != Acad::eOk)
            return RTERROR;
        // The entity's values, the cursor point and the id must be set before DoModal, as
        // OnInitDialog uses them.
        dlg.LoadFromEntity(text);
        dlg.SetCursorPoint(AcGePoint3d(cursor.x, cursor.y, cursor.z));
        dlg.SetEntity(id);
        // Closed before the dialog runs, so that Save can open the entity for write meanwhile.
        text->close();
    }
    INT_PTR result;
    {
        CAcModuleResourceOverride resources;
        result = dlg.DoModal();
    }
    // Cancel writes nothing more, but what the toolbar's save has already written stays.
    if (result != IDOK)
        return RTNONE;
    TDbMTextNew* text = nullptr;
    if (acdbOpenObject(text, id, AcDb::kForRead) != Acad::eOk)
        return RTERROR;
    if (text->upgradeOpen() != Acad::eOk)
    {
        text->close();
        return RTERROR;
    }
    // The window is gone by now; OnOK has left the choices and the coded text in the members.
    dlg.SaveToEntity(text);
    text->downgradeOpen();
    text->close();
    return RTNORM;
}

void CmdPagedText()
{
    static TWCString s_style;
    CMutiRowTextDlg dlg(0, acedGetAcadFrame());
    s_style = GetDefaultTextStyle();

    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    TSymbolStringList styles(L"STYLE", db);
    // When the default style is empty or not in this drawing, the drawing's current text style is
    // used.
    if (s_style.IsEmpty() || styles.Index(s_style, 1) < 0)
        LUGetVar(L"TEXTSTYLE", s_style.GetBuffer());

    const AcDbObjectId styleId = ZorExport::GetTextStyleId(s_style, db);
    AcDbTextStyleTableRecord* rec = nullptr;
    if (styleId.isNull() || acdbOpenObject(rec, styleId, AcDb::kForRead) != Acad::eOk)
        return;
    dlg.m_csHeight = Formatted(L"%.1f", rec->textSize());
    rec->close();
    dlg.m_csStyleName = s_style.c_str();

    INT_PTR result;
    {
        CAcModuleResourceOverride resources;
        result = dlg.DoModal();
    }
    // Without any text no corner is asked for and no entity is made.
    if (result != IDOK || dlg.m_csText.IsEmpty())
        return;

    TADSGePoint3d corner;
    // Asked before the entity is created, so a cancelled pick leaves nothing to free.
    if (ZorExport::GetPickPoint(nullptr, L"\n左上角", corner) != RTNORM)
        return;
    corner = UcsToWcs(corner, 0);
    auto* text = new TDbMTextNew();
    dlg.SaveToEntity(text);
    text->SetLocation(AcGePoint3d(corner.x, corner.y, corner.z));
    InitLayer(LAY_TEXT, 1);
    text->setLayer(LAY_TEXT);
    // SaveToEntity has set the typed angle; the UCS direction is added after it. A typed 30
    // degrees in a UCS turned by 45 gives 75 in the world.
    text->SetRotation(text->GetRotation() + AngleUcsToWcs(0));

    s_style = dlg.m_csStyleName;
    SetDefaultTextStyle(s_style);
    // Once added, the entity belongs to the drawing; a null id means it was not added and is still
    // owned here.
    if (ZorExport::AddToCurrentSpace(text, 1, nullptr).isNull())
        delete text;
}
