// A modal dialog with a list view, driven end to end from a script: a
// double-click on a row opens the host's colour dialog, OK writes back.
#include "platform/bridge/bridge.h"
#include "platform/host/colordlg.h"
#include "platform/host/commands.h"
#include "platform/host/editor.h"
#include "tests/platform/host/session_fixture.h"
#include "platform/mfc/afx.h"

#include <vector>

namespace
{
// A script runs the command, double-clicks a row of the modal dialog and answers the colour
// dialog, and the tests then look at g_layers. The colours travel as a copy: from g_layers into
// the dialog's rows, changed there, and back only when the dialog ends with OK. There are thus two
// places to cancel, the colour dialog, which leaves the row alone, and the table dialog, which
// drops the whole copy. The template and the command must be registered before the script starts.
constexpr UINT kColourDlg = 7003;
constexpr int kLayerList = 1101;

struct LayerColour
{
    std::wstring name;
    int colour;
};
// Global because the command function takes no arguments; SetUp refills it for each test.
std::vector<LayerColour> g_layers;

class CColourTableDlg : public CDialog
{
public:
    CColourTableDlg() : CDialog(kColourDlg) {}
    // To be filled before DoModal, since the list is built from it while the dialog opens.
    std::vector<LayerColour> rows;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kLayerList, m_list);
    }
    BOOL OnInitDialog() override
    {
        // The base call runs the data exchange that ties m_list to its control; before it there is
        // no list window to add columns to.
        CDialog::OnInitDialog();
        m_list.InsertColumn(0, L"图层", LVCFMT_LEFT, 80);
        m_list.InsertColumn(1, L"颜色", LVCFMT_LEFT, 40);
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        {
            // The item goes in at its index in rows, and OnDblclkList relies on the two staying
            // equal.
            m_list.InsertItem(i, rows[i].name.c_str());
            m_list.SetItemText(i, 1, std::to_wstring(rows[i].colour).c_str());
        }
        return TRUE;
    }
    afx_msg void OnDblclkList(NMHDR*, LRESULT* result)
    {
        *result = 0;
        // The search starts before the first row and gives -1 when none is selected, as after a
        // double-click on empty space. The list allows one selection, so the first hit is the only
        // one.
        int row = m_list.GetNextItem(-1, LVNI_SELECTED);
        if (row < 0)
            return;
        // The dialog writes into this local copy, so a cancelled choice can't reach rows. The
        // false argument rules out ByLayer and ByBlock.
        int colour = rows[row].colour;
        if (acedSetColorDialog(colour, false, rows[row].colour))
        {
            rows[row].colour = colour;
            m_list.SetItemText(row, 1, std::to_wstring(colour).c_str());
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_list;
};

BEGIN_MESSAGE_MAP(CColourTableDlg, CDialog)
ON_NOTIFY(NM_DBLCLK, kLayerList, &CColourTableDlg::OnDblclkList)
END_MESSAGE_MAP()

void ColourTable()
{
    CColourTableDlg dlg;
    dlg.rows = g_layers;
    if (dlg.DoModal() == IDOK)
        g_layers = dlg.rows;
}

class ListViewColour : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        zbridge::install();
        zmfc::DlgTemplate t;
        // The template is found by this number, so it must be the one the dialog's constructor
        // passes.
        t.id = kColourDlg;
        t.caption = L"图层颜色";
        t.cx = 160;
        t.cy = 120;
        t.items = {zmfc::dlg::control(kLayerList, L"SysListView32", L"",
                                      LVS_REPORT | LVS_SINGLESEL | WS_BORDER, 5, 5, 150, 90),
                   zmfc::dlg::defPushButton(IDOK, L"确定", 30, 100, 40, 14),
                   zmfc::dlg::pushButton(IDCANCEL, L"取消", 90, 100, 40, 14)};
        zmfc::RegisterDialogTemplate(t);
        acedRegCmds->addCommand(L"ZBRIDGE_LV", L"colourtable", L"colourtable", ACRX_CMD_MODAL, &ColourTable);
        // Three different colours, so a change that lands in the wrong row shows.
        g_layers = {{L"WALL", 1}, {L"PIPE", 5}, {L"TEXT", 7}};
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup(L"ZBRIDGE_LV");
        zmfc::UnregisterDialogTemplate(kColourDlg);
        SessionTest::TearDown();
    }
};
} // namespace

TEST_F(ListViewColour, DoubleClickChoosesAColourAndOkWritesItBack)
{
    std::wstring error;
    // The last number of "dblclick 1101 1" is the row counted from 0, here PIPE. The colour dialog
    // opens during the double-click, so "color 3" is used before the "ok" of the line above it.
    // PIPE goes from 5 to 3.
    ASSERT_TRUE(session().runScript(L"colourtable\n"
                                    L"dialog 7003: dblclick 1101 1; ok\n"
                                    L"color 3\n",
                                    L"t.zs", &error))
        << std::string(error.begin(), error.end());
    EXPECT_EQ(g_layers[0].colour, 1);
    EXPECT_EQ(g_layers[1].colour, 3);
    EXPECT_EQ(g_layers[2].colour, 7);
}

TEST_F(ListViewColour, CancelKeepsTheTableAsItWas)
{
    std::wstring error;
    // TEXT becomes 3 in the dialog's copy, but the cancel means that copy is never written back,
    // so g_layers keeps 7.
    ASSERT_TRUE(session().runScript(L"colourtable\n"
                                    L"dialog 7003: dblclick 1101 2; cancel\n"
                                    L"color 3\n",
                                    L"t.zs", &error));
    EXPECT_EQ(g_layers[2].colour, 7);
}

TEST_F(ListViewColour, ACancelledColourDialogChangesNothing)
{
    std::wstring error;
    // Here the table is accepted but the colour is not: row 0 keeps 1, and OK writes back an
    // unchanged copy.
    ASSERT_TRUE(session().runScript(L"colourtable\n"
                                    L"dialog 7003: dblclick 1101 0; ok\n"
                                    L"color cancel\n",
                                    L"t.zs", &error));
    EXPECT_EQ(g_layers[0].colour, 1);
}
