#include "layers/LayerManBar.h"

CAcUiDockControlBar* g_pLayerManBar = nullptr;

void DestroyLayerManBar()
{
    if (!g_pLayerManBar)
        return;
    if (::IsWindow(g_pLayerManBar->GetSafeHwnd()))
        g_pLayerManBar->DestroyWindow();
    delete g_pLayerManBar;
    g_pLayerManBar = nullptr;
}
