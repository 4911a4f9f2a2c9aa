/*
 * Keeps a console command under its own copy of the name and passes execution to the owner, which
 * tells its commands apart by id.
 */
#include "voengine/core/NfConsoleCommand.h"

#include "voengine/core/NfConsoleCallback.h"

#include <cstring>

NfConsoleCommand::NfConsoleCommand(NfConsole* console, const char* name, NfConsoleCallback* owner, unsigned id,
                                   bool hidden)
    : m_console(console), m_owner(owner), m_id(id), m_hidden(hidden)
{
    // The extra byte is for the terminating zero, which memcpy copies along.
    const size_t n = std::strlen(name) + 1;
    m_name = new char[n];
    std::memcpy(m_name, name, n);
}

NfConsoleCommand::~NfConsoleCommand() { delete[] m_name; }

bool NfConsoleCommand::Execute(int argc, char** argv, bool restricted)
{
    // Without an owner nothing runs and the answer is false.
    return m_owner ? m_owner->ConsoleCommand(m_id, argc, argv, restricted) : false;
}
