// The folder picker: the folder chosen, a cancel, and a choice that is no
// folder on disk.
#include "ControlFixture.h"

#include "platform/mfc/msgbox.h"
#include "platform/win/shell.h"
#include "toolkit/controls/CBrowseForFolder2.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{
// The tests queue an answer for the folder dialog, call BrowseForFolder2 and compare its return
// value, the path passed to it and the message boxes it put up. The answer has to be queued first,
// because the call looks for it while it runs.
class BrowseForFolderTest : public ControlTest
{
};
} // namespace

TEST_F(BrowseForFolderTest, TheChosenFolderComesBack)
{
    zwin::AnswerFolder(L"D:\\导出\\设置");
    CString path = L"C:\\old";
    EXPECT_EQ(CBrowseForFolder2::BrowseForFolder2(panel.m_hWnd, path, L"选择导出目录", BIF_RETURNONLYFSDIRS),
              1);
    EXPECT_EQ(path, L"D:\\导出\\设置");
    EXPECT_THAT(recorded(L"folder"), ElementsAre(L"选择导出目录 => D:\\导出\\设置"));
    EXPECT_TRUE(zmfc::messageBoxes().empty());
}

TEST_F(BrowseForFolderTest, ACancelReturnsZeroAndLeavesThePathWithoutAMessage)
{
    zwin::AnswerFolderCancel();
    CString path = L"C:\\old";
    EXPECT_EQ(CBrowseForFolder2::BrowseForFolder2(nullptr, path, L"选择目录", 0), 0);
    EXPECT_EQ(path, L"C:\\old");
    // The first call used up the queued cancel, so this one finds no answer waiting and must end
    // the same way.
    EXPECT_EQ(CBrowseForFolder2::BrowseForFolder2(nullptr, path, L"选择目录", 0), 0) << "nobody answered";
    EXPECT_EQ(path, L"C:\\old");
    EXPECT_TRUE(zmfc::messageBoxes().empty());
}

TEST_F(BrowseForFolderTest, AVirtualFolderIsRefusedWithAnErrorBox)
{
    zwin::AnswerVirtualFolder(L"计算机");
    CString path = L"C:\\old";
    EXPECT_EQ(CBrowseForFolder2::BrowseForFolder2(nullptr, path, L"选择目录", 0), 0);
    // Unlike a cancel, a refused choice empties the path, so the old value is gone after this 0.
    EXPECT_TRUE(path.IsEmpty());
    ASSERT_EQ(zmfc::messageBoxes().size(), 1u);
    EXPECT_EQ(zmfc::messageBoxes()[0].text, L"获取路径失败");
    // The type may carry button flags too, so only its icon bits are compared.
    EXPECT_EQ(zmfc::messageBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}
