/*
 * Installs itself as the log sink on construction and puts the saved sink and its user pointer
 * back on destruction, so nested collectors must end in reverse order.
 */
#include "platform/cli/LogCollector.h"

namespace cli {

LogCollector::LogCollector() { m_previous = pl::SetLogSink(&Sink, this, &m_previousUser); }

LogCollector::~LogCollector() { pl::SetLogSink(m_previous, m_previousUser); }

void LogCollector::Sink(const char* line, void* user) { static_cast<LogCollector*>(user)->m_lines.push_back(line); }

std::string LogCollector::First() const
{
    if (m_lines.empty())
        return std::string();
    std::string s = m_lines.front();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

} // namespace cli
