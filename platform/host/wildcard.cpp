/*
 * Matches text against wildcard patterns in which commas separate alternatives and one hit is
 * enough. wcMatch splits the pattern, matchAlternative takes off a leading '~' and turns the
 * answer round for it, tokenize breaks the rest into tokens, and matchTokens runs them over the
 * whole text. A backtick makes the next character literal both in the split and in the tokens. No
 * state is kept between calls, so each call parses its pattern again.
 */
#include "platform/host/wildcard.h"

#include "platform/host/ads.h"

#include <vector>

namespace
{
struct Range
{
    wchar_t lo, hi;
};

// ch counts for Literal only, ranges and negated for Set only. A single member of a set is a range
// whose two ends are equal.
struct Token
{
    enum Kind
    {
        Literal,
        Digit,
        Letter,
        Other, // neither letter nor digit
        One,   // ?
        Star,
        Set,
    } kind = Literal;
    wchar_t ch = 0;
    std::vector<Range> ranges;
    bool negated = false;
};

bool isDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Everything above 0x7F counts as a letter, so '@' takes it and '.' does not.
bool isLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c > 0x7F;
}

// Folds ASCII letters only; other letters must agree exactly even when case is ignored.
wchar_t fold(wchar_t c)
{
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool sameChar(wchar_t a, wchar_t b, bool ignoreCase)
{
    return ignoreCase ? fold(a) == fold(b) : a == b;
}

// The ends of the range stay as written and c is tried in both cases instead: 'b' against A-C
// fails as it stands and passes as 'B'.
bool inRange(wchar_t c, const Range& r, bool ignoreCase)
{
    if (c >= r.lo && c <= r.hi)
        return true;
    if (!ignoreCase)
        return false;
    // The other case of an ASCII letter.
    wchar_t other = c;
    if (c >= L'a' && c <= L'z')
        other = static_cast<wchar_t>(c - L'a' + L'A');
    else if (c >= L'A' && c <= L'Z')
        other = static_cast<wchar_t>(c - L'A' + L'a');
    return other >= r.lo && other <= r.hi;
}

bool tokenMatches(const Token& t, wchar_t c, bool ignoreCase)
{
    switch (t.kind)
    {
    case Token::Literal:
        return sameChar(t.ch, c, ignoreCase);
    case Token::Digit:
        return isDigit(c);
    case Token::Letter:
        return isLetter(c);
    case Token::Other:
        return !isDigit(c) && !isLetter(c);
    case Token::One:
        return true;
    case Token::Set:
    {
        bool in = false;
        for (const Range& r : t.ranges)
            if (inRange(c, r, ignoreCase))
            {
                in = true;
                break;
            }
        return in != t.negated;
    }
    case Token::Star:
        break;
    }
    return false;
}

// One alternative into tokens. An unclosed bracket stands for itself.
std::vector<Token> tokenize(std::wstring_view p)
{
    std::vector<Token> out;
    for (size_t i = 0; i < p.size(); ++i)
    {
        wchar_t c = p[i];
        Token t;
        switch (c)
        {
        case L'`':
            t.ch = i + 1 < p.size() ? p[++i] : L'`';
            break;
        case L'#':
            t.kind = Token::Digit;
            break;
        case L'@':
            t.kind = Token::Letter;
            break;
        case L'.':
            t.kind = Token::Other;
            break;
        case L'?':
            t.kind = Token::One;
            break;
        case L'*':
            t.kind = Token::Star;
            if (!out.empty() && out.back().kind == Token::Star)
                continue;
            break;
        case L'[':
        {
            size_t j = i + 1;
            Token s;
            s.kind = Token::Set;
            if (j < p.size() && p[j] == L'~')
            {
                s.negated = true;
                ++j;
            }
            std::vector<wchar_t> chars;
            std::vector<bool> literal; // escaped: never a range dash
            bool closed = false;
            // A ']' right after the opening takes part in the set.
            bool first = true;
            for (; j < p.size(); ++j)
            {
                if (p[j] == L']' && !first)
                {
                    closed = true;
                    break;
                }
                first = false;
                if (p[j] == L'`' && j + 1 < p.size())
                {
                    chars.push_back(p[++j]);
                    literal.push_back(true);
                }
                else
                {
                    chars.push_back(p[j]);
                    literal.push_back(false);
                }
            }
            // Only the bracket becomes a literal. i has not moved, so the characters after it are
            // read as ordinary pattern.
            if (!closed)
            {
                t.ch = c;
                break;
            }
            for (size_t k = 0; k < chars.size(); ++k)
            {
                // A dash needs a member on each side: [a-c] gives one range, while in [a-] the a
                // and the dash stand alone. Ends in falling order are swapped, so [c-a] means the
                // same as [a-c].
                if (k + 2 < chars.size() && chars[k + 1] == L'-' && !literal[k + 1])
                {
                    wchar_t lo = chars[k], hi = chars[k + 2];
                    if (lo > hi)
                        std::swap(lo, hi);
                    s.ranges.push_back({lo, hi});
                    k += 2;
                }
                else
                    s.ranges.push_back({chars[k], chars[k]});
            }
            out.push_back(std::move(s));
            // j is at the closing bracket and the loop's own step goes past it. The continue skips
            // the push of t, since s is already in the list.
            i = j;
            continue;
        }
        default:
            t.ch = c;
            break;
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Tokens against text: the usual two-row table, linear in both.
bool matchTokens(const std::vector<Token>& toks, std::wstring_view text, bool ignoreCase)
{
    const size_t n = text.size();
    // cur[i] is 1 when the tokens so far can match exactly the first i characters. For a* against
    // abc the row goes from 1000 to 0100 after the a and to 0111 after the star; the last cell
    // being set means that the whole text matches.
    std::vector<char> cur(n + 1, 0), next(n + 1, 0);
    cur[0] = 1;
    for (const Token& t : toks)
    {
        std::fill(next.begin(), next.end(), 0);
        if (t.kind == Token::Star)
        {
            char reach = 0;
            for (size_t i = 0; i <= n; ++i)
            {
                reach = reach || cur[i];
                next[i] = reach;
            }
        }
        else
        {
            for (size_t i = 0; i < n; ++i)
                if (cur[i] && tokenMatches(t, text[i], ignoreCase))
                    next[i + 1] = 1;
        }
        cur.swap(next);
    }
    return cur[n] != 0;
}

bool matchAlternative(std::wstring_view alt, std::wstring_view text, bool ignoreCase)
{
    if (alt.empty())
        return text.empty();
    bool negate = false;
    if (alt[0] == L'~')
    {
        negate = true;
        alt.remove_prefix(1);
    }
    // After a lone '~' nothing is left of alt. An empty token list matches only empty text, so '~'
    // accepts any text that is not empty.
    bool m = matchTokens(tokenize(alt), text, ignoreCase);
    return m != negate;
}
} // namespace

namespace zhost
{
bool wcMatch(std::wstring_view text, std::wstring_view pattern, bool ignoreCase)
{
    // Alternatives split at commas that are neither escaped nor inside a
    // bracket set.
    size_t start = 0;
    bool inSet = false;
    size_t setFirst = 0; // a ']' here is a member, not the end
    // Runs one step past the last character, so that the end of the pattern closes the last
    // alternative as a comma would.
    for (size_t i = 0; i <= pattern.size(); ++i)
    {
        if (i < pattern.size())
        {
            wchar_t c = pattern[i];
            if (c == L'`')
            {
                ++i;
                continue;
            }
            if (c == L'[' && !inSet)
            {
                // Only a bracket that closes opens a set.
                setFirst = i + 1 < pattern.size() && pattern[i + 1] == L'~' ? i + 2 : i + 1;
                // The search starts after setFirst: in [],] the first ']' is a member, the comma
                // belongs to the set and the last ']' closes it.
                size_t close = pattern.find(L']', setFirst + 1);
                if (close != std::wstring_view::npos)
                    inSet = true;
                continue;
            }
            if (c == L']' && inSet && i != setFirst)
            {
                inSet = false;
                continue;
            }
            if (c != L',' || inSet)
                continue;
        }
        if (matchAlternative(pattern.substr(start, i - start), text, ignoreCase))
            return true;
        start = i + 1;
    }
    return false;
}

// An escaped character is passed over, so a`* answers false. A comma alone answers true, because
// it separates alternatives.
bool hasWildcards(std::wstring_view pattern)
{
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        switch (pattern[i])
        {
        case L'`':
            ++i;
            break;
        case L'#':
        case L'@':
        case L'.':
        case L'*':
        case L'?':
        case L'~':
        case L'[':
        case L',':
            return true;
        default:
            break;
        }
    }
    return false;
}
} // namespace zhost

int acutWcMatch(const wchar_t* text, const wchar_t* pattern)
{
    return acutWcMatchEx(text, pattern, false);
}

// RTERROR stands both for no match and for a null argument, so a caller cannot tell the two apart.
int acutWcMatchEx(const wchar_t* text, const wchar_t* pattern, bool ignoreCase)
{
    if (!text || !pattern)
        return RTERROR;
    return zhost::wcMatch(text, pattern, ignoreCase) ? RTNORM : RTERROR;
}
