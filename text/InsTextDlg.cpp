/*
 * Runs a modeless phrase dialog and a command-line loop side by side. The dialog reads phrases by
 * category from the data store and keeps the current phrase and category in g_PhraseTextMemory[0]
 * and [1]. The command loop reads the dialog's fields before each step, then drags and places the
 * phrase, replaces picked texts or takes over a picked text's settings. Buttons steer the loop by
 * setting m_nMode and posting a keyword that ends the drag. The command owns the dialog object,
 * and the loop ends when the window has gone or the input is cancelled.
 */
#include "text/InsTextDlg.h"

#include "frame/Globals.h"
#include "platform/host/editor.h"
#include "platform/host/sysvars.h"
#include "platform/host/view.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"
#include "platform/win/crt.h"
#include "text/DataStore.h"
#include "text/PhraseText.h"
#include "text/TextEdJig.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/XText.h"

#include <memory>

namespace
{
// Builds the dialog template in memory under IDD_INSTEXT; Create looks the dialog up by that id.
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_INSTEXT;
    t.caption = L"插入专业文字";
    t.cx = 262;
    t.cy = 178;
    // No sort style here: OnDeletePhrase uses one index for both the box and m_lstPhraseTexts, so
    // the box must keep the order in which strings are added.
    const DWORD listStyle = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    t.items.push_back(listBox(IDC_INSTEXT_CATEGORIES, 7, 7, 70, 120, listStyle));
    t.items.push_back(listBox(IDC_INSTEXT_PHRASES, 81, 7, 174, 120, listStyle));
    t.items.push_back(edit(IDC_INSTEXT_PHRASE, 7, 131, 248, 14, ES_AUTOHSCROLL));
    t.items.push_back(groupBox(-1, L"文字参数", 7, 148, 186, 26));
    t.items.push_back(label(-1, L"对齐：", 11, 159, 22, 8));
    t.items.push_back(comboBox(IDC_INSTEXT_ALIGN, 33, 157, 48, 100, CBS_DROPDOWNLIST | WS_VSCROLL,
                               {L"左上(TL)", L"中上(TC)", L"右上(TR)", L"左中(ML)", L"正中(MC)", L"右中(MR)",
                                L"左下(BL)", L"中下(BC)", L"右下(BR)"}));
    t.items.push_back(label(-1, L"字高：", 85, 159, 22, 8));
    t.items.push_back(comboBox(IDC_INSTEXT_HEIGHT, 107, 157, 30, 100, CBS_DROPDOWN | WS_VSCROLL,
                               {L"2.5", L"3.0", L"3.5", L"5.0", L"7.0", L"10.0"}));
    t.items.push_back(label(-1, L"样式：", 139, 159, 22, 8));
    t.items.push_back(comboBox(IDC_INSTEXT_STYLE, 161, 157, 30, 100, CBS_DROPDOWNLIST | WS_VSCROLL));
    t.items.push_back(pushButton(IDC_INSTEXT_ADD, L"添加入库", 197, 148, 28, 12));
    t.items.push_back(pushButton(IDC_INSTEXT_DELETE, L"删除词汇", 227, 148, 28, 12));
    t.items.push_back(pushButton(IDC_INSTEXT_REPLACE, L"文字替换<", 197, 162, 28, 12));
    t.items.push_back(pushButton(IDC_INSTEXT_PICK, L"拾取文字<", 227, 162, 28, 12));
    zmfc::RegisterDialogTemplate(t);
}

void FocusDrawing()
{
    if (AcDrawingView* view = acedGetAcadDwgView())
        view->SetFocus();
}

void FillBox(CListBox& box, const TWCStringList& items)
{
    box.ResetContent();
    for (int i = 0; i < items.Length(); ++i)
        box.AddString(items[i]);
}

// The pattern for entity type names; the comma separates alternatives, so either type can be
// picked.
const wchar_t* const kTextFilter = L"ZOR_TEXT,TEXT";
} // namespace

IMPLEMENT_DYNAMIC(CInsTextDlg, CModelessDialog)

BEGIN_MESSAGE_MAP(CInsTextDlg, CModelessDialog)
ON_LBN_SELCHANGE(IDC_INSTEXT_CATEGORIES, &CInsTextDlg::OnSelectCategory)
ON_LBN_SELCHANGE(IDC_INSTEXT_PHRASES, &CInsTextDlg::OnSelectPhrase)
ON_WM_CLOSE()
ON_CBN_SELCHANGE(IDC_INSTEXT_STYLE, &CInsTextDlg::OnSelectStyle)
ON_BN_CLICKED(IDC_INSTEXT_ADD, &CInsTextDlg::OnAddPhrase)
ON_BN_CLICKED(IDC_INSTEXT_DELETE, &CInsTextDlg::OnDeletePhrase)
ON_BN_CLICKED(IDC_INSTEXT_REPLACE, &CInsTextDlg::OnReplaceMode)
ON_BN_CLICKED(IDC_INSTEXT_PICK, &CInsTextDlg::OnPickMode)
END_MESSAGE_MAP()

CInsTextDlg::CInsTextDlg(CWnd* pParent) : CModelessDialog(IDD_INSTEXT, pParent), m_csStyleName(g_csDimStyle)
{
    // The command owns the object and deletes it after the window.
    SetAutoDelete(FALSE);
    // Must be done before the command calls Create with the same id.
    RegisterTemplate();
}

CInsTextDlg::~CInsTextDlg() = default;

// Besides the members, this moves the phrase and the category to and from the shared
// g_PhraseTextMemory. After UpdateData(TRUE) the handlers can therefore read both from there.
void CInsTextDlg::DoDataExchange(CDataExchange* pDX)
{
    CModelessDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INSTEXT_PHRASE, m_edtPhrase);
    DDX_Control(pDX, IDC_INSTEXT_STYLE, m_cmbStyle);
    DDX_Control(pDX, IDC_INSTEXT_HEIGHT, m_cmbHeight);
    DDX_Control(pDX, IDC_INSTEXT_PHRASES, m_lstPhrases);
    DDX_Control(pDX, IDC_INSTEXT_CATEGORIES, m_lstCategories);
    TWCString& phrase = g_PhraseTextMemory[0];
    DDX_Text(pDX, IDC_INSTEXT_PHRASE, phrase.GetBuffer(), phrase.Capacity());
    DDX_LBString(pDX, IDC_INSTEXT_PHRASES, m_csSelPhrase);
    // The list box exchange needs a CString, so the category passes through a local one and is
    // written back only when the dialog is being read.
    CString category = g_PhraseTextMemory[1].c_str();
    DDX_LBString(pDX, IDC_INSTEXT_CATEGORIES, category);
    if (pDX->m_bSaveAndValidate)
        g_PhraseTextMemory[1] = category;
    DDX_CBIndex(pDX, IDC_INSTEXT_ALIGN, m_nAlignIndex);
    DDX_CBString(pDX, IDC_INSTEXT_HEIGHT, m_csHeight);
    DDX_CBIndex(pDX, IDC_INSTEXT_STYLE, m_nStyleIndex);
}

void CInsTextDlg::PostNcDestroy()
{
    CModelessDialog::PostNcDestroy();
}

BOOL CInsTextDlg::OnInitDialog()
{
    // The base call attaches the control members; the boxes cannot be filled before it.
    CModelessDialog::OnInitDialog();
    m_lstPhraseTexts.Reset();
    m_lstCategoryNames.Reset();

    DbfHandle handle;
    DbfTable* table = OpenDataStore(handle, this);
    if (table)
    {
        WalkDataStore(table,
                      [this](const SDataStoreRow& row)
                      {
                          // Each category is listed once, in the order of its first row in the
                          // group.
                          if (row.number == kPhraseGroup && m_lstCategoryNames.Index(row.name, 1) < 0)
                              m_lstCategoryNames.AppendCopy(row.name);
                          return true;
                      });
        // Closed here because RefreshPhrases opens the table again with a handle of its own.
        handle.Close();
    }

    // Style and height are filled without the table too, so that a typed
    // phrase can still be inserted.
    TSymbolStringList styles(L"STYLE");
    for (int i = 0; i < styles.Length(); ++i)
    {
        m_cmbStyle.AddString(styles[i]);
        // Style names are compared without regard to case. The index found in the symbol list is
        // used as the index in the box, so both must have the same order.
        if (_wcsicmp(styles[i], g_csDimStyle) == 0)
        {
            m_nStyleIndex = i;
            UpdateData(FALSE);
        }
    }

    FillBox(m_lstCategories, m_lstCategoryNames);
    // A remembered category that is no longer in the table falls back to the first entry.
    const int category = m_lstCategoryNames.Index(g_PhraseTextMemory[1], 1);
    m_lstCategories.SetCurSel(category >= 0 ? category : 0);

    m_csHeight.Format(L"%.1f", g_nDimHeight);
    // Selected before RefreshPhrases, whose UpdateData(TRUE) reads the height box back into
    // m_csHeight.
    m_cmbHeight.SelectString(-1, m_csHeight);

    if (table)
        RefreshPhrases();
    UpdateData(FALSE);
    return TRUE;
}

void CInsTextDlg::FillPhraseBox()
{
    FillBox(m_lstPhrases, m_lstPhraseTexts);
}

// Rebuilds the phrase list for the selected category from the table. When the table does not open,
// both the list and the box stay empty.
void CInsTextDlg::RefreshPhrases()
{
    // Brings the category just clicked into g_PhraseTextMemory[1], which the filter below compares
    // with.
    UpdateData(TRUE);
    m_lstPhraseTexts.Reset();
    m_lstPhrases.ResetContent();
    DbfHandle handle;
    DbfTable* table = OpenDataStore(handle, this);
    if (!table)
        return;
    const CString category = g_PhraseTextMemory[1].c_str();
    WalkDataStore(table,
                  [&](const SDataStoreRow& row)
                  {
                      // Takes rows of the phrase group whose category matches exactly; a phrase
                      // stored twice is shown once.
                      if (row.number == kPhraseGroup && row.name == category &&
                          m_lstPhraseTexts.Index(row.value, 1) < 0)
                          m_lstPhraseTexts.AppendCopy(row.value);
                      return true;
                  });
    FillPhraseBox();
    // Selecting from code sends no LBN_SELCHANGE, so OnSelectPhrase does not run and the phrase
    // box is not overwritten.
    m_lstPhrases.SetCurSel(0);
    handle.Close();
}

void CInsTextDlg::OnSelectCategory()
{
    RefreshPhrases();
}

void CInsTextDlg::OnSelectPhrase()
{
    UpdateData(TRUE);
    // Stored after the dialog is read and before it is written: UpdateData(TRUE) has just put the
    // old edit text here, and UpdateData(FALSE) shows the new phrase.
    g_PhraseTextMemory[0] = m_csSelPhrase;
    FocusDrawing();
    UpdateData(FALSE);
}

void CInsTextDlg::OnSelectStyle()
{
    UpdateData(TRUE);
    // The index is -1 without a selection; the name then stays as it was. PlacePhrase uses the
    // name, not the index.
    if (m_nStyleIndex >= 0 && m_nStyleIndex < m_cmbStyle.GetCount())
        m_cmbStyle.GetLBText(m_nStyleIndex, m_csStyleName);
}

bool CInsTextDlg::SelectStyle(const wchar_t* name)
{
    for (int i = 0; i < m_cmbStyle.GetCount(); ++i)
    {
        CString entry;
        m_cmbStyle.GetLBText(i, entry);
        // A null name is compared as an empty string.
        if (entry != (name ? name : L""))
            continue;
        m_nStyleIndex = i;
        m_csStyleName = entry;
        // Writes every exchanged field, so a phrase and height set by the caller beforehand appear
        // together with the style.
        UpdateData(FALSE);
        return true;
    }
    return false;
}

void CInsTextDlg::OnAddPhrase()
{
    UpdateData(TRUE);
    const wchar_t* phrase = g_PhraseTextMemory[0];
    // The list holds only the selected category, so the same phrase may still be added under
    // another one.
    if (m_lstPhraseTexts.Index(phrase, 1) >= 0)
        return;
    // The list is extended before the table is opened. If that fails, the phrase stays in the box
    // until the next RefreshPhrases.
    m_lstPhraseTexts.AppendCopy(phrase);
    FillPhraseBox();
    DbfHandle handle;
    DbfTable* table = OpenDataStore(handle, this);
    if (!table)
        return;
    AppendDataStoreRow(table, kPhraseGroup, g_PhraseTextMemory[1], phrase);
    handle.Close();
}

void CInsTextDlg::OnDeletePhrase()
{
    UpdateData(TRUE);
    const int sel = m_lstPhrases.GetCurSel();
    if (sel < 0)
        return;
    CString text;
    // The text is fetched before FillPhraseBox empties the box, since the table row is found by
    // category and phrase, not by index.
    m_lstPhrases.GetText(sel, text);
    m_lstPhraseTexts.Remove(sel);
    FillPhraseBox();
    DbfHandle handle;
    DbfTable* table = OpenDataStore(handle, this);
    if (!table)
        return;
    DeleteDataStoreRow(table, kPhraseGroup, g_PhraseTextMemory[1], text);
    handle.Close();
}

void CInsTextDlg::EnterMode(int mode, int other)
{
    // While a pick is pending a click on replace is ignored, and the other way round.
    if (m_nMode == other)
        return;
    // Set before the keyword is posted, because the command looks at the mode as soon as the drag
    // ends.
    m_nMode = mode;
    FocusDrawing();
    // The back quote is the drag's keyword: the drag ends and the command
    // reads the mode.
    ZorExport::PostCommand(L"` ", false);
}

void CInsTextDlg::OnReplaceMode()
{
    EnterMode(kReplace, kPick);
}

void CInsTextDlg::OnPickMode()
{
    EnterMode(kPick, kReplace);
}

void CInsTextDlg::OnClose()
{
    CModelessDialog::OnClose();
    // The two escapes cancel the waiting drag or pick. The command loop then either stops on the
    // cancelled input or finds the window gone in its next round.
    acedPostCommand(L"\x1b\x1b");
}

// Esc in the dialog closes it the same way, so the command does not go on
// dragging beside a dialog that has gone.
void CInsTextDlg::OnCancel()
{
    OnClose();
}

namespace
{
TADSGePoint3d ViewCentre()
{
    // If the variable cannot be read, the result is the UCS origin in world coordinates.
    TADSGePoint3d centre(0, 0, 0);
    resbuf rb{};
    if (acedGetVar(L"VIEWCTR", &rb) == RTNORM && (rb.restype == RT3DPOINT || rb.restype == RTPOINT))
        centre = TADSGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1],
                               rb.restype == RT3DPOINT ? rb.resval.rpoint[2] : 0.0);
    return UcsToWcs(centre, 0);
}

bool IsOpen(const CInsTextDlg* dlg)
{
    return dlg->GetSafeHwnd() && ::IsWindow(dlg->GetSafeHwnd());
}

// Phrase, height and style of a picked text into the dialog; the dialog
// shows them only when it has the text's style.
void TakeFromText(CInsTextDlg& dlg, TEntitySet ent, TADSGePoint3d& lastPoint)
{
    XText text(ent, 0);
    // The next drag takes the picked text's insertion point as its base.
    lastPoint = text.m_ptInsert;
    // The box holds printed millimetres; a host text's height is in
    // drawing units.
    const double height = ent.Is(L"TEXT") ? text.m_dHeight / DocGetPScale() : text.m_dHeight;
    // Example: a host text 350 units high with DocGetPScale() at 100 becomes "3.5"; PlacePhrase
    // multiplies it back to 350.
    dlg.m_csHeight.Format(L"%.1f", height);
    g_PhraseTextMemory[0] = text.m_csText;
    // Must come last, because SelectStyle writes the phrase and height set above into the dialog.
    dlg.SelectStyle(ZorExport::GetSymbolName(text.m_idStyle));
}

void ReplaceText(TEntitySet ent)
{
    // Group code 1 holds the text string; Modify then writes the changed data back to the entity.
    ent.SetData(1, static_cast<const wchar_t*>(g_PhraseTextMemory[0]));
    ent.Modify();
}

void PlacePhrase(const CInsTextDlg& dlg, const TADSGePoint3d& point)
{
    // The height is turned from printed millimetres into drawing units: 3.5 with a scale of 100
    // gives 350.
    XText text(g_PhraseTextMemory[0], point, _wtof(dlg.m_csHeight) * DocGetPScale(), g_nScaleDim,
               dlg.m_csStyleName, LAY_TEXT);
    // Angle 0 of the UCS expressed in the world, so the text runs along the UCS X axis even when
    // the UCS is turned.
    text.SetRotate(AngleUcsToWcs(0.0));
    text.LuDraw(static_cast<LUGiExplodeDrawBase::TextAlignment>(dlg.GetAlignmentCode()));
}
} // namespace

void CmdInsertPhraseText()
{
    CWnd* frame = acedGetAcadFrame();
    std::unique_ptr<CInsTextDlg> dlg = std::make_unique<CInsTextDlg>(frame);
    {
        // Resources come from this module only while the dialog is created; the block ends the
        // override before the editor runs.
        CAcModuleResourceOverride resources;
        dlg->Create(IDD_INSTEXT, frame);
    }
    dlg->ShowWindow(SW_SHOW);
    FocusDrawing();

    TADSGePoint3d lastPoint;
    {
        int osmode = 0;
        LUGetVar(L"OSMODE", &osmode);
        // Clears the bit that suspends running object snaps and adds intersection and nearest to
        // the user's own: 0x4001 becomes 0x221. The setting holds until the block is left.
        TPushAcadVar<int, 0> snap(L"OSMODE", (osmode & ~0x4000) | 0x220);
        TRBList filter(0, kTextFilter);
        for (;;)
        {
            if (!IsOpen(dlg.get()))
                break;
            // Taken anew in each round, as the view may have been panned or zoomed since.
            const TADSGePoint3d centre = ViewCentre();
            // Picks up what was typed or chosen in the dialog since the last round.
            dlg->UpdateData(TRUE);

            if (dlg->m_nMode == CInsTextDlg::kPick)
            {
                TEntitySet ent;
                if (SelectEntity(L"\n请选择要拾取的文字图元<文字插入>", ent, filter) == RTNORM)
                    TakeFromText(*dlg, ent, lastPoint);
                // Picking is done once: with or without a text, the next round inserts again.
                dlg->m_nMode = CInsTextDlg::kInsert;
                continue;
            }
            if (dlg->m_nMode == CInsTextDlg::kReplace)
            {
                TEntitySet ent;
                const int st = SelectEntity(L"\n请选择要替换的文字图元<文字插入>", ent, filter);
                // Replacing goes on from text to text. A cancel ends the whole command, while
                // another failed pick returns to inserting.
                if (st == RTCAN)
                    break;
                if (st != RTNORM)
                    dlg->m_nMode = CInsTextDlg::kInsert;
                else
                    ReplaceText(ent);
                continue;
            }

            TTextEdJig jig(dlg.get(), centre);
            jig.SetKeyword(L"`");
            jig.SetPrompt(L"\n请指定文字的插入点<退出>:");
            if (!!lastPoint)
                jig.m_ptBase = lastPoint;
            int keyword = -1;
            const int st = jig.DoIt(&keyword);
            // The back quote from EnterMode arrives here as keyword 0; the next round acts on the
            // new mode and places nothing.
            if (st == RTKWORD && keyword == 0)
                continue;
            if (st != RTNORM && st != RTKWORD)
                break;
            // A height that is no positive number would make a text nobody
            // sees; the click is refused and the drag goes on.
            if (!(_wtof(dlg->m_csHeight) > 0.0))
            {
                acutPrintf(L"\n字高“%s”不是正数，未插入文字。", dlg->m_csHeight.GetString());
                continue;
            }
            lastPoint = jig.GetPickPoint();
            PlacePhrase(*dlg, lastPoint);
        }
        // After an escape in the drawing the window is still open. It is destroyed here, before
        // the unique_ptr deletes the object.
        if (IsOpen(dlg.get()))
            dlg->DestroyWindow();
    }
}
