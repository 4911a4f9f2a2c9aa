#pragma once

class NfConsole;
class NfConsoleCallback;

// How a console command is offered: hidden commands run when named but are
// never offered by Tab completion (the commands of bound keys, test hooks).
// A command that ends or replaces the running game (it deletes the mission,
// its scripts and the thread that may be asking) is marked so that a
// mission's script has it run after the frame's refresh instead of at once.
enum NFCMDFLAGS : unsigned {
    NFCMD_PLAIN = 0,
    NFCMD_HIDDEN = 1u << 0,
    NFCMD_ENDS_GAME = 1u << 1,
};
constexpr NFCMDFLAGS operator|(NFCMDFLAGS a, NFCMDFLAGS b) { return NFCMDFLAGS(unsigned(a) | unsigned(b)); }

// One console command; made and deleted by NfConsole only.
class NfConsoleCommand {
public:
    NfConsoleCommand(const NfConsoleCommand&) = delete;
    NfConsoleCommand& operator=(const NfConsoleCommand&) = delete;

    const char* GetName() const { return m_name; }
    bool IsHidden() const { return (m_flags & NFCMD_HIDDEN) != 0; }
    bool EndsGame() const { return (m_flags & NFCMD_ENDS_GAME) != 0; }
    NfConsoleCommand* GetNext() const { return m_next; }
    // Runs the owner's command; nothing without an owner.
    bool Execute(int argc, char** argv, bool restricted);

private:
    friend class NfConsole;

    NfConsoleCommand(NfConsole* console, const char* name, NfConsoleCallback* owner, unsigned id, NFCMDFLAGS flags);
    ~NfConsoleCommand();

    NfConsole* m_console;
    NfConsoleCommand* m_prev = nullptr;
    NfConsoleCommand* m_next = nullptr;
    NfConsoleCallback* m_owner;
    unsigned m_id;
    NFCMDFLAGS m_flags;
    char* m_name;
};
