// The objects behind the GDI handles, shared by the GDI sources only.
#pragma once

#include "platform/win/gdi.h"

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zwin::gdi
{
enum class Kind
{
    Pen,
    Brush,
    Font,
    Bitmap,
    Icon,
    Dc
};

struct Object
{
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;    // never deleted, not counted
    bool internal = false; // owned by the GDI itself (window framebuffers)
    bool deletePending = false;
    int refs = 0; // selections (current and saved) that hold it
};

struct Pen : Object
{
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Brush : Object
{
    Brush() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
};

struct Font : Object
{
    Font() : Object(Kind::Font) {}
    LOGFONTW lf{};
};

struct Dc;

struct Bitmap : Object
{
    Bitmap() : Object(Kind::Bitmap) {}
    ~Bitmap() override
    {
        if (surface)
            cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface = nullptr; // CAIRO_FORMAT_RGB24: BGRA bytes, top row first
    int width = 0;
    int height = 0;
    int bitsPixel = 32; // 1 for monochrome bitmaps (still stored as black and white pixels)
    bool dibSection = false;
    SIZE dimension{0, 0};
    Dc* owner = nullptr; // the DC it is selected into
};

struct Icon : Object
{
    Icon() : Object(Kind::Icon) {}
    ~Icon() override;
    HBITMAP color = nullptr; // private copies
    HBITMAP mask = nullptr;
    BOOL isIcon = TRUE;
    DWORD hotX = 0, hotY = 0;
    int width = 0, height = 0;
};

struct DcState
{
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr; // memory DCs
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    bool clipped = false;
    RECT clip{}; // device coordinates, when clipped
    POINT position{0, 0};
};

struct Dc : Object
{
    Dc() : Object(Kind::Dc) {}
    HWND window = nullptr; // window DCs draw into the window's framebuffer
    DcState state;
    std::vector<DcState> saved;
    std::vector<GdiCall> calls;
    int paused = 0;
};

// Handle checks: null when the handle is not a live object of that kind.
Object* find(const void* handle);
template <class T> T* as(const void* handle, Kind kind)
{
    Object* o = find(handle);
    return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline Dc* dcOf(HDC h)
{
    return as<Dc>(h, Kind::Dc);
}
inline Bitmap* bitmapOf(HBITMAP h)
{
    return as<Bitmap>(h, Kind::Bitmap);
}
inline Pen* penOf(HPEN h)
{
    return as<Pen>(h, Kind::Pen);
}
inline Brush* brushOf(HBRUSH h)
{
    return as<Brush>(h, Kind::Brush);
}
inline Font* fontOf(HFONT h)
{
    return as<Font>(h, Kind::Font);
}

HBITMAP newBitmap(int width, int height, COLORREF fill);
// The bitmap a DC draws into (never null for a live DC).
Bitmap* surfaceOf(Dc& dc);
// The font to use: the selected one, else the default.
const LOGFONTW& fontOfDc(Dc& dc);

// Logical <-> device for one DC.
inline POINT toDevice(const Dc& dc, POINT p)
{
    return POINT{p.x - dc.state.windowOrg.x + dc.state.viewportOrg.x,
                 p.y - dc.state.windowOrg.y + dc.state.viewportOrg.y};
}
inline POINT offsetOf(const Dc& dc)
{
    return POINT{dc.state.viewportOrg.x - dc.state.windowOrg.x,
                 dc.state.viewportOrg.y - dc.state.windowOrg.y};
}
// Surface bounds cut by the clip rectangle, in device coordinates.
RECT deviceClip(Dc& dc);

// Recording.
GdiCall makeCall(Dc& dc, const char* name);
void record(Dc& dc, GdiCall call);

// Text, through fontconfig and cairo.
struct FontMetrics
{
    double em = 12;    // cairo font size
    double xScale = 1; // lfWidth stretch
    double ascent = 0; // pixels
    double descent = 0;
    int height = 0; // rounded ascent + descent
    int ascentPx = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};
// A scaled font able to show `text` (its characters pick the face when the
// named one lacks them); owned by the cache.
cairo_scaled_font_t* scaledFont(const LOGFONTW& lf, const std::wstring& text, FontMetrics* metrics);
double textWidth(const LOGFONTW& lf, const std::wstring& text);
std::string toUtf8(const std::wstring& text);

COLORREF sysColor(int index);

// Rasterising: a shape is drawn into an 8-bit coverage mask over the part of
// the surface it may touch (cut by the clip), in logical coordinates, then
// the mask is laid onto the surface with an ink.
struct Mask
{
    RECT box{}; // device coordinates
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    ~Mask();
    unsigned char* row(int y); // device y, box.top <= y < box.bottom
    int stride = 0;
};
// False (nothing to draw) when the box misses the clip.
bool openMask(Dc& dc, RECT deviceBox, Mask& mask, bool antialias = false);
void setMaskPixel(Mask& mask, int deviceX, int deviceY);

struct Ink
{
    COLORREF color = 0;
    int rop2 = R2_COPYPEN;
    bool blend = false; // coverage blends (text); otherwise a pixel is in or out
};
void applyMask(Dc& dc, Mask& mask, const Ink& ink);
Ink brushInk(HBRUSH brush, int rop2); // a null or hollow brush gives an ink of colour CLR_INVALID
Ink penInk(Dc& dc);
} // namespace zwin::gdi
