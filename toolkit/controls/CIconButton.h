// An owner-drawn push button with an icon and an optional caption. In flat
// style it shows its border only while the mouse is over it; with a help
// keyword it opens the product's help file at that keyword instead of
// clicking.
#pragma once

#include "platform/mfc/afx.h"

class CIconButton : public CButton
{
public:
    CIconButton();
    ~CIconButton() override;

    // idOut 0: the same icon in both states.
    void SetIcon(int idIn, int idOut, unsigned char cx, unsigned char cy);
    void SetHelpKey(const wchar_t* key);
    // -1 clears the cursor and returns 1; otherwise 1 when the cursor loaded.
    int SetBtnCursor(int id);

    void SetFlat(int flat);
    int GetFlat();
    // 0 icon left of the caption, 1 icon above it; other values are ignored.
    void SetAlign(int align);
    int GetAlign();
    void DrawBorder(int draw);
    void SetShowText(int show);
    int GetShowText();
    void SetFlatFocus(int flatFocus, int repaint);
    int GetFlatFocus();

    // Colours are RGB values; a repaint flag redraws only when it is 1.
    void SetInactiveBgColor(unsigned long colour, int repaint);
    void SetInactiveFgColor(unsigned long colour, int repaint);
    void SetActiveBgColor(unsigned long colour, int repaint);
    void SetActiveFgColor(unsigned long colour, int repaint);
    unsigned long GetInactiveBgColor() const;
    unsigned long GetInactiveFgColor() const;
    unsigned long GetActiveBgColor() const;
    unsigned long GetActiveFgColor() const;
    void SetDefaultInactiveBgColor(int repaint);
    void SetDefaultInactiveFgColor(int repaint);
    void SetDefaultActiveBgColor(int repaint);
    void SetDefaultActiveFgColor(int repaint);

    static const wchar_t* GetVersionC();
    static short GetVersionI();

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

protected:
    void PreSubclassWindow() override;

    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    void DrawTheIcon(CDC* pDC, CString* caption, RECT* item, CRect* captionRect, int pressed, int disabled);
    void Redraw(int repaint);
    void OpenHelp();

    int m_nAlign = 0;
    int m_bShowText = 1;
    int m_bDrawBorder = 1;
    int m_bIsFlat = 1;
    int m_MouseOnButton = 0;
    int m_bDrawFlatFocus = 0;
    HCURSOR m_hCursor = nullptr;
    HICON m_hIconIn = nullptr;
    HICON m_hIconOut = nullptr;
    unsigned char m_cxIcon = 0;
    unsigned char m_cyIcon = 0;
    CString m_csHelpKey;
    COLORREF m_crInactiveBg;
    COLORREF m_crInactiveFg;
    COLORREF m_crActiveBg;
    COLORREF m_crActiveFg;
};
