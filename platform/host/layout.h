// Layouts ("Model", "Layout1") and the plot settings they carry, as the
// objects of the "ACAD_LAYOUT" dictionary. A layout ties a tab to the block
// record of its space.
#pragma once

#include "platform/host/dbobject.h"
#include "platform/host/geometry.h"

#include <string>

class AcDbPlotSettings : public AcDbObject
{
    ACRX_DECLARE_MEMBERS(AcDbPlotSettings)
public:
    AcDbPlotSettings();

    // The plot settings are kept as the groups drawing files carry (page
    // set-up name, device, paper, margins, scales ...); this stand-in does
    // not plot.
    const DxfGroupList& plotGroups() const { return m_plot; }
    DxfGroupList& zhostPlotGroups() { return m_plot; }

private:
    friend struct ZhostLayoutDecl;
    DxfGroupList m_plot;
};

class AcDbLayout : public AcDbPlotSettings
{
    ACRX_DECLARE_MEMBERS(AcDbLayout)
public:
    AcDbLayout() = default;

    const std::wstring& layoutName() const { return m_name; }
    Acad::ErrorStatus setLayoutName(const wchar_t* name);
    int getTabOrder() const { return m_tabOrder; }
    void setTabOrder(int order);
    AcDbObjectId getBlockTableRecordId() const { return m_block; }
    Acad::ErrorStatus setBlockTableRecordId(AcDbObjectId id);
    bool modelType() const;

    AcGePoint2d limitsMin() const { return m_limMin; }
    AcGePoint2d limitsMax() const { return m_limMax; }

private:
    friend struct ZhostLayoutDecl;
    std::wstring m_name;
    int m_flags = 1;
    int m_tabOrder = 0;
    AcGePoint2d m_limMin{0, 0};
    AcGePoint2d m_limMax{420, 297};
    AcGePoint3d m_insBase{0, 0, 0};
    AcGePoint3d m_extMin{1e20, 1e20, 1e20};
    AcGePoint3d m_extMax{-1e20, -1e20, -1e20};
    double m_elevation = 0.0;
    AcGePoint3d m_ucsOrigin{0, 0, 0};
    AcGeVector3d m_ucsX{1, 0, 0};
    AcGeVector3d m_ucsY{0, 1, 0};
    int m_ucsType = 1;
    AcDbObjectId m_block;
    AcDbObjectId m_lastViewport;
};
