/*
 * Enumerates fonts in the Win32 manner from a list of faces, either set by the program or read
 * from fontconfig once per process. The reader merges fontconfig's per-style patterns into
 * families and uses the charset table to turn language coverage into character sets; the
 * enumeration then builds one pair of Win32 structures per face and set and hands it to the
 * callback. A mutex guards only the configured list, and callers get a copy, so callbacks run
 * without the lock held.
 */
#include "platform/win/fonts.h"

#include "platform/win/codepage.h"
#include "platform/win/path.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace
{

// Ties a Win32 character set to its script name, its fontconfig language and its code-page bit. A
// null lang means coverage detection never reports the set, and a bit of -1 means it adds nothing
// to the font signature.
struct CharsetInfo
{
    BYTE charset;
    const wchar_t* script;
    const char* lang; // a language whose coverage stands for the set in fontconfig
    int codePageBit;  // FONTSIGNATURE fsCsb[0] bit
};

// Western first, then the order Windows lists a multi-script face in.
const CharsetInfo kCharsets[] = {
    {ANSI_CHARSET, L"Western", "en", 0},
    {GB2312_CHARSET, L"CHINESE_GB2312", "zh-cn", 18},
    {CHINESEBIG5_CHARSET, L"CHINESE_BIG5", "zh-tw", 20},
    {SHIFTJIS_CHARSET, L"Japanese", "ja", 17},
    {HANGUL_CHARSET, L"Hangul", "ko", 19},
    {EASTEUROPE_CHARSET, L"Central European", "pl", 1},
    {RUSSIAN_CHARSET, L"Cyrillic", "ru", 2},
    {GREEK_CHARSET, L"Greek", "el", 3},
    {TURKISH_CHARSET, L"Turkish", "tr", 4},
    {HEBREW_CHARSET, L"Hebrew", "he", 5},
    {ARABIC_CHARSET, L"Arabic", "ar", 6},
    {BALTIC_CHARSET, L"Baltic", "lt", 7},
    {VIETNAMESE_CHARSET, L"Vietnamese", "vi", 8},
    {THAI_CHARSET, L"Thai", "th", 16},
    {SYMBOL_CHARSET, L"Symbol", nullptr, 31},
    {OEM_CHARSET, L"OEM/DOS", nullptr, -1},
    {JOHAB_CHARSET, L"Johab", nullptr, 21},
    {MAC_CHARSET, L"Mac", nullptr, -1},
};

// Null for a value outside the table, DEFAULT_CHARSET among them, so callers must check before
// using the result.
const CharsetInfo* InfoOf(BYTE charset)
{
    for (const CharsetInfo& c : kCharsets)
        if (c.charset == charset)
            return &c;
    return nullptr;
}

// No value in configured means the machine's fonts are used; an empty vector is different and
// means that no fonts are installed.
struct State
{
    std::mutex mutex;
    std::optional<std::vector<zwin::FontFace>> configured;
};

State& TheState()
{
    static State s;
    return s;
}

std::wstring FromFc(const FcChar8* s)
{
    return s == nullptr ? std::wstring() : Utf8ToWide(reinterpret_cast<const char*>(s));
}

bool IsCjk(BYTE cs)
{
    return cs == GB2312_CHARSET || cs == CHINESEBIG5_CHARSET || cs == SHIFTJIS_CHARSET ||
           cs == HANGUL_CHARSET;
}

// The family class of a face, guessed from its name and spacing the way the
// font's own classification would usually read.
BYTE PitchAndFamily(const std::wstring& family, bool mono)
{
    // Spacing decides before the name does, so a fixed-pitch face is FF_MODERN even when its name
    // contains "serif".
    if (mono)
        return FIXED_PITCH | FF_MODERN;
    auto fold = [](std::wstring t)
    {
        for (wchar_t& c : t)
            c = WinFoldCase(c);
        return t;
    };
    std::wstring f = fold(family);
    // "Noto Serif" becomes FF_ROMAN, while "MS Sans Serif" contains both words and stays FF_SWISS.
    // A name with neither word, such as "Times New Roman", is FF_SWISS too.
    if (f.find(fold(L"serif")) != std::wstring::npos && f.find(fold(L"sans")) == std::wstring::npos)
        return VARIABLE_PITCH | FF_ROMAN;
    return VARIABLE_PITCH | FF_SWISS;
}

// Loads a separate fontconfig configuration and frees it at the end. If it cannot be loaded the
// list is empty.
std::vector<zwin::FontFace> ReadFontconfig()
{
    std::vector<zwin::FontFace> out;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return out;
    FcPattern* pattern = FcPatternCreate();
    // FcFontList returns patterns holding only the properties named here, so any property read in
    // the loop below has to be in this list.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FULLNAME, FC_FONTFORMAT, FC_LANG,
                                            FC_SPACING, FC_OUTLINE, FC_STYLE, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);

    // Gathers what the patterns of one family add up to. covers runs parallel to kCharsets, index
    // for index.
    struct Family
    {
        zwin::FontFace face;
        bool regularSeen = false;
        std::vector<bool> covers = std::vector<bool>(sizeof kCharsets / sizeof kCharsets[0]);
        std::wstring chineseName;
    };
    std::map<std::wstring, Family> families; // by folded name, for a stable order

    for (int i = 0; set != nullptr && i < set->nfont; ++i)
    {
        FcPattern* p = set->fonts[i];
        FcBool outline = FcFalse;
        if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
            continue; // bitmap fonts have no place among the outline faces
        FcChar8* s = nullptr;
        if (FcPatternGetString(p, FC_FAMILY, 0, &s) != FcResultMatch)
            continue;
        std::wstring name = FromFc(s);
        if (name.empty())
            continue;
        std::wstring key;
        // Folding the key merges spellings that differ only in case into one family; the spelling
        // met last becomes the face name.
        for (wchar_t c : name)
            key += WinFoldCase(c);
        Family& fam = families[key];
        fam.face.face = name;

        std::wstring chinese;
        // Entry n of the family languages describes entry n of the family names, so both are read
        // with the same index. An exact "zh-cn" name replaces an earlier "zh" one, while "zh" is
        // taken only if nothing was found before it.
        for (int n = 0; FcPatternGetString(p, FC_FAMILYLANG, n, &s) == FcResultMatch; ++n)
        {
            std::string lang = reinterpret_cast<const char*>(s);
            FcChar8* fn = nullptr;
            if (FcPatternGetString(p, FC_FAMILY, n, &fn) != FcResultMatch)
                break;
            if (lang == "zh-cn" || (lang == "zh" && chinese.empty()))
                chinese = FromFc(fn);
        }
        if (!chinese.empty() && chinese != name)
            fam.chineseName = chinese;

        FcChar8* format = nullptr;
        FcPatternGetString(p, FC_FONTFORMAT, 0, &format);
        std::string fmt = format == nullptr ? "" : reinterpret_cast<const char*>(format);
        fam.face.fontType = (fmt == "TrueType" || fmt == "CFF") ? TRUETYPE_FONTTYPE : 0;

        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(p, FC_SPACING, 0, &spacing);
        fam.face.pitchAndFamily = PitchAndFamily(name, spacing >= FC_DUAL); // CJK fixed fonts are dual-width

        FcChar8* style = nullptr;
        FcPatternGetString(p, FC_STYLE, 0, &style);
        std::string st = style == nullptr ? "" : reinterpret_cast<const char*>(style);
        bool regular = st == "Regular" || st == "Book" || st == "Normal" || st == "Roman" || st == "Medium";
        // The first pattern supplies a full name, and the first regular style then replaces it.
        // With Bold, Regular and Book in that order, Bold's name is stored, Regular's overwrites
        // it, and Book's is ignored because regularSeen is already set.
        if (fam.face.fullName.empty() || (regular && !fam.regularSeen))
        {
            // Of the full names, the one that carries the family's own name.
            std::wstring full;
            for (int n = 0; FcPatternGetString(p, FC_FULLNAME, n, &s) == FcResultMatch; ++n)
            {
                std::wstring f = FromFc(s);
                // rfind(name, 0) == 0 tests for a prefix. A name starting with the family name
                // beats one that does not, and the shorter of two such names wins: for family
                // "Foo", the names "Bar", "Foo Regular", "Foo" end with "Foo".
                if (full.empty() || (f.rfind(name, 0) == 0 && full.rfind(name, 0) != 0) ||
                    (f.rfind(name, 0) == 0 && f.size() < full.size()))
                    full = f;
            }
            if (!full.empty())
                fam.face.fullName = full;
            fam.regularSeen = fam.regularSeen || regular;
        }

        FcLangSet* langs = nullptr;
        // The language set belongs to the pattern and is not freed here. Only FcLangEqual counts,
        // since a match in another territory would let a font for zh-tw pass as zh-cn. Coverage
        // adds up over all the family's styles.
        if (FcPatternGetLangSet(p, FC_LANG, 0, &langs) == FcResultMatch)
            for (size_t c = 0; c < fam.covers.size(); ++c)
                if (kCharsets[c].lang != nullptr &&
                    FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(kCharsets[c].lang)) ==
                        FcLangEqual)
                    fam.covers[c] = true;
    }

    for (auto& [key, fam] : families)
    {
        // Walking the table in order gives the charsets its order, so Western comes first whenever
        // it is covered.
        for (size_t c = 0; c < fam.covers.size(); ++c)
            if (fam.covers[c])
                fam.face.charsets.push_back(kCharsets[c].charset);
        if (fam.face.charsets.empty())
            fam.face.charsets.push_back(SYMBOL_CHARSET); // covers none of the scripts: a symbol font
        out.push_back(fam.face);
        // A Chinese system also knows the face by its Chinese name.
        if (!fam.chineseName.empty())
        {
            // The alias copies the whole face, so it differs from the original entry only in its
            // face name.
            zwin::FontFace alias = fam.face;
            alias.face = fam.chineseName;
            out.push_back(alias);
        }
    }

    // The strings fetched above point into this set, so it may go only now that the results hold
    // their own copies.
    if (set != nullptr)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return out;
}

// size counts the terminator and must be at least 1: with 32, at most 31 characters are copied.
// Characters after the terminator are left as they were.
void CopyCut(WCHAR* dst, size_t size, const std::wstring& src)
{
    size_t n = std::min(src.size(), size - 1);
    std::wmemcpy(dst, src.data(), n);
    dst[n] = 0;
}

// Describes one face under one character set. The sizes are fixed values, with a few chosen by
// whether the set is CJK; they are not measured from the font.
void Fill(const zwin::FontFace& f, BYTE charset, ENUMLOGFONTEXW& elf, NEWTEXTMETRICEXW& ntm)
{
    std::memset(&elf, 0, sizeof elf);
    std::memset(&ntm, 0, sizeof ntm);
    bool cjk = IsCjk(charset);
    // The low two bits hold the pitch and the high four the family: FIXED_PITCH | FF_MODERN is
    // 0x31, and 0x31 & 3 is 1.
    bool fixed = (f.pitchAndFamily & 3) == FIXED_PITCH;
    bool tt = (f.fontType & TRUETYPE_FONTTYPE) != 0;

    LOGFONTW& lf = elf.elfLogFont;
    lf.lfHeight = 16;
    lf.lfWidth = cjk ? 8 : 7;
    lf.lfWeight = f.style == L"Bold" ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = f.style.find(L"Italic") != std::wstring::npos ? 1 : 0;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = f.pitchAndFamily;
    CopyCut(lf.lfFaceName, LF_FACESIZE, f.face);
    CopyCut(elf.elfFullName, LF_FULLFACESIZE, f.fullName.empty() ? f.face : f.fullName);
    CopyCut(elf.elfStyle, LF_FACESIZE, f.style);
    const CharsetInfo* info = InfoOf(charset);
    CopyCut(elf.elfScript, LF_FACESIZE, info == nullptr ? L"" : info->script);

    NEWTEXTMETRICW& tm = ntm.ntmTm;
    tm.tmHeight = 16;
    tm.tmAscent = 13;
    tm.tmDescent = 3;
    tm.tmInternalLeading = 2;
    tm.tmAveCharWidth = lf.lfWidth;
    tm.tmMaxCharWidth = 16;
    tm.tmWeight = lf.lfWeight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = cjk ? 0xFFE5 : 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic;
    // The pitch bit is inverted here compared with the LOGFONTW field. A variable Swiss TrueType
    // face, 0x22, becomes 0x20 | 0x01 | 0x02 | 0x04 = 0x27; a fixed modern one, 0x31, becomes
    // 0x36.
    tm.tmPitchAndFamily = static_cast<BYTE>((f.pitchAndFamily & 0xF0) | (fixed ? 0 : TMPF_FIXED_PITCH) |
                                            (tt ? TMPF_VECTOR | TMPF_TRUETYPE : 0));
    tm.tmCharSet = charset;
    tm.ntmFlags = lf.lfWeight == FW_BOLD ? NTM_BOLD : (lf.lfItalic ? NTM_ITALIC : NTM_REGULAR);
    tm.ntmSizeEM = 2048;
    tm.ntmCellHeight = 2384;
    tm.ntmAvgWidth = cjk ? 1024 : 900;
    // The signature covers every set of the face, not just the one being reported, so it is the
    // same in each of its entries. ANSI and GB2312 set bits 0 and 18, giving 0x40001. Negative
    // bits are skipped because shifting by them is undefined.
    for (BYTE cs : f.charsets)
        if (const CharsetInfo* ci = InfoOf(cs); ci != nullptr && ci->codePageBit >= 0)
            ntm.ntmFontSig.fsCsb[0] |= 1u << ci->codePageBit;
}

} // namespace

int EnumFontFamiliesExW(HDC dc, LPLOGFONTW logFont, FONTENUMPROCW proc, LPARAM lParam, DWORD)
{
    if (dc == nullptr || logFont == nullptr || proc == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The length is bounded because a name may fill all 32 characters without a terminator.
    std::wstring wanted(logFont->lfFaceName, wcsnlen(logFont->lfFaceName, LF_FACESIZE));
    BYTE charset = logFont->lfCharSet;
    // A copy: a callback may change the list without upsetting the walk.
    std::vector<zwin::FontFace> faces = zwin::GetFontList();
    int last = 1;
    for (const zwin::FontFace& f : faces)
    {
        // Cut to the length the callback sees, so a long name taken from one enumeration still
        // matches when passed to the next.
        std::wstring face = f.face.substr(0, LF_FACESIZE - 1);
        if (!wanted.empty() && !WinNamesEqual(face, wanted))
            continue;
        for (BYTE cs : f.charsets)
        {
            if (charset != DEFAULT_CHARSET && cs != charset)
                continue;
            ENUMLOGFONTEXW elf;
            NEWTEXTMETRICEXW ntm;
            Fill(f, cs, elf, ntm);
            // Both pointers lead to the start of the larger structures, which the callback can
            // reach by a cast. They are locals of this loop, so the callback must copy what it
            // wants to keep.
            last = proc(&elf.elfLogFont, &ntm.ntmTm, f.fontType, lParam);
            if (last == 0)
                return 0;
        }
    }
    return last;
}

namespace zwin
{
void SetFontList(std::vector<FontFace> faces)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    // An enumeration already under way keeps its own copy and does not see the new list.
    s.configured = std::move(faces);
}

void UseSystemFonts()
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    s.configured.reset();
}

std::vector<FontFace> GetFontList()
{
    {
        State& s = TheState();
        std::lock_guard<std::mutex> l(s.mutex);
        // The inner block releases the mutex before the system list is asked for, so a slow first
        // fontconfig read does not hold up other users of the lock.
        if (s.configured)
            return *s.configured;
    }
    return SystemFontFaces();
}

const std::vector<FontFace>& SystemFontFaces()
{
    // Initialised on first use, once even with several threads. The result stays for the life of
    // the process, so fonts installed later do not appear, and an empty list from a failed load
    // stays too.
    static const std::vector<FontFace> faces = ReadFontconfig();
    return faces;
}

} // namespace zwin
