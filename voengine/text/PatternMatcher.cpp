/*
 * Matches lexer patterns from a given position in zero-terminated text and returns the end of the
 * match, or null. Run walks the pattern element by element: ParseClass turns each into a character
 * class and flags, against which Run tests the current character. Class, flags, input and message
 * are shared members, so a matcher handles one match at a time. Match tries the rules of a set in
 * order, and StartSet works out beforehand which first characters make a rule worth running.
 */
#include "voengine/text/PatternMatcher.h"

#include "voengine/text/LexRule.h"

#include <cstring>

namespace {
const char kEndOfPattern[] = "PV001: Unexpected end of pattern";
const char kBadRange[] = "PV002: Invalid character range specified";

unsigned char Unescape(unsigned char c)
{
    switch (c) {
    case '0':
        return '\0';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return c;
    }
}
} // namespace

PatternMatcher::PatternMatcher(const LexRuleSet* ruleSet)
    : m_message(nullptr), m_ruleSet(ruleSet), m_input(nullptr), m_negate(false), m_star(false), m_repeat(false),
      m_lookAhead(false)
{
    ClearClass();
}

void PatternMatcher::SetRuleSet(const LexRuleSet* ruleSet)
{
    m_ruleSet = ruleSet;
    m_message = nullptr;
}

void PatternMatcher::ClearClass()
{
    m_class[0] = m_class[1] = m_class[2] = m_class[3] = 0;
}

void PatternMatcher::AddRange(unsigned char first, unsigned char last)
{
    // The counter is an int because an unsigned char could never exceed a last of 255, and the
    // loop would not end.
    for (int c = first; c <= last; ++c)
        AddToClass(static_cast<unsigned char>(c));
}

bool PatternMatcher::TestChar(unsigned char c) const
{
    return InClass(c) != m_negate;
}

// One character of a set or an escaped element. Null when the pattern ends
// where a character is needed.
const char* PatternMatcher::ReadChar(const char* pattern, unsigned char* c)
{
    if (*pattern == '\\') {
        ++pattern;
        if (*pattern == '\0')
            return nullptr;
        *c = Unescape(static_cast<unsigned char>(*pattern));
        return pattern + 1;
    }
    if (*pattern == '\0')
        return nullptr;
    *c = static_cast<unsigned char>(*pattern);
    return pattern + 1;
}

const char* PatternMatcher::ParseClass(const char* pattern)
{
    m_negate = m_lookAhead = m_star = m_repeat = false;
    // The order is fixed: '!' before '$'. After a '$', a '!' is an ordinary character.
    if (*pattern == '!') {
        m_negate = true;
        ++pattern;
    }
    if (*pattern == '$') {
        m_lookAhead = true;
        ++pattern;
    }
    switch (*pattern) {
    case '\0':
        // The end of the pattern becomes the class of character 0 with the pattern left on its
        // terminator; Run takes that pair as a complete match.
        ClearClass();
        AddToClass(0);
        return pattern;
    case '*':
        ClearClass();
        m_star = true;
        return pattern + 1;
    case '+':
        // The class is kept, since a '+' met here repeats the element before it. In "?+" the '?'
        // returns before the check for a trailing '+' below.
        m_repeat = true;
        return pattern + 1;
    case '?':
        m_class[0] |= ~uint64_t(1);
        m_class[1] = m_class[2] = m_class[3] = ~uint64_t(0);
        return pattern + 1;
    case '[': {
        ClearClass();
        ++pattern;
        while (*pattern != ']') {
            unsigned char first;
            const char* after = ReadChar(pattern, &first);
            if (!after)
                break;
            pattern = after;
            // A '-' just before the bracket is a plain character: "[a-]" holds 'a' and '-', while
            // "[a-c]" holds 'a', 'b' and 'c'.
            if (*pattern != '-' || pattern[1] == ']') {
                AddToClass(first);
                continue;
            }
            unsigned char last;
            after = ReadChar(pattern + 1, &last);
            if (!after)
                break;
            pattern = after;
            if (last < first) {
                m_message = kBadRange;
                continue;
            }
            AddRange(first, last);
        }
        if (*pattern != ']') {
            m_message = kEndOfPattern;
            // The empty class lacks character 0, so Run does not mistake the terminator for a
            // completed pattern.
            ClearClass();
            return pattern + strlen(pattern);
        }
        ++pattern;
        break;
    }
    default: {
        unsigned char c;
        const char* after = ReadChar(pattern, &c);
        ClearClass();
        if (!after) {
            m_message = kEndOfPattern;
            return pattern + strlen(pattern);
        }
        AddToClass(c);
        pattern = after;
        break;
    }
    }
    if (*pattern == '+') {
        m_repeat = true;
        ++pattern;
    }
    return pattern;
}

const unsigned char* PatternMatcher::Run(const char* pattern)
{
    const unsigned char* p = m_input;
    const char* pat = pattern;
    const char* rest = nullptr;
    // Where the rest after a star was last started: starting it again at the
    // same character without having consumed anything (only look-ahead
    // elements matched) would never end, so that character is skipped.
    const unsigned char* restAt = nullptr;
    m_negate = m_star = m_repeat = m_lookAhead = false;
    ClearClass();
    for (;;) {
        // While an element repeats, its class and flags stay in place and pat already points
        // behind it.
        if (!m_repeat)
            pat = ParseClass(pat);
        if (m_star) {
            m_star = m_repeat = false;
            rest = pat;
            continue;
        }
        bool skip = false;
        if (!TestChar(*p)) {
            if (InClass(0) && *pat == '\0')
                return p;
            if (!rest) {
                // A repeated element may match no character at all: "a+b" accepts "b" as well as
                // "aab".
                if (m_repeat) {
                    m_repeat = false;
                    continue;
                }
                return nullptr;
            }
            // Under a star: the rest starts again here; a character that
            // does not begin it is skipped.
            m_repeat = m_star = false;
            // With "a*bc" on "abbc", the second 'b' fails against 'c', is taken again as the start
            // of "bc", and the match ends after the final 'c'. With "a*c" on "axc", the 'x' cannot
            // start the rest and is skipped.
            pat = ParseClass(rest);
            if (!TestChar(*p) || restAt == p) {
                pat = rest;
                skip = true;
            }
            restAt = p;
        }
        if (InClass(0) && *pat == '\0')
            return p;
        // The text ended before the pattern did. A negated class can accept the terminator, so
        // without this test p would run past the text.
        if (*p == '\0')
            return nullptr;
        // "a$b" on "ab" therefore ends after the 'a'. A character skipped under a star is passed
        // even if the element is a look-ahead.
        if (skip || !m_lookAhead)
            ++p;
        else
            m_repeat = false; // a look-ahead consumes nothing, so repeating it would never end
    }
}

void PatternMatcher::StartSet(const char* pattern, uint64_t set[4])
{
    PatternMatcher m;
    const char first = pattern ? *pattern : '\0';
    m.ParseClass(pattern ? pattern : "");
    const bool plain = first != '\0' && first != '?' && first != '*' && first != '+';
    for (int i = 0; i < 4; ++i)
        set[i] = ~uint64_t(0);
    // The full set is the cautious answer. A repeated first element may match nothing, so
    // "[0-9]+x" can start with 'x', whereas "[0-9]x" needs a digit. A faulty first element keeps
    // the full set too, so Match still runs the rule and sets the message.
    if (!plain || m.m_message || m.m_negate || m.m_lookAhead || m.m_star || m.m_repeat)
        return;
    for (int i = 0; i < 4; ++i)
        set[i] = m.m_class[i];
}

const unsigned char* PatternMatcher::MatchPattern(const char* pattern, const unsigned char* text)
{
    m_input = text;
    return Run(pattern ? pattern : "");
}

const unsigned char* PatternMatcher::MatchRule(const LexRule* rule)
{
    // Works on the text left by the last Match or MatchPattern call, so one of them has to come
    // first.
    if (!rule || !m_input)
        return nullptr;
    return Run(rule->GetPattern());
}

const unsigned char* PatternMatcher::Match(const unsigned char* text, const LexRuleSet* ruleSet, const LexRule** rule)
{
    m_message = nullptr;
    m_input = text;
    if (!text || !ruleSet)
        return nullptr;
    for (const LexRule* r = ruleSet->GetNext(nullptr); r; r = ruleSet->GetNext(r)) {
        if (!r->CanStartWith(*text))
            continue;
        const unsigned char* end = MatchRule(r);
        // The first rule that consumes something wins, even if a later one would match more. Empty
        // matches are passed over, since a caller could not advance on them.
        if (end && end != text) {
            if (rule)
                *rule = r;
            return end;
        }
    }
    return nullptr;
}
