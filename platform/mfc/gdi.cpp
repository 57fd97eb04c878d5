// The framework's GDI classes, window DCs and window captures.
#include "platform/mfc/gdi.h"
#include "platform/mfc/window.h"
#include "platform/mfc/wnd.h"
#include "platform/win/sysinfo.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

// Wraps GDI handles and device contexts in C++ objects that own them, and composes windows'
// framebuffers into bitmaps. Two pairs of process-wide maps tie handles to wrappers: Attach enters
// an owner in the permanent map and Detach removes it, while handles without an owner get a cached
// temporary wrapper. The Create methods pass a new Win32 handle to Attach, and destructors release
// whatever is still held. Compound drawing calls first record themselves under one name, then
// pause recording while they draw. Window DCs are opened over a window's framebuffer, which
// outlives them, so a capture can later read what was painted.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace
{
// Handles owned by C++ objects (Create/Attach), and temporary wrappers for
// the others, which never delete what they wrap. Never destroyed, so that
// GDI objects of static lifetime can still be released at exit.
std::map<HGDIOBJ, CGdiObject*>& permanentObjects()
{
    static auto* map = new std::map<HGDIOBJ, CGdiObject*>;
    return *map;
}

// The unique_ptr owns the wrapper, not the handle. Since ~CGdiObject deletes a handle it still
// holds, an entry must have its m_hObject cleared before it is erased.
std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>& tempObjects()
{
    static auto* map = new std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>;
    return *map;
}

std::map<HDC, CDC*>& permanentDcs()
{
    static auto* map = new std::map<HDC, CDC*>;
    return *map;
}

std::map<HDC, std::unique_ptr<CDC>>& tempDcs()
{
    static auto* map = new std::map<HDC, std::unique_ptr<CDC>>;
    return *map;
}

// Finds or makes a T for a handle: the permanent owner first, then a cached temporary, then a new
// temporary. An owner of another class is passed over rather than cast, so a caller asking for a
// CPen never gets a CBrush pointer.
template <class T> T* wrap(HGDIOBJ h)
{
    if (!h)
        return nullptr;
    auto p = permanentObjects().find(h);
    if (p != permanentObjects().end())
        if (auto* t = dynamic_cast<T*>(p->second))
            return t;
    auto& temps = tempObjects();
    auto it = temps.find(h);
    if (it != temps.end())
    {
        if (auto* t = dynamic_cast<T*>(it->second.get()))
            return t;
        // The cached wrapper has the wrong class for this handle, so it is replaced. Clearing the
        // handle first keeps its destructor from deleting a GDI object that is still in use.
        // Pointers to the old wrapper become invalid here.
        it->second->m_hObject = nullptr;
        temps.erase(it);
    }
    auto obj = std::make_unique<T>();
    obj->m_hObject = h;
    // The raw pointer is taken before the move, because obj is empty afterwards.
    T* raw = obj.get();
    temps.emplace(h, std::move(obj));
    return raw;
}

// The wrapper type that fits a handle's kind.
CGdiObject* wrapAny(HGDIOBJ h)
{
    switch (::GetObjectType(h))
    {
    case OBJ_PEN:
        return wrap<CPen>(h);
    case OBJ_BRUSH:
        return wrap<CBrush>(h);
    case OBJ_FONT:
        return wrap<CFont>(h);
    case OBJ_BITMAP:
        return wrap<CBitmap>(h);
    default:
        // A null handle has no object type and lands here too, hence the test. Other kinds get a
        // plain CGdiObject.
        return h ? wrap<CGdiObject>(h) : nullptr;
    }
}

// Null until SetBitmapLoader is called; CBitmap::LoadBitmap fails as long as it is.
zmfc::BitmapLoader g_bitmapLoader = nullptr;

SIZE clientSize(HWND hwnd)
{
    RECT rc{0, 0, 0, 0};
    ::GetClientRect(hwnd, &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

BOOL clientSizeProc(HWND hwnd, SIZE* size)
{
    // Refusing a handle that is no window leaves *size untouched.
    if (!::IsWindow(hwnd))
        return FALSE;
    *size = clientSize(hwnd);
    return TRUE;
}

// ::GetDC(hwnd) works on this library's windows.
const bool g_sizeProviderInstalled = []
{
    zwin::SetClientSizeProvider(&clientSizeProc);
    return true;
}();

// Opens a DC sized to the client area as it is now. The result is null for a missing or destroyed
// window, and Attach then refuses it, leaving the CDC empty.
HDC openClientDC(CWnd* wnd)
{
    if (!wnd || !::IsWindow(wnd->m_hWnd))
        return nullptr;
    SIZE s = clientSize(wnd->m_hWnd);
    return zwin::OpenWindowDC(wnd->m_hWnd, s.cx, s.cy);
}
} // namespace

// ---- CGdiObject -------------------------------------------------------------

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

// Takes ownership of the handle. It fails on null and when a handle is already held, so an object
// must be emptied with DeleteObject or Detach before it is created again.
BOOL CGdiObject::Attach(HGDIOBJ h)
{
    if (m_hObject || !h)
        return FALSE;
    m_hObject = h;
    permanentObjects()[h] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h)
    {
        auto it = permanentObjects().find(h);
        // The entry is erased only if it names this object, since a later Attach of the same
        // handle elsewhere overwrites it, and that owner must stay registered.
        if (it != permanentObjects().end() && it->second == this)
            permanentObjects().erase(it);
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach runs first, so the map entry and m_hObject are gone before the handle dies. A second
    // call, or the destructor after an explicit call, finds null and does nothing.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObjectW(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return ::GetObjectType(m_hObject);
}

// ---- Pens, brushes, fonts, bitmaps ----------------------------------------------

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    CreatePen(nPenStyle, nWidth, crColor);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Attach(::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    // Makes a brush of its own because this object will delete it. The colour is read once, so a
    // later change of the system colour does not reach the brush.
    return Attach(::CreateSolidBrush(::GetSysColor(nIndex)));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    return Attach(::CreateFontIndirectW(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                       BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality,
                                nPitchAndFamily, lpszFacename));
}

// Puts the size in lfHeight as tenths of a point, the form CreatePointFontIndirect expects, and
// leaves the conversion to it.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    // Copies at most LF_FACESIZE - 1 characters. The zeroed structure supplies the terminator that
    // wcsncpy omits when a long name is cut.
    if (lpszFaceName)
        wcsncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    if (!lpLogFont)
        return FALSE;
    // Works on a copy, so the caller's structure keeps its height in tenths of a point.
    LOGFONT lf = *lpLogFont;
    int dpi = pDC && pDC->m_hDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    // Rounded as MulDiv rounds.
    long tenths = static_cast<long>(lf.lfHeight) * dpi;
    // Adding half the divisor, 360, rounds to the nearest pixel. At 96 dpi a size of 100 gives
    // 9600, plus 360 is 9960, divided by 720 is 13, so lfHeight becomes -13. The minus sign asks
    // for character height rather than cell height, and labs makes a negative input come out
    // negative as well.
    lf.lfHeight = -static_cast<LONG>((std::labs(tenths) + 360) / 720);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    // Packs the id into a pointer as MAKEINTRESOURCE does. Only the low 16 bits survive, so
    // 0x10005 loads resource 5, and id 0 becomes a null name that the other overload rejects.
    return LoadBitmap(reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(nIDResource))));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    if (!g_bitmapLoader || !lpszResourceName)
        return FALSE;
    return Attach(g_bitmapLoader(lpszResourceName));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return pDC && Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

// Returns the size stored by SetBitmapDimension, not the pixel size, which GetBitmap reports. It
// is 0 by 0 if the call fails.
CSize CBitmap::GetBitmapDimension() const
{
    SIZE s{0, 0};
    ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &s);
    return CSize(s);
}

CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    SIZE old{0, 0};
    ::SetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), nWidth, nHeight, &old);
    return CSize(old);
}

namespace zmfc
{
void SetBitmapLoader(BitmapLoader loader)
{
    g_bitmapLoader = loader;
}
} // namespace zmfc

// ---- CDC ---------------------------------------------------------------------

CDC::~CDC()
{
    // A DC that is still held is deleted here. Derived classes that end their DC another way must
    // Detach in their own destructors, which run before this one.
    if (m_hDC)
        ::DeleteDC(Detach());
}

// Returns the same wrapper for repeated calls on one handle: its owner if there is one, otherwise
// a cached temporary.
CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    if (!hDC)
        return nullptr;
    auto p = permanentDcs().find(hDC);
    if (p != permanentDcs().end())
        return p->second;
    auto& temps = tempDcs();
    auto it = temps.find(hDC);
    if (it != temps.end())
        return it->second.get();
    auto dc = std::make_unique<CDC>();
    // The handle is set directly instead of through Attach, which would register the temporary as
    // an owner.
    dc->m_hDC = dc->m_hAttribDC = hDC;
    CDC* raw = dc.get();
    temps.emplace(hDC, std::move(dc));
    return raw;
}

BOOL CDC::Attach(HDC hDC)
{
    if (m_hDC || !hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    permanentDcs()[hDC] = this;
    // A temporary wrapper of the same handle would now be a second owner's view.
    auto it = tempDcs().find(hDC);
    if (it != tempDcs().end())
    {
        // Without clearing the handles, erasing the wrapper would run ~CDC and delete the very DC
        // being attached. Pointers that FromHandle gave out earlier for this handle are invalid
        // from here on.
        it->second->m_hDC = it->second->m_hAttribDC = nullptr;
        tempDcs().erase(it);
    }
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    if (h)
    {
        auto it = permanentDcs().find(h);
        if (it != permanentDcs().end() && it->second == this)
            permanentDcs().erase(it);
    }
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

// A null pDC asks for a memory DC compatible with the screen.
BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

CWnd* CDC::GetWindow() const
{
    HWND w = zwin::WindowOfDC(m_hDC);
    return w ? CWnd::FromHandle(w) : nullptr;
}

int CDC::SaveDC()
{
    return ::SaveDC(m_hDC);
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    return ::RestoreDC(m_hDC, nSavedDC);
}

// Selects the pen and returns the one it replaced, as its owning object or a temporary, so the
// caller can select it back. A null pointer selects nothing and returns null; the brush, font and
// bitmap overloads work alike.
CPen* CDC::SelectObject(CPen* pPen)
{
    return pPen ? wrap<CPen>(::SelectObject(m_hDC, pPen->m_hObject)) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return pBrush ? wrap<CBrush>(::SelectObject(m_hDC, pBrush->m_hObject)) : nullptr;
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return pFont ? wrap<CFont>(::SelectObject(m_hDC, pFont->m_hObject)) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return pBitmap ? wrap<CBitmap>(::SelectObject(m_hDC, pBitmap->m_hObject)) : nullptr;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ stock = ::GetStockObject(nIndex);
    // The index alone does not fix the class of the replaced object, so wrapAny picks it from the
    // handle itself.
    return stock ? wrapAny(::SelectObject(m_hDC, stock)) : nullptr;
}

CPen* CDC::GetCurrentPen() const
{
    return wrap<CPen>(::GetCurrentObject(m_hDC, OBJ_PEN));
}

CFont* CDC::GetCurrentFont() const
{
    return wrap<CFont>(::GetCurrentObject(m_hDC, OBJ_FONT));
}

// Returns the previous origin so that a caller can restore it; (0, 0) also comes back if the call
// fails.
CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT old{0, 0};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &old);
    return CPoint(old);
}

CPoint CDC::GetWindowOrg() const
{
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hDC, &p);
    return CPoint(p);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    if (!lpRect)
        return;
    zwin::GdiCall call;
    call.name = "FillSolidRect";
    call.rect = *lpRect;
    // The record keeps only the three colour bytes, while SetBkColor below receives the value
    // unmasked.
    call.brush = clr & 0xFFFFFF;
    call.colors = {clr & 0xFFFFFF};
    zwin::RecordGdiCall(m_hDC, call);
    // Must follow RecordGdiCall. It lasts until the function returns, so the background change and
    // the opaque text output that fill the rectangle stay out of the record.
    zwin::GdiRecordPause pause(m_hDC);
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (lpRect)
        Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                   clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    zwin::GdiCall call;
    call.name = "Draw3dRect";
    call.rect = RECT{x, y, x + cx, y + cy};
    call.colors = {clrTopLeft & 0xFFFFFF, clrBottomRight & 0xFFFFFF};
    zwin::RecordGdiCall(m_hDC, call);
    // Recording stays paused through the four fills below, so the frame counts as one Draw3dRect
    // and not as several FillSolidRect calls.
    zwin::GdiRecordPause pause(m_hDC);
    // Top and left in one colour, bottom and right (with both far corners) in the other.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // The right edge takes the full height and the bottom edge the full width, while top and left
    // stop one pixel short. For a 10 by 5 box at the origin, top covers x 0 to 8, left covers y 0
    // to 3, and the right edge at x 9 owns the top right corner.
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

// Records the move, then inverts the old frame and the new one. The two brush parameters are
// unnamed and have no effect.
void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush*, CBrush*)
{
    if (!lpRect)
        return;
    zwin::GdiCall call;
    call.name = "DrawDragRect";
    call.rect = *lpRect;
    // The two border thicknesses travel as points: the new one first, then the last one.
    call.points = {POINT{size.cx, size.cy}, POINT{sizeLast.cx, sizeLast.cy}};
    if (lpRectLast)
    {
        call.srcRect = *lpRectLast;
        // Marks that a last rectangle was given, which tells a first call apart from one whose
        // last rectangle is empty.
        call.extra = 1;
    }
    zwin::RecordGdiCall(m_hDC, call);
    zwin::GdiRecordPause pause(m_hDC);
    // Inverting both frames leaves exactly their difference changed: the old
    // band is restored where it does not overlap the new one.
    auto frame = [&](const RECT& r, SIZE s)
    {
        CRect n(r);
        n.NormalizeRect();
        int w = std::max<int>(0, s.cx), h = std::max<int>(0, s.cy);
        // Borders that meet or overlap would invert some pixels twice and so cancel out; such a
        // rectangle is inverted once as a whole. With 2-pixel borders this applies up to a width
        // or height of 4.
        if (n.Width() <= 2 * w || n.Height() <= 2 * h)
        {
            ::InvertRect(m_hDC, &n);
            return;
        }
        // The side bands lie between the top and bottom ones, so no pixel belongs to two bands.
        // For (0,0)-(10,10) with 2-pixel borders, top and bottom are 10 by 2 and the sides are 2
        // by 6.
        RECT bands[4] = {{n.left, n.top, n.right, n.top + h},
                         {n.left, n.bottom - h, n.right, n.bottom},
                         {n.left, n.top + h, n.left + w, n.bottom - h},
                         {n.right - w, n.top + h, n.right, n.bottom - h}};
        for (const auto& b : bands)
            ::InvertRect(m_hDC, &b);
    };
    if (lpRectLast)
        frame(*lpRectLast, sizeLast);
    frame(*lpRect, size);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush)
{
    return ::DrawStateW(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y, size.cx,
                        size.cy, nFlags | DST_ICON);
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen,
                    HBRUSH hBrush)
{
    // A negative length becomes 0, for which DrawState measures the terminated string itself. With
    // DST_PREFIXTEXT an ampersand marks the underlined letter; with DST_TEXT it is drawn as it
    // stands.
    return ::DrawStateW(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(lpszText),
                        static_cast<WPARAM>(std::max(nTextLen, 0)), pt.x, pt.y, size.cx, size.cy,
                        nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE s{0, 0};
    ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &s);
    return CSize(s);
}

// ---- Window DCs ------------------------------------------------------------------

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    if (!lpPaint || !::IsWindow(hWnd))
        return nullptr;
    *lpPaint = PAINTSTRUCT{};
    CWnd* wnd = CWnd::FromHandle(hWnd);
    SIZE s = clientSize(hWnd);
    RECT client{0, 0, s.cx, s.cy};
    RECT update{0, 0, 0, 0};
    BOOL invalid = wnd->GetUpdateRect(&update, FALSE);
    // Limits the update to the client area: in a 200 by 100 client, (150,50)-(300,200) becomes
    // (150,50)-(200,100).
    IntersectRect(&update, &update, &client);
    if (!invalid || IsRectEmpty(&update))
        update = client;
    HDC hdc = zwin::OpenWindowDC(hWnd, s.cx, s.cy);
    ::IntersectClipRect(hdc, update.left, update.top, update.right, update.bottom);
    // Validated before the erase message goes out, so an area that the erase handler invalidates
    // is not wiped by this call.
    wnd->ValidateRect(nullptr);
    lpPaint->hdc = hdc;
    lpPaint->rcPaint = update;
    // fErase tells the painter that the background still needs erasing, so it is TRUE when the
    // handler returned 0.
    lpPaint->fErase = ::SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* lpPaint)
{
    if (!lpPaint)
        return FALSE;
    ::DeleteDC(lpPaint->hdc);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* pWnd)
{
    if (!pWnd)
        return;
    m_hWnd = pWnd->m_hWnd;
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    if (m_hDC)
    {
        // EndPaint deletes the DC through m_ps.hdc. Letting go of it first keeps ~CDC from
        // deleting it a second time.
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
}

CClientDC::CClientDC(CWnd* pWnd)
{
    if (!pWnd)
        return;
    m_hWnd = pWnd->m_hWnd;
    Attach(openClientDC(pWnd));
}

CClientDC::~CClientDC()
{
    // Detach supplies the handle and also empties the object, so ~CDC finds nothing left to
    // delete.
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::~CWindowDC()
{
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}

namespace zmfc
{
// The caller owns the returned CDC and gives it back through releaseWindowDC. Null means the
// window does not exist.
CDC* makeWindowDC(CWnd* wnd)
{
    HDC hdc = openClientDC(wnd);
    if (!hdc)
        return nullptr;
    auto* dc = new CDC;
    dc->Attach(hdc);
    return dc;
}

void releaseWindowDC(CWnd*, CDC* dc)
{
    // Deleting the CDC deletes its DC; the window's framebuffer stays.
    delete dc;
}

CDC* dcFromHandle(HDC hdc)
{
    return CDC::FromHandle(hdc);
}

namespace
{
// Lays a window's framebuffer, then its visible children's, onto `dst` with
// the window's client origin at (x, y).
void compose(HDC dst, HWND hwnd, int x, int y)
{
    WindowData* w = findWindow(hwnd);
    if (!w)
        return;
    if (HBITMAP fb = zwin::WindowFramebuffer(hwnd))
    {
        HDC src = ::CreateCompatibleDC(dst);
        // The framebuffer cannot be selected; blit through a copy of its pixels.
        BITMAP bm{};
        ::GetObjectW(fb, sizeof bm, &bm);
        CRect client = w->clientRect();
        HBITMAP copy = ::CreateCompatibleBitmap(dst, bm.bmWidth, bm.bmHeight);
        int sstride = 0, dstride = 0, sw = 0, sh = 0;
        BYTE* s = zwin::BitmapPixels(fb, &sstride, &sw, &sh);
        BYTE* d = zwin::BitmapPixels(copy, &dstride, nullptr, nullptr);
        // Copied row by row because the two bitmaps may have different strides; a pixel takes 4
        // bytes.
        for (int row = 0; row < sh; ++row)
            std::copy(s + row * sstride, s + row * sstride + sw * 4, d + row * dstride);
        HGDIOBJ old = ::SelectObject(src, copy);
        ::BitBlt(dst, x, y, std::min<int>(bm.bmWidth, client.Width()),
                 std::min<int>(bm.bmHeight, client.Height()), src, 0, 0, SRCCOPY);
        ::SelectObject(src, old);
        ::DeleteObject(copy);
        ::DeleteDC(src);
    }
    // Children go on after their parent, and later ones over earlier ones. An invisible child is
    // skipped with its whole subtree.
    for (HWND child : w->children)
    {
        WindowData* c = findWindow(child);
        if (!c || !c->visible())
            continue;
        // Moves from the parent's client origin to the child's: its position plus its frame edge.
        // With x at 10, rect.left 5 and frame.left 2, the child's client area starts at 17.
        compose(dst, child, x + c->rect.left + c->frame.left, y + c->rect.top + c->frame.top);
    }
}
} // namespace

HBITMAP CaptureWindow(CWnd* wnd)
{
    if (!wnd || !::IsWindow(wnd->m_hWnd))
        return nullptr;
    SIZE s = clientSize(wnd->m_hWnd);
    HDC mem = ::CreateCompatibleDC(nullptr);
    HBITMAP out = ::CreateCompatibleBitmap(mem, s.cx, s.cy);
    // The old bitmap is kept so that `out` can be deselected before the DC is deleted; it must
    // outlive the DC because the caller receives it.
    HGDIOBJ old = ::SelectObject(mem, out);
    HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_3DFACE));
    RECT all{0, 0, s.cx, s.cy};
    ::FillRect(mem, &all, face);
    ::DeleteObject(face);
    // Runs after the fill, so the face colour remains wherever no framebuffer covers it.
    compose(mem, wnd->m_hWnd, 0, 0);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    return out;
}

bool SaveWindowPng(CWnd* wnd, const std::string& hostPath)
{
    HBITMAP bmp = CaptureWindow(wnd);
    if (!bmp)
        return false;
    bool ok = zwin::SavePng(bmp, hostPath);
    ::DeleteObject(bmp);
    return ok;
}
} // namespace zmfc
