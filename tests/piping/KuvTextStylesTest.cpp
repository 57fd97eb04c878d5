// The water product's text styles: made from the family settings when
// missing, never changed when present, always made current.
#include "../platform/host/session_fixture.h"

#include "frame/Globals.h"
#include "piping/KuvTextStyles.h"
#include "platform/host/ads.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/kernel/zorexport.h"
#include "tests/support/TextStyleRecords.h"

#include <string>

namespace
{
// Gives back "?" when the variable can't be read or holds no string, so a failed read shows up as
// a mismatch in the comparing test.
std::wstring CurrentTextStyle()
{
    resbuf rb{};
    if (acedGetVar(L"TEXTSTYLE", &rb) != RTNORM || rb.restype != RTSTR)
        return L"?";
    // The text is copied first because the next line frees the buffer that acedGetVar handed over.
    std::wstring v = rb.resval.rstring;
    delete[] rb.resval.rstring;
    return v;
}
} // namespace

class KuvTextStyleTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Two faces are enough to tell the cases apart: 宋体 lists GB2312 among its character sets
        // and Arial does not, so the tests don't depend on the fonts of the machine.
        zwin::SetFontList({{L"宋体", L"宋体", {ANSI_CHARSET, GB2312_CHARSET}, FIXED_PITCH | FF_MODERN},
                           {L"Arial", L"Arial", {ANSI_CHARSET}, VARIABLE_PITCH | FF_SWISS}});
        // The order here must match the indexes 0 to 3 that TearDown uses to put the settings
        // back.
        saved = {g_csSanTextChn, g_csPipeDnChn, g_csPipeDnEng, g_csPipeDnStyle};
        savedHeight = g_nPipeDnHeight;
    }
    void TearDown() override
    {
        g_csSanTextChn = saved[0];
        g_csPipeDnChn = saved[1];
        g_csPipeDnEng = saved[2];
        g_csPipeDnStyle = saved[3];
        g_nPipeDnHeight = savedHeight;
        // The font list is global and would carry this test's faces into the next one.
        g_KuvTextFontList.Reset();
        zwin::UseSystemFonts();
        SessionTest::TearDown();
    }
    std::vector<CString> saved;
    double savedHeight = 0;
};

TEST_F(KuvTextStyleTest, ChineseFontThatIsAnInstalledGb2312FaceGivesTheTrueTypeFace)
{
    g_csSanTextChn = L"宋体";
    AcDbObjectId id = InitKuvTextStyle(g_csSanTextStyle);
    ASSERT_FALSE(id.isNull());
    TextStyleSeen s = ReadTextStyleRecord(g_csSanTextStyle);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.face, L"宋体");
    EXPECT_EQ(s.charset, GB2312_CHARSET);
    EXPECT_DOUBLE_EQ(s.height, g_nSanTextHeight);
    EXPECT_DOUBLE_EQ(s.width, g_nSanTextScale);
    EXPECT_EQ(CurrentTextStyle(), std::wstring(g_csSanTextStyle));
    EXPECT_EQ(s.xdata, (std::vector<std::wstring>{L"1001:_ZOR", L"1040:1.0", L"1040:0.8", L"1070:0"}));
}

TEST_F(KuvTextStyleTest, ShapeFontsWhenTheChineseFontIsNoInstalledFace)
{
    const struct
    {
        const wchar_t* chn;
        const wchar_t* requested; // null: the setting as it is
    } cases[] = {
        {L"HZTXT", nullptr}, // a shape font
        {L"Arial", nullptr}, // installed, but not for GB2312
        {L"HZTXT", L"lower"},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(n);
        // Each case needs a style name of its own, because a style that exists already keeps its
        // fonts and would show those of an earlier case.
        CString name;
        name.Format(L"DN_STYLE_%d", n++);
        g_csPipeDnStyle = name;
        g_csPipeDnChn = c.chn;
        g_csPipeDnEng = L"SIMPLEX";
        std::wstring asked = (const wchar_t*)name;
        // Only the requested name is put in lower case, the setting keeps DN_STYLE_2. The style
        // still gets the pipe fonts and height, so the names are matched without regard to case.
        if (c.requested)
            for (auto& ch : asked)
                ch = towlower(ch);
        ASSERT_FALSE(InitKuvTextStyle(asked.c_str()).isNull());
        TextStyleSeen s = ReadTextStyleRecord(asked.c_str());
        ASSERT_TRUE(s.found);
        EXPECT_EQ(s.face, L"");
        EXPECT_EQ(s.file, L"SIMPLEX");
        EXPECT_EQ(s.bigFont, c.chn);
        EXPECT_DOUBLE_EQ(s.height, g_nPipeDnHeight);
    }
}

TEST_F(KuvTextStyleTest, ExistingStyleIsNeverChangedButBecomesCurrent)
{
    ASSERT_FALSE(InitKuvTextStyle(g_csPipeDnStyle).isNull());
    resbuf rb{};
    rb.restype = RTSTR;
    rb.resval.rstring = const_cast<wchar_t*>(L"Standard");
    // Another style must be current here, otherwise the last check would pass on what the first
    // call left behind.
    acedSetVar(L"TEXTSTYLE", &rb);
    ASSERT_EQ(CurrentTextStyle(), L"Standard");

    double before = ReadTextStyleRecord(g_csPipeDnStyle).height;
    // The setting now differs from the stored height by 250, so a rewrite of the record would
    // show.
    g_nPipeDnHeight = before + 250.0;
    AcDbObjectId again = InitKuvTextStyle(g_csPipeDnStyle);
    EXPECT_EQ(again, ZorExport::GetTextStyleId(g_csPipeDnStyle));
    EXPECT_DOUBLE_EQ(ReadTextStyleRecord(g_csPipeDnStyle).height, before);
    EXPECT_EQ(CurrentTextStyle(), std::wstring(g_csPipeDnStyle));
}

TEST_F(KuvTextStyleTest, NameOfNoFamilyStillGivesAStyleWithTheExtendedData)
{
    ASSERT_FALSE(InitKuvTextStyle(L"MY_OWN").isNull());
    TextStyleSeen s = ReadTextStyleRecord(L"MY_OWN");
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.xdata.size(), 4u);
    EXPECT_EQ(CurrentTextStyle(), L"MY_OWN");
}

TEST_F(KuvTextStyleTest, WithoutAnyInstalledFaceTheFontsAreShapeFiles)
{
    zwin::SetFontList({});
    // The same setting gives a true type face in the first test. With no face to match, the name
    // ends up as the big font instead.
    g_csSanTextChn = L"宋体";
    ASSERT_FALSE(InitKuvTextStyle(g_csSanTextStyle).isNull());
    TextStyleSeen s = ReadTextStyleRecord(g_csSanTextStyle);
    EXPECT_EQ(s.face, L"");
    EXPECT_EQ(s.bigFont, L"宋体");
    EXPECT_EQ(g_KuvTextFontList.Length(), 0);
}
