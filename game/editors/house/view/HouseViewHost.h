#pragma once

// What the house view asks of the screen that hosts it: the editor's cheat
// words, its exit button and object panel (off while an object is moved or
// the map is shown), its message window and the level dialogs.
class HouseViewHost {
public:
    enum class Dialog { LoadLevel, SaveLevel, NewLevel };

    virtual ~HouseViewHost() = default;
    virtual bool IsCheatActive(int id) const = 0;
    virtual void SetExitEnabled(bool on) = 0;
    virtual void SetObjectPanelEnabled(bool on) = 0;
    virtual void ShowMessage(const char* text, const char* caption) = 0;
    virtual void OpenDialog(Dialog dialog) = 0;
};
