// Plan angles: the multiples of pi and the folds of an angle into one turn
// that the module's sources share.
//
// Two sets of constants, named apart on purpose. The exact ones are pi in
// double precision, for angles the code computes itself. The F ones are pi
// held as a float and widened to double: the thresholds and turns of the
// drawings' own rules were written with them, and an angle compared with
// one of them must meet that same bound, so the two must never stand in for
// each other. The exported fold for the sibling modules is NormalizeAngle
// (toolkit/PickHelpers.h), whose arithmetic is its own.
//
// Only source files include this header: several tests keep their own
// kPiF beside the module's headers.
#pragma once

#include <cmath>
#include <numbers>

inline constexpr double kPiExact = std::numbers::pi;
inline constexpr double kHalfPiExact = std::numbers::pi / 2.0;
inline constexpr double kTwoPiExact = 2.0 * std::numbers::pi;

inline constexpr double kQuarterPiF = 0.7853981852531433;
inline constexpr double kHalfPiF = 1.5707963705062866;
inline constexpr double kPiF = 3.1415927410125732;
inline constexpr double kThreeHalfPiF = 4.71238899230957;
inline constexpr double kTwoPiF = 6.2831854820251465;
// The sum of the float pi and pi/4, not 5pi/4 held as a float.
inline constexpr double kFiveQuarterPiF = kPiF + kQuarterPiF;

// `a` brought into [0, turn] by the remainder, a negative rest raised by a
// turn. A rest a hair below 0 comes out as the whole turn: a sweep that
// falls just short of a full turn stays one.
inline double FoldAngle(double a, double turn)
{
    a = std::fmod(a, turn);
    if (a < 0.0)
        a += turn;
    return a;
}

// `a` as a direction in [0, turn): as FoldAngle, but a rest so small that
// raising it rounds up to the whole turn is the direction 0.
inline double FoldDirection(double a, double turn)
{
    a = FoldAngle(a, turn);
    return a >= turn ? 0.0 : a;
}

// The direction of the plan vector (dx, dy) from the x axis, [0, 2pi).
inline double PlanAngle(double dx, double dy)
{
    return FoldDirection(std::atan2(dy, dx), kTwoPiExact);
}
