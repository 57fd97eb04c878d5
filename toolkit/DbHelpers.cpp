// System variables and their guard, the document lock, the drawing's
// configuration mode, UCS conversions, the transform of an entity shown
// through an external reference, and the model background colour.
#include "toolkit/DbHelpers.h"

#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"
#include "platform/host/view.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kglobals.h"
#include "toolkit/XrefBlocks.h"

#include <cmath>
#include <cwchar>

// ---------------------------------------------------------------- system variables

namespace
{
// The host's answer for the variable when it is of the type asked for. A
// text answer of a variable of another type is freed here.
bool GetVarOfType(const wchar_t* name, int type, resbuf& rb)
{
    if (acedGetVar(name, &rb) != RTNORM)
        return false;
    if (rb.restype == type)
        return true;
    if (rb.restype == RTSTR)
        delete[] rb.resval.rstring;
    return false;
}
} // namespace

int LUGetVar(const wchar_t* name, int* value)
{
    resbuf rb{};
    if (!GetVarOfType(name, RTSHORT, rb))
        return RTERROR;
    if (value)
        *value = rb.resval.rint;
    return RTNORM;
}

int LUSetVar(const wchar_t* name, int value)
{
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(value);
    return acedSetVar(name, &rb);
}

int LUSetVar(const wchar_t* name, const wchar_t* value)
{
    resbuf rb{};
    rb.restype = RTSTR;
    rb.resval.rstring = const_cast<wchar_t*>(value ? value : L"");
    return acedSetVar(name, &rb);
}

int LUSetVar(const wchar_t* name, const CString& value)
{
    return LUSetVar(name, value.GetString());
}

int LUGetVar(const wchar_t* name, wchar_t* value)
{
    resbuf rb{};
    if (!GetVarOfType(name, RTSTR, rb))
        return RTERROR;
    const wchar_t* text = rb.resval.rstring ? rb.resval.rstring : L"";
    // A value longer than the caller's buffer is refused whole: a cut style
    // or layer name would name something else.
    const size_t length = wcslen(text);
    const bool fits = length < static_cast<size_t>(kSysVarTextSize);
    if (fits)
        wmemcpy(value, text, length + 1);
    delete[] rb.resval.rstring;
    return fits ? RTNORM : RTERROR;
}

int LUGetVar(const wchar_t* name, double& value)
{
    resbuf rb{};
    if (!GetVarOfType(name, RTREAL, rb))
        return RTERROR;
    value = rb.resval.rreal;
    return RTNORM;
}

int LUSetVar(const wchar_t* name, double value)
{
    TGroups real(RTREAL, value);
    return acedSetVar(name, real);
}

TPushAcadVar<int, 0>::TPushAcadVar(const wchar_t* name, int value) : m_sName(name ? name : L"")
{
    m_bSaved = LUGetVar(m_sName, &m_nSaved) == RTNORM;
    LUSetVar(m_sName, value);
}

TPushAcadVar<int, 0>::~TPushAcadVar()
{
    // A value never read is no value to put back.
    if (m_bSaved)
        LUSetVar(m_sName, m_nSaved);
}

// ---------------------------------------------------------------- document lock, configuration mode

TAutoDocLock::TAutoDocLock()
{
    if (acDocManager->isApplicationContext())
    {
        m_pLock = new AcAxDocLock();
        (void)m_pLock->lockStatus();
    }
}

bool TAutoDocLock::IsLocked() const
{
    return m_pLock && m_pLock->lockStatus() == Acad::eOk;
}

TAutoDocLock::~TAutoDocLock()
{
    delete m_pLock;
}

int GetDwgConfigMode(void)
{
    TDbConfig* config = GetDwgGlobal(AcDb::kForRead, ZorGeLib::g_pCurrentDb);
    if (!config)
        return 3;
    int mode = static_cast<uint16_t>(config->GetMode());
    config->close();
    return mode;
}

int SetDwgConfigMode(int mode)
{
    // The kernel makes a missing object when asked for write; a drawing
    // without one keeps having none (a restore of the 3 that
    // GetDwgConfigMode gave it must change nothing).
    TDbConfig* existing = GetDwgGlobal(AcDb::kForRead, ZorGeLib::g_pCurrentDb);
    if (!existing)
        return 0;
    existing->close();
    TAutoDocLock lock;
    TDbConfig* config = GetDwgGlobal(AcDb::kForWrite, ZorGeLib::g_pCurrentDb);
    if (!config)
        return 0;
    config->SetMode(static_cast<uint16_t>(mode & 0xFFFF));
    config->close();
    return 1;
}

// ---------------------------------------------------------------- coordinates and colours

namespace
{
TADSGePoint3d trans(const TADSGePoint3d& point, int from, int to, int disp)
{
    resbuf rbFrom{};
    rbFrom.restype = RTSHORT;
    rbFrom.resval.rint = static_cast<short>(from);
    resbuf rbTo{};
    rbTo.restype = RTSHORT;
    rbTo.resval.rint = static_cast<short>(to);
    ads_point in;
    point.CopyTo(in);
    ads_point out = {0.0, 0.0, 0.0};
    if (acedTrans(in, &rbFrom, &rbTo, disp, out) != RTNORM)
        return TADSGePoint3d();
    return TADSGePoint3d(out);
}

double angleOf(const TADSGePoint3d& dir)
{
    ads_point origin = {0.0, 0.0, 0.0};
    ads_point p;
    dir.CopyTo(p);
    return acutAngle(origin, p);
}
} // namespace

TADSGePoint3d UcsToWcs(TADSGePoint3d point, int disp)
{
    return trans(point, 1, 0, disp);
}

TADSGePoint3d WcsToUcs(TADSGePoint3d point, int disp)
{
    return trans(point, 0, 1, disp);
}

double AngleUcsToWcs(double angle)
{
    return angleOf(UcsToWcs(TADSGePoint3d(std::cos(angle), std::sin(angle), 0.0), 1));
}

double AngleWcsToUcs(double angle)
{
    return angleOf(WcsToUcs(TADSGePoint3d(std::cos(angle), std::sin(angle), 0.0), 1));
}

AcGeMatrix3d GetXrefEntityTransform(TEntitySet entity)
{
    AcDbObjectId id = entity.GetId();
    AcGeMatrix3d result; // identity
    ForEachSingleXref(acdbHostApplicationServices()->workingDatabase(),
                      [&](AcDbBlockTableRecord* rec, const AcGeMatrix3d& xform)
                      {
                          AcDbBlockTableRecordIterator* ents = nullptr;
                          rec->newIterator(ents, true, true);
                          bool found = false;
                          for (; ents && !ents->done() && !found; ents->step(true, true))
                          {
                              AcDbObjectId entId;
                              found = ents->getEntityId(entId) == Acad::eOk && entId == id;
                          }
                          delete ents;
                          if (found)
                              result = xform;
                          return found;
                      });
    return result;
}

DWORD GetModelBkColor(void)
{
    AcColorSettings colours;
    acedGetCurrentColors(&colours);
    return colours.dwGfxModelBkColor;
}
