/*
 * Holds one typed value that is changed from text. Set converts the text into a local, shows that
 * local to the owner and stores it only if the owner agrees, so a refusal leaves the old value in
 * place. Because the owner gets a pointer to the local, a change it makes there is what gets
 * stored. Integers and booleans share m_int; strings have a buffer of their own.
 */
#include "voengine/core/console/NfConsoleVariable.h"

#include "platform/sys/NoCase.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/console/NfParse.h"
#include "voengine/core/console/NfText.h"

#include <cstring>

NfConsoleVariable::NfConsoleVariable(NfConsole* console, const char* name, NFVARTYPE type,
                                     NfConsoleCallback* owner, unsigned id, NFVARFLAGS flags)
    : m_console(console), m_owner(owner), m_id(id), m_type(type), m_flags(flags)
{
    m_name = nftext::CopyText(name);
    // Allocated once at full size and zeroed, so a new string variable reads as empty and Set can
    // copy into it without allocating.
    if (type == NFVAR_STRING)
        m_string = new char[kMaxString + 1]();
}

NfConsoleVariable::~NfConsoleVariable()
{
    delete[] m_name;
    delete[] m_string;
}

bool NfConsoleVariable::Set(const char* text, bool restricted)
{
    if (!text)
        return false;
    switch (m_type) {
    case NFVAR_INTEGER: {
        int value = 0;
        // Only text without a leading number fails here: 12abc is taken as 12, and a number out of
        // range is clamped to the nearest int.
        if (!nfparse::ScanInt(text, &value)) {
            m_console->Output("Error, '%s' is not a valid integer\n", text);
            return false;
        }
        if (m_owner && !m_owner->ConsoleVariable(m_id, &value, restricted))
            return false;
        m_int = value;
        return true;
    }
    case NFVAR_BOOLEAN: {
        // Any other word is refused without a message, unlike a bad integer or an overlong string.
        if (!NfConsoleCallback::IsBoolean(text))
            return false;
        int value = NfConsoleCallback::Str2Bool(text) ? 1 : 0;
        if (m_owner && !m_owner->ConsoleVariable(m_id, &value, restricted))
            return false;
        m_int = value;
        return true;
    }
    case NFVAR_STRING: {
        // Checked before any copying, since both value and m_string hold 255 characters and the
        // zero.
        if (std::strlen(text) > size_t(kMaxString)) {
            m_console->Output("\001Error, the value of '%s' is longer than %d characters\007\n", m_name,
                              kMaxString);
            return false;
        }
        // The owner gets its own copy: the text may live in the line being
        // executed.
        char value[kMaxString + 1];
        std::strcpy(value, text);
        if (m_owner && !m_owner->ConsoleVariable(m_id, value, restricted))
            return false;
        // The copy is stored as the owner left it, so an owner that edits it has kMaxString
        // characters and the zero to work in.
        std::strcpy(m_string, value);
        return true;
    }
    }
    return false;
}

void NfConsoleVariable::Show()
{
    switch (m_type) {
    case NFVAR_INTEGER:
        m_console->Output("%s = %d\n", m_name, m_int);
        break;
    case NFVAR_STRING:
        m_console->Output("%s = %s\n", m_name, m_string);
        break;
    case NFVAR_BOOLEAN:
        m_console->Output("%s = %s\n", m_name, m_int ? "true" : "false");
        break;
    }
}
