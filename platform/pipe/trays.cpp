/*
 * Draws cable trays, ducts and fittings as closed outlines of four lines and declares their DXF
 * data. BandCorners works out the corners from a start, an end and a width, and AppendOutline
 * joins them into lines with the owner's properties. A fitting uses the same path with its
 * position as both ends, which gives a square. The DXF declarations are built during static
 * initialization and registered by class, with the run's shared data declared once on the base.
 */
#include "platform/pipe/trays.h"

#include "platform/host/curves.h"
#include "platform/host/dxfattr.h"
#include "platform/pipe/pipeents.h"

#include <array>

ACRX_NO_CONS_DEFINE_MEMBERS(TDbBandRun, AcDbEntity)
ACRX_DXF_DEFINE_MEMBERS(TDbECabletry, TDbBandRun, L"ZOR_CABLETRY")
ACRX_DXF_DEFINE_MEMBERS(TDbEFitting, AcDbEntity, L"ZOR_EFITTING")
ACRX_DXF_DEFINE_MEMBERS(TDbHvacDuct, TDbBandRun, L"ZOR_DBHVACDUCT")

namespace
{
// The corners of a band in order round it; a run of no length is a
// square of the width about its start, so that it still shows.
std::array<AcGePoint3d, 4> BandCorners(const AcGePoint3d& start, const AcGePoint3d& end, double width)
{
    AcGeVector3d along = end - start;
    // Length and direction are measured in plan, so a run between two points one above the other
    // counts as having no length. The corners still take the z of the end they belong to.
    along.z = 0;
    // The tolerance also keeps a nearly zero vector from being normalized below, where it would
    // give no usable direction.
    if (along.length() < 1e-9)
    {
        const double h = width / 2;
        return {start + AcGeVector3d(-h, -h, 0), start + AcGeVector3d(h, -h, 0),
                start + AcGeVector3d(h, h, 0), start + AcGeVector3d(-h, h, 0)};
    }
    // Turning the direction a quarter to the left gives the side offset. From (0, 0) to (1000, 0)
    // with width 200, across is (0, 100) and the corners are (0, -100), (1000, -100), (1000, 100)
    // and (0, 100). This order runs round the band, so that neighbouring corners form its sides.
    AcGeVector3d across = AcGeVector3d(-along.y, along.x, 0).normal() * (width / 2);
    return {start - across, end - across, end + across, start + across};
}

void AppendOutline(const AcDbEntity* owner, const std::array<AcGePoint3d, 4>& corners,
                   AcDbVoidPtrArray& entitySet)
{
    for (size_t i = 0; i < corners.size(); ++i)
    {
        // The remainder closes the outline: the last side, i = 3, runs from corner 3 back to
        // corner 0.
        auto* side = new AcDbLine(corners[i], corners[(i + 1) % corners.size()]);
        side->setPropertiesFrom(owner);
        entitySet.append(side);
    }
}
} // namespace

// ---------------------------------------------------------------- TDbBandRun

void TDbBandRun::SetStartPoint(const AcGePoint3d& pt)
{
    // Comes before the change, so that the host can record the old state for undo.
    assertWriteEnabled();
    m_ptStart = pt;
}

void TDbBandRun::SetEndPoint(const AcGePoint3d& pt)
{
    assertWriteEnabled();
    m_ptEnd = pt;
}

void TDbBandRun::SetWidth(double w)
{
    assertWriteEnabled();
    // A width of zero or less is ignored and the old one stays, since the outline would otherwise
    // collapse or turn inside out.
    if (w > 0)
        m_dWidth = w;
}

Acad::ErrorStatus TDbBandRun::getGeomExtents(AcDbExtents& extents) const
{
    return zpipe::ExtentsOfPieces(this, extents);
}

Acad::ErrorStatus TDbBandRun::explode(AcDbVoidPtrArray& entitySet) const
{
    AppendOutline(this, BandCorners(m_ptStart, m_ptEnd, m_dWidth), entitySet);
    return Acad::eOk;
}

// ---------------------------------------------------------------- TDbEFitting

void TDbEFitting::SetPosition(const AcGePoint3d& pt)
{
    assertWriteEnabled();
    m_ptPosition = pt;
}

void TDbEFitting::SetWidth(double w)
{
    assertWriteEnabled();
    if (w > 0)
        m_dWidth = w;
}

Acad::ErrorStatus TDbEFitting::getGeomExtents(AcDbExtents& extents) const
{
    return zpipe::ExtentsOfPieces(this, extents);
}

Acad::ErrorStatus TDbEFitting::explode(AcDbVoidPtrArray& entitySet) const
{
    // Equal start and end points select the square in BandCorners: a width of 200 gives corners
    // 100 from the position in x and y.
    AppendOutline(this, BandCorners(m_ptPosition, m_ptPosition, m_dWidth), entitySet);
    return Acad::eOk;
}

// ---------------------------------------------------------------- TDbHvacDuct

void TDbHvacDuct::SetSectionType(int type)
{
    assertWriteEnabled();
    m_nSection = type;
}

// ---------------------------------------------------------------- DXF data

struct TTrayDecls
{
    static DxfClassDecl band()
    {
        using C = TDbBandRun;
        DxfSection s;
        s.marker = L"TDbBandRun";
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptStart));
        s.attrs.push_back(dxfattr::member(11, DxfType::Point3d, &C::m_ptEnd));
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &C::m_dWidth));
        return dxfattr::declare(std::move(s));
    }
    static DxfClassDecl fitting()
    {
        using C = TDbEFitting;
        DxfSection s;
        s.marker = L"TDbEFitting";
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptPosition));
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &C::m_dWidth));
        return dxfattr::declare(std::move(s));
    }
    // Holds just what the duct adds; its start, end and width belong to the TDbBandRun section.
    static DxfClassDecl duct()
    {
        DxfSection s;
        s.marker = L"TDbHvacDuct";
        s.attrs.push_back(dxfattr::member(270, DxfType::Int, &TDbHvacDuct::m_nSection));
        return dxfattr::declare(std::move(s));
    }
};

namespace
{
// The declarations have to precede the registrars, which keep to their addresses, and their static
// storage keeps those addresses valid while the module is loaded.
const DxfClassDecl kBandDecl = TTrayDecls::band();
const DxfClassDecl kFittingDecl = TTrayDecls::fitting();
const DxfClassDecl kDuctDecl = TTrayDecls::duct();
const dxfattr::Registrar kRegister[] = {
    {TDbBandRun::desc(), &kBandDecl},
    {TDbEFitting::desc(), &kFittingDecl},
    {TDbHvacDuct::desc(), &kDuctDecl},
};
} // namespace
