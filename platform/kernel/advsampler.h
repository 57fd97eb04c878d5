// The kernel's drag sampler for acedDragGen, which keeps where the drag
// started, where the cursor was last and the direction between them; and
// its screen stream, which shows temporary lines for as long as it lives.
#pragma once

#include "platform/host/ads.h"
#include "platform/kernel/tpoint.h"

#include <vector>

class LUGeLine;

class TAdvanceSampler
{
public:
    // The point the drag is measured from, the last cursor point seen and
    // the plan angle from the one to the other; all in the current UCS.
    static TADSGePoint3d g_ptBase;
    static TADSGePoint3d g_ptLastTemp;
    static double g_nDirection;

    // Starts a drag from the base (UCS). Mode 1 drags by moving; it is the
    // only mode the module uses.
    static void Init(const TADSGePoint3d& base, int mode);
    // The acedDragGen callback: the matrix that moves the set from the base
    // to the cursor (in the world, where the entities are). A cursor on the
    // base keeps the direction it had.
    static int MoveSampler(ads_point pt, ads_matrix mt);
};

// Lines drawn on the screen over the drawing, in the current UCS as
// acedGrDraw takes them; they go when the stream is destroyed. Colour -1
// draws by inverting what is under it.
class LUGiScreenDrawStream
{
public:
    // The flags choose nothing here: the module passes 0.
    LUGiScreenDrawStream(int colour, int flags);
    ~LUGiScreenDrawStream();
    LUGiScreenDrawStream(const LUGiScreenDrawStream&) = delete;
    LUGiScreenDrawStream& operator=(const LUGiScreenDrawStream&) = delete;

    LUGiScreenDrawStream& operator<<(const LUGeLine& line);

private:
    int m_colour;
    std::vector<size_t> m_shown; // keys of this stream's lines in the screen list
};

namespace zkernel
{
// A line a screen stream shows now.
struct ScreenLine
{
    TADSGePoint3d from;
    TADSGePoint3d to;
    int colour = 0;
};
// The lines the live streams show, in the order drawn.
std::vector<ScreenLine> screenLines();
} // namespace zkernel
