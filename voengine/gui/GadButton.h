#pragma once
#include "voengine/gui/GadListboxEntry.h"

class GadButtonGroup;

// A push button (on while held: event 1 on the press, 2 on the release,
// which is the click) or a toggle button (each press flips it), alone, in a
// radio group or as a list entry. Draws nothing itself.
class GadButton : public GadListboxEntry {
public:
    // With a group, x and y are the column and row of its grid.
    GadButton(float x, float y, GadButtonGroup* group, unsigned parentHandle, VoWindowCallback* callback);
    // An entry of the list box; the last two arguments are not used.
    GadButton(float x, float y, GadListbox* listbox, GadButtonGroup* group, unsigned parentHandle,
              VoWindowCallback* callback);
    ~GadButton() override;

    // Appended after the operations of GadListboxEntry: a change is stored
    // and sent (1 on, 2 off); the same state again sends nothing.
    virtual void SetState(bool on);

    void Input(InputEvent* event) override;
    // A held push button keeps the focus until it is released.
    bool ReqDeactivate() override;

    bool GetState() const { return m_state; }
    GadButton* GetNextButton() const { return m_nextInGroup; }
    GadButtonGroup* GetGroup() const { return m_group; }
    bool IsToggle() const { return m_toggle; }
    void SetToggle(bool on) { m_toggle = on; }

protected:
    // Stores the state and sends the event with data; false when unchanged.
    bool ChangeState(bool on, void* data);

    bool m_state = false;
    bool m_toggle = false;

private:
    friend class GadButtonGroup;
    void Construct(float x, float y, GadButtonGroup* group);
    void Push();

    GadButtonGroup* m_group = nullptr;
    GadButton* m_nextInGroup = nullptr;
};
