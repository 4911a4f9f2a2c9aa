/*
 * Swaps the log sink for one that appends to a vector and puts the former sink back on
 * destruction, so nested captures must end in reverse order.
 */
#pragma once
#include "platform/sys/Log.h"

#include <string>
#include <vector>

// Collects the log lines written while it lives, instead of printing them.
class LogCapture {
public:
    LogCapture() { m_previous = pl::SetLogSink(&Sink, this, &m_previousUser); }
    ~LogCapture() { pl::SetLogSink(m_previous, m_previousUser); }
    // A copy's destructor would restore the previous sink a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

private:
    // Copies the text, so line need only stay valid during the call.
    static void Sink(const char* line, void* user) { static_cast<LogCapture*>(user)->m_lines.push_back(line); }
    std::vector<std::string> m_lines;
    pl::LogSink m_previous = nullptr;
    void* m_previousUser = nullptr;
};
