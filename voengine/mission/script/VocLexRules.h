#pragma once
#include "voengine/text/LexRule.h"

// The lexer states of the mission script language: the main state and the
// states inside string literals, block comments and line comments. Every
// tokenization starts in the main state.
class VocLexRules {
public:
    VocLexRules();
    VocLexRules(const VocLexRules&) = delete;
    VocLexRules& operator=(const VocLexRules&) = delete;

    const LexRuleSet& Main() const { return m_main; }
    const LexRuleSet& String() const { return m_string; }
    const LexRuleSet& BlockComment() const { return m_blockComment; }
    const LexRuleSet& LineComment() const { return m_lineComment; }

private:
    LexRuleSet m_main;
    LexRuleSet m_string;
    LexRuleSet m_blockComment;
    LexRuleSet m_lineComment;
};
