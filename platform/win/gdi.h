// The Win32 drawing interface: device contexts, pens, brushes, fonts and
// bitmaps, over handles.
//
// A device context keeps the Win32 drawing state (selected objects, colours,
// background mode, text alignment, origins, clip box, raster mode) and does
// two things with every drawing call: it records it as a structured entry
// (GdiCall, with the colours resolved from the state at the time of the call)
// and, when it has pixels under it, draws it through cairo. Pixels are there
// for a memory DC once a bitmap is selected into it, and for a window DC
// (OpenWindowDC), which draws into a framebuffer kept per window.
//
// Bitmaps are 32 bits per pixel, BGRA in memory (the DIB layout), top row
// first. Text is measured and drawn with a real font: the face fontconfig
// chooses for the font's face name, weight and slant and for the characters
// drawn, so that Chinese text finds a Chinese face even under a western name.
// Coordinates are MM_TEXT: logical = device - viewport origin + window origin.
//
// Handles are checked: a stale or foreign handle fails like Windows (FALSE,
// NULL, CLR_INVALID), never touches freed memory. Deleting an object still
// selected into a DC is deferred until it is no longer selected, so a DC
// never draws with a freed object. Main thread only.
#pragma once

#include "platform/win/fonts.h"
#include "platform/win/windef.h"

#include <string>
#include <vector>

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---- Fonts -------------------------------------------------------------

// LOGFONTW, TEXTMETRICW and the font constants come with the font list.
typedef const LOGFONTW* LPCLOGFONTW;
typedef TEXTMETRICW* LPTEXTMETRIC;

constexpr LONG FW_EXTRALIGHT = 200;
constexpr LONG FW_REGULAR = 400;
constexpr LONG FW_EXTRABOLD = 800;
constexpr LONG FW_BLACK = 900;
constexpr BYTE OUT_STRING_PRECIS = 1;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;

// ---- Pens and brushes --------------------------------------------------

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_STYLE_MASK = 0x0000000F;

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

struct LOGPEN
{
    UINT lopnStyle;
    POINT lopnWidth; // x is the width
    COLORREF lopnColor;
};
typedef LOGPEN* LPLOGPEN;

struct LOGBRUSH
{
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};
typedef LOGBRUSH* LPLOGBRUSH;

// ---- Bitmaps -----------------------------------------------------------

struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits; // the pixels of a DIB section, else null
};
typedef BITMAP* LPBITMAP;
typedef BITMAP* PBITMAP;

struct RGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // > 0: bottom row first; < 0: top row first
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

// Icons are a colour bitmap and a mask (1 = transparent); the objects behind
// the handles are copies, so the caller keeps its own bitmaps.
struct ICONINFO
{
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
typedef ICONINFO* PICONINFO;

// ---- Object kinds and stock objects ------------------------------------

typedef void* HGDIOBJ;

constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_MEMDC = 10;

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// ---- Drawing modes and flags -------------------------------------------

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_TABSTOP = 0x80;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_EXTERNALLEADING = 0x200;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_INTERNAL = 0x1000;
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_MODIFYSTRING = 0x10000;
constexpr UINT DT_RTLREADING = 0x20000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x80000;
constexpr UINT DT_HIDEPREFIX = 0x100000;
constexpr UINT DT_PREFIXONLY = 0x200000;

constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;

constexpr UINT ETO_OPAQUE = 0x2;
constexpr UINT ETO_CLIPPED = 0x4;

constexpr UINT BDR_RAISEDOUTER = 0x1;
constexpr UINT BDR_SUNKENOUTER = 0x2;
constexpr UINT BDR_RAISEDINNER = 0x4;
constexpr UINT BDR_SUNKENINNER = 0x8;
constexpr UINT BDR_OUTER = 0x3;
constexpr UINT BDR_INNER = 0xC;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x1;
constexpr UINT BF_TOP = 0x2;
constexpr UINT BF_RIGHT = 0x4;
constexpr UINT BF_BOTTOM = 0x8;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

constexpr UINT DST_COMPLEX = 0x0;
constexpr UINT DST_TEXT = 0x1;
constexpr UINT DST_PREFIXTEXT = 0x2;
constexpr UINT DST_ICON = 0x3;
constexpr UINT DST_BITMAP = 0x4;
constexpr UINT DSS_NORMAL = 0x0;
constexpr UINT DSS_UNION = 0x10;
constexpr UINT DSS_DISABLED = 0x20;
constexpr UINT DSS_MONO = 0x80;
constexpr UINT DSS_HIDEPREFIX = 0x200;
constexpr UINT DSS_PREFIXONLY = 0x400;
constexpr UINT DSS_RIGHT = 0x8000;

constexpr UINT DI_MASK = 0x1;
constexpr UINT DI_IMAGE = 0x2;
constexpr UINT DI_NORMAL = 0x3;

constexpr int RGN_ERROR = 0; // region results
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

constexpr int MM_TEXT = 1;

// GetDeviceCaps indices.
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int DT_RASDISPLAY = 1;
constexpr int RC_BITBLT = 1;
constexpr int RC_STRETCHBLT = 0x800;

// ---- Objects -----------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 32-bit top-down DIB sections only (biHeight < 0): *bits then points at the
// bitmap's own pixels. Anything else fails with ERROR_INVALID_PARAMETER.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// BITMAP, LOGFONTW, LOGPEN or LOGBRUSH; with a null buffer the size needed.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
#define GetObject GetObjectW
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);
BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE old);
// 24- or 32-bit BI_RGB, either row order; returns the rows copied. With null
// bits only fills in the header (size and image size).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);

HICON CreateIconIndirect(PICONINFO info);
BOOL GetIconInfo(HICON icon, PICONINFO info); // the bitmaps returned are new: the caller deletes them
BOOL DestroyIcon(HICON icon);

// ---- Device contexts ---------------------------------------------------

HDC CreateCompatibleDC(HDC dc); // a memory DC holding a 1 x 1 bitmap until one is selected
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object); // the previous object of that kind, null on failure
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
int GetDeviceCaps(HDC dc, int index);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved); // saved < 0: relative to the latest

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
UINT SetTextAlign(HDC dc, UINT align);
int SetROP2(HDC dc, int mode);
int SetMapMode(HDC dc, int mode); // MM_TEXT only

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC dc, LPPOINT pt);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);

// Clip box in logical coordinates: the surface (or window) bounds cut by
// every IntersectClipRect since the last SelectClipRgn(dc, NULL).
int GetClipBox(HDC dc, LPRECT rect);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, HANDLE region); // only null (reset) is supported

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT pt);
BOOL LineTo(HDC dc, int x, int y); // the end point is not drawn
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Counterclockwise from the radial through (x1, y1) to the radial through (x2, y2).
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
// A brush handle, or a system colour index + 1 as Windows allows.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL DrawFocusRect(HDC dc, const RECT* rect); // dotted, by inverting: drawn twice it is gone
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// Nearest-neighbour; a negative width or height mirrors.
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker,
                UINT flags);
typedef BOOL (*DRAWSTATEPROC)(HDC dc, LPARAM data, WPARAM wData, int cx, int cy);
// DST_TEXT/DST_PREFIXTEXT (data: the text, wData: its length or 0),
// DST_BITMAP (data: HBITMAP), DST_ICON (data: HICON), DST_COMPLEX (the
// callback draws); DSS_DISABLED draws the embossed look.
BOOL DrawStateW(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y, int cx,
                int cy, UINT flags);
#define DrawState DrawStateW

// ---- Text --------------------------------------------------------------

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx);
// count -1: up to the terminator. Returns the text height (0 on failure).
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);
#define TextOut TextOutW
#define ExtTextOut ExtTextOutW
#define DrawText DrawTextW
#define GetTextExtentPoint32 GetTextExtentPoint32W
#define GetTextMetrics GetTextMetricsW
#define CreateFont CreateFontW
#define CreateFontIndirect CreateFontIndirectW

// ---- Windows' device contexts ------------------------------------------

struct PAINTSTRUCT
{
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// The client size of a window, for GetDC; the window layer installs it.
typedef BOOL (*ZWIN_CLIENTSIZEPROC)(HWND window, SIZE* size);
HDC GetDC(HWND window); // a window DC (zwin::OpenWindowDC) of the window's client size
int ReleaseDC(HWND window, HDC dc);

namespace zwin
{
void SetClientSizeProvider(ZWIN_CLIENTSIZEPROC proc);

// One recorded drawing call. Coordinates are logical, as the caller gave
// them; colours are resolved: `brush` is the colour a fill used (CLR_INVALID
// when hollow), `pen` the colour of the outline or line (CLR_INVALID for a
// null pen), the rest the DC's state at the call.
struct GdiCall
{
    std::string name;          // "FillRect", "Rectangle", "DrawText", "BitBlt", ... (no W suffix)
    RECT rect{};               // the rectangle the call names (blits: the destination)
    std::vector<POINT> points; // line and polygon points, text origin, pie radials
    std::wstring text;
    UINT flags = 0;               // DT_*, ETO_*, BF_*, DSS_* or the raster operation
    UINT extra = 0;               // a second flag word (DrawEdge: the BF_* flags)
    std::vector<COLORREF> colors; // colours given as arguments (Draw3dRect: top-left, bottom-right)
    COLORREF brush = CLR_INVALID;
    COLORREF pen = CLR_INVALID;
    int penStyle = PS_SOLID;
    int penWidth = 1;
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    LOGFONTW font{};      // the selected font
    RECT srcRect{};       // blits: the source rectangle
    HDC source = nullptr; // blits: the source DC
};

// The calls made on one DC, in order.
const std::vector<GdiCall>& DcCalls(HDC dc);
void ClearDcCalls(HDC dc);
// The calls with that name only.
std::vector<GdiCall> DcCalls(HDC dc, const std::string& name);

// Records a call made at a higher level (the framework's CDC) with the DC's
// state filled in; the Win32 calls it makes while a GdiRecordPause is alive
// on the DC are not recorded again.
void RecordGdiCall(HDC dc, GdiCall call);
class GdiRecordPause
{
public:
    explicit GdiRecordPause(HDC dc);
    ~GdiRecordPause();
    GdiRecordPause(const GdiRecordPause&) = delete;
    GdiRecordPause& operator=(const GdiRecordPause&) = delete;

private:
    HDC m_dc;
};

// A DC over the window's framebuffer, which lives until DiscardWindow and is
// resized (keeping what fits) when the client size changes. The window's
// record collects the calls of all its DCs.
HDC OpenWindowDC(HWND window, int width, int height);
// Told when a window's framebuffer is made or resized (before the DC is
// handed out), so that the window layer can put there what the screen
// shows in that window's place: the windows laid over it.
typedef void (*ZWIN_FRAMEBUFFERPROC)(HWND window);
void SetFramebufferMadeHandler(ZWIN_FRAMEBUFFERPROC proc);
HWND WindowOfDC(HDC dc);
HBITMAP WindowFramebuffer(HWND window); // null before the first DC
const std::vector<GdiCall>& WindowCalls(HWND window);
void ClearWindowCalls(HWND window);
void DiscardWindow(HWND window);

// The bitmap under a DC (memory and window DCs), else null.
HBITMAP SurfaceOfDC(HDC dc);
// Direct access to a bitmap's pixels: 32-bit BGRA rows, top first.
BYTE* BitmapPixels(HBITMAP bitmap, int* stride, int* width, int* height);

// PNG files through cairo, written whole (a failed save leaves the file that
// was there); a DC saves the bitmap under it.
bool SavePng(HBITMAP bitmap, const std::string& hostPath);
// 32-bit BGRA rows, top first.
bool SavePngPixels(const BYTE* bgra, int width, int height, int stride, const std::string& hostPath);
bool SavePng(HDC dc, const std::string& hostPath);
HBITMAP LoadPng(const std::string& hostPath); // null when unreadable

// Live GDI objects (pens, brushes, fonts, bitmaps, icons, DCs; stock
// objects not counted), for leak checks.
int GdiObjectCount();

} // namespace zwin
