/*
 * Cuts a whole text into a linked list of tokens during construction. The loop lets PatternMatcher
 * pick a rule, gathers text across rules and closes a token at a rule without LEX_CONTINUE. It
 * stops at the NUL or when no rule matches, and the checks after it decide what to report.
 */
#include "voengine/text/Tokenizer.h"

#include "voengine/text/LexRule.h"
#include "voengine/text/PatternMatcher.h"
#include "voengine/text/TextLog.h"

#include <string>

Tokenizer::Tokenizer(const unsigned char* text, TextLog* log, const LexRuleSet* initialSet)
{
    if (!text || *text == '\0' || !initialSet)
        return;
    const LexRuleSet* set = initialSet;
    PatternMatcher matcher(set);
    int line = 1;
    std::string collected;
    bool stuck = false;
    const unsigned char* p = text;
    for (;;) {
        const LexRule* rule = nullptr;
        const unsigned char* end = matcher.Match(p, set, &rule);
        if (!end) {
            if (matcher.GetMessage() && log) {
                log->Printf("[%3d] Pattern error: %s\n", line, matcher.GetMessage());
                log->SetError();
            }
            stuck = true;
            break;
        }
        const int flags = rule->GetFlags();
        if (!(flags & LEX_SKIP)) {
            if (rule->GetReplacement())
                collected += rule->GetReplacement();
            else
                collected.append(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p));
        }
        if (flags & LEX_NEWLINE)
            ++line;
        // When a LEX_CONTINUE rule collects "ab" and a closing rule "c", one token "abc" results,
        // with the closing rule's code.
        if (!(flags & LEX_CONTINUE) && !collected.empty()) {
            Append(rule->GetCode(), line, collected.c_str());
            collected.clear();
        }
        if (rule->GetNextSet()) {
            set = rule->GetNextSet();
            matcher.SetRuleSet(set);
        }
        p = end;
        if (*p == '\0')
            break;
    }
    if (!log)
        return;
    if (!collected.empty()) {
        if (!matcher.GetMessage()) {
            log->SetError();
            log->Printf("[***] Syntax error: Unexpected end of file.\n");
        }
    } else if (stuck || set != initialSet) {
        // Also reached when the text ends in a set other than the initial one. A pattern error
        // already logged gets no second message.
        if (!matcher.GetMessage()) {
            log->SetError();
            log->Printf("[%3d] Syntax error: Unknown character.\n", line);
        }
    }
}

void Tokenizer::Append(int code, int line, const char* text)
{
    auto token = std::make_unique<Token>(code, line, text);
    if (!m_tokens.empty()) {
        // Each token is its own heap object, so these links stay valid when the vector grows.
        token->m_prev = m_tokens.back().get();
        m_tokens.back()->m_next = token.get();
    }
    m_tokens.push_back(std::move(token));
}
