#include "text/TextNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Case
{
    const wchar_t* label;
    int result;
    const wchar_t* prefix; // what the prefix holds afterwards
    int number;
    int width;
};
} // namespace

TEST(StringAnalysisTest, SplitsTheTrailingNumber)
{
    // Outputs start as "keep", 99, 77 so that an untouched one shows.
    const std::vector<Case> cases = {
        {L"A12", 1, L"A", 12, -1},     {L"DN050", 1, L"DN", 50, 3}, {L"7", 1, L"", 7, -1},
        {L"0", 1, L"", 0, -1},         {L"007", 1, L"", 7, 3},      {L"A1B2", 1, L"A1B", 2, -1},
        {L"房间01", 1, L"房间", 1, 2}, {L"AB", 1, L"keep", 99, 0},  {L"第一", 1, L"keep", 99, 0},
        {L"", 0, L"keep", 99, 77},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "label of " << std::wstring(c.label).size() << " characters");
        TWCString prefix(L"keep");
        int number = 99;
        int width = 77;
        EXPECT_EQ(StringAnalysis(c.label, prefix, &number, &width), c.result);
        EXPECT_STREQ(prefix.c_str(), c.prefix);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(width, c.width);
    }
}

TEST(StringAnalysisTest, APrefixLongerThanTheBufferIsCut)
{
    std::wstring label(300, L'x');
    label += L"42";
    TWCString prefix;
    int number = 0, width = 0;
    EXPECT_EQ(StringAnalysis(label.c_str(), prefix, &number, &width), 1);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(prefix.GetLength(), prefix.Capacity() - 1);
}
