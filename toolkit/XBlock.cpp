#include "toolkit/XBlock.h"

#include "platform/host/ads.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/extents.h"
#include "platform/host/hostcmd.h"
#include "platform/host/symtab.h"
#include "wiring/DorFun.h"
#include "toolkit/GeomUtil.h"
#include "toolkit/PlanAngles.h"

#include <cwchar>
#include <utility>

namespace
{
// The corner directions of the break gap, in the float angles it has always
// been built with.
constexpr double kAngUpRight = kQuarterPiF;
constexpr double kAngLowLeft = kFiveQuarterPiF;

AcDbDatabase* WorkingDb()
{
    return acdbHostApplicationServices()->workingDatabase();
}

// A name that INSERT takes as a block name and nothing else: "=" asks for a
// file, "*" explodes, "~" opens a file dialog, path characters name a file,
// control characters end the input and blanks at either end are dropped by
// the command line. None of these can be part of a block's name anyway.
bool IsSafeBlockName(const wchar_t* name)
{
    if (!name || !*name)
        return false;
    size_t len = wcslen(name);
    if (len > 255 || name[0] == L' ' || name[len - 1] == L' ')
        return false;
    for (const wchar_t* p = name; *p; ++p)
    {
        if (*p < 0x20 || *p == 0x7F)
            return false;
        if (wcschr(L"=*~<>/\\\":;?|,`", *p))
            return false;
    }
    return true;
}
} // namespace

XBlock::XBlock() = default;

XBlock::XBlock(TEntitySet ent) : m_ent(ent)
{
    m_ent.GetData(2, m_szBlkName, 256);
    m_bValid = InitBlock();
}

XBlock::XBlock(XBlock&& other) noexcept
    : m_bValid(other.m_bValid), m_pBlkRef(std::exchange(other.m_pBlkRef, nullptr)),
      m_pBlkTable(std::exchange(other.m_pBlkTable, nullptr)),
      m_pBlkRecord(std::exchange(other.m_pBlkRecord, nullptr)),
      m_pIter(std::exchange(other.m_pIter, nullptr)), m_idBlock(other.m_idBlock), m_mat(other.m_mat),
      m_ent(other.m_ent)
{
    wcscpy(m_szBlkName, other.m_szBlkName);
    other.m_bValid = 0;
}

XBlock& XBlock::operator=(XBlock&& other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    m_bValid = std::exchange(other.m_bValid, 0);
    m_pBlkRef = std::exchange(other.m_pBlkRef, nullptr);
    m_pBlkTable = std::exchange(other.m_pBlkTable, nullptr);
    m_pBlkRecord = std::exchange(other.m_pBlkRecord, nullptr);
    m_pIter = std::exchange(other.m_pIter, nullptr);
    m_idBlock = other.m_idBlock;
    m_mat = other.m_mat;
    m_ent = other.m_ent;
    wcscpy(m_szBlkName, other.m_szBlkName);
    return *this;
}

XBlock::~XBlock()
{
    Release();
}

void XBlock::Release()
{
    delete m_pIter;
    m_pIter = nullptr;
    if (m_pBlkRecord)
        m_pBlkRecord->close();
    m_pBlkRecord = nullptr;
    if (m_pBlkTable)
        m_pBlkTable->close();
    m_pBlkTable = nullptr;
    if (m_pBlkRef)
        m_pBlkRef->close();
    m_pBlkRef = nullptr;
}

int XBlock::InitBlock()
{
    m_idBlock = m_ent.GetId();
    if (acdbOpenObject(m_pBlkRef, m_idBlock, AcDb::kForRead) != Acad::eOk)
    {
        m_pBlkRef = nullptr;
        return 0;
    }
    m_mat = m_pBlkRef->blockTransform();

    AcDbDatabase* db = WorkingDb();
    if (!db || db->getBlockTable(m_pBlkTable, AcDb::kForRead) != Acad::eOk)
    {
        m_pBlkTable = nullptr;
        return 0;
    }
    if (m_pBlkTable->getAt(m_szBlkName, m_pBlkRecord, AcDb::kForRead) != Acad::eOk || !m_pBlkRecord)
    {
        m_pBlkRecord = nullptr;
        return 0;
    }
    m_pBlkRecord->newIterator(m_pIter, true, true);
    return 1;
}

int XBlock::IsBlockExist(const wchar_t* name, int load)
{
    Release();
    m_bValid = 0;
    if (!IsSafeBlockName(name))
        return 0;

    // Looks the name up; a found block keeps the table held.
    auto lookUp = [this, name]() -> int
    {
        AcDbDatabase* db = WorkingDb();
        if (!db || db->getBlockTable(m_pBlkTable, AcDb::kForRead) != Acad::eOk)
        {
            m_pBlkTable = nullptr;
            return 0;
        }
        AcDbObjectId id;
        if (m_pBlkTable->getAt(name, id) == Acad::eOk && !id.isNull())
            return 1;
        m_pBlkTable->close();
        m_pBlkTable = nullptr;
        return 0;
    };

    if (lookUp())
        return 1;
    if (!load)
        return 0;
    // INSERT loads the definition when it takes the name; the empty call
    // then cancels it at the insertion point prompt.
    acedCommand(RTSTR, L".INSERT", RTSTR, name, RTNONE);
    acedCommand(RTNONE);
    return lookUp();
}

void XBlock::GetBlkExtents(AcGePoint3d& maxPt, AcGePoint3d& minPt)
{
    if (!m_pBlkRef)
        return;
    AcDbExtents ext;
    if (m_pBlkRef->getGeomExtents(ext) != Acad::eOk)
        return;
    maxPt = ext.maxPoint();
    minPt = ext.minPoint();
}

double XBlock::GetEntBlkLength()
{
    AcGePoint3d maxPt(0, 0, 0), minPt(0, 0, 0);
    GetBlkExtents(maxPt, minPt);
    double d = maxPt.x - minPt.x;
    return d < 0 ? -d : d;
}

double XBlock::GetEntBlkHeight()
{
    AcGePoint3d maxPt(0, 0, 0), minPt(0, 0, 0);
    GetBlkExtents(maxPt, minPt);
    double d = maxPt.y - minPt.y;
    return d < 0 ? -d : d;
}

void XBlock::TransformBy(const AcGeMatrix3d& xform)
{
    if (!m_pBlkRef)
        return;
    m_pBlkRef->close();
    m_pBlkRef = nullptr;
    if (acdbOpenObject(m_pBlkRef, m_idBlock, AcDb::kForWrite) != Acad::eOk)
    {
        m_pBlkRef = nullptr;
        return;
    }
    m_pBlkRef->transformBy(xform);
    m_pBlkRef->close();
    m_pBlkRef = nullptr;
    if (acdbOpenObject(m_pBlkRef, m_idBlock, AcDb::kForRead) != Acad::eOk)
        m_pBlkRef = nullptr;
}

bool XBlock::GetBreakRect(double gap, TADSGePoint3d& maxPt, TADSGePoint3d& minPt)
{
    if (!m_pBlkRef)
        return false;
    AcDbExtents ext;
    if (m_pBlkRef->getGeomExtents(ext) != Acad::eOk)
        return false;
    maxPt = PolarPoint(TADSGePoint3d(ext.maxPoint()), kAngUpRight, gap / 2);
    minPt = PolarPoint(TADSGePoint3d(ext.minPoint()), kAngLowLeft, gap / 2);
    return true;
}

void XBlock::GetBlkBreakPt(TEntitySet curve, double gap, TADSGePoint3d& p1, TADSGePoint3d& p2)
{
    if (!m_pBlkRef || !curve)
        return;
    if (curve.Is(L"LINE"))
    {
        TADSGePoint3d start, end;
        GetWire2Point(curve, start, end);
        GetBlkBreakByLine(LUGeLine(start, end, 1), gap, p1, p2);
    }
    else if (curve.Is(L"ARC"))
    {
        GetBlkBreakByArc(LUGeArc(curve.GetName(), 1), gap, p1, p2);
    }
    else if (curve.Is(L"LWPOLYLINE"))
    {
        LUGePoly2D poly(curve.GetName(), 1);
        int count = poly.GetSegmentCount();
        for (int i = 0; i < count; ++i)
        {
            LUGeCurveSegment seg;
            if (poly.GetSegment(i, seg) != RTNORM)
                continue;
            if (seg.Is() == LUGeCurveSegment::kLine)
                GetBlkBreakByLine(seg.GetLine(), gap, p1, p2);
            else if (seg.Is() == LUGeCurveSegment::kArc)
                GetBlkBreakByArc(seg.GetArc(), gap, p1, p2);
            if (!!p1 && !!p2)
                break;
        }
    }
}

void XBlock::GetBlkBreakByLine(LUGeLine line, double gap, TADSGePoint3d& p1, TADSGePoint3d& p2)
{
    TADSGePoint3d maxPt, minPt;
    if (!GetBreakRect(gap, maxPt, minPt))
        return;
    LUGeRectAngle rect(maxPt, minPt);
    int count = rect.Intersection(line, p1, p2);
    if (count == 0 || count == 2)
        return;
    // One crossing: the other cut is the end of the line inside the block.
    const TADSGePoint3d lo = rect.LowLeft();
    const TADSGePoint3d hi = rect.UpRight();
    const TADSGePoint3d& s = line.StartPoint();
    bool startInside = s.x > lo.x && s.x < hi.x && s.y > lo.y && s.y < hi.y;
    p2 = startInside ? line.StartPoint() : line.EndPoint();
}

void XBlock::GetBlkBreakByArc(LUGeArc arc, double gap, TADSGePoint3d& p1, TADSGePoint3d& p2)
{
    TADSGePoint3d maxPt, minPt;
    if (!GetBreakRect(gap, maxPt, minPt))
        return;
    const TADSGePoint3d upRight = maxPt;
    const TADSGePoint3d upLeft(minPt.x, maxPt.y, 0);
    const TADSGePoint3d lowLeft = minPt;
    const TADSGePoint3d lowRight(maxPt.x, minPt.y, 0);
    // Top, left, bottom, right.
    const LUGeLine edges[4] = {LUGeLine(upRight, upLeft, 1), LUGeLine(upLeft, lowLeft, 1),
                               LUGeLine(lowLeft, lowRight, 1), LUGeLine(lowRight, upRight, 1)};
    // The cuts are the arc's single crossings with two different edges; an
    // edge it crosses twice is never used. Nothing is written unless such a
    // pair is found, so a failed search leaves no stray point behind.
    for (int e = 0; e < 4; ++e)
    {
        TADSGePoint3d first;
        if (arc.Intersection(edges[e], first) != 1)
            continue;
        for (int f = 0; f < 4; ++f)
        {
            if (f == e)
                continue;
            TADSGePoint3d second;
            if (arc.Intersection(edges[f], second) == 1)
            {
                p1 = first;
                p2 = second;
                return;
            }
        }
    }
}
