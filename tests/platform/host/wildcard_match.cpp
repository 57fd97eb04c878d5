// The host's wildcard patterns: each special character, escapes,
// negation, alternatives and case.

#include "platform/host/ads.h"
#include "platform/host/wildcard.h"

#include <gtest/gtest.h>

namespace
{
// Checks how the host matches names against wildcard patterns and how it tells a pattern from a
// plain name. The table calls zhost::wcMatch without its third argument, and then case is ignored;
// the next test passes false to make case count and compares this with the result codes of the
// acutWcMatch functions. The last two tests cover a long text with many stars and
// zhost::hasWildcards. The tests share no state, so a table row can be added or moved freely.
TEST(Wildcard, TableOfPatterns)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* pattern;
        bool match;
    } cases[] = {
        // literal text, without regard to case
        {L"WALL", L"WALL", true},
        {L"wall", L"WALL", true},
        {L"WALLS", L"WALL", false},
        {L"墙线", L"墙线", true},
        // * and ?
        {L"WALL", L"W*", true},
        {L"W", L"W*", true},
        {L"AW", L"W*", false},
        {L"A-TITLE", L"*TITLE", true},
        {L"", L"*", true},
        {L"ABC", L"A?C", true},
        {L"AC", L"A?C", false},
        {L"A图C", L"A?C", true},
        // # digit, @ letter, . neither
        {L"A1", L"A#", true},
        {L"AB", L"A#", false},
        {L"AB", L"A@", true},
        {L"A1", L"A@", false},
        {L"A图", L"A@", true},
        {L"A-", L"A.", true},
        {L"A1", L"A.", false},
        {L"AB", L"A.", false},
        // sets and ranges
        {L"ABC", L"[AB]BC", true},
        {L"CBC", L"[AB]BC", false},
        {L"CBC", L"[~AB]BC", true},
        {L"ABC", L"[~AB]BC", false},
        {L"m", L"[A-Z]", true},
        {L"5", L"[A-Z]", false},
        {L"W7", L"W[0-9]", true},
        {L"A", L"[]A]", true},
        {L"B", L"[]A]", false},
        {L"[", L"[", true}, // an unclosed bracket stands for itself
        // the back quote escape
        {L"A*B", L"A`*B", true},
        {L"AXB", L"A`*B", false},
        {L"A#", L"A`#", true},
        {L"A1", L"A`#", false},
        {L"a.b", L"a`.b", true},
        {L"a-b", L"a`.b", false},
        {L"A,B", L"A`,B", true},
        {L"B", L"A`,B", false},
        {L"~A", L"`~A", true},
        {L"A", L"`~A", false},
        {L"*", L"[`*]", true},
        {L"X", L"[`*]", false},
        // negation
        {L"XBC", L"~A*", true},
        {L"ABC", L"~A*", false},
        {L"", L"~", false},
        {L"Q", L"~", true},
        // alternatives
        {L"B", L"A,B", true},
        {L"C", L"A,B", false},
        {L"B", L"~A*,B", true},
        {L"AX", L"~A*,B", false},
        {L"", L"A,", true}, // the empty alternative matches only ""
        {L"X", L"A,", false},
        {L"", L"", true},
        {L"A", L"", false},
        {L",", L"[,]", true}, // a comma inside a set is a member
        {L"ZOR_TEXT", L"TEXT,MTEXT,ZOR_TEXT,ZOR_MTEXT", true},
        {L"LINE", L"ZOR_*,TEXT", false},
    };
    // All rows fail at the same source line, so the message prints text and pattern to tell them
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(zhost::wcMatch(c.text, c.pattern), c.match)
            << "\"" << c.text << "\" against \"" << c.pattern << "\"";
}

TEST(Wildcard, CaseSensitiveWhenAsked)
{
    EXPECT_FALSE(zhost::wcMatch(L"wall", L"W*", false));
    EXPECT_TRUE(zhost::wcMatch(L"Wall", L"W*", false));
    // Ranges follow the flag too: m lies outside A-Z here, while the table above expects the same
    // pair to match.
    EXPECT_FALSE(zhost::wcMatch(L"m", L"[A-Z]", false));
    // The host's C-level matcher compares case-sensitively; its extended
    // form may ignore case.
    EXPECT_EQ(acutWcMatch(L"abc", L"ABC"), RTERROR);
    // RTNORM and RTERROR are both non-zero, so a result has to be compared with RTNORM and not
    // used as a bool.
    EXPECT_EQ(acutWcMatch(L"ABC", L"A*"), RTNORM);
    EXPECT_EQ(acutWcMatchEx(L"abc", L"ABC", true), RTNORM);
    // A null text gives the same code as a mismatch, even against *, which matches the empty text.
    EXPECT_EQ(acutWcMatch(nullptr, L"*"), RTERROR);
}

TEST(Wildcard, LongTextsMatchWithoutBacktrackingBlowUp)
{
    std::wstring text(4000, L'A');
    // The text has no B, so a matcher that retried each star at every position would go through an
    // astronomic number of splits before giving up. No time limit is set: such a matcher shows as
    // a test that hangs.
    EXPECT_FALSE(zhost::wcMatch(text, L"*A*A*A*A*A*A*A*A*B"));
    EXPECT_TRUE(zhost::wcMatch(text + L"B", L"*A*A*A*A*A*A*A*A*B"));
}

TEST(Wildcard, TellsPatternsFromPlainNames)
{
    EXPECT_FALSE(zhost::hasWildcards(L"WALL"));
    // An escaped star stands for itself, so the name still counts as plain.
    EXPECT_FALSE(zhost::hasWildcards(L"A`*B"));
    EXPECT_TRUE(zhost::hasWildcards(L"A*"));
    // A comma makes a list of alternatives, so it counts as a wildcard even when each alternative
    // is literal.
    EXPECT_TRUE(zhost::hasWildcards(L"A,B"));
    EXPECT_TRUE(zhost::hasWildcards(L"~A"));
}
} // namespace
