/*
 * Simulates a rich edit control and supplies the CRichEditCtrl wrapper that talks to it by window
 * messages. Text lives in WindowData, while RichEditImpl keeps one Format per character, the
 * selection, the limit and a single undo state. Messages reach proc, which clamps the state,
 * offers input to the parent and then acts; typing, pasting and cutting go through replace, which
 * updates text and formats together and notifies the parent. Inside, the selection is held in
 * character indexes, but selection messages speak in positions, where a wide character counts 2,
 * so posOf and indexAt convert between them.
 */
#include "platform/mfc/richedit.h"

#include "platform/mfc/commonctl.h"
#include "platform/mfc/window.h"
#include "platform/win/clipboard.h"

#include <algorithm>
#include <cwchar>

namespace zmfc
{
const wchar_t* const kRichEditClass = L"RICHEDIT";

namespace
{
constexpr UINT kBackspace = 0x08;
constexpr UINT kReturn = 0x0D;
constexpr int kCharWidth = 6; // pixels a position takes on screen
constexpr int kLineHeight = 16;
constexpr BYTE kGb2312Charset = 134;

// Positions a character takes: 1 for ASCII and the Greek ranges below, 2 for the rest, so "a宋" is
// 3 wide. CR and LF count 1 each. Limits, selections and screen columns build on this.
int widthOf(wchar_t c)
{
    if (c <= 0x7F)
        return 1;
    if ((c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) || (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2))
        return 1;
    return 2;
}

struct Format
{
    DWORD effects = CFE_AUTOCOLOR;
    LONG height = 180; // 9 points
    LONG offset = 0;
    COLORREF color = 0;
    BYTE charset = kGb2312Charset;
    BYTE pitch = 0;
    std::wstring face = L"宋体";
    bool operator==(const Format&) const = default;
};

constexpr DWORD kEffectBits =
    CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED | CFE_LINK;

// Merges cf into f, touching just the attributes named in dwMask. With CFM_BOLD in the mask and
// dwEffects 0, bold is cleared while italic keeps its value.
void apply(Format& f, const CHARFORMATW& cf)
{
    DWORD m = cf.dwMask;
    DWORD effects = m & kEffectBits; // CFM_x and CFE_x share their bits
    f.effects = (f.effects & ~effects) | (cf.dwEffects & effects);
    if (m & CFM_COLOR)
    {
        f.color = cf.crTextColor;
        f.effects = (f.effects & ~CFE_AUTOCOLOR) | (cf.dwEffects & CFE_AUTOCOLOR);
    }
    if (m & CFM_SIZE)
        f.height = cf.yHeight;
    if (m & CFM_OFFSET)
        f.offset = cf.yOffset;
    if (m & CFM_CHARSET)
        f.charset = cf.bCharSet;
    if (m & CFM_FACE)
    {
        f.face.assign(cf.szFaceName, wcsnlen(cf.szFaceName, LF_FACESIZE_RICH));
        f.pitch = cf.bPitchAndFamily;
    }
}

// Fills cf from a format; `mask` limits what is reported as uniform.
void report(const Format& f, DWORD mask, CHARFORMATW& cf)
{
    cf.dwMask = mask;
    // Values are filled in even where mask lacks the bit; the reader must check dwMask before
    // taking one as valid for the whole range.
    cf.dwEffects = f.effects;
    cf.yHeight = f.height;
    cf.yOffset = f.offset;
    cf.crTextColor = f.color;
    cf.bCharSet = f.charset;
    cf.bPitchAndFamily = f.pitch;
    size_t n = std::min(f.face.size(), static_cast<size_t>(LF_FACESIZE_RICH - 1));
    std::copy_n(f.face.begin(), n, cf.szFaceName);
    cf.szFaceName[n] = 0;
}

// The attributes two formats share, as CFM_ bits.
DWORD sameMask(const Format& a, const Format& b)
{
    DWORD m = 0;
    // Each effect bit doubles as its CFM_ bit, so it can go straight into the mask.
    for (DWORD bit : {CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT, CFE_PROTECTED, CFE_LINK})
        if ((a.effects & bit) == (b.effects & bit))
            m |= bit;
    if (a.color == b.color && (a.effects & CFE_AUTOCOLOR) == (b.effects & CFE_AUTOCOLOR))
        m |= CFM_COLOR;
    if (a.height == b.height)
        m |= CFM_SIZE;
    if (a.offset == b.offset)
        m |= CFM_OFFSET;
    if (a.charset == b.charset)
        m |= CFM_CHARSET;
    if (a.face == b.face)
        m |= CFM_FACE;
    return m;
}

struct Snapshot
{
    std::wstring text;
    std::vector<Format> formats;
    int selStart = 0, selEnd = 0; // char indexes
};

// The control behind the window. Between edits, formats has one entry per character of the
// window's text and 0 <= selStart <= selEnd <= text length; clamp restores both, and proc calls it
// before handling a message. Methods that notify the parent run its handlers, so a window found
// before the call may be gone afterwards.
class RichEditImpl : public WindowImpl
{
public:
    std::vector<Format> formats; // one per character of w.text
    Format defaultFormat;
    // Cleared by selChanged when the selection moves. Typing moves it too, but the typed character
    // already carries the format and formatAtCaret picks it up from there.
    bool hasInsertFormat = false;
    Format insertFormat; // set on an empty selection, used by the next typing
    int selStart = 0;    // char indexes
    int selEnd = 0;
    DWORD eventMask = 0;
    // Counted in positions, so a wide character uses up 2 of it.
    long limit = 32767;
    bool modified = false;
    bool hideSelection = false;
    bool canUndo = false;
    Snapshot undo;
    int firstLine = 0;
    COLORREF background = 0xFFFFFF;
    DWORD options = 0;

    std::wstring kind(const WindowData&) const override { return L"richedit"; }
    std::wstring describe(const WindowData& w) const override
    {
        std::wstring out = L" \"" + w.text + L"\"";
        if (w.style & ES_READONLY)
            out += L" read-only";
        return out;
    }

    // ---- Positions and characters
    static int posOf(const std::wstring& t, int index)
    {
        int p = 0;
        for (int i = 0; i < index && i < static_cast<int>(t.size()); ++i)
            p += widthOf(t[static_cast<size_t>(i)]);
        return p;
    }
    // The character at a position; inside a wide character, its start
    // (roundUp: the character after it).
    static int indexAt(const std::wstring& t, long pos, bool roundUp)
    {
        if (pos < 0)
            return static_cast<int>(t.size());
        long p = 0;
        for (int i = 0; i < static_cast<int>(t.size()); ++i)
        {
            if (p >= pos)
                return i;
            // In "a宋b" the characters start at 0, 1 and 3. Position 2 falls inside the second: p
            // is 1 and next is 3, so the answer is index 1, or 2 with roundUp.
            long next = p + widthOf(t[static_cast<size_t>(i)]);
            if (next > pos)
                return roundUp ? i + 1 : i;
            p = next;
        }
        return static_cast<int>(t.size());
    }
    // Lines: first char index and length (without the break) of each.
    static std::vector<std::pair<int, int>> lines(const std::wstring& t)
    {
        // "ab\r\nc" gives (0,2) and (4,1). A lone CR or LF also ends a line. Empty text gives one
        // line (0,0), and a trailing break adds an empty last line, so the result has at least one
        // entry.
        std::vector<std::pair<int, int>> out;
        int start = 0;
        for (int i = 0; i < static_cast<int>(t.size()); ++i)
        {
            wchar_t c = t[static_cast<size_t>(i)];
            if (c != L'\r' && c != L'\n')
                continue;
            out.emplace_back(start, i - start);
            if (c == L'\r' && i + 1 < static_cast<int>(t.size()) && t[static_cast<size_t>(i) + 1] == L'\n')
                ++i;
            start = i + 1;
        }
        out.emplace_back(start, static_cast<int>(t.size()) - start);
        return out;
    }
    static int lineOfIndex(const std::wstring& t, int index)
    {
        auto ls = lines(t);
        for (size_t k = 0; k < ls.size(); ++k)
            if (index <= ls[k].first + ls[k].second)
                return static_cast<int>(k);
        return static_cast<int>(ls.size()) - 1;
    }

    // Brings selection and formats back in line with the text before they are used as indexes.
    // Characters without a format get the default one, and surplus formats are dropped.
    void clamp(const WindowData& w)
    {
        int n = static_cast<int>(w.text.size());
        selStart = std::clamp(selStart, 0, n);
        selEnd = std::clamp(selEnd, 0, n);
        if (selStart > selEnd)
            std::swap(selStart, selEnd);
        formats.resize(w.text.size(), defaultFormat);
    }

    // The format new text takes at the caret.
    Format formatAtCaret(const WindowData& w) const
    {
        if (hasInsertFormat)
            return insertFormat;
        // New text continues the character before the caret; at the very start it takes the first
        // character's format, and in empty text the default.
        if (selStart > 0 && static_cast<size_t>(selStart) <= formats.size())
            return formats[static_cast<size_t>(selStart) - 1];
        if (!formats.empty() && w.text.size())
            return formats.front();
        return defaultFormat;
    }

    // Called with the selection as it was before the change. An unchanged selection keeps the
    // insert format and sends nothing; otherwise the format is dropped even if the parent has not
    // asked for EN_SELCHANGE.
    void selChanged(HWND h, int oldStart, int oldEnd)
    {
        WindowData* w = findWindow(h);
        if (!w || (oldStart == selStart && oldEnd == selEnd))
            return;
        hasInsertFormat = false;
        if (!(eventMask & ENM_SELCHANGE))
            return;
        SELCHANGE sc{};
        sc.chrg.cpMin = posOf(w->text, selStart);
        sc.chrg.cpMax = posOf(w->text, selEnd);
        sc.seltyp = selStart == selEnd ? SEL_EMPTY : SEL_TEXT;
        sendNotify(*w, EN_SELCHANGE, &sc.nmhdr);
    }

    // Repaints and tells the parent after an edit, EN_UPDATE before EN_CHANGE, each if its event
    // mask bit is set. With the initial mask of 0 neither is sent.
    void changed(HWND h)
    {
        WindowData* w = findWindow(h);
        if (!w)
            return;
        invalidate(*w, nullptr);
        if (eventMask & ENM_UPDATE)
            notifyParent(*w, EN_UPDATE);
        if ((eventMask & ENM_CHANGE) && (w = findWindow(h)) != nullptr)
            notifyParent(*w, EN_CHANGE);
    }

    // Selects positions a to b, in either order. An a of -1 drops the selection and leaves the
    // caret at its end; a b of -1 or beyond the text means the end, so 0 and -1 select everything.
    void setSel(WindowData& w, long a, long b)
    {
        clamp(w);
        int oldStart = selStart, oldEnd = selEnd;
        int total = posOf(w.text, static_cast<int>(w.text.size()));
        if (a == -1)
            selStart = selEnd;
        else
        {
            if (b == -1 || b > total)
                b = total;
            if (a > b)
                std::swap(a, b);
            selStart = indexAt(w.text, a, false);
            // The end rounds up so that a half-covered wide character is included: in "a宋b", 0 to
            // 2 selects the first two characters. A caret is not rounded up, or it would turn into
            // a selection.
            selEnd = a == b ? selStart : indexAt(w.text, b, true);
        }
        invalidate(w, nullptr);
        selChanged(w.hwnd, oldStart, oldEnd);
    }

    void snapshot(const WindowData& w)
    {
        undo = Snapshot{w.text, formats, selStart, selEnd};
        canUndo = true;
    }

    // Replaces the selection; false when nothing fits.
    bool replace(WindowData& w, const std::wstring& with, bool keepUndo)
    {
        clamp(w);
        std::wstring ins = with;
        // The selected text is about to go, so its width counts as free. With limit 10, text 9
        // wide and 2 of it selected, room is 3.
        long room = limit - posOf(w.text, static_cast<int>(w.text.size())) +
                    (posOf(w.text, selEnd) - posOf(w.text, selStart));
        long need = 0;
        size_t fit = 0;
        // Finds how many leading characters fit; with room 3, "宋宋" needs 4 and just the first goes
        // in.
        for (; fit < ins.size(); ++fit)
        {
            need += widthOf(ins[fit]);
            if (need > room)
                break;
        }
        if (fit < ins.size())
        {
            ins.resize(fit);
            notifyParent(w, EN_MAXTEXT);
            // With a selection the edit goes on even when nothing fits, and the selection is
            // deleted.
            if (ins.empty() && selStart == selEnd)
                return false;
        }
        if (keepUndo)
            snapshot(w);
        // Read before the erase: for a selection at the start of the text, the format comes from
        // its first character, which is about to be removed.
        Format f = formatAtCaret(w);
        HWND h = w.hwnd;
        int oldStart = selStart, oldEnd = selEnd;
        // Text and formats change at the same place by the same amounts, which keeps one format
        // per character.
        w.text.replace(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart), ins);
        formats.erase(formats.begin() + selStart, formats.begin() + selEnd);
        formats.insert(formats.begin() + selStart, ins.size(), f);
        selStart = selEnd = selStart + static_cast<int>(ins.size());
        modified = true;
        changed(h);
        selChanged(h, oldStart, oldEnd);
        return true;
    }

    bool readOnly(const WindowData& w) const { return (w.style & ES_READONLY) != 0; }

    // EN_MSGFILTER: true when the parent keeps the message from the box.
    bool filtered(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        bool mouse = msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL;
        bool key = msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR;
        if (!((mouse && (eventMask & ENM_MOUSEEVENTS)) || (key && (eventMask & ENM_KEYEVENTS))))
            return false;
        MSGFILTER mf{};
        mf.msg = msg;
        mf.wParam = wParam;
        mf.lParam = lParam;
        return sendNotify(w, EN_MSGFILTER, &mf.nmhdr) != 0;
    }

    LRESULT onChar(WindowData& w, wchar_t ch)
    {
        if (readOnly(w))
            return 0;
        clamp(w);
        if (ch == kBackspace)
        {
            if (selStart == selEnd)
            {
                if (selStart == 0)
                    return 0;
                // Backspace without a selection selects the previous character and lets replace
                // delete it. CR LF goes as a pair, so no half break stays behind.
                selStart -=
                    (selStart >= 2 && w.text.compare(static_cast<size_t>(selStart) - 2, 2, L"\r\n") == 0) ? 2
                                                                                                          : 1;
            }
            replace(w, L"", true);
            return 0;
        }
        if (ch == kReturn)
        {
            if (w.style & ES_MULTILINE)
                replace(w, L"\r\n", true);
            return 0;
        }
        // Drops the remaining control characters, tab included.
        if (ch < 0x20)
            return 0;
        replace(w, std::wstring(1, ch), true);
        return 0;
    }

    // Reports a format together with the mask of attributes that are uniform. Both accepted
    // structures begin with the same fields, and just those are filled.
    LRESULT getFormat(const WindowData& w, WPARAM which, CHARFORMATW* cf) const
    {
        if (!cf || (cf->cbSize != sizeof(CHARFORMATW) && cf->cbSize != sizeof(CHARFORMAT2W)))
            return 0;
        if (which == SCF_DEFAULT)
        {
            report(defaultFormat, CFM_ALL, *cf);
            return CFM_ALL;
        }
        if (selStart == selEnd)
        {
            report(formatAtCaret(w), CFM_ALL, *cf);
            return CFM_ALL;
        }
        // Values come from the first selected character. If it is bold and a later one is not,
        // dwEffects still says bold but CFM_BOLD is missing from the mask.
        const Format& first = formats[static_cast<size_t>(selStart)];
        DWORD mask = CFM_ALL;
        for (int i = selStart + 1; i < selEnd; ++i)
            mask &= sameMask(first, formats[static_cast<size_t>(i)]);
        report(first, mask, *cf);
        return mask;
    }

    LRESULT setFormat(WindowData& w, WPARAM which, const CHARFORMATW* cf)
    {
        if (!cf || (cf->cbSize != sizeof(CHARFORMATW) && cf->cbSize != sizeof(CHARFORMAT2W)))
            return FALSE;
        clamp(w);
        if (which & SCF_ALL)
        {
            for (Format& f : formats)
                apply(f, *cf);
        }
        else if (which & SCF_SELECTION)
        {
            // Nothing in the text can change, so the format waits for the next insertion. Starting
            // from the caret format keeps the attributes that cf does not mention, and modified
            // stays as it was.
            if (selStart == selEnd)
            {
                Format f = formatAtCaret(w);
                apply(f, *cf);
                insertFormat = f;
                hasInsertFormat = true;
                return TRUE;
            }
            for (int i = selStart; i < selEnd; ++i)
                apply(formats[static_cast<size_t>(i)], *cf);
        }
        else
        {
            // Existing characters keep their formats; the default is used by text set later and by
            // typing into an empty box.
            apply(defaultFormat, *cf);
            return TRUE;
        }
        modified = true;
        invalidate(w, nullptr);
        return TRUE;
    }

    CPoint posToPoint(const WindowData& w, long pos) const
    {
        int index = indexAt(w.text, pos, false);
        int line = lineOfIndex(w.text, index);
        auto ls = lines(w.text);
        int column = posOf(w.text, index) - posOf(w.text, ls[static_cast<size_t>(line)].first);
        return CPoint(1 + column * kCharWidth, 1 + (line - firstLine) * kLineHeight);
    }
    long pointToPos(const WindowData& w, CPoint pt) const
    {
        auto ls = lines(w.text);
        int line = std::clamp(firstLine + (pt.y - 1) / kLineHeight, 0, static_cast<int>(ls.size()) - 1);
        int start = posOf(w.text, ls[static_cast<size_t>(line)].first);
        int len =
            posOf(w.text, ls[static_cast<size_t>(line)].first + ls[static_cast<size_t>(line)].second) - start;
        // Adding half a character width picks the nearer edge: x = 3 gives column 0, x = 4 gives
        // column 1. Clicks past the end land at the line's end.
        int column = std::clamp((pt.x - 1 + kCharWidth / 2) / kCharWidth, 0, len);
        return posOf(w.text, indexAt(w.text, start + column, false));
    }

    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Copied now because w may no longer exist after the parent has been notified.
        HWND h = w.hwnd;
        clamp(w);
        const std::wstring& t = w.text;
        if (filtered(w, msg, wParam, lParam))
            return 0;
        // The parent's filter handler may have destroyed the window.
        if (!findWindow(h))
            return 0;
        switch (msg)
        {
        case WM_SETTEXT:
            // New text starts afresh: default formats, caret at 0, no undo and not modified. It is
            // not cut to the limit and sends no EN_SELCHANGE.
            w.text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
            formats.assign(w.text.size(), defaultFormat);
            selStart = selEnd = 0;
            hasInsertFormat = false;
            canUndo = false;
            modified = false;
            firstLine = 0;
            changed(h);
            return TRUE;
        case EM_GETSEL:
        {
            DWORD a = static_cast<DWORD>(posOf(t, selStart)), b = static_cast<DWORD>(posOf(t, selEnd));
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = a;
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = b;
            // Each half holds 16 bits, so larger positions return -1 and have to be read through
            // the two pointers.
            return (a > 0xFFFF || b > 0xFFFF) ? -1 : MAKELONG(a, b);
        }
        case EM_SETSEL:
            setSel(w, static_cast<long>(static_cast<LONG_PTR>(wParam)), static_cast<long>(lParam));
            return 0;
        case EM_EXGETSEL:
            if (auto* cr = reinterpret_cast<CHARRANGE*>(lParam))
                *cr = CHARRANGE{posOf(t, selStart), posOf(t, selEnd)};
            return 0;
        case EM_EXSETSEL:
            if (auto* cr = reinterpret_cast<const CHARRANGE*>(lParam))
                setSel(w, cr->cpMin, cr->cpMax);
            if (WindowData* again = findWindow(h))
                return posOf(again->text, selEnd);
            return 0;
        case EM_REPLACESEL:
            if (!readOnly(w))
                replace(w, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"", wParam != 0);
            return 0;
        case EM_GETSELTEXT:
        {
            // The buffer's size is not passed: it must hold the selected characters and a null.
            // The result counts characters, not positions.
            std::wstring s = t.substr(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart));
            if (auto* out = reinterpret_cast<LPWSTR>(lParam))
            {
                std::copy(s.begin(), s.end(), out);
                out[s.size()] = 0;
            }
            return static_cast<LRESULT>(s.size());
        }
        case EM_SELECTIONTYPE:
            return selStart == selEnd ? SEL_EMPTY : SEL_TEXT;
        case EM_GETTEXTRANGE:
        {
            auto* tr = reinterpret_cast<TEXTRANGEW*>(lParam);
            if (!tr || !tr->lpstrText)
                return 0;
            int a = indexAt(t, tr->chrg.cpMin, false);
            int b = tr->chrg.cpMax < 0 ? static_cast<int>(t.size()) : indexAt(t, tr->chrg.cpMax, true);
            std::wstring s = b > a ? t.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)) : L"";
            std::copy(s.begin(), s.end(), tr->lpstrText);
            tr->lpstrText[s.size()] = 0;
            return static_cast<LRESULT>(s.size());
        }
        case EM_HIDESELECTION:
            hideSelection = wParam != 0;
            invalidate(w, nullptr);
            return 0;
        case EM_GETCHARFORMAT:
            return getFormat(w, wParam, reinterpret_cast<CHARFORMATW*>(lParam));
        case EM_SETCHARFORMAT:
            return setFormat(w, wParam, reinterpret_cast<const CHARFORMATW*>(lParam));
        case EM_SETEVENTMASK:
        {
            DWORD old = eventMask;
            eventMask = static_cast<DWORD>(lParam);
            return old;
        }
        case EM_GETEVENTMASK:
            return eventMask;
        case EM_SETBKGNDCOLOR:
        {
            COLORREF old = background;
            background = wParam ? 0xFFFFFF : static_cast<COLORREF>(lParam);
            invalidate(w, nullptr);
            return static_cast<LRESULT>(old);
        }
        case EM_SETOPTIONS:
        {
            DWORD flags = static_cast<DWORD>(lParam);
            switch (wParam)
            {
            case 1: // ECOOP_SET
                options = flags;
                break;
            case 2: // ECOOP_OR
                options |= flags;
                break;
            case 3: // ECOOP_AND
                options &= flags;
                break;
            case 4: // ECOOP_XOR
                options ^= flags;
                break;
            default:
                break;
            }
            return options;
        }
        case EM_GETOPTIONS:
            return options;
        case EM_LIMITTEXT:
        case EM_EXLIMITTEXT:
        {
            long n = static_cast<long>(msg == EM_LIMITTEXT ? static_cast<LPARAM>(wParam) : lParam);
            // The two messages treat 0 or less differently: EM_LIMITTEXT lifts the limit to
            // 0x7FFFFFFE, EM_EXLIMITTEXT goes back to 32767. Text that is already longer stays.
            limit = n > 0 ? n : (msg == EM_LIMITTEXT ? 0x7FFFFFFE : 32767);
            return 0;
        }
        case EM_GETLIMITTEXT:
            return limit;
        case EM_SETREADONLY:
            if (wParam)
                w.style |= ES_READONLY;
            else
                w.style &= ~ES_READONLY;
            return TRUE;
        case EM_GETMODIFY:
            return modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            modified = wParam != 0;
            return 0;
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(lines(t).size());
        case EM_LINEINDEX:
        {
            auto ls = lines(t);
            int line = static_cast<int>(static_cast<LONG_PTR>(wParam));
            if (line == -1)
                line = lineOfIndex(t, selStart);
            return (line >= 0 && line < static_cast<int>(ls.size()))
                       ? posOf(t, ls[static_cast<size_t>(line)].first)
                       : -1;
        }
        case EM_LINEFROMCHAR:
        case EM_EXLINEFROMCHAR:
        {
            long pos = static_cast<long>(msg == EM_LINEFROMCHAR ? static_cast<LONG_PTR>(wParam) : lParam);
            return lineOfIndex(t, pos < 0 ? selStart : indexAt(t, pos, false));
        }
        case EM_LINELENGTH:
        {
            long pos = static_cast<long>(static_cast<LONG_PTR>(wParam));
            auto ls = lines(t);
            // wParam is a position in the text, not a line number; the length is in positions and
            // leaves out the break.
            int line = lineOfIndex(t, pos < 0 ? selStart : indexAt(t, pos, false));
            const auto& [start, len] = ls[static_cast<size_t>(line)];
            return posOf(t, start + len) - posOf(t, start);
        }
        case EM_GETLINE:
        {
            auto ls = lines(t);
            auto* buf = reinterpret_cast<LPWSTR>(lParam);
            if (wParam >= ls.size() || !buf)
                return 0;
            // The caller puts the buffer's capacity in its first element, so it must be read
            // before the copy overwrites it. A line that fills the buffer gets no null.
            size_t room = static_cast<WORD>(buf[0]);
            const auto& [start, len] = ls[wParam];
            size_t n = std::min(room, static_cast<size_t>(len));
            std::copy_n(t.begin() + start, n, buf);
            if (n < room)
                buf[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case EM_GETFIRSTVISIBLELINE:
            return firstLine;
        case EM_LINESCROLL:
        {
            int count = static_cast<int>(lines(t).size());
            // Keeps at least the last line in view; wParam, the sideways amount, is ignored.
            firstLine = std::clamp(firstLine + static_cast<int>(lParam), 0, std::max(0, count - 1));
            invalidate(w, nullptr);
            return TRUE;
        }
        case EM_SCROLLCARET:
        {
            int line = lineOfIndex(t, selEnd);
            int shown = std::max(1, w.clientRect().Height() / kLineHeight);
            if (line < firstLine)
                firstLine = line;
            else if (line >= firstLine + shown)
                firstLine = line - shown + 1;
            return 0;
        }
        case EM_POSFROMCHAR:
        {
            // The rich edit form: wParam points at the result.
            CPoint p = posToPoint(w, static_cast<long>(lParam));
            if (auto* out = reinterpret_cast<POINTL*>(wParam))
                *out = POINTL{p.x, p.y};
            return 0;
        }
        case EM_CHARFROMPOS:
        {
            auto* in = reinterpret_cast<const POINTL*>(lParam);
            return in ? pointToPos(w, CPoint(in->x, in->y)) : 0;
        }
        case EM_CANUNDO:
            return canUndo ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO:
        {
            if (!canUndo)
                return FALSE;
            Snapshot now{w.text, formats, selStart, selEnd};
            w.text = undo.text;
            formats = undo.formats;
            selStart = undo.selStart;
            selEnd = undo.selEnd;
            undo = now; // a second undo redoes, as the box's single level does
            modified = true;
            changed(h);
            return TRUE;
        }
        case EM_EMPTYUNDOBUFFER:
            canUndo = false;
            return 0;
        case EM_CANPASTE:
            return zwin::ClipboardText().empty() ? FALSE : TRUE;
        case WM_COPY:
        case WM_CUT:
            // WM_CUT copies before it deletes. In a read-only box it still copies but leaves the
            // text alone.
            if (selEnd > selStart)
                zwin::SetClipboardText(
                    t.substr(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart)));
            if (msg == WM_CUT && selEnd > selStart && !readOnly(w))
                replace(w, L"", true);
            return 0;
        case WM_CLEAR:
            if (selEnd > selStart && !readOnly(w))
                replace(w, L"", true);
            return 0;
        case WM_PASTE:
            if (!readOnly(w))
                replace(w, zwin::ClipboardText(), true);
            return 0;
        case WM_CHAR:
            return onChar(w, static_cast<wchar_t>(wParam));
        case WM_LBUTTONDOWN:
        {
            setFocus(h);
            WindowData* again = findWindow(h);
            if (!again)
                return 0;
            long pos = pointToPos(*again, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            setSel(*again, pos, pos);
            return 0;
        }
        case WM_SETFOCUS:
            notifyParent(w, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            notifyParent(w, EN_KILLFOCUS);
            return 0;
        case WM_GETDLGCODE:
            // All keys, Return included, are claimed just for a multi-line box with ES_WANTRETURN;
            // otherwise the dialog keeps Return for itself.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
                   (((w.style & ES_MULTILINE) && (w.style & ES_WANTRETURN)) ? DLGC_WANTALLKEYS : 0);
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }

    // Types text as a user would, replacing the whole content. Characters travel as WM_CHAR input,
    // so filtering, the limit and notifications apply as in proc. Empty text deletes the content
    // with one backspace on the full selection.
    ActionResult userType(WindowData& w, const std::wstring& text) override
    {
        if (readOnly(w))
            return L"is read-only";
        HWND h = w.hwnd;
        setFocus(h);
        sendMessage(h, EM_SETSEL, 0, -1);
        if (text.empty())
        {
            deliverInput(h, WM_CHAR, kBackspace, 1);
            return {};
        }
        for (wchar_t c : text)
        {
            // CR is skipped and LF sent as Return, so CR LF gives one break, not two.
            if (c == L'\r')
                continue;
            if (!findWindow(h))
                break;
            deliverInput(h, WM_CHAR, c == L'\n' ? kReturn : c, 1);
        }
        return {};
    }
};

// The one caret shared by the caret functions at the end of the file; creating a new one replaces
// it.
CaretState& caretState()
{
    static CaretState c;
    return c;
}

// The initialiser runs while static objects are built and adds the control under four class names,
// pairing a RichEditImpl for the window with a CRichEditCtrl as its wrapper.
const bool registered = []
{
    for (const wchar_t* name : {L"RICHEDIT", L"RichEdit20W", L"RichEdit20A", L"RICHEDIT50W"})
        ControlFactory::add(name, {[](DWORD) { return std::make_unique<RichEditImpl>(); },
                                   []() -> CWnd* { return new CRichEditCtrl; }});
    return true;
}();

template <class T> T sendAs(const CWnd* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0)
{
    return static_cast<T>(sendMessage(w->m_hWnd, msg, wp, lp));
}
} // namespace

// Same measure as the text limit, so a caller can test whether a string will fit.
int richEditWidth(const std::wstring& text)
{
    int n = 0;
    for (wchar_t c : text)
        n += widthOf(c);
    return n;
}

} // namespace zmfc

using zmfc::sendAs;

// Has nothing to load: the classes are added by the static initialiser above.
BOOL AfxInitRichEdit()
{
    return TRUE;
}

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(zmfc::kRichEditClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const
{
    CHARRANGE cr{0, 0};
    GetSel(cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}
void CRichEditCtrl::GetSel(CHARRANGE& cr) const
{
    zmfc::sendMessage(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    CHARRANGE cr{static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar)};
    SetSel(cr);
}
void CRichEditCtrl::SetSel(CHARRANGE& cr)
{
    zmfc::sendMessage(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    zmfc::sendMessage(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(bCanUndo),
                      reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : L""));
}
CString CRichEditCtrl::GetSelText() const
{
    long a = 0, b = 0;
    GetSel(a, b);
    // A character takes at least one position, so the width of the selection is enough room, and
    // the extra element holds the null. "a宋" is 3 wide, so 4 elements are set aside for 2
    // characters and a null.
    std::vector<wchar_t> buf(static_cast<size_t>(std::max(0L, b - a)) + 1, 0);
    GetSelText(buf.data());
    return CString(buf.data());
}
long CRichEditCtrl::GetSelText(LPTSTR lpBuf) const
{
    return sendAs<long>(this, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(lpBuf));
}
void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm)
{
    zmfc::sendMessage(m_hWnd, EM_HIDESELECTION, static_cast<WPARAM>(bHide), bPerm);
}
int CRichEditCtrl::GetTextRange(int nFirst, int nLast, CString& refString) const
{
    std::vector<wchar_t> buf(static_cast<size_t>(std::max(0, nLast - nFirst)) + 1, 0);
    TEXTRANGE tr{{nFirst, nLast}, buf.data()};
    int n = sendAs<int>(this, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
    refString = buf.data();
    return n;
}
void CRichEditCtrl::LimitText(long nChars)
{
    zmfc::sendMessage(m_hWnd, EM_EXLIMITTEXT, 0, nChars);
}
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const
{
    // The control refuses a structure whose cbSize it does not know, so it is set here for the
    // caller.
    cf.cbSize = sizeof(CHARFORMAT);
    return sendAs<DWORD>(this, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf)
{
    cf.cbSize = sizeof(CHARFORMAT);
    return sendAs<BOOL>(this, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf)
{
    cf.cbSize = sizeof(CHARFORMAT);
    return sendAs<BOOL>(this, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
}
int CRichEditCtrl::GetLineCount() const
{
    return sendAs<int>(this, EM_GETLINECOUNT);
}
int CRichEditCtrl::LineIndex(int nLine) const
{
    return sendAs<int>(this, EM_LINEINDEX, static_cast<WPARAM>(nLine));
}
// nLine is sent as a position, not a line number. For "abc\r\nd", 1 gives 3 and 5 gives 1;
// LineIndex turns a line number into such a position.
int CRichEditCtrl::LineLength(int nLine) const
{
    return sendAs<int>(this, EM_LINELENGTH, static_cast<WPARAM>(nLine));
}
long CRichEditCtrl::LineFromChar(long nIndex) const
{
    return sendAs<long>(this, EM_EXLINEFROMCHAR, 0, nIndex);
}
int CRichEditCtrl::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (!lpszBuffer || nMaxLength <= 0)
        return 0;
    // EM_GETLINE reads the capacity from here as 16 bits, so nMaxLength must not exceed 65535.
    lpszBuffer[0] = static_cast<wchar_t>(nMaxLength);
    return sendAs<int>(this, EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
}
int CRichEditCtrl::GetFirstVisibleLine() const
{
    return sendAs<int>(this, EM_GETFIRSTVISIBLELINE);
}
void CRichEditCtrl::LineScroll(int nLines, int nChars)
{
    zmfc::sendMessage(m_hWnd, EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines);
}
CPoint CRichEditCtrl::GetCharPos(long lChar) const
{
    POINTL p{0, 0};
    zmfc::sendMessage(m_hWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), lChar);
    return CPoint(p.x, p.y);
}
// Returns the previous mask, so a caller can switch notifications off for a while and restore
// them.
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask)
{
    return sendAs<DWORD>(this, EM_SETEVENTMASK, 0, static_cast<LPARAM>(dwEventMask));
}
DWORD CRichEditCtrl::GetEventMask() const
{
    return sendAs<DWORD>(this, EM_GETEVENTMASK);
}
BOOL CRichEditCtrl::CanUndo() const
{
    return sendAs<BOOL>(this, EM_CANUNDO);
}
BOOL CRichEditCtrl::Undo()
{
    // Calling it twice brings the edit back, since undo swaps the two states.
    return sendAs<BOOL>(this, EM_UNDO);
}
void CRichEditCtrl::Copy()
{
    zmfc::sendMessage(m_hWnd, WM_COPY, 0, 0);
}
void CRichEditCtrl::Cut()
{
    zmfc::sendMessage(m_hWnd, WM_CUT, 0, 0);
}
void CRichEditCtrl::Paste()
{
    zmfc::sendMessage(m_hWnd, WM_PASTE, 0, 0);
}

// ---- The caret ------------------------------------------------------------------------
BOOL CreateCaret(HWND hWnd, HBITMAP, int nWidth, int nHeight)
{
    // Takes the caret over from whichever window had it; the bitmap is ignored.
    if (!zmfc::findWindow(hWnd))
        return FALSE;
    zmfc::CaretState& c = zmfc::caretState();
    c = zmfc::CaretState{hWnd, nWidth, nHeight, {0, 0}, 1};
    return TRUE;
}
BOOL SetCaretPos(int x, int y)
{
    zmfc::CaretState& c = zmfc::caretState();
    // Fails until a caret has been created.
    if (!c.window)
        return FALSE;
    c.pos = POINT{x, y};
    return TRUE;
}

// The result is dropped, so the caller is not told when the window does not exist.
void CWnd::CreateSolidCaret(int nWidth, int nHeight)
{
    ::CreateCaret(m_hWnd, nullptr, nWidth, nHeight);
}
