// The host's own registry key, as modules ask it of the dynamic linker to
// reach the host's profiles.

#include "platform/host/arxload.h"

#include <gtest/gtest.h>

#include <string>

TEST(ProductKey, TheLinkerAnswersTheHostsKeyBelowSoftware)
{
    ASSERT_NE(acrxDynamicLinker, nullptr);
    const std::wstring key = acrxDynamicLinker->ProductKey();
    EXPECT_EQ(key, kHostProductKey);
    EXPECT_EQ(key.rfind(L"Software\\", 0), 0u);
    EXPECT_EQ(key.find(L'/'), std::wstring::npos) << "a registry path, backslashes only";
    EXPECT_NE(key.back(), L'\\') << "callers append \\Profiles\\...";
}
