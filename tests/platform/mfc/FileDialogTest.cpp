// File dialogs answered from the script: a path, several, or Cancel.
#include "MfcFixture.h"

#include "platform/win/path.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

using namespace zmfc;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
class FileDialogTest : public MfcTest
{
protected:
    // Sets up a private Windows root in which the folder C stands for drive C:, so
    // C:\work\plan.dwg is the file root/C/work/plan.dwg on disk.
    void SetUp() override
    {
        MfcTest::SetUp();
        // The seed and the test name go into the folder name so that tests do not share files.
        root = std::filesystem::temp_directory_path() /
               ("zmfc-filedlg-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "C" / "work");
        previousRoot = GetWinRoot();
        SetWinRoot(root.string());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the test body starts.
        std::ofstream(root / "C" / "work" / "plan.dwg") << "x";
    }
    // Undoes SetUp in reverse: the old root comes back before the folder it replaced is deleted,
    // and the base class goes last.
    void TearDown() override
    {
        SetWinRoot(previousRoot);
        std::filesystem::remove_all(root);
        MfcTest::TearDown();
    }
    std::filesystem::path root;
    std::string previousRoot;
};
} // namespace

TEST_F(FileDialogTest, OpenTakesTheScriptedPathAndRecordsTheDialog)
{
    // Given without an extension on purpose. Appending "dwg" yields the file made in SetUp, which
    // OFN_FILEMUSTEXIST requires.
    AnswerFile(L"C:\\work\\plan");
    CFileDialog dlg(TRUE, L"dwg", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                    L"图形文件 (*.dwg)|*.dwg|所有文件 (*.*)|*.*||");
    dlg.m_ofn.lpstrTitle = L"选择图形";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), L"C:\\work\\plan.dwg") << "the default extension is added";
    EXPECT_EQ(dlg.GetFileName(), L"plan.dwg");
    EXPECT_EQ(dlg.GetFileExt(), L"dwg");
    EXPECT_EQ(dlg.GetFileTitle(), L"plan");
    EXPECT_EQ(dlg.GetFolderPath(), L"C:\\work");
    // The record keeps the answer as scripted, before the extension is added, and drops the
    // closing bars of the filter.
    EXPECT_THAT(
        recorded(L"file"),
        ElementsAre(L"open \"选择图形\" filter \"图形文件 (*.dwg)|*.dwg|所有文件 (*.*)|*.*\" ext \"dwg\" => "
                    L"C:\\work\\plan"));
}

TEST_F(FileDialogTest, CancelAndUnansweredDialogsGiveCancel)
{
    AnswerFileCancel();
    CFileDialog first(FALSE, L"dbf", L"userlayer");
    EXPECT_EQ(first.DoModal(), IDCANCEL);
    CFileDialog second(TRUE);
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_THAT(recorded(L"file"),
                ElementsAre(L"save \"另存为\" ext \"dbf\" name \"userlayer\" => (cancelled)",
                            L"open \"打开\" => (cancelled)"));
    // Only the second dialog counts as unanswered; the first was given Cancel explicitly.
    EXPECT_EQ(recorded(L"unanswered").size(), 1u);
}

TEST_F(FileDialogTest, AMissingFileOrARefusedReplacementKeepsTheDialogOpen)
{
    // Open: the first name is missing, Windows says so, the next answer is taken.
    AnswerFile(L"C:\\work\\none.dwg");
    // Used only after the first answer has been refused; one DoModal call can consume several
    // answers.
    AnswerFile(L"plan.dwg");
    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
    open.m_ofn.lpstrInitialDir = L"C:\\work";
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), L"C:\\work\\plan.dwg") << "a bare name lies in the initial folder";
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_THAT(messageBoxes()[0].text, HasSubstr(L"none.dwg\n找不到文件。"));

    // Save over an existing file: No keeps the dialog, and Cancel ends it.
    zwin::AnswerQueues::instance().push(L"messagebox", L"no");
    AnswerFile(L"C:\\work\\plan.dwg");
    // Needed because answering No to the overwrite question returns to the dialog, which then asks
    // for another file.
    AnswerFileCancel();
    CFileDialog save(FALSE, L"dwg", nullptr, OFN_OVERWRITEPROMPT);
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    // Two in total, since the count still includes the message from the open dialog above.
    ASSERT_EQ(messageBoxes().size(), 2u);
    EXPECT_THAT(messageBoxes()[1].text, HasSubstr(L"plan.dwg 已存在。"));
}

TEST_F(FileDialogTest, AMultipleSelectionWalksEveryPath)
{
    // The bar separates the paths of one answer; it does not queue two answers.
    AnswerFile(L"C:\\work\\a.dwg|C:\\work\\b.dwg");
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::vector<std::wstring> paths;
    // GetNextPathName advances pos itself and sets it to null after the last path, so the loop has
    // no step expression.
    for (POSITION pos = dlg.GetStartPosition(); pos;)
        paths.push_back(dlg.GetNextPathName(pos).str());
    EXPECT_THAT(paths, ElementsAre(L"C:\\work\\a.dwg", L"C:\\work\\b.dwg"));

    AnswerFile(L"C:\\work\\a.dwg|C:\\work\\b.dwg");
    // Without OFN_ALLOWMULTISELECT the same answer is refused and recorded as a failure. The queue
    // is then empty, so the dialog is cancelled.
    CFileDialog single(TRUE);
    EXPECT_EQ(single.DoModal(), IDCANCEL) << "one file only: the answer is refused, then none is left";
    EXPECT_THAT(recorded(L"failure"), ElementsAre(HasSubstr(L"takes one file")));
}
