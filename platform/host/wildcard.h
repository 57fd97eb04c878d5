// The host's wildcard patterns, as selection filters, name prompts and
// layer commands read them. One matcher serves them all.
//
//   #      one digit                 @      one letter
//   .      one character that is neither a letter nor a digit
//   *      any run of characters     ?      any one character
//   ~      at the start of an alternative: anything the rest does not match
//   [...]  one character of the set (ranges a-z); [~...] one not in it
//   `      the next character stands for itself (`# `* `, `` ...)
//   ,      separates alternatives; an empty alternative matches only ""
//
// Characters outside ASCII count as letters (a Chinese name is a word).
// Letters compare without regard to case unless asked otherwise.
#pragma once

#include <string>
#include <string_view>

namespace zhost
{
bool wcMatch(std::wstring_view text, std::wstring_view pattern, bool ignoreCase = true);
// Whether a pattern has any character with a wildcard meaning (an escaped
// one does not count): a name without them can be looked up directly.
bool hasWildcards(std::wstring_view pattern);
} // namespace zhost

// The host's C-level matcher: RTNORM when the text matches, RTERROR when
// not. acutWcMatch compares case-sensitively, as the host's does.
int acutWcMatch(const wchar_t* text, const wchar_t* pattern);
int acutWcMatchEx(const wchar_t* text, const wchar_t* pattern, bool ignoreCase);
