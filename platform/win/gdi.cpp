// GDI objects, device-context state, the call record and window framebuffers.
#include "platform/win/gdi.h"
#include "platform/win/gdiobjects.h"
#include "platform/win/rect.h"
#include "platform/win/sysinfo.h"
#include "platform/win/userfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

namespace zwin::gdi
{
namespace
{
// Never destroyed: module statics (fonts, brushes) release their objects
// after this library's statics would be gone.
std::unordered_map<const void*, std::unique_ptr<Object>>& objects()
{
    static auto* table = new std::unordered_map<const void*, std::unique_ptr<Object>>;
    return *table;
}

// The table takes ownership and the object's own address becomes its handle. The raw pointer has
// to be read before the move, which leaves obj empty.
template <class T> T* adopt(std::unique_ptr<T> obj)
{
    T* raw = obj.get();
    objects().emplace(raw, std::move(obj));
    return raw;
}

void destroy(Object* obj)
{
    // Out of the table first: an icon's destructor removes its own bitmaps.
    auto it = objects().find(obj);
    if (it == objects().end())
        return;
    std::unique_ptr<Object> hold = std::move(it->second);
    objects().erase(it);
    hold.reset();
}

// refs counts the DC states that hold the object, current and saved alike. A bitmap that is
// selected in a DC and also sits in one saved level of it has two. Handles that find does not know
// are ignored.
void addRef(const void* handle)
{
    if (Object* o = find(handle))
        ++o->refs;
}

// Undoes one addRef. When the last hold goes, a bitmap loses its owner, so another DC may select
// it, and an object that DeleteObject could only mark is destroyed here. After this call the
// handle may therefore no longer resolve.
void release(const void* handle)
{
    Object* o = find(handle);
    if (!o)
        return;
    if (o->refs > 0)
        --o->refs;
    if (o->refs == 0)
    {
        if (o->kind == Kind::Bitmap)
            static_cast<Bitmap*>(o)->owner = nullptr;
        if (o->deletePending)
            destroy(o);
    }
}

// Per-window state that outlives the DCs opened on the window. OpenWindowDC creates the entry and
// DiscardWindow removes it; deleting a DC touches neither the pixels nor the calls.
struct WindowSurface
{
    HBITMAP framebuffer = nullptr;
    std::vector<GdiCall> calls;
};

std::map<HWND, WindowSurface>& windows()
{
    static auto* table = new std::map<HWND, WindowSurface>;
    return *table;
}

// While this is null, GetDC fails for each window, because it has no size to open the framebuffer
// with.
ZWIN_CLIENTSIZEPROC g_clientSize = nullptr;

// The functions that return a call list by reference need something to refer to when the handle is
// unknown; this empty list serves them.
const std::vector<GdiCall> kNoCalls;

// The stock objects, made on first use.
HGDIOBJ stock(int index)
{
    // Keyed by index, so asking twice for one index gives the same handle. Indices that share a
    // case below, such as SYSTEM_FONT and DEVICE_DEFAULT_FONT, still get an object each.
    static auto& made = *new std::map<int, HGDIOBJ>;
    auto it = made.find(index);
    if (it != made.end())
        return it->second;
    Object* obj = nullptr;
    auto pen = [&](int style, COLORREF c)
    {
        auto p = std::make_unique<Pen>();
        p->style = style;
        p->color = c;
        obj = adopt(std::move(p));
    };
    auto brush = [&](UINT style, COLORREF c)
    {
        auto b = std::make_unique<Brush>();
        b->style = style;
        b->color = c;
        obj = adopt(std::move(b));
    };
    auto font = [&](const wchar_t* face, LONG height, LONG weight, BYTE pitch)
    {
        auto f = std::make_unique<Font>();
        f->lf.lfHeight = height;
        f->lf.lfWeight = weight;
        f->lf.lfCharSet = GB2312_CHARSET;
        f->lf.lfPitchAndFamily = pitch;
        wcsncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
        obj = adopt(std::move(f));
    };
    switch (index)
    {
    case WHITE_BRUSH:
        brush(BS_SOLID, RGB(255, 255, 255));
        break;
    case LTGRAY_BRUSH:
        brush(BS_SOLID, RGB(192, 192, 192));
        break;
    case GRAY_BRUSH:
        brush(BS_SOLID, RGB(128, 128, 128));
        break;
    case DKGRAY_BRUSH:
        brush(BS_SOLID, RGB(64, 64, 64));
        break;
    case BLACK_BRUSH:
        brush(BS_SOLID, RGB(0, 0, 0));
        break;
    case NULL_BRUSH:
        brush(BS_NULL, 0);
        break;
    case WHITE_PEN:
        pen(PS_SOLID, RGB(255, 255, 255));
        break;
    case BLACK_PEN:
        pen(PS_SOLID, RGB(0, 0, 0));
        break;
    case NULL_PEN:
        pen(PS_NULL, 0);
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        font(L"Courier New", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        font(L"System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
        // A negative height asks for the character height rather than the cell height: 12 pixels
        // at the 96 dpi that GetDeviceCaps reports is 12 * 72 / 96 = 9 points.
        font(L"宋体", -12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        break;
    case 1000:
    { // the 1 x 1 bitmap of a fresh memory DC
        auto b = std::make_unique<Bitmap>();
        b->width = b->height = 1;
        b->bitsPixel = 1;
        b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b->surface)) = 0xFF000000;
        obj = adopt(std::move(b));
        break;
    }
    default:
        return nullptr;
    }
    // The flag makes DeleteObject succeed without freeing anything, exempts the bitmap from the
    // one-DC rule in SelectObject and keeps the object out of GdiObjectCount.
    obj->stock = true;
    made[index] = obj;
    return obj;
}

// One shared object for all memory DCs. It never gets an owner, so any number of DCs can hold it
// together.
HBITMAP defaultBitmap()
{
    return static_cast<HBITMAP>(stock(1000));
}

// A window DC keeps a null bitmap slot, since surfaceOf sends its drawing to the window's
// framebuffer instead. Each selected object is referenced here so that the unrefState in DeleteDC
// balances out.
Dc* newDc(HWND window)
{
    auto dc = std::make_unique<Dc>();
    dc->window = window;
    dc->state.pen = static_cast<HPEN>(stock(BLACK_PEN));
    dc->state.brush = static_cast<HBRUSH>(stock(WHITE_BRUSH));
    dc->state.font = static_cast<HFONT>(stock(SYSTEM_FONT));
    dc->state.bitmap = window ? nullptr : defaultBitmap();
    Dc* raw = adopt(std::move(dc));
    addRef(raw->state.pen);
    addRef(raw->state.brush);
    addRef(raw->state.font);
    if (raw->state.bitmap)
        addRef(raw->state.bitmap);
    return raw;
}

// Takes one hold for each filled slot. Every copy of a DcState that is kept needs its own
// refState, and an unrefState when it is dropped; otherwise a pending delete happens too early or
// not at all.
void refState(const DcState& st)
{
    addRef(st.pen);
    addRef(st.brush);
    addRef(st.font);
    if (st.bitmap)
        addRef(st.bitmap);
}

void unrefState(const DcState& st)
{
    release(st.pen);
    release(st.brush);
    release(st.font);
    if (st.bitmap)
        release(st.bitmap);
}

} // namespace

Icon::~Icon()
{
    // The icon's bitmaps are private; they are not selected anywhere.
    if (Object* o = find(color))
        destroy(o);
    if (Object* o = find(mask))
        destroy(o);
}

// The address is only used as a key and is not dereferenced until it is found. A null, unknown or
// already destroyed handle thus gives nullptr, and callers can rely on this for their handle
// checks.
Object* find(const void* handle)
{
    if (!handle)
        return nullptr;
    auto it = objects().find(handle);
    return it == objects().end() ? nullptr : it->second.get();
}

// The recorded size may be zero, but the surface is at least 1 x 1, so there is a valid pixel
// pointer even for an empty bitmap. Code that walks the raw rows has to allow for that difference,
// as copyBitmap does.
HBITMAP newBitmap(int width, int height, COLORREF fill)
{
    auto b = std::make_unique<Bitmap>();
    b->width = std::max(width, 0);
    b->height = std::max(height, 0);
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
    // COLORREF keeps red in the low byte while the surface keeps blue there, so the channels are
    // swapped: RGB(255, 128, 0) is 0x000080FF and becomes 0xFFFF8000.
    uint32_t px = 0xFF000000u | (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
    auto* data = cairo_image_surface_get_data(b->surface);
    int stride = cairo_image_surface_get_stride(b->surface);
    for (int y = 0; y < std::max(height, 1); ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        std::fill(row, row + std::max(width, 1), px);
    }
    cairo_surface_mark_dirty(b->surface);
    return reinterpret_cast<HBITMAP>(adopt(std::move(b)));
}

// The framebuffer is looked up on each call rather than stored in the DC, so a DC opened before a
// resize draws into the replacement. Once the window is discarded, its remaining DCs fall through
// to the shared 1 x 1 bitmap.
Bitmap* surfaceOf(Dc& dc)
{
    if (dc.window)
    {
        auto it = windows().find(dc.window);
        if (it != windows().end())
            return bitmapOf(it->second.framebuffer);
    }
    Bitmap* b = bitmapOf(dc.state.bitmap);
    return b ? b : bitmapOf(defaultBitmap());
}

const LOGFONTW& fontOfDc(Dc& dc)
{
    Font* f = fontOf(dc.state.font);
    if (!f)
        f = fontOf(static_cast<HFONT>(stock(SYSTEM_FONT)));
    return f->lf;
}

// The result is in device pixels and stays within the surface. On a 100 x 50 surface a clip of
// {80, 40, 200, 90} gives {80, 40, 100, 50}; with no overlap the rectangle is empty.
RECT deviceClip(Dc& dc)
{
    Bitmap* b = surfaceOf(dc);
    RECT r{0, 0, b ? b->width : 0, b ? b->height : 0};
    if (dc.state.clipped)
        IntersectRect(&r, &r, &dc.state.clip);
    return r;
}

// Takes a snapshot of the drawing state by value, so later selections or colour changes in the DC
// do not alter calls already recorded. A null pen or brush shows as CLR_INVALID, which no real
// colour can equal because colours are masked to 24 bits on creation.
GdiCall makeCall(Dc& dc, const char* name)
{
    GdiCall c;
    c.name = name;
    if (Pen* p = penOf(dc.state.pen))
    {
        // The style word can also carry end cap, join and type bits; the mask leaves just the line
        // style, so that the PS_NULL test works.
        c.penStyle = p->style & PS_STYLE_MASK;
        c.penWidth = p->width;
        c.pen = c.penStyle == PS_NULL ? CLR_INVALID : p->color;
    }
    if (Brush* b = brushOf(dc.state.brush))
        c.brush = b->style == BS_NULL ? CLR_INVALID : b->color;
    c.textColor = dc.state.textColor;
    c.bkColor = dc.state.bkColor;
    c.bkMode = dc.state.bkMode;
    c.rop2 = dc.state.rop2;
    c.font = fontOfDc(dc);
    return c;
}

// A call on a window DC is logged twice: in the window's list, which survives the DC, and in the
// DC's own. The first push copies and the second moves, so their order matters. A pause on the DC
// silences both.
void record(Dc& dc, GdiCall call)
{
    if (dc.paused > 0)
        return;
    if (dc.window)
    {
        auto it = windows().find(dc.window);
        if (it != windows().end())
            it->second.calls.push_back(call);
    }
    dc.calls.push_back(std::move(call));
}

COLORREF sysColor(int index)
{
    return GetSysColor(index);
}
} // namespace zwin::gdi

using namespace zwin::gdi;
using zwin::GdiCall;
using zwin::GdiRecordPause;

// ---- Objects -------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto p = std::make_unique<Pen>();
    p->style = style;
    // A requested width of 0 means a one-pixel line, so 0 is stored as 1; negative widths end up
    // there too.
    p->width = std::max(width, 1);
    // Drops the top byte, which in a COLORREF can hold palette flags, and keeps plain 0x00BBGGRR.
    p->color = color & 0xFFFFFF;
    return reinterpret_cast<HPEN>(adopt(std::move(p)));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto b = std::make_unique<Brush>();
    b->color = color & 0xFFFFFF;
    return reinterpret_cast<HBRUSH>(adopt(std::move(b)));
}

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    auto f = std::make_unique<Font>();
    f->lf = *font;
    // The caller's face name may fill the whole array without a terminator; forcing one here lets
    // later readers treat it as a string.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return reinterpret_cast<HFONT>(adopt(std::move(f)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // lf starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name stays
    // terminated even when it is cut. A null face leaves it empty.
    if (face)
        wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width < 0 || height < 0 || planes != 1 ||
        (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP h = newBitmap(width, height, RGB(0, 0, 0));
    Bitmap* b = bitmapOf(h);
    // Storage is 32 bits a pixel whatever depth was asked for. This field just remembers the
    // requested depth, which GetObjectW reports and copyBitmap carries over.
    b->bitsPixel = static_cast<int>(bitsPerPixel);
    if (bits)
    {
        auto* src = static_cast<const BYTE*>(bits);
        auto* data = cairo_image_surface_get_data(b->surface);
        int stride = cairo_image_surface_get_stride(b->surface);
        // Bitmap rows are padded to a 16-bit boundary.
        int rowBytes = ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2;
        for (int y = 0; y < height; ++y)
        {
            const BYTE* s = src + y * rowBytes;
            auto* d = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < width; ++x)
            {
                uint32_t px;
                // In 1-bit rows the leftmost pixel is the highest bit: x = 9 reads byte 1, bit 6.
                // A set bit becomes white and a clear one black. The deeper formats store blue,
                // green, red in that order, and a fourth byte is ignored.
                if (bitsPerPixel == 1)
                    px = (s[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
                else if (bitsPerPixel == 24)
                    px = s[x * 3] | (s[x * 3 + 1] << 8) | (s[x * 3 + 2] << 16);
                else
                    px = s[x * 4] | (s[x * 4 + 1] << 8) | (s[x * 4 + 2] << 16);
                d[x] = 0xFF000000u | px;
            }
        }
        cairo_surface_mark_dirty(b->surface);
    }
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    // Always a colour bitmap, even for a memory DC still holding its 1 x 1
    // monochrome one: a monochrome surprise helps nobody here.
    if (!dcOf(dc) || width < 0 || height < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return newBitmap(width, height, RGB(0, 0, 0));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    // Only top-down (negative height), uncompressed 32-bit sections are accepted. That layout is
    // the same as the surface's own, so the caller can be given the surface memory directly, with
    // no copy to keep in step.
    if (!info || usage != DIB_RGB_COLORS || section || info->bmiHeader.biBitCount != 32 ||
        info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biHeight >= 0 ||
        info->bmiHeader.biWidth < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        if (bits)
            *bits = nullptr;
        return nullptr;
    }
    HBITMAP h = newBitmap(info->bmiHeader.biWidth, -info->bmiHeader.biHeight, RGB(0, 0, 0));
    Bitmap* b = bitmapOf(h);
    b->dibSection = true;
    // The pointer leads into the bitmap's surface and is valid only as long as the bitmap exists.
    if (bits)
        *bits = cairo_image_surface_get_data(b->surface);
    return h;
}

HGDIOBJ GetStockObject(int index)
{
    return stock(index);
}

BOOL DeleteObject(HGDIOBJ handle)
{
    Object* o = find(handle);
    // DCs and icons have their own destroy functions, DeleteDC and DestroyIcon, which also let go
    // of what they hold.
    if (!o || o->kind == Kind::Dc || o->kind == Kind::Icon)
        return FALSE;
    // Reports success but leaves the object alone: stock objects are shared, and internal ones
    // belong to an icon or a window.
    if (o->stock || o->internal)
        return TRUE;
    if (o->refs > 0)
    {
        // Still selected somewhere: freed once nothing holds it.
        o->deletePending = true;
        return TRUE;
    }
    destroy(o);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    Object* o = find(handle);
    if (!o)
        return 0;
    switch (o->kind)
    {
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Dc:
        return static_cast<Dc*>(o)->window ? OBJ_DC : OBJ_MEMDC;
    case Kind::Icon:
        return 0;
    }
    return 0;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer)
{
    Object* o = find(handle);
    if (!o)
        return 0;
    // Shared ending for each kind. Without a buffer it returns the size needed; otherwise it
    // copies as much as fits and returns that byte count, so a short buffer gets a truncated
    // structure rather than a failure.
    auto give = [&](const auto& value)
    {
        int need = static_cast<int>(sizeof(value));
        if (!buffer)
            return need;
        int n = std::min(size, need);
        if (n <= 0)
            return 0;
        std::memcpy(buffer, &value, static_cast<size_t>(n));
        return n;
    };
    switch (o->kind)
    {
    case Kind::Bitmap:
    {
        auto* b = static_cast<Bitmap*>(o);
        BITMAP bm{};
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
        // This is the row size in GDI's layout for the reported depth, not the stride of the
        // surface. A 1-bit bitmap 17 pixels wide reports 4.
        bm.bmWidthBytes = b->bitsPixel == 32 ? b->width * 4 : ((b->width * b->bitsPixel + 15) / 16) * 2;
        // Only DIB sections reveal their pixels; for other bitmaps the pointer is null and callers
        // go through GetDIBits.
        bm.bmBits = b->dibSection ? cairo_image_surface_get_data(b->surface) : nullptr;
        return give(bm);
    }
    case Kind::Font:
        return give(static_cast<Font*>(o)->lf);
    case Kind::Pen:
    {
        auto* p = static_cast<Pen*>(o);
        LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
        return give(lp);
    }
    case Kind::Brush:
    {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH lb{b->style, b->color, 0};
        return give(lb);
    }
    default:
        return 0;
    }
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size)
{
    Bitmap* b = bitmapOf(bitmap);
    if (!b || !size)
        return FALSE;
    *size = b->dimension;
    return TRUE;
}

BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE old)
{
    Bitmap* b = bitmapOf(bitmap);
    if (!b)
        return FALSE;
    if (old)
        *old = b->dimension;
    b->dimension = SIZE{width, height};
    return TRUE;
}

namespace
{
// Accepts only uncompressed 24 or 32-bit layouts of exactly the bitmap's size, so GetDIBits never
// scales or clips columns. DIB rows are padded to 32 bits: 3 pixels at 24 bits take (72 + 31) / 32
// = 3 units, so 12 bytes. A positive height means the bottom row comes first.
bool dibLayout(const BITMAPINFO* info, Bitmap* b, int* bpp, int* stride, bool* bottomUp)
{
    const auto& h = info->bmiHeader;
    if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB || h.biWidth != b->width ||
        std::abs(h.biHeight) != b->height)
        return false;
    *bpp = h.biBitCount;
    *stride = ((b->width * h.biBitCount + 31) / 32) * 4;
    *bottomUp = h.biHeight > 0;
    return true;
}
} // namespace

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage)
{
    Bitmap* b = bitmapOf(bitmap);
    if (!dcOf(dc) || !b || !info || usage != DIB_RGB_COLORS)
        return 0;
    auto& h = info->bmiHeader;
    // Query mode. A zero bit count asks for the whole format to be filled in; otherwise the
    // caller's header is kept and only the image size is worked out from it. For a 10 x 4 bitmap
    // at 24 bits that is 32 bytes a row, 128 in all.
    if (!bits)
    {
        if (h.biBitCount == 0)
        {
            h.biWidth = b->width;
            h.biHeight = b->height;
            h.biPlanes = 1;
            h.biBitCount = 32;
            h.biCompression = BI_RGB;
        }
        h.biSizeImage = static_cast<DWORD>(((b->width * h.biBitCount + 31) / 32) * 4 * std::abs(h.biHeight));
        return b->height;
    }
    int bpp, stride;
    bool bottomUp;
    if (!dibLayout(info, b, &bpp, &stride, &bottomUp))
        return 0;
    cairo_surface_flush(b->surface);
    auto* data = cairo_image_surface_get_data(b->surface);
    int sstride = cairo_image_surface_get_stride(b->surface);
    int copied = 0;
    // Stops at the end of the bitmap, and the return value tells how many lines were written: with
    // a height of 100, start 90 and 20 lines requested, it is 10.
    for (UINT j = start; j < start + lines && static_cast<int>(j) < b->height; ++j, ++copied)
    {
        int row = bottomUp ? b->height - 1 - static_cast<int>(j) : static_cast<int>(j);
        auto* src = reinterpret_cast<const uint32_t*>(data + row * sstride);
        // The buffer holds only the requested lines, so the first one lands at its beginning
        // whatever start is.
        auto* dst = static_cast<BYTE*>(bits) + (j - start) * static_cast<size_t>(stride);
        for (int x = 0; x < b->width; ++x)
        {
            uint32_t px = src[x];
            BYTE* d = dst + x * (bpp / 8);
            d[0] = static_cast<BYTE>(px);
            d[1] = static_cast<BYTE>(px >> 8);
            d[2] = static_cast<BYTE>(px >> 16);
            if (bpp == 32)
                d[3] = 0;
        }
    }
    return copied;
}

namespace
{
// Copies pixels, size and reported depth. The owner, the DIB section mark and the internal mark
// are not carried over, so the copy is an independent object.
HBITMAP copyBitmap(HBITMAP src)
{
    Bitmap* s = bitmapOf(src);
    if (!s)
        return nullptr;
    HBITMAP h = newBitmap(s->width, s->height, 0);
    Bitmap* d = bitmapOf(h);
    d->bitsPixel = s->bitsPixel;
    cairo_surface_flush(s->surface);
    // One block copy is enough because both surfaces have the same format and width, and so the
    // same stride. The minimum of one row matches the surface that newBitmap makes for a zero
    // height.
    std::memcpy(cairo_image_surface_get_data(d->surface), cairo_image_surface_get_data(s->surface),
                static_cast<size_t>(cairo_image_surface_get_stride(s->surface)) * std::max(s->height, 1));
    cairo_surface_mark_dirty(d->surface);
    return h;
}
} // namespace

HICON CreateIconIndirect(PICONINFO info)
{
    // The mask is required and the colour bitmap is optional, but if present it has to match the
    // mask's size, since the icon stores one width and height for both.
    if (!info || !bitmapOf(info->hbmMask))
        return nullptr;
    Bitmap* mask = bitmapOf(info->hbmMask);
    Bitmap* color = bitmapOf(info->hbmColor);
    if (color && (color->width != mask->width || color->height != mask->height))
        return nullptr;
    auto icon = std::make_unique<Icon>();
    // The icon keeps copies, so the caller still owns the bitmaps passed in and may delete or
    // change them right after this.
    icon->mask = copyBitmap(info->hbmMask);
    icon->color = color ? copyBitmap(info->hbmColor) : nullptr;
    icon->isIcon = info->fIcon;
    icon->hotX = info->xHotspot;
    icon->hotY = info->yHotspot;
    icon->width = mask->width;
    icon->height = mask->height;
    // The private bitmaps are not the caller's objects.
    bitmapOf(icon->mask)->internal = true;
    if (icon->color)
        bitmapOf(icon->color)->internal = true;
    return reinterpret_cast<HICON>(adopt(std::move(icon)));
}

BOOL GetIconInfo(HICON handle, PICONINFO info)
{
    auto* icon = as<Icon>(handle, Kind::Icon);
    if (!icon || !info)
        return FALSE;
    info->fIcon = icon->isIcon;
    info->xHotspot = icon->hotX;
    info->yHotspot = icon->hotY;
    // These are fresh bitmaps that the caller has to delete. Handing out the icon's own would not
    // work: they are internal, so they cannot be selected into a DC.
    info->hbmMask = copyBitmap(icon->mask);
    info->hbmColor = icon->color ? copyBitmap(icon->color) : nullptr;
    return TRUE;
}

BOOL DestroyIcon(HICON handle)
{
    auto* icon = as<Icon>(handle, Kind::Icon);
    if (!icon)
        return FALSE;
    destroy(icon);
    return TRUE;
}

// ---- Device contexts -------------------------------------------------------

HDC CreateCompatibleDC(HDC dc)
{
    // The argument is only checked for validity; nothing of its state carries over to the new DC.
    if (dc && !dcOf(dc))
        return nullptr;
    return reinterpret_cast<HDC>(newDc(nullptr));
}

BOOL DeleteDC(HDC handle)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return FALSE;
    // The states are taken out first because destroy frees the Dc. Their holds are released
    // afterwards, which frees its bitmaps for other DCs and completes any deletes that were
    // waiting for this DC.
    DcState st = dc->state;
    std::vector<DcState> saved = std::move(dc->saved);
    destroy(dc);
    unrefState(st);
    for (const auto& s : saved)
        unrefState(s);
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object)
{
    Dc* dc = dcOf(handle);
    Object* o = find(object);
    if (!dc || !o || o->deletePending)
        return nullptr;
    // Points at the field for this kind of object, so that the swap below is written once for all
    // four.
    HGDIOBJ* slot = nullptr;
    switch (o->kind)
    {
    case Kind::Pen:
        slot = reinterpret_cast<HGDIOBJ*>(&dc->state.pen);
        break;
    case Kind::Brush:
        slot = reinterpret_cast<HGDIOBJ*>(&dc->state.brush);
        break;
    case Kind::Font:
        slot = reinterpret_cast<HGDIOBJ*>(&dc->state.font);
        break;
    case Kind::Bitmap:
    {
        auto* b = static_cast<Bitmap*>(o);
        // Only memory DCs take bitmaps, and a bitmap lives in one DC at a time.
        if (dc->window || b->internal || (b->owner && b->owner != dc && !b->stock))
            return nullptr;
        // The mark stays until release sees the last hold go. A bitmap that is deselected but
        // still sits in a saved level therefore remains tied to this DC.
        if (!b->stock)
            b->owner = dc;
        slot = reinterpret_cast<HGDIOBJ*>(&dc->state.bitmap);
        break;
    }
    default:
        return nullptr;
    }
    HGDIOBJ previous = *slot;
    // Selecting the current object again has to leave before addRef; otherwise each repeat would
    // add a hold that nothing releases.
    if (previous == object)
        return previous;
    addRef(object);
    *slot = object;
    // Keep the previous object alive while the caller holds its handle: a
    // pending delete happens here, after the swap, as on Windows.
    release(previous);
    return previous;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return nullptr;
    switch (type)
    {
    case OBJ_PEN:
        return dc->state.pen;
    case OBJ_BRUSH:
        return dc->state.brush;
    case OBJ_FONT:
        return dc->state.font;
    case OBJ_BITMAP:
        // A window DC has no bitmap in its own slot, so the framebuffer is reported instead.
        return dc->window ? zwin::WindowFramebuffer(dc->window) : dc->state.bitmap;
    default:
        return nullptr;
    }
}

int GetDeviceCaps(HDC handle, int index)
{
    if (!dcOf(handle))
        return 0;
    switch (index)
    {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // The size in millimetres agrees with the resolution at 96 dpi: 1920 * 25.4 / 96 = 508,
        // and 1080 * 25.4 / 96 = 285.75, rounded to 286 below.
        return 508;
    case VERTSIZE:
        return 286;
    case HORZRES:
        return 1920;
    case VERTRES:
        return 1080;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

// The saved copy takes its own holds, so objects deselected or deleted later survive until the
// level is popped. The result is the new depth, counted from 1, and can be passed to RestoreDC.
int SaveDC(HDC handle)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    refState(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return FALSE;
    int n = static_cast<int>(dc->saved.size());
    // Negative values count back from the newest level: with three saved, -1 gives 3 and -3 gives
    // 1. Zero fails the range check, as does anything beyond the depth.
    int level = saved < 0 ? n + saved + 1 : saved;
    if (level < 1 || level > n)
        return FALSE;
    DcState target = dc->saved[static_cast<size_t>(level - 1)];
    // The target is held before the current state is let go. In the other order an object used by
    // both could reach zero in between, lose its owner or be destroyed.
    refState(target);
    unrefState(dc->state);
    dc->state = target;
    // Drops the restored level as well as all those above it, leaving level - 1 entries. The
    // target was copied out beforehand, because its entry disappears here.
    while (static_cast<int>(dc->saved.size()) >= level)
    {
        unrefState(dc->saved.back());
        dc->saved.pop_back();
    }
    // The same mark that SelectObject sets. The stock bitmap is skipped because several DCs share
    // it.
    if (Bitmap* b = bitmapOf(dc->state.bitmap); b && !b->stock)
        b->owner = dc;
    return TRUE;
}

COLORREF SetTextColor(HDC handle, COLORREF color)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->state.textColor, color & 0xFFFFFF);
}

COLORREF GetTextColor(HDC handle)
{
    Dc* dc = dcOf(handle);
    return dc ? dc->state.textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF color)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->state.bkColor, color & 0xFFFFFF);
}

COLORREF GetBkColor(HDC handle)
{
    Dc* dc = dcOf(handle);
    return dc ? dc->state.bkColor : CLR_INVALID;
}

int SetBkMode(HDC handle, int mode)
{
    Dc* dc = dcOf(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->state.bkMode, mode);
}

UINT SetTextAlign(HDC handle, UINT align)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return GDI_ERROR;
    return std::exchange(dc->state.textAlign, align);
}

int SetROP2(HDC handle, int mode)
{
    Dc* dc = dcOf(handle);
    if (!dc || mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(dc->state.rop2, mode);
}

int SetMapMode(HDC handle, int mode)
{
    // MM_TEXT is the only mode, so there is nothing to store: setting it reports it as the
    // previous mode too, and others fail with 0.
    return dcOf(handle) && mode == MM_TEXT ? MM_TEXT : 0;
}

namespace
{
// One setter for the viewport origin, window origin and current position, chosen by member
// pointer. The old value is handed out before the write; with offset set, x and y are added to it
// instead of replacing it.
BOOL setPoint(HDC handle, POINT DcState::*member, int x, int y, LPPOINT old, bool offset)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return FALSE;
    POINT& p = dc->state.*member;
    if (old)
        *old = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

BOOL getPoint(HDC handle, POINT DcState::*member, LPPOINT pt)
{
    Dc* dc = dcOf(handle);
    if (!dc || !pt)
        return FALSE;
    *pt = dc->state.*member;
    return TRUE;
}
} // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    return setPoint(dc, &DcState::viewportOrg, x, y, old, false);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old)
{
    return setPoint(dc, &DcState::viewportOrg, dx, dy, old, true);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    return setPoint(dc, &DcState::windowOrg, x, y, old, false);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT pt)
{
    return getPoint(dc, &DcState::windowOrg, pt);
}

BOOL LPtoDP(HDC handle, LPPOINT points, int count)
{
    Dc* dc = dcOf(handle);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = toDevice(*dc, points[i]);
    return TRUE;
}

int GetClipBox(HDC handle, LPRECT rect)
{
    Dc* dc = dcOf(handle);
    if (!dc || !rect)
        return RGN_ERROR;
    RECT r = deviceClip(*dc);
    POINT off = offsetOf(*dc);
    // The box is clipped in device units but returned in logical ones. With an offset of (10, 5),
    // a device box of {0, 0, 100, 50} comes back as {-10, -5, 90, 45}.
    OffsetRect(&r, -off.x, -off.y);
    *rect = r;
    return IsRectEmpty(&r) ? NULLREGION : SIMPLEREGION;
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return RGN_ERROR;
    POINT off = offsetOf(*dc);
    // The clip is stored in device units, so moving an origin later does not move it. Repeated
    // calls can only shrink it, until SelectClipRgn removes it.
    RECT r{left + off.x, top + off.y, right + off.x, bottom + off.y};
    if (dc->state.clipped)
        IntersectRect(&r, &r, &dc->state.clip);
    // An empty result is stored as a plain zero rectangle with clipped still set. That means
    // nothing is visible, which differs from having no clip at all.
    if (IsRectEmpty(&r))
        r = RECT{0, 0, 0, 0};
    dc->state.clip = r;
    dc->state.clipped = true;
    RECT box = deviceClip(*dc);
    return IsRectEmpty(&box) ? NULLREGION : SIMPLEREGION;
}

int SelectClipRgn(HDC handle, HANDLE region)
{
    Dc* dc = dcOf(handle);
    // Actual regions are not supported; a null one lifts the clip. The old rectangle stays in the
    // state but is not consulted while clipped is false.
    if (!dc || region)
        return RGN_ERROR;
    dc->state.clipped = false;
    return SIMPLEREGION;
}

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT old)
{
    return setPoint(handle, &DcState::position, x, y, old, false);
}

BOOL GetCurrentPositionEx(HDC handle, LPPOINT pt)
{
    return getPoint(handle, &DcState::position, pt);
}

// ---- Windows ----------------------------------------------------------------

HDC GetDC(HWND window)
{
    SIZE size{0, 0};
    // The size is asked for on each call, so the framebuffer follows the window's client area.
    // Each success returns a new DC with default state, to be given back through ReleaseDC.
    if (!window || !g_clientSize || !g_clientSize(window, &size))
        return nullptr;
    return zwin::OpenWindowDC(window, size.cx, size.cy);
}

int ReleaseDC(HWND window, HDC handle)
{
    Dc* dc = dcOf(handle);
    // Memory DCs are refused, as is a DC of another window. A null window skips that comparison.
    if (!dc || !dc->window || (window && dc->window != window))
        return 0;
    DeleteDC(handle);
    return 1;
}

namespace zwin
{
void SetClientSizeProvider(ZWIN_CLIENTSIZEPROC proc)
{
    g_clientSize = proc;
}

// The reference points into the DC itself: it changes as calls are recorded and ends with the DC.
// The overload that filters by name returns copies instead.
const std::vector<GdiCall>& DcCalls(HDC handle)
{
    Dc* dc = dcOf(handle);
    return dc ? dc->calls : kNoCalls;
}

void ClearDcCalls(HDC handle)
{
    if (Dc* dc = dcOf(handle))
        dc->calls.clear();
}

std::vector<GdiCall> DcCalls(HDC handle, const std::string& name)
{
    std::vector<GdiCall> out;
    for (const auto& c : DcCalls(handle))
        if (c.name == name)
            out.push_back(c);
    return out;
}

void RecordGdiCall(HDC handle, GdiCall call)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return;
    // Starts from the DC's state and lays the caller's details over it. Pen and brush replace the
    // DC's only when they are not CLR_INVALID, so a caller that leaves them so gets the selected
    // ones. Text colours, modes and font come from the DC regardless.
    GdiCall full = makeCall(*dc, "");
    full.name = std::move(call.name);
    full.rect = call.rect;
    full.points = std::move(call.points);
    full.text = std::move(call.text);
    full.flags = call.flags;
    full.extra = call.extra;
    full.colors = std::move(call.colors);
    if (call.brush != CLR_INVALID)
        full.brush = call.brush;
    if (call.pen != CLR_INVALID)
        full.pen = call.pen;
    full.srcRect = call.srcRect;
    full.source = call.source;
    record(*dc, std::move(full));
}

// Keeps the handle instead of a pointer, so the destructor can look the DC up again and do nothing
// if it was deleted meanwhile. The count lets pauses nest: recording resumes when the last one
// ends.
GdiRecordPause::GdiRecordPause(HDC dc) : m_dc(dc)
{
    if (Dc* d = dcOf(m_dc))
        ++d->paused;
}

GdiRecordPause::~GdiRecordPause()
{
    if (Dc* d = dcOf(m_dc); d && d->paused > 0)
        --d->paused;
}

static ZWIN_FRAMEBUFFERPROC g_framebufferMade = nullptr;

HDC OpenWindowDC(HWND window, int width, int height)
{
    if (!window)
        return nullptr;
    width = std::max(width, 0);
    height = std::max(height, 0);
    WindowSurface& ws = windows()[window];
    Bitmap* fb = bitmapOf(ws.framebuffer);
    // A framebuffer of the right size is reused with its contents. Any change of size makes a new
    // bitmap, so handles obtained earlier from WindowFramebuffer stop being valid.
    if (!fb || fb->width != width || fb->height != height)
    {
        // A window that has not painted yet shows the dialog face colour.
        HBITMAP fresh = newBitmap(width, height, sysColor(15));
        Bitmap* nb = bitmapOf(fresh);
        // Keeps callers from deleting the framebuffer or selecting it into a memory DC, and leaves
        // it out of GdiObjectCount.
        nb->internal = true;
        if (fb)
        {
            cairo_surface_flush(fb->surface);
            cairo_t* cr = cairo_create(nb->surface);
            cairo_set_source_surface(cr, fb->surface, 0, 0);
            // Only the area common to both sizes is carried over, anchored at the top left.
            // Growing from 100 x 50 to 120 x 40 keeps 100 x 40 pixels and leaves the fill colour
            // in the rest.
            cairo_rectangle(cr, 0, 0, std::min(width, fb->width), std::min(height, fb->height));
            cairo_fill(cr);
            cairo_destroy(cr);
            destroy(fb);
        }
        // Stored before the handler runs, so the handler already finds the new bitmap through
        // WindowFramebuffer.
        ws.framebuffer = fresh;
        if (g_framebufferMade)
            g_framebufferMade(window);
    }
    return reinterpret_cast<HDC>(newDc(window));
}

void SetFramebufferMadeHandler(ZWIN_FRAMEBUFFERPROC proc)
{
    g_framebufferMade = proc;
}

HWND WindowOfDC(HDC handle)
{
    Dc* dc = dcOf(handle);
    return dc ? dc->window : nullptr;
}

HBITMAP WindowFramebuffer(HWND window)
{
    auto it = windows().find(window);
    return it == windows().end() ? nullptr : it->second.framebuffer;
}

const std::vector<GdiCall>& WindowCalls(HWND window)
{
    auto it = windows().find(window);
    return it == windows().end() ? kNoCalls : it->second.calls;
}

void ClearWindowCalls(HWND window)
{
    auto it = windows().find(window);
    if (it != windows().end())
        it->second.calls.clear();
}

void DiscardWindow(HWND window)
{
    auto it = windows().find(window);
    if (it == windows().end())
        return;
    // Destroyed directly, because DeleteObject leaves internal bitmaps alone.
    if (Bitmap* fb = bitmapOf(it->second.framebuffer))
        destroy(fb);
    windows().erase(it);
}

HBITMAP SurfaceOfDC(HDC handle)
{
    Dc* dc = dcOf(handle);
    if (!dc)
        return nullptr;
    return reinterpret_cast<HBITMAP>(surfaceOf(*dc));
}

// The pointer is valid while the bitmap exists, and rows are stride bytes apart. The size reported
// is the recorded one, which can be zero although the surface is not.
BYTE* BitmapPixels(HBITMAP bitmap, int* stride, int* width, int* height)
{
    Bitmap* b = bitmapOf(bitmap);
    if (!b)
        return nullptr;
    cairo_surface_flush(b->surface);
    // The caller may write: cairo must not keep a stale copy.
    cairo_surface_mark_dirty(b->surface);
    if (stride)
        *stride = cairo_image_surface_get_stride(b->surface);
    if (width)
        *width = b->width;
    if (height)
        *height = b->height;
    return cairo_image_surface_get_data(b->surface);
}

bool SavePngPixels(const BYTE* bgra, int width, int height, int stride, const std::string& hostPath)
{
    if (!bgra || width <= 0 || height <= 0)
        return false;
    // The surface wraps the caller's memory without copying it, so the buffer has to stay until
    // the surface is destroyed. The cast is needed by cairo's signature; encoding only reads the
    // pixels. The fourth byte counts as alpha.
    cairo_surface_t* s = cairo_image_surface_create_for_data(const_cast<BYTE*>(bgra), CAIRO_FORMAT_ARGB32,
                                                             width, height, stride);
    // Encoded in memory and written whole: a picture that cannot be written
    // leaves the one that was there.
    std::string bytes;
    auto append = [](void* out, const unsigned char* data, unsigned int n)
    {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
        return CAIRO_STATUS_SUCCESS;
    };
    const bool ok = cairo_surface_write_to_png_stream(s, append, &bytes) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok && ReplaceUserFile(hostPath, bytes) == 0;
}

bool SavePng(HBITMAP bitmap, const std::string& hostPath)
{
    Bitmap* b = bitmapOf(bitmap);
    // An empty bitmap has a 1 x 1 surface behind it, so the recorded size is tested to avoid
    // writing that filler pixel as a picture.
    if (!b || b->width == 0 || b->height == 0)
        return false;
    cairo_surface_flush(b->surface);
    return SavePngPixels(cairo_image_surface_get_data(b->surface), b->width, b->height,
                         cairo_image_surface_get_stride(b->surface), hostPath);
}

bool SavePng(HDC dc, const std::string& hostPath)
{
    return SavePng(SurfaceOfDC(dc), hostPath);
}

HBITMAP LoadPng(const std::string& hostPath)
{
    cairo_surface_t* png = cairo_image_surface_create_from_png(hostPath.c_str());
    // On failure cairo returns a surface in an error state, not null, so the status is what tells,
    // and the surface is destroyed on this path too.
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(png);
        return nullptr;
    }
    int w = cairo_image_surface_get_width(png);
    int h = cairo_image_surface_get_height(png);
    // The picture is painted over white, so transparent parts turn white and a half-transparent
    // black becomes a mid grey.
    HBITMAP out = newBitmap(w, h, RGB(255, 255, 255));
    cairo_t* cr = cairo_create(bitmapOf(out)->surface);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(png);
    return out;
}

// Counts what callers still have to free, DCs and icons included. An object marked for deletion is
// left out even while a DC holds it, since its caller has already given it up.
int GdiObjectCount()
{
    int n = 0;
    for (const auto& [h, o] : objects())
        if (!o->stock && !o->internal && !o->deletePending)
            ++n;
    return n;
}

} // namespace zwin
