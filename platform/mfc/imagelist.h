// Image lists: rows of equal-sized images (with a transparency mask) that the
// list view, tree, tab and toolbar controls draw from.
//
// An image list is known by a checked handle (a stale one fails, never
// touches freed memory). Adding a bitmap cuts it into images of the list's
// width; with ILC_MASK a mask colour (or a mask bitmap, white = transparent)
// marks the transparent pixels. Drawing records one "ImageList_Draw" call on
// the DC (rect: the destination, flags: the ILD_ style, extra: the index) and
// paints the pixels when the DC has a bitmap under it.
#pragma once

#include "platform/mfc/object.h"
#include "platform/mfc/types.h"
#include "platform/win/gdi.h"

#include <vector>

ZAPI_DECLARE_HANDLE(HIMAGELIST);

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_BLEND = ILD_BLEND50;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;

constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
BOOL ImageList_Destroy(HIMAGELIST himl);
int ImageList_GetImageCount(HIMAGELIST himl);
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
// i -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST himl, int i);
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy);

namespace zmfc
{
// The pixels of one image as BGRA rows (transparent pixels with alpha 0),
// for tests and the controls that paint from the list; empty when missing.
std::vector<DWORD> imageListPixels(HIMAGELIST himl, int i);
// The growth step the list was made with.
int imageListGrow(HIMAGELIST himl);
} // namespace zmfc

class CBitmap;
class CDC;

class CImageList : public CObject
{
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    ~CImageList() override;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    // The object of a handle; a temporary wrapper when nobody attached one.
    static CImageList* PASCAL FromHandle(HIMAGELIST h);

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    int GetImageCount() const;
    int Add(CBitmap* pbmImage, COLORREF crMask);
    BOOL Remove(int nImage);
};
