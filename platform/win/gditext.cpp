// Text: faces chosen by fontconfig, measured and drawn through cairo.
#include "platform/win/gdi.h"
#include "platform/win/gdiobjects.h"
#include "platform/win/rect.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <memory>

namespace zwin::gdi
{
// Takes one wchar_t as one whole code point, so surrogate halves are not joined into pairs. What
// comes out is well-formed UTF-8 for fontconfig and cairo whatever the input holds, and an empty
// string gives an empty string.
std::string toUtf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t wc : text)
    {
        auto c = static_cast<uint32_t>(wc);
        // Surrogates and values past the Unicode range have no UTF-8 form, so each becomes the
        // replacement character instead of bytes that cairo would reject as an invalid string.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            // Three bytes carry 4, 6 and 6 bits: U+4E2D gives E4 B8 AD.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace
{
// One matched face: the fontconfig pattern (for its coverage) and the cairo face.
struct Face
{
    FcPattern* pattern = nullptr;
    // Null when there is no pattern or the pattern has no charset; covers() then accepts the face
    // for every text. It is valid only while `pattern` lives.
    FcCharSet* coverage = nullptr; // owned by the pattern
    cairo_font_face_t* face = nullptr;
};

// Faces by (name, bold, italic); several per key when texts needed other
// characters than the first face had.
std::map<std::string, std::vector<Face>>& faces()
{
    // Never destroyed: the faces outlive every static that may still draw.
    static auto* cache = new std::map<std::string, std::vector<Face>>;
    return *cache;
}

// Scaled fonts by (face, (em, horizontal stretch)). The key holds the bare face pointer, so a face
// must stay alive as long as its entries here; both caches are emptied together in releaseFonts().
std::map<std::pair<cairo_font_face_t*, std::pair<double, double>>, cairo_scaled_font_t*>& scaledFonts()
{
    static auto* cache =
        new std::map<std::pair<cairo_font_face_t*, std::pair<double, double>>, cairo_scaled_font_t*>;
    return *cache;
}

// Fontconfig keeps its pattern contents behind offsets a leak checker cannot
// follow, so the caches are released at exit rather than left to the system.
void releaseFonts()
{
    for (auto& [key, sf] : scaledFonts())
        cairo_scaled_font_destroy(sf);
    scaledFonts().clear();
    for (auto& [key, list] : faces())
        for (auto& f : list)
        {
            cairo_font_face_destroy(f.face);
            // A toy fallback face has no pattern to free.
            if (f.pattern)
                FcPatternDestroy(f.pattern);
        }
    faces().clear();
    // Both library resets come after the caches are emptied: cairo may drop its static data only
    // when no cairo object is left, and fontconfig must not shut down while its patterns are in
    // use.
    cairo_debug_reset_static_data();
    FcFini();
}

// ASCII is taken as present in each face and not looked up, so empty or plain ASCII text accepts
// the first face offered.
bool covers(const Face& f, const std::wstring& text)
{
    if (!f.coverage)
        return true;
    for (wchar_t c : text)
        if (c >= 0x80 && !FcCharSetHasChar(f.coverage, static_cast<FcChar32>(c)))
            return false;
    return true;
}

// Builds a fontconfig request from the LOGFONT and the non-ASCII characters of the text, and
// returns the best match. The result goes into the faces() cache, which then owns both the pattern
// and the cairo face.
Face match(const LOGFONTW& lf, const std::wstring& text)
{
    // A function-local static runs its initialiser once, so fontconfig is started and the cleanup
    // registered on the first match only.
    static const bool atExit = []
    {
        FcInit();
        return std::atexit(releaseFonts) == 0;
    }();
    (void)atExit;
    FcPattern* pat = FcPatternCreate();
    // The name may fill the whole array without a terminator, hence the bounded length.
    std::wstring name(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
    // An empty name adds no family and leaves the choice to the other properties and fontconfig's
    // defaults. The temporary UTF-8 string may die after the call because the pattern keeps its
    // own copy.
    if (!name.empty())
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(toUtf8(name).c_str()));
    // Weights collapse to two steps, split at FW_SEMIBOLD. faceFor() uses the same split in its
    // key, so the two must change together.
    FcPatternAddInteger(pat, FC_WEIGHT, lf.lfWeight >= FW_SEMIBOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // The characters to show outrank the family: a western name still finds
    // a face with the Chinese glyphs, as the Windows font linking would.
    FcCharSet* need = FcCharSetCreate();
    bool any = false;
    for (wchar_t c : text)
        if (c >= 0x80)
        {
            FcCharSetAddChar(need, static_cast<FcChar32>(c));
            any = true;
        }
    if (any)
        FcPatternAddCharSet(pat, FC_CHARSET, need);
    // The pattern holds its own hold on the charset, so this reference is released whether or not
    // it was added.
    FcCharSetDestroy(need);
    if (lf.lfCharSet == GB2312_CHARSET || any)
        FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    // Both substitutions must come before the match: the first applies the configured aliases and
    // rules, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* found = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    Face f;
    if (!found)
    {
        // With no match at all, cairo's toy face stands in, so callers still get a face to measure
        // and draw with. Its pattern and coverage stay null.
        f.face = cairo_toy_font_face_create(
            "sans-serif", lf.lfItalic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
            lf.lfWeight >= FW_SEMIBOLD ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        return f;
    }
    f.pattern = found;
    FcPatternGetCharSet(found, FC_CHARSET, 0, &f.coverage);
    f.face = cairo_ft_font_face_create_for_pattern(found);
    return f;
}

// Looks through the faces already matched for this key and returns the first that covers the text;
// otherwise it matches a new one and appends it. The face belongs to the cache.
cairo_font_face_t* faceFor(const LOGFONTW& lf, const std::wstring& text)
{
    std::wstring name(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
    // Bold upright "Foo" has the key "Foo|bn", with "|gb" added for GB2312_CHARSET because that
    // charset changes the request in match(). Height and width are left out, since a face has no
    // size until scaled() gives it one.
    std::string key = toUtf8(name) + (lf.lfWeight >= FW_SEMIBOLD ? "|b" : "|r") + (lf.lfItalic ? "i" : "n") +
                      (lf.lfCharSet == GB2312_CHARSET ? "|gb" : "");
    auto& list = faces()[key];
    for (const auto& f : list)
        if (covers(f, text))
            return f.face;
    list.push_back(match(lf, text));
    // The cairo pointer is returned, not the address of the Face, so it stays valid when the
    // vector later grows.
    return list.back().face;
}

// Creates a scaled font on first use and keeps it; callers must not destroy it. The doubles are
// compared exactly, so the same LOGFONT has to yield the same em and stretch to hit the cache.
cairo_scaled_font_t* scaled(cairo_font_face_t* face, double em, double xScale)
{
    auto key = std::make_pair(face, std::make_pair(em, xScale));
    auto& cache = scaledFonts();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    cairo_matrix_t fm, ctm;
    // Only the horizontal scale takes the stretch, so lfWidth leaves the line height as it is.
    cairo_matrix_init_scale(&fm, em * xScale, em);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* opts = cairo_font_options_create();
    // Unhinted metrics: extents scale with the height, as tests expect.
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_scaled_font_t* sf = cairo_scaled_font_create(face, &fm, &ctm, opts);
    cairo_font_options_destroy(opts);
    cache[key] = sf;
    return sf;
}

// The distance the pen moves, not the width of the ink, so trailing blanks count.
double advance(cairo_scaled_font_t* sf, const std::string& utf8)
{
    cairo_text_extents_t ext;
    cairo_scaled_font_text_extents(sf, utf8.c_str(), &ext);
    return ext.x_advance;
}
} // namespace

// Turns lfHeight and lfWidth into an em size and a horizontal stretch for the face that covers
// `text`. The same LOGFONT can give different metrics for different texts, because the text takes
// part in choosing the face. `out` may be null.
cairo_scaled_font_t* scaledFont(const LOGFONTW& lf, const std::wstring& text, FontMetrics* out)
{
    cairo_font_face_t* face = faceFor(lf, text);
    // Used when lfHeight is zero.
    double em = 12;
    // A negative height is the em size itself: -16 gives 16.
    if (lf.lfHeight < 0)
        em = -static_cast<double>(lf.lfHeight);
    else if (lf.lfHeight > 0)
    {
        // A positive height is the cell: ascent plus descent.
        cairo_font_extents_t fe;
        // The face is measured at em 100 to get its cell height per unit of em. With ascent 93 and
        // descent 23 the ratio is 1.16, so lfHeight 29 gives em 25.
        cairo_scaled_font_extents(scaled(face, 100, 1), &fe);
        double cell = (fe.ascent + fe.descent) / 100;
        em = cell > 0 ? lf.lfHeight / cell : lf.lfHeight;
    }
    double xScale = 1;
    if (lf.lfWidth > 0)
    {
        // lfWidth is the wanted width of an average character, for which "x" stands here. If "x"
        // is naturally 8 wide, lfWidth 10 gives a stretch of 1.25. Zero or negative widths keep
        // the natural shape.
        double natural = advance(scaled(face, em, 1), "x");
        if (natural > 0)
            xScale = lf.lfWidth / natural;
    }
    cairo_scaled_font_t* sf = scaled(face, em, xScale);
    if (out)
    {
        cairo_font_extents_t fe;
        cairo_scaled_font_extents(sf, &fe);
        out->em = em;
        out->xScale = xScale;
        out->ascent = fe.ascent;
        out->descent = fe.descent;
        out->ascentPx = static_cast<int>(std::lround(fe.ascent));
        // The parts are rounded before they are added, so height minus ascentPx is a whole
        // descent: 12.6 and 3.6 give 13 + 4 = 17, though their sum rounds to 16.
        out->height = out->ascentPx + static_cast<int>(std::lround(fe.descent));
        out->aveCharWidth = static_cast<int>(std::lround(advance(sf, "x")));
        out->maxCharWidth = static_cast<int>(std::lround(fe.max_x_advance));
    }
    return sf;
}

double textWidth(const LOGFONTW& lf, const std::wstring& text)
{
    if (text.empty())
        return 0;
    return advance(scaledFont(lf, text, nullptr), toUtf8(text));
}
} // namespace zwin::gdi

using namespace zwin::gdi;
using zwin::GdiCall;
using zwin::GdiRecordPause;

namespace
{
int widthOf(const LOGFONTW& lf, const std::wstring& text)
{
    return static_cast<int>(std::lround(textWidth(lf, text)));
}

// Empty text is covered by whichever face comes first for the key, so the line height comes from
// that face and not from the text about to be drawn.
int lineHeight(const LOGFONTW& lf)
{
    FontMetrics m;
    scaledFont(lf, L"", &m);
    return m.height;
}

// One line of text with its top-left at logical (x, y): the background box
// when opaque, the glyphs, underline and strike-out; `hotFrom`..`hotTo` is
// the character range underlined as a mnemonic (none when equal).
void drawLine(Dc& dc, int x, int y, const std::wstring& text, bool opaque, size_t hotFrom = 0,
              size_t hotTo = 0)
{
    const LOGFONTW& lf = fontOfDc(dc);
    FontMetrics fm;
    cairo_scaled_font_t* sf = scaledFont(lf, text, &fm);
    std::string utf8 = toUtf8(text);
    int w = static_cast<int>(std::lround(advance(sf, utf8)));
    // lfEscapement counts tenths of a degree, so 900 is a quarter turn.
    double angle = lf.lfEscapement * M_PI / 1800.0;
    // The mask box needs device coordinates, while the cairo drawing below stays in logical ones.
    POINT o = toDevice(dc, POINT{x, y});
    // The background is an upright box, so rotated text gets none.
    if (opaque && angle == 0 && w > 0)
    {
        Mask m;
        if (openMask(dc, RECT{o.x, o.y, o.x + w, o.y + fm.height}, m))
        {
            // Full coverage across the box, which the clip may already have cut down, hence the
            // loop over m.box and not over the requested size.
            for (int yy = m.box.top; yy < m.box.bottom; ++yy)
                std::fill(m.row(yy), m.row(yy) + (m.box.right - m.box.left), 255);
            Ink bk;
            bk.color = dc.state.bkColor;
            applyMask(dc, m, bk);
        }
    }
    if (text.empty())
        return;
    // Leaves a margin around the measured box, wider on the right, for glyph parts that reach past
    // their advance.
    RECT box{o.x - 2, o.y - 2, o.x + w + 2 + fm.height / 2, o.y + fm.height + 2};
    if (angle != 0)
    {
        // Rotated text can point in any direction from (x, y), so the box is a square around that
        // point. Width plus height is at least the diagonal: 30 by 40 reaches 50, well inside 72.
        int reach = w + fm.height + 2;
        box = RECT{o.x - reach, o.y - reach, o.x + reach, o.y + reach};
    }
    Mask m;
    if (!openMask(dc, box, m, true))
        return;
    cairo_t* cr = m.cr;
    cairo_translate(cr, x, y);
    // Escapement turns counter-clockwise, but with y pointing down a positive cairo angle turns
    // clockwise, hence the minus sign. The translation comes first so that the text turns about
    // its own top-left corner.
    cairo_rotate(cr, -angle);
    cairo_set_scaled_font(cr, sf);
    // cairo places text by its baseline, which lies ascentPx below the top.
    cairo_move_to(cr, 0, fm.ascentPx);
    cairo_show_text(cr, utf8.c_str());
    // Line thickness grows with the font but stays at least one pixel: em 12 gives 1, em 42 gives
    // 3.
    double thick = std::max(1.0, std::round(fm.em / 14));
    // Set after the glyphs, so it affects only the lines below, which keep hard edges.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (lf.lfUnderline)
    {
        cairo_rectangle(cr, 0, fm.ascentPx + 1, w, thick);
        cairo_fill(cr);
    }
    if (lf.lfStrikeOut)
    {
        cairo_rectangle(cr, 0, std::round(fm.ascentPx - fm.ascent / 3), w, thick);
        cairo_fill(cr);
    }
    // Both ends are measured from the start of the line in the same font, so the mark sits under
    // the drawn character. A range past the end of the text is ignored.
    if (hotTo > hotFrom && hotTo <= text.size())
    {
        double x0 = advance(sf, toUtf8(text.substr(0, hotFrom)));
        double x1 = advance(sf, toUtf8(text.substr(0, hotTo)));
        cairo_rectangle(cr, std::round(x0), fm.ascentPx + 1, std::max(1.0, std::round(x1 - x0)), thick);
        cairo_fill(cr);
    }
    // Text keeps the ink's default R2_COPYPEN; the DC's own rop2 plays no part.
    Ink ink;
    ink.color = dc.state.textColor;
    ink.blend = true;
    applyMask(dc, m, ink);
}

struct Shown
{
    std::wstring text;
    // Index into `text` after the markers are removed; npos means none.
    size_t hot = std::wstring::npos; // the mnemonic character
};

// "&x" shows x underlined, "&&" one ampersand.
Shown stripPrefix(const std::wstring& s, bool prefix)
{
    Shown out;
    if (!prefix)
    {
        out.text = s;
        return out;
    }
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == L'&' && i + 1 < s.size())
        {
            ++i;
            if (s[i] != L'&' && out.hot == std::wstring::npos)
                out.hot = out.text.size();
        }
        else if (s[i] == L'&')
            continue;
        out.text += s[i];
    }
    return out;
}

bool isWide(wchar_t c)
{
    return c >= 0x2E80;
}

// Greedy word wrap: at blanks, and between any two wide (CJK) characters.
std::vector<std::wstring> wrap(const LOGFONTW& lf, const std::wstring& line, int width)
{
    std::vector<std::wstring> out;
    std::wstring current;
    size_t i = 0;
    while (i < line.size())
    {
        size_t j = i;
        if (isWide(line[i]))
            j = i + 1;
        else if (line[i] == L' ')
            while (j < line.size() && line[j] == L' ')
                ++j;
        else
            while (j < line.size() && line[j] != L' ' && !isWide(line[j]))
                ++j;
        std::wstring token = line.substr(i, j - i);
        std::wstring trial = current + token;
        // Blanks do not start a new line; they hang past the edge and are trimmed when the next
        // token breaks the line.
        if (!current.empty() && widthOf(lf, trial) > width && token[0] != L' ')
        {
            while (!current.empty() && current.back() == L' ')
                current.pop_back();
            out.push_back(current);
            current = token;
        }
        else
            current = trial;
        i = j;
    }
    // Trailing blanks go only if the text did wrap; a line that stayed whole keeps them.
    while (!current.empty() && current.back() == L' ' && !out.empty())
        current.pop_back();
    out.push_back(current);
    return out;
}

std::wstring expandTabs(const LOGFONTW& lf, const std::wstring& s)
{
    std::wstring out;
    // At least 1, which keeps the division below valid and puts the next stop beyond the current
    // width.
    int ave = std::max(1, widthOf(lf, L"x"));
    for (wchar_t c : s)
    {
        if (c != L'\t')
        {
            out += c;
            continue;
        }
        int w = widthOf(lf, out);
        // Stops lie eight average characters apart. With ave 7 and w 60 the next stop is (60 / 56
        // + 1) * 56 = 112. Text exactly on a stop moves on to the next one.
        int stop = (w / (8 * ave) + 1) * 8 * ave;
        while (widthOf(lf, out) < stop)
            out += L' ';
    }
    return out;
}

// Drops characters from the end until the rest fits together with the dots. If not even the dots
// fit, they are returned alone. Text that fits comes back unchanged, which DrawTextW relies on to
// detect a cut.
std::wstring ellipsised(const LOGFONTW& lf, const std::wstring& s, int width)
{
    if (widthOf(lf, s) <= width)
        return s;
    std::wstring cut = s;
    while (!cut.empty() && widthOf(lf, cut + L"...") > width)
        cut.pop_back();
    return cut + L"...";
}
} // namespace

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int count, LPSIZE size)
{
    Dc* dc = dcOf(handle);
    if (!dc || !size || count < 0 || (!text && count > 0))
        return FALSE;
    const LOGFONTW& lf = fontOfDc(*dc);
    // The count decides the length, not a terminator; null text is accepted only with a count of
    // zero.
    std::wstring s(text ? text : L"", static_cast<size_t>(count));
    size->cx = widthOf(lf, s);
    // The height is that of a line even when the text is empty.
    size->cy = lineHeight(lf);
    return TRUE;
}

BOOL GetTextMetricsW(HDC handle, LPTEXTMETRICW tm)
{
    Dc* dc = dcOf(handle);
    if (!dc || !tm)
        return FALSE;
    const LOGFONTW& lf = fontOfDc(*dc);
    FontMetrics m;
    scaledFont(lf, L"", &m);
    *tm = TEXTMETRICW{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascentPx;
    // Taken by subtraction so that ascent and descent add up to tmHeight exactly.
    tm->tmDescent = m.height - m.ascentPx;
    // The part of the cell that exceeds the em size, held at zero for faces whose cell is smaller.
    tm->tmInternalLeading = std::max(0, m.height - static_cast<int>(std::lround(m.em)));
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    // TMPF_FIXED_PITCH set means variable pitch, as Windows has it.
    tm->tmPitchAndFamily =
        static_cast<BYTE>(((lf.lfPitchAndFamily & 3) == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                          TMPF_TRUETYPE | (lf.lfPitchAndFamily & 0xF0));
    tm->tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? GB2312_CHARSET : lf.lfCharSet;
    return TRUE;
}

namespace
{
// Text drawn at a reference point under the DC's alignment.
void textAt(Dc& dc, int x, int y, const std::wstring& s, const INT* dx, bool opaque)
{
    const LOGFONTW& lf = fontOfDc(dc);
    UINT align = dc.state.textAlign;
    // With TA_UPDATECP the caller's x and y are ignored in favour of the DC's current position.
    if (align & TA_UPDATECP)
    {
        x = dc.state.position.x;
        y = dc.state.position.y;
    }
    FontMetrics fm;
    scaledFont(lf, s, &fm);
    int w = 0;
    if (dx)
        for (size_t i = 0; i < s.size(); ++i)
            w += dx[i];
    else
        w = widthOf(lf, s);
    int left = x;
    // TA_CENTER contains the TA_RIGHT bit, so it must be compared in full and tested first;
    // otherwise centred text would be placed as right-aligned. TA_BASELINE and TA_BOTTOM below are
    // related in the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - w / 2;
    else if (align & TA_RIGHT)
        left = x - w;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - fm.ascentPx;
    else if (align & TA_BOTTOM)
        top = y - fm.height;
    if (dx)
    {
        int cx = left;
        // The background is laid once under the whole run. If each character painted its own, it
        // could wipe out part of the glyph before it.
        if (opaque)
        {
            Ink bk;
            bk.color = dc.state.bkColor;
            POINT o = toDevice(dc, POINT{left, top});
            Mask m;
            if (openMask(dc, RECT{o.x, o.y, o.x + w, o.y + fm.height}, m))
            {
                for (int yy = m.box.top; yy < m.box.bottom; ++yy)
                    std::fill(m.row(yy), m.row(yy) + (m.box.right - m.box.left), 255);
                applyMask(dc, m, bk);
            }
        }
        for (size_t i = 0; i < s.size(); ++i)
        {
            drawLine(dc, cx, top, s.substr(i, 1), false);
            cx += dx[i];
        }
    }
    else
        drawLine(dc, left, top, s, opaque);
    if (align & TA_UPDATECP)
    {
        // Centred text leaves the position where it was, right-aligned text moves it to the left
        // end, and left-aligned text to the right end. y does not change.
        if ((align & TA_CENTER) == TA_CENTER)
            ;
        else if (align & TA_RIGHT)
            dc.state.position.x = x - w;
        else
            dc.state.position.x = x + w;
    }
}
} // namespace

BOOL TextOutW(HDC handle, int x, int y, LPCWSTR text, int count)
{
    Dc* dc = dcOf(handle);
    if (!dc || count < 0 || (!text && count > 0))
        return FALSE;
    std::wstring s(text ? text : L"", static_cast<size_t>(count));
    GdiCall c = makeCall(*dc, "TextOut");
    c.points = {POINT{x, y}};
    c.text = s;
    c.flags = dc->state.textAlign;
    // Recorded before drawing, so a call whose text falls outside the clip is still recorded. The
    // point is the one passed in, even under TA_UPDATECP.
    record(*dc, c);
    textAt(*dc, x, y, s, nullptr, dc->state.bkMode == OPAQUE);
    return TRUE;
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx)
{
    Dc* dc = dcOf(handle);
    if (!dc || (!text && count > 0))
        return FALSE;
    std::wstring s(text ? text : L"", count);
    GdiCall c = makeCall(*dc, "ExtTextOut");
    c.points = {POINT{x, y}};
    c.text = s;
    c.flags = options;
    if (rect)
        c.rect = *rect;
    if (rect && (options & ETO_OPAQUE))
        c.brush = dc->state.bkColor;
    record(*dc, c);
    // Kept for its clip fields, since ETO_CLIPPED narrows the clip for this call only.
    DcState saved = dc->state;
    // The fill comes before the clip is narrowed and does not need any text: an empty string with
    // ETO_OPAQUE still paints the rectangle.
    if (rect && (options & ETO_OPAQUE))
    {
        POINT off = offsetOf(*dc);
        RECT d = *rect;
        OffsetRect(&d, off.x, off.y);
        Mask m;
        if (openMask(*dc, d, m))
        {
            for (int yy = m.box.top; yy < m.box.bottom; ++yy)
                std::fill(m.row(yy), m.row(yy) + (m.box.right - m.box.left), 255);
            Ink bk;
            bk.color = dc->state.bkColor;
            applyMask(*dc, m, bk);
        }
    }
    if (rect && (options & ETO_CLIPPED))
        IntersectClipRect(handle, rect->left, rect->top, rect->right, rect->bottom);
    // Once the rectangle has been filled, the text does not paint a background of its own.
    if (!s.empty())
        textAt(*dc, x, y, s, dx, dc->state.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE)));
    // Only the clip is put back. The position must survive, because textAt() may have advanced it
    // under TA_UPDATECP.
    POINT pos = dc->state.position;
    bool clipped = saved.clipped;
    RECT clip = saved.clip;
    dc->state.clipped = clipped;
    dc->state.clip = clip;
    dc->state.position = pos;
    return TRUE;
}

// Splits the text into lines, shortens them if asked, then either measures or draws. Lines go
// straight to drawLine(), so the DC's text alignment and current position are not used. Returns a
// height, or 0 when the arguments are refused.
int DrawTextW(HDC handle, LPCWSTR text, int count, LPRECT rect, UINT format)
{
    Dc* dc = dcOf(handle);
    if (!dc || !rect || (!text && count != 0))
        return 0;
    // A negative count means the text ends at its terminator.
    std::wstring s = text ? (count < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(count)))
                          : std::wstring();
    const LOGFONTW& lf = fontOfDc(*dc);
    int lh = lineHeight(lf);
    bool calc = format & DT_CALCRECT;
    // Measuring draws nothing and is not recorded.
    if (!calc)
    {
        GdiCall c = makeCall(*dc, "DrawText");
        c.rect = *rect;
        c.text = s;
        c.flags = format;
        record(*dc, c);
    }
    bool prefix = !(format & DT_NOPREFIX);
    // With DT_CALCRECT this is still the incoming width, at which the text wraps before the
    // rectangle is resized.
    int width = rect->right - rect->left;

    // Lines: one for DT_SINGLELINE, else split at line breaks and wrapped.
    std::vector<Shown> lines;
    auto addLine = [&](const std::wstring& raw)
    {
        std::wstring t = (format & DT_EXPANDTABS) ? expandTabs(lf, raw) : raw;
        Shown sh = stripPrefix(t, prefix);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
        {
            for (auto& piece : wrap(lf, sh.text, width))
                lines.push_back(Shown{piece, std::wstring::npos});
            if (sh.hot != std::wstring::npos && !lines.empty())
                lines.back().hot = std::wstring::npos; // mnemonics of wrapped text are not underlined
        }
        else
            lines.push_back(sh);
    };
    if (format & DT_SINGLELINE)
    {
        std::wstring one;
        // Line breaks are removed, not replaced by blanks: "a\nb" is shown as "ab".
        for (wchar_t ch : s)
            if (ch != L'\r' && ch != L'\n')
                one += ch;
        addLine(one);
    }
    else
    {
        size_t start = 0;
        // Runs one step past the end so that the last piece is added too. Empty text gives one
        // empty line, and "a\n" gives two. "\r\n" counts as a single break.
        for (size_t i = 0; i <= s.size(); ++i)
            if (i == s.size() || s[i] == L'\n' || s[i] == L'\r')
            {
                addLine(s.substr(start, i - start));
                if (i + 1 < s.size() && s[i] == L'\r' && s[i + 1] == L'\n')
                    ++i;
                start = i + 1;
            }
    }
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (auto& l : lines)
        {
            std::wstring e = ellipsised(lf, l.text, width);
            if (e != l.text)
            {
                l.text = e;
                // The marked character may have been cut away, so its index can no longer be
                // relied on.
                l.hot = std::wstring::npos;
            }
        }

    int total = lh * static_cast<int>(lines.size());
    if (calc)
    {
        int maxw = 0;
        for (const auto& l : lines)
            maxw = std::max(maxw, widthOf(lf, l.text));
        // Left and top stay fixed; the right edge moves to the widest line, which may widen or
        // narrow the rectangle.
        rect->right = rect->left + maxw;
        rect->bottom = rect->top + total;
        return total;
    }

    int top = rect->top;
    // Vertical placement applies to single lines only. In a rectangle 30 high, a line of 16 starts
    // 7 below the top.
    if (format & DT_SINGLELINE)
    {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lh) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lh;
    }
    DcState saved = dc->state;
    if (!(format & DT_NOCLIP))
        IntersectClipRect(handle, rect->left, rect->top, rect->right, rect->bottom);
    bool opaque = dc->state.bkMode == OPAQUE;
    bool hide = format & DT_HIDEPREFIX;
    bool only = format & DT_PREFIXONLY;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const Shown& l = lines[i];
        int w = widthOf(lf, l.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        int y = top + static_cast<int>(i) * lh;
        size_t hf = 0, ht = 0;
        // DT_HIDEPREFIX still strips the ampersands but leaves out the underline.
        if (l.hot != std::wstring::npos && !hide)
        {
            hf = l.hot;
            ht = l.hot + 1;
        }
        if (only)
            continue; // the mnemonic underline alone is not drawn
        drawLine(*dc, x, y, l.text, opaque, hf, ht);
    }
    // Undoes the clip set above, so the caller's clip is unchanged.
    dc->state.clipped = saved.clipped;
    dc->state.clip = saved.clip;
    // For a centred or bottom-aligned line the result runs from the rectangle's top to the bottom
    // of the text: 7 + 16 = 23 in the case above.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return top - rect->top + lh;
    return total;
}
