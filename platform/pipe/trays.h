// The pipe library's runs drawn as a band along a centre line: the cable
// tray of the electrical product ("ZOR_CABLETRY") with the fitting that
// joins trays ("ZOR_EFITTING"), and the HVAC duct ("ZOR_DBHVACDUCT").
//
// Plan geometry: a tray and a duct the outline of their band (start and
// end on the centre line, the width across it), a fitting the square of
// its width about its position.
#pragma once

#include "platform/host/entity.h"

// A run drawn as a band: start (10) and end (11) on its centre line, its
// width (40) across it.
class TDbBandRun : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbBandRun)
public:
    AcGePoint3d GetStartPoint() const { return m_ptStart; }
    void SetStartPoint(const AcGePoint3d& pt);
    AcGePoint3d GetEndPoint() const { return m_ptEnd; }
    void SetEndPoint(const AcGePoint3d& pt);
    double GetWidth() const { return m_dWidth; }
    // Widths not above zero are refused.
    void SetWidth(double w);

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // The band's outline, as lines.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

protected:
    TDbBandRun() = default;

private:
    friend struct TTrayDecls;
    AcGePoint3d m_ptStart{0, 0, 0};
    AcGePoint3d m_ptEnd{0, 0, 0};
    double m_dWidth = 100.0;
};

// A cable tray.
class TDbECabletry : public TDbBandRun
{
    ACRX_DECLARE_MEMBERS(TDbECabletry)
public:
    TDbECabletry() = default;
};

// A fitting of cable trays (an elbow, a tee) at its position (10), its
// width (40).
class TDbEFitting : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbEFitting)
public:
    TDbEFitting() = default;
    void SetPosition(const AcGePoint3d& pt);
    // Widths not above zero are refused.
    void SetWidth(double w);

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // The square, as lines.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TTrayDecls;
    AcGePoint3d m_ptPosition{0, 0, 0};
    double m_dWidth = 100.0;
};

// An HVAC duct, with the kind of its section (270), which the HVAC product
// gives meaning to.
class TDbHvacDuct : public TDbBandRun
{
    ACRX_DECLARE_MEMBERS(TDbHvacDuct)
public:
    TDbHvacDuct() = default;
    int GetSectionType() const { return m_nSection; }
    void SetSectionType(int type);

private:
    friend struct TTrayDecls;
    int m_nSection = 0;
};
