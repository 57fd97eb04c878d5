// CPoint, CSize and CRect over the Win32 POINT, SIZE and RECT.
#pragma once

#include "platform/win/rect.h"
#include "platform/win/windef.h"

#include <utility>

// Gives the plain Win32 structures constructors and arithmetic without adding data members or
// virtual functions, so the objects can be handed straight to calls that expect the base
// structures. The operand's type picks the meaning: on a rectangle, a point or size moves it,
// while a RECT pointer gives amounts by which its sides grow or shrink. The classes return one
// another by value, so they are declared up front and some point operators are defined only once
// the result type is complete.
class CSize;
class CRect;

class CPoint : public POINT
{
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int initX, int initY) : POINT{initX, initY} {}
    CPoint(POINT pt) : POINT(pt) {}
    // Explicit, so a size does not silently turn into a CPoint where one is expected; a plain
    // POINT still converts freely.
    explicit CPoint(SIZE size) : POINT{size.cx, size.cy} {}

    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    void Offset(POINT pt) { Offset(pt.x, pt.y); }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }

    bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(POINT pt) const { return !(*this == pt); }
    void operator+=(SIZE size) { Offset(size); }
    void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
    void operator+=(POINT pt) { Offset(pt); }
    void operator-=(POINT pt) { Offset(-pt.x, -pt.y); }
    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator+(POINT pt) const { return CPoint(x + pt.x, y + pt.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
    // Subtracting a size gives a point, but subtracting a point gives a size: (7, 9) - (2, 4) is
    // the size (5, 5).
    CSize operator-(POINT pt) const; // the distance between two points
    CRect operator+(const RECT* rect) const;
    CRect operator-(const RECT* rect) const;
};

class CSize : public SIZE
{
public:
    CSize() : SIZE{0, 0} {}
    CSize(int initCX, int initCY) : SIZE{initCX, initCY} {}
    CSize(SIZE size) : SIZE(size) {}
    explicit CSize(POINT pt) : SIZE{pt.x, pt.y} {}

    bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const { return !(*this == size); }
    void operator+=(SIZE size)
    {
        cx += size.cx;
        cy += size.cy;
    }
    void operator-=(SIZE size)
    {
        cx -= size.cx;
        cy -= size.cy;
    }
    CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    CPoint operator+(POINT pt) const { return CPoint(cx + pt.x, cy + pt.y); }
    CPoint operator-(POINT pt) const { return CPoint(cx - pt.x, cy - pt.y); }
};

inline CSize CPoint::operator-(POINT pt) const
{
    return CSize(x - pt.x, y - pt.y);
}

class CRect : public RECT
{
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}
    // Dereferences at once, so the pointer must not be null.
    CRect(LPCRECT rect) : RECT(*rect) {}
    // The far corner is derived from the size: point (10, 20) with size (30, 40) gives {10, 20,
    // 40, 60}.
    CRect(POINT pt, SIZE size) : RECT{pt.x, pt.y, pt.x + size.cx, pt.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Right and bottom lie just outside the rectangle, so no 1 is added. The result is negative
    // when the sides are reversed; call NormalizeRect first if that can happen.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // As MFC: the corners are views of the rectangle's own members.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    // Works because right and bottom lie side by side like the x and y of a POINT. Giving CPoint a
    // data member or a virtual function would break all four corner accessors. Writing through the
    // reference changes the rectangle, and the reference lasts only as long as it does.
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // Integer division drops the fraction towards zero: sides 0 and 5 give 2, sides -3 and 0 give
    // -1.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Empty means no positive width or no positive height, whereas null means four zeros: {5, 5,
    // 5, 9} is empty but not null.
    bool IsRectEmpty() const { return ::IsRectEmpty(this) != FALSE; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The left and top edges count as inside, the right and bottom ones do not: {0, 0, 10, 10}
    // contains (0, 0) but not (10, 10).
    bool PtInRect(POINT pt) const { return ::PtInRect(this, pt) != FALSE; }

    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRect(POINT topLeft, POINT bottomRight)
    {
        ::SetRect(this, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() { ::SetRectEmpty(this); }

    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT pt) { ::OffsetRect(this, pt.x, pt.y); }
    void OffsetRect(SIZE size) { ::OffsetRect(this, size.cx, size.cy); }
    // Both opposite sides move, so the width grows by twice dx: {10, 10, 20, 20} inflated by 2, 3
    // becomes {8, 7, 22, 23}.
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(SIZE size) { ::InflateRect(this, size.cx, size.cy); }
    // The argument holds one amount per side, not coordinates: {1, 2, 3, 4} turns {10, 10, 20, 20}
    // into {9, 8, 23, 24}.
    void InflateRect(const RECT* rect)
    {
        left -= rect->left;
        top -= rect->top;
        right += rect->right;
        bottom += rect->bottom;
    }
    void InflateRect(int l, int t, int r, int b)
    {
        RECT rect{l, t, r, b};
        InflateRect(&rect);
    }
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(SIZE size) { ::InflateRect(this, -size.cx, -size.cy); }
    void DeflateRect(const RECT* rect)
    {
        left += rect->left;
        top += rect->top;
        right -= rect->right;
        bottom -= rect->bottom;
    }
    void DeflateRect(int l, int t, int r, int b)
    {
        RECT rect{l, t, r, b};
        DeflateRect(&rect);
    }
    // Treats each axis on its own: {30, 5, 10, 25} becomes {10, 5, 30, 25}, with top and bottom
    // untouched.
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // Overwrites this rectangle with the overlap and returns false when there is none, leaving it
    // empty.
    bool IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b) != FALSE; }
    // An empty source is ignored, so a default CRect can start a running union: {0, 0, 0, 0} with
    // {5, 5, 9, 9} gives {5, 5, 9, 9}.
    bool UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b) != FALSE; }

    bool operator==(const RECT& rect) const { return ::EqualRect(this, &rect) != FALSE; }
    bool operator!=(const RECT& rect) const { return !(*this == rect); }
    void operator+=(POINT pt) { OffsetRect(pt); }
    void operator+=(SIZE size) { OffsetRect(size); }
    void operator+=(const RECT* rect) { InflateRect(rect); }
    void operator-=(POINT pt) { OffsetRect(-pt.x, -pt.y); }
    void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
    void operator-=(const RECT* rect) { DeflateRect(rect); }
    // The success flag is dropped here; use IsRectEmpty afterwards to learn whether the two
    // overlapped.
    void operator&=(const RECT& rect) { ::IntersectRect(this, this, &rect); }
    void operator|=(const RECT& rect) { ::UnionRect(this, this, &rect); }
    CRect operator+(POINT pt) const
    {
        CRect r(*this);
        r.OffsetRect(pt);
        return r;
    }
    CRect operator-(POINT pt) const
    {
        CRect r(*this);
        r.OffsetRect(-pt.x, -pt.y);
        return r;
    }
    CRect operator+(SIZE size) const
    {
        CRect r(*this);
        r.OffsetRect(size);
        return r;
    }
    CRect operator-(SIZE size) const
    {
        CRect r(*this);
        r.OffsetRect(-size.cx, -size.cy);
        return r;
    }
    CRect operator+(const RECT* rect) const
    {
        CRect r(*this);
        r.InflateRect(rect);
        return r;
    }
    CRect operator-(const RECT* rect) const
    {
        CRect r(*this);
        r.DeflateRect(rect);
        return r;
    }
    CRect operator&(const RECT& rect) const
    {
        CRect r;
        ::IntersectRect(&r, this, &rect);
        return r;
    }
    CRect operator|(const RECT& rect) const
    {
        CRect r;
        ::UnionRect(&r, this, &rect);
        return r;
    }
};

// Moves a copy of the rectangle by this point, unlike CRect plus a RECT pointer, which inflates.
inline CRect CPoint::operator+(const RECT* rect) const
{
    CRect r(*rect);
    r.OffsetRect(x, y);
    return r;
}

// Moves the copy back by this point rather than subtracting the rectangle: (3, 4) - {10, 10, 20,
// 20} gives {7, 6, 17, 16}.
inline CRect CPoint::operator-(const RECT* rect) const
{
    CRect r(*rect);
    r.OffsetRect(-x, -y);
    return r;
}
