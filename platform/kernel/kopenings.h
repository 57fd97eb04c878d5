// Doors and windows: an opening's size, the numbered symbol they share,
// the opening in a wall and the window round a wall corner. Like the
// classes of kentities.h each declares its DXF data once.
#pragma once

#include "platform/kernel/kentities.h"

#include <string>

// ------------------------------------------------------------------ openings

// What an opening's size is: width along the wall, height, and the
// thickness of the wall it sits in, all in drawing units.
class TOpeningData
{
public:
    double GetWidth() const { return m_dWidth; }
    void SetWidth(double w) { m_dWidth = w; }
    double GetHeight() const { return m_dHeight; }
    void SetHeight(double h) { m_dHeight = h; }
    // The whole thickness of the wall (flag 1); flag 0 gives half of it,
    // the distance from the wall's axis to either face.
    double GetWallThickness(int flag = 1) const { return flag ? m_dWallThickness : m_dWallThickness / 2.0; }
    void SetWallThickness(double t) { m_dWallThickness = t; }

private:
    friend struct TEntityDecls2;
    double m_dWidth = 900.0;
    double m_dHeight = 2100.0;
    double m_dWallThickness = 240.0;
};

// A door or window number and whether it is shown.
class TDbNumberedSymb : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbNumberedSymb)
public:
    const wchar_t* GetNumber() const { return m_sNumber.c_str(); }
    // The number's setters need the object open for write.
    Acad::ErrorStatus SetNumber(const wchar_t* number);
    bool GetShowNumber() const { return m_bShowNumber; }
    Acad::ErrorStatus SetShowNumber(bool show);
    double GetNumberHeight(int flag = 1) const { return ToWorld(m_dNumberHeight, flag); }

protected:
    // The number as a host text centred at pt along angle, when it is
    // shown and not empty.
    void AppendNumber(AcDbVoidPtrArray& out, const AcGePoint3d& pt, double angle) const;

private:
    friend struct TEntityDecls2;
    std::wstring m_sNumber;
    bool m_bShowNumber = true;
    double m_dNumberHeight = 3.5; // paper units
};

// A door or window in a wall: its centre on the wall's axis, the wall's
// direction, its size, the block drawing it (group 2) and two further
// block definitions (the plan and elevation pieces).
class TDbOpening : public TDbNumberedSymb
{
    ACRX_DECLARE_MEMBERS(TDbOpening)
public:
    const TOpeningData& GetOpeningData() const { return m_data; }
    void SetOpeningData(const TOpeningData& data) { m_data = data; }
    std::wstring GetBlockName() const { return m_block.name(); }
    void SetBlockName(const wchar_t* name) { m_block.setName(name ? name : L""); }
    AcGePoint3d GetPosition() const { return m_ptPosition; }
    void SetPosition(const AcGePoint3d& pt) { m_ptPosition = pt; }
    double GetAngle() const { return m_dAngle; }
    void SetAngle(double a) { m_dAngle = a; }

    AcDbObjectId GetFirstBlockId() const { return m_firstBlock; }
    // The block setters need the object open for write.
    Acad::ErrorStatus SetFirstBlockId(AcDbObjectId id);
    AcDbObjectId GetSecondBlockId() const { return m_secondBlock; }
    Acad::ErrorStatus SetSecondBlockId(AcDbObjectId id);

    // The four corners of the opening's cut in the wall (width by wall
    // thickness), counter-clockwise from the lower left in its own frame.
    void GetOutline(AcGePoint3d corners[4]) const;

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The cut's outline as four lines, then the number.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    TOpeningData m_data;
    zhost::SymbolRef m_block{zhost::SymbolRef::kBlock};
    AcGePoint3d m_ptPosition{0, 0, 0};
    double m_dAngle = 0.0;
    AcDbObjectId m_firstBlock;
    AcDbObjectId m_secondBlock;
};

// A window turning round a wall corner: the corner point and the two legs'
// ends.
class TDbCornerWin : public TDbNumberedSymb
{
    ACRX_DECLARE_MEMBERS(TDbCornerWin)
public:
    void SetCorner(const AcGePoint3d& pt) { m_ptCorner = pt; }
    void SetFirstEnd(const AcGePoint3d& pt) { m_ptFirst = pt; }
    AcGePoint3d GetSecondEnd() const { return m_ptSecond; }
    void SetSecondEnd(const AcGePoint3d& pt) { m_ptSecond = pt; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The two legs as lines, then the number at the corner.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    AcGePoint3d m_ptCorner{0, 0, 0};
    AcGePoint3d m_ptFirst{0, 0, 0};
    AcGePoint3d m_ptSecond{0, 0, 0};
};
