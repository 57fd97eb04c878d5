// Points compared coordinate by coordinate, for EXPECT_TRUE, with both
// points in the message when they differ.
#pragma once

#include "platform/kernel/tpoint.h"

#include <gtest/gtest.h>

#include <cmath>

// Each of x, y and z within `tol`; each test file passes the tolerance its
// geometry is worked to.
inline ::testing::AssertionResult NearPoint(const TADSGePoint3d& a, const TADSGePoint3d& b, double tol)
{
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}
