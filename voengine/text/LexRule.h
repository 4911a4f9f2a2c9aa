#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LexRuleSet;

// Flags of a lexer rule.
enum LEXFLAGS : int {
    LEX_CONTINUE = 1, // keep collecting into the same token: this rule ends nothing
    LEX_SKIP = 2,     // collect nothing of this rule (neither the text nor the replacement)
    LEX_NEWLINE = 4,  // count one line
};

// One rule of a rule set: a pattern of the pattern matcher, what to collect
// when it matches, the token code it ends a token with and the lexer state
// that follows.
class LexRule {
public:
    LexRule(int code, const char* pattern, const char* replacement, int flags, LexRuleSet* nextSet);

    int GetCode() const { return m_code; }
    const char* GetPattern() const { return m_pattern.c_str(); }
    // Null: the matched text itself is collected.
    const char* GetReplacement() const { return m_hasReplacement ? m_replacement.c_str() : nullptr; }
    int GetFlags() const { return m_flags; }
    // Null: the current set stays.
    LexRuleSet* GetNextSet() const { return m_nextSet; }
    // False when no match of at least one character can start with c.
    bool CanStartWith(unsigned char c) const { return (m_start[c >> 6] >> (c & 63)) & 1u; }

private:
    friend class LexRuleSet;
    int m_code;
    bool m_hasReplacement;
    std::string m_replacement;
    LexRuleSet* m_nextSet;
    int m_flags;
    std::string m_pattern;
    LexRule* m_next;
    LexRule* m_prev;
    uint64_t m_start[4];
};

// One lexer state: rules tried in the order they were added.
class LexRuleSet {
public:
    LexRuleSet() = default;
    LexRuleSet(const LexRuleSet&) = delete;
    LexRuleSet& operator=(const LexRuleSet&) = delete;

    // Appends a rule holding copies of pattern and replacement (null: none).
    void AddRule(int code, const char* pattern, const char* replacement, int flags, LexRuleSet* nextSet);
    // The rule after rule; null gives the first, and the last gives null.
    const LexRule* GetNext(const LexRule* rule) const;

    int GetCount() const { return static_cast<int>(m_rules.size()); }

private:
    std::vector<std::unique_ptr<LexRule>> m_rules;
};
