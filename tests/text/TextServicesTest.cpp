// Text services: string system variables read into a caller's buffer, the
// drawing's default single-line text style, reals printed with the
// drawing's precisions, and the distance prompt showing its default.
#include "tests/text/TextSessionFixture.h"

#include "platform/host/sysvars.h"
#include "text/TextServices.h"
#include "toolkit/DbHelpers.h"

#include <gmock/gmock.h>

namespace
{
using TextServicesTest = TextSessionTest;
} // namespace

// Drives the text helpers through the live session: a test sets system variables or queues input,
// calls one helper, then checks its status, the caller's storage and the transcript. Calls whose
// result later expectations depend on are asserted, so a failed setup stops the test instead of
// producing misleading mismatches. Input for the distance prompt has to be queued before the call,
// because the prompt consumes it while it runs.
TEST_F(TextServicesTest, LUGetVarCopiesATextThatFitsAndRefusesTheRestWithTheBufferUnchanged)
{
    struct Case
    {
        const wchar_t* name;
        std::wstring value; // set first when not empty
        int status;
        std::wstring read;
    } cases[] = {
        {L"USERS5", L"给水管", RTNORM, L"给水管"},
        {L"USERS5", std::wstring(255, L'x'), RTNORM, std::wstring(255, L'x')},
        {L"USERS5", std::wstring(256, L'y'), RTERROR, L"unchanged"},
        {L"CMDECHO", L"", RTERROR, L"unchanged"},   // a number, no text
        {L"NOSUCHVAR", L"", RTERROR, L"unchanged"}, // the host does not know it
    };
    for (const Case& c : cases)
    {
        // An empty value means the row only reads. The row with 256 characters is still set
        // successfully, so the refusal it expects comes from the reader and not from the setter.
        if (!c.value.empty())
        {
            ASSERT_EQ(LUSetVar(c.name, CString(c.value.c_str())), RTNORM);
        }
        // The array is longer than the buffer promised to LUGetVar, so the '#' at index
        // kSysVarTextSize still lies in owned memory and reveals a write that runs one element too
        // far.
        wchar_t buffer[kSysVarTextSize + 8];
        std::wmemset(buffer, L'#', kSysVarTextSize + 8);
        wcscpy(buffer, L"unchanged");
        EXPECT_EQ(LUGetVar(c.name, buffer), c.status) << c.name;
        EXPECT_EQ(std::wstring(buffer), c.read) << c.name;
        EXPECT_EQ(buffer[kSysVarTextSize], L'#') << "nothing written past the buffer";
    }
}

TEST_F(TextServicesTest, TheStringSetterSetsTextVariablesAndHandsOnTheHostsStatus)
{
    EXPECT_EQ(LUSetVar(L"USERS5", CString(L"A-1")), RTNORM);
    wchar_t buffer[kSysVarTextSize] = {};
    EXPECT_EQ(LUGetVar(L"USERS5", buffer), RTNORM);
    EXPECT_STREQ(buffer, L"A-1");
    EXPECT_NE(LUSetVar(L"TEXTSTYLE", CString(L"NOSUCHSTYLE")), RTNORM);
}

TEST_F(TextServicesTest, TheDefaultTextStyleLivesInTheConfigurationObjectOnly)
{
    EXPECT_EQ(GetDefaultTextStyle(), L"STANDARD") << "no configuration object";
    EXPECT_EQ(SetDefaultTextStyle(L"HZ"), 0);
    // Checked after the failed set, so a setter that quietly created the object would be caught
    // here.
    EXPECT_EQ(GetDwgGlobal(AcDb::kForRead), nullptr) << "none is made for it";

    TDbConfig* config = GetDwgGlobal(AcDb::kForWrite);
    ASSERT_NE(config, nullptr);
    // The object must be closed before the setter runs, since an object open for write cannot be
    // opened again.
    config->close();
    EXPECT_EQ(SetDefaultTextStyle(L"HZ"), 1);
    EXPECT_EQ(GetDefaultTextStyle(), L"HZ");
}

TEST_F(TextServicesTest, RealsArePrintedWithTheDrawingsPrecisions)
{
    ASSERT_EQ(LUSetVar(L"AUPREC", 0), RTNORM);
    // With no decimals 89.6 rounds up to 90. With three it becomes 89.600, so trailing zeros are
    // kept.
    EXPECT_EQ(FormatAngleByAuprec(89.6), L"90");
    ASSERT_EQ(LUSetVar(L"AUPREC", 3), RTNORM);
    EXPECT_EQ(FormatAngleByAuprec(89.6), L"89.600");
    ASSERT_EQ(LUSetVar(L"LUPREC", 1), RTNORM);
    EXPECT_EQ(FormatLengthByLuprec(12.34), L"12.3");
}

TEST_F(TextServicesTest, TheDistancePromptShowsItsDefaultAndEnterKeepsIt)
{
    struct Case
    {
        int luprec;
        const wchar_t* answer; // null: Enter
        double after;
        const wchar_t* shown;
    } cases[] = {
        {2, nullptr, 700, L"页宽<700.00>:"},
        {0, nullptr, 700, L"页宽<700>:"},
        {0, L"250", 250, L"页宽<700>:"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(LUSetVar(L"LUPREC", c.luprec), RTNORM);
        if (c.answer)
            input().text(c.answer);
        else
            input().enter();
        // Reset on each pass because the call overwrites it: the third row starts at 700, shows
        // 700 in the prompt and ends at 250.
        double value = 700;
        const int status = GetDistWithDefault(L"\n页宽", &value, 6);
        EXPECT_EQ(status, c.answer ? RTNORM : RTNONE);
        EXPECT_DOUBLE_EQ(value, c.after);
        EXPECT_THAT(transcript(), ::testing::HasSubstr(c.shown));
    }
}

TEST_F(TextServicesTest, TheDistancePromptRefusesZeroAndNegativesWithFlagSix)
{
    // All three answers serve a single call: 0 and -5 are turned down and asked again inside it,
    // and 30 is the value that comes back.
    input().text(L"0");
    input().text(L"-5");
    input().text(L"30");
    double value = 700;
    EXPECT_EQ(GetDistWithDefault(L"\n页宽", &value, 6), RTNORM);
    EXPECT_DOUBLE_EQ(value, 30);
}
