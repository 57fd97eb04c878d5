// A memory device context for flicker-free painting: drawing goes into an
// off-screen bitmap the size of the target's clip box, and the picture is
// copied to the target in one blit when the object goes out of scope. A
// printer context is drawn into directly.
#pragma once

#include "platform/mfc/afx.h"

class CMemDC : public CDC
{
public:
    explicit CMemDC(CDC* pDC);
    ~CMemDC() override;
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    CMemDC* operator->() { return this; }
    operator CMemDC*() { return this; }

private:
    CBitmap m_bitmap;               // the off-screen picture
    CBitmap* m_oldBitmap = nullptr; // what the bitmap displaced
    CDC* m_pDC = nullptr;           // the target
    CRect m_rect;                   // the painted rectangle, in the target's logical coordinates
    BOOL m_bMemDC = FALSE;          // TRUE: off-screen; FALSE: direct (printer)
};
