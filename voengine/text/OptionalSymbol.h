#pragma once
#include "voengine/text/GrammarSymbol.h"

#include <memory>

// An optional group: when lead matches, follow is parsed after it and its
// node (if any) is the group's; otherwise alternative is parsed instead, or
// the group matches nothing. Any of the three may be null.
class OptionalSymbol : public GrammarSymbol {
public:
    OptionalSymbol(std::unique_ptr<GrammarSymbol> lead, std::unique_ptr<GrammarSymbol> follow,
                   std::unique_ptr<GrammarSymbol> alternative);

    ParseTree Parse(GrammarCursor& cursor) override;
    bool Predict(const GrammarCursor& cursor) const override;
    void Bind(GrammarRule* rule, int precedence) override;

private:
    ParseTree ParseThen(GrammarSymbol* symbol, GrammarCursor& cursor);

    std::unique_ptr<GrammarSymbol> m_lead;
    std::unique_ptr<GrammarSymbol> m_follow;
    std::unique_ptr<GrammarSymbol> m_alternative;
};
