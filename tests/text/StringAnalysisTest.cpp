#include "text/TextNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Case
{
    std::wstring label;
    int result;
    std::wstring prefix; // what the prefix holds afterwards
    int number;
    int width;
};
} // namespace

TEST(StringAnalysisTest, SplitsTheTrailingNumber)
{
    const std::wstring longest(255, L'x'); // what a prefix of 256 characters holds
    const std::wstring tooLong(256, L'x');
    // Outputs start as "keep", 99, 77 so that an untouched one shows.
    const std::vector<Case> cases = {
        {L"A12", 1, L"A", 12, -1},
        {L"DN050", 1, L"DN", 50, 3},
        {L"7", 1, L"", 7, -1},
        {L"0", 1, L"", 0, -1},
        {L"007", 1, L"", 7, 3},
        {L"A1B2", 1, L"A1B", 2, -1},
        {L"房间01", 1, L"房间", 1, 2},
        {L"AB", 1, L"keep", 99, 0},
        {L"第一", 1, L"keep", 99, 0},
        {L"", 0, L"keep", 99, 77},
        // Full-width digits are text, not a number.
        {L"A\uFF11\uFF12", 1, L"keep", 99, 0},
        {L"A\uFF11"
         L"2",
         1, L"A\uFF11", 2, -1},
        // The limits: the longest prefix and the largest number still split;
        // beyond them the label is taken as one without a number.
        {longest + L"42", 1, longest, 42, -1},
        {tooLong + L"42", 1, L"keep", 99, 0},
        {L"N2147483647", 1, L"N", 2147483647, -1},
        {L"N2147483648", 1, L"keep", 99, 0},
        {L"N99999999999999999999", 1, L"keep", 99, 0},
        {L"N" + std::wstring(40, L'0') + L"12", 1, L"N", 12, 42},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ", a label of " << c.label.size() << " characters");
        TWCString prefix(L"keep");
        int number = 99;
        int width = 77;
        EXPECT_EQ(StringAnalysis(c.label.c_str(), prefix, &number, &width), c.result);
        EXPECT_EQ(std::wstring(prefix.c_str()), c.prefix);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(width, c.width);
    }
}
