// "yxzj": the host's snap angle along a picked line, or back to 0.
#pragma once

void CmdSetSnapAngle();
