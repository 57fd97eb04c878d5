/*
 * Computes the matrix that carries a dragged set from its base point to the cursor, and keeps the
 * list of temporary lines on the screen. Init has to set the base before the drag callback runs,
 * since the callback measures from static points that all drags share. Streams put their lines
 * into one common list under rising keys and take out their own keys when destroyed; both events
 * go to the recorder.
 */
#include "platform/kernel/advsampler.h"

#include "platform/host/geometry.h"
#include "platform/kernel/kgeom.h"
#include "platform/win/record.h"

#include <map>
#include <string>

TADSGePoint3d TAdvanceSampler::g_ptBase;
TADSGePoint3d TAdvanceSampler::g_ptLastTemp;
double TAdvanceSampler::g_nDirection = 0.0;

void TAdvanceSampler::Init(const TADSGePoint3d& base, int /*mode*/)
{
    g_ptBase = base;
    g_ptLastTemp = base;
    g_nDirection = 0.0;
}

int TAdvanceSampler::MoveSampler(ads_point pt, ads_matrix mt)
{
    TADSGePoint3d cursor(pt);
    g_ptLastTemp = cursor;
    if (g_ptBase.DistanceTo2d(cursor) > 0.0)
        g_nDirection = acutAngle(g_ptBase.asAdsPoint(), pt);
    AcGeMatrix3d move = g_ptBase.UcsToWcs().GetMoveMatrix(cursor.UcsToWcs());
    move.getAsAdsMatrix(mt);
    return RTNORM;
}

namespace
{
struct Screen
{
    std::map<size_t, zkernel::ScreenLine> lines; // ordered by key, the order drawn
    size_t next = 0;
};

Screen& screen()
{
    // Built on first use, so the list is ready however early a stream is created.
    static Screen s;
    return s;
}

std::wstring Num(double v)
{
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%g", v);
    return buf;
}

std::wstring Text(const TADSGePoint3d& p)
{
    return Num(p.x) + L"," + Num(p.y);
}
} // namespace

LUGiScreenDrawStream::LUGiScreenDrawStream(int colour, int /*flags*/) : m_colour(colour) {}

LUGiScreenDrawStream::~LUGiScreenDrawStream()
{
    // Keys are never handed out twice, so this removes only lines of this stream. A stream that
    // drew nothing records nothing.
    for (size_t key : m_shown)
        screen().lines.erase(key);
    if (!m_shown.empty())
        zwin::Recorder::instance().record(L"screenline", L"released " + std::to_wstring(m_shown.size()));
}

LUGiScreenDrawStream& LUGiScreenDrawStream::operator<<(const LUGeLine& line)
{
    Screen& s = screen();
    // The counter does not go back when lines are removed: after keys 0 to 2, the next line gets 3
    // even if 1 is gone, which keeps the map in drawing order.
    size_t key = s.next++;
    s.lines[key] = zkernel::ScreenLine{line.StartPoint(), line.EndPoint(), m_colour};
    m_shown.push_back(key);
    zwin::Recorder::instance().record(L"screenline", Text(line.StartPoint()) + L" " + Text(line.EndPoint()));
    return *this;
}

namespace zkernel
{
std::vector<ScreenLine> screenLines()
{
    std::vector<ScreenLine> out;
    for (const auto& [key, line] : screen().lines)
        out.push_back(line);
    return out;
}
} // namespace zkernel
