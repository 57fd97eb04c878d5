/*
 * Runs tables of labels through PlusString and PlusString2, which step a label up or down, and
 * through SplitBlkStr, which cuts a name at its dollar signs. The two stepping functions have the
 * same signature, so one helper takes either as a pointer and walks its table. Results are
 * compared as wide text, and the labels are turned into narrow text only for failure messages.
 */
#include "toolkit/SeriesLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct StepCase
{
    const wchar_t* label;
    int step;
    // Non-zero steps up, 0 steps down; the step itself stays positive in both directions.
    int up;
    const wchar_t* want;
};

// Encodes each character in one to three bytes, which covers values up to U+FFFF: 一 (U+4E00)
// becomes E4 B8 80. The input must be null-terminated.
std::string Utf8(const wchar_t* s)
{
    std::string out;
    for (; *s; ++s)
    {
        unsigned c = static_cast<unsigned>(*s);
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void Check(CString (*fn)(const wchar_t*, int, int), const std::vector<StepCase>& cases)
{
    for (const StepCase& c : cases)
        EXPECT_STREQ(fn(c.label, c.step, c.up).GetString(), c.want)
            << Utf8(c.label) << (c.up ? " up " : " down ") << c.step;
}
} // namespace

TEST(SeriesLabelPlusString, StepsTheTrailingNumber)
{
    // Leading zeros keep their width (A007 + 5 gives A012), but a number without them may lose a
    // digit (A10 - 1 gives A9).
    Check(PlusString, {
                          {L"A09", 1, 1, L"A10"},
                          {L"A10", 1, 0, L"A9"},
                          {L"A007", 5, 1, L"A012"},
                          {L"DN050", 1, 1, L"DN051"},
                          {L"A-12B", 1, 1, L"A-12C"},
                          {L"12", 3, 0, L"9"},
                          // Down by more than the number: never below 0.
                          {L"A3", 5, 0, L"A0"},
                      });
}

TEST(SeriesLabelPlusString, StepsACharacterWhenTheNumberCannotMove)
{
    // Letters wrap within their own case: z + 2 passes a and ends on b, and c - 30 is four places
    // back after one full turn of 26, so y.
    Check(PlusString, {
                          // The number stays at 1, so the first letter steps.
                          {L"A1", 1, 0, L"Z1"},
                          {L"第一", 1, 1, L"第二"},
                          {L"十", 1, 1, L"一"},
                          {L"\u216B", 1, 1, L"\u2160"},
                          {L"z", 2, 1, L"b"},
                          {L"a#", 1, 1, L"b#"},
                          {L"1#", 1, 1, L"1#"},
                          {L"", 1, 1, L""},
                          {L"c", 30, 0, L"y"},
                          {L"A", 27, 1, L"B"},
                          {L"A栋", 1, 1, L"B栋"},
                      });
}

TEST(SeriesLabelPlusString, TheFinancialNumeralsStartAtZero)
{
    // 零 sits directly before 贰 in this run, with no 壹 between, and 拾 wraps round to it.
    Check(PlusString, {
                          {L"零", 1, 1, L"贰"},
                          {L"贰", 1, 1, L"叁"},
                          {L"零", 1, 0, L"拾"},
                          {L"拾", 1, 1, L"零"},
                      });
}

TEST(SeriesLabelPlusString2, StepsOneCharacterNumeralsAndFinalLetters)
{
    // A numeral steps only when it is the whole label, so 第一 stays put here although PlusString
    // turns it into 第二.
    Check(PlusString2, {
                           {L"一", 1, 1, L"二"},
                           {L"第一", 1, 1, L"第一"},
                           {L"零", 2, 1, L"叁"},
                           {L"\u2160", 1, 0, L"\u216B"},
                           {L"B", 1, 1, L"C"},
                           {L"1A", 1, 0, L"1Z"},
                       });
}

TEST(SeriesLabelPlusString2, StepsTheTrailingNumberNeverBelowOne)
{
    // Stepping down stops at 1, where PlusString can reach 0 or move a letter instead; a label
    // already at 0 does not move even upwards.
    Check(PlusString2, {
                           {L"A09", 1, 1, L"A10"},
                           {L"A10", 1, 0, L"A9"},
                           {L"A1", 5, 0, L"A1"},
                           {L"A0", 1, 1, L"A0"},
                           {L"", 1, 1, L""},
                           {L"X#", 1, 1, L"X#"},
                       });
}

struct SplitCase
{
    const wchar_t* name;
    const wchar_t* first;
    const wchar_t* last;
};

TEST(SeriesLabelSplitBlkStr, SplitsLibraryAndMember)
{
    // Empty pieces between dollar signs are skipped and middle ones ignored, so $A$B$C yields A
    // and C. A single piece sets only the first output.
    const std::vector<SplitCase> cases = {
        {L"$KuvSys$00000125", L"KuvSys", L"00000125"},
        {L"ABC", L"ABC", L"old"},
        {L"$A$B$C", L"A", L"C"},
        {L"$$Lib$$$7$", L"Lib", L"7"},
        {L"", L"old", L"old"},
        {L"$$", L"old", L"old"},
    };
    for (const SplitCase& c : cases)
    {
        // Preset text shows which outputs the call left untouched, as opposed to cleared.
        CString first(L"old"), last(L"old");
        SplitBlkStr(c.name, first, last);
        EXPECT_STREQ(first.GetString(), c.first) << Utf8(c.name);
        EXPECT_STREQ(last.GetString(), c.last) << Utf8(c.name);
    }
}
