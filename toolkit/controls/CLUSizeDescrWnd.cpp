/*
 * Shows a percentage in a static control, as a disc with a visible rim or as a bar. SetPercent
 * stores the value and warns when it is out of range; drawing happens later in OnPaint, which
 * picks the method by the show mode. Both drawing methods test the range again and draw nothing
 * for a bad value. DrawCylinder takes the end of the blue sector from GetEdgePoint and builds the
 * sector, the rim and the label position on it.
 */
#include "toolkit/controls/CLUSizeDescrWnd.h"
#include "toolkit/GeomUtil.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr COLORREF kPurple = RGB(128, 0, 128);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr double kTolerance = 1e-10;
constexpr int kThickness = 15;
const wchar_t* const kRangeMessage = L"使用的空间范围有误!";

int Trunc(double v)
{
    return static_cast<int>(v);
}

// Selects a pen and a brush for one shape and puts the old ones back.
class Paint
{
public:
    // The brush and pen must be declared before the two old-object members, because those
    // initializers select them. Without the outline the DC's current pen draws the border.
    Paint(CDC* dc, COLORREF fill, bool outline = false)
        : m_dc(dc), m_brush(fill), m_pen(PS_SOLID, 1, fill), m_oldBrush(dc->SelectObject(&m_brush)),
          m_oldPen(outline ? dc->SelectObject(&m_pen) : nullptr)
    {
    }
    // Runs before the brush and pen members are destroyed, so neither is deleted while still
    // selected into the DC.
    ~Paint()
    {
        if (m_oldPen)
            m_dc->SelectObject(m_oldPen);
        m_dc->SelectObject(m_oldBrush);
    }
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;

private:
    CDC* m_dc;
    CBrush m_brush;
    CPen m_pen;
    CBrush* m_oldBrush;
    CPen* m_oldPen;
};
} // namespace

BEGIN_MESSAGE_MAP(CLUSizeDescrWnd, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CLUSizeDescrWnd::CLUSizeDescrWnd() = default;

CLUSizeDescrWnd::~CLUSizeDescrWnd() = default;

// The tolerance lets a computed 100.00000000001 still count as 100. NaN fails both comparisons and
// so is out of range.
bool CLUSizeDescrWnd::InRange() const
{
    return m_dPercent >= -kTolerance && m_dPercent <= 100 + kTolerance;
}

void CLUSizeDescrWnd::SetPercent(double percent)
{
    // Stored before a box opens: the box runs a message loop, so a paint can arrive meanwhile and
    // must already find the bad value and draw nothing.
    m_dPercent = percent;
    // Reported when the value comes, not at each paint: a repaint must never
    // put up a box (which would paint again behind it).
    if (InRange())
        return;
    if (m_nShowMode == kDisc)
        ::MessageBoxW(zmfc::mainWindow()->GetSafeHwnd(), kRangeMessage, L"QPX", MB_OK);
    else if (m_nShowMode == kBar)
        ::MessageBoxW(GetSafeHwnd(), kRangeMessage, L"错误", MB_OK);
}

BOOL CLUSizeDescrWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CLUSizeDescrWnd::OnPaint()
{
    // Built even for a mode that draws nothing, because it validates the update region; without it
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_nShowMode == kDisc)
        DrawCylinder(&dc);
    else if (m_nShowMode == kBar)
        DrawBar(&dc);
}

void CLUSizeDescrWnd::DrawBar(CDC* pDC)
{
    if (!InRange())
        return;
    CRect client;
    GetClientRect(&client);
    {
        Paint purple(pDC, kPurple);
        pDC->Rectangle(&client);
    }
    Paint blue(pDC, kBlue);
    // The blue part covers the purple from the left: 37.5 percent of a 200 pixel wide client ends
    // at x = 75.
    pDC->Rectangle(client.left, client.top, Trunc(client.right * m_dPercent / 100), client.bottom);
}

// Up to 50 percent the point lies on the bounding rectangle, which is enough for Pie, as it uses
// only the direction from the centre. Beyond 50 the point is taken from the ellipse through sine
// and cosine, because DrawCylinder also draws the rim from it.
CPoint CLUSizeDescrWnd::GetEdgePoint(double percent, int W, int H)
{
    constexpr double k = 0.008;
    // Tenths of a percent, but in whole-percent steps: 30.7 gives 300. The branches below
    // therefore meet only multiples of 10, and 120 is followed by 130.
    int t = Trunc(percent) * 10;
    if (t < 0)
        t = 0;
    if (t > 1000)
        t = 1000;
    double theta = kPiF * percent / 50;
    double c = std::cos(theta), s = std::sin(theta);
    // One pixel above the sector's starting point, so that a share below 1 percent does not give
    // Pie two equal radials, which would fill the whole ellipse.
    if (t == 0)
        return CPoint(2 * W, H - 1);
    if (t <= 120)
        return CPoint(2 * W, H - Trunc(k * H * t));
    if (t <= 370)
    {
        // Along the top edge, with 25 percent in the middle. For 30 percent and W = 112, t is 300,
        // d is 44 and the point is (68, 0).
        int d = Trunc(k * W * std::abs(t - 250));
        return CPoint(t < 250 ? W + d : W - d, 0);
    }
    if (t <= 490)
        return CPoint(0, H - Trunc(k * H * (500 - t)));
    if (t == 500)
        return CPoint(0, H);
    if (t <= 620)
    {
        int d = Trunc(k * H * (t - 500));
        int y1 = Trunc(std::fabs(d + s * H));
        return CPoint(Trunc(std::fabs(c * W + W)), H + d - y1);
    }
    if (t <= 870)
    {
        int d = Trunc(k * W * std::abs(t - 750));
        int y = 2 * H - Trunc(std::fabs(H + s * H));
        int x = t >= 750 ? W + d - Trunc(std::fabs(d - c * W)) : W - d + Trunc(std::fabs(d + c * W));
        return CPoint(x, y);
    }
    if (t <= 990)
    {
        int d = Trunc(k * H * (1000 - t));
        int sy = Trunc(std::fabs(d + s * H));
        return CPoint(2 * W - Trunc(std::fabs(W - c * W)), H + d - sy);
    }
    return CPoint(2 * W, H);
}

// Paints from back to front: bottom face, rim, side lines, top face, label. The top face has to
// follow the rim, since it covers the part of the rim rectangle that reaches under it.
void CLUSizeDescrWnd::DrawCylinder(CDC* pDC)
{
    ASSERT(pDC != 0);
    if (pDC == nullptr || !InRange())
        return;
    CRect top;
    GetClientRect(&top);
    CRect bottom = top;
    bottom.OffsetRect(0, kThickness);
    int W = top.Width() / 2, H = top.Height() / 2;
    CPoint P = GetEdgePoint(m_dPercent, W, H);
    CPoint P2 = P + CSize(0, kThickness);
    bool full = m_dPercent >= 100 - kTolerance;
    bool partial = m_dPercent > kTolerance && !full;
    CPoint bottomCentre = bottom.CenterPoint();
    CPoint topCentre = top.CenterPoint();
    // An end face in its own colour, then the filled share in blue from its
    // right-hand point round to the edge point.
    auto drawFace = [&](const CRect& face, COLORREF colour, CPoint edge)
    {
        {
            Paint own(pDC, colour);
            pDC->Ellipse(&face);
        }
        if (partial)
        {
            Paint blue(pDC, kBlue);
            pDC->Pie(&face, CPoint(face.right, face.CenterPoint().y), edge);
        }
        else if (full)
        {
            Paint blue(pDC, kBlue);
            pDC->Ellipse(&face);
        }
    };

    drawFace(bottom, kPurple, P2);

    // Only past 50 percent does the edge point lie on the front half, where the rim shows. Up to
    // 75 purple is laid from the edge point to the centre; beyond 75 blue is laid from the centre
    // to the edge point.
    if (m_dPercent > 50 && m_dPercent < 75)
    {
        {
            Paint purple(pDC, kPurple, true);
            pDC->Rectangle(P.x, bottomCentre.y, bottomCentre.x, P2.y);
        }
        // The inner block has ended, so the DC's former pen is back and the seam stands out from
        // the fill colour.
        pDC->MoveTo(P2);
        pDC->LineTo(P);
    }
    else if (m_dPercent > 75 && m_dPercent < 100)
    {
        {
            Paint blue(pDC, kBlue, true);
            pDC->Rectangle(bottomCentre.x, bottomCentre.y, P2.x, P2.y);
        }
        pDC->MoveTo(P2);
        pDC->LineTo(P);
    }

    pDC->MoveTo(bottom.left, bottomCentre.y);
    pDC->LineTo(top.left, topCentre.y);
    pDC->MoveTo(bottom.right, bottomCentre.y);
    pDC->LineTo(top.right, topCentre.y);

    drawFace(top, kMagenta, P);

    int p = Trunc(m_dPercent);
    if (p <= 3)
        return;
    CPoint C = topCentre;
    // Label offsets scale with the chart; both factors are 1 when the centre is at (112.5, 69).
    // For a 225 by 138 client at 20 percent, C is (112, 69), P is (156, 0) and the label starts at
    // (168, 38).
    double sx = C.x / 112.5, sy = C.y / 69.0;
    CPoint at;
    if (p <= 6)
        at = CPoint(C.x * 3 / 2 + Trunc(2 * sx), (C.y + P.y) / 2);
    else if (p <= 25)
        at = CPoint(C.x * 3 / 2, (C.y + P.y) / 2 + Trunc(5 * sx));
    else if (p <= 36)
        at = CPoint((top.right + P.x) / 2 - Trunc(12 * sx), (C.y + P.y) / 2 - Trunc(sy) - 1);
    else if (p <= 50)
        at = CPoint((top.right + P.x) / 2 - Trunc(8 * sx), C.y / 2 - Trunc(3 * sy));
    else if (p <= 66)
        at = CPoint(C.x - Trunc((m_dPercent - 48) * 2 * sx), C.y / 2 - Trunc(5 * sy));
    else if (p <= 75)
        at = CPoint(C.x / 2 - Trunc((69 - m_dPercent) * 2 * sx), C.y - 20);
    else if (p <= 86)
        at = CPoint(C.x / 2, C.y - 20);
    else
        at = CPoint(C.x / 2 - Trunc((79 - m_dPercent) * 2 * sx), C.y - 20);

    CString label;
    label.Format(L"%d", p);
    label += L"%";
    CFont font;
    font.CreateFont(15, 0, 0, 0, 900, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, nullptr);
    CFont* oldFont = pDC->SelectObject(&font);
    COLORREF oldColour = pDC->SetTextColor(kYellow);
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(at.x, at.y, label);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColour);
    // The old font must go back before the local font is destroyed at the end of the method.
    pDC->SelectObject(oldFont);
}
