// A modeless dialog takes its scripted steps while a command waits at its
// prompts, and what it does reaches the drawing session.
#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/editor.h"
#include "tests/platform/host/session_fixture.h"
#include "platform/mfc/afx.h"

namespace
{
// A command opens a modeless panel, the script clicks its button, and a second command then asks
// for two strings. Panel and prompts both print to the session's transcript, so the order of the
// lines there shows when the click was handled. The fixture registers the panel's template and
// both commands before a script runs, and g_panel lets the test and TearDown reach the panel after
// its command has returned.
constexpr UINT kPanel = 7002;
constexpr int kApply = 1001;

class CPanel : public CDialog
{
public:
    CPanel() : CDialog(kPanel) {}
    int applied = 0;

protected:
    afx_msg void OnApply()
    {
        ++applied;
        acutPrintf(L"\n面板: 应用 %d", applied);
    }
    // The panel frees itself once its window is gone, so it has to be made with new, and g_panel
    // must not be used after DestroyWindow.
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPanel, CDialog)
ON_BN_CLICKED(kApply, &CPanel::OnApply)
END_MESSAGE_MAP()

CPanel* g_panel = nullptr;

void OpenPanel()
{
    // Create returns at once, unlike DoModal, so the panel has to outlive this function; a local
    // object would be gone when the command ends.
    g_panel = new CPanel();
    g_panel->Create(kPanel, nullptr);
    g_panel->ShowWindow(SW_SHOW);
}

void AskTwice()
{
    wchar_t buf[256];
    // A prompt that ends without RTNORM prints nothing, so each echoed line stands for one answer
    // taken from the script.
    if (acedGetString(0, L"\n第一: ", buf) == RTNORM)
        acutPrintf(L"\n得到 %s", buf);
    if (acedGetString(0, L"\n第二: ", buf) == RTNORM)
        acutPrintf(L"\n得到 %s", buf);
}

class ModelessBetweenPrompts : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        zbridge::install();
        zmfc::DlgTemplate t;
        t.id = kPanel;
        t.caption = L"面板";
        t.cx = 80;
        t.cy = 30;
        t.items = {zmfc::dlg::pushButton(kApply, L"应用", 5, 5, 40, 14)};
        zmfc::RegisterDialogTemplate(t);
        acedRegCmds->addCommand(L"ZBRIDGE_MODELESS", L"openpanel", L"openpanel", ACRX_CMD_MODAL, &OpenPanel);
        acedRegCmds->addCommand(L"ZBRIDGE_MODELESS", L"asktwice", L"asktwice", ACRX_CMD_MODAL, &AskTwice);
    }
    // The window goes first, while its template and the session still exist. The null check covers
    // a test that failed before the panel opened.
    void TearDown() override
    {
        if (g_panel && ::IsWindow(g_panel->GetSafeHwnd()))
            g_panel->DestroyWindow();
        g_panel = nullptr;
        acedRegCmds->removeGroup(L"ZBRIDGE_MODELESS");
        zmfc::UnregisterDialogTemplate(kPanel);
        SessionTest::TearDown();
    }
};
} // namespace

TEST_F(ModelessBetweenPrompts, AStepRunsWhileTheCommandWaitsAtAPrompt)
{
    std::wstring error;
    ASSERT_TRUE(session().runScript(L"openpanel\n"
                                    L"dialog 7002: click 1001\n"
                                    L"asktwice\n"
                                    L"a\n"
                                    L"b\n",
                                    L"t.zs", &error))
        << std::string(error.begin(), error.end());
    ASSERT_NE(g_panel, nullptr);
    EXPECT_EQ(g_panel->applied, 1);
    const std::wstring& t = transcript();
    size_t applied = t.find(L"面板: 应用 1");
    size_t second = t.find(L"得到 b");
    ASSERT_NE(applied, std::wstring::npos) << std::string(t.begin(), t.end());
    ASSERT_NE(second, std::wstring::npos);
    // Had the click been held back until asktwice ended, its line would stand after the echo of b.
    EXPECT_LT(applied, second); // the click came between prompts, not after the command
}
