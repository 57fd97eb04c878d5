// Line-type tools: "xsbh2" toggles picked entities between continuous and
// dashed, "xzxx" turns lines of one line type to read left to right, "xxbl"
// sets the line-type scale of picked entities or of one line type.
#pragma once

void CmdToggleDashLine();
void CmdFixLineTypeDirection();
void CmdLineTypeScale();

// Whether "xzxx" reverses a line of this direction (radians): left-pointing
// and straight down, not straight up.
bool IsReversedDirection(double angle);
// The line type "xsbh2" draws for an answer of its prompt.
const wchar_t* DashLineTypeFor(int answer);
