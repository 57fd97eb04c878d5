/*
 * Checks the two process-wide objects that stand between the program and its user: Recorder keeps
 * what was shown, and AnswerQueues supplies replies to prompts. An unanswered prompt crosses from
 * one to the other, as an "unanswered" entry in the recorder. Both are singletons that outlive a
 * test, so a test clears what it uses first.
 */
#include "platform/win/record.h"

#include <gtest/gtest.h>

using zwin::AnswerQueues;
using zwin::Recorder;

TEST(Record, TranscriptAndEntriesKeepOrderAndKinds)
{
    Recorder& r = Recorder::instance();
    r.clear();
    std::vector<std::wstring> heard;
    r.setListener([&](const zwin::RecordEntry& e) { heard.push_back(e.kind); });
    r.print(L"命令: ");
    r.record(L"messagebox", L"对不起");
    r.print(L"done\n");
    // The listener holds a reference to the local heard, so it must be removed before the test
    // returns.
    r.setListener(nullptr);
    // Only printed text reaches the transcript; the message box between the two prints is found by
    // kind instead.
    EXPECT_EQ(r.transcript(), L"命令: done\n");
    EXPECT_EQ(r.entriesOf(L"messagebox"), (std::vector<std::wstring>{L"对不起"}));
    EXPECT_EQ(heard, (std::vector<std::wstring>{L"print", L"messagebox", L"print"}));
}

TEST(Record, AnswersAreTakenPerKindAndAMissingOneIsRecorded)
{
    Recorder::instance().clear();
    AnswerQueues& q = AnswerQueues::instance();
    q.clear();
    q.push(L"folder", L"C:\\out");
    q.push(L"messagebox", L"yes");
    q.push(L"folder", L"D:\\in");
    std::wstring a;
    ASSERT_TRUE(q.take(L"folder", a, L"pick"));
    EXPECT_EQ(a, L"C:\\out");
    ASSERT_TRUE(q.take(L"folder", a, L"pick"));
    EXPECT_EQ(a, L"D:\\in");
    // Both folder answers are used up, and the waiting messagebox answer is not handed out for
    // another kind.
    EXPECT_FALSE(q.take(L"folder", a, L"选择文件夹"));
    EXPECT_EQ(q.pending(L"messagebox"), 1u);
    EXPECT_EQ(Recorder::instance().entriesOf(L"unanswered"),
              (std::vector<std::wstring>{L"folder: 选择文件夹"}));
}

TEST(Record, TheScriptSourceAnswersOnlyWhenNoQueuedAnswerDoes)
{
    Recorder::instance().clear();
    AnswerQueues& q = AnswerQueues::instance();
    q.clear();
    std::vector<std::wstring> asked;
    q.setSource(
        [&](const std::wstring& kind, std::wstring& answer)
        {
            asked.push_back(kind);
            if (kind != L"file")
                return false;
            answer = L"C:\\a.dwg";
            return true;
        });
    q.push(L"file", L"C:\\queued.dwg");
    std::wstring a;
    ASSERT_TRUE(q.take(L"file", a, L"open"));
    EXPECT_EQ(a, L"C:\\queued.dwg");
    ASSERT_TRUE(q.take(L"file", a, L"open"));
    EXPECT_EQ(a, L"C:\\a.dwg");
    EXPECT_FALSE(q.take(L"folder", a, L"选择文件夹"));
    q.setSource(nullptr);
    // The first file request is missing here because the queue answered it without asking the
    // source.
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"file", L"folder"}));
    EXPECT_EQ(Recorder::instance().entriesOf(L"unanswered"),
              (std::vector<std::wstring>{L"folder: 选择文件夹"}));
}
