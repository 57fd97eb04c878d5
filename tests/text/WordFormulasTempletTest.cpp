// The formula template against the word processor's scripted stand-in (no
// real word processor is run): counting the formulas, the guards of an
// insertion, Word's argument orders, the clipboard around each copy, and
// each object released once, in order, by CloseFile and the destructor.
#include "platform/win/clipboard.h"
#include "platform/win/record.h"
#include "platform/win/wordfake.h"
#include "tests/text/TextSessionFixture.h"
#include "text/WordFormulasTemplet.h"

namespace
{
using Calls = std::vector<std::wstring>;
// Checks the formula template by comparing the exact sequence of calls it sends to a scripted word
// processor. A test opens a document, clears the call log, performs one action and compares what
// was logged, so the clearing decides which calls are being judged. Templates live in inner scopes
// where their destructor is under test, and the count of live objects afterwards shows whether
// something leaked. The log, the clipboard and the recorder are shared by the whole process, which
// is why the fixture resets the clipboard and the registered classes around each test.
const std::wstring kOpen =
    L"Documents.Open(\"C:\\Support\\公式.doc\", true, true, false, <missing>, <missing>, "
    L"false, <missing>, <missing>, <missing>)";
// Inner objects go before the ones that contain them, with the application last. The same list
// serves CloseFile and the destructor.
const Calls kReleases = {L"release InlineShapes", L"release Document", L"release Documents",
                         L"release Application"};

class WordFormulasTempletTest : public TextSessionTest
{
protected:
    void SetUp() override
    {
        TextSessionTest::SetUp();
        // The files must exist on disk because opening checks for them first. Their content does
        // not matter, since the fake finds its document by path.
        for (const char* f : {"公式.doc", "空.doc", "坏.doc"})
            std::ofstream(root + "/C/Support/" + f) << "doc";
        // The number beside each path is how many formulas the fake document reports. The last
        // entry makes the step after opening fail.
        zwin::InstallWordFake({{L"C:\\Support\\公式.doc", 3},
                               {L"C:\\Support\\空.doc", 0},
                               {L"C:\\Support\\坏.doc", zwin::kWordNoShapes}});
        zwin::ResetClipboard();
    }
    void TearDown() override
    {
        zwin::ResetComClasses();
        zwin::ResetClipboard();
        TextSessionTest::TearDown();
    }
    static Calls After(const Calls& head, const Calls& tail)
    {
        Calls all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    }
    static std::vector<std::wstring> ClipboardRecord()
    {
        std::vector<std::wstring> out;
        // The recorder also holds entries of other kinds, so only the clipboard ones are kept, in
        // the order they happened.
        for (const auto& e : zwin::Recorder::instance().entries())
            if (e.kind == L"clipboard")
                out.push_back(e.text);
        return out;
    }
};

TEST_F(WordFormulasTempletTest, OpensInvisiblyReadOnlyAndCountsTheFormulas)
{
    {
        TWordFormulasTemplet t;
        EXPECT_EQ(t.GetFormulaCount(), 0);
        ASSERT_EQ(t.OpenWordFormulasTempletFile(L"C:\\Support\\公式.doc"), 1);
        EXPECT_EQ(t.GetFormulaCount(), 3);
        // Visibility is switched off before the document is opened, so no window appears while it
        // loads.
        EXPECT_EQ(zwin::WordCalls(), (Calls{L"Application.Visible = false", kOpen}));
        zwin::ClearWordCalls();
        t.CloseFile();
        EXPECT_EQ(t.GetFormulaCount(), 3) << "the count outlives the close";
        EXPECT_EQ(zwin::WordCalls(), After({L"Application.Quit(false, true, false)"}, kReleases));
        // Cleared inside the scope, so anything logged afterwards can only come from the
        // destructor.
        zwin::ClearWordCalls();
    }
    EXPECT_TRUE(zwin::WordCalls().empty()) << "the destructor releases nothing twice";
    EXPECT_EQ(zwin::LiveWordObjects(), 0);
}

TEST_F(WordFormulasTempletTest, TheDestructorReleasesInOrderWithoutQuitting)
{
    {
        TWordFormulasTemplet t;
        ASSERT_EQ(t.OpenWordFormulasTempletFile(L"C:\\Support\\公式.doc"), 1);
        zwin::ClearWordCalls();
    }
    // Quit is sent by CloseFile alone. A template that just goes out of scope releases its objects
    // and nothing more.
    EXPECT_EQ(zwin::WordCalls(), kReleases);
    EXPECT_EQ(zwin::LiveWordObjects(), 0);
}

TEST_F(WordFormulasTempletTest, AMissingFileOrProgramOrDocumentOpensNothing)
{
    struct Case
    {
        const wchar_t* path;
        bool word;
        int count;
        const wchar_t* printed;
        const wchar_t* box;
    } cases[] = {
        {L"", true, 0, nullptr, nullptr},
        {L"C:\\Support\\无.doc", true, 0, L"\n没有找到C:\\Support\\无.doc文件,请确定该文件是否存在!",
         nullptr},
        {L"C:\\Support", true, 0, L"\n没有找到C:\\Support文件,请确定该文件是否存在!", nullptr},
        {L"C:\\Support\\坏.doc", true, 0, nullptr, nullptr},
        {L"C:\\Support\\公式.doc", false, 0, nullptr, L"不能执行Microsoft Word 8.0!"}, // last: Word goes
    };
    // The existing folder C:\Support gets the same message as a missing file, so being present on
    // disk is not enough: the path has to name a file.
    for (const Case& c : cases)
    {
        if (!c.word)
            zwin::RemoveWordFake();
        zmfc::clearMessageBoxes();
        // The transcript grows through the whole loop. Remembering its length lets each row
        // compare only the text it printed itself.
        size_t before = transcript().size();
        {
            // The inner scope ends before the live objects are counted, so objects obtained before
            // a failed open must be gone by then.
            TWordFormulasTemplet t;
            EXPECT_EQ(t.OpenWordFormulasTempletFile(c.path), 0) << WideToUtf8(c.path);
            EXPECT_EQ(t.GetFormulaCount(), c.count);
        }
        if (c.printed)
            EXPECT_EQ(transcript().substr(before), c.printed);
        else
            EXPECT_EQ(transcript().size(), before);
        EXPECT_EQ(MessageBoxTexts(), c.box ? Calls{c.box} : Calls{}) << WideToUtf8(c.path);
        EXPECT_EQ(zwin::LiveWordObjects(), 0);
    }
    EXPECT_EQ(TWordFormulasTemplet().OpenWordFormulasTempletFile(nullptr), 0);
}

TEST_F(WordFormulasTempletTest, AnInsertionCopiesThroughAClearedClipboard)
{
    TWordFormulasTemplet t;
    ASSERT_EQ(t.OpenWordFormulasTempletFile(L"C:\\Support\\公式.doc"), 1);
    // Puts foreign text on the clipboard to show that an insertion discards it and does not
    // restore it afterwards.
    zwin::SetClipboardText(L"the user's own text");
    // The target is created before the log is cleared, so the log starts with the insertion
    // itself.
    Selection target(zwin::NewWordTargetSelection());
    zwin::ClearWordCalls();
    zwin::Recorder::instance().clear();
    t.InsertFormula(2, target);
    // The index is passed on unchanged and counts from 1. The paste comes before the releases,
    // while the copied formula is still available.
    EXPECT_EQ(zwin::WordCalls(), (Calls{L"InlineShapes.Item(2)", L"InlineShape(2).Select", L"Selection.Copy",
                                        L"TargetSelection.Paste \"formula 2\"", L"release Selection",
                                        L"release InlineShape(2)"}));
    // Two clearings surround the single copy. Since the clipboard ends up empty, at least one of
    // them must come after the copying.
    EXPECT_EQ(ClipboardRecord(), (Calls{L"empty", L"empty"}));
    EXPECT_EQ(zwin::ClipboardText(), L"") << "no formula is left on the clipboard";
}

TEST_F(WordFormulasTempletTest, InsertionsOutsideTheCountWithoutATargetOrAfterCloseDoNothing)
{
    TWordFormulasTemplet t;
    Selection target(zwin::NewWordTargetSelection());
    Selection none;
    t.InsertFormula(1, target); // not open
    ASSERT_EQ(t.OpenWordFormulasTempletFile(L"C:\\Support\\公式.doc"), 1);
    zwin::ClearWordCalls();
    // With three formulas the valid indexes are 1 to 3, so 0 and 4 are the nearest values on
    // either side.
    for (int index : {0, -1, 4})
        t.InsertFormula(index, target);
    t.InsertFormula(1, none);
    EXPECT_TRUE(zwin::WordCalls().empty());
    t.CloseFile();
    zwin::ClearWordCalls();
    // The count still says 3 after the close, so index 1 passes the range check. The insertion has
    // to be stopped by the closed state instead.
    t.InsertFormula(1, target);
    EXPECT_TRUE(zwin::WordCalls().empty());
    EXPECT_EQ(t.GetFormulaCount(), 3);

    TWordFormulasTemplet empty;
    // A document without formulas opens successfully with a count of 0, which leaves even index 1
    // out of range.
    ASSERT_EQ(empty.OpenWordFormulasTempletFile(L"C:\\Support\\空.doc"), 1);
    EXPECT_EQ(empty.GetFormulaCount(), 0);
    zwin::ClearWordCalls();
    empty.InsertFormula(1, target);
    EXPECT_TRUE(zwin::WordCalls().empty());
}
} // namespace
