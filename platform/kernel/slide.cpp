/*
 * Turns slides into line-based text and back, and reads and writes that text as files. The writer
 * and the parser apply the same size and coordinate limits and both start from white, so a colour
 * record is needed only where the colour changes. WriteSlideFile goes through WriteSlide and
 * ReadSlideFile through ParseSlide. Loading the program also registers a writer that lets the host
 * save its view pictures in this format.
 */
#include "platform/kernel/slide.h"

#include "platform/win/path.h"
#include "platform/win/userfile.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{
constexpr std::string_view kHead = "ZSLD 1";

// Both upper bounds are inclusive: a slide 100 wide accepts x from 0 to 100.
bool inRange(const zkernel::TSlide& s, int x, int y)
{
    return x >= 0 && y >= 0 && x <= s.width && y <= s.height;
}

// The line's blank-separated words; at most `max`, more fail.
bool words(std::string_view line, std::string_view* out, size_t max, size_t& count)
{
    // The words are views into the line, so they live no longer than its text. Runs of blanks
    // count as one separator, and blanks at either end are ignored.
    count = 0;
    size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ')
        {
            ++i;
            continue;
        }
        size_t j = line.find(' ', i);
        if (j == std::string_view::npos)
            j = line.size();
        if (count == max)
            return false;
        out[count++] = line.substr(i, j - i);
        i = j;
    }
    return true;
}

bool number(std::string_view w, int& v, int base = 10)
{
    // from_chars stops at the first character it cannot use, so "12x" is caught by the end-pointer
    // test. It would accept a minus sign, which the last tests refuse.
    auto r = std::from_chars(w.data(), w.data() + w.size(), v, base);
    return r.ec == std::errc() && r.ptr == w.data() + w.size() && !w.empty() && w[0] != '-' && w[0] != '+';
}

// The host's "MSLIDE" writes its slides in this format.
bool writeViewSlide(const wchar_t* path, const zhost::ViewPicture& picture)
{
    zkernel::TSlide s;
    s.width = picture.width;
    s.height = picture.height;
    s.strokes = picture.strokes;
    return zkernel::WriteSlideFile(path, s);
}

// The variable exists for its initialiser, which registers the writer during static
// initialisation.
[[maybe_unused]] const bool g_installed = (zhost::setSlideFileWriter(&writeViewSlide), true);
} // namespace

namespace zkernel
{
std::string WriteSlide(const TSlide& slide)
{
    if (slide.width < 1 || slide.height < 1 || slide.width > kMaxSlideSize || slide.height > kMaxSlideSize)
        return {};
    std::string out(kHead);
    char buf[96];
    std::snprintf(buf, sizeof buf, "\nsize %d %d", slide.width, slide.height);
    out += buf;
    uint32_t colour = 0xFFFFFF;
    for (const SlideStroke& st : slide.strokes)
    {
        if (!inRange(slide, st.x1, st.y1) || !inRange(slide, st.x2, st.y2))
            return {};
        // Only the low 24 bits are compared and written; higher bits in a stroke's colour are lost
        // on a round trip. Three strokes coloured white, red, red produce a single "c FF0000"
        // before the second.
        if ((st.rgb & 0xFFFFFF) != colour)
        {
            colour = st.rgb & 0xFFFFFF;
            std::snprintf(buf, sizeof buf, "\nc %06X", static_cast<unsigned>(colour));
            out += buf;
        }
        std::snprintf(buf, sizeof buf, "\ns %d %d %d %d", st.x1, st.y1, st.x2, st.y2);
        out += buf;
    }
    out += "\nend\n";
    return out;
}

bool ParseSlide(std::string_view text, TSlide& slide)
{
    // Cleared at once and filled only after the last check, so a failure midway never exposes a
    // partly read slide.
    slide = TSlide();
    TSlide s;
    bool sized = false, ended = false;
    uint32_t colour = 0xFFFFFF;
    size_t at = 0, lineNo = 0;
    while (at < text.size())
    {
        size_t nl = text.find('\n', at);
        std::string_view line =
            text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        at = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (ended)
            return false; // nothing after the end
        if (lineNo++ == 0)
        {
            if (line != kHead)
                return false;
            continue;
        }
        // Five words suit the longest record, the stroke; a sixth makes words() fail. A blank line
        // before the end record gives n == 0 and is refused too.
        std::string_view w[5];
        size_t n = 0;
        if (!words(line, w, 5, n) || n == 0)
            return false;
        if (w[0] == "size" && n == 3 && !sized)
        {
            if (!number(w[1], s.width) || !number(w[2], s.height) || s.width < 1 || s.height < 1 ||
                s.width > kMaxSlideSize || s.height > kMaxSlideSize)
                return false;
            sized = true;
        }
        else if (w[0] == "c" && n == 2 && w[1].size() == 6)
        {
            // Six hexadecimal digits reach at most FFFFFF, which fits an int.
            int v = 0;
            if (!number(w[1], v, 16))
                return false;
            colour = static_cast<uint32_t>(v);
        }
        else if (w[0] == "s" && n == 5 && sized)
        {
            SlideStroke st;
            st.rgb = colour;
            if (!number(w[1], st.x1) || !number(w[2], st.y1) || !number(w[3], st.x2) ||
                !number(w[4], st.y2) || !inRange(s, st.x1, st.y1) || !inRange(s, st.x2, st.y2))
                return false;
            s.strokes.push_back(st);
        }
        else if (w[0] == "end" && n == 1 && sized)
            ended = true;
        else
            return false;
    }
    // Text cut off after a complete stroke would otherwise pass as a shorter picture.
    if (!ended)
        return false;
    slide = std::move(s);
    return true;
}

bool WriteSlideFile(const wchar_t* path, const TSlide& slide)
{
    if (!path || !*path)
        return false;
    std::string text = WriteSlide(slide);
    // Even a slide without strokes yields header, size and end records, so empty text can only
    // mean that WriteSlide refused it.
    if (text.empty())
        return false;
    const std::string target = WinPathToHost(path);
    return !target.empty() && zwin::ReplaceUserFile(target, text) == 0;
}

bool ReadSlideFile(const wchar_t* path, TSlide& slide)
{
    slide = TSlide();
    if (!path || !*path)
        return false;
    std::ifstream in(WinPathToHost(path), std::ios::binary);
    if (!in)
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !in.bad() && ParseSlide(text, slide);
}
} // namespace zkernel
