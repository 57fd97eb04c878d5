// Bringing the labels of pipes up to date: the diameter label of a pipe
// (with the flange of a double-line pipe), the free pipe texts that repeat
// it, the multi-pipe labels crossing a pipe, a riser label's riser, the
// elevation marks lying on sloped pipes, a well's serial label, and the
// number formats of pipe lengths and well depths. The pipe library draws
// the labels; these functions set what it draws from.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/entset.h"
#include "platform/mfc/cstring.h"

// Labels the pipe with the DN (0 keeps the pipe's) in the style: "φ外径",
// "外径壁厚" and "外径壁厚2" show the outside diameter, "自动" the
// material's prefix, any other text is the prefix itself. side non-zero
// puts the label on the other side; force places it anew.
void DoDimPipeDn(TEntitySet pipe, int dn, const wchar_t* style, double labelType, int side, int force);
// The pipe texts attached to the pipe that read the old label (prefix and
// DN) anywhere become the pipe's new label.
void UpdatePipeTextDim(TEntitySet pipe, CString oldLabel, int oldDn);
// Redraws every multi-pipe label of the drawing, or those crossing the
// pipe.
void UpdateMultDim();
void UpdateMultDim(TEntitySet pipe);
// Binds the riser label to the riser standing at its start point, or to
// none.
void RebindVPipeDim(AcDbObjectId dim);
// The elevation marks lying in plan on a pipe of the set (risers left
// out) show the pipe's elevation there, in metres with three decimals;
// where several pipes hold a mark, the last of the set wins.
void UpdateElevationDim(TPickEntSet& pipes);
void UpdateElevationDim(TEntitySet& pipe);
void UpdateElevationDim(const AcDbObjectId& pipe);
// The value with the drawing's decimals of pipe lengths (2 unless set) and
// of well depths (3 unless set).
CString GetDimPipeLen(double length);
CString GetDimWellDeep(double depth);
// The well's serial text; its label is switched on (and placed when it
// never was).
void ChangeWellSerial(TEntitySet well, const wchar_t* serial);

namespace zpiping
{
// The decimals a configuration setting stands for: 0 the default, 99
// none, anything else clamped to 0 to 15.
int DecimalsOfSetting(int setting, int defaultDecimals);
// The flange class of a nominal-pressure mark: "0.25MPa" 0, "0.6MPa" 1,
// "1.0MPa" 2, "1.6MPa" 3, anything else 2.
int FlangeClassOfMark(const wchar_t* mark);
} // namespace zpiping
