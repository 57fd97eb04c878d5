// Plan objects turned into their counterparts of a system diagram (the
// oblique view of a network): an equipment or well with its connecting
// pipes, a valve, a pipe label, and a copy of a pipe.
//
// A plan point P goes to the diagram by the caller's matrix, into the
// current UCS, then x = sx x + cos(a) sy y, y = sz z + sin(a) sy y, z = 0,
// and back to the world. The counterpart symbols are library members
// chained through their descriptions in the library table: the last eight
// characters of a description name the variant of the next quadrant.
#pragma once

#include "platform/host/geometry.h"
#include "platform/host/objectid.h"
#include "platform/mfc/cstring.h"

class TDbPipe;

// A copy of the pipe outside any database, without its attachments; null
// for null.
TDbPipe* ClonePipe(const TDbPipe* pipe);
// The library reference "LIB(member)" of the variant for a plan rotation
// (radians): the reference itself when its description chains nowhere,
// empty for an empty reference, a rotation below zero or a chain that
// breaks off. breakFlag tells whether the symbol breaks its pipe
// ("(打断)"), untouched for an empty reference.
CString GetSysBlockByAng(const wchar_t* reference, double angle, int& breakFlag);
// Nothing happens for a null id or template, or an object that is neither
// an equipment nor a well.
void PlanEquip2Sys(AcDbObjectId id, TDbPipe* templatePipe, double angle, const AcGeMatrix3d& xform,
                   const AcGeScale3d& scale);
// The new valve; null, with nothing appended, for anything but a valve, a
// null pipe, or a variant that does not load.
AcDbObjectId PlanValve2Sys(AcDbObjectId id, TDbPipe* planPipe, double angle, const AcGeMatrix3d& xform,
                           const AcGeScale3d& scale, int flag);
// The new label at the middle of the diagram pipe; null for anything but
// a pipe label or a null pipe.
AcDbObjectId PlanLabel2Sys(AcDbObjectId id, TDbPipe* pipe);

// Module-internal. 1 for an angle along the x axis either way (single
// precision limits), else 0.
int IsHorizontalAngle(double angle);
