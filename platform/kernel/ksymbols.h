// The kernel's symbols carrying a text: arrow, elevation mark, drawing
// index, and the wire dimensions. Like the classes of kentities.h each
// declares its DXF data once.
#pragma once

#include "platform/kernel/kentities.h"

#include <string>

class AcDbLine;

// ------------------------------------------------------------------ symbols

// A symbol carrying a text: text (group 1), style (7), text height in
// paper units (40), location (10) and rotation (50).
class TDbSymbWithText : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbSymbWithText)
public:
    const wchar_t* GetText() const { return m_sText.c_str(); }
    void SetText(const wchar_t* text) { m_sText = text ? text : L""; }
    AcDbObjectId GetTextStyleId() const;
    double GetTextHeight(int flag = 1) const { return ToWorld(m_dTextHeight, flag); }
    // Heights not above zero are refused.
    void SetTextHeight(double h, int flag = 1);
    AcGePoint3d GetLocation() const { return m_ptLocation; }
    void SetLocation(const AcGePoint3d& pt) { m_ptLocation = pt; }
    double GetRotation() const { return m_dRotation; }
    void SetRotation(double a) { m_dRotation = a; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

protected:
    // The text rows (split at line breaks) as host texts, the first row's
    // base line at start and each next row one and a half heights lower,
    // along the rotation.
    void AppendTextRows(AcDbVoidPtrArray& out, const AcGePoint3d& start) const;
    // A piece between two points in the symbol's own frame (location at
    // the origin, x along the rotation, lengths in paper units).
    AcDbLine* Line(double x1, double y1, double x2, double y2) const;
    AcGePoint3d Local(double x, double y) const;

private:
    friend struct TEntityDecls2;
    std::wstring m_sText;
    zhost::SymbolRef m_style{zhost::SymbolRef::kTextStyle};
    double m_dTextHeight = 3.5; // paper units
    AcGePoint3d m_ptLocation{0, 0, 0};
    double m_dRotation = 0.0;
};

// An arrow from the location along the rotation, its text above the shaft.
class TDbSymbArrow : public TDbSymbWithText
{
    ACRX_DECLARE_MEMBERS(TDbSymbArrow)
public:
    // The shaft length in paper units, above zero.
    double GetLength(int flag = 1) const { return ToWorld(m_dLength, flag); }
    void SetLength(double l, int flag = 1);
    // Shaft, the two barbs, then the text.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    double m_dLength = 10.0;
};

// An elevation mark: a triangle whose tip is the location, a base line,
// and the elevation text (may hold several rows) above it.
class TDbSymbElevation : public TDbSymbWithText
{
    ACRX_DECLARE_MEMBERS(TDbSymbElevation)
public:
    // The three triangle sides and the base line, then one text per row.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
};

// A drawing index: a circle about the location (the centre) with the text
// in it.
class TDbSymbDrawingIndex : public TDbSymbWithText
{
    ACRX_DECLARE_MEMBERS(TDbSymbDrawingIndex)
public:
    AcGePoint3d GetCenter() const { return GetLocation(); }
    void SetCenter(const AcGePoint3d& pt) { SetLocation(pt); }
    double GetRadius(int flag = 1) const { return ToWorld(m_dRadius, flag); }
    // Radii not above zero are refused.
    void SetRadius(double r, int flag = 1);

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // The circle, then the text.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    double m_dRadius = 5.0; // paper units
};

// ------------------------------------------------------------------ wire dimensions

// The mark drawn across a run of wires: a tick line from start to end with
// the text beside its middle. Its text height setter works in drawing
// units, as the dimension's user sizes it from the drawing scale.
class TWireDim : public TDbSymbWithText
{
    ACRX_DECLARE_MEMBERS(TWireDim)
public:
    AcGePoint3d GetStartPoint() const { return m_ptStart; }
    void SetStartPoint(const AcGePoint3d& pt) { m_ptStart = pt; }
    AcGePoint3d GetEndPoint() const { return m_ptEnd; }
    void SetEndPoint(const AcGePoint3d& pt) { m_ptEnd = pt; }
    // Text height in drawing units; the object must be open for write, and
    // heights not above zero are refused (eInvalidInput).
    double GetHeight() const { return GetTextHeight(0); }
    Acad::ErrorStatus SetHeight(double h);

    // Lower-left and upper-right corner of the extents; false when there
    // are none.
    bool GetExtend(AcGePoint3d& minPt, AcGePoint3d& maxPt) const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The tick line, then the text rows from the tick's end.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    AcGePoint3d m_ptStart{0, 0, 0};
    AcGePoint3d m_ptEnd{0, 0, 0};
};

// A wire dimension over several runs; the text is shown only when its text
// flag is set.
class TMutiWireDim : public TWireDim
{
    ACRX_DECLARE_MEMBERS(TMutiWireDim)
public:
    bool GetTextFlag() const { return m_bTextFlag; }
    void SetTextFlag(bool on) { m_bTextFlag = on; }
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    bool m_bTextFlag = true;
};
