// The drag jig with which the electrical module places a wire: a line from
// a fixed start to the cursor, optionally pinned to a direction, or an arc
// from a fixed start to a fixed end through the cursor. The preview is
// never in the drawing; the owner reads the points and draws the wire.
#pragma once

#include "platform/kernel/tpoint.h"
#include "platform/utility/symbedjig.h"

class AcDbArc;
class AcDbLine;

class TWireEdJig : public TSymbEdJig
{
public:
    // The arc form.
    TWireEdJig(TADSGePoint3d start, TADSGePoint3d end);
    // The line form.
    explicit TWireEdJig(TADSGePoint3d start);
    // A copy gets its own preview entity.
    TWireEdJig(const TWireEdJig& other);
    TWireEdJig& operator=(const TWireEdJig& other);
    ~TWireEdJig() override;

    bool update() override;
    AcDbEntity* entity() const override;
    int DoIt(int* keyword) override;
    DragStatus GetPoint(TADSGePoint3d& point) override;

    // Line form only.
    void SetStartPoint(TADSGePoint3d start);
    // The drag point put on the fixed direction, or on its opposite ray
    // when the cursor is behind the start.
    TADSGePoint3d GetCorrectPt();

    int m_nArc = 0;
    TADSGePoint3d m_ptUsed;
    TADSGePoint3d m_ptSpare1;
    TADSGePoint3d m_ptSpare2;
    AcDbArc* m_pArc = nullptr;
    AcDbLine* m_pLine = nullptr;
    double m_dSpare = 0.0;
    TADSGePoint3d m_ptStart;
    TADSGePoint3d m_ptEnd;
    // Above 0.0 the line is pinned to this direction; 0.0 or below: free.
    double m_dAngle = 0.0;
    // The line form's rubber band starts here; the origin means none.
    TADSGePoint3d m_ptBase;

private:
    void CopyPreview(const TWireEdJig& other);
    void DeletePreview();
};
