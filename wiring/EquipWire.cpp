#include "wiring/EquipWire.h"

#include "platform/host/geometry.h"
#include "platform/kernel/tpoint.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/GeomUtil.h"
#include "wiring/Wire.h"
#include "wiring/WireFind.h"
#include "wiring/WireKinds.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// The labels copied from the model wire, in the order they are written;
// the weak-current number stays with its own wire.
constexpr EWireLabel kCopied[] = {kLabelLineNum, kLabelType, kLabelConduit, kLabelMethod,
                                  kLabelPlace,   kLabelArea, kLabelNorm};
// Length of the direction the lamp's tube is tested against.
constexpr double kAxisLength = 50.0;

bool Contains(const CString& name, const wchar_t* word)
{
    return name.Find(word) >= 0;
}

double PlanDistance(const TADSGePoint3d& a, const TADSGePoint3d& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The lamp's tube: the two of its connection points on its axis through
// the insertion point that lie farthest apart; a single point when no pair
// is apart.
struct STube
{
    TADSGePoint3d centre;
    TADSGePoint3d a, b;

    STube(TEntitySet lamp, const TADSGePointList& points)
    {
        double angle = 0.0;
        lamp.GetData(10, centre);
        lamp.GetData(50, angle);
        const AcGeVector3d axis = PolarPoint(centre, angle, kAxisLength) - centre;
        double farthest = 0.0;
        for (int i = 0; i < points.Length(); ++i)
        {
            if (!(points[i] - centre).isParallelTo(axis))
                continue;
            for (int j = i; j < points.Length(); ++j)
            {
                if (!(points[j] - centre).isParallelTo(axis))
                    continue;
                const double d = PlanDistance(points[i], points[j]);
                if (d > farthest)
                {
                    farthest = d;
                    a = points[i];
                    b = points[j];
                }
            }
        }
    }

    // Whether the tube's point nearest to p lies between its ends.
    bool BesideTube(const TADSGePoint3d& p) const
    {
        const AcGeVector3d ab = b - a;
        const double len2 = ab.dotProduct(ab);
        TADSGePoint3d nearest = a;
        if (len2 > 0.0)
        {
            const double t = std::clamp((p - a).dotProduct(ab) / len2, 0.0, 1.0);
            nearest = a + ab * t;
        }
        const AcGePoint3d n = nearest;
        return !n.isEqualTo(a) && !n.isEqualTo(b);
    }
};

double ScaledRadius(TEntitySet block, double radius)
{
    double scale = 1.0;
    block.GetData(41, scale);
    return radius * std::fabs(scale);
}
} // namespace

int DrawPLineWireBy2Equip(TEntitySet wire, TEntitySet firstEquip, TEntitySet secondEquip)
{
    CWire model(wire);
    const CString layer = model.GetWireLayer();
    const CString lineType = model.GetLineType();
    const double width = model.GetLineThick();
    CString labels[std::size(kCopied)];
    for (size_t i = 0; i < std::size(kCopied); ++i)
        labels[i] = ReadXdata(wire, WireLabelApp(kCopied[i]));

    const CString name1 = GetAttrib(firstEquip, L"A", 1);
    const CString name2 = GetAttrib(secondEquip, L"A", 1);
    TADSGePointList points1, points2;
    double r1 = 0.0, r2 = 0.0;
    const int circle1 = GetEquipPoint(firstEquip, points1, r1);
    const int circle2 = GetEquipPoint(secondEquip, points2, r2);

    int lamp = 0;
    if (Contains(name2, L"开关") && Contains(name1, L"荧光灯"))
        lamp = 1;
    else if (Contains(name1, L"开关") && Contains(name2, L"荧光灯"))
        lamp = 2;
    const STube tube(lamp == 1 ? firstEquip : secondEquip, lamp == 1 ? points1 : points2);
    r1 = ScaledRadius(firstEquip, r1);
    r2 = ScaledRadius(secondEquip, r2);

    // Found by flag: a connection point at the origin is wired like any other.
    bool found = false;
    double best = -1.0;
    TADSGePoint3d p1, p2;
    for (int i = 0; i < points1.Length(); ++i)
    {
        TADSGePoint3d p = points1[i];
        for (int j = 0; j < points2.Length(); ++j)
        {
            TADSGePoint3d q = points2[j];
            if (lamp == 1 && tube.BesideTube(q))
                p = tube.centre;
            if (lamp == 2 && tube.BesideTube(p))
                q = tube.centre;
            const double d = (p - q).length();
            if (!(best < 0.0 || (best > 0.0 && d < best)))
                continue;
            best = d;
            found = true;
            p1 = p;
            p2 = q;
            if (circle1)
                p1 = PolarPoint(p1, PolarAngle(p1, p2), r1);
            if (circle2)
                p2 = PolarPoint(p2, PolarAngle(p2, p1), r2);
        }
    }
    if (!found)
        return 0;

    TEntitySet before;
    before.GetLast();
    CWire::DrawLineWire(p1, p2, layer, lineType, width);
    TEntitySet drawn;
    // Labels go only on a wire this call added.
    if (!drawn.GetLast() || drawn == before)
        return 0;
    for (size_t i = 0; i < std::size(kCopied); ++i)
        WriteXdata(drawn, WireLabelApp(kCopied[i]), labels[i]);
    return 1;
}
