// "smcm": the numbers of picked doors and windows are hidden (a hidden one
// shows again); fire doors and windows only after a question.
#pragma once

void CmdDeleteOpeningNumbers();
