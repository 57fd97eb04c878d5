// The kernel's wall entity: a centre line (straight or an arc, by its
// bulge) with a width on either side, and the query of its two side curves.
#pragma once

#include "platform/kernel/kentities.h"
#include "platform/kernel/kgeom.h"

// The wall's geometry. The first side lies to the left of the centre
// line's direction of travel, the second to its right; each side runs in
// the centre line's direction.
class TWallData
{
public:
    TWallData() = default;
    TWallData(const AcGePoint3d& start, const AcGePoint3d& end, double leftWidth, double rightWidth,
              double bulge = 0.0);

    AcGePoint3d GetStartPoint() const { return m_ptStart; }
    AcGePoint3d GetEndPoint() const { return m_ptEnd; }
    void SetStartPoint(const AcGePoint3d& pt) { m_ptStart = pt; }
    void SetEndPoint(const AcGePoint3d& pt) { m_ptEnd = pt; }
    // tan(included angle / 4), as the host polyline has it; 0 for a straight wall
    double GetBulge() const { return m_dBulge; }
    double GetLeftWidth() const { return m_dLeftWidth; }
    double GetRightWidth() const { return m_dRightWidth; }
    // Negative widths are refused.
    void SetWidths(double leftWidth, double rightWidth);
    double GetThickness() const { return m_dLeftWidth + m_dRightWidth; }
    double GetWallHeight() const { return m_dHeight; }
    void SetWallHeight(double h) { m_dHeight = h; }

    // The two sides, each moved a further offset away from the centre
    // line. This wall has no joints to trim against, so the mode and the
    // flag (trimmed to the neighbours in the kernel's own drawing) change
    // nothing. Returns 0, with both sides empty, for a wall of zero length
    // or an arc side that would shrink to nothing; 1 otherwise.
    int GetSideCurve(LUGeCurveSegment& side1, LUGeCurveSegment& side2, double offset = 0.0, int mode = 0,
                     bool trimmed = true) const;
    // The sides as drawn without joints: the same as GetSideCurve here.
    int GetStandardCurve(LUGeCurveSegment& side1, LUGeCurveSegment& side2, double offset = 0.0,
                         int mode = 0) const;

protected:
    friend struct TWallDecls;
    AcGePoint3d m_ptStart{0, 0, 0};
    AcGePoint3d m_ptEnd{0, 0, 0};
    double m_dBulge = 0.0;
    double m_dLeftWidth = 120.0;
    double m_dRightWidth = 120.0;
    double m_dHeight = 3000.0;
};

class TDbWall : public TDbCurveEntity, public TWallData
{
    ACRX_DECLARE_MEMBERS(TDbWall)
public:
    TDbWall() = default;
    TDbWall(const AcGePoint3d& start, const AcGePoint3d& end, double leftWidth, double rightWidth,
            double bulge = 0.0);

    TWallData& GetWallData() { return *this; }
    const TWallData& GetWallData() const { return *this; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The two sides as lines or arcs.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
};
