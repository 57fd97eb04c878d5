/*
 * Creates, changes and deletes line types of the working drawing whose names contain "LU_", with a
 * live preview. The constructor adds a temporary line type to the drawing; each edit rewrites it
 * through UpdatePreview, which draws one line with it, and DestroyWindow erases it again.
 * Selecting a row loads that line type into the members and the edits, and the create, modify and
 * delete handlers finish by selecting a row, so they pass through the same path. CmdLineTypeMan
 * locks the document and prepares the text style before the dialog, then refreshes the entities
 * that use such line types.
 */
#include "layers/LineTypeManDlg.h"

#include "frame/Globals.h"
#include "layers/LineTypeStyles.h"
#include "layers/LineTypes.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/symtab.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/zorexport_more.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/hostdlg.h"
#include "toolkit/TypedNumber.h"

#include <cmath>

namespace
{
// Does not contain "LU_", so FillList leaves the temporary line type out of the list.
const wchar_t kPreviewName[] = L"TempLineType";
const double kTextScale = 0.1;

AcDbDatabase* WorkingDb()
{
    return acdbHostApplicationServices()->workingDatabase();
}

// The dash 1 values that the manager edits; the caller has checked that the
// line type has that dash.
void SetTextDash(AcDbLinetypeTableRecord* linetype, const CString& text, double length, double gap,
                 double margin, double vertical)
{
    // The third dash has length 0, so dash and gap make up the whole pattern: 2.0 + 0.3 = 2.3 with
    // the starting values.
    linetype->setPatternLength(length + gap);
    linetype->setDashLengthAt(0, length);
    // A negative length means pen up, so a gap of 0.3 is stored as -0.3. OnItemchangedList takes
    // the absolute value when it reads it back.
    linetype->setDashLengthAt(1, -gap);
    linetype->setTextAt(1, text);
    // The offsets are stored negated as well: a margin of 0.23 and a vertical of 0.15 become
    // (-0.23, -0.15).
    linetype->setShapeOffsetAt(1, AcGeVector2d(-margin, -vertical));
}

// Sketches the pattern for the description column: the text "J" gives "----J----J----".
CString TextComments(const CString& text)
{
    CString comments;
    comments.Format(L"----%s----%s----", text.GetString(), text.GetString());
    return comments;
}

// A drawn dash, a gap holding the text in the line-type text style, and a
// dot.
void SetManagerLayout(AcDbLinetypeTableRecord* linetype, const CString& text, double length, double gap,
                      double margin, double vertical, AcDbObjectId style)
{
    linetype->setComments(TextComments(text));
    linetype->setIsScaledToFit(false);
    // The count comes first because the calls below address dashes by index, up to 2. Style, scale
    // and rotation belong to dash 1, the gap that carries the text, and the zero length of dash 2
    // makes the dot.
    linetype->setNumDashes(3);
    linetype->setShapeStyleAt(1, style);
    linetype->setShapeScaleAt(1, kTextScale);
    linetype->setShapeRotationAt(1, 0.0);
    linetype->setDashLengthAt(2, 0.0);
    SetTextDash(linetype, text, length, gap, margin, vertical);
}

// Nothing in the drawing (entities, layers, the current line type) uses it.
bool IsUnreferenced(AcDbObjectId id)
{
    AcDbObjectIdArray ids;
    ids.append(id);
    uint32_t count = 0;
    // A failed count is treated as a reference, so in doubt the callers erase nothing.
    return WorkingDb()->countHardReferences(ids, &count) == Acad::eOk && count == 0;
}
} // namespace

// The five edits share one handler, since any change redraws the whole preview. The create button
// has no entry because it arrives through the virtual OnOK.
BEGIN_MESSAGE_MAP(CLineTypeManDlg, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_LTMAN_LIST, &CLineTypeManDlg::OnItemchangedList)
ON_BN_CLICKED(IDC_LTMAN_MODIFY, &CLineTypeManDlg::OnModify)
ON_BN_CLICKED(IDC_LTMAN_DELETE, &CLineTypeManDlg::OnDelete)
ON_EN_CHANGE(IDC_LTMAN_TEXT, &CLineTypeManDlg::OnChangeEdits)
ON_EN_CHANGE(IDC_LTMAN_LENGTH, &CLineTypeManDlg::OnChangeEdits)
ON_EN_CHANGE(IDC_LTMAN_MARGIN, &CLineTypeManDlg::OnChangeEdits)
ON_EN_CHANGE(IDC_LTMAN_GAP, &CLineTypeManDlg::OnChangeEdits)
ON_EN_CHANGE(IDC_LTMAN_VERTICAL, &CLineTypeManDlg::OnChangeEdits)
END_MESSAGE_MAP()

CLineTypeManDlg::CLineTypeManDlg()
    : CDialog(IDD_LINETYPE_MAN, nullptr), m_csText(L"J"), m_dLength(2.0), m_dMargin(0.23), m_dGap(0.3),
      m_dVertical(0.15), m_preview(0)
{
    RegisterLineTypeManDlgTemplate();
    AcDbLinetypeTable* table = nullptr;
    // If the table does not open, m_bPreviewMade stays false and the preview line is drawn without
    // the pattern; the rest of the dialog still works.
    if (WorkingDb()->getLinetypeTable(table, AcDb::kForWrite) != Acad::eOk)
        return;
    // A line type of the user's that happens to bear the preview's name is
    // neither rewritten nor erased: the preview takes a name of its own.
    m_csPreviewName = kPreviewName;
    // Tries "TempLineType", then "TempLineType1" and so on up to "TempLineType999". The loop can
    // also end with a name that is taken, so the name is tested once more below.
    for (int n = 1; table->has(m_csPreviewName) && n < 1000; ++n)
        m_csPreviewName.Format(L"%s%d", kPreviewName, n);
    if (!table->has(m_csPreviewName))
    {
        auto* linetype = new AcDbLinetypeTableRecord;
        if (linetype->setName(m_csPreviewName) == Acad::eOk)
        {
            SetManagerLayout(linetype, m_csText, m_dLength, m_dGap, m_dMargin, m_dVertical,
                             ZorExport::GetTextStyleId(g_csLineTypeStyle));
            if (table->add(linetype) == Acad::eOk)
            {
                // Once added, the record belongs to the database and is closed, not deleted.
                // Clearing the pointer turns the delete below into a no-op, which then frees only
                // a record whose name or addition was refused.
                m_bPreviewMade = true;
                linetype->close();
                linetype = nullptr;
            }
        }
        delete linetype;
    }
    table->close();
}

CLineTypeManDlg::~CLineTypeManDlg() = default;

void CLineTypeManDlg::DoDataExchange(CDataExchange* pDX)
{
    // A field that fails its check leaves DoDataExchange by an exception, so the flag is reset by
    // a destructor. The old value is restored, not false, so that a nested exchange does not clear
    // the flag for the outer one.
    struct Restore
    {
        bool& flag;
        bool old;
        ~Restore() { flag = old; }
    } restore{m_bExchanging, m_bExchanging};
    // Filling an edit raises its change notification. Without the flag, UpdatePreview would read
    // all the edits back at that moment and overwrite members whose edits have not been filled
    // yet.
    m_bExchanging = true;
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LTMAN_LIST, m_lstLineType);
    DDX_Text(pDX, IDC_LTMAN_TEXT, m_csText);
    DDX_Text(pDX, IDC_LTMAN_LENGTH, m_dLength);
    DDX_Text(pDX, IDC_LTMAN_MARGIN, m_dMargin);
    DDX_Text(pDX, IDC_LTMAN_GAP, m_dGap);
    DDX_Text(pDX, IDC_LTMAN_VERTICAL, m_dVertical);
}

BOOL CLineTypeManDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_lstLineType.SetExtendedStyle(m_lstLineType.GetExtendedStyle() | LVS_EX_FULLROWSELECT |
                                   LVS_EX_GRIDLINES);
    m_lstLineType.InsertColumn(0, L"线型", LVCFMT_LEFT, 70);
    m_lstLineType.InsertColumn(1, L"说明", LVCFMT_LEFT, 120);
    FillList();
    m_preview.SetOrbitFlag(6);
    // The base call has already put the starting values into the edits, which UpdatePreview reads.
    // Until the control is attached here, UpdatePreview returns without drawing.
    if (m_preview.SubclassDlgItem(IDC_LTMAN_PREVIEW, this))
        UpdatePreview();
    // Selecting the first row replaces the starting values with those of that line type. With an
    // empty list the values from the constructor stay.
    if (m_lstLineType.GetItemCount() > 0)
        SelectRow(0);
    UpdateData(FALSE);
    return TRUE;
}

void CLineTypeManDlg::FillList()
{
    m_lstLineType.DeleteAllItems();
    AcDbLinetypeTable* table = nullptr;
    if (WorkingDb()->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbLinetypeTableIterator* it = nullptr;
    if (table->newIterator(it) == Acad::eOk)
    {
        for (it->start(); !it->done(); it->step())
        {
            AcDbLinetypeTableRecord* linetype = nullptr;
            if (it->getRecord(linetype, AcDb::kForRead) != Acad::eOk)
                continue;
            CString name = linetype->name().c_str();
            CString comments = linetype->comments().c_str();
            linetype->close();
            // The mark may stand anywhere in the name and is matched case-sensitively. The record
            // is already closed, so skipping leaves nothing open.
            if (name.Find(L"LU_") < 0)
                continue;
            int row = m_lstLineType.InsertItem(m_lstLineType.GetItemCount(), name);
            m_lstLineType.SetItemText(row, 1, comments);
        }
        delete it;
    }
    table->close();
}

void CLineTypeManDlg::SelectRow(int row)
{
    // Changing the state sends the item-changed notification, and OnItemchangedList then loads the
    // row's values. The selection mark alone would not do that.
    m_lstLineType.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_lstLineType.SetSelectionMark(row);
}

void CLineTypeManDlg::OnItemchangedList(NMHDR*, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    // The notification also comes when a row loses its selection; with nothing selected the edits
    // keep their values.
    POSITION pos = m_lstLineType.GetFirstSelectedItemPosition();
    if (!pos)
        return;
    const int row = m_lstLineType.GetNextSelectedItem(pos);
    m_lstLineType.SetHotItem(row);
    AcDbObjectId id = ZorExport::GetLinetypeIdFromString(m_lstLineType.GetItemText(row, 0));
    AcDbLinetypeTableRecord* linetype = nullptr;
    if (id.isNull() || acdbOpenObject(linetype, id, AcDb::kForRead) != Acad::eOk)
        return;
    // Only a line type that has the text dash shows its values.
    const bool hasTextDash = linetype->numDashes() >= 2;
    if (hasTextDash)
    {
        m_dLength = linetype->dashLengthAt(0);
        m_dGap = std::fabs(linetype->dashLengthAt(1));
        m_csText = linetype->textAt(1).c_str();
        AcGeVector2d offset = linetype->shapeOffsetAt(1);
        m_dMargin = std::fabs(offset.x);
        m_dVertical = std::fabs(offset.y);
    }
    linetype->close();
    if (!hasTextDash)
        return;
    // The edits must be filled before the preview is drawn, because UpdatePreview reads them back
    // into the members. In the other order the old texts would replace the values just loaded.
    UpdateData(FALSE);
    UpdatePreview();
}

void CLineTypeManDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // A gap that fits the text: wider for several characters, narrower for one.
    const int chars = m_csText.GetLength();
    bool adjusted = false;
    // "AB" with a gap of 0.3 gets a gap of 0.6 and a margin of 0.52; a single character with a gap
    // of 2.0 goes back to 0.3 and 0.23. Other combinations, such as two characters with a gap of
    // 0.4, are kept as typed.
    if (chars > 1 && m_dGap < 0.4)
    {
        m_dGap = 0.6;
        m_dMargin = 0.52;
        adjusted = true;
    }
    else if (chars == 1 && m_dGap > 1.5)
    {
        m_dGap = 0.3;
        m_dMargin = 0.23;
        adjusted = true;
    }
    // Shows the corrected numbers in the edits, so that they agree with the line type about to be
    // made.
    if (adjusted)
        UpdateData(FALSE);

    // The host refuses the plain slash and backslash in names.
    CString name = L"LU_" + m_csText;
    // Only a text that is exactly one slash or backslash gets the full-width form, and only in the
    // name: the pattern still draws the plain character.
    if (m_csText == L"/")
        name = L"LU_\xFF0F";
    else if (m_csText == L"\\")
        name = L"LU_\xFF3C";

    AcDbLinetypeTable* table = nullptr;
    if (WorkingDb()->getLinetypeTable(table, AcDb::kForWrite) != Acad::eOk)
        return;
    if (table->has(name))
    {
        // The table is open for writing, so it is closed before the message box lets other code
        // run.
        table->close();
        MessageBox(L"\n已经存在同名线型！");
        return;
    }
    AcDbObjectId style = ZorExport::GetTextStyleId(g_csLineTypeStyle);
    auto* linetype = new AcDbLinetypeTableRecord;
    linetype->setName(name);
    // A refused name leaves the new record's name empty, which is how an illegal character in the
    // text is noticed. The record is not in the database yet, so it has to be deleted here.
    if (linetype->name().empty())
    {
        table->close();
        MessageBox(L"\n线形名非法，建议使用全角！");
        delete linetype;
        return;
    }
    SetManagerLayout(linetype, m_csText, m_dLength, m_dGap, m_dMargin, m_dVertical, style);
    if (table->add(linetype) == Acad::eOk)
        linetype->close();
    else
        delete linetype;
    // FillList opens the same table for reading, which fails while it is still open for writing.
    table->close();

    FillList();
    if (m_lstLineType.GetItemCount() > 0)
        SelectRow(0);
}

void CLineTypeManDlg::OnModify()
{
    POSITION pos = m_lstLineType.GetFirstSelectedItemPosition();
    if (!pos)
        return;
    const int row = m_lstLineType.GetNextSelectedItem(pos);
    if (!UpdateData(TRUE))
        return;
    AcDbObjectId id = ZorExport::GetLinetypeIdFromString(m_lstLineType.GetItemText(row, 0));
    AcDbLinetypeTableRecord* linetype = nullptr;
    if (!id.isNull() && acdbOpenObject(linetype, id, AcDb::kForWrite) == Acad::eOk)
    {
        // A line type without the text dash is not the manager's to change.
        if (linetype->numDashes() >= 2)
        {
            // Comments, text, lengths and offsets change, while the name, text style, scale and
            // final dot stay. A line type "LU_J" given the text "K" is therefore still called
            // "LU_J".
            linetype->setComments(TextComments(m_csText));
            SetTextDash(linetype, m_csText, m_dLength, m_dGap, m_dMargin, m_dVertical);
        }
        linetype->close();
    }
    FillList();
    const int count = m_lstLineType.GetItemCount();
    // Refilling the list loses the selection, so the row at the same index is selected again, or
    // the first one if the list has become shorter.
    if (count > 0)
        SelectRow(row < count ? row : 0);
}

void CLineTypeManDlg::OnDelete()
{
    POSITION pos = m_lstLineType.GetFirstSelectedItemPosition();
    if (!pos)
        return;
    const int row = m_lstLineType.GetNextSelectedItem(pos);
    UpdateData(TRUE);
    AcDbObjectId id = GetLineTypeId(m_lstLineType.GetItemText(row, 0));
    bool erased = false;
    // Erasing a line type that is still in use would leave entities or layers pointing at an
    // erased record, so the reference count comes first.
    if (!id.isNull() && IsUnreferenced(id))
    {
        AcDbLinetypeTableRecord* linetype = nullptr;
        if (acdbOpenObject(linetype, id, AcDb::kForWrite) == Acad::eOk)
        {
            erased = linetype->erase() == Acad::eOk;
            linetype->close();
        }
    }
    if (!erased)
    {
        MessageBox(L"图中有引用该线型，不能删除！");
        return;
    }
    m_lstLineType.DeleteItem(row);
    const int count = m_lstLineType.GetItemCount();
    // The next row moves up into the freed index and is selected. After the last row is deleted,
    // say index 4 of 5, four rows remain and index 3 is taken.
    if (count > 0)
        SelectRow(row < count ? row : count - 1);
}

void CLineTypeManDlg::OnChangeEdits()
{
    UpdatePreview();
}

void CLineTypeManDlg::UpdatePreview()
{
    // Before the preview exists, and while the exchange itself fills the
    // edits, there is nothing to show yet.
    if (m_bExchanging || !m_preview.GetSafeHwnd())
        return;
    ReadEditsForPreview();
    bool hasPreviewLineType = false;
    AcDbLinetypeTable* table = nullptr;
    if (WorkingDb()->getLinetypeTable(table, AcDb::kForWrite) == Acad::eOk)
    {
        AcDbSymbolTableRecord* record = nullptr;
        // The flag makes sure that only the line type added by the constructor is rewritten, not
        // another one found under that name.
        if (m_bPreviewMade && table->getAt(m_csPreviewName, record, AcDb::kForWrite) == Acad::eOk)
        {
            if (auto* linetype = AcDbLinetypeTableRecord::cast(record);
                linetype && linetype->numDashes() >= 2)
                SetTextDash(linetype, m_csText, m_dLength, m_dGap, m_dMargin, m_dVertical);
            record->close();
            hasPreviewLineType = true;
        }
        table->close();
    }

    // The view is a little wider than the line: with a scale of 1, h is 40, the line runs from -40
    // to 40 and the view is 88 wide and 8 high.
    const double h = 40.0 * DocGetPScale();
    // The line is a local object that is not added to the drawing, so it leaves nothing behind
    // there and does not count as a use of the temporary line type.
    AcDbLine line(AcGePoint3d(-h, 0, 0), AcGePoint3d(h, 0, 0));
    line.setLayer(L"0");
    if (hasPreviewLineType)
        line.setLinetype(m_csPreviewName);
    // The scene is emptied and set up again on each call, so lines from earlier keystrokes do not
    // pile up.
    m_preview.clear();
    m_preview.init(true);
    m_preview.view()->setView(AcGePoint3d(0, 0, 1), AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0), 2.2 * h,
                              0.2 * h, AcGsView::kParallel);
    m_preview.view()->add(&line, m_preview.model());
    m_preview.Invalidate();
}

void CLineTypeManDlg::ReadEditsForPreview()
{
    GetDlgItemText(IDC_LTMAN_TEXT, m_csText);
    // The entries refer to the members themselves, so a number that reads is stored directly and
    // one that does not leaves its member alone.
    const struct
    {
        int id;
        double& value;
    } numbers[] = {
        {IDC_LTMAN_LENGTH, m_dLength},
        {IDC_LTMAN_MARGIN, m_dMargin},
        {IDC_LTMAN_GAP, m_dGap},
        {IDC_LTMAN_VERTICAL, m_dVertical},
    };
    for (const auto& n : numbers)
    {
        CString text;
        GetDlgItemText(n.id, text);
        ReadTypedNumber(text, n.value);
    }
}

void CLineTypeManDlg::ErasePreviewLineType()
{
    if (!m_bPreviewMade)
        return;
    // Cleared before anything can fail, so a second call does nothing and UpdatePreview no longer
    // touches the line type.
    m_bPreviewMade = false;
    AcDbLinetypeTable* table = nullptr;
    if (WorkingDb()->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbObjectId id;
    const bool found = table->getAt(m_csPreviewName, id) == Acad::eOk;
    table->close();
    // If something in the drawing has come to use the temporary line type, it is kept, since
    // erasing it would break that reference.
    if (!found || !IsUnreferenced(id))
        return;
    AcDbLinetypeTableRecord* linetype = nullptr;
    if (acdbOpenObject(linetype, id, AcDb::kForWrite) == Acad::eOk)
    {
        linetype->erase();
        linetype->close();
    }
}

BOOL CLineTypeManDlg::DestroyWindow()
{
    // The line type is erased and the scene emptied before the base call destroys the window the
    // preview control is attached to.
    ErasePreviewLineType();
    m_preview.clear();
    return CDialog::DestroyWindow();
}

void CollectTextLineTypeEntities(TPickEntSet& entities)
{
    // The layers with such a line type are gathered once, so the loop over the entities needs only
    // a lookup by layer name.
    TWCStringList layers;
    TSymbolStringList names(L"LAYER");
    for (int i = 0; i < names.Length(); ++i)
        if (GetLayerLineType(names[i]).Find(L"LU_") >= 0)
            layers.AppendCopy(names[i]);
    TPickEntSet all;
    if (all.Get(L"X") != RTNORM)
        return;
    for (int i = 0; i < all.Length(); ++i)
    {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, all.GetId(i), AcDb::kForRead) != Acad::eOk)
            continue;
        const bool uses = entity->linetype().find(L"LU_") != std::wstring::npos ||
                          layers.Index(entity->layer().c_str(), 1) >= 0;
        // The answer is worked out while the entity is open; after closing, only its id is needed.
        entity->close();
        if (uses)
            entities.Add(all.GetId(i));
    }
}

void CmdLineTypeMan()
{
    // The lock lasts until the function returns, so it covers the line type the dialog's
    // constructor adds as well as the refresh at the end.
    AcAxDocLock lock(WorkingDb());
    if (lock.lockStatus() != Acad::eOk)
    {
        acutPrintf(L"\n无法锁定当前图形！");
        return;
    }
    // Comes before the dialog, because its constructor already looks up the text style for the
    // temporary line type.
    InitLineTypeTextStyle();
    {
        // The inner block ends the dialog and the resource override before the entities are
        // gathered.
        CAcModuleResourceOverride resources;
        CLineTypeManDlg dlg;
        dlg.DoModal();
    }
    TPickEntSet entities;
    // Runs however the dialog was closed: its buttons change the drawing at once, and cancelling
    // does not undo that.
    CollectTextLineTypeEntities(entities);
    UpdateGraphic(entities);
}

int LispTypeLibCmd()
{
    CmdLineTypeMan();
    return 1;
}
