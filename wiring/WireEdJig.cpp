/*
 * Drags a wire preview that is either a line or an arc, with m_nArc choosing the form. GetPoint
 * asks the host for the cursor with a rubber band that suits the form; update takes the drag
 * point, puts it on the fixed direction if one is set, and reshapes the preview that entity hands
 * out. The point used last stays in m_ptUsed. The preview entities belong to the jig, so copying,
 * assigning and destroying go through CopyPreview and DeletePreview.
 */
#include "wiring/WireEdJig.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/kgeom.h"
#include "toolkit/GeomUtil.h"
#include "toolkit/PickHelpers.h"

namespace
{
constexpr int kPreviewColor = 1;

TADSGePoint3d MidPoint(const TADSGePoint3d& a, const TADSGePoint3d& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

bool IsUnset(const TADSGePoint3d& p)
{
    return p.x == 0.0 && p.y == 0.0 && p.z == 0.0;
}
} // namespace

TWireEdJig::TWireEdJig(TADSGePoint3d start, TADSGePoint3d end) : m_nArc(1), m_ptStart(start), m_ptEnd(end)
{
    // Three points on the chord make no arc: any start serves, the first
    // update replaces it.
    const LUGeArc arc(start, MidPoint(start, end), end);
    m_pArc = arc.IsValid() ? new AcDbArc(arc.Center(), arc.Radius(), arc.StartAngle(), arc.EndAngle())
                           : new AcDbArc(start, 0.0, 0.0, 0.0);
    m_pArc->setColorIndex(kPreviewColor);
}

TWireEdJig::TWireEdJig(TADSGePoint3d start) : m_nArc(0), m_ptStart(start)
{
    m_pLine = new AcDbLine(start, start);
    m_pLine->setColorIndex(kPreviewColor);
}

TWireEdJig::TWireEdJig(const TWireEdJig& other)
    : TSymbEdJig(other), m_nArc(other.m_nArc), m_ptUsed(other.m_ptUsed), m_ptSpare1(other.m_ptSpare1),
      m_ptSpare2(other.m_ptSpare2), m_dSpare(other.m_dSpare), m_ptStart(other.m_ptStart),
      m_ptEnd(other.m_ptEnd), m_dAngle(other.m_dAngle), m_ptBase(other.m_ptBase)
{
    CopyPreview(other);
}

TWireEdJig& TWireEdJig::operator=(const TWireEdJig& other)
{
    // Without this test DeletePreview would destroy the very entities CopyPreview is about to
    // read.
    if (this == &other)
        return *this;
    TSymbEdJig::operator=(other);
    m_nArc = other.m_nArc;
    m_ptUsed = other.m_ptUsed;
    m_ptSpare1 = other.m_ptSpare1;
    m_ptSpare2 = other.m_ptSpare2;
    m_dSpare = other.m_dSpare;
    m_ptStart = other.m_ptStart;
    m_ptEnd = other.m_ptEnd;
    m_dAngle = other.m_dAngle;
    m_ptBase = other.m_ptBase;
    // CopyPreview overwrites the pointers without deleting and sets just the form the source has,
    // so the old preview must go first and both pointers must be null.
    DeletePreview();
    CopyPreview(other);
    return *this;
}

TWireEdJig::~TWireEdJig()
{
    DeletePreview();
}

// Each jig owns its preview: sharing one would delete it twice.
void TWireEdJig::CopyPreview(const TWireEdJig& other)
{
    if (other.m_pArc)
    {
        m_pArc = new AcDbArc(other.m_pArc->center(), other.m_pArc->radius(), other.m_pArc->startAngle(),
                             other.m_pArc->endAngle());
        m_pArc->setColorIndex(kPreviewColor);
    }
    if (other.m_pLine)
    {
        m_pLine = new AcDbLine(other.m_pLine->startPoint(), other.m_pLine->endPoint());
        m_pLine->setColorIndex(kPreviewColor);
    }
}

void TWireEdJig::DeletePreview()
{
    delete m_pArc;
    m_pArc = nullptr;
    delete m_pLine;
    m_pLine = nullptr;
}

AcEdJig::DragStatus TWireEdJig::GetPoint(TADSGePoint3d& point)
{
    AcGePoint3d p = point;
    DragStatus st;
    // The arc's rubber band starts at the middle of its chord; a line has one only while m_ptBase
    // is set.
    if (m_nArc == 1)
        st = acquirePoint(p, MidPoint(m_ptStart, m_ptEnd));
    else if (IsUnset(m_ptBase))
        st = acquirePoint(p);
    else
        st = acquirePoint(p, m_ptBase);
    point = p;
    return st;
}

bool TWireEdJig::update()
{
    m_ptUsed = GetPickPoint();
    if (m_nArc == 1)
    {
        // A cursor on the chord gives no arc: the last good one stays.
        const LUGeArc arc(m_ptStart, m_ptUsed, m_ptEnd);
        if (m_pArc && arc.IsValid())
        {
            m_pArc->setCenter(arc.Center());
            m_pArc->setStartAngle(arc.StartAngle());
            m_pArc->setEndAngle(arc.EndAngle());
            m_pArc->setRadius(arc.Radius());
        }
        return true;
    }
    if (m_dAngle > 0.0)
        m_ptUsed = GetCorrectPt();
    if (m_pLine)
        m_pLine->setEndPoint(m_ptUsed);
    return true;
}

AcDbEntity* TWireEdJig::entity() const
{
    if (m_nArc == 1)
        return m_pArc;
    return m_pLine;
}

int TWireEdJig::DoIt(int* keyword)
{
    return TSymbEdJig::DoIt(keyword);
}

void TWireEdJig::SetStartPoint(TADSGePoint3d start)
{
    if (m_nArc == 1)
        return;
    // Just the start moves here; the far end of the preview follows at the next update.
    m_ptStart = start;
    if (m_pLine)
        m_pLine->setStartPoint(start);
}

TADSGePoint3d TWireEdJig::GetCorrectPt()
{
    const TADSGePoint3d cursor = GetPickPoint();
    if (!(m_dAngle > 0.0))
        return cursor;
    // Clears the rubber band's base, so the next GetPoint of a pinned line asks without a base
    // point.
    m_ptBase = TADSGePoint3d();
    TADSGePoint3d s = m_ptStart;
    s.z = 0.0;
    // Folded into one turn, so that behind the start means the same for
    // every fixed direction.
    const double d = NormalizeAngle(PolarAngle(s, cursor) - m_dAngle);
    // The cursor's distance is kept, not its foot on the direction. From (0, 0) with the direction
    // at 90 degrees, a cursor at (3, 4) gives (0, 5), while one at (3, -4) lies behind the start
    // and gives (0, -5).
    const double r = (cursor - s).length();
    if (d > kHalfPiF && d < kThreeHalfPiF)
        return PolarPoint(m_ptStart, m_dAngle, -r);
    return PolarPoint(m_ptStart, m_dAngle, r);
}
