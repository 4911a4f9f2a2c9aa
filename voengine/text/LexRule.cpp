/*
 * Builds lexer rules and chains them in the order added: the vector owns them, and the links let
 * GetNext step on without an index.
 */
#include "voengine/text/LexRule.h"

#include "voengine/text/PatternMatcher.h"

LexRule::LexRule(int code, const char* pattern, const char* replacement, int flags, LexRuleSet* nextSet)
    : m_code(code), m_hasReplacement(replacement != nullptr), m_replacement(replacement ? replacement : ""),
      m_nextSet(nextSet), m_flags(flags), m_pattern(pattern ? pattern : ""), m_next(nullptr), m_prev(nullptr)
{
    // Worked out once here, so that CanStartWith is a single bit test.
    PatternMatcher::StartSet(m_pattern.c_str(), m_start);
}

void LexRuleSet::AddRule(int code, const char* pattern, const char* replacement, int flags, LexRuleSet* nextSet)
{
    std::unique_ptr<LexRule> rule(new LexRule(code, pattern, replacement, flags, nextSet));
    if (!m_rules.empty()) {
        // Linked before the push, while back() is still the previous rule.
        rule->m_prev = m_rules.back().get();
        m_rules.back()->m_next = rule.get();
    }
    m_rules.push_back(std::move(rule));
}

const LexRule* LexRuleSet::GetNext(const LexRule* rule) const
{
    if (!rule)
        return m_rules.empty() ? nullptr : m_rules.front().get();
    return rule->m_next;
}
