/*
 * Reads and writes byte flags in the current drawing's configuration object, and toggles the
 * drawing-index flag through that pair of operations.
 */
#include "commands/DrawingState.h"

#include "platform/kernel/kentities.h"
#include "platform/kernel/kglobals.h"
#include "toolkit/DbHelpers.h"

int GetDwgDrawIndexOldStyle()
{
    TDbConfig* config = GetDwgGlobal(AcDb::kForRead, ZorGeLib::g_pCurrentDb);
    if (!config)
        return g_bDrawIndexOldStyle;
    int flag = config->GetDrawIndexOldStyle();
    config->close();
    return flag;
}

int SetDwgConfigByte(void (TDbConfig::*set)(uint8_t), int value)
{
    TAutoDocLock lock;
    // The kernel makes a missing configuration object when asked for write;
    // a drawing without one is left without.
    TDbConfig* existing = GetDwgGlobal(AcDb::kForRead, ZorGeLib::g_pCurrentDb);
    if (!existing)
        return 0;
    // The read access has to end first, since an object still open for read cannot be opened for
    // write.
    existing->close();
    TDbConfig* config = GetDwgGlobal(AcDb::kForWrite, ZorGeLib::g_pCurrentDb);
    if (!config)
        return 0;
    (config->*set)(static_cast<uint8_t>(value & 0xFF));
    config->close();
    return 1;
}

int SetDwgDrawIndexOldStyle(int value)
{
    return SetDwgConfigByte(&TDbConfig::SetDrawIndexOldStyle, value);
}

void CmdSetOldDrawingIndex()
{
    // Any nonzero flag counts as on: 0 becomes 1, while 1 or 2 becomes 0.
    SetDwgDrawIndexOldStyle(GetDwgDrawIndexOldStyle() == 0 ? 1 : 0);
}
