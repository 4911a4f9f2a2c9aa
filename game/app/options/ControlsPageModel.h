#pragma once
#include <string>
#include <vector>

class NfConsole;
class NfMain;
class NfZone;

// What the options' controls page holds: the 22 game actions in three
// groups, each with up to two keys (a keyboard scan code, or a joystick
// button b stored as ~b), the mouse sensitivity and the joystick switch.
// The rows keep their keys only on screen until applied.
class ControlsPageModel {
public:
    static constexpr int kRows = 22;
    static constexpr int kGroups = 3;

    struct Row {
        const char* command;
        int label; // language text
        int group; // 0 game, 1 weapons, 2 flight
        int first = 0;
        int second = 0;
        bool capturing = false;
    };

    ControlsPageModel();

    // The rows in the order they show, group by group.
    Row& RowAt(int index) { return m_rows[size_t(index)]; }
    const Row& RowAt(int index) const { return m_rows[size_t(index)]; }
    static int GroupLabel(int group);

    // Each row takes the keys of its command from the binding tables the
    // root lends (none without them): the keyboard in key-name-table order,
    // then joystick buttons 0 to 31; an action bound to more keys keeps the
    // last two.
    void Fill(const NfMain& main);
    // Gives key to the row: another row holding it loses it, the row's
    // first key becomes its second (an older second is dropped), and
    // capturing ends.
    void BindKey(int row, int key);
    // A key press while the row captures: a key of the key-name table, or
    // a joystick button 0 to 31 (button false: a key). False when ignored.
    bool CaptureKey(int row, int code, bool button);
    void CancelCapture(int row) { RowAt(row).capturing = false; }

    // The mouse sensitivity bar (0 to 1) and the joystick switch, from and
    // to the console variables.
    void LoadSettings(NfConsole& console);
    float sensitivity = 0.0f;
    bool joystick = false;

    // Writes the rows into the binding tables and the settings as "sets"
    // lines. Only keys bound to one of the rows' commands are cleared
    // first: the screenshot key, mouse buttons and keys bound by hand stay.
    void Apply(NfMain& main);

    // The text a key shows: its name (translated), or text 599 and the
    // joystick button's number.
    static std::string KeyText(int key, NfZone* zone);

private:
    void Remove(int key);

    std::vector<Row> m_rows;
};
