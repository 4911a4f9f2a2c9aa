#pragma once
#include "voengine/text/GrammarParse.h"

class GrammarLog;
class GrammarRule;

// One symbol of a grammar production. After a parse, matched tells that it
// succeeded without producing a node and error that it reported an error.
// A symbol with a sink (the log its errors go to) is mandatory: where it
// does not match, it reports instead of letting the next production try.
class GrammarSymbol {
public:
    GrammarSymbol() = default;
    virtual ~GrammarSymbol();
    GrammarSymbol(const GrammarSymbol&) = delete;
    GrammarSymbol& operator=(const GrammarSymbol&) = delete;

    // Tries to match at the cursor, advancing it past what matched; a node
    // when the symbol keeps something.
    virtual ParseTree Parse(GrammarCursor& cursor) = 0;
    // Cheap look-ahead: false when the symbol cannot match anywhere in the
    // production that starts at the cursor. The cursor does not move.
    virtual bool Predict(const GrammarCursor& cursor) const;
    // Called once when the symbol is added to a production of rule.
    virtual void Bind(GrammarRule* rule, int precedence);

    bool IsMatched() const { return m_matched; }
    bool IsError() const { return m_error; }

protected:
    // A mandatory symbol met the end of the tokens: writes
    // "%s : Parse error: Unexpected end of script.\n" and sets the error
    // flags (the sink's and this symbol's).
    void ReportEnd(GrammarLog* sink);

    bool m_matched = false;
    bool m_error = false;
};
