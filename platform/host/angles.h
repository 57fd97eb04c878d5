// Plan angles as every stand-in reckons them: pi and a full turn as doubles,
// and an angle brought into [0, 2pi). One place, so that an angle written by
// one stand-in compares equal, to the bit, with the same angle from another.
#pragma once

#include <cmath>
#include <numbers>

namespace zhost
{
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A NaN or an infinity gives 0, and so does an angle that rounds up to a
// full turn (a tiny negative one).
inline double normalizeAngle(double a)
{
    if (!std::isfinite(a))
        return 0.0;
    double r = std::fmod(a, kTwoPi);
    if (r < 0)
        r += kTwoPi;
    if (r >= kTwoPi)
        r = 0.0;
    return r;
}
} // namespace zhost
