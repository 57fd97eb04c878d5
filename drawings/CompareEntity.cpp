/*
 * Builds entity signatures and decides whether two of them are equal. Each constructor sets the
 * kind and fills only the fields that kind uses, and the comparison reads just those fields. A new
 * kind therefore needs both a constructor and a case in the comparison, or it equals nothing.
 */
#include "drawings/CompareEntity.h"

#include <cmath>

namespace
{
// Two text heights closer than this are one height: drawings saved by
// different programs round the same height differently.
constexpr double kHeightTol = 0.001;
} // namespace

// The curve is kept in m_seg, and that member is what gets compared; the base part is merely
// constructed.
TCompareEntity::TCompareEntity(const LUGeCurveSegment& seg) : LUGeCurveSegment(1), m_seg(seg), m_nKind(kCurve)
{
}

TCompareEntity::TCompareEntity(TADSGePoint3d pos) : LUGeCurveSegment(1), m_nKind(kPoint), m_ptPos(pos) {}

TCompareEntity::TCompareEntity(TADSGePoint3d c0, TADSGePoint3d c1, TADSGePoint3d c2, TADSGePoint3d c3)
    : LUGeCurveSegment(1), m_nKind(kSolid), m_pt1(c0), m_pt2(c1), m_pt3(c2), m_pt4(c3)
{
}

TCompareEntity::TCompareEntity(TADSGePoint3d pos, double height, const CString& text)
    : LUGeCurveSegment(1), m_nKind(kText), m_ptPos(pos), m_strText(text), m_dHeight(height)
{
}

TCompareEntity::TCompareEntity(TADSGePoint3d dimLine, TADSGePoint3d ext1, TADSGePoint3d ext2,
                               const CString& text)
    : LUGeCurveSegment(1), m_nKind(kAlignedDim), m_pt1(dimLine), m_pt2(ext1), m_pt3(ext2), m_strText(text)
{
}

TCompareEntity::TCompareEntity(const TCompareEntity& other) = default;

TCompareEntity::~TCompareEntity() = default;

bool TCompareEntity::IsSameAs(const TCompareEntity& other) const
{
    if (m_nKind != other.m_nKind)
        return false;
    switch (m_nKind)
    {
    case kCurve:
        return m_seg == other.m_seg;
    case kPoint:
        return m_ptPos == other.m_ptPos;
    case kSolid:
        // Corners are compared place by place, so the same outline with its corners in another
        // order is a different solid.
        return m_pt1 == other.m_pt1 && m_pt2 == other.m_pt2 && m_pt3 == other.m_pt3 && m_pt4 == other.m_pt4;
    case kText:
        // The height difference must be strictly below the tolerance: 2.5 and 2.5004 match, 2.5
        // and 2.502 do not.
        return m_ptPos == other.m_ptPos && m_strText == other.m_strText &&
               std::fabs(m_dHeight - other.m_dHeight) < kHeightTol;
    case kAlignedDim:
        return m_pt1 == other.m_pt1 && m_pt2 == other.m_pt2 && m_pt3 == other.m_pt3 &&
               m_strText == other.m_strText;
    default:
        return false;
    }
}
