#include "layers/ChangeLayer.h"

#include "platform/host/dbobject.h"
#include "platform/host/entity.h"
#include "platform/host/status.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/DbHelpers.h"

namespace
{
struct SLayerButton
{
    int id;
    const wchar_t* caption;
    const wchar_t* label; // the standard name shown beside the button
};

// The two resources differ in the text layer's label and in the three
// electrical buttons the water variant lacks.
void RegisterTemplate(UINT idd, bool electrical)
{
    using namespace zmfc::dlg;
    std::vector<SLayerButton> rows = {
        {IDC_BTN_WALL, L"墙线", L"WALL"},
        {IDC_BTN_COLUMN, L"柱子", L"COLUMN"},
        {IDC_BTN_WINDOW, L"门窗", L"WINDOW"},
        {IDC_BTN_STAIR, L"楼梯", L"STAIR"},
        {IDC_BTN_AXIS, L"轴线", L"DOTE"},
        {IDC_BTN_DIMAXIS, L"轴标", L"AXIS"},
        {IDC_BTN_SANIWARE, L"洁具", L"LVTRY"},
        {IDC_BTN_TEXT, L"文字", electrical ? L"DOR_TEXT" : L"KUV_TEXT"},
    };
    if (electrical)
    {
        rows.push_back({IDC_BTN_EQUIP, L"设备", L"EQUIP"});
        rows.push_back({IDC_BTN_WIRE, L"导线", L"WIRE"});
        rows.push_back({IDC_BTN_ELEMENT, L"元件", L"ELEMENT"});
    }
    zmfc::DlgTemplate t;
    t.id = idd;
    t.caption = L"修改图层";
    t.cx = 150;
    t.items.push_back(control(IDI_CHANGELAYER, L"STATIC", L"#1005", SS_ICON, 7, 7, 20, 20));
    t.items.push_back(label(-1, L"璇枢层名", 70, 12, 60, 10));
    short y = 30;
    for (const SLayerButton& row : rows)
    {
        t.items.push_back(pushButton(row.id, row.caption, 10, y, 50, 14));
        t.items.push_back(label(-1, row.label, 70, static_cast<short>(y + 3), 70, 10));
        y = static_cast<short>(y + 17);
    }
    t.items.push_back(label(-1, L"如果图纸很不规范，无法一次改完建筑图元，建议：", 10, y, 130, 20));
    y = static_cast<short>(y + 22);
    t.items.push_back(pushButton(IDC_BTN_ARCHTAG, L"自动标记建筑信息", 10, y, 130, 14));
    t.cy = static_cast<short>(y + 21);
    zmfc::RegisterDialogTemplate(t);
}
} // namespace

// ---------------------------------------------------------------- CChangeLayerDlg

CChangeLayerDlg::CChangeLayerDlg(CWnd* pParent) : CDialog(IDD_CHANGELAYER, pParent), m_csLayer(L"")
{
    RegisterTemplate(IDD_CHANGELAYER, true);
}

CChangeLayerDlg::~CChangeLayerDlg() = default;

void CChangeLayerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

void CChangeLayerDlg::Choose(const wchar_t* layer)
{
    m_csLayer = layer;
    EndDialog(IDOK);
}

void CChangeLayerDlg::OnWall()
{
    Choose(LAY_WALL);
}
void CChangeLayerDlg::OnColumn()
{
    Choose(LAY_COLU);
}
void CChangeLayerDlg::OnWindow()
{
    Choose(LAY_WIN);
}
void CChangeLayerDlg::OnStair()
{
    Choose(LAY_STAIR);
}
void CChangeLayerDlg::OnAxis()
{
    Choose(LAY_AXIS);
}
void CChangeLayerDlg::OnDimAxis()
{
    Choose(LAY_DIMAX);
}
void CChangeLayerDlg::OnSaniware()
{
    Choose(LAY_SANIWARE);
}
void CChangeLayerDlg::OnText()
{
    Choose(LAY_TEXT);
}
void CChangeLayerDlg::OnEquip()
{
    Choose(LAY_EQUIP_ILLUME);
}
void CChangeLayerDlg::OnWire()
{
    Choose(LAY_WIRE_ILLUME);
}
void CChangeLayerDlg::OnElement()
{
    Choose(LAY_DOR_ELEMENT);
}
void CChangeLayerDlg::OnArchTag()
{
    Choose(kArchTagMarker);
}

BEGIN_MESSAGE_MAP(CChangeLayerDlg, CDialog)
ON_BN_CLICKED(IDC_BTN_WALL, &CChangeLayerDlg::OnWall)
ON_BN_CLICKED(IDC_BTN_COLUMN, &CChangeLayerDlg::OnColumn)
ON_BN_CLICKED(IDC_BTN_WINDOW, &CChangeLayerDlg::OnWindow)
ON_BN_CLICKED(IDC_BTN_STAIR, &CChangeLayerDlg::OnStair)
ON_BN_CLICKED(IDC_BTN_AXIS, &CChangeLayerDlg::OnAxis)
ON_BN_CLICKED(IDC_BTN_DIMAXIS, &CChangeLayerDlg::OnDimAxis)
ON_BN_CLICKED(IDC_BTN_SANIWARE, &CChangeLayerDlg::OnSaniware)
ON_BN_CLICKED(IDC_BTN_TEXT, &CChangeLayerDlg::OnText)
ON_BN_CLICKED(IDC_BTN_EQUIP, &CChangeLayerDlg::OnEquip)
ON_BN_CLICKED(IDC_BTN_WIRE, &CChangeLayerDlg::OnWire)
ON_BN_CLICKED(IDC_BTN_ELEMENT, &CChangeLayerDlg::OnElement)
ON_BN_CLICKED(IDC_BTN_ARCHTAG, &CChangeLayerDlg::OnArchTag)
END_MESSAGE_MAP()

// ---------------------------------------------------------------- CChangeLayDlg

CChangeLayDlg::CChangeLayDlg(CWnd* pParent) : CDialog(IDD_CHANGELAY, pParent)
{
    RegisterTemplate(IDD_CHANGELAY, false);
}

CChangeLayDlg::~CChangeLayDlg() = default;

void CChangeLayDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

void CChangeLayDlg::Choose(const wchar_t* layer)
{
    m_csLayer = layer;
    EndDialog(IDOK);
}

void CChangeLayDlg::OnWall()
{
    Choose(LAY_WALL);
}
void CChangeLayDlg::OnColumn()
{
    Choose(LAY_COLU);
}
void CChangeLayDlg::OnWindow()
{
    Choose(LAY_WIN);
}
void CChangeLayDlg::OnStair()
{
    Choose(LAY_STAIR);
}
void CChangeLayDlg::OnAxis()
{
    Choose(LAY_AXIS);
}
void CChangeLayDlg::OnDimAxis()
{
    Choose(LAY_DIMAX);
}
void CChangeLayDlg::OnSaniware()
{
    Choose(LAY_SANIWARE);
}
void CChangeLayDlg::OnText()
{
    Choose(LAY_TEXT);
}
void CChangeLayDlg::OnArchTag()
{
    Choose(kArchTagMarker);
}

BEGIN_MESSAGE_MAP(CChangeLayDlg, CDialog)
ON_BN_CLICKED(IDC_BTN_WALL, &CChangeLayDlg::OnWall)
ON_BN_CLICKED(IDC_BTN_COLUMN, &CChangeLayDlg::OnColumn)
ON_BN_CLICKED(IDC_BTN_WINDOW, &CChangeLayDlg::OnWindow)
ON_BN_CLICKED(IDC_BTN_STAIR, &CChangeLayDlg::OnStair)
ON_BN_CLICKED(IDC_BTN_AXIS, &CChangeLayDlg::OnAxis)
ON_BN_CLICKED(IDC_BTN_DIMAXIS, &CChangeLayDlg::OnDimAxis)
ON_BN_CLICKED(IDC_BTN_SANIWARE, &CChangeLayDlg::OnSaniware)
ON_BN_CLICKED(IDC_BTN_TEXT, &CChangeLayDlg::OnText)
ON_BN_CLICKED(IDC_BTN_ARCHTAG, &CChangeLayDlg::OnArchTag)
END_MESSAGE_MAP()

// ---------------------------------------------------------------- the command

void CmdChangeLayer()
{
    TPickEntSet picks;
    if (SelectEntities(L"请选择要改层的图元 <退出>:", picks) != RTNORM)
        return;

    CString layer;
    {
        CAcModuleResourceOverride resources;
        CChangeLayerDlg dlg;
        if (dlg.DoModal() != IDOK)
            return;
        layer = dlg.m_csLayer;
    }
    // Enter in the dialog ends it with OK without a button's choice.
    if (layer.IsEmpty())
        return;

    if (layer == kArchTagMarker)
    {
        for (int i = 0; i < picks.Length(); ++i)
            WriteXdata(picks[i], kArchTagApp, kArchTagValue);
        return;
    }

    InitLayer(layer, 1);
    for (int i = 0; i < picks.Length(); ++i)
    {
        AcDbEntity* ent = nullptr;
        // Entities on locked layers do not open: they stay where they are.
        if (acdbOpenObject(ent, picks.GetId(i), AcDb::kForWrite) != Acad::eOk)
            continue;
        ent->setLayer(layer, true, false);
        ent->close();
    }
}
