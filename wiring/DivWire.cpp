/*
 * Draws a system wire or bus line between two points, optionally with divider symbols along it.
 * DrawDivWire loads the divider block and inserts the symbols first, then hands the line itself to
 * DrawBusBand or DrawDivWireSegment. New entities are deleted here when the drawing does not take
 * them.
 */
#include "wiring/DivWire.h"

#include "frame/Globals.h"
#include "library/BlockLibrary.h"
#include "platform/host/entities.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/GeomUtil.h"
#include "wiring/BandWire.h"
#include "wiring/DrawWire.h"

namespace
{
// Dividers stand this far apart in drawing units, whatever the scale, and
// are inserted at a fifth of it.
constexpr int kDividerStep = 750;
constexpr int kDividerScale = kDividerStep / 5;
const wchar_t* const kDividerArchive = L"DorixSys";
const wchar_t* const kDividerMember = L"00000007";

void DrawBusBand(const TADSGePoint3d& p1, const TADSGePoint3d& p2)
{
    InitLayer(LAY_WIRE_BUS, 1);
    LUGeLine line(p1, p2);
    // The angle is folded below pi, so a band drawn from right to left gets angle 0 instead of pi.
    auto* band = new TDbRect(line.MidPoint(), BandAngleBelowPi(line.Angle()), line.Length(),
                             g_dBusLineWidth * DocGetPScale());
    band->setLayer(LAY_WIRE_BUS, true);
    if (band->AddToCSpace(1).isNull())
        delete band;
}
} // namespace

void DrawDivWire(TADSGePoint3d p1, TADSGePoint3d p2, int isBus, int withDividers, int asBand)
{
    double angle = PolarAngle(p1, p2);
    wchar_t divider[256] = L"";
    CString archive = g_csDwbPath + kDividerArchive;
    int loaded = ZorExport::LoadDwbBlock(archive, kDividerMember, divider, 256);
    // The divider block is needed only for dividers; a plain wire is drawn
    // without it.
    if (withDividers && loaded != RTNORM)
        return;
    if (withDividers)
    {
        const double length = p1.DistanceTo(p2);
        TADSGePoint3d at = p1;
        // For a length of 2000, dividers stand at 0, 750 and 1500, and 2250 ends the loop. One
        // falling on p2 is included. Each position is measured from p1, so rounding does not add
        // up.
        for (int i = 1; p1.DistanceTo(at) <= length; ++i)
        {
            InsertBlock(divider, at, kDividerScale, kDividerScale, angle, LAY_DOR_GRID);
            at = PolarPoint(p1, angle, kDividerStep * i);
        }
    }
    if (asBand)
        DrawBusBand(p1, p2);
    else
        DrawDivWireSegment(p1, p2, isBus);
}

void DrawDivWireSegment(TADSGePoint3d p1, TADSGePoint3d p2, int isBus)
{
    const double width = isBus ? g_dBusLineWidth : g_dSysLineWidth;
    const wchar_t* layer = isBus ? LAY_WIRE_BUS : LAY_WIRE_SYSTEM;
    InitLayer(layer, 1);
    TPushVarStr clayer(L"CLAYER", layer);
    AcDbEntity* wire = NewStraightWire(p1, p2, width);
    if (PostToDb(wire, 1) != Acad::eOk)
        delete wire;
}
