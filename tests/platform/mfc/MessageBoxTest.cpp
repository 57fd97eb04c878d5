// Message boxes: recorded, answered from the script, and what no answer means.
#include "MfcFixture.h"

using namespace zmfc;

namespace
{
class MessageBoxTest : public MfcTest
{
};
} // namespace

TEST_F(MessageBoxTest, AnswersAndTheirAbsence)
{
    // One box and its outcome. The field answered is false both when nothing was queued and when
    // the queued word names no button of the box; in both cases the result is the default button.
    struct Case
    {
        UINT type;
        const wchar_t* answer; // null: none queued
        int result;
        bool answered;
    };
    // Without an answer a box takes its default button, as Enter would.
    const Case cases[] = {
        {MB_OK, nullptr, IDOK, false},
        {MB_YESNO | MB_ICONEXCLAMATION, nullptr, IDYES, false},
        {MB_YESNO | MB_DEFBUTTON2, nullptr, IDNO, false},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, nullptr, IDCANCEL, false},
        {MB_OKCANCEL, nullptr, IDOK, false},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, nullptr, IDRETRY, false},
        {MB_OKCANCEL | MB_DEFBUTTON3, nullptr, IDOK, false}, // no third button: the first
        {MB_OK, L"ok", IDOK, true},
        {MB_YESNO, L"yes", IDYES, true},
        {MB_YESNO, L"No", IDNO, true},
        {MB_YESNO, L"6", IDYES, true},
        {MB_YESNOCANCEL, L"IDCANCEL", IDCANCEL, true},
        {MB_RETRYCANCEL, L"retry", IDRETRY, true},
        {MB_OK, L"yes", IDOK, false}, // no such button: as if unanswered
        {MB_YESNO | MB_DEFBUTTON2, L"maybe", IDNO, false},
    };
    // Answers are matched without regard to case and may be a button name, an ID name or a number,
    // as 6 for IDYES shows.
    for (const Case& c : cases)
    {
        // Runs the set-up again for each case, because the checks below expect exactly one box and
        // would otherwise count those of earlier cases.
        SetUp();
        if (c.answer)
            zwin::AnswerQueues::instance().push(L"messagebox", c.answer);
        EXPECT_EQ(AfxMessageBox(L"确定删除?", c.type), c.result)
            << c.type << " " << (c.answer ? c.answer : L"-");
        ASSERT_EQ(messageBoxes().size(), 1u);
        EXPECT_EQ(messageBoxes()[0].answered, c.answered);
        EXPECT_EQ(messageBoxes()[0].type, c.type);
        EXPECT_EQ(recorded(L"messagebox"), std::vector<std::wstring>{L"确定删除?"});
        // An answer that fits no button is logged as a failure and not as unanswered. For example,
        // maybe on a Yes/No box with the second button as default gives IDNO, one failure and no
        // unanswered entry.
        bool noButton = c.answer && !c.answered;
        EXPECT_EQ(recorded(L"unanswered").size(), c.answer ? 0u : 1u);
        EXPECT_EQ(recorded(L"failure").size(), noButton ? 1u : 0u);
    }
}

// Two answers serve three boxes, so the third finds the queue empty and falls back to No, its
// second button.
TEST_F(MessageBoxTest, EachBoxTakesTheNextAnswerInOrder)
{
    zwin::AnswerQueues::instance().push(L"messagebox", L"ok");
    zwin::AnswerQueues::instance().push(L"messagebox", L"yes");
    EXPECT_EQ(::MessageBox(nullptr, L"第一", L"标题", MB_OK), IDOK);
    EXPECT_EQ(::MessageBox(nullptr, L"第二", nullptr, MB_YESNO), IDYES);
    EXPECT_EQ(AfxMessageBox(L"第三", MB_YESNO | MB_DEFBUTTON2), IDNO);
    ASSERT_EQ(messageBoxes().size(), 3u);
    EXPECT_EQ(messageBoxes()[0].caption, L"标题");
    // A null caption in the plain MessageBox call gives Error, while AfxMessageBox uses the
    // application title.
    EXPECT_EQ(messageBoxes()[1].caption, L"Error");
    EXPECT_EQ(messageBoxes()[2].caption, appTitle());
    // The entry names the queue that was empty and the text of the box, so a script's author can
    // see which box needs an answer.
    EXPECT_EQ(recorded(L"unanswered"), std::vector<std::wstring>{L"messagebox: 第三"});
    // Each box as a person met it, one line: caption, buttons, text, the button taken.
    EXPECT_EQ(recorded(L"show"), (std::vector<std::wstring>{
                                     L"message box \"标题\" [OK]: 第一 -> OK",
                                     L"message box \"Error\" [Yes No]: 第二 -> Yes",
                                     L"message box \"" + appTitle() +
                                         L"\" [Yes No]: 第三 -> No (no answer left: the default button)",
                                 }));
}

TEST_F(MessageBoxTest, TheShownLineKeepsTheTextsLinesIndented)
{
    // The box has only an OK button, so this answer cannot be used and the shown line has to say
    // why OK was taken.
    zwin::AnswerQueues::instance().push(L"messagebox", L"retry");
    ::MessageBox(nullptr, L"\n对不起，\n没有发现userlayer.dbf文件！\n", L"璇枢", MB_OK);
    // Line breaks at the start and end of the text are dropped, and the line after the inner break
    // is indented by four spaces.
    EXPECT_EQ(recorded(L"show"),
              std::vector<std::wstring>{
                  L"message box \"璇枢\" [OK]: 对不起，\n    没有发现userlayer.dbf文件！ -> OK "
                  L"(it has no button \"retry\": the default button)"});
}

TEST_F(MessageBoxTest, AWindowsBoxUsesTheApplicationTitleUnlessGivenOne)
{
    setAppTitle(L"璇枢");
    // Uses the window's own MessageBox, whose omitted caption is filled from the title just set;
    // the second call passes its own.
    CWnd* frame = mainWindow();
    frame->MessageBox(L"a");
    frame->MessageBox(L"b", L"提示", MB_OK);
    EXPECT_EQ(messageBoxes()[0].caption, L"璇枢");
    EXPECT_EQ(messageBoxes()[1].caption, L"提示");
    // Replaces the title again, so the one set above does not outlast this test.
    setAppTitle(L"zapi");
}
