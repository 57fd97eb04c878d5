// The slide painter.
#include "platform/kernel/imagedraw.h"

#include "platform/kernel/kglobals.h"
#include "platform/kernel/slide.h"
#include "platform/kernel/storage.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
bool EndsWithSld(const std::wstring& name)
{
    if (name.size() < 4)
        return false;
    std::wstring tail = name.substr(name.size() - 4);
    for (wchar_t& c : tail)
        c = static_cast<wchar_t>(std::towlower(c));
    return tail == L".sld";
}

// The slide library read last, kept while its file stays as it was: a page
// of the preview grid paints up to 24 slides of one library, and reading a
// large library for each would cost more than the painting.
struct SCachedLibrary
{
    std::string file;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    std::unique_ptr<LUGiSlideStorage> storage;
};

const LUGiSlideStorage* OpenSlideLibrary(const std::wstring& path)
{
    static SCachedLibrary cache;
    const std::string file = WinPathToHost(path);
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(file, ec);
    const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (ec)
    {
        cache = SCachedLibrary();
        return nullptr;
    }
    if (!cache.storage || cache.file != file || cache.time != time || cache.size != size)
    {
        cache =
            SCachedLibrary{file, time, size, std::make_unique<LUGiSlideStorage>(path.c_str(), kStorageRead)};
        if (!*cache.storage)
        {
            cache = SCachedLibrary();
            return nullptr;
        }
    }
    return cache.storage.get();
}

// The slide a name stands for; false when there is none to read.
bool ReadNamedSlide(const std::wstring& name, zkernel::TSlide& slide)
{
    if (EndsWithSld(name))
        return zkernel::ReadSlideFile(name.c_str(), slide);
    CString library, member;
    if (!ZorExport::SplitSlbName(name.c_str(), library, member))
        return false;
    std::wstring path = library.GetString();
    if (path.find_first_of(L"\\/:") == std::wstring::npos)
        path = std::wstring(ZorGeLib::g_sDwbPath.GetString()) + path;
    const LUGiSlideStorage* storage = OpenSlideLibrary(path + L".slb");
    if (!storage)
        return false;
    const std::string* data = storage->GetData(storage->Find(member.GetString()));
    return data && zkernel::ParseSlide(*data, slide);
}

void DrawStrokes(CDC& dc, const CRect& rect, const zkernel::TSlide& slide)
{
    // The last pixel row and column are the rectangle's own (its right and
    // bottom edges are not), so slide coordinate W lands on right - 1.
    const double sx = std::max(rect.Width() - 1, 0) / static_cast<double>(slide.width);
    const double sy = std::max(rect.Height() - 1, 0) / static_cast<double>(slide.height);
    const double s = std::min(sx, sy);
    const double ox = rect.left + (rect.Width() - 1 - slide.width * s) / 2.0;
    const double oy = rect.top + (rect.Height() - 1 - slide.height * s) / 2.0;
    auto px = [&](int x) { return static_cast<int>(std::lround(ox + x * s)); };
    // Slides count y upwards from the bottom; the screen counts downwards.
    auto py = [&](int y) { return static_cast<int>(std::lround(oy + (slide.height - y) * s)); };

    // Two pens in turn: the one selected stays alive while the next is made.
    CPen pens[2];
    int active = -1;
    CPen* old = nullptr;
    uint32_t current = 0;
    for (const zkernel::SlideStroke& st : slide.strokes)
    {
        if (active < 0 || st.rgb != current)
        {
            const int next = active == 0 ? 1 : 0;
            pens[next].DeleteObject();
            pens[next].CreatePen(PS_SOLID, 1,
                                 RGB((st.rgb >> 16) & 0xFF, (st.rgb >> 8) & 0xFF, st.rgb & 0xFF));
            CPen* was = dc.SelectObject(&pens[next]);
            if (!old)
                old = was;
            active = next;
            current = st.rgb;
        }
        dc.MoveTo(px(st.x1), py(st.y1));
        dc.LineTo(px(st.x2), py(st.y2));
    }
    if (old)
        dc.SelectObject(old);
}
} // namespace

void TImageDrawDC::Init(CDC* dc, const CRect& rect, COLORREF background)
{
    m_pDC = dc;
    m_rect = rect;
    m_crBackground = background;
}

int TImageDrawDC::PaintSlide(const wchar_t* slide)
{
    Paint p;
    p.slide = slide ? slide : L"";
    p.rect = m_rect;
    p.background = m_crBackground;
    zkernel::TSlide picture;
    p.found = slide && ReadNamedSlide(p.slide, picture);
    Recorded().push_back(p);
    if (!m_pDC || !slide)
        return 0;
    m_pDC->FillSolidRect(&m_rect, m_crBackground);
    if (!p.found || m_rect.IsRectEmpty())
        return 0;
    DrawStrokes(*m_pDC, m_rect, picture);
    return 1;
}

std::vector<TImageDrawDC::Paint>& TImageDrawDC::Recorded()
{
    static std::vector<Paint> s_paints;
    return s_paints;
}
