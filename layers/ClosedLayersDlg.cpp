#include "layers/ClosedLayersDlg.h"

#include "layers/LayerPattern.h"
#include "layers/LayerSwitch.h"
#include "piping/PipeKinds.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/entity.h"
#include "platform/host/transaction.h"
#include "platform/host/view.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/laynames.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"
#include "platform/pipe/pipeents.h"
#include "toolkit/DbHelpers.h"

#include <cwchar>

namespace
{
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    const DWORD listStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
    zmfc::DlgTemplate t;
    t.id = IDD_OPENLAYER;
    t.caption = L"打开图层";
    t.cx = 321;
    t.cy = 185;
    t.items.push_back(label(-1, L"本图已关闭图层：", 4, 4, 65, 8));
    t.items.push_back(label(-1, L"外部参照已关闭图层：", 129, 4, 81, 8));
    t.items.push_back(control(IDC_LIST_OWNLAYERS, L"SysListView32", L"", listStyle, 4, 16, 115, 129));
    t.items.push_back(control(IDC_LIST_XREFLAYERS, L"SysListView32", L"", listStyle, 123, 16, 193, 129));
    t.items.push_back(checkBox(IDC_CHECK_OPENALL, L"打开全部层", 4, 149, 56, 10));
    t.items.push_back(defPushButton(IDOK, L"确定", 4, 165, 46, 14));
    t.items.push_back(pushButton(IDCANCEL, L"取消", 71, 165, 46, 14));
    zmfc::RegisterDialogTemplate(t);
}

void SetUpList(CListCtrl& list, int nameWidth)
{
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, L"层名", LVCFMT_LEFT, nameWidth);
    list.InsertColumn(1, L"描述", LVCFMT_LEFT, 80);
}

void AddRow(CListCtrl& list, const wchar_t* name, const CString& description)
{
    const int row = list.InsertItem(list.GetItemCount(), name);
    list.SetItemText(row, 1, description);
}

void TickRowsNamed(CListCtrl& list, const wchar_t* name)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, 0) == name)
            list.SetCheck(row, TRUE);
}

void SetAllTicks(CListCtrl& list, BOOL tick)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetCheck(row, tick);
}

void OpenTickedRows(CListCtrl& list)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
    {
        if (!list.GetCheck(row))
            continue;
        const CString name = list.GetItemText(row, 0);
        SetLayerOnOff(name, 1);
        ShowPipeSysOfLayer(name, 1);
    }
}
} // namespace

BEGIN_MESSAGE_MAP(COpenLayerDlg, CDialog)
ON_BN_CLICKED(IDC_CHECK_OPENALL, &COpenLayerDlg::OnCheckOpenAll)
END_MESSAGE_MAP()

COpenLayerDlg::COpenLayerDlg(CWnd* pParent) : CDialog(IDD_OPENLAYER, pParent), m_layerRecords(true)
{
    RegisterTemplate();
}

COpenLayerDlg::~COpenLayerDlg() = default;

void COpenLayerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_XREFLAYERS, m_lstRefLayers);
    DDX_Control(pDX, IDC_LIST_OWNLAYERS, m_lstOwnLayers);
    DDX_Check(pDX, IDC_CHECK_OPENALL, m_bOpenAll);
}

CString COpenLayerDlg::Description(const wchar_t* layerName) const
{
    for (int i = 0; i < m_layerRecords.Length(); ++i)
        if (m_layerRecords[i]->m_csLayerName == layerName)
            return m_layerRecords[i]->m_csChnName;
    return CString();
}

BOOL COpenLayerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A missing or unreadable file leaves the descriptions empty.
    TLayerDefFile file;
    file.Read(m_layerRecords);

    SetUpList(m_lstOwnLayers, 80);
    SetUpList(m_lstRefLayers, 180);
    TSymbolStringList layers(L"LAYER", nullptr, 0);
    for (int i = 0; i < layers.Length(); ++i)
    {
        const wchar_t* name = layers[i];
        if (IsLayerOn(name))
            continue;
        if (const wchar_t* bar = std::wcschr(name, L'|'))
            AddRow(m_lstRefLayers, name, Description(bar + 1));
        else
            AddRow(m_lstOwnLayers, name, Description(name));
    }
    for (int i = 0; i < g_lstClosedLayers.Length(); ++i)
    {
        TickRowsNamed(m_lstOwnLayers, g_lstClosedLayers[i]);
        TickRowsNamed(m_lstRefLayers, g_lstClosedLayers[i]);
    }
    if (m_lstRefLayers.GetItemCount() == 0)
    {
        // Only the own list shows.
        CRect rc;
        GetWindowRect(&rc);
        rc.right -= 300;
        MoveWindow(&rc, TRUE);
    }
    return TRUE;
}

void COpenLayerDlg::OnCheckOpenAll()
{
    UpdateData(TRUE);
    SetAllTicks(m_lstOwnLayers, m_bOpenAll ? TRUE : FALSE);
    SetAllTicks(m_lstRefLayers, m_bOpenAll ? TRUE : FALSE);
}

void COpenLayerDlg::OnOK()
{
    UpdateData(TRUE);
    OpenTickedRows(m_lstOwnLayers);
    OpenTickedRows(m_lstRefLayers);
    actrTransactionManager->flushGraphics();
    acedUpdateDisplay();
    EndDialog(IDOK);
}

void CmdOpenLayer()
{
    TSymbolStringList layers(L"LAYER", nullptr, 0);
    bool anyOff = false;
    for (int i = 0; i < layers.Length() && !anyOff; ++i)
        anyOff = !IsLayerOn(layers[i]);
    if (!anyOff)
    {
        acutPrintf(L"\n所有图层都是打开的！");
        return;
    }
    CAcModuleResourceOverride resources;
    COpenLayerDlg dlg;
    dlg.DoModal();
}

int IsPipeLayer(const wchar_t* layerName)
{
    // The plan and riser layers the pipe configuration knows a system of,
    // in the order tested; neither the fire risers nor the reclaimed-water
    // zones are among them.
    static const wchar_t* const* const kLayers[] = {
        &LAY_PIPE_FEED,       &LAY_PIPE_FEED2,        &LAY_PIPE_FEED3,         &LAY_VPIPE_FEED,
        &LAY_VPIPE_FEED2,     &LAY_VPIPE_FEED3,       &LAY_PIPE_HEADFEED,      &LAY_PIPE_HEADFEED2,
        &LAY_PIPE_HEADFEED3,  &LAY_VPIPE_HEADFEED,    &LAY_VPIPE_HEADFEED2,    &LAY_VPIPE_HEADFEED3,
        &LAY_PIPE_HEADBACK,   &LAY_PIPE_HEADBACK2,    &LAY_PIPE_HEADBACK3,     &LAY_VPIPE_HEADBACK,
        &LAY_VPIPE_HEADBACK2, &LAY_VPIPE_HEADBACK3,   &LAY_PIPE_DIRT,          &LAY_VPIPE_DIRT,
        &LAY_PIPE_USELESS,    &LAY_VPIPE_USELESS,     &LAY_PIPE_RAIN,          &LAY_VPIPE_RAIN,
        &LAY_PIPE_USED,       &LAY_VPIPE_USED,        &LAY_PIPE_FIRE,          &LAY_PIPE_FIRE2,
        &LAY_PIPE_FIRE3,      &LAY_PIPE_SPRINKLE,     &LAY_VPIPE_SPRINKLE,     &LAY_PIPE_COAGULATE,
        &LAY_VPIPE_COAGULATE, &LAY_PIPE_DRINK,        &LAY_VPIPE_DRINK,        &LAY_PIPE_PRESSDIRT,
        &LAY_VPIPE_PRESSDIRT, &LAY_PIPE_PRESSUSELESS, &LAY_VPIPE_PRESSUSELESS, &LAY_PIPE_PRESSRAIN,
        &LAY_VPIPE_PRESSRAIN, &LAY_PIPE_OTHER,        &LAY_VPIPE_OTHER,        &LAY_PIPE_USER1,
        &LAY_PIPE_USER2,      &LAY_PIPE_USER3,        &LAY_PIPE_USER4,         &LAY_PIPE_USER5,
        &LAY_PIPE_USER6,      &LAY_PIPE_USER7,        &LAY_PIPE_USER8,         &LAY_VPIPE_USER1,
        &LAY_VPIPE_USER2,     &LAY_VPIPE_USER3,       &LAY_VPIPE_USER4,        &LAY_VPIPE_USER5,
        &LAY_VPIPE_USER6,     &LAY_VPIPE_USER7,       &LAY_VPIPE_USER8,
    };
    static_assert(sizeof(kLayers) / sizeof(kLayers[0]) == 59);
    if (!layerName)
        return 0;
    for (const wchar_t* const* layer : kLayers)
        if (std::wcscmp(*layer, layerName) == 0)
            return 1;
    return 0;
}

void ShowPipeSysOfLayer(const wchar_t* layerName, int show)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (IsPipeLayer(layerName))
    {
        AcAxDocLock lock(db, AcAxDocLock::kNormal);
        if (TDbPsConfig* config = GetDwgPsGlobal(AcDb::kForWrite, db))
        {
            config->ShowSystem(GetPipeSysByLayer(layerName), show);
            config->close();
        }
    }
    TPickEntSet set;
    TRBList filter(8, EscapeWildcardName(layerName));
    if (set.Get(L"X", filter) != RTNORM)
        return;
    for (int i = 0; i < set.Length(); ++i)
    {
        TAcDbObjectPtr<AcDbEntity> ent(set.GetId(i), AcDb::kForRead);
        if (!ent || ent->visibility() != AcDb::kInvisible)
            continue;
        // On a locked layer the upgrade fails and the entity stays hidden.
        if (ent->upgradeOpen() == Acad::eOk)
        {
            ent->setVisibility(AcDb::kVisible, true);
            ent->downgradeOpen();
        }
    }
}
