/*
 * Gives symbols their defaults: a look-ahead that rules nothing out, a Bind that does nothing, and
 * the shared end-of-script report.
 */
#include "voengine/text/GrammarSymbol.h"

#include "voengine/text/GrammarLog.h"

GrammarSymbol::~GrammarSymbol() = default;

bool GrammarSymbol::Predict(const GrammarCursor&) const
{
    return true;
}

void GrammarSymbol::Bind(GrammarRule*, int) {}

void GrammarSymbol::ReportEnd(GrammarLog* sink)
{
    sink->Printf("%s : Parse error: Unexpected end of script.\n", sink->GetSourceName());
    sink->SetError();
    m_error = true;
}
