/*
 * Turns key and mouse input into on and off events for a button. Input recognises a press and
 * calls Push, which lets the group decide, flips a toggle or switches a plain button on. State
 * changes made through SetState end in ChangeState, which sends the event.
 */
#include "voengine/gui/GadButton.h"
#include "voengine/gui/VoWindowEvent.h"

#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadButtonGroup.h"
#include "voengine/gui/GadListbox.h"

namespace {
constexpr int kEnter = 28;
}

GadButton::GadButton(float x, float y, GadButtonGroup* group, unsigned parentHandle, VoWindowCallback* callback)
    : GadListboxEntry(nullptr, callback, parentHandle)
{
    Construct(x, y, group);
}

// The list box serves as both owner and callback, so the button's events go to it.
GadButton::GadButton(float x, float y, GadListbox* listbox, GadButtonGroup* group, unsigned, VoWindowCallback*)
    : GadListboxEntry(listbox, listbox, listbox ? listbox->GetHandle() : 0)
{
    Construct(x, y, group);
}

void GadButton::Construct(float x, float y, GadButtonGroup* group)
{
    SetFillColor(EkColorInt(0u));
    SetSize(EkCoord2d(0.0f, 0.0f));
    m_layoutCoversChildren = false;
    m_layoutName = "GadButton";
    if (group) {
        group->AddReference(this);
        SetPos(group->GetPos(x, y));
    } else {
        SetPos(EkCoord2d(x, y));
    }
}

GadButton::~GadButton()
{
    // Leaves the group so that it does not keep a pointer to a deleted button.
    if (m_group)
        m_group->RemReference(this);
}

bool GadButton::ChangeState(bool on, void* data)
{
    if (m_state == on)
        return false;
    // Stored before the event is sent, so a receiver that calls GetState sees the new value.
    m_state = on;
    SendWindowEvent(on ? VOWINDOWEVENT_ON : VOWINDOWEVENT_OFF, data);
    return true;
}

void GadButton::SetState(bool on) { ChangeState(on, nullptr); }

void GadButton::Push()
{
    if (m_group)
        m_group->SetState(this, true);
    else if (m_toggle)
        SetState(!m_state);
    else
        SetState(true);
}

void GadButton::Input(InputEvent* event)
{
    if (!event)
        return;
    switch (event->kind) {
    case INPUT_KEY_DOWN:
        if (event->code == kEnter)
            Push();
        break;
    // Toggles and group members keep their state on release; a plain button goes off.
    case INPUT_KEY_UP:
        if (event->code == kEnter && !m_toggle && !m_group)
            SetState(false);
        break;
    case INPUT_MOUSE_DOWN:
        if (event->code == 0)
            if (NfMain* main = NfMain::Get())
                if (IsInside(main->GetMousePos()))
                    Push();
        break;
    // The mouse position is not tested: a release outside the button also switches it off.
    case INPUT_MOUSE_UP:
        if (event->code == 0 && !m_toggle && !m_group)
            SetState(false);
        break;
    default:
        break;
    }
}

bool GadButton::ReqDeactivate() { return m_toggle || m_group || !m_state; }
