// Point comparison for the kernel geometry tests.
#pragma once

#include "platform/kernel/kgeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace lugetest
{
constexpr double kPi = std::numbers::pi;

// Compares each coordinate by itself, z included, and a NaN fails because its comparison is false.
// The default is far tighter than the kernel's own 0.001, which would hide small errors.
inline ::testing::AssertionResult Near(const TADSGePoint3d& a, const TADSGePoint3d& b, double tol = 1e-9)
{
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}
} // namespace lugetest
