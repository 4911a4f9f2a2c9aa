#pragma once
#include "voengine/text/GrammarSymbol.h"

#include <memory>
#include <vector>

class RuleSymbol;

// One production of a rule: symbols in order, the code of the node it
// builds and, for operators, a precedence.
class GrammarProduction {
public:
    GrammarProduction(int precedence, int code, std::vector<std::unique_ptr<GrammarSymbol>> symbols);
    GrammarProduction(const GrammarProduction&) = delete;
    GrammarProduction& operator=(const GrammarProduction&) = delete;

    // Predicts every symbol at the cursor, then parses them in order on a
    // copy. All matched: the cursor moves past them and a node with the
    // production's code and the kept children comes back. Otherwise null,
    // the cursor unchanged, and IsError tells whether a symbol reported.
    ParseTree Match(GrammarCursor& cursor);

    int GetPrecedence() const { return m_precedence; }
    int GetCode() const { return m_code; }
    bool IsError() const { return m_error; }
    int GetSymbolCount() const { return static_cast<int>(m_symbols.size()); }
    const GrammarSymbol* GetFirstSymbol() const { return m_symbols.empty() ? nullptr : m_symbols.front().get(); }
    GrammarProduction* GetNext() const { return m_next; }
    GrammarProduction* GetPrev() const { return m_prev; }

private:
    friend class GrammarRule;
    enum class Result { Matched, Failed, Error };

    // Predicts all symbols and parses the first count of them on cursor.
    Result MatchSymbols(GrammarCursor& cursor, size_t count, std::vector<ParseTree>* children);

    bool m_error;
    int m_precedence;
    int m_code;
    std::vector<std::unique_ptr<GrammarSymbol>> m_symbols;
    // The last symbol when it continues this production's rule as a list.
    RuleSymbol* m_tail;
    GrammarProduction* m_next;
    GrammarProduction* m_prev;
};
