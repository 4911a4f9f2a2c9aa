#pragma once

// Where the libraries send their one-line diagnostics (a corrupt file, a
// refused module). It stands in for the debugger output of the original
// platform: stderr by default; the framework routes it into its console and
// tests capture it.
namespace pl {

using LogSink = void (*)(const char* line, void* user);

// printf-style; the text is cut to 1023 bytes and gets a newline when it has
// none.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs a sink (null restores stderr) and returns the previous one.
LogSink SetLogSink(LogSink sink, void* user, void** previousUser = nullptr);

} // namespace pl
