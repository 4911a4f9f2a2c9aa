#pragma once
#include "voengine/text/GrammarSymbol.h"
#include "voengine/text/ParseNode.h"

// A reference to a rule. A reference to its own rule gets the minimum
// precedence its production gives it when bound (see GrammarRule) and
// passes itself as the skip symbol, so the rule can parse operators by
// precedence without endless left recursion.
//
// A sequence reference is the last symbol of a list production of its own
// rule ("item list" beside "item"): the rule then continues the list in a
// loop instead of nesting one call per item, the list's links do not count
// towards the nesting limit, and the nodes it builds are marked as
// sequences. A chain reference is the last symbol of a production of its
// own rule that continues the same construct (the right operand of an
// operator, the else branch of an if): it is parsed in the same loop and
// marks its nodes as chains, so long chains nest no deeper than one link.
class RuleSymbol : public GrammarSymbol {
public:
    RuleSymbol(GrammarRule* rule, GrammarLog* sink, ParseLink link = ParseLink::Nested);

    ParseTree Parse(GrammarCursor& cursor) override;
    void Bind(GrammarRule* rule, int precedence) override;

    GrammarRule* GetRule() const { return m_rule; }
    // -1 when none (references from other rules).
    int GetMinimum() const { return m_minimum; }
    bool IsSequence() const { return m_link == ParseLink::Sequence; }
    ParseLink GetLink() const { return m_link; }

    // The two halves of Parse around the rule's own parse, for the rule's
    // loop over a list. Start clears the flags and fails (reporting when
    // mandatory) at the end of the tokens; Finish takes the rule's result.
    bool Start(const GrammarCursor& cursor);
    ParseTree Finish(const GrammarCursor& cursor, ParseTree node, bool ruleError);
    // What the rule is parsed with: the skip symbol and minimum precedence.
    const GrammarSymbol* GetSkip() const { return m_minimum == -1 ? nullptr : this; }
    int GetParseMinimum() const { return m_minimum == -1 ? 0 : m_minimum; }

private:
    int m_minimum;
    GrammarRule* m_rule;
    GrammarLog* m_sink;
    ParseLink m_link;
};
