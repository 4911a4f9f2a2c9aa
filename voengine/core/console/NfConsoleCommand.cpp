/*
 * Ties a command name, held as the object's own copy, to an owner and the id the owner gave it;
 * running the command hands that id and the arguments on, and the owner's answer comes back
 * unchanged.
 */
#include "voengine/core/console/NfConsoleCommand.h"

#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/console/NfText.h"

NfConsoleCommand::NfConsoleCommand(NfConsole* console, const char* name, NfConsoleCallback* owner, unsigned id,
                                   NFCMDFLAGS flags)
    : m_console(console), m_owner(owner), m_id(id), m_flags(flags), m_name(nftext::CopyText(name))
{
}

NfConsoleCommand::~NfConsoleCommand() { delete[] m_name; }

bool NfConsoleCommand::Execute(int argc, char** argv, bool restricted)
{
    return m_owner ? m_owner->ConsoleCommand(m_id, argc, argv, restricted) : false;
}
