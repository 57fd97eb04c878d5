// A static control showing a percentage as a disc chart (a cylinder seen from
// above: the used part blue, the rest magenta, the percentage printed on it)
// or as a plain horizontal bar.
#pragma once

#include "platform/mfc/afx.h"

class CLUSizeDescrWnd : public CStatic
{
public:
    enum
    {
        kDisc = 1,
        kBar = 2
    };

    CLUSizeDescrWnd();
    ~CLUSizeDescrWnd() override;

    // Neither setter repaints; the caller invalidates. A percentage outside
    // 0 to 100 is reported here, once, and paints nothing until it is set
    // right.
    void SetPercent(double percent);
    double GetPercent() const { return m_dPercent; }
    // 1 disc chart, 2 bar; any other value paints nothing.
    void SetShowMode(int mode) { m_nShowMode = mode; }
    int GetShowMode() const { return m_nShowMode; }

    // The end point of the used sector, in client coordinates, for a chart of
    // half width W and half height H.
    CPoint GetEdgePoint(double percent, int W, int H);

protected:
    void DrawCylinder(CDC* pDC);
    void DrawBar(CDC* pDC);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    DECLARE_MESSAGE_MAP()

private:
    bool InRange() const;

    double m_dPercent = 0.0;
    int m_nShowMode = kBar;
};
