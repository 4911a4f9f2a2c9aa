#pragma once
#include "voengine/text/GrammarProduction.h"

#include <memory>
#include <utility>
#include <vector>

// A grammar rule: productions tried in order, the first that matches wins.
// Parsing is top-down with backtracking; a mandatory symbol that fails
// reports an error, which ends the whole parse at once.
//
// Operators by precedence: when a production of precedence p (not 0) is
// added, a first symbol that refers to this rule gets the minimum p + 1 and
// later references to this rule get p; in productions of precedence 0 they
// get 0. A reference with minimum m skips the productions whose precedence
// is not 0 and below m, and the production it heads, so operators of one
// level associate to the right.
class GrammarRule {
public:
    GrammarRule();
    ~GrammarRule();
    GrammarRule(const GrammarRule&) = delete;
    GrammarRule& operator=(const GrammarRule&) = delete;

    // Appends a production of the given symbols, which it owns:
    //     rule.AddProduction(0, 59, Sym<TerminalSymbol>(40, nullptr), ...);
    template <class... Symbols>
    GrammarProduction* AddProduction(int precedence, int code, Symbols... symbols)
    {
        std::vector<std::unique_ptr<GrammarSymbol>> list;
        (list.push_back(std::move(symbols)), ...);
        return Add(precedence, code, std::move(list));
    }
    GrammarProduction* Add(int precedence, int code, std::vector<std::unique_ptr<GrammarSymbol>> symbols);

    // Parses at the cursor: the first production, in order, that is not
    // skipped and matches. Null when none does, or on an error (IsError).
    ParseTree Parse(GrammarCursor& cursor, const GrammarSymbol* skip, int minimum);

    bool IsError() const { return m_error; }
    int GetProductionCount() const { return static_cast<int>(m_productions.size()); }
    GrammarProduction* GetFirst() const { return m_productions.empty() ? nullptr : m_productions.front().get(); }
    GrammarProduction* GetLast() const { return m_productions.empty() ? nullptr : m_productions.back().get(); }

private:
    struct Level;
    struct Pending;

    bool Skips(const GrammarProduction* production, const GrammarSymbol* skip, int minimum) const;

    bool m_error;
    std::vector<std::unique_ptr<GrammarProduction>> m_productions;
};

// Makes a symbol for AddProduction: Sym<RuleSymbol>(&expression, sink).
template <class S, class... Args>
std::unique_ptr<GrammarSymbol> Sym(Args&&... args)
{
    return std::unique_ptr<GrammarSymbol>(new S(std::forward<Args>(args)...));
}
