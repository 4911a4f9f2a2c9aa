/*
 * Matches single tokens by code and either drops them or keeps them as leaf nodes. Take does the
 * matching for both kinds and advances the cursor only on success. Predict looks ahead through the
 * cursor's GrammarParse and consumes nothing.
 */
#include "voengine/text/TerminalSymbol.h"

#include "voengine/text/GrammarLog.h"
#include "voengine/text/Token.h"

TerminalSymbol::TerminalSymbol(int code, GrammarLog* sink) : m_code(code), m_sink(sink) {}

bool TerminalSymbol::Take(GrammarCursor& cursor)
{
    m_matched = m_error = false;
    const Token* t = cursor.Current();
    if (t && t->GetCode() == m_code) {
        cursor.Advance();
        m_matched = true;
        return true;
    }
    if (!m_sink)
        return false;
    if (!t) {
        ReportEnd(m_sink);
        return false;
    }
    // Codes below 300 are printed as a character, so 59 reads "';' expected"; from 300 up the
    // number itself is shown.
    if (m_code < 300)
        m_sink->Printf("%s(%d) : Parse error: '%c' expected.\n", m_sink->GetSourceName(), t->GetLine(), m_code);
    else
        m_sink->Printf("%s(%d) : Parse error %d.\n", m_sink->GetSourceName(), t->GetLine(), m_code);
    m_sink->SetError();
    m_error = true;
    return false;
}

ParseTree TerminalSymbol::Parse(GrammarCursor& cursor)
{
    // Take's result is left in m_matched, since a dropped token returns null just as a failure
    // does.
    Take(cursor);
    return nullptr;
}

bool TerminalSymbol::Predict(const GrammarCursor& cursor) const
{
    const GrammarParse* parse = cursor.GetParse();
    // A mandatory terminal predicts true even when its code is absent, which leaves the report to
    // Take.
    return m_sink || (parse && parse->Occurs(cursor.GetPosition(), m_code));
}

ScanTerminalSymbol::ScanTerminalSymbol(int code) : TerminalSymbol(code, nullptr) {}

bool ScanTerminalSymbol::Predict(const GrammarCursor& cursor) const
{
    const GrammarParse* parse = cursor.GetParse();
    return parse && parse->ScanArgument(cursor.GetPosition(), m_code);
}

KeptTerminalSymbol::KeptTerminalSymbol(int code, GrammarLog* sink) : TerminalSymbol(code, sink) {}

ParseTree KeptTerminalSymbol::Parse(GrammarCursor& cursor)
{
    // Fetched before Take, which moves the cursor past the token to be copied.
    const Token* t = cursor.Current();
    if (!Take(cursor))
        return nullptr;
    // It produced a node, which is not a match without one.
    m_matched = false;
    return std::make_shared<ParseNode>(*t);
}

ScanKeptTerminalSymbol::ScanKeptTerminalSymbol(int code) : KeptTerminalSymbol(code, nullptr) {}

bool ScanKeptTerminalSymbol::Predict(const GrammarCursor& cursor) const
{
    const GrammarParse* parse = cursor.GetParse();
    return parse && parse->ScanStatement(cursor.GetPosition(), m_code);
}
