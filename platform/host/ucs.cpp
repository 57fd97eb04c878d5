#include "platform/host/ucs.h"

#include "platform/host/docman.h"

#include <cmath>

namespace
{
AcGeMatrix3d& fallbackUcs()
{
    // Without a document there is still one current UCS.
    static AcGeMatrix3d m;
    return m;
}

AcGeMatrix3d& currentUcs()
{
    AcApDocument* doc = curDoc();
    return doc ? doc->state().ucs : fallbackUcs();
}

double viewTwist()
{
    AcApDocument* doc = curDoc();
    return doc ? doc->state().view.twist : 0.0;
}

// System code to world.
bool toWorld(int code, AcGeMatrix3d& m)
{
    switch (code)
    {
    case 0:
        m = AcGeMatrix3d::kIdentity;
        return true;
    case 1:
        m = currentUcs();
        return true;
    case 2:
        // Plan view of the current UCS turned by the view twist: display X
        // is the UCS X axis rotated by -twist about the UCS Z axis.
        m = currentUcs() * AcGeMatrix3d::rotation(-viewTwist(), AcGeVector3d::kZAxis);
        return true;
    default:
        return false;
    }
}

bool systemToWorld(const resbuf* rb, AcGeMatrix3d& m)
{
    if (!rb)
        return false;
    if (rb->restype == RTSHORT)
        return toWorld(rb->resval.rint, m);
    if (rb->restype == RT3DPOINT)
    {
        AcGeVector3d n(rb->resval.rpoint[X], rb->resval.rpoint[Y], rb->resval.rpoint[Z]);
        if (n.length() < 1e-12)
            return false;
        m = zhost::ecsToWorld(n);
        return true;
    }
    return false;
}
} // namespace

int acedGetCurrentUCS(AcGeMatrix3d& ucsToWorld)
{
    ucsToWorld = currentUcs();
    return Acad::eOk;
}

int acedSetCurrentUCS(const AcGeMatrix3d& ucsToWorld)
{
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    ucsToWorld.getCoordSystem(o, x, y, z);
    const double tol = 1e-9;
    bool unit =
        std::fabs(x.length() - 1) < tol && std::fabs(y.length() - 1) < tol && std::fabs(z.length() - 1) < tol;
    bool perpendicular = std::fabs(x.dotProduct(y)) < tol && std::fabs(y.dotProduct(z)) < tol &&
                         std::fabs(z.dotProduct(x)) < tol;
    // Right-handed: a mirrored system is no UCS.
    bool rightHanded = x.crossProduct(y).dotProduct(z) > 0;
    if (!unit || !perpendicular || !rightHanded)
        return Acad::eInvalidInput;
    currentUcs() = ucsToWorld;
    return Acad::eOk;
}

int acedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result)
{
    if (!pt || !result)
        return RTERROR;
    AcGeMatrix3d fromW, toW;
    if (!systemToWorld(from, fromW) || !systemToWorld(to, toW))
        return RTERROR;
    AcGeMatrix3d m = toW.inverse() * fromW;
    AcGePoint3d p(pt[X], pt[Y], pt[Z]);
    AcGePoint3d r;
    if (disp)
    {
        AcGeVector3d v = m * AcGeVector3d(p.x, p.y, p.z);
        r = AcGePoint3d(v.x, v.y, v.z);
    }
    else
        r = m * p;
    result[X] = r.x;
    result[Y] = r.y;
    result[Z] = r.z;
    return RTNORM;
}

namespace zhost
{
bool transMatrix(int fromCode, int toCode, AcGeMatrix3d& m)
{
    AcGeMatrix3d fromW, toW;
    if (!toWorld(fromCode, fromW) || !toWorld(toCode, toW))
        return false;
    m = toW.inverse() * fromW;
    return true;
}

AcGeMatrix3d ecsToWorld(const AcGeVector3d& normal)
{
    AcGeVector3d n = normal.normal();
    // The arbitrary axis rule: near the world Z axis the X axis comes from
    // world Y, elsewhere from world Z.
    const double limit = 1.0 / 64.0;
    AcGeVector3d ax = (std::fabs(n.x) < limit && std::fabs(n.y) < limit)
                          ? AcGeVector3d::kYAxis.crossProduct(n)
                          : AcGeVector3d::kZAxis.crossProduct(n);
    ax = ax.normal();
    AcGeVector3d ay = n.crossProduct(ax).normal();
    return AcGeMatrix3d::coordSystem(AcGePoint3d::kOrigin, ax, ay, n);
}
} // namespace zhost
