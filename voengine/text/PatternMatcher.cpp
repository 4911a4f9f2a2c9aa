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
    memset(m_class, 0, sizeof(m_class));
}

bool PatternMatcher::TestChar(unsigned char c) const
{
    return m_class[c] != m_negate;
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
        ClearClass();
        m_class[0] = true;
        return pattern;
    case '*':
        ClearClass();
        m_star = true;
        return pattern + 1;
    case '+':
        m_repeat = true;
        return pattern + 1;
    case '?':
        for (int c = 1; c < 256; ++c)
            m_class[c] = true;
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
            if (*pattern != '-' || pattern[1] == ']') {
                m_class[first] = true;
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
            for (int c = first; c <= last; ++c)
                m_class[c] = true;
        }
        if (*pattern != ']') {
            m_message = kEndOfPattern;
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
        m_class[c] = true;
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
        if (!m_repeat)
            pat = ParseClass(pat);
        if (m_star) {
            m_star = m_repeat = false;
            rest = pat;
            continue;
        }
        bool skip = false;
        if (!TestChar(*p)) {
            if (m_class[0] && *pat == '\0')
                return p;
            if (!rest) {
                if (m_repeat) {
                    m_repeat = false;
                    continue;
                }
                return nullptr;
            }
            // Under a star: the rest starts again here; a character that
            // does not begin it is skipped.
            m_repeat = m_star = false;
            pat = ParseClass(rest);
            if (!TestChar(*p) || restAt == p) {
                pat = rest;
                skip = true;
            }
            restAt = p;
        }
        if (m_class[0] && *pat == '\0')
            return p;
        if (*p == '\0')
            return nullptr;
        if (skip || !m_lookAhead)
            ++p;
        else
            m_repeat = false; // a look-ahead consumes nothing, so repeating it would never end
    }
}

const unsigned char* PatternMatcher::MatchPattern(const char* pattern, const unsigned char* text)
{
    m_input = text;
    return Run(pattern ? pattern : "");
}

const unsigned char* PatternMatcher::MatchRule(const LexRule* rule)
{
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
        const unsigned char* end = MatchRule(r);
        if (end && end != text) {
            if (rule)
                *rule = r;
            return end;
        }
    }
    return nullptr;
}
