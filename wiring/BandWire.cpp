#include "wiring/BandWire.h"

#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "toolkit/GeomUtil.h"
#include "toolkit/PlanAngles.h"

#include <algorithm>
#include <cmath>

namespace
{
bool IsPiOrMore(double angle)
{
    return static_cast<float>(angle) >= static_cast<float>(kPiF);
}
} // namespace

double BandAngleBelowPi(double angle)
{
    return IsPiOrMore(angle) ? angle - kPiExact : angle;
}

double GetWireWidth(TEntitySet wire)
{
    if (wire.Is(L"LWPOLYLINE"))
    {
        double width = 0.0;
        wire.GetData(40, width);
        return width;
    }
    if (wire.Is(L"ZOR_RECT"))
    {
        TAcDbObjectPtr<TDbRect> band(wire.GetId(), AcDb::kForRead);
        if (band)
            return std::min(band->GetLength(), band->GetWidth());
    }
    return 0.0;
}

void GetBandWireEdges(TEntitySet band, LUGeLine& e1, LUGeLine& e2)
{
    if (!band.Is(L"ZOR_RECT"))
        return;
    TAcDbObjectPtr<TDbRect> rect(band.GetId(), AcDb::kForRead);
    if (!rect)
        return;
    LUGeLine lower(rect->GetLowLeft(), rect->GetLowRight());
    LUGeLine upper(rect->GetUpLeft(), rect->GetUpRight());
    bool turned = IsPiOrMore(rect->GetAngle());
    e1 = turned ? upper : lower;
    e2 = turned ? lower : upper;
}

void BreakMWire(TEntitySet band, TADSGePoint3d p1, TADSGePoint3d p2)
{
    LUGeLine e1, e2;
    GetBandWireEdges(band, e1, e2);
    TAcDbObjectPtr<TDbRect> rect(band.GetId(), AcDb::kForWrite);
    if (!rect)
        return;
    const TADSGePoint3d c = rect->GetCenter();
    const double a = rect->GetLength();
    const double w = std::min(rect->GetLength(), rect->GetWidth());
    const double t = BandAngleBelowPi(rect->GetAngle());

    const LUGeLine l1(PolarPoint(p1, t - kHalfPiF, w), PolarPoint(p1, t + kHalfPiF, w));
    const LUGeLine l2(PolarPoint(p2, t - kHalfPiF, 2 * w), PolarPoint(p2, t + kHalfPiF, 2 * w));
    TADSGePoint3d i1, i2;
    if (e1.Intersection(l1, i1) != 1 || e1.Intersection(l2, i2) != 1)
        return;
    // Positions along the band, from its centre, in the direction t.
    const double ux = std::cos(t), uy = std::sin(t);
    auto at = [&](double d) { return TADSGePoint3d(c.x + ux * d, c.y + uy * d, c.z); };
    // Both cuts are measured from the band's end against t, the end that
    // stays.
    const TADSGePoint3d start = at(-a / 2);
    auto from = [&](const TADSGePoint3d& pt) { return (pt.x - start.x) * ux + (pt.y - start.y) * uy; };
    const double m = std::min(from(i1), from(i2));
    const double gap = i1.DistanceTo(i2);
    // A first cut outside the band would leave it of no or negative length,
    // or lengthen it.
    if (!(m > 0 && m < a))
        return;
    rect->SetLength(m);
    rect->SetCenter(at(-(a - m) / 2));
    const double rest = a - m - gap;
    // The far piece is the band again (layer, colour, line type, labels),
    // from the end of the gap to the band's former end.
    AcRxObject* copy = rest > 0 && w > 0 ? rect->clone() : nullptr;
    rect.Close();
    TDbRect* far = TDbRect::cast(copy);
    if (!far)
    {
        delete copy;
        return;
    }
    far->SetLength(rest);
    far->SetCenter(at(a / 2 - rest / 2));
    if (far->AddToCSpace(1).isNull())
        delete far;
}
