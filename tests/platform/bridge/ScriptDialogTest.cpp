// A script drives a command's dialog and a modeless dialog between prompts,
// through the same session the console host runs.
#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/editor.h"
#include "tests/platform/host/session_fixture.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/filedlg.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/shell.h"

namespace
{
// Two commands open dialogs and print what came back, while scripts supply the answers on dialog,
// answer, file and folder lines. A run is judged in three places: the transcript holds what the
// command received, the "show" records hold what was put on screen and how it was answered, and
// the error text names script lines that were malformed, unused or failed. The fixture registers
// the name dialog's template and both commands for each test and takes them away afterwards.
constexpr UINT kNameDlg = 7001;
constexpr int kNameEdit = 1001;

class CNameDlg : public CDialog
{
public:
    CNameDlg() : CDialog(kNameDlg) {}
    CString m_name;

protected:
    // OK runs this exchange from the edit box into m_name before DoModal returns, so AskName can
    // read the name after the window is gone. Cancel skips it and leaves m_name empty.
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

// A box, then an open dialog, then a folder picker, each result printed.
void AskThree()
{
    int box = AfxMessageBox(L"继续吗?", MB_YESNO);
    wchar_t file[MAX_PATH] = L"";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    // The buffer must start as an empty string, since its content on entry is the preset file
    // name. On success it receives the full path: a.dwg in C:\Work comes back as C:\Work\a.dwg.
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = L"打开图纸";
    ofn.lpstrInitialDir = L"C:\\Work";
    BOOL opened = GetOpenFileNameW(&ofn);
    BROWSEINFOW info{};
    info.lpszTitle = L"选择文件夹";
    wchar_t folder[MAX_PATH] = L"";
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
    // A cancelled picker returns null and folder stays empty. Otherwise the list belongs to the
    // caller and has to be freed here.
    if (list)
    {
        SHGetPathFromIDListW(list, folder);
        ILFree(list);
    }
    // The box's number is 6 for Yes and 7 for No; a dash stands for an open dialog that was
    // cancelled.
    acutPrintf(L"\n%d|%s|%s", box, opened ? file : L"-", folder);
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
        // IDOK and IDCANCEL are handled by CDialog itself, which is why CNameDlg needs no message
        // map.
        t.items = {zmfc::dlg::edit(kNameEdit, 5, 5, 110, 12),
                   zmfc::dlg::defPushButton(IDOK, L"确定", 10, 30, 40, 14),
                   zmfc::dlg::pushButton(IDCANCEL, L"取消", 60, 30, 40, 14)};
        zmfc::RegisterDialogTemplate(t);
        ASSERT_EQ(acedRegCmds->addCommand(L"ZBRIDGE_TEST", L"askname", L"askname", ACRX_CMD_MODAL, &AskName),
                  Acad::eOk);
        ASSERT_EQ(
            acedRegCmds->addCommand(L"ZBRIDGE_TEST", L"askthree", L"askthree", ACRX_CMD_MODAL, &AskThree),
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

// The dialog line stands after askname in the script, yet it is used while that command is still
// inside DoModal. Its actions run from left to right, split at the semicolon, so the text is in
// the box before OK reads it.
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

// With nobody to answer, the dialog must end by itself or the run would hang in DoModal. The
// script still counts as a success, since no line was left unused.
TEST_F(ScriptDialog, ADialogWithoutAScriptedAnswerIsCancelled)
{
    ASSERT_TRUE(session().runScript(L"askname\n", L"t.zs"));
    EXPECT_TRUE(transcriptHas(L"取消"));
}

TEST_F(ScriptDialog, AMalformedDialogLineIsRefusedWithItsLineNumber)
{
    std::wstring error;
    EXPECT_FALSE(session().runScript(L"askname\ndialog 7001: frobnicate 3\n", L"t.zs", &error));
    // The bad line is the script's second, so its number has to appear in the message.
    EXPECT_NE(error.find(L"2"), std::wstring::npos);
}

TEST_F(ScriptDialog, EachInteractionTakesOnlyALineOfItsKindInTurn)
{
    std::wstring error;
    ASSERT_TRUE(
        session().runScript(L"askthree\nanswer no\nfile a.dwg\nfolder C:\\Work\\Out\n", L"t.zs", &error))
        << std::string(error.begin(), error.end());
    EXPECT_TRUE(transcriptHas(L"7|C:\\Work\\a.dwg|C:\\Work\\Out")) << transcript();
    EXPECT_EQ(records(L"show"),
              (std::vector<std::wstring>{L"message box \"zapi\" [Yes No]: 继续吗? -> No",
                                         L"open file dialog \"打开图纸\" in C:\\Work -> a.dwg",
                                         L"folder picker \"选择文件夹\" -> C:\\Work\\Out"}));

    // Out of turn, the file line is not the box's answer: the box takes its
    // default, the dialog its line, and the answer line is left over.
    EXPECT_FALSE(session().runScript(L"askthree\nfile a.dwg\nanswer no\nfolder cancel\n", L"t.zs", &error));
    EXPECT_TRUE(transcriptHas(L"6|C:\\Work\\a.dwg|")) << transcript();
    EXPECT_NE(error.find(L"t.zs:3: answer no (no messagebox asked for it)"), std::wstring::npos)
        << std::string(error.begin(), error.end());
    EXPECT_NE(error.find(L"t.zs:4: folder cancel (no folder asked for it)"), std::wstring::npos);
}

// A line for dialog 7002 must not answer dialog 7001: the open dialog is closed with Esc, and the
// line is reported because no dialog of that number came up.
TEST_F(ScriptDialog, ModalDialogsShowOpeningAndClosingAndAnUnusedLineIsNamed)
{
    std::wstring error;
    EXPECT_FALSE(session().runScript(L"askname\ndialog 7002: ok\n", L"t.zs", &error));
    EXPECT_EQ(records(L"show"),
              (std::vector<std::wstring>{L"dialog \"输入名称\" (7001) opens",
                                         L"dialog \"输入名称\" (7001) has no dialog line to answer it: Esc",
                                         L"dialog \"输入名称\" (7001) closes: Cancel"}));
    EXPECT_NE(error.find(L"t.zs:2: dialog 7002: ok (no dialog 7002 was shown to take it)"),
              std::wstring::npos)
        << std::string(error.begin(), error.end());
    // An action the dialog cannot do fails the run too.
    EXPECT_FALSE(session().runScript(L"askname\ndialog 7001: click 4242; ok\n", L"t.zs", &error));
    EXPECT_NE(error.find(L"t.zs:2: dialog 7001: click 4242; ok (an action failed: no control 4242"),
              std::wstring::npos)
        << std::string(error.begin(), error.end());
}
