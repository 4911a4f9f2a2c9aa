#pragma once
#include "voengine/text/GrammarSymbol.h"

// A token of one code, dropped when it matches. Its look-ahead: the code
// occurs somewhere ahead (always true for a mandatory one).
class TerminalSymbol : public GrammarSymbol {
public:
    TerminalSymbol(int code, GrammarLog* sink);

    ParseTree Parse(GrammarCursor& cursor) override;
    bool Predict(const GrammarCursor& cursor) const override;

    int GetCode() const { return m_code; }

protected:
    // Advances past a token of the code; otherwise reports when mandatory.
    bool Take(GrammarCursor& cursor);

    int m_code;
    GrammarLog* m_sink;
};

// A terminal whose look-ahead is the argument scan: the code occurs at the
// cursor's parenthesis depth before the argument ends (";", "," at that
// depth, or an unmatched ")"). Never mandatory.
class ScanTerminalSymbol : public TerminalSymbol {
public:
    explicit ScanTerminalSymbol(int code);
    bool Predict(const GrammarCursor& cursor) const override;
};

// A token of one code kept as a leaf node: a copy of the token.
class KeptTerminalSymbol : public TerminalSymbol {
public:
    KeptTerminalSymbol(int code, GrammarLog* sink);
    ParseTree Parse(GrammarCursor& cursor) override;
};

// A kept terminal whose look-ahead is the statement scan: as the argument
// scan, but a "," does not end it. Never mandatory.
class ScanKeptTerminalSymbol : public KeptTerminalSymbol {
public:
    explicit ScanKeptTerminalSymbol(int code);
    bool Predict(const GrammarCursor& cursor) const override;
};
