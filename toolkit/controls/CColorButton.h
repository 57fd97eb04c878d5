// A colour swatch button: its caption above a band filled with its colour.
#pragma once

#include "platform/mfc/afx.h"

class CColorButton : public CButton
{
public:
    CColorButton();
    ~CColorButton() override;

    // Takes effect at the next paint.
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_color; }
    // Subclasses the dialog item; whether it could.
    BOOL Attach(UINT nID, CWnd* pParent);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_color = RGB(0, 0, 0);
    BOOL m_bFirst = TRUE; // the font is given with a redraw only the first time
    CFont m_font;
};
