// Message boxes and strings taken from the string table of the current
// resource handle.
#include "MfcFixture.h"

#include "platform/mfc/hostdlg.h"
#include "platform/win/resources.h"

using namespace zmfc;

namespace
{
// Gives each test a module with strings 501 and 502 and makes it the current resource handle. The
// handle is shared state, so the previous one is saved in SetUp and put back in TearDown.
class MessageBoxResourceTest : public MfcTest
{
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        m_previous = AfxGetResourceHandle();
        m_module = zwin::RegisterResidentModule(L"zor_msgres.arx");
        // The name differs in case from the registered module, so the tests also depend on module
        // names being matched without regard to case.
        zwin::RegisterStrings(L"ZOR_MSGRES.ARX", {{501, L"确定删除图层?"}, {502, L"共 %d 个, 名称 %s"}});
        AfxSetResourceHandle(m_module);
    }
    void TearDown() override
    {
        // Restores the handle before the base class tears down, also for the test that switches to
        // yet another module.
        AfxSetResourceHandle(m_previous);
        MfcTest::TearDown();
    }
    HINSTANCE m_previous = nullptr;
    HMODULE m_module = nullptr;
};
} // namespace

TEST_F(MessageBoxResourceTest, PromptComesFromTheCurrentResourceHandle)
{
    zwin::AnswerQueues::instance().push(L"messagebox", L"yes");
    EXPECT_EQ(AfxMessageBox(501, MB_YESNO), IDYES);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, L"确定删除图层?");
    EXPECT_EQ(messageBoxes()[0].caption, appTitle());
    EXPECT_EQ(messageBoxes()[0].type, static_cast<UINT>(MB_YESNO));
    EXPECT_TRUE(recorded(L"failure").empty());

    // Another handle without the string: the same id is missing there.
    AfxSetResourceHandle(zwin::RegisterResidentModule(L"zor_other.arx"));
    // No answer is queued and the text is missing, yet the box is still shown, empty, and takes
    // its default OK.
    EXPECT_EQ(AfxMessageBox(501), IDOK);
    ASSERT_EQ(messageBoxes().size(), 2u);
    EXPECT_EQ(messageBoxes()[1].text, L"");
    EXPECT_EQ(recorded(L"failure").size(), 1u);
}

TEST_F(MessageBoxResourceTest, MissingStringShowsAnEmptyBoxAndFails)
{
    // The result comes from MB_DEFBUTTON2, which makes Cancel the default; the missing string does
    // not decide it.
    EXPECT_EQ(AfxMessageBox(999, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, L"");
    EXPECT_EQ(recorded(L"messagebox"), std::vector<std::wstring>{L""});
    ASSERT_EQ(recorded(L"failure").size(), 1u);
    EXPECT_NE(recorded(L"failure")[0].find(L"999"), std::wstring::npos);
}

TEST_F(MessageBoxResourceTest, CStringLoadsAndFormatsFromTheTable)
{
    CString s(L"old");
    EXPECT_TRUE(s.LoadString(501));
    EXPECT_EQ(s, CString(L"确定删除图层?"));
    EXPECT_FALSE(s.LoadString(999));
    EXPECT_EQ(s, CString(L"确定删除图层?")); // unchanged when missing

    CString f;
    // The first argument selects the format string: entry 502 receives 3 for %d and the text for
    // %s.
    f.Format(502, 3, L"管道");
    EXPECT_EQ(f, CString(L"共 3 个, 名称 管道"));
    // Unlike LoadString, a Format with a missing ID does not keep the old text but leaves the
    // string empty.
    f.Format(999, 3);
    EXPECT_TRUE(f.IsEmpty());
}
