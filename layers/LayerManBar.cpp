/*
 * Builds the layer bar, shows and hides it, and passes button clicks on to the host.
 * CmdLayerManBar creates the single bar held in g_pLayerManBar, fills it through CreateButtons and
 * docks it; later calls toggle its visibility. Most buttons only type a command into the current
 * document, which the host runs afterwards. The group buttons keep their state in the bar's flags,
 * and OnOpenAllLayer brings the two shown flags into line with the command it sends.
 */
#include "layers/LayerManBar.h"

#include "layers/LayerSwitch.h"
#include "platform/host/docman.h"
#include "platform/host/view.h"
#include "platform/kernel/kglobals.h"
#include "platform/win/resources.h"

CLayerManBar* g_pLayerManBar = nullptr;

namespace
{
constexpr int kWaterProduct = 14;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_FLYBY;

// The bar never runs a command itself: it types the command into the
// current document and leaves the locking to the host.
void SendLayerCommand(const wchar_t* commandLine)
{
    // The string is queued and runs after the click handler has returned, so a handler cannot rely
    // on the command's result. The space at the end of each command string acts as Enter and
    // starts it.
    acDocManager->sendStringToExecute(acDocManager->curDocument(), commandLine, true, false, false);
}
} // namespace

IMPLEMENT_DYNAMIC(CLayerManBar, CAcUiDockControlBar)

BEGIN_MESSAGE_MAP(CLayerManBar, CAcUiDockControlBar)
ON_WM_WINDOWPOSCHANGED()
ON_BN_CLICKED(IDC_BTN_SHOWARCH, &CLayerManBar::OnShowArchLayers)
ON_BN_CLICKED(IDC_BTN_SHOWDISCIPLINE, &CLayerManBar::OnShowDisciplineLayers)
ON_BN_CLICKED(IDC_BTN_DEFINELAYER, &CLayerManBar::OnDefineLayer)
ON_BN_CLICKED(IDC_BTN_LOCKARCH, &CLayerManBar::OnLockArchLayers)
ON_BN_CLICKED(IDC_BTN_LOCKDISCIPLINE, &CLayerManBar::OnLockDisciplineLayers)
ON_BN_CLICKED(IDC_BTN_OPENSELLAYER, &CLayerManBar::OnOpenSelLayer)
ON_BN_CLICKED(IDC_BTN_CLOSESELLAYER, &CLayerManBar::OnCloseSelLayer)
ON_BN_CLICKED(IDC_BTN_ERASESELLAYER, &CLayerManBar::OnEraseSelLayer)
ON_BN_CLICKED(IDC_BTN_OPENLAYER, &CLayerManBar::OnOpenLayer)
ON_BN_CLICKED(IDC_BTN_LOCKSELLAYER, &CLayerManBar::OnLockSelLayer)
ON_BN_CLICKED(IDC_BTN_LOCKOTHERLAYERS, &CLayerManBar::OnLockOtherLayers)
ON_BN_CLICKED(IDC_BTN_UNLOCKSELLAYER, &CLayerManBar::OnUnLockSelLayer)
ON_BN_CLICKED(IDC_BTN_OPENALLLAYER, &CLayerManBar::OnOpenAllLayer)
END_MESSAGE_MAP()

void SetLayerBarBitmap(CButtonST& button, const wchar_t* bitmapName)
{
    // Width and height 0 load the bitmap at the size stored in the resource, since LR_DEFAULTSIZE
    // is not given.
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(static_cast<HINSTANCE>(g_hZorDll), bitmapName, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    button.SetBitmaps(bitmap, 16, 15);
}

void CLayerManBar::CreateButtons()
{
    CAcModuleResourceOverride resources;
    const bool water = g_nProductId == kWaterProduct;
    struct SButtonRow
    {
        CButtonST* button;
        int top;
        int id;
        const wchar_t* caption;
        const wchar_t* bitmap;
    };
    // Every top is a multiple of the 20 pixel button height, so a new row needs its own free slot.
    // The first bitmaps must agree with the initial flags in the class: lights on for shown 1,
    // KUV_16_JXZC for locked 0.
    const SButtonRow rows[] = {
        {&m_btnShowArch, 20, IDC_BTN_SHOWARCH, L"显示建筑层", L"ID_LIGHT_ON"},
        {&m_btnShowDiscipline, 40, IDC_BTN_SHOWDISCIPLINE, water ? L"显示给排水" : L"显示电气层",
         L"ID_LIGHT_ON"},
        {&m_btnDefineLayer, 60, IDC_BTN_DEFINELAYER, L"定义图层", L"ICON_16_PICKENT"},
        {&m_btnLockArch, 80, IDC_BTN_LOCKARCH, L"锁定建筑层", L"KUV_16_JXZC"},
        {&m_btnLockDiscipline, 100, IDC_BTN_LOCKDISCIPLINE, water ? L"锁定给排水" : L"锁定电气层",
         L"KUV_16_JXZC"},
        // A gap of one button parts the group buttons from the commands.
        {&m_btnOpenSelLayer, 140, IDC_BTN_OPENSELLAYER, L"只开选择层", L"KUV_16_KXZC"},
        {&m_btnCloseSelLayer, 160, IDC_BTN_CLOSESELLAYER, L"关闭选择层", L"KUV_16_GXZC"},
        {&m_btnEraseSelLayer, 180, IDC_BTN_ERASESELLAYER, L"删除选择层", L"KUV_16_SCXC"},
        {&m_btnOpenLayer, 200, IDC_BTN_OPENLAYER, L"打开关闭层", L"KUV_16_DKTC"},
        {&m_btnLockSelLayer, 220, IDC_BTN_LOCKSELLAYER, L"锁定选择层", L"KUV_16_SXZC"},
        {&m_btnLockOtherLayers, 240, IDC_BTN_LOCKOTHERLAYERS, L"锁非选择层", L"KUV_16_SFXC"},
        {&m_btnUnLockSelLayer, 260, IDC_BTN_UNLOCKSELLAYER, L"解锁图层", L"KUV_16_JXZC"},
        {&m_btnOpenAllLayer, 280, IDC_BTN_OPENALLLAYER, L"打开全部层", L"ID_LIGHT_ALLON"},
    };
    for (const SButtonRow& row : rows)
        row.button->Create(row.caption, kButtonStyle, CRect(0, row.top, 90, row.top + 20), this,
                           static_cast<UINT>(row.id));
    // The bitmaps follow in a second pass, when the Create calls for all buttons have been made.
    for (const SButtonRow& row : rows)
        SetLayerBarBitmap(*row.button, row.bitmap);
}

void CLayerManBar::OnDefineLayer()
{
    SendLayerCommand(L"defineLayer ");
}

void CLayerManBar::OnOpenSelLayer()
{
    SendLayerCommand(L"OpenSelLayer ");
}

void CLayerManBar::OnCloseSelLayer()
{
    SendLayerCommand(L"CloseSelLayer ");
}

void CLayerManBar::OnEraseSelLayer()
{
    SendLayerCommand(L"EraseSelLayer ");
}

void CLayerManBar::OnOpenLayer()
{
    SendLayerCommand(L"OpenLayer ");
}

void CLayerManBar::OnLockSelLayer()
{
    SendLayerCommand(L"LOCKSELLAYER ");
}

void CLayerManBar::OnLockOtherLayers()
{
    SendLayerCommand(L"sfxc ");
}

void CLayerManBar::OnUnLockSelLayer()
{
    SendLayerCommand(L"UNLOCKSELLAYER ");
}

// The command opens all layers, so both shown flags and their bitmaps are set to on at once;
// otherwise the next click on a group button would start from a stale state. The locked flags stay
// as they are, since opening a layer does not unlock it.
void CLayerManBar::OnOpenAllLayer()
{
    g_lstClosedLayers.Reset();
    m_bArchShown = 1;
    m_bDisciplineShown = 1;
    SetLayerBarBitmap(m_btnShowArch, L"ID_LIGHT_ON");
    SetLayerBarBitmap(m_btnShowDiscipline, L"ID_LIGHT_ON");
    SendLayerCommand(L"OpenAllLayer ");
}

void CmdLayerManBar()
{
    CAcModuleResourceOverride resources;
    CMDIFrameWnd* frame = acedGetAcadFrame();
    if (g_pLayerManBar)
    {
        if (::IsWindow(g_pLayerManBar->GetSafeHwnd()))
        {
            if (g_pLayerManBar->IsWindowVisible())
            {
                // The last TRUE asks for a delayed change, and RecalcLayout then makes the frame
                // carry it out.
                frame->ShowControlBar(g_pLayerManBar, FALSE, TRUE);
                frame->RecalcLayout();
            }
            else
            {
                frame->ShowControlBar(g_pLayerManBar, TRUE, TRUE);
                frame->RecalcLayout();
                // Gives the keyboard back to the drawing, so that typing goes to the host and not
                // to the bar.
                if (AcDrawingView* view = acedGetAcadDwgView())
                    view->SetFocus();
            }
            return;
        }
        // The host destroyed the window: start again with a new bar.
        delete g_pLayerManBar;
        g_pLayerManBar = nullptr;
    }

    g_pLayerManBar = new CLayerManBar;
    if (!g_pLayerManBar->Create(L"璇枢图层管理", kBarStyle, CRect(0, 0, 81, 100), frame, IDC_LAYERMANBAR))
    {
        // After a failed Create the pointer goes back to null, so the next call tries again from
        // the start.
        delete g_pLayerManBar;
        g_pLayerManBar = nullptr;
        return;
    }
    // The order counts: the buttons need the bar's window as parent, and EnableDocking must
    // precede DockControlBar, which relies on the docking styles set there.
    g_pLayerManBar->CreateButtons();
    g_pLayerManBar->RestoreControlBar(AFX_IDW_DOCKBAR_LEFT, nullptr);
    g_pLayerManBar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    frame->DockControlBar(g_pLayerManBar, AFX_IDW_DOCKBAR_LEFT);
    frame->ShowControlBar(g_pLayerManBar, TRUE, TRUE);
    frame->RecalcLayout();
}

void DestroyLayerManBar()
{
    if (!g_pLayerManBar)
        return;
    // The window is destroyed while the object still exists, because its messages are handled by
    // that object. Clearing the pointer afterwards makes a second call do nothing.
    if (::IsWindow(g_pLayerManBar->GetSafeHwnd()))
        g_pLayerManBar->DestroyWindow();
    delete g_pLayerManBar;
    g_pLayerManBar = nullptr;
}
