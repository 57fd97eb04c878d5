/*
 * Holds the user's choices for the conversion and decides from an entity's layer name alone
 * whether it survives. The ticks travel from the controls to the members through UpdateData, then
 * BuildUntickedLayers derives the list that KeepTest reads, so that order has to hold before a
 * test. OnOK prepares this for the command that runs after the dialog, and the preview prepares it
 * for itself. The move buttons change layers in the drawing at once and so change what a later
 * test answers. Both the preview and the move buttons hide the dialog while the user picks and
 * bring it back at the end.
 */
#include "commands/ConditionDrawingDlg.h"

#include "platform/host/ads.h"
#include "platform/host/editor.h"
#include "platform/host/entity.h"
#include "platform/host/selection.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"
#include "platform/win/crt.h"

#include <cwchar>

// The extern declaration in the header gives this constant external linkage; without it a
// namespace-scope const would be local to this source.
const wchar_t* const kKeepLayer = L"ZOR_保留";

namespace
{
// Must stay the same name as the one the conversion compares with, or the preview would show a
// different result.
constexpr const wchar_t* kPubWall = L"PUB_WALL";
constexpr const wchar_t* kRangePrompt = L"\n请选择建筑图范围<整张图>";
constexpr const wchar_t* kBackPrompt = L"\n按右键或回车返回对话框。";

// A null name matches nothing, not even another null. Case is ignored, as the host does with layer
// names.
bool SameLayer(const wchar_t* a, const wchar_t* b)
{
    return a && b && _wcsicmp(a, b) == 0;
}

// Group code 8 of an entity's data is its layer name.
CString LayerOf(const TEntitySet& ent)
{
    CString layer;
    ent.GetData(8, layer);
    return layer;
}

// The standard layer of each category, in the order of CLoadZorDlg::Category.
const wchar_t* CategoryLayer(int category)
{
    switch (category)
    {
    case CLoadZorDlg::kColumns:
        return LAY_COLU;
    case CLoadZorDlg::kAxisLines:
        return LAY_AXIS;
    case CLoadZorDlg::kSaniware:
        return LAY_SANIWARE;
    case CLoadZorDlg::kTitleFrames:
        return L"PUB_TITLE";
    case CLoadZorDlg::kRooms:
        return LAY_SPACE;
    case CLoadZorDlg::kStairs:
        return LAY_STAIR;
    case CLoadZorDlg::kWalls:
        return LAY_WALL;
    case CLoadZorDlg::kOpenings:
        return LAY_WIN;
    case CLoadZorDlg::kAxisLabels:
        return LAY_DIMAX;
    case CLoadZorDlg::kTexts:
        return L"PUB_TEXT";
    case CLoadZorDlg::kDimensions:
        return L"PUB_DIM";
    default:
        return L"";
    }
}

// Builds the dialog in code instead of loading it from a resource; positions and sizes are in
// dialog units.
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_LOADZOR;
    t.caption = L"转条件图";
    t.cx = 200;
    t.cy = 267;
    t.items.push_back(label(-1, L"需要保留图层", 10, 8, 60, 8));
    t.items.push_back(label(-1, L"璇枢图层", 120, 8, 50, 8));
    // A name made of "#" and a number refers to a resource by ordinal, so this must match
    // IDB_LZ_HEADINGS, 6138.
    t.items.push_back(control(-1, L"STATIC", L"#6138", SS_BITMAP, 72, 4, 40, 14));
    struct Row
    {
        int id;
        const wchar_t* caption;
        const wchar_t* layer;
    };
    // The layer column is only a label for the user. The test uses CategoryLayer, so a changed
    // layer has to be changed in both places.
    const Row rows[] = {
        {IDC_LZ_AXISLINES, L"轴线", L"DOTE"},     {IDC_LZ_AXISLABELS, L"轴标", L"AXIS"},
        {IDC_LZ_WALLS, L"墙线", L"WALL"},         {IDC_LZ_OPENINGS, L"门窗", L"WINDOW"},
        {IDC_LZ_COLUMNS, L"柱子", L"COLUMN"},     {IDC_LZ_STAIRS, L"楼梯", L"STAIR"},
        {IDC_LZ_ROOMS, L"房间", L"SPACE"},        {IDC_LZ_SANIWARE, L"洁具", L"LVTRY"},
        {IDC_LZ_DIMENSIONS, L"标注", L"PUB_DIM"}, {IDC_LZ_TITLES, L"图框", L"PUB_TITLE"},
        {IDC_LZ_TEXTS, L"文字", L"PUB_TEXT"},
    };
    // Eleven rows, 12 units apart, run from 20 to 140, and the last tick box ends at 150, just
    // above the group box at 156. A twelfth row would start at 152 and run into it.
    short y = 20;
    for (const Row& r : rows)
    {
        t.items.push_back(checkBox(r.id, r.caption, 10, y, 60, 10));
        t.items.push_back(label(-1, r.layer, 120, y + 1, 60, 8));
        y = static_cast<short>(y + 12);
    }
    t.items.push_back(groupBox(-1, L"修正非璇枢图元", 6, 156, 188, 58));
    t.items.push_back(checkBox(IDC_LZ_WHOLELAYER, L"同层整体修改", 12, 166, 80, 10));
    t.items.push_back(pushButton(IDC_LZ_TOAXISLABELS, L"改为轴标层 >", 12, 178, 56, 12));
    t.items.push_back(pushButton(IDC_LZ_TOWALLS, L"改为墙线层 >", 72, 178, 56, 12));
    t.items.push_back(pushButton(IDC_LZ_TOOPENINGS, L"改为门窗层 >", 132, 178, 56, 12));
    t.items.push_back(pushButton(IDC_LZ_TOCOLUMNS, L"改为柱子层 >", 12, 192, 56, 12));
    t.items.push_back(pushButton(IDC_LZ_TOSTAIRS, L"改为楼梯层 >", 72, 192, 56, 12));
    t.items.push_back(pushButton(IDC_LZ_TOTEXTS, L"改为文字层 >", 132, 192, 56, 12));
    t.items.push_back(pushButton(IDC_LZ_TOKEEPLAYER, L"建筑保留层 >", 100, 165, 88, 12));
    t.items.push_back(checkBox(IDC_LZ_THINWALLS, L"墙线变细", 12, 216, 60, 10));
    t.items.push_back(checkBox(IDC_LZ_HOLLOWCOLUMNS, L"柱子空心", 100, 216, 60, 10));
    t.items.push_back(groupBox(-1, L"提示", 6, 4 + 224, 94, 20));
    t.items.push_back(
        label(-1, L"点击“改**层”按钮，可使非璇枢图层上的图元整体或个别设置为璇枢图层。", 10, 234, 88, 16));
    t.items.push_back(groupBox(-1, L"设置", 104, 228, 90, 22));
    // WS_GROUP starts the radio group that DDX_Radio counts from: this button is 0 and the next is
    // 1.
    t.items.push_back(radioButton(IDC_LZ_DELETEOTHERS, L"删除其它图层图元", 108, 236, 84, 6, WS_GROUP));
    t.items.push_back(radioButton(IDC_LZ_KEEPOTHERS, L"保留其它图层图元", 108, 243, 84, 6));
    // WS_GROUP here ends the radio group before it.
    t.items.push_back(pushButton(IDC_LZ_PREVIEW, L"<  预演", 6, 252, 50, 12, WS_GROUP));
    t.items.push_back(defPushButton(IDOK, L"转条件图", 84, 252, 50, 12));
    t.items.push_back(pushButton(IDCANCEL, L"取消", 144, 252, 50, 12));
    zmfc::RegisterDialogTemplate(t);
}

// Answers the prompt that a preview leaves waiting; Enter, the right button
// or any text goes on.
void WaitForReturn()
{
    // The answer and the status are both dropped, so Esc goes on as well and the preview still
    // reaches the step that shows the entities again.
    wchar_t answer[256] = L"";
    acedGetString(0, kBackPrompt, answer, 256);
}
} // namespace

// One move button: the entity types it offers, the layer it moves them to
// and its prompt.
struct CLoadZorDlg::MoveButton
{
    const wchar_t* types; // comma list for the "or" filter; null: any type
                          // (the keep layer)
    const wchar_t* layer;
    const wchar_t* prompt;
};

BEGIN_MESSAGE_MAP(CLoadZorDlg, CDialog)
ON_BN_CLICKED(IDC_LZ_TOAXISLABELS, &CLoadZorDlg::OnToAxisLabels)
ON_BN_CLICKED(IDC_LZ_TOWALLS, &CLoadZorDlg::OnToWalls)
ON_BN_CLICKED(IDC_LZ_TOOPENINGS, &CLoadZorDlg::OnToOpenings)
ON_BN_CLICKED(IDC_LZ_TOCOLUMNS, &CLoadZorDlg::OnToColumns)
ON_BN_CLICKED(IDC_LZ_TOSTAIRS, &CLoadZorDlg::OnToStairs)
ON_BN_CLICKED(IDC_LZ_TOTEXTS, &CLoadZorDlg::OnToTexts)
ON_BN_CLICKED(IDC_LZ_TOKEEPLAYER, &CLoadZorDlg::OnToKeepLayer)
ON_BN_CLICKED(IDC_LZ_PREVIEW, &CLoadZorDlg::OnPreview)
END_MESSAGE_MAP()

CLoadZorDlg::CLoadZorDlg(CWnd* pParent)
    : CDialog(IDD_LOADZOR, pParent), m_bColumns(1),
      m_bAxisLines(g_nProductId == 15 || g_nProductId == 5 ? 1 : 0), m_bSaniware(1), m_bTitleFrames(1),
      m_bRooms(1), m_bStairs(1), m_bWalls(1), m_bOpenings(1), m_bAxisLabels(1), m_bWholeLayer(1),
      m_bDimensions(0), m_bTexts(1), m_nOtherLayers(1), m_bHollowColumns(1), m_bThinWalls(1)
{
    // The base class was given only the number IDD_LOADZOR, so the template has to be registered
    // before DoModal needs it.
    RegisterTemplate();
}

CLoadZorDlg::~CLoadZorDlg() = default;

void CLoadZorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_LZ_COLUMNS, m_bColumns);
    DDX_Check(pDX, IDC_LZ_AXISLINES, m_bAxisLines);
    DDX_Check(pDX, IDC_LZ_SANIWARE, m_bSaniware);
    DDX_Check(pDX, IDC_LZ_TITLES, m_bTitleFrames);
    DDX_Check(pDX, IDC_LZ_ROOMS, m_bRooms);
    DDX_Check(pDX, IDC_LZ_STAIRS, m_bStairs);
    DDX_Check(pDX, IDC_LZ_WALLS, m_bWalls);
    DDX_Check(pDX, IDC_LZ_OPENINGS, m_bOpenings);
    DDX_Check(pDX, IDC_LZ_AXISLABELS, m_bAxisLabels);
    DDX_Check(pDX, IDC_LZ_WHOLELAYER, m_bWholeLayer);
    DDX_Check(pDX, IDC_LZ_DIMENSIONS, m_bDimensions);
    DDX_Check(pDX, IDC_LZ_TEXTS, m_bTexts);
    // Stores the position within the group, not a control id: 0 deletes other layers, 1 keeps
    // them, which is the value KeepTest compares with.
    DDX_Radio(pDX, IDC_LZ_DELETEOTHERS, m_nOtherLayers);
    DDX_Check(pDX, IDC_LZ_HOLLOWCOLUMNS, m_bHollowColumns);
    DDX_Check(pDX, IDC_LZ_THINWALLS, m_bThinWalls);
}

BOOL CLoadZorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

void CLoadZorDlg::OnOK()
{
    // A failed exchange leaves the dialog open with the user's input.
    if (!UpdateData(TRUE))
        return;
    // The command calls KeepTest after the dialog has closed, so the list must be ready by now.
    BuildUntickedLayers();
    CDialog::OnOK();
}

void CLoadZorDlg::OnCancel()
{
    CDialog::OnCancel();
}

// Links a category to its tick, so that loops can run over the enum instead of naming each member.
int CLoadZorDlg::Tick(Category category) const
{
    switch (category)
    {
    case kColumns:
        return m_bColumns;
    case kAxisLines:
        return m_bAxisLines;
    case kSaniware:
        return m_bSaniware;
    case kTitleFrames:
        return m_bTitleFrames;
    case kRooms:
        return m_bRooms;
    case kStairs:
        return m_bStairs;
    case kWalls:
        return m_bWalls;
    case kOpenings:
        return m_bOpenings;
    case kAxisLabels:
        return m_bAxisLabels;
    case kTexts:
        return m_bTexts;
    case kDimensions:
        return m_bDimensions;
    // kNoCategory and kCategoryCount count as unticked.
    default:
        return 0;
    }
}

void CLoadZorDlg::BuildUntickedLayers()
{
    // A preview may already have filled the list; without the reset, layers ticked since then
    // would still be refused.
    m_lstUntickedLayers.Reset();
    for (int c = 0; c < kCategoryCount; ++c)
        if (!Tick(static_cast<Category>(c)))
            m_lstUntickedLayers.Append(ZorExport::WStrNew(CategoryLayer(c)));
}

bool CLoadZorDlg::KeepTest(const wchar_t* layer, Category* category) const
{
    if (category)
        *category = kNoCategory;
    if (!layer)
        return false;
    // These layers survive even with "删除其它图层图元" chosen. They report no category, so the command
    // does not treat their entities as columns, walls or openings.
    if (SameLayer(layer, LAY_TEXT) || SameLayer(layer, kKeepLayer) || SameLayer(layer, LAY_BALCONY))
        return true;
    for (int c = 0; c < kCategoryCount; ++c)
    {
        if (Tick(static_cast<Category>(c)) && SameLayer(layer, CategoryLayer(c)))
        {
            if (category)
                *category = static_cast<Category>(c);
            return true;
        }
    }
    // With axis lines and dimensions unticked, the list holds LAY_AXIS and PUB_DIM. An entity on
    // PUB_DIM is found there and dropped, while one on a layer such as FURNITURE is not found and
    // stays. Under "删除其它图层图元" the FURNITURE entity goes too.
    if (m_nOtherLayers == 1)
        return m_lstUntickedLayers.Index(layer, 1) < 0;
    return false;
}

bool CLoadZorDlg::AskRange(TPickEntSet& range)
{
    const int status = SelectEntities(kRangePrompt, range);
    // Esc takes back the request; Enter and other answers mean the whole
    // drawing.
    if (status == RTCAN)
    {
        // The caller gets an empty set even if something was picked before Esc.
        range = TPickEntSet();
        return false;
    }
    if (status != RTNORM)
        range.Get(L"X");
    return true;
}

void CLoadZorDlg::HideForPick()
{
    // Falls back to the host's main frame when the dialog has no parent; ShowAfterPick must choose
    // the same window.
    CWnd* parent = GetParent();
    if (!parent)
        parent = acedGetAcadFrame();
    // A modal dialog keeps its owner disabled, and a disabled window takes no input. It is enabled
    // and activated before the dialog hides, so that Windows does not hand activation to some
    // other window.
    parent->EnableWindow(TRUE);
    parent->SetFocus();
    parent->SetActiveWindow();
    ShowWindow(SW_HIDE);
}

void CLoadZorDlg::ShowAfterPick()
{
    CWnd* parent = GetParent();
    if (!parent)
        parent = acedGetAcadFrame();
    // Disabling the owner again restores the modal state; each HideForPick needs this counterpart.
    parent->EnableWindow(FALSE);
    EnableWindow(TRUE);
    SetActiveWindow();
    ShowWindow(SW_SHOW);
}

// Picks are gathered first and the layer changes are made only when the loop ends, which is why
// Esc can drop them without undoing anything in the drawing.
void CLoadZorDlg::MoveToLayer(const MoveButton& button)
{
    // Brings m_bWholeLayer up to date with the tick box before the picks use it.
    UpdateData(TRUE);
    HideForPick();

    // The move buttons offer their entity types on any layer; the keep-layer
    // button offers any entity and starts from what the keep layer holds.
    const bool keepLayer = button.types == nullptr;
    TRBList typeFilter;
    if (!keepLayer)
        typeFilter.Append(0, button.types);
    TPickEntSet candidates;
    if (keepLayer)
        candidates.Get(L"X", TRBList(8, button.layer));
    else
        candidates.Get(L"X", typeFilter);
    // What already lies on the target layer shows highlighted, so that the
    // user sees what is recognised.
    TPickEntSet highlighted;
    // For the keep layer each candidate already lies on it, so the whole set is highlighted.
    for (int i = 0; i < candidates.Length(); ++i)
        if (SameLayer(LayerOf(candidates[i]), button.layer))
            highlighted += candidates[i];
    highlighted.Redraw(3);

    TPickEntSet toMove;
    for (;;)
    {
        TEntitySet picked;
        const int status = SelectEntity(button.prompt, picked, keepLayer ? nullptr : typeFilter.get());
        if (status == RTNORM)
        {
            TPickEntSet taken;
            // With the walls button, picking a LINE on layer A-WALL takes the ZOR_WALL,
            // LWPOLYLINE, LINE and ARC entities of A-WALL. A TEXT there is not a candidate and
            // stays. The keep-layer button takes just the entity picked.
            if (!keepLayer && m_bWholeLayer)
            {
                const CString layer = LayerOf(picked);
                for (int i = 0; i < candidates.Length(); ++i)
                    if (SameLayer(LayerOf(candidates[i]), layer))
                        taken += candidates[i];
            }
            taken += picked;
            taken.Redraw(3);
            toMove += taken;
            if (keepLayer)
                highlighted += picked;
            continue;
        }
        // Esc takes back every pick of this round.
        if (status != RTCAN)
        {
            // Setting a layer by name fails when the drawing has no such layer, so it is prepared
            // before the first entity is moved.
            InitLayer(button.layer, 1);
            for (AcDbObjectId id : toMove.Ids())
            {
                TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForWrite);
                // An entity that does not open for write, as on a locked layer, is passed over and
                // the rest still move.
                if (ent)
                    ent->setLayer(button.layer, true);
            }
        }
        break;
    }

    highlighted.Redraw(4);
    ShowAfterPick();
}

void CLoadZorDlg::OnToAxisLabels()
{
    // KeepTest looks for axis labels on LAY_DIMAX, so what is moved here counts as an axis label
    // only while that constant and this literal name the same layer.
    MoveToLayer({L"ZOR_AXIS_LABEL,ZOR_DIMENSION,DIMENSION,LINE,TEXT,CIRCLE,INSERT", L"AXIS",
                 L"\n请选择需要转化为璇枢识别的轴标(璇枢轴标已被虚显, ESC取消已修改操作):<确定>"});
}

void CLoadZorDlg::OnToWalls()
{
    MoveToLayer({L"ZOR_WALL,LWPOLYLINE,LINE,ARC", LAY_WALL,
                 L"\n请选择需要转化为璇枢识别的墙线(璇枢墙线已被虚显, ESC取消已修改操作):<确定>"});
}

void CLoadZorDlg::OnToOpenings()
{
    MoveToLayer({L"ZOR_OPENING,LWPOLYLINE,LINE,ELLIPSE,ARC,INSERT", LAY_WIN,
                 L"\n请选择需要转化为璇枢识别的门窗(璇枢门窗已被虚显, ESC取消已修改操作):<确定>"});
}

void CLoadZorDlg::OnToColumns()
{
    MoveToLayer({L"ZOR_COLUMN,LWPOLYLINE,LINE,INSERT", LAY_COLU,
                 L"\n请选择需要转化为璇枢识别的柱子(璇枢柱子已被虚显, ESC取消已修改操作):<确定>"});
}

void CLoadZorDlg::OnToStairs()
{
    // As with the axis labels, this literal has to agree with LAY_STAIR for the stairs category to
    // find the entities.
    MoveToLayer({L"ZOR_LINESTAIR,ZOR_ARCSTAIR,ZOR_RECTSTAIR,LWPOLYLINE,LINE", L"STAIR",
                 L"\n请选择需要转化为璇枢识别的楼梯(璇枢楼梯已被虚显, ESC取消已修改操作):<确定>"});
}

void CLoadZorDlg::OnToTexts()
{
    MoveToLayer({L"ZOR_TEXT,ZOR_MTEXT,MTEXT,TEXT", L"PUB_TEXT",
                 L"\n请选择需要转化为璇枢识别的文字(璇枢文字已被虚显, ESC取消已修改操作):<确定>"});
}

void CLoadZorDlg::OnToKeepLayer()
{
    // The null type list selects the keep-layer branch: any entity may be picked, and the
    // whole-layer tick has no effect.
    MoveToLayer(
        {nullptr, kKeepLayer, L"\n请选择需要保留的图元(璇枢建筑保留图元已被虚显, ESC取消已修改操作):<确定>"});
}

void CLoadZorDlg::OnPreview()
{
    UpdateData(TRUE);
    // KeepTest reads this list, and the ticks may have changed since it was last built.
    BuildUntickedLayers();
    HideForPick();

    // This range serves the preview alone; the conversion asks for its own after OK.
    TPickEntSet range;
    if (AskRange(range))
    {
        // Hatches keep their associativity: nothing is erased here, and a
        // Cancel afterwards must leave the drawing as it was.
        TPickEntSet hidden;
        for (int i = 0; i < range.Length(); ++i)
        {
            const TEntitySet ent = range[i];
            const CString layer = LayerOf(ent);
            bool keep = KeepTest(layer);
            // Repeats the conversion's removal of wall fill from the kept entities, so that the
            // preview agrees with it.
            if (keep && m_bThinWalls && SameLayer(layer, kPubWall))
                keep = false;
            if (keep)
                continue;
            // Only what is visible now is hidden and shown again, so that an
            // entity hidden before the preview stays hidden after it.
            TAcDbObjectPtr<AcDbEntity> obj(ent.GetId(), AcDb::kForRead);
            if (obj && obj->visibility() == AcDb::kVisible)
                hidden += ent;
        }
        // The first wait shows what would remain, the second the plan restored. Both calls must
        // get the same set, or something would stay hidden in the drawing.
        ZorExport::MakeVisible(hidden, false);
        WaitForReturn();
        ZorExport::MakeVisible(hidden, true);
        WaitForReturn();
    }

    // Outside the condition, so the dialog also returns when the range prompt was cancelled.
    ShowAfterPick();
}
