/*
 * Formats a report into a 1024-byte buffer, cutting what does not fit, and passes it to Emit,
 * which picks the console of the current host or, without a host or console, the platform log.
 */
#include "voengine/core/console/NfOutput.h"

#include "platform/sys/Log.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfCoreHost.h"

#include <cstdarg>
#include <cstdio>

namespace {
void Emit(const char* text)
{
    const NfCoreHost* host = NfCoreHost::Current();
    if (NfConsole* console = host ? host->GetConsole() : nullptr)
        console->Output("%s", text);
    else
        pl::Log("%s", text);
}
} // namespace

void NfPrint(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Emit(text);
}

void NfPrintError(const char* format, ...)
{
    char text[1024];
    text[0] = '\x01';
    va_list args;
    va_start(args, format);
    // The colour byte takes index 0, and the size leaves room for the ending: at most 1020
    // characters fill indexes 1 to 1020, then 0x07, the newline and the zero take 1021 to 1023.
    vsnprintf(text + 1, sizeof text - 3, format, args);
    va_end(args);
    size_t n = 0;
    while (text[n])
        ++n;
    text[n] = '\x07';
    text[n + 1] = '\n';
    text[n + 2] = 0;
    Emit(text);
}
