#pragma once
#include <string>
#include <vector>

// Modal dialogs described by a template of controls in dialog units, the
// way the system's resource dialogs are: static texts, drop-down lists and
// push buttons. A handler fills the controls when the dialog opens and is
// told of every button press and list choice; it ends the dialog with a
// code. In a window the dialog is drawn into it and answers keyboard
// (Tab, arrows, Enter, Escape, Space) and mouse; without a person to ask
// (a headless window, no window, or a script installed) it follows the
// scripted answer (SetDialogScript).
namespace pl {

class Window;

enum class DialogControlKind { Label, DropDown, Button };

struct DialogControl {
    int id;                 // labels may share 0
    DialogControlKind kind;
    int x, y, width, height; // dialog units; a drop-down's height includes its open list
    const char* text;       // initial text (labels and buttons)
    bool isDefault;         // the button Enter presses
};

struct DialogTemplate {
    const char* caption;
    int width, height; // dialog units
    const DialogControl* controls;
    int count;
};

enum class DialogNotify { Clicked, SelectionChanged };

class Dialog;

class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    // The dialog exists with its controls; fill them here.
    virtual void OnInit(Dialog& dialog) = 0;
    // A button was pressed or a list's choice changed (by the person, the
    // script or Dialog::Notify).
    virtual void OnCommand(Dialog& dialog, int id, DialogNotify notify) = 0;
};

class Dialog {
public:
    // Runs the dialog until the handler ends it and returns the code given
    // to End; -1 when the template is empty or no handler is given. Closing
    // the window ends it with IdCancel (and the window stays asked to quit).
    static int Run(Window* window, const DialogTemplate& dialogTemplate, DialogHandler* handler);

    void SetCaption(const char* text);
    const char* GetCaption() const { return m_caption.c_str(); }
    // Labels and buttons; false for an id no control has.
    bool SetText(int id, const char* text);
    const char* GetText(int id) const;

    // Drop-down lists.
    void ResetList(int id);
    // Appends an entry; its position, or -1 when id is no list.
    int AddItem(int id, const char* text);
    int GetCount(int id) const;
    const char* GetItem(int id, int index) const;
    // Selects an entry (-1: none) without telling the handler.
    bool SetSelection(int id, int index);
    int GetSelection(int id) const;

    // Tells the handler as if the person had done it.
    void Notify(int id, DialogNotify notify);
    void End(int code);
    bool IsEnded() const { return m_ended; }

    // The controls as they stand (for drawing and tests).
    struct Control {
        DialogControl desc;
        std::string text;
        std::vector<std::string> items;
        int selection = -1;
    };
    const std::vector<Control>& Controls() const { return m_controls; }
    const DialogTemplate& Template() const { return m_template; }

private:
    friend class DialogRunner;
    Dialog(const DialogTemplate& dialogTemplate, DialogHandler* handler);
    Control* Find(int id);
    const Control* Find(int id) const;

    DialogTemplate m_template;
    DialogHandler* m_handler;
    std::string m_caption;
    std::vector<Control> m_controls;
    bool m_ended = false;
    int m_code = 0;
};

// The answer dialogs give when no person is asked: steps separated by ';'
// or new lines, taken in order by the dialogs as they open (a dialog opened
// from inside another takes the next steps, then the outer one goes on):
//   select <id> <position>   chooses a list entry by position
//   choose <id> <text>       chooses the list entry with that text
//   click <id>               presses a button
//   ok | cancel              presses button 1 | 2
// A dialog that has no steps left presses its default button. A step that
// does not fit the dialog is reported and ends the dialog with IdCancel.
// Null or "" removes the script. While a script is installed, dialogs
// follow it even in a window.
void SetDialogScript(const char* script);
bool HasDialogScript();
// The steps not yet taken.
std::string GetDialogScriptRest();
// True when dialogs in this window are answered without a person (a
// headless window, no window, or a script installed).
bool DialogsAreScripted(const Window* window);

// Called with every dialog once its handler has filled it, before anyone
// answers it (null removes the watcher); for tests that look at what a
// dialog shows.
using DialogWatcher = void (*)(const Dialog& dialog, void* user);
void SetDialogWatcher(DialogWatcher watcher, void* user);

} // namespace pl
