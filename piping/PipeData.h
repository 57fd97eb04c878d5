// The water-supply pipe data: the materials and diameters of "pipe.dbf",
// the diameter label prefixes (rows 40) and velocity limits (rows 42) of
// "DataStore.dbf", the choice of a DN for a flow, the fixed flange table
// and the width of a valve block. Every call reads its tables afresh.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/cstring.h"

// Appends each material of "pipe.dbf" once, in the order of its first row
// (names compared ignoring case). 1 when the table was read to its end, 0
// when it is missing (after a message box) or does not open.
int GetPipeMaterialList(TWCStringList& list);
// The material at that place of the material list; empty for an index
// below 0, and for one beyond the list after a command-line message.
CString GetPipeMaterialByIdx(int index);
// Appends the DN of every row of the material (ignoring case), in row
// order; the list owns the new integers.
void GetPipeSpecList(TDPtrList<int>& list, const wchar_t* material);
// DJ (calculation inner diameter) and outside diameter of the first row of
// the material and DN, in metres; DN / 1000.0 when there is none.
double GetPipeDjByDn(const wchar_t* material, int dn);
double GetPipeOutDByDn(const wchar_t* material, int dn);
// The diameter label prefix of the material: "DN" when it has none, empty
// when "DataStore.dbf" is missing.
CString GetDnByMat(const wchar_t* material);
// Sets it on the material's first row, or appends a row: 1, or 0 when the
// table is missing or does not open.
int SetDnByMat(const wchar_t* material, const wchar_t* prefix);

// One velocity limit of a DN, in metres per second.
class CTempStruct
{
public:
    int m_nDN = 0;
    double m_dLimit = 0.0;
    CString m_csText; // not used by the limits
};

// Appends the velocity limits (rows 42); 1 when read to the end, 0 when the
// table is missing or does not open.
int LoadPipeVelocityLimits(TDPtrList<CTempStruct>& list);

// Sizes a pipe for a flow q in litres per second. mode non-zero: evaluates
// the pipe's own DN and returns it; mode 0: returns the first DN of the
// pipe's material whose velocity stays within its limit, or -1. The
// outputs hold the head loss and hydraulic gradient (Hazen-Williams, over
// the pipe's length) and the velocity of the DN last evaluated.
int GetPipeDnByQ(double q, AcDbObjectId pipe, double& loss, double& gradient, double& velocity, int mode);

// The flange outside diameter and thickness (millimetres) of a DN in a
// pressure class (0 0.25 MPa, 1 0.6, 2 1.0, 3 1.6); the outputs are left
// alone for a class or DN the table lacks.
void GetFlangeDataByDn(int pressureClass, double dn, double& outD, double& thickness);

// The distance between the two point entities of a block definition; -1.0
// when the block is missing or has not exactly two.
double GetValveWidth(const wchar_t* blockName);
