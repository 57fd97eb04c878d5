/*
 * Shows five check boxes whose states say what the block brush takes over. Its message map is
 * empty, so a click changes only the box: the members follow when the command calls
 * UpdateData(TRUE) after the reference is picked. The command reads them straight from the object,
 * which must therefore outlive its window.
 */
#include "library/BlkBrushDlg.h"

#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"

namespace
{
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_BLKBRUSH;
    t.caption = L"图块刷";
    t.fontName = L"宋体";
    t.pointSize = 9;
    t.cx = 194;
    t.cy = 26;
    t.items = {
        checkBox(IDC_BLKBRUSH_NAME, L"图块名", 7, 7, 40, 10),
        checkBox(IDC_BLKBRUSH_LAYER, L"图层", 47, 7, 32, 10),
        checkBox(IDC_BLKBRUSH_COLOR, L"颜色", 83, 7, 32, 10),
        checkBox(IDC_BLKBRUSH_SCALE, L"比例", 121, 7, 32, 10),
        checkBox(IDC_BLKBRUSH_ANGLE, L"角度", 158, 7, 32, 10),
    };
    zmfc::RegisterDialogTemplate(t);
}
} // namespace

IMPLEMENT_DYNAMIC(CBlkBrushDlg, CModelessDialog)

BEGIN_MESSAGE_MAP(CBlkBrushDlg, CModelessDialog)
END_MESSAGE_MAP()

CBlkBrushDlg::CBlkBrushDlg(CWnd* pParent) : CModelessDialog(IDD_BLKBRUSH, pParent)
{
    // The command owns the bar for its run and closes it itself.
    SetAutoDelete(FALSE);
    // Registered here because the command calls Create right after construction, and Create needs
    // the template.
    RegisterTemplate();
}

CBlkBrushDlg::~CBlkBrushDlg() = default;

void CBlkBrushDlg::DoDataExchange(CDataExchange* pDX)
{
    CModelessDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_BLKBRUSH_NAME, m_bBlockName);
    DDX_Check(pDX, IDC_BLKBRUSH_LAYER, m_bLayer);
    DDX_Check(pDX, IDC_BLKBRUSH_COLOR, m_bColor);
    DDX_Check(pDX, IDC_BLKBRUSH_ANGLE, m_bAngle);
    DDX_Check(pDX, IDC_BLKBRUSH_SCALE, m_bScale);
}

BOOL CBlkBrushDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    return TRUE;
}
