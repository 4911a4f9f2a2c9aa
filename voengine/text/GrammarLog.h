#pragma once
#include "voengine/text/TextLog.h"

#include <string>

// Where grammar symbols report: a message log that also names the text
// being parsed, for messages such as "%s(%d) : Parse error.".
class GrammarLog : public TextLog {
public:
    GrammarLog() = default;

    const char* GetSourceName() const { return m_sourceName.c_str(); }
    // Null names nothing ("").
    void SetSourceName(const char* name) { m_sourceName = name ? name : ""; }

private:
    std::string m_sourceName;
};
