/*
 * Logs its message with the current token's line and raises the error flags while a token is left;
 * at the end of the tokens it returns null without reporting.
 */
#include "voengine/text/ErrorSymbol.h"

#include "voengine/text/GrammarLog.h"
#include "voengine/text/Token.h"

ErrorSymbol::ErrorSymbol(const char* message, GrammarLog* sink) : m_message(message ? message : ""), m_sink(sink) {}

ParseTree ErrorSymbol::Parse(GrammarCursor& cursor)
{
    m_matched = true;
    m_error = false;
    const Token* t = cursor.Current();
    if (!t)
        return nullptr;
    if (m_sink) {
        m_sink->Printf("%s(%d) Parse error: %s\n", m_sink->GetSourceName(), t->GetLine(), m_message.c_str());
        m_sink->SetError();
    }
    m_error = true;
    return nullptr;
}
