/*
 * Default answers for an owner that overrides neither hook, refusing both calls, and the boolean
 * words of the console; IsBoolean asks Str2Bool first, so each true word is spelled once and null
 * is no boolean.
 */
#include "voengine/core/console/NfConsoleCallback.h"

#include "platform/sys/NoCase.h"

bool NfConsoleCallback::ConsoleVariable(unsigned, void*, bool) { return false; }
bool NfConsoleCallback::ConsoleCommand(unsigned, int, char**, bool) { return false; }

bool NfConsoleCallback::Str2Bool(const char* text)
{
    return text && (pl::EqualNoCase(text, "yes") || pl::EqualNoCase(text, "true") || pl::EqualNoCase(text, "1"));
}

bool NfConsoleCallback::IsBoolean(const char* text)
{
    return Str2Bool(text) ||
           (text && (pl::EqualNoCase(text, "no") || pl::EqualNoCase(text, "false") || pl::EqualNoCase(text, "0")));
}
