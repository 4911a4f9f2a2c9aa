#pragma once
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/console/NfConsoleVariable.h"
#include "voengine/core/root/NfRenderObject.h"

#include <cstdio>
#include <string>

class GtFont;
class GtScreen;
class GtTextureBank;
class GtTextureGroup;
class GtTextureReference;
class NfConsoleCommand;

// The command interpreter of the whole system and the drop-down text console
// drawn over the game. Subsystems register commands and typed variables
// bound to an owner and an id; text lines (typed, read from "user.ini" or a
// batch file, bound to keys, or built by code) are split into a command word
// and arguments and handed to the owner. Everything printed goes into a
// 255-line history, optionally mirrored to a log file, which the console
// draws as a translucent band sliding down from the top of the screen.
class NfConsole : public NfRenderObject, public NfConsoleCallback {
public:
    static constexpr int kHistoryLines = 255;
    static constexpr int kLineSize = 1024; // at most 1023 characters

    NfConsole();
    ~NfConsole() override;
    NfConsole(const NfConsole&) = delete;
    NfConsole& operator=(const NfConsole&) = delete;

    // Loads the console font (fontFile, a full path, with its pages in
    // "Graphics\Fonts") and an optional background picture.
    bool Open(GtTextureBank* bank, const char* fontFile, const char* backgroundTexture);
    void Close();
    bool ChangeFont(const char* path);
    // The text mirror of the null render device, where nobody sees the
    // band: every finished line of output goes to the terminal as well.
    // Close forgets it.
    void OpenMirror(std::FILE* terminal);
    bool HasMirror() const { return m_mirror != nullptr; }

    bool AddCommand(const char* name, NfConsoleCallback* owner, unsigned id, bool hidden);
    void DelCommand(const char* name);
    // A new variable; false when one of that name is registered (which
    // becomes saved when flags ask for it).
    bool AddVariable(const char* name, NFVARTYPE type, NfConsoleCallback* owner, unsigned id,
                     NFVARFLAGS flags = NFVAR_PLAIN);
    void DelVariable(const char* name);

    int GetValueVariable(const char* name);
    bool GetBooleanVariable(const char* name);
    // The value as text (a string variable's own buffer; integers in a
    // buffer valid until the next call); null when not registered.
    const char* GetStringVariable(const char* name);
    // Walks the variables whose names begin with prefix (hidden ones too):
    // after *cursor, or from the start when it holds null. Returns the value
    // as text and leaves the variable in *cursor; null (and *cursor null) at
    // the end.
    const char* GetVariableByPrefix(const char* prefix, NfConsoleVariable** cursor);
    // The name of the first non-hidden variable beginning with prefix after
    // the non-hidden variable named `after` (from the start when there is
    // none); null when none.
    const char* FindVariable(const char* prefix, const char* after);
    NfConsoleVariable* GetVariable(const char* name);
    NfConsoleVariable* GetFirstVariable() const { return m_variables; }
    NfConsoleCommand* GetFirstCommand() const { return m_commands; }
    // Whether a line of this word would find a command (letter case aside).
    bool HasCommand(const char* name) const { return FindCommand(name) != nullptr; }
    bool SetVariable(const char* name, const char* text);
    bool ShowVariable(const char* name);

    // Formats one line (code lines only: typed text goes through as "%s")
    // and runs it.
    void Execute(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Runs the file's lines, restricted; false when it cannot be opened.
    bool Read(const char* path);
    void SetRestriction(bool restricted) { m_restricted = restricted; }
    bool IsRestricted() const { return m_restricted; }

    void Output(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Whoever follows everything printed as it comes (a driver that waits
    // for a line): one at a time, null to stop.
    using OutputListener = void (*)(const char* text, void* user);
    void SetOutputListener(OutputListener listener, void* user)
    {
        m_listener = listener;
        m_listenerUser = user;
    }
    // Starts logging into path (emptied first); null stops logging.
    bool Log(const char* path);

    bool IsActive() const { return m_shown; }
    void Activate(float heightFraction);
    void Deactivate() { m_shown = false; }
    void Hide();
    // Typed characters (only while shown): editing, Tab completion, Enter.
    void Input(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Key 41 (the grave accent) hides the console.
    void Input(int key, bool pressed);
    // Writes the saved variables into path as "sets" lines, keeping the
    // file's other lines.
    bool Save(const char* path);
    void Render(GtScreen* screen) override;

    // The history: line 0 is the oldest, kHistoryLines - 1 the open line.
    const char* GetHistoryLine(int n) const;
    const char* GetInputLine() const { return m_input; }
    const char* GetSuggestion() const { return m_suggestionPending ? m_suggestion : nullptr; }
    float GetSlideOffset() const { return m_offset; }
    int GetLineHeight() const { return m_lineHeight; }
    // Set by output and input, cleared by the next drawn frame.
    bool NeedsRedraw() const { return m_redraw; }

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;

private:
    void OutputText(const char* text);
    void InputText(const char* text);
    void RunLine(const char* line);
    void CompleteTab();
    void TakeSuggestion();
    void ClearSuggestion();
    // Writes the ended lines of text to the mirror terminal.
    void MirrorText(const char* text);
    void LogText(const char* text);
    NfConsoleCommand* FindCommand(const char* name) const;
    const char* ValueText(NfConsoleVariable* v, char* buffer);
    // Commands and variables keep name order, so listings and completion
    // come out sorted.
    template <class Entry> static void LinkSorted(Entry*& head, Entry* entry);
    template <class Entry> static void Unlink(Entry*& head, Entry* entry);

    NfConsoleVariable* m_variables = nullptr;
    NfConsoleCommand* m_commands = nullptr;
    char* m_logPath = nullptr;
    OutputListener m_listener = nullptr;
    void* m_listenerUser = nullptr;
    std::FILE* m_mirror = nullptr;
    std::string m_mirrorLine; // the open line, written once it ends
    GtTextureGroup* m_backgroundGroup = nullptr;
    GtTextureReference* m_background = nullptr;
    GtFont* m_font = nullptr;
    float m_height = 0.75f;
    bool m_restricted = false;
    bool m_redraw = false;
    bool m_suggestionPending = false;
    char* m_suggestion = nullptr;
    bool m_shown = false;
    float m_offset = 0.0f;
    float m_blink = 0.0f;
    int m_lineHeight = 0;
    // History lines, moved by pointer as lines scroll.
    char* m_history[kHistoryLines] = {};
    char* m_input = nullptr;
    char m_intText[16] = {};
    char m_prefixText[16] = {};
    // Batch files being read inside one another.
    int m_execDepth = 0;
};
