#include "app/ConsoleQuote.h"

#include "voengine/core/console/VoConsole.h"

#include <vector>

std::string ConsoleQuote(const char* text)
{
    const std::string plain = text ? text : "";
    // Every character may need its escape, and the quotes come around.
    std::vector<char> out(plain.size() * 2 + 8);
    NfConsoleLine::Quote(plain.c_str(), out.data(), int(out.size()));
    return out.data();
}
