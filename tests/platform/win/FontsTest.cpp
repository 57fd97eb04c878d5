/*
 * Checks font enumeration by handing zwin a made-up font list and recording what
 * EnumFontFamiliesExW passes to its callback. Each callback receives its result store through the
 * LPARAM and steers the enumeration by its return value, nonzero to go on and 0 to stop. The
 * fixture swaps the process-wide font list in before a test and puts the system fonts back
 * afterwards, so its tests can rely on exact counts and order. The last test leaves the made-up
 * list aside and looks at the fonts installed on the machine, so it depends on what is installed
 * there.
 */
#include "platform/win/fonts.h"

#include "platform/win/codepage.h"
#include "platform/win/crt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// One callback call, copied into owned strings and integers so that the record stays valid after
// the callback returns.
struct Seen
{
    std::wstring face, fullName, script, style;
    int charset, pitchAndFamily, tmCharSet, tmPitchAndFamily;
    DWORD fontType;
};

int CALLBACK Collect(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM lParam)
{
    // LOGFONTW is the first member of ENUMLOGFONTEXW, so the pointer the callback gets can be
    // widened to reach the full name, script and style. The metrics pointer is widened in the same
    // way.
    auto* elf = reinterpret_cast<const ENUMLOGFONTEXW*>(lf);
    auto* ntm = reinterpret_cast<const NEWTEXTMETRICEXW*>(tm);
    reinterpret_cast<std::vector<Seen>*>(lParam)->push_back(
        {lf->lfFaceName, elf->elfFullName, elf->elfScript, elf->elfStyle, lf->lfCharSet, lf->lfPitchAndFamily,
         ntm->ntmTm.tmCharSet, ntm->ntmTm.tmPitchAndFamily, type});
    return 1;
}

// The filling rule the module's installed-font lists use: TrueType, a name,
// not "marlett", not listed yet, script CHINESE_GB2312.
struct GbList
{
    // The three vectors run in parallel: index i describes one face in each, so they must be
    // filled together.
    std::vector<std::wstring> faces;
    std::vector<int> charsets, pitch;
};

// Every rejection returns 1, because 0 would end the enumeration and lose the faces that follow. A
// face is noted only once the script test has passed, so SimSun's Western entry is skipped without
// blocking its CHINESE_GB2312 entry, which comes next.
int CALLBACK CollectGb(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lParam)
{
    auto* elf = reinterpret_cast<const ENUMLOGFONTEXW*>(lf);
    auto* list = reinterpret_cast<GbList*>(lParam);
    if (!(type & TRUETYPE_FONTTYPE) || lf->lfFaceName[0] == 0)
        return 1;
    if (_wcsicmp(lf->lfFaceName, L"marlett") == 0)
        return 1;
    for (const auto& f : list->faces)
        if (f == lf->lfFaceName)
            return 1;
    if (_wcsicmp(elf->elfScript, L"CHINESE_GB2312") != 0)
        return 1;
    list->faces.push_back(lf->lfFaceName);
    list->charsets.push_back(lf->lfCharSet);
    list->pitch.push_back(lf->lfPitchAndFamily);
    return 1;
}

// The address of a static gives a handle that is not null and stays the same between calls. No
// device context stands behind it, so it serves for enumeration but not for drawing.
HDC SomeDc()
{
    static int dc;
    return reinterpret_cast<HDC>(&dc);
}

LOGFONTW Select(const wchar_t* face, BYTE charset)
{
    LOGFONTW lf{};
    lf.lfCharSet = charset;
    // LF_FACESIZE is 32, so at most 31 characters are copied and the zeroed structure supplies the
    // terminator.
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

class FontsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Five faces with 2 + 2 + 2 + 1 + 2 character sets. Marlett and Roman carry GB2312 on
        // purpose: they would pass the script test, so the name test and the TrueType test have to
        // reject them.
        zwin::SetFontList({
            {L"SimSun", L"SimSun", {ANSI_CHARSET, GB2312_CHARSET}, FIXED_PITCH | FF_MODERN},
            {L"Arial", L"Arial", {ANSI_CHARSET, RUSSIAN_CHARSET}, VARIABLE_PITCH | FF_SWISS},
            {L"Marlett", L"Marlett", {SYMBOL_CHARSET, GB2312_CHARSET}, DEFAULT_PITCH | FF_DONTCARE},
            {L"仿宋_GB2312", L"仿宋_GB2312 常规", {GB2312_CHARSET}, FIXED_PITCH | FF_MODERN},
            {L"Roman",
             L"Roman",
             {ANSI_CHARSET, GB2312_CHARSET},
             VARIABLE_PITCH | FF_ROMAN,
             0 /* not TrueType */},
        });
    }
    // The font list is shared by the whole process, so without this the made-up fonts would still
    // be there for later tests.
    void TearDown() override { zwin::UseSystemFonts(); }

    // The expected result of 1 is what Collect returns. It must also come back when nothing
    // matches, since the narrowing test calls this with a face that is not in the list.
    std::vector<Seen> Enumerate(const wchar_t* face, BYTE charset)
    {
        std::vector<Seen> seen;
        LOGFONTW lf = Select(face, charset);
        EXPECT_EQ(EnumFontFamiliesExW(SomeDc(), &lf, Collect, reinterpret_cast<LPARAM>(&seen), 0), 1);
        return seen;
    }
};

TEST_F(FontsTest, EveryFaceIsReportedOncePerCharacterSetWithItsScript)
{
    auto seen = Enumerate(L"", DEFAULT_CHARSET);
    ASSERT_EQ(seen.size(), 9u);
    EXPECT_EQ(seen[0].face, L"SimSun");
    EXPECT_EQ(seen[0].script, L"Western");
    EXPECT_EQ(seen[0].charset, ANSI_CHARSET);
    EXPECT_EQ(seen[1].face, L"SimSun");
    EXPECT_EQ(seen[1].script, L"CHINESE_GB2312");
    EXPECT_EQ(seen[1].charset, 134);
    EXPECT_EQ(seen[1].tmCharSet, 134);
    EXPECT_EQ(seen[1].pitchAndFamily, FIXED_PITCH | FF_MODERN);
    // TEXTMETRIC's pitch bit is the other way round: set for a variable pitch.
    EXPECT_EQ(seen[1].tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_EQ(seen[1].tmPitchAndFamily & TMPF_TRUETYPE, TMPF_TRUETYPE);
    EXPECT_EQ(seen[1].fontType, TRUETYPE_FONTTYPE);
    EXPECT_EQ(seen[1].style, L"Regular");
    // Entries follow the order of the font list: 0-1 SimSun, 2-3 Arial, 4-5 Marlett, 6 仿宋_GB2312
    // and 7-8 Roman. Index 3 is therefore Arial's second character set.
    EXPECT_EQ(seen[3].script, L"Cyrillic");
    EXPECT_EQ(seen[3].tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);
    EXPECT_EQ(seen[4].script, L"Symbol");
    EXPECT_EQ(seen[6].fullName, L"仿宋_GB2312 常规");
    EXPECT_EQ(seen[7].fontType, 0u);
}

TEST_F(FontsTest, TheModulesGb2312RuleKeepsEachTrueTypeChineseFaceOnce)
{
    GbList list;
    LOGFONTW lf = Select(L"", DEFAULT_CHARSET);
    EXPECT_EQ(EnumFontFamiliesExW(SomeDc(), &lf, CollectGb, reinterpret_cast<LPARAM>(&list), 0), 1);
    EXPECT_EQ(list.faces, (std::vector<std::wstring>{L"SimSun", L"仿宋_GB2312"}));
    EXPECT_EQ(list.charsets, (std::vector<int>{134, 134}));
    EXPECT_EQ(list.pitch, (std::vector<int>{FIXED_PITCH | FF_MODERN, FIXED_PITCH | FF_MODERN}));
}

TEST_F(FontsTest, AFaceNameOrACharacterSetNarrowsTheEnumeration)
{
    struct Case
    {
        const wchar_t* face;
        BYTE charset;
        std::vector<std::wstring> expected; // face/script
    };
    // Both filters apply together and face names match without regard to case. Arial with GB2312
    // gives nothing because that face lacks the character set, although each filter alone would
    // find entries.
    const Case cases[] = {
        {L"simsun", DEFAULT_CHARSET, {L"SimSun/Western", L"SimSun/CHINESE_GB2312"}},
        {L"",
         GB2312_CHARSET,
         {L"SimSun/CHINESE_GB2312", L"Marlett/CHINESE_GB2312", L"仿宋_GB2312/CHINESE_GB2312",
          L"Roman/CHINESE_GB2312"}},
        {L"ARIAL", RUSSIAN_CHARSET, {L"Arial/Cyrillic"}},
        {L"Arial", GB2312_CHARSET, {}},
        {L"Nowhere", DEFAULT_CHARSET, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::wstring> got;
        for (const Seen& s : Enumerate(c.face, c.charset))
            got.push_back(s.face + L"/" + s.script);
        EXPECT_EQ(got, c.expected) << "face '" << WideToUtf8(c.face) << "'";
    }
}

// Returns 7 on the first call and 0 on the second, so a test can tell a stop from a normal end and
// see that the callback's own value is passed through.
int CALLBACK StopAtSecond(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam)
{
    int& calls = *reinterpret_cast<int*>(lParam);
    return ++calls == 2 ? 0 : 7;
}

TEST_F(FontsTest, TheCallbackEndsTheEnumerationAndGivesTheResult)
{
    int calls = 0;
    LOGFONTW lf = Select(L"", DEFAULT_CHARSET);
    EXPECT_EQ(EnumFontFamiliesExW(SomeDc(), &lf, StopAtSecond, reinterpret_cast<LPARAM>(&calls), 0), 0);
    EXPECT_EQ(calls, 2);
    calls = 0;
    // This pair of filters matches one entry, so the callback runs once and its 7 becomes the
    // result.
    lf = Select(L"Arial", RUSSIAN_CHARSET);
    EXPECT_EQ(EnumFontFamiliesExW(SomeDc(), &lf, StopAtSecond, reinterpret_cast<LPARAM>(&calls), 0), 7);

    calls = 0;
    EXPECT_EQ(EnumFontFamiliesExW(nullptr, &lf, StopAtSecond, reinterpret_cast<LPARAM>(&calls), 0), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FontsTest, LongNamesAreCutToTheLogfontField)
{
    std::wstring longName(40, L'字');
    // The name has 40 characters and the full name 80. The fields hold 32 and 64 including the
    // terminator, which leaves 31 and 63.
    zwin::SetFontList({{longName, longName + longName, {GB2312_CHARSET}}});
    auto seen = Enumerate(L"", DEFAULT_CHARSET);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].face, longName.substr(0, 31));
    EXPECT_EQ(seen[0].fullName, (longName + longName).substr(0, 63));
    // A caller knows just the cut name, so looking up those 31 characters must still find the
    // font.
    EXPECT_EQ(Enumerate(longName.substr(0, 31).c_str(), DEFAULT_CHARSET).size(), 1u);
}

TEST(SystemFonts, TheMachinesChineseFaceIsListedForGb2312)
{
    zwin::UseSystemFonts();
    const auto& faces = zwin::SystemFontFaces();
    ASSERT_FALSE(faces.empty()) << "fontconfig found no outline fonts";
    std::vector<Seen> seen;
    LOGFONTW lf = Select(L"", DEFAULT_CHARSET);
    EnumFontFamiliesExW(SomeDc(), &lf, Collect, reinterpret_cast<LPARAM>(&seen), 0);
    bool chineseTrueType = false;
    for (const Seen& s : seen)
    {
        if (s.script == L"CHINESE_GB2312")
        {
            EXPECT_EQ(s.charset, GB2312_CHARSET);
            chineseTrueType = chineseTrueType || (s.fontType & TRUETYPE_FONTTYPE);
            // ... and it also has its western entry
            bool western = false;
            for (const Seen& o : seen)
                western = western || (o.face == s.face && o.script == L"Western");
            EXPECT_TRUE(western) << WideToUtf8(s.face);
        }
    }
    EXPECT_TRUE(chineseTrueType) << "no TrueType face covers Simplified Chinese (./test installs one)";
    for (const auto& f : faces)
    {
        // rfind with position 0 is a starts-with test. On a machine without such faces the loop
        // checks nothing.
        if (f.face.rfind(L"DejaVu", 0) == 0)
        {
            EXPECT_EQ(std::count(f.charsets.begin(), f.charsets.end(), GB2312_CHARSET), 0);
        }
    }
}

} // namespace
