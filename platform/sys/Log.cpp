/*
 * Formats each message in a stack buffer and passes it to the installed sink, or stderr, under one
 * mutex.
 */
#include "platform/sys/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace pl {
namespace {
std::mutex g_mutex;
LogSink g_sink = nullptr;
void* g_user = nullptr;
}

void Log(const char* format, ...)
{
    char line[1025];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, 1024, format, args);
    va_end(args);
    if (n < 0)
        return;
    size_t len = strlen(line);
    if (len == 0 || line[len - 1] != '\n') {
        // With 1023 characters, the newline takes index 1023 and the terminator 1024, the last.
        line[len] = '\n';
        line[len + 1] = 0;
    }
    // Held through the sink call, so a sink must not log.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink)
        g_sink(line, g_user);
    else
        fputs(line, stderr);
}

LogSink SetLogSink(LogSink sink, void* user, void** previousUser)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    LogSink old = g_sink;
    if (previousUser)
        *previousUser = g_user;
    g_sink = sink;
    g_user = user;
    return old;
}

} // namespace pl
