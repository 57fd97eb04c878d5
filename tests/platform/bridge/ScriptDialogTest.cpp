// A script drives a command's dialog and a modeless dialog between prompts,
// through the same session the console host runs.
#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/editor.h"
#include "tests/platform/host/session_fixture.h"
#include "platform/mfc/afx.h"

namespace
{
constexpr UINT kNameDlg = 7001;
constexpr int kNameEdit = 1001;

class CNameDlg : public CDialog
{
public:
    CNameDlg() : CDialog(kNameDlg) {}
    CString m_name;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Text(pDX, kNameEdit, m_name);
    }
};

void AskName()
{
    CNameDlg dlg;
    if (dlg.DoModal() == IDOK)
        acutPrintf(L"\n名称: %s", dlg.m_name.GetString());
    else
        acutPrintf(L"\n取消");
}

class ScriptDialog : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        zbridge::install();
        zmfc::DlgTemplate t;
        t.id = kNameDlg;
        t.caption = L"输入名称";
        t.cx = 120;
        t.cy = 50;
        t.items = {zmfc::dlg::edit(kNameEdit, 5, 5, 110, 12),
                   zmfc::dlg::defPushButton(IDOK, L"确定", 10, 30, 40, 14),
                   zmfc::dlg::pushButton(IDCANCEL, L"取消", 60, 30, 40, 14)};
        zmfc::RegisterDialogTemplate(t);
        ASSERT_EQ(acedRegCmds->addCommand(L"ZBRIDGE_TEST", L"askname", L"askname", ACRX_CMD_MODAL, &AskName),
                  Acad::eOk);
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup(L"ZBRIDGE_TEST");
        zmfc::UnregisterDialogTemplate(kNameDlg);
        SessionTest::TearDown();
    }
};
} // namespace

TEST_F(ScriptDialog, ADialogLineAnswersTheDialogTheCommandBeforeItOpens)
{
    std::wstring error;
    ASSERT_TRUE(session().runScript(L"askname\ndialog 7001: type 1001 \"给水管\"; ok\n", L"t.zs", &error))
        << std::string(error.begin(), error.end());
    EXPECT_TRUE(transcriptHas(L"名称: 给水管"));
}

TEST_F(ScriptDialog, ACaptionAddressesTheDialogAndCancelIsHonoured)
{
    std::wstring error;
    ASSERT_TRUE(session().runScript(L"askname\ndialog \"输入名称\": cancel\n", L"t.zs", &error));
    EXPECT_TRUE(transcriptHas(L"取消"));
}

TEST_F(ScriptDialog, ADialogWithoutAScriptedAnswerIsCancelled)
{
    ASSERT_TRUE(session().runScript(L"askname\n", L"t.zs"));
    EXPECT_TRUE(transcriptHas(L"取消"));
}

TEST_F(ScriptDialog, AMalformedDialogLineIsRefusedWithItsLineNumber)
{
    std::wstring error;
    EXPECT_FALSE(session().runScript(L"askname\ndialog 7001: frobnicate 3\n", L"t.zs", &error));
    EXPECT_NE(error.find(L"2"), std::wstring::npos);
}
