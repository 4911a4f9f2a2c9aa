/*
 * Parses an optional group by trying lead on a copy of the cursor and then handing over to follow
 * or alternative through ParseThen. The group takes its flags from the part that ran last, and
 * lead's own node is dropped.
 */
#include "voengine/text/OptionalSymbol.h"

OptionalSymbol::OptionalSymbol(std::unique_ptr<GrammarSymbol> lead, std::unique_ptr<GrammarSymbol> follow,
                               std::unique_ptr<GrammarSymbol> alternative)
    : m_lead(std::move(lead)), m_follow(std::move(follow)), m_alternative(std::move(alternative))
{
}

ParseTree OptionalSymbol::ParseThen(GrammarSymbol* symbol, GrammarCursor& cursor)
{
    if (!symbol)
        return nullptr;
    ParseTree node = symbol->Parse(cursor);
    // Replaces the true set by Parse, so a chosen part that fails makes the whole group fail.
    m_matched = symbol->IsMatched();
    if (symbol->IsError()) {
        m_error = true;
        return nullptr;
    }
    return node;
}

ParseTree OptionalSymbol::Parse(GrammarCursor& cursor)
{
    // Stands when the tokens are at their end or the chosen part is null: the group then matches
    // nothing, successfully.
    m_matched = true;
    m_error = false;
    if (cursor.AtEnd())
        return nullptr;
    bool leadMatched = true;
    if (m_lead) {
        GrammarCursor copy = cursor;
        ParseTree node = m_lead->Parse(copy);
        if (m_lead->IsError()) {
            m_error = true;
            return nullptr;
        }
        leadMatched = node || m_lead->IsMatched();
        if (leadMatched)
            cursor = copy;
    }
    if (leadMatched)
        return ParseThen(m_follow.get(), cursor);
    return ParseThen(m_alternative.get(), cursor);
}

bool OptionalSymbol::Predict(const GrammarCursor& cursor) const
{
    // Follow is predicted from the group's start, not from behind lead.
    if (!m_lead || m_lead->Predict(cursor))
        return !m_follow || m_follow->Predict(cursor);
    return !m_alternative || m_alternative->Predict(cursor);
}

void OptionalSymbol::Bind(GrammarRule* rule, int precedence)
{
    for (GrammarSymbol* s : {m_lead.get(), m_follow.get(), m_alternative.get()})
        if (s)
            s->Bind(rule, precedence);
}
