#pragma once

// The console's line splitter: a command word and up to 16 arguments.
//
// The word ends at the first blank or "="; arguments are separated by
// blanks; double quotes group an argument (an empty pair is no argument);
// after a closing quote nothing up to the next blank belongs to any
// argument; single quotes are ordinary characters that become double quotes
// in the argument texts, so an argument can carry a quoted line for a later
// Execute. A backslash run before a quote is an escape: 2n backslashes and a
// quote give n backslashes and a working quote, 2n + 1 give n backslashes
// and the quote itself as a character, so any text can be written quoted
// and read back unchanged (see Quote). Backslashes elsewhere are ordinary.
class NfConsoleLine {
public:
    static constexpr int kMaxLine = 1023;
    static constexpr int kMaxArguments = 16;

    enum Result {
        kNothing,          // empty or blank line, or a comment ("#" first)
        kCommand,          // a word and its arguments
        kTooManyArguments, // more than kMaxArguments: not to be run
    };

    NfConsoleLine() = default;
    NfConsoleLine(const NfConsoleLine&) = delete;
    NfConsoleLine& operator=(const NfConsoleLine&) = delete;

    // Splits a line of at most kMaxLine characters (longer text is cut).
    Result Parse(const char* line);

    const char* GetWord() const { return m_word; }
    int GetArgc() const { return m_argc; }
    char** GetArgv() { return m_argv; }

    // The text in double quotes, escaped so that Parse gives it back as one
    // argument exactly (unless it is empty, which is no argument).
    static void Quote(const char* text, char* out, int size);

private:
    char m_buffer[kMaxLine + 1] = {};
    char* m_word = nullptr;
    char* m_argv[kMaxArguments] = {};
    int m_argc = 0;
};
