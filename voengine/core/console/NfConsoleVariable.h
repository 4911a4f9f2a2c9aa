#pragma once

class NfConsole;
class NfConsoleCallback;

// Kind of a console variable.
enum NFVARTYPE : int {
    NFVAR_INTEGER = 1, // signed 32-bit
    NFVAR_STRING = 2,  // at most 255 characters
    NFVAR_BOOLEAN = 3, // stored as 0 or 1
};

// How a console variable is kept: hidden from completion and the
// listings, saved to "user.ini" when the console saves.
enum NFVARFLAGS : unsigned {
    NFVAR_PLAIN = 0,
    NFVAR_HIDDEN = 1u << 0,
    NFVAR_SAVED = 1u << 1,
};
constexpr NFVARFLAGS operator|(NFVARFLAGS a, NFVARFLAGS b) { return NFVARFLAGS(unsigned(a) | unsigned(b)); }

// One console variable; made and deleted by NfConsole only.
class NfConsoleVariable {
public:
    static constexpr int kMaxString = 255;

    NfConsoleVariable(const NfConsoleVariable&) = delete;
    NfConsoleVariable& operator=(const NfConsoleVariable&) = delete;

    const char* GetName() const { return m_name; }
    NFVARTYPE GetType() const { return m_type; }
    bool IsHidden() const { return (m_flags & NFVAR_HIDDEN) != 0; }
    bool IsSaved() const { return (m_flags & NFVAR_SAVED) != 0; }
    NfConsoleVariable* GetNext() const { return m_next; }

    // Converts the text by the variable's kind and, when the owner (if any)
    // agrees, stores it. Bad integers and overlong strings print one error
    // line and change nothing.
    bool Set(const char* text, bool restricted);
    // "name = value".
    void Show();

    int GetInt() const { return m_int; }
    const char* GetString() const { return m_string ? m_string : ""; }

private:
    friend class NfConsole;

    NfConsoleVariable(NfConsole* console, const char* name, NFVARTYPE type, NfConsoleCallback* owner,
                      unsigned id, NFVARFLAGS flags);
    ~NfConsoleVariable();

    NfConsole* m_console;
    NfConsoleVariable* m_prev = nullptr;
    NfConsoleVariable* m_next = nullptr;
    NfConsoleCallback* m_owner;
    unsigned m_id;
    char* m_name;
    NFVARTYPE m_type;
    int m_int = 0;
    char* m_string = nullptr; // kMaxString + 1 bytes for strings
    NFVARFLAGS m_flags;
};
