/*
 * Parses a reference to a grammar rule by handing the cursor to that rule. Parse runs Start, the
 * rule's parse between Enter and Leave, then Finish; the outcome is the returned node together
 * with m_matched and m_error. With a null sink, a failure to match is not reported.
 */
#include "voengine/text/RuleSymbol.h"

#include "voengine/text/GrammarLog.h"
#include "voengine/text/GrammarRule.h"
#include "voengine/text/Token.h"

RuleSymbol::RuleSymbol(GrammarRule* rule, GrammarLog* sink, ParseLink link)
    : m_minimum(-1), m_rule(rule), m_sink(sink), m_link(link)
{
}

void RuleSymbol::Bind(GrammarRule* rule, int precedence)
{
    // References to other rules keep -1, so GetSkip gives null and GetParseMinimum 0.
    if (rule == m_rule)
        m_minimum = precedence;
}

bool RuleSymbol::Start(const GrammarCursor& cursor)
{
    m_matched = m_error = false;
    if (!cursor.AtEnd())
        return true;
    if (m_sink)
        ReportEnd(m_sink);
    return false;
}

ParseTree RuleSymbol::Finish(const GrammarCursor& cursor, ParseTree node, bool ruleError)
{
    if (ruleError) {
        m_matched = m_error = true;
        return nullptr;
    }
    if (!node && m_sink) {
        const Token* t = cursor.Current();
        m_sink->Printf("%s(%d) : Parse error.\n", m_sink->GetSourceName(), t ? t->GetLine() : 0);
        m_sink->SetError();
        m_error = true;
    }
    return node;
}

ParseTree RuleSymbol::Parse(GrammarCursor& cursor)
{
    if (!Start(cursor))
        return nullptr;
    GrammarParse* parse = cursor.GetParse();
    // Leave pairs only with a successful Enter, so a refusal returns without it.
    if (!parse->Enter(cursor)) {
        m_matched = m_error = true;
        return nullptr;
    }
    ParseTree node = m_rule->Parse(cursor, GetSkip(), GetParseMinimum());
    parse->Leave();
    return Finish(cursor, std::move(node), m_rule->IsError());
}
