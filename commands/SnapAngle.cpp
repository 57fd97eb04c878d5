/*
 * Sets the host's SNAPANG to the angle that get_line_angle delivers, or to 0 when it delivers
 * none.
 */
#include "commands/SnapAngle.h"

#include "platform/host/editor.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/NestedPick.h"

void CmdSetSnapAngle()
{
    acutPrintf(L"\n注意:仅单正交设为开状态[F8切换]时起作用!");
    double angle = 0.0;
    if (get_line_angle(angle) == RTNORM)
        LUSetVar(L"snapang", angle);
    else
        LUSetVar(L"snapang", 0);
}
