#pragma once
#include "voengine/text/GrammarSymbol.h"

#include <string>

// Reports its message where it is reached: "%s(%d) Parse error: %s\n".
// Used as the follow of an optional group to refuse one more repetition
// than allowed.
class ErrorSymbol : public GrammarSymbol {
public:
    ErrorSymbol(const char* message, GrammarLog* sink);
    ParseTree Parse(GrammarCursor& cursor) override;

private:
    std::string m_message;
    GrammarLog* m_sink;
};
