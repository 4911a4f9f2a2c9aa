#pragma once

// The owner of console commands and variables, reached by integer id. The
// restricted flag is set while the line being run was typed on the console
// or read from a file, and clear for lines the system runs itself.
class NfConsoleCallback {
public:
    virtual ~NfConsoleCallback() = default;

    // Asked before a variable of this owner takes a new value (value points
    // to the new int for integers and booleans, to the text for strings);
    // true lets it be stored.
    virtual bool ConsoleVariable(unsigned id, void* value, bool restricted);
    // Runs a command; argv holds argc arguments without the command word.
    virtual bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted);

    // "yes", "true", "1", "no", "false" or "0", in any letter case.
    static bool IsBoolean(const char* text);
    // True for "yes", "true" or "1" in any letter case.
    static bool Str2Bool(const char* text);
};
