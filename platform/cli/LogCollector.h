#pragma once
#include "platform/sys/Log.h"

#include <string>
#include <vector>

// Keeps the libraries' diagnostic lines while it lives instead of letting
// them reach standard error, so that a tool can report a failure in one line
// of its own (with the library's reason) rather than a cascade.
namespace cli {

class LogCollector {
public:
    LogCollector();
    ~LogCollector();
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    // The first line kept without its newline, "" when none.
    std::string First() const;
    void Clear() { m_lines.clear(); }

private:
    static void Sink(const char* line, void* user);
    std::vector<std::string> m_lines;
    pl::LogSink m_previous = nullptr;
    void* m_previousUser = nullptr;
};

} // namespace cli
