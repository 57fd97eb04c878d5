/*
 * Selects entities that resemble one or more reference entities and makes them the current
 * selection. A modeless dialog stays open beside the command-line prompts and writes each click
 * straight into one global options structure, which the command reads for filtering only after the
 * prompts, so changes made meanwhile still count. The options turn each reference into a list of
 * group codes and values, plus flags for colour and line type taken from the layer. A candidate
 * matches when it meets all conditions of at least one reference; the mode then keeps the matches
 * or the rest.
 */
#include "commands/FilterSelect.h"

#include "layers/ChangeLayer.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/selection.h"
#include "platform/host/view.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"
#include "toolkit/AuxLayers.h"
#include "toolkit/DbHelpers.h"

#include <climits>

SFilterSelectOptions g_filterSelectOptions;

namespace
{
constexpr int kHvacProduct = 15;
constexpr const wchar_t* kLogicalLayerTypes = L"ZOR_COMPOSING,ZOR_VPIPEDIM,ZOR_ARROW,ZOR_ELEVATION";

// The HVAC row in id order.
constexpr int kHvacBoxes[8] = {IDC_FILTER_EQUIPNAME,  IDC_FILTER_EQUIPMODEL,  IDC_FILTER_MAKER,
                               IDC_FILTER_STYLE,      IDC_FILTER_DUCTSECTION, IDC_FILTER_PIPEDN,
                               IDC_FILTER_TEXTHEIGHT, IDC_FILTER_TEXTSTYLE};

// The option each plain check box sets.
int* OptionOf(int id)
{
    // An id without a case gives null. OnFlagClicked tests for that, but OnInitDialog dereferences
    // the result directly, so an id added to its loops needs a case here first.
    SFilterSelectOptions& o = g_filterSelectOptions;
    switch (id)
    {
    case IDC_FILTER_TYPE:
        return &o.nType;
    case IDC_FILTER_LAYER:
        return &o.nLayer;
    case IDC_FILTER_COLOR:
        return &o.nColor;
    case IDC_FILTER_LINETYPE:
        return &o.nLineType;
    case IDC_FILTER_ADVANCED:
        return &o.nAdvanced;
    case IDC_FILTER_EQUIPNAME:
        return &o.nEquipName;
    case IDC_FILTER_EQUIPMODEL:
        return &o.nEquipModel;
    case IDC_FILTER_MAKER:
        return &o.nMaker;
    case IDC_FILTER_STYLE:
        return &o.nStyle;
    case IDC_FILTER_DUCTSECTION:
        return &o.nDuctSection;
    case IDC_FILTER_PIPEDN:
        return &o.nPipeDN;
    case IDC_FILTER_TEXTHEIGHT:
        return &o.nTextHeight;
    case IDC_FILTER_TEXTSTYLE:
        return &o.nTextStyle;
    default:
        return nullptr;
    }
}

void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_LUSELECTFILTER;
    t.caption = L"过滤选择";
    t.fontName = L"宋体";
    t.pointSize = 9;
    t.cx = 253;
    t.cy = 109;
    t.items.push_back(groupBox(-1, L"选择结果", 7, 4, 239, 24));
    t.items.push_back(radioButton(IDC_FILTER_INCLUDE, L"包括在选择集内", 15, 14, 80, 10, WS_GROUP));
    t.items.push_back(radioButton(IDC_FILTER_EXCLUDE, L"排除在选择集外", 110, 14, 80, 10));
    t.items.push_back(groupBox(IDC_FILTER_OPTIONS, L"过滤选项", 7, 31, 239, 72, WS_GROUP));
    t.items.push_back(checkBox(IDC_FILTER_TYPE, L"对象类型", 13, 43, 44, 10));
    t.items.push_back(checkBox(IDC_FILTER_LAYER, L"图层", 60, 43, 30, 10));
    t.items.push_back(checkBox(IDC_FILTER_COLOR, L"颜色", 93, 43, 30, 10));
    t.items.push_back(checkBox(IDC_FILTER_LINETYPE, L"线型", 126, 43, 30, 10));
    t.items.push_back(checkBox(IDC_FILTER_ADVANCED, L"高级(图块名等)", 160, 43, 82, 10));
    t.items.push_back(control(IDC_FILTER_HVACLINE, L"STATIC", L"", SS_ETCHEDHORZ, 13, 57, 227, 1));
    // Two lines, a pair of boxes to a column.
    const struct
    {
        int id;
        const wchar_t* caption;
    } hvac[8] = {{IDC_FILTER_EQUIPNAME, L"设备名称"},       {IDC_FILTER_EQUIPMODEL, L"设备型号"},
                 {IDC_FILTER_MAKER, L"厂家(VRV)"},          {IDC_FILTER_STYLE, L"样式(室内/外机)"},
                 {IDC_FILTER_DUCTSECTION, L"风管截面类型"}, {IDC_FILTER_PIPEDN, L"水管管径"},
                 {IDC_FILTER_TEXTHEIGHT, L"文字高度"},      {IDC_FILTER_TEXTSTYLE, L"文字类型"}};
    const short columns[4] = {13, 68, 135, 196};
    // i / 2 picks the column and i % 2 the line. Box 3 lands in column 1, at x = 68 and y = 63 +
    // 14 = 77, where boxes are 64 wide instead of 54.
    for (int i = 0; i < 8; ++i)
        t.items.push_back(checkBox(hvac[i].id, hvac[i].caption, columns[i / 2],
                                   static_cast<short>(63 + 14 * (i % 2)), i / 2 == 1 ? 64 : 54, 10));
    zmfc::RegisterDialogTemplate(t);
}

// The meter's range is an int; a run with more pairs moves it in
// proportion.
class TFilterMeter
{
public:
    explicit TFilterMeter(long long pairs) : m_pairs(pairs)
    {
        acedSetStatusBarProgressMeter(L"过滤中...", 0, static_cast<int>(std::min<long long>(pairs, INT_MAX)));
    }
    void Step()
    {
        // Positions start at 0. With 3,000,000,000 pairs, position 1,500,000,000 is half way and
        // is scaled to 1,073,741,823, half of INT_MAX, so the cast to int below cannot overflow.
        long long pos = m_counter++;
        if (m_pairs > INT_MAX)
            pos = static_cast<long long>(static_cast<double>(pos) / static_cast<double>(m_pairs) * INT_MAX);
        acedSetStatusBarProgressMeterPos(static_cast<int>(pos));
    }

private:
    long long m_pairs;
    long long m_counter = 0;
};

bool HasGroup(const TEntitySet& ent, int code)
{
    // Only the presence of the group matters, not its value; trying number and then text lets one
    // test serve both colour (62) and line type (6).
    CString text;
    int number = 0;
    return ent.GetData(code, number) || ent.GetData(code, text);
}

void AppendText(const TEntitySet& ref, int code, TRBList& criteria)
{
    // A group the reference lacks adds no criterion. acutBuildList reads its variable argument by
    // the type the group code implies, so the text, integer or real helper must be chosen to suit
    // the code.
    CString value;
    if (ref.GetData(code, value))
        criteria.Append(acutBuildList(code, value.GetString(), 0));
}

void AppendInt(const TEntitySet& ref, int code, TRBList& criteria)
{
    int value = 0;
    if (ref.GetData(code, value))
        criteria.Append(acutBuildList(code, value, 0));
}

void AppendReal(const TEntitySet& ref, int code, TRBList& criteria)
{
    double value = 0;
    if (ref.GetData(code, value))
        criteria.Append(acutBuildList(code, value, 0));
}

void DestroyIfOpen(CLuSelectFilterDlg& dlg)
{
    // The user may have closed the window while a prompt was waiting.
    if (dlg.m_hWnd && ::IsWindow(dlg.m_hWnd))
        dlg.DestroyWindow();
}
} // namespace

// ---------------------------------------------------------------- CLuSelectFilterDlg

IMPLEMENT_DYNAMIC(CLuSelectFilterDlg, CModelessDialog)

BEGIN_MESSAGE_MAP(CLuSelectFilterDlg, CModelessDialog)
ON_BN_CLICKED(IDC_FILTER_TYPE, &CLuSelectFilterDlg::OnFlagClicked)
ON_BN_CLICKED(IDC_FILTER_LAYER, &CLuSelectFilterDlg::OnFlagClicked)
ON_BN_CLICKED(IDC_FILTER_COLOR, &CLuSelectFilterDlg::OnFlagClicked)
ON_BN_CLICKED(IDC_FILTER_LINETYPE, &CLuSelectFilterDlg::OnFlagClicked)
ON_BN_CLICKED(IDC_FILTER_ADVANCED, &CLuSelectFilterDlg::OnAdvancedClicked)
ON_BN_CLICKED(IDC_FILTER_EQUIPNAME, &CLuSelectFilterDlg::OnFlagClicked)
ON_BN_CLICKED(IDC_FILTER_EQUIPMODEL, &CLuSelectFilterDlg::OnFlagClicked)
ON_BN_CLICKED(IDC_FILTER_MAKER, &CLuSelectFilterDlg::OnFlagClicked)
ON_BN_CLICKED(IDC_FILTER_STYLE, &CLuSelectFilterDlg::OnFlagClicked)
ON_BN_CLICKED(IDC_FILTER_DUCTSECTION, &CLuSelectFilterDlg::OnFlagClicked)
ON_BN_CLICKED(IDC_FILTER_PIPEDN, &CLuSelectFilterDlg::OnFlagClicked)
ON_BN_CLICKED(IDC_FILTER_TEXTHEIGHT, &CLuSelectFilterDlg::OnFlagClicked)
ON_BN_CLICKED(IDC_FILTER_TEXTSTYLE, &CLuSelectFilterDlg::OnFlagClicked)
ON_COMMAND_RANGE(IDC_FILTER_INCLUDE, IDC_FILTER_EXCLUDE, &CLuSelectFilterDlg::OnModeClicked)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CLuSelectFilterDlg::CLuSelectFilterDlg(CWnd* pParent) : CModelessDialog(IDD_LUSELECTFILTER, pParent)
{
    RegisterTemplate();
    // The command owns the object; the close box may take the window first.
    SetAutoDelete(FALSE);
}

CLuSelectFilterDlg::~CLuSelectFilterDlg() = default;

void CLuSelectFilterDlg::DoDataExchange(CDataExchange* pDX)
{
    CModelessDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILTER_OPTIONS, m_stOptions);
    DDX_Control(pDX, IDC_FILTER_HVACLINE, m_stHvacLine);
    DDX_Control(pDX, IDC_FILTER_ADVANCED, m_btnAdvanced);
    for (int i = 0; i < 8; ++i)
        DDX_Control(pDX, kHvacBoxes[i], m_btnHvac[i]);
}

BOOL CLuSelectFilterDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    for (int id :
         {IDC_FILTER_TYPE, IDC_FILTER_LAYER, IDC_FILTER_COLOR, IDC_FILTER_LINETYPE, IDC_FILTER_ADVANCED})
        CheckDlgButton(id, *OptionOf(id) ? BST_CHECKED : BST_UNCHECKED);
    for (int id : kHvacBoxes)
        CheckDlgButton(id, *OptionOf(id) ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_FILTER_INCLUDE, IDC_FILTER_EXCLUDE,
                     IDC_FILTER_INCLUDE + g_filterSelectOptions.nMode);

    // The full-size rectangles are taken once, before the first ApplyLayout, which works from
    // them. The group box is converted to client coordinates because MoveWindow places a child
    // relative to its parent.
    GetWindowRect(&m_rcWindow);
    m_stOptions.GetWindowRect(&m_rcOptions);
    ScreenToClient(&m_rcOptions);

    if (g_nProductId == kHvacProduct)
    {
        m_btnAdvanced.SetWindowText(L"高级(设备型号等)");
        ApplyLayout(g_filterSelectOptions.nAdvanced != 0);
    }
    else
        ApplyLayout(false);
    return TRUE;
}

void CLuSelectFilterDlg::ApplyLayout(bool bShowHvacRow)
{
    const int show = bShowHvacRow ? SW_SHOW : SW_HIDE;
    m_stHvacLine.ShowWindow(show);
    for (CButton& box : m_btnHvac)
        box.ShowWindow(show);
    // The row height is taken off the stored full size, not the current one, so repeated toggling
    // does not shrink the window step by step.
    const int lower = bShowHvacRow ? 0 : kFilterHvacRowHeight;
    m_stOptions.MoveWindow(m_rcOptions.left, m_rcOptions.top, m_rcOptions.Width(),
                           m_rcOptions.Height() - lower, TRUE);
    SetWindowPos(nullptr, 0, 0, m_rcWindow.Width(), m_rcWindow.Height() - lower, SWP_NOMOVE | SWP_NOZORDER);
}

void CLuSelectFilterDlg::OnFlagClicked()
{
    // One handler serves twelve boxes, so the id comes from the low word of the WM_COMMAND being
    // handled. OnAdvancedClicked can call it too, because the current message is still that of its
    // own box.
    const int id = LOWORD(GetCurrentMessage()->wParam);
    if (int* option = OptionOf(id))
        *option = IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
}

void CLuSelectFilterDlg::OnAdvancedClicked()
{
    OnFlagClicked();
    if (g_nProductId == kHvacProduct)
        ApplyLayout(g_filterSelectOptions.nAdvanced != 0);
}

void CLuSelectFilterDlg::OnModeClicked(UINT nID)
{
    // Include gives 0, the value CmdFilterSelect tests for; OnInitDialog adds the same offset back
    // to check the right button.
    g_filterSelectOptions.nMode = static_cast<int>(nID) - IDC_FILTER_INCLUDE;
}

void CLuSelectFilterDlg::OnClose()
{
    CModelessDialog::OnClose();
    // Ends the prompt that waits beside the window.
    acedPostCommand(L"\x1b\x1b");
}

// ---------------------------------------------------------------- the criteria

void BuildFilterCriteria(TEntitySet ref, TRBList& criteria, int& bColorByLayer, int& bLineTypeByLayer)
{
    // The two by-layer flags are set here but not cleared, so the caller must pass them in as 0
    // for each reference.
    const SFilterSelectOptions& o = g_filterSelectOptions;
    if (o.nType)
    {
        const std::wstring type = ref.GetDxfName();
        if (!type.empty())
            criteria.Append(acutBuildList(RTDXF0, type.c_str(), 0));
    }
    if (o.nLayer)
        AppendText(ref, 8, criteria);
    if (o.nLineType)
    {
        // An entity whose line type follows its layer carries no group 6, so there is no value to
        // match. The flag makes the command reject candidates that do carry one; colour and group
        // 62 work the same way below.
        if (HasGroup(ref, 6))
            AppendText(ref, 6, criteria);
        else
            bLineTypeByLayer = 1;
    }
    if (o.nColor)
    {
        if (HasGroup(ref, 62))
            AppendInt(ref, 62, criteria);
        else
            bColorByLayer = 1;
    }
    if (!o.nAdvanced)
        return;

    // For INSERT group 2 is the block name, and for TEXT group 1 is the string. At most one of
    // these branches applies to a reference.
    if (ref.Is(L"INSERT,ZOR_BLOCK_INSERT,ZOR_WELL,ZOR_PIPEVALVE,ZOR_EQUIPMENT"))
        AppendText(ref, 2, criteria);
    else if (ref.Is(L"ZOR_TEXT,TEXT,ZOR_COMPOSING,ZOR_ARROW,ZOR_ELEVATION"))
        AppendText(ref, 1, criteria);
    else if (ref.Is(L"ZOR_PIPETEXT,ZOR_VPIPEDIM"))
        AppendText(ref, 300, criteria);

    if (g_nProductId != kHvacProduct)
        return;
    if (ref.Is(L"ZOR_PIPE"))
        AppendInt(ref, 280, criteria);
    // This starts a new chain, so a ZOR_PIPE that has just received group 280 still reaches its
    // own branch below, where nPipeDN decides about group 140.
    if (ref.Is(L"ZOR_DBHEQUIPMENT"))
    {
        if (o.nEquipName)
            AppendText(ref, 300, criteria);
        if (o.nEquipModel)
            AppendText(ref, 301, criteria);
        int kind = 0;
        // Groups 302 and 303 are compared only when the reference's group 270 is 15; for other
        // references of this type nMaker and nStyle have no effect.
        if (ref.GetData(270, kind) && kind == 15)
        {
            if (o.nMaker)
                AppendText(ref, 302, criteria);
            if (o.nStyle)
                AppendText(ref, 303, criteria);
        }
    }
    else if (ref.Is(L"ZOR_DBHVACDUCT"))
    {
        if (o.nDuctSection)
            AppendInt(ref, 270, criteria);
    }
    else if (ref.Is(L"ZOR_PIPE"))
    {
        if (o.nPipeDN)
            AppendReal(ref, 140, criteria);
    }
    else if (ref.Is(L"ZOR_TEXT,ZOR_MTEXT,ZOR_ARROW"))
    {
        if (o.nTextHeight)
            AppendReal(ref, 40, criteria);
        if (o.nTextStyle)
            AppendText(ref, 7, criteria);
    }
}

// ---------------------------------------------------------------- the command

void CmdFilterSelect()
{
    TPickEntSet pickFirst = DocGetPickFirst();
    TPickEntSet kept;
    // The earlier selection is kept aside because the current one is cleared further down; at the
    // end it is added to the result or restored.
    kept += pickFirst;
    pickFirst.Free();

    CLuSelectFilterDlg dlg(acedGetAcadFrame());
    acDocManager->pushResourceHandle(CAcModuleResourceOverride::moduleResource());
    const BOOL created = dlg.Create(IDD_LUSELECTFILTER, acedGetAcadFrame());
    // Popped before the result is tested, so that the failure path leaves the resource stack
    // balanced as well.
    acDocManager->popResourceHandle();
    if (!created)
        return;
    dlg.ShowWindow(SW_SHOW);
    // Focus goes back to the drawing so that typing answers the prompts rather than the dialog.
    if (AcDrawingView* view = acedGetAcadDwgView())
        view->SetFocus();

    // References.
    TPickEntSet refs;
    ZorExport::InitGetBegin(0, L"M");
    TEntitySet picked;
    int rc = SelectEntity(L"\n请选择一个参考图元或 [多参考图元选择(M)]<退出>:", picked, nullptr);
    ZorExport::InitLocalMsg(0);
    // A direct pick gives a single reference, while the keyword M returns RTKWORD and asks for a
    // set instead. Any other outcome ends the command.
    if (rc == RTNORM)
        refs.Add(picked);
    else if (rc != RTKWORD || SelectEntities(L"\n请选择参考图元<退出>:", refs, nullptr, nullptr) != RTNORM)
    {
        DestroyIfOpen(dlg);
        return;
    }

    refs.Redraw(3);
    acedSSSetFirst(nullptr, nullptr);
    acutPrintf(L"\n提示：空选即为全选，中断用ESC!");

    // Candidates.
    TPickEntSet candidates;
    int status = candidates.Get(L":$-I", L"选择范围(或选择闭合曲线):", L"移除对象:", nullptr);
    refs.Redraw(4);
    // An empty pick falls back to the X mode, which takes the whole drawing. A lone LWPOLYLINE is
    // read as a boundary around the candidates, not as a candidate itself.
    if (status == RTNONE || status == RTERROR)
        status = candidates.Get(L"X", nullptr);
    else if (status == RTNORM && candidates.Length() == 1 && candidates[0].Is(L"LWPOLYLINE"))
    {
        const TEntitySet boundary = candidates[0];
        candidates.Remove(boundary);
        LUGePoly2D poly(boundary.GetName());
        TADSGePoint3d lo, hi;
        poly.GetExtents(lo, hi);
        TADSGePointList points = poly.Fence(30);
        points.TransUCS(0, 1);
        // A polygon selection finds only what is displayed, so the view is dealt with before the
        // pick.
        AssureInCurrentView_New(lo, hi);
        candidates.Get(L"CP", points, nullptr);
        // The polygon crosses its own outline: the boundary is no candidate.
        candidates.Remove(boundary);
    }

    // Filtering.
    TPickEntSet result;
    TFilterMeter meter(static_cast<long long>(candidates.Length()) * refs.Length());
    for (int r = 0; r < refs.Length(); ++r)
    {
        const TEntitySet ref = refs[r];
        int bColorByLayer = 0, bLineTypeByLayer = 0;
        bool bLogical = false;
        CString logicalLayer;
        TRBList criteria;
        BuildFilterCriteria(ref, criteria, bColorByLayer, bLineTypeByLayer);
        // For these types the layer option compares a tag in the extended data on top of group 8;
        // candidates of other types skip that extra test.
        if (g_filterSelectOptions.nLayer && ref.Is(kLogicalLayerTypes))
        {
            bLogical = true;
            logicalLayer = ReadXdata(ref, kArchTagApp);
        }
        for (int i = 0; i < candidates.Length(); ++i)
        {
            meter.Step();
            // A break leaves from inside the loop, so the progress meter and the dialog have to be
            // taken down here too.
            if (acedUsrBrk())
            {
                acedRestoreStatusBar();
                DestroyIfOpen(dlg);
                return;
            }
            const TEntitySet c = candidates[i];
            // An entity matched by an earlier reference is not added twice. The meter has already
            // stepped, so skipped pairs still count towards its total.
            if (c.In(result))
                continue;
            if (bColorByLayer && HasGroup(c, 62))
                continue;
            if (bLineTypeByLayer && HasGroup(c, 6))
                continue;
            if (!c.MatchBase(criteria))
                continue;
            if (bLogical && c.Is(kLogicalLayerTypes) && ReadXdata(c, kArchTagApp) != logicalLayer)
                continue;
            result.Add(c);
        }
    }
    acedRestoreStatusBar();

    TPickEntSet chosen;
    if (g_filterSelectOptions.nMode == 0)
        chosen = result;
    else
    {
        // Excluding starts from the full candidate set: with 10 candidates and 4 matches, 6
        // remain.
        chosen = candidates;
        chosen -= result;
    }

    // The status comes from the selection prompt, or from the X selection that replaced it;
    // anything but RTNORM drops the filtered set and restores the earlier selection. The set
    // already includes the earlier selection when the counts are printed, so the difference is the
    // number newly selected.
    if (status == RTNORM)
    {
        chosen += kept;
        acutPrintf(L"\n总共选中了%d个，其中新选了%d个。", chosen.Length(), chosen.Length() - kept.Length());
        acedSSSetFirst(chosen.GetName(), chosen.GetName());
    }
    else
        acedSSSetFirst(kept.GetName(), kept.GetName());

    DestroyIfOpen(dlg);
}
