// The attribute text style of the electrical product and the installed-font
// lists behind it and behind the line-type and water text styles.
#include "../platform/host/session_fixture.h"

#include "frame/AttributeTextStyle.h"
#include "frame/Globals.h"
#include "layers/LineTypeFonts.h"
#include "piping/KuvTextStyles.h"
#include "platform/host/symtab.h"
#include "platform/kernel/zorexport.h"
#include "tests/support/TextStyleRecords.h"

#include <string>

namespace
{
// Faces as the fonts of a Chinese system list them: a GB2312 face with a
// western entry too, a face only for other scripts, the symbol face every
// system has, and an outline font that is not TrueType.
std::vector<zwin::FontFace> SomeFaces()
{
    // Each rejected face fails for its own reason: Arial lacks the GB2312 character set, Marlett
    // has it but is barred by name, and Roman has it but its last field, 0, marks it as not
    // TrueType. Only SimSun and the last GB2312 face but one pass, which is where the list lengths
    // of 2 below come from.
    return {
        {L"SimSun", L"SimSun", {ANSI_CHARSET, GB2312_CHARSET}, FIXED_PITCH | FF_MODERN},
        {L"Arial", L"Arial", {ANSI_CHARSET, RUSSIAN_CHARSET}, VARIABLE_PITCH | FF_SWISS},
        {L"Marlett", L"Marlett", {SYMBOL_CHARSET, GB2312_CHARSET}, DEFAULT_PITCH | FF_DONTCARE},
        {L"仿宋_GB2312", L"仿宋_GB2312 常规", {GB2312_CHARSET}, VARIABLE_PITCH | FF_ROMAN},
        {L"Roman", L"Roman", {ANSI_CHARSET, GB2312_CHARSET}, VARIABLE_PITCH | FF_ROMAN, 0},
    };
}

// Every style the module makes here is a regular face.
TextStyleSeen ReadStyle(const wchar_t* name)
{
    TextStyleSeen s = ReadTextStyleRecord(name);
    // A style that was not found has no flags worth checking; the callers assert found themselves.
    if (s.found)
    {
        EXPECT_FALSE(s.bold);
        EXPECT_FALSE(s.italic);
    }
    return s;
}
} // namespace

// The font list and the three style settings are global to the process. The fixture saves the
// settings, puts in the fixed faces, and undoes both afterwards so that tests do not depend on
// their order or on the machine's fonts.
class AttributeTextStyleTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        zwin::SetFontList(SomeFaces());
        oldName = g_csTextAttr;
        oldChn = g_csBlkAttrTypeChnShx;
        oldEng = g_csBlkAttrTypeEngShx;
    }
    void TearDown() override
    {
        g_csTextAttr = oldName;
        g_csBlkAttrTypeChnShx = oldChn;
        g_csBlkAttrTypeEngShx = oldEng;
        // Without this, later tests would go on seeing the five invented faces.
        zwin::UseSystemFonts();
        SessionTest::TearDown();
    }
    CString oldName, oldChn, oldEng;
};

TEST_F(AttributeTextStyleTest, DefaultSettingsGiveTheShapeFontWithItsBigFont)
{
    // The rest of the test relies on the default name, so a changed default stops it here and not
    // in a confusing lookup failure.
    ASSERT_EQ(std::wstring(g_csTextAttr), L"_DOR_ATTDEF");
    AcDbObjectId id = CreateAttributeTextStyle();
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(id, ZorExport::GetTextStyleId(L"_DOR_ATTDEF"));
    TextStyleSeen s = ReadStyle(L"_DOR_ATTDEF");
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.file, L"GBENOR");
    EXPECT_EQ(s.bigFont, L"GBCBIG");
    // An empty face tells a style built on font files from a TrueType one, which carries a face
    // name.
    EXPECT_EQ(s.face, L"");
    EXPECT_DOUBLE_EQ(s.height, 3.0);
    EXPECT_DOUBLE_EQ(s.width, 0.8);
}

TEST_F(AttributeTextStyleTest, ChineseFontNamingAnInstalledGb2312FaceGivesThatTrueTypeFace)
{
    const struct
    {
        const wchar_t* setting;
        // The lookup ignores case but the style gets the installed spelling: "simsun" ends up as
        // "SimSun".
        const wchar_t* face; // "" : the big-font file of that name
        int charset, pitch;
    } cases[] = {
        {L"simsun", L"SimSun", GB2312_CHARSET, FIXED_PITCH | FF_MODERN},
        {L"仿宋_gb2312", L"仿宋_GB2312", GB2312_CHARSET, VARIABLE_PITCH | FF_ROMAN},
        {L"Arial", L"", -1, -1},   // installed, but not for GB2312
        {L"marlett", L"", -1, -1}, // never listed
        {L"Roman", L"", -1, -1},   // not TrueType
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.setting, c.setting + wcslen(c.setting)));
        CString name;
        // Each case needs a fresh style name, because an existing style is returned unchanged and
        // the first case would otherwise answer for all.
        name.Format(L"ATTR%d", n++);
        g_csTextAttr = name;
        g_csBlkAttrTypeChnShx = c.setting;
        ASSERT_FALSE(CreateAttributeTextStyle().isNull());
        TextStyleSeen s = ReadStyle(name);
        ASSERT_TRUE(s.found);
        EXPECT_EQ(s.face, c.face);
        if (*c.face)
        {
            EXPECT_EQ(s.charset, c.charset);
            EXPECT_EQ(s.pitch, c.pitch);
        }
        else
        {
            // When the setting names no usable face it is taken as a big font, exactly as spelled,
            // beside the western font file of the other setting.
            EXPECT_EQ(s.file, std::wstring(g_csBlkAttrTypeEngShx));
            EXPECT_EQ(s.bigFont, c.setting);
        }
    }
}

TEST_F(AttributeTextStyleTest, ExistingStyleIsLeftAsItIs)
{
    auto* rec = new AcDbTextStyleTableRecord();
    rec->setName(L"_DOR_ATTDEF");
    rec->setTextSize(7.0);
    rec->setFileName(L"txt");
    AcDbObjectId mine = ZorExport::AddTextStyle(rec, 1);
    ASSERT_FALSE(mine.isNull());
    // With this setting a rebuilt style would carry the SimSun face, so the empty face below
    // proves that the existing record was not touched.
    g_csBlkAttrTypeChnShx = L"SimSun";
    EXPECT_EQ(CreateAttributeTextStyle(), mine);
    TextStyleSeen s = ReadStyle(L"_DOR_ATTDEF");
    EXPECT_DOUBLE_EQ(s.height, 7.0);
    EXPECT_EQ(s.file, L"txt");
    EXPECT_EQ(s.face, L"");
}

TEST_F(AttributeTextStyleTest, ListHoldsEachTrueTypeGb2312FaceOnceInEnumerationOrder)
{
    // Refilled from scratch at each use: a face gone from the system leaves.
    g_AttrTextFontList.Refill();
    ASSERT_EQ(g_AttrTextFontList.Length(), 2);
    EXPECT_STREQ(g_AttrTextFontList.FaceAt(0), L"SimSun");
    EXPECT_EQ(g_AttrTextFontList.CharsetAt(0), GB2312_CHARSET);
    EXPECT_EQ(g_AttrTextFontList.PitchAndFamilyAt(0), FIXED_PITCH | FF_MODERN);
    EXPECT_STREQ(g_AttrTextFontList.FaceAt(1), L"仿宋_GB2312");
    EXPECT_EQ(g_AttrTextFontList.Find(L"SIMSUN"), 0);
    // Marlett does list GB2312, so its absence comes from the bar on its name; the upper-case
    // entry below shows that the bar ignores case.
    EXPECT_EQ(g_AttrTextFontList.Find(L"Marlett"), -1);

    zwin::SetFontList({{L"MARLETT", L"MARLETT", {GB2312_CHARSET}}, {L"KaiTi", L"KaiTi", {GB2312_CHARSET}}});
    g_AttrTextFontList.Refill();
    ASSERT_EQ(g_AttrTextFontList.Length(), 1);
    EXPECT_STREQ(g_AttrTextFontList.FaceAt(0), L"KaiTi");
    g_AttrTextFontList.Reset();
    EXPECT_EQ(g_AttrTextFontList.Length(), 0);
    // An index beyond the end gives 0 and does not fail, here even index 0 of an empty list.
    EXPECT_EQ(g_AttrTextFontList.CharsetAt(0), 0);
}

TEST_F(AttributeTextStyleTest, EachSubsystemsCallbackFillsOnlyItsOwnList)
{
    // The lists are globals that earlier tests may have filled, so all three start empty and each
    // later count belongs to the refill just before it.
    g_LineTypeFontList.Reset();
    g_KuvTextFontList.Reset();
    g_AttrTextFontList.Reset();
    g_LineTypeFontList.Refill(EnumGbFontProc);
    EXPECT_EQ(g_LineTypeFontList.Length(), 2);
    EXPECT_EQ(g_KuvTextFontList.Length(), 0);
    g_KuvTextFontList.Refill(CollectGb2312Faces);
    EXPECT_EQ(g_KuvTextFontList.Length(), 2);
    EXPECT_EQ(g_AttrTextFontList.Length(), 0);
    EXPECT_STREQ(g_KuvTextFontList.FaceAt(1), L"仿宋_GB2312");
    // Both callbacks keep the enumeration going.
    LOGFONTW lf{};
    // Windows font enumeration stops when its callback returns 0. The zeroed font with type 0 is
    // one the lists reject, and even then the answer must be 1, or the faces after it would be
    // lost.
    EXPECT_EQ(EnumGbFontProc(&lf, nullptr, 0, 0), 1);
    EXPECT_EQ(CollectGb2312Faces(&lf, nullptr, 0, 0), 1);
    g_LineTypeFontList.Reset();
    g_KuvTextFontList.Reset();
}
