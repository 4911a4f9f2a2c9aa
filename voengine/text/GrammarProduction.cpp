/*
 * Runs one production against the tokens. MatchSymbols does the matching and gives one of three
 * outcomes, and Match turns a full match into a nested node. GrammarRule calls MatchSymbols itself
 * for a list production, leaving out the last symbol.
 */
#include "voengine/text/GrammarProduction.h"

GrammarProduction::GrammarProduction(int precedence, int code, std::vector<std::unique_ptr<GrammarSymbol>> symbols)
    : m_error(false), m_precedence(precedence), m_code(code), m_symbols(std::move(symbols)), m_tail(nullptr),
      m_next(nullptr), m_prev(nullptr)
{
}

GrammarProduction::Result GrammarProduction::MatchSymbols(GrammarCursor& cursor, size_t count,
                                                          std::vector<ParseTree>* children)
{
    m_error = false;
    // Covers symbols beyond count too, so a tail left to the caller can rule the production out
    // before anything is parsed.
    for (const auto& symbol : m_symbols)
        if (!symbol->Predict(cursor))
            return Result::Failed;
    GrammarCursor copy = cursor;
    children->reserve(m_symbols.size());
    for (size_t i = 0; i < count; ++i) {
        GrammarSymbol* symbol = m_symbols[i].get();
        ParseTree node = symbol->Parse(copy);
        if (symbol->IsError()) {
            m_error = true;
            children->clear();
            return Result::Error;
        }
        // A null node alone is no failure: a symbol that matched but keeps nothing says so through
        // IsMatched and adds no child.
        if (node)
            children->push_back(std::move(node));
        else if (!symbol->IsMatched()) {
            children->clear();
            return Result::Failed;
        }
    }
    cursor = copy;
    return Result::Matched;
}

ParseTree GrammarProduction::Match(GrammarCursor& cursor)
{
    m_error = false;
    if (m_symbols.empty())
        return nullptr;
    std::vector<ParseTree> children;
    if (MatchSymbols(cursor, m_symbols.size(), &children) != Result::Matched)
        return nullptr;
    return std::make_shared<ParseNode>(m_code, std::move(children), ParseLink::Nested);
}
