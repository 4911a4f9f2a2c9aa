#pragma once
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/console/NfConsoleCommand.h"
#include "voengine/core/console/NfConsoleVariable.h"
#include "voengine/core/console/NfConsoleView.h"
#include "voengine/core/render/NfRenderObject.h"

#include <cstdio>
#include <memory>

class GtScreen;
class GtTextureBank;
template <class Owner> class NfCommandTable;

// The command interpreter of the whole system. Subsystems register commands
// and typed variables bound to an owner and an id; text lines (typed, read
// from "user.ini" or a batch file, bound to keys, or built by code) are
// split into a command word and arguments and handed to the owner.
// Everything printed goes to an optional log file and to the console's
// view (NfConsoleView: the 255-line history, the line being typed and the
// band drawn over the game), which the console owns and answers for, so
// the rest of the system knows one console.
class NfConsole : public NfRenderObject, public NfConsoleCallback {
public:
    static constexpr int kHistoryLines = NfConsoleView::kHistoryLines;
    static constexpr int kLineSize = NfConsoleView::kLineSize; // at most 1023 characters

    NfConsole();
    ~NfConsole() override;
    NfConsole(const NfConsole&) = delete;
    NfConsole& operator=(const NfConsole&) = delete;

    // Loads the console font (fontFile, a full path, with its pages in
    // "Graphics\Fonts") and an optional background picture.
    bool Open(GtTextureBank* bank, const char* fontFile, const char* backgroundTexture)
    {
        return m_view->Open(bank, fontFile, backgroundTexture);
    }
    void Close() { m_view->Close(); }
    bool ChangeFont(const char* path) { return m_view->ChangeFont(path); }
    // The text mirror of the null render device, where nobody sees the
    // band: every finished line of output goes to the terminal as well.
    // Close forgets it.
    void OpenMirror(std::FILE* terminal) { m_view->OpenMirror(terminal); }
    bool HasMirror() const { return m_view->HasMirror(); }

    bool AddCommand(const char* name, NfConsoleCallback* owner, unsigned id, NFCMDFLAGS flags);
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
    // Whether the line's command ends or replaces the running game
    // (NFCMD_ENDS_GAME); false for a variable, an unknown word or nothing.
    bool EndsGame(const char* line) const;
    bool SetVariable(const char* name, const char* text);
    bool ShowVariable(const char* name);

    // Formats one line (code lines only: typed text goes through as "%s")
    // and runs it.
    void Execute(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Runs the file's lines, restricted; false when it cannot be opened.
    bool Read(const char* path);
    // Runs a line the user typed: echoed after "> ", then run restricted.
    void RunTyped(const char* line);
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

    bool IsActive() const { return m_view->IsShown(); }
    void Activate(float heightFraction) { m_view->Show(heightFraction); }
    void Deactivate() { m_view->SlideUp(); }
    // Gone at once when the framework has a screen.
    void Hide();
    // Typed characters (only while shown): editing, Tab completion, Enter.
    void Input(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Key 41 (the grave accent) hides the console.
    void Input(int key, bool pressed);
    // Writes the saved variables into path as "sets" lines, keeping the
    // file's other lines.
    bool Save(const char* path);
    void Render(GtScreen* screen) override { m_view->Render(screen); }

    NfConsoleView& GetView() { return *m_view; }
    const char* GetHistoryLine(int n) const { return m_view->GetHistoryLine(n); }
    const char* GetInputLine() const { return m_view->GetInputLine(); }
    const char* GetSuggestion() const { return m_view->GetSuggestion(); }
    float GetSlideOffset() const { return m_view->GetSlideOffset(); }
    int GetLineHeight() const { return m_view->GetLineHeight(); }
    bool NeedsRedraw() const { return m_view->NeedsRedraw(); }

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;

private:
    static const NfCommandTable<NfConsole>& Commands();
    void RunSet(int argc, char** argv, bool restricted);
    void RunSets(int argc, char** argv, bool restricted);
    void SetOrShow(int argc, char** argv, NFVARFLAGS created, const char* usage);
    void RunExec(int argc, char** argv, bool restricted);
    void RunLog(int argc, char** argv, bool restricted);
    void RunConsole(int argc, char** argv, bool restricted);
    void RunChangeFont(int argc, char** argv, bool restricted);

    void RunLine(const char* line);
    void RunRestricted(const char* line);
    void LogText(const char* text);
    NfConsoleCommand* FindCommand(const char* name) const;
    const char* ValueText(NfConsoleVariable* v, char* buffer);
    // Commands and variables keep name order, so listings and completion
    // come out sorted.
    template <class Entry> static void LinkSorted(Entry*& head, Entry* entry);
    template <class Entry> static void Unlink(Entry*& head, Entry* entry);

    NfConsoleVariable* m_variables = nullptr;
    NfConsoleCommand* m_commands = nullptr;
    std::unique_ptr<char[]> m_logPath;
    OutputListener m_listener = nullptr;
    void* m_listenerUser = nullptr;
    bool m_restricted = false;
    char m_intText[16] = {};
    char m_prefixText[16] = {};
    // Batch files being read inside one another.
    int m_execDepth = 0;
    std::unique_ptr<NfConsoleView> m_view;
};
