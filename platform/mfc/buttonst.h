// The owner-drawn bitmap button of the maker's dialogs: a push button that
// paints its own face, a bitmap at its left and its caption beside it.
//
// The button owns the bitmaps it is given and deletes the previous ones when
// new ones come, and its own at destruction. The "out" bitmap is shown while
// the pointer hovers; without one the "in" bitmap shows in every state. A
// pressed button is drawn sunken with its content moved one pixel.
#pragma once

#include "platform/mfc/controls.h"

class CButtonST : public CButton
{
    DECLARE_DYNAMIC(CButtonST)
public:
    CButtonST() = default;
    ~CButtonST() override;

    // Bitmaps for the normal and the hover state, drawn cx by cy pixels;
    // 0 (BTNST_OK), or 1 (BTNST_INVALIDRESOURCE) when hBitmapIn is null
    // (the old bitmaps are then gone all the same).
    DWORD SetBitmaps(HBITMAP hBitmapIn, int cx, int cy, HBITMAP hBitmapOut = nullptr);
    HBITMAP GetBitmapIn() const { return m_hBitmapIn; }
    HBITMAP GetBitmapOut() const { return m_hBitmapOut; }
    CSize GetBitmapSize() const { return m_size; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

private:
    void FreeBitmaps();
    HBITMAP m_hBitmapIn = nullptr;
    HBITMAP m_hBitmapOut = nullptr;
    CSize m_size{0, 0};
};

constexpr DWORD BTNST_OK = 0;
constexpr DWORD BTNST_INVALIDRESOURCE = 1;
