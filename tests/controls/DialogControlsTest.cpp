// The controls as a dialog uses them: subclassed from its template through
// data exchange and worked by a scripted person.
#include "ControlFixture.h"

#include "platform/mfc/driver.h"
#include "toolkit/controls/CIconButton.h"
#include "toolkit/controls/CMySpin.h"
#include "toolkit/controls/CRealEdit.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{
// The scripted text names the dialog and its controls by these numbers, so change both together.
constexpr UINT IDD_SCALE = 9500;
constexpr int IDC_SCALE = 1001;
constexpr int IDC_SCALE_SPIN = 1002;
constexpr int IDC_HELPBTN = 1003;

class CScaleDlg : public CDialog
{
public:
    // 0.5 is the amount one spin step adds to the buddy's number.
    CScaleDlg() : CDialog(IDD_SCALE), m_spin(0.5) {}
    CRealEdit m_edit;
    CMySpin m_spin;
    CIconButton m_help;
    CString m_scale;
    int helpClicks = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        // The first exchange attaches each member to its template control; later exchanges leave
        // the attachment alone.
        DDX_Control(pDX, IDC_SCALE, m_edit);
        DDX_Control(pDX, IDC_SCALE_SPIN, m_spin);
        DDX_Control(pDX, IDC_HELPBTN, m_help);
        // On OK this copies the edit's text into m_scale, which the test reads after the window is
        // gone.
        DDX_Text(pDX, IDC_SCALE, m_scale);
    }
    BOOL OnInitDialog() override
    {
        // The base call runs the first data exchange. The lines below need the attached controls,
        // so they must follow it.
        CDialog::OnInitDialog();
        m_edit.SetDataType(CRealEdit::kPositiveReal);
        m_spin.SetBuddy(&m_edit);
        m_spin.SetRange(0, 10);
        m_help.SetHelpKey(L"比例");
        return TRUE;
    }
    afx_msg void OnHelpButton() { ++helpClicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CScaleDlg, CDialog)
ON_BN_CLICKED(IDC_HELPBTN, &CScaleDlg::OnHelpButton)
END_MESSAGE_MAP()

class DialogControlsTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        using namespace zmfc::dlg;
        zmfc::DlgTemplate t;
        t.id = IDD_SCALE;
        t.caption = L"比例";
        t.cx = 160;
        t.cy = 60;
        t.items = {edit(IDC_SCALE, 10, 10, 60, 12),
                   control(IDC_SCALE_SPIN, L"msctls_updown32", L"", 0, 70, 10, 10, 12),
                   pushButton(IDC_HELPBTN, L"帮助", 90, 10, 50, 14),
                   defPushButton(IDOK, L"确定", 90, 30, 50, 14)};
        zmfc::RegisterDialogTemplate(t);
        // The help file must be in place under the search path below, since the recorded help
        // calls name it as C:\Zor\Dorix.chm.
        writeHostFile("C/Zor/Dorix.chm", "ITSF");
        ZorExport::SetSearchPath({L"C:\\Zor\\"});
    }
    void TearDown() override
    {
        zmfc::UnregisterDialogTemplate(IDD_SCALE);
        ControlTest::TearDown();
    }
};
} // namespace

TEST_F(DialogControlsTest, AScriptedPersonTypesSpinsAndAsksForHelp)
{
    ASSERT_TRUE(
        zmfc::DialogScript::pushText(L"dialog 9500: type 1001 \"-1.5.0x\"; spin 1002 2; click 1003; ok"));
    CScaleDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The edit refuses the minus, the second point and the x, which leaves 1.50; then 1.50 + 2 *
    // 0.5 = 2.5.
    EXPECT_EQ(dlg.m_scale, L"2.5") << "1.50 left of the typing, two half steps up";
    // The click doesn't reach the dialog's handler; the button deals with it itself and opens the
    // help.
    EXPECT_EQ(dlg.helpClicks, 0);
    // ElementsAre checks the order and the number of entries as well as their text.
    EXPECT_THAT(recorded(L"htmlhelp"), ElementsAre(L"topic C:\\Zor\\Dorix.chm",
                                                   L"keyword C:\\Zor\\Dorix.chm: 比例 (index on failure)",
                                                   L"index C:\\Zor\\Dorix.chm: 比例"));
    EXPECT_TRUE(recorded(L"failure").empty());
}
