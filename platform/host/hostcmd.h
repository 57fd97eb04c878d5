// Host commands sent by the module (acedCommand, acedCmd).
//
// Every call is recorded ("command": the arguments as a person would read
// them: "text" for strings, numbers, (x,y,z) for points, <ent H> for
// entity names, <ss H H ...> for sets, ( and ) for list brackets). The
// arguments run through a small interpreter of the host commands the
// module relies on; a command whose arguments stop short stays pending and
// takes the next call's arguments, and a call without arguments cancels a
// pending command (as Esc would). "\\" (a pause) takes that answer from the
// script at the prompt the command would show. An unknown command is
// reported at the command line as the host reports it.
//
// Carried out: ERASE, MOVE, ROTATE (degrees), COPY (one copy), MIRROR
// ("Y" erases the source), EXPLODE (one level), ZOOM (W, E, P, A, two
// corners), -LAYER (LO U ON OFF F T S M N C; names with wildcards and
// comma lists), UNDO (BE E, recorded as "undogroup"), UCSICON (ON OFF).
// INSERT takes a block name and waits at the insertion point (the module
// cancels it there); a plain name the drawing lacks is loaded from NAME.dwg
// on the search path when the name is taken. MSLIDE writes a slide of the
// current view (slideview.h). Recorded only: REGEN, REGENALL, REDRAW,
// FILLET, PEDIT. Names may carry "_" and "." in
// front.
#pragma once

#include "platform/host/ads.h"

// Pairs of an RT code and its value, ended by 0 or RTNONE. Values: RTSTR
// const wchar_t*; RTREAL, RTANG, RTORINT double; RTSHORT, RTLONG int;
// RTPOINT, RT3DPOINT const ads_real*; RTENAME, RTPICKS const int64_t*
// (an ads_name); RTLB, RTLE, RTDOTE none. RTNORM when the arguments were
// taken, RTCAN when a pause was cancelled, RTERROR for an unknown command
// or an argument where a command name belongs.
int acedCommand(int rtype, ...);
int acedCmd(const resbuf* rbp);

namespace zhost
{
// The pending command (its name, "" when none).
const wchar_t* pendingHostCommand();
// Pending commands and undo groups dropped for a new session.
void resetHostCommands();
// How deep the undo groups opened by "UNDO BE" nest.
int undoGroupDepth();
} // namespace zhost
