// The signature of one entity of a compared drawing: the few geometric
// facts that decide whether the entity also stands in the other drawing.
// Equality is exact apart from the text-height tolerance and the kernel's
// own point and segment tolerance; there is no near match.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"

#include "platform/mfc/afx.h"

class TCompareEntity : public LUGeCurveSegment
{
public:
    enum Kind
    {
        kCurve = 0,
        kPoint = 1,
        kSolid = 2,
        kText = 3,
        kAlignedDim = 4,
    };

    // A line, arc or circle.
    explicit TCompareEntity(const LUGeCurveSegment& seg);
    // A point's position.
    explicit TCompareEntity(TADSGePoint3d pos);
    // A solid's corners 0, 1, 2, 3 in the entity's own order.
    TCompareEntity(TADSGePoint3d c0, TADSGePoint3d c1, TADSGePoint3d c2, TADSGePoint3d c3);
    // A single-line text.
    TCompareEntity(TADSGePoint3d pos, double height, const CString& text);
    // An aligned dimension: the dimension-line point, the two
    // extension-line points and the dimension text.
    TCompareEntity(TADSGePoint3d dimLine, TADSGePoint3d ext1, TADSGePoint3d ext2, const CString& text);
    TCompareEntity(const TCompareEntity& other);
    TCompareEntity& operator=(const TCompareEntity& other) = default;
    ~TCompareEntity() override;

    // this from drawing 1, other from drawing 2.
    bool IsSameAs(const TCompareEntity& other) const;

    LUGeCurveSegment m_seg{1};
    int m_nKind = kCurve;
    TADSGePoint3d m_ptPos;
    TADSGePoint3d m_pt1;
    TADSGePoint3d m_pt2;
    TADSGePoint3d m_pt3;
    TADSGePoint3d m_pt4;
    CString m_strText;
    // Only a text's height means anything; it starts at 0 so that copying
    // any signature reads a set value.
    double m_dHeight = 0.0;
    AcDbObjectId m_id;
};
