// The text styles of the text line types: made once per drawing, with a
// GB2312 TrueType face when the Chinese font setting names an installed one,
// else with the two shape fonts of the settings.

#include "layers/LineTypeStyles.h"

#include "frame/Globals.h"
#include "layers/LineTypeFonts.h"
#include "platform/host/database.h"
#include "platform/host/symtab.h"
#include "platform/win/fonts.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace
{
// Creates the text styles through InitLineTypeTextStyle and InitLineTypeThundStyle, then opens the
// returned ids and compares the stored values with the settings. The fixture saves the global
// settings and the installed font list, puts known ones in their place and restores them
// afterwards. A test may change a setting before the call that creates a style; once the style
// exists, such changes no longer reach it. EnumGbFontProc is also driven directly, without a
// session, and its result is read from the shared g_LineTypeFontList.
struct StyleValues
{
    std::wstring name, file, bigFont, face;
    double height = 0, width = 0;
    int charset = 0, pitch = 0;
    // Both start as true, so a check for false passes only after font() has written them.
    bool bold = true, italic = true;
};

class LineTypeStylesTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        saved = {g_csLineTypeStyle, g_csLineTypeChnShx, g_csLineTypeEngShx};
        savedHeight = g_dLineTypeHeight;
        savedScale = g_dLineTypeScale;
        savedFonts = zwin::GetFontList();
        g_csLineTypeStyle = L"LU_LINETYPE";
        g_csLineTypeChnShx = L"HZTXT";
        g_csLineTypeEngShx = L"SIMPLEX";
        g_dLineTypeHeight = 3;
        g_dLineTypeScale = 0.8;
        // SimSun is the one face that is both GB2312 and TrueType. HZTXT bears the name in the
        // Chinese font setting but lacks the charset, and Kai has the charset but is a raster
        // font.
        zwin::FontFace song{L"SimSun", L"", {ANSI_CHARSET, GB2312_CHARSET}, FIXED_PITCH | FF_MODERN};
        zwin::FontFace western{L"HZTXT", L"", {ANSI_CHARSET}};
        zwin::FontFace raster{L"Kai", L"", {GB2312_CHARSET}, VARIABLE_PITCH, RASTER_FONTTYPE};
        zwin::SetFontList({western, song, raster});
    }
    void TearDown() override
    {
        g_csLineTypeStyle = saved[0];
        g_csLineTypeChnShx = saved[1];
        g_csLineTypeEngShx = saved[2];
        g_dLineTypeHeight = savedHeight;
        g_dLineTypeScale = savedScale;
        zwin::SetFontList(savedFonts);
        // The list is global and outlives the test, so it is emptied here to keep these faces out
        // of the next one.
        g_LineTypeFontList.Reset();
        SessionTest::TearDown();
    }

    // Reads a style back as plain values. If the record cannot be opened, the failure is recorded
    // and the defaults are returned, so the caller's own checks fail too instead of using a null
    // pointer. The record is closed before returning, because an object left open for read blocks
    // a later open for write.
    StyleValues style(AcDbObjectId id)
    {
        StyleValues v;
        AcDbTextStyleTableRecord* rec = nullptr;
        EXPECT_EQ(acdbOpenObject(rec, id, AcDb::kForRead), Acad::eOk);
        if (!rec)
            return v;
        v.name = rec->name();
        v.file = rec->fileName();
        v.bigFont = rec->bigFontFileName();
        v.height = rec->textSize();
        v.width = rec->xScale();
        rec->font(v.face, v.bold, v.italic, v.charset, v.pitch);
        rec->close();
        return v;
    }

    // Holds the style name, the Chinese font and the Western font in that order; TearDown restores
    // them by index, so both places must change together.
    std::vector<CString> saved;
    double savedHeight = 0, savedScale = 0;
    std::vector<zwin::FontFace> savedFonts;
};

TEST_F(LineTypeStylesTest, WithoutTheFaceTheStyleTakesTheShapeFonts)
{
    // A face named HZTXT is installed, but for the ANSI charset, so the name match alone must not
    // select it.
    AcDbObjectId id = InitLineTypeTextStyle();
    ASSERT_FALSE(id.isNull());
    StyleValues v = style(id);
    EXPECT_EQ(v.name, L"LU_LINETYPE");
    EXPECT_EQ(v.file, L"SIMPLEX");
    EXPECT_EQ(v.bigFont, L"HZTXT");
    EXPECT_EQ(v.face, L"");
    EXPECT_DOUBLE_EQ(v.height, 3);
    EXPECT_DOUBLE_EQ(v.width, 0.8);
    // Only the GB2312 TrueType face was listed.
    ASSERT_EQ(g_LineTypeFontList.Length(), 1);
    EXPECT_STREQ(g_LineTypeFontList.FaceAt(0), L"SimSun");
}

TEST_F(LineTypeStylesTest, AnInstalledGbFaceInOtherCaseIsUsed)
{
    g_csLineTypeChnShx = L"simsun";
    g_csLineTypeStyle = L"MY_LT";
    g_dLineTypeHeight = 2.5;
    g_dLineTypeScale = 0.7;
    StyleValues v = style(InitLineTypeTextStyle());
    EXPECT_EQ(v.name, L"MY_LT");
    // The style gets the spelling of the installed face, not the lower-case one of the setting.
    EXPECT_EQ(v.face, L"SimSun");
    EXPECT_EQ(v.charset, GB2312_CHARSET);
    EXPECT_EQ(v.pitch, FIXED_PITCH | FF_MODERN);
    EXPECT_FALSE(v.bold);
    EXPECT_FALSE(v.italic);
    // With a TrueType face in use, no big font is set.
    EXPECT_EQ(v.bigFont, L"");
    EXPECT_DOUBLE_EQ(v.height, 2.5);
    EXPECT_DOUBLE_EQ(v.width, 0.7);

    // A face that is not TrueType is not offered.
    g_csLineTypeChnShx = L"Kai";
    // The first style already exists by now and would ignore the new font setting, so the check
    // goes through the other style, which is still to be created.
    StyleValues thund = style(InitLineTypeThundStyle());
    EXPECT_EQ(thund.face, L"");
    EXPECT_EQ(thund.bigFont, L"Kai");
}

TEST_F(LineTypeStylesTest, AnExistingStyleIsTakenAsItIs)
{
    AcDbObjectId first = InitLineTypeTextStyle();
    // HZTXT now qualifies as a GB2312 face, so a style created afresh would get that face and
    // height 9. The unchanged height 3 and empty face below show that nothing was rewritten.
    zwin::SetFontList({{L"HZTXT", L"", {GB2312_CHARSET}}});
    g_dLineTypeHeight = 9;
    // The name differs from the existing style in case only and must still find it.
    g_csLineTypeStyle = L"lu_linetype";
    EXPECT_EQ(InitLineTypeTextStyle(), first);
    // No enumeration ran: the list still holds the faces of the first call.
    ASSERT_EQ(g_LineTypeFontList.Length(), 1);
    EXPECT_STREQ(g_LineTypeFontList.FaceAt(0), L"SimSun");
    StyleValues v = style(first);
    EXPECT_DOUBLE_EQ(v.height, 3);
    EXPECT_EQ(v.face, L"");
}

TEST_F(LineTypeStylesTest, TheThunderStyleIsTallerWhateverTheHeightSetting)
{
    g_dLineTypeHeight = 7;
    AcDbObjectId thund = InitLineTypeThundStyle();
    StyleValues v = style(thund);
    EXPECT_EQ(v.name, L"LU_LINETYPE_THUND");
    // The setting of 7 does not reach this style, which stays at 5.5, while the ordinary text
    // style below gets the 7.
    EXPECT_DOUBLE_EQ(v.height, 5.5);
    EXPECT_EQ(v.file, L"SIMPLEX");
    EXPECT_EQ(v.bigFont, L"HZTXT");
    EXPECT_DOUBLE_EQ(v.width, 0.8);
    EXPECT_EQ(InitLineTypeThundStyle(), thund);
    EXPECT_NE(InitLineTypeTextStyle(), thund);
    EXPECT_DOUBLE_EQ(style(InitLineTypeTextStyle()).height, 7);
}
TEST(EnumGbFontProc, ListsEachGbTrueTypeFaceOnce)
{
    struct Font
    {
        const wchar_t* face;
        const wchar_t* script;
        DWORD type;
    };
    g_LineTypeFontList.Reset();
    for (const Font& f :
         {Font{L"SimSun", L"chinese_gb2312", TRUETYPE_FONTTYPE},
          Font{L"SimSun", L"CHINESE_GB2312", TRUETYPE_FONTTYPE},
          Font{L"MARLETT", L"CHINESE_GB2312", TRUETYPE_FONTTYPE},
          Font{L"", L"CHINESE_GB2312", TRUETYPE_FONTTYPE}, Font{L"Kai", L"CHINESE_GB2312", RASTER_FONTTYPE},
          Font{L"Arial", L"Western", TRUETYPE_FONTTYPE},
          Font{L"simsun", L"CHINESE_GB2312", TRUETYPE_FONTTYPE},
          Font{L"FangSong", L"CHINESE_GB2312", TRUETYPE_FONTTYPE}})
    {
        ENUMLOGFONTEXW font{};
        // Copying at most LF_FACESIZE - 1 characters leaves the last one zero from the
        // initializer, so the name is terminated.
        std::wcsncpy(font.elfLogFont.lfFaceName, f.face, LF_FACESIZE - 1);
        std::wcsncpy(font.elfScript, f.script, LF_FACESIZE - 1);
        // Every font gets this charset, Arial included, so Arial can be rejected by its script
        // name alone.
        font.elfLogFont.lfCharSet = GB2312_CHARSET;
        font.elfLogFont.lfPitchAndFamily = FF_MODERN;
        NEWTEXTMETRICEXW metric{};
        // The callback must return nonzero for skipped fonts as well, since zero would end a GDI
        // enumeration early.
        EXPECT_EQ(EnumGbFontProc(&font.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&metric), f.type, 0),
                  1);
    }
    // Faces compare exactly for duplicates.
    std::vector<std::wstring> faces;
    for (int i = 0; i < g_LineTypeFontList.Length(); ++i)
        faces.push_back(g_LineTypeFontList.FaceAt(i));
    EXPECT_EQ(faces, (std::vector<std::wstring>{L"SimSun", L"simsun", L"FangSong"}));
    // Index 2 is FangSong: the second SimSun was dropped as a duplicate, while simsun took index
    // 1.
    EXPECT_EQ(g_LineTypeFontList.CharsetAt(2), GB2312_CHARSET);
    EXPECT_EQ(g_LineTypeFontList.PitchAndFamilyAt(2), FF_MODERN);
    // No fixture cleans up after this test, so it empties the shared list itself.
    g_LineTypeFontList.Reset();
}
} // namespace
