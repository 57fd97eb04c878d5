// Wall recognition: pairs parallel lines (less than 800 apart, side by side
// for more than 20) and concentric arcs (radii less than 800 apart, side by
// side for more than 20 along the arc) of a list of plan curve segments into
// walls. Pure geometry: nothing in the drawing is opened or changed.
//
// Cost: the curves are sorted into runs of one direction (or one centre)
// and groups of neighbours, and each curve's partners are looked up in a
// per-group index of strips, so a plan of n curves takes O(n log n) plus
// the number of neighbouring pairs that have to be weighed.
#pragma once

#include "platform/host/acarray.h"
#include "platform/host/geometry.h"
#include "platform/host/objectid.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/object.h"

// One side of a wall. Straight: the line's start and end, no sweep, a zero
// normal. Arc: the centre in ptFirst and the vector from the centre to the
// arc's start (start direction times radius) in ptSecond, the sweep and the
// arc's normal.
struct SWallSide
{
    AcDbObjectId idCurve;
    double dSweep = 0.0;
    AcGeVector3d vecNormal;
    AcGePoint3d ptFirst;
    AcGePoint3d ptSecond;
};

// A recognised wall: its two sides.
class CWallData : public CObject
{
    DECLARE_SERIAL(CWallData)

public:
    CWallData() = default;
    ~CWallData() override = default;

    SWallSide m_side1;
    SWallSide m_side2;
};

// A straight curve while walls are being recognised. Its ends are ordered
// so that it points into the upper half-turn (roughly along increasing x
// when nearly horizontal); dAngle is its direction folded into
// [0, pi - angle tolerance].
struct CSortLineData
{
    AcDbObjectId idCurve;
    AcGePoint3d ptStart;
    AcGePoint3d ptEnd;
    double dAngle = 0.0;
    double dOffset = 0.0;
    CSortLineData* pPartner = nullptr;
    double dOverlap = 0.0;
};

// An arc while walls are being recognised.
struct CSortCircArcData
{
    AcDbObjectId idCurve;
    AcGePoint3d ptCenter;
    AcGeVector3d vecNormal;
    AcGeVector3d vecStart; // unit, from the centre towards the start point
    double dRadius = 0.0;
    double dSweep = 0.0;
    CSortCircArcData* pPartner = nullptr;
    double dOverlap = 0.0;
};

class CWallIdentify : public CObject
{
    DECLARE_DYNAMIC(CWallIdentify)

public:
    CWallIdentify(void);
    ~CWallIdentify() override;
    CWallIdentify(const CWallIdentify&) = delete;
    CWallIdentify& operator=(const CWallIdentify&) = delete;

    // Recognises the walls among the curves (the list is only read); the
    // walls of an earlier call are dropped first. Always 1.
    virtual int DoIdentify(TDPtrList<LUGeCurveSegment>& curves);

    // The walls of the last DoIdentify, straight walls first, in the order
    // found; owned here, valid until the next DoIdentify.
    AcArray<CWallData*> m_arWallData;

protected:
    void Release(void);
    void OnCreateCurveData(TDPtrList<LUGeCurveSegment>& curves, AcArray<CSortLineData*>& arpLines,
                           AcArray<CSortCircArcData*>& arpCircArcs);
    // Pairs the lines and deletes their records.
    void OnCreateLinearWallData(AcArray<CSortLineData*>& arpLines);
    void OnCalcLinePair(CSortLineData** pDataArray, int iCount);
    void OnCreateLinePair(CSortLineData* pLine1, CSortLineData* pLine2);
    // Pairs the arcs and deletes their records.
    void OnCreateCircArcWallData(AcArray<CSortCircArcData*>& arpCircArcs);
    void OnCalcCircArcPair(CSortCircArcData** pDataArray, int iCount);
    void OnCreateCircArcPair(CSortCircArcData* pArc1, CSortCircArcData* pArc2);
    // Orders arc records as partners are weighed: overlap descending, then
    // radius ascending. Not part of DoIdentify.
    void OnCorrectLinearArcData(AcArray<CSortCircArcData*>& arpCircArcs);

private:
    // Pairs one group of lines. The line pass hands in the normal of the
    // run the group was cut from, the frame its offsets were measured in;
    // without one (OnCalcLinePair called alone) the first record gives the
    // frame.
    void PairLineGroup(CSortLineData** pDataArray, int iCount, const AcGeVector3d* pRunNormal);
};
