/*
 * Keeps image lists in memory behind opaque handles and offers them both as ImageList_ functions
 * and as the CImageList class. A handle is looked up in one shared registry on each call, so an
 * unknown or destroyed handle makes the call fail. Bitmaps are cut into 32-bit images when added,
 * with alpha 0 standing for transparent, and drawing copies those pixels to the bitmap under the
 * DC. A list has at most one attached CImageList, which destroys it, or else a temporary wrapper
 * that belongs to the list itself.
 */
#include "platform/mfc/imagelist.h"

#include "platform/mfc/gdi.h"
#include "platform/mfc/hostdlg.h"
#include "platform/win/resources.h"

#include <map>
#include <memory>

namespace
{
struct Image
{
    std::vector<DWORD> pixels; // BGRA, alpha 0 where transparent
};

// What one handle stands for. `owner` points at the attached CImageList and is not owned here;
// `temp` is the wrapper FromHandle made, which the list does own. Attach drops `temp` when it sets
// `owner`.
struct ListData
{
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    int grow = 4;
    COLORREF bk = CLR_NONE;
    std::vector<Image> images;
    CImageList* owner = nullptr;
    std::unique_ptr<CImageList> temp;
};

// `next` only grows, by 0x10 for each list (0x7100010, then 0x7100020), so the handle of a
// destroyed list is not given out again and keeps failing the lookup.
struct Registry
{
    std::map<HIMAGELIST, std::unique_ptr<ListData>> lists;
    uintptr_t next = 0x7100010;
};

// Never destroyed: image lists may outlive other statics at exit.
Registry& reg()
{
    static Registry* r = new Registry;
    return *r;
}

ListData* dataOf(HIMAGELIST h)
{
    auto it = reg().lists.find(h);
    return it == reg().lists.end() ? nullptr : it->second.get();
}

bool masked(const ListData& d)
{
    return (d.flags & ILC_MASK) != 0;
}

// Cuts a bitmap into images of the list's size; `transparent` says which
// source pixels become transparent.
template <class F> std::vector<Image> cut(const ListData& d, HBITMAP bmp, F transparent)
{
    int stride = 0, w = 0, h = 0;
    BYTE* bits = zwin::BitmapPixels(bmp, &stride, &w, &h);
    std::vector<Image> out;
    if (!bits || d.cx <= 0 || d.cy <= 0)
        return out;
    // Only whole images count: a bitmap 40 wide with cx 16 gives 2 images, and its last 8 columns
    // are dropped. A bitmap narrower than cx gives none, which append reports as -1.
    int n = w / d.cx;
    for (int k = 0; k < n; ++k)
    {
        Image img;
        img.pixels.assign(static_cast<size_t>(d.cx) * static_cast<size_t>(d.cy), 0);
        // Rows the bitmap lacks keep the zero they were assigned, so a bitmap lower than cy leaves
        // the bottom of each image transparent.
        for (int y = 0; y < d.cy && y < h; ++y)
            for (int x = 0; x < d.cx; ++x)
            {
                int sx = k * d.cx + x;
                DWORD p = reinterpret_cast<const DWORD*>(bits + static_cast<size_t>(y) *
                                                                    static_cast<size_t>(stride))[sx];
                // The source's own alpha is thrown away. Each pixel becomes opaque first, since
                // alpha 0 is the mark for transparent that ImageList_Draw tests.
                p = (p & 0x00FFFFFF) | 0xFF000000;
                if (transparent(sx, y, p))
                    p = 0;
                img.pixels[static_cast<size_t>(y) * static_cast<size_t>(d.cx) + static_cast<size_t>(x)] = p;
            }
        out.push_back(std::move(img));
    }
    return out;
}

// Swaps red and blue between the stored pixel and a COLORREF: opaque red 0xFFFF0000 becomes
// 0x000000FF.
COLORREF colorOf(DWORD p)
{
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int append(ListData& d, std::vector<Image> imgs)
{
    if (imgs.empty())
        return -1;
    int first = static_cast<int>(d.images.size());
    for (Image& i : imgs)
        d.images.push_back(std::move(i));
    return first;
}
} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow)
{
    if (cx <= 0 || cy <= 0 || cInitial < 0)
        return nullptr;
    auto d = std::make_unique<ListData>();
    d->cx = cx;
    d->cy = cy;
    d->flags = flags;
    d->grow = cGrow;
    d->images.reserve(static_cast<size_t>(cInitial));
    auto h = reinterpret_cast<HIMAGELIST>(reg().next);
    reg().next += 0x10;
    reg().lists.emplace(h, std::move(d));
    return h;
}

BOOL ImageList_Destroy(HIMAGELIST himl)
{
    auto it = reg().lists.find(himl);
    if (it == reg().lists.end())
        return FALSE;
    // Taken out of the registry before it dies, so the handle is already unknown when the
    // wrapper's destructor runs. Both wrappers get a null handle, which makes their later
    // DeleteImageList return at once.
    std::unique_ptr<ListData> doomed = std::move(it->second);
    reg().lists.erase(it);
    if (doomed->owner)
        doomed->owner->m_hImageList = nullptr;
    if (doomed->temp)
        doomed->temp->m_hImageList = nullptr;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST himl)
{
    ListData* d = dataOf(himl);
    return d ? static_cast<int>(d->images.size()) : 0;
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask)
{
    ListData* d = dataOf(himl);
    if (!d)
        return -1;
    // CLR_NONE needs its own test: its low 24 bits are those of white, so without it white pixels
    // would turn transparent.
    bool useMask = masked(*d) && crMask != CLR_NONE;
    return append(*d, cut(*d, hbmImage,
                          [&](int, int, DWORD p) { return useMask && colorOf(p) == (crMask & 0x00FFFFFF); }));
}

BOOL ImageList_Remove(HIMAGELIST himl, int i)
{
    ListData* d = dataOf(himl);
    if (!d)
        return FALSE;
    if (i == -1)
    {
        d->images.clear();
        return TRUE;
    }
    if (i < 0 || i >= static_cast<int>(d->images.size()))
        return FALSE;
    d->images.erase(d->images.begin() + i);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle)
{
    ListData* d = dataOf(himl);
    if (!d || i < 0 || i >= static_cast<int>(d->images.size()) || !hdcDst)
        return FALSE;
    zwin::GdiCall call;
    call.name = "ImageList_Draw";
    call.rect = RECT{x, y, x + d->cx, y + d->cy};
    call.flags = fStyle;
    call.extra = static_cast<UINT>(i);
    // Recorded before the surface is looked for, in the caller's logical coordinates. A DC with no
    // bitmap under it therefore still logs the draw and returns TRUE.
    zwin::RecordGdiCall(hdcDst, call);

    HBITMAP surface = zwin::SurfaceOfDC(hdcDst);
    int stride = 0, w = 0, h = 0;
    BYTE* bits = surface ? zwin::BitmapPixels(surface, &stride, &w, &h) : nullptr;
    if (!bits)
        return TRUE;
    // Only the corner is converted to device units; the image is copied pixel for pixel from there
    // and clipped to the surface.
    POINT origin{x, y};
    LPtoDP(hdcDst, &origin, 1);
    // The background colour fills the transparent pixels unless the draw is transparent.
    bool fill = !(fStyle & ILD_TRANSPARENT) && d->bk != CLR_NONE;
    DWORD bkPixel = 0xFF000000 | (static_cast<DWORD>(GetRValue(d->bk)) << 16) |
                    (static_cast<DWORD>(GetGValue(d->bk)) << 8) | GetBValue(d->bk);
    const Image& img = d->images[static_cast<size_t>(i)];
    for (int iy = 0; iy < d->cy; ++iy)
        for (int ix = 0; ix < d->cx; ++ix)
        {
            int dx = origin.x + ix, dy = origin.y + iy;
            if (dx < 0 || dy < 0 || dx >= w || dy >= h)
                continue;
            DWORD p =
                img.pixels[static_cast<size_t>(iy) * static_cast<size_t>(d->cx) + static_cast<size_t>(ix)];
            if ((p & 0xFF000000) == 0)
            {
                if (!fill)
                    continue;
                p = bkPixel;
            }
            if (fStyle & ILD_MASK)
                p = 0xFF000000;
            reinterpret_cast<DWORD*>(bits + static_cast<size_t>(dy) * static_cast<size_t>(stride))[dx] = p;
        }
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy)
{
    ListData* d = dataOf(himl);
    if (!d || cx <= 0 || cy <= 0)
        return FALSE;
    // As on Windows, a new size empties the list.
    d->cx = cx;
    d->cy = cy;
    // Stored pixels are laid out for the old size, while drawing indexes them by the current cx,
    // so the old images must go.
    d->images.clear();
    return TRUE;
}

namespace zmfc
{
std::vector<DWORD> imageListPixels(HIMAGELIST himl, int i)
{
    ListData* d = dataOf(himl);
    if (!d || i < 0 || i >= static_cast<int>(d->images.size()))
        return {};
    return d->images[static_cast<size_t>(i)].pixels;
}

int imageListGrow(HIMAGELIST himl)
{
    ListData* d = dataOf(himl);
    return d ? d->grow : 0;
}
} // namespace zmfc

// ---- CImageList ----------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CImageList, CObject)

CImageList::~CImageList()
{
    DeleteImageList();
}

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST h)
{
    ListData* d = dataOf(h);
    if (!d)
        return nullptr;
    if (d->owner)
        return d->owner;
    // Made once and kept, so repeated calls return the same wrapper until the list is destroyed or
    // a CImageList is attached.
    if (!d->temp)
    {
        d->temp = std::make_unique<CImageList>();
        d->temp->m_hImageList = h;
    }
    return d->temp.get();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    // Refuses an unknown handle, an object that already holds a list and a list that already has
    // an owner, so two objects cannot both destroy one list.
    ListData* d = dataOf(hImageList);
    if (!d || m_hImageList || d->owner)
        return FALSE;
    m_hImageList = hImageList;
    d->owner = this;
    if (d->temp)
    {
        // The handle must be cleared first. reset() empties the pointer before it deletes the
        // wrapper, so the test for a temporary wrapper in DeleteImageList would no longer match
        // and the wrapper's destructor would destroy the list.
        d->temp->m_hImageList = nullptr;
        d->temp.reset();
    }
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    if (ListData* d = dataOf(h); d && d->owner == this)
        d->owner = nullptr;
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    HIMAGELIST h = m_hImageList;
    ListData* d = dataOf(h);
    if (d && d->temp.get() == this)
        return FALSE; // a temporary wrapper does not own the list
    // Detach clears both links first, so this object holds no handle whatever ImageList_Destroy
    // answers.
    return ImageList_Destroy(Detach());
}

int CImageList::GetImageCount() const
{
    return ImageList_GetImageCount(m_hImageList);
}
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, pbmImage ? static_cast<HBITMAP>(*pbmImage) : nullptr, crMask);
}
BOOL CImageList::Remove(int nImage)
{
    return ImageList_Remove(m_hImageList, nImage);
}
