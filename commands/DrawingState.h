// The byte flags of the drawing's configuration object (the column and
// wall fills, the old-style drawing index), and "SetOldDrawingIndex", which
// toggles the last.
#pragma once

#include <cstdint>

class TDbConfig;

// Writes one byte flag of the current drawing's configuration object under
// the document lock guard: 1, or 0 (nothing changed, nothing made) when the
// drawing has no configuration object.
int SetDwgConfigByte(void (TDbConfig::*set)(uint8_t), int value);

// The flag (0 to 255); the kernel's default when the drawing has no
// configuration object.
int GetDwgDrawIndexOldStyle();
// Stores the low byte: 1, or 0 (nothing changed) when the drawing has no
// configuration object.
int SetDwgDrawIndexOldStyle(int value);

void CmdSetOldDrawingIndex();
