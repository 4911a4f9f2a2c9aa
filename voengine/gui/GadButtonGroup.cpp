/*
 * Keeps a chain of buttons threaded through a link in the buttons themselves, so a button can be
 * in one group at a time. Adding and removing keep the button's group pointer and the chain in
 * step. A state change walks that chain, while the grid lookup is plain arithmetic that does not
 * touch it.
 */
#include "voengine/gui/GadButtonGroup.h"

#include "voengine/gui/GadButton.h"

GadButtonGroup::GadButtonGroup(float x0, float y0, float dx, float dy) : m_x0(x0), m_y0(y0), m_dx(dx), m_dy(dy) {}

GadButtonGroup::~GadButtonGroup()
{
    // Each removal moves m_first on, which is what ends the loop.
    while (m_first)
        RemReference(m_first);
}

EkCoord2d GadButtonGroup::GetPos(float col, float row) { return EkCoord2d(m_x0 + col * m_dx, m_y0 + row * m_dy); }

void GadButtonGroup::SetState(GadButton* chosen, bool on)
{
    // A button's event may delete buttons of the group: the next link is
    // read before the state changes, and a removed button clears it.
    for (GadButton* b = m_first; b;) {
        GadButton* next = b->m_nextInGroup;
        b->SetState(b == chosen ? on : !on);
        b = next;
    }
}

void GadButtonGroup::AddReference(GadButton* button)
{
    if (!button || button->m_group == this)
        return;
    // The button has a single link field, so the old group must let go before the link is
    // overwritten.
    if (button->m_group)
        button->m_group->RemReference(button);
    button->m_group = this;
    button->m_nextInGroup = m_first;
    m_first = button;
}

bool GadButtonGroup::RemReference(GadButton* button)
{
    if (!button || button->m_group != this)
        return m_first != nullptr;
    for (GadButton** link = &m_first; *link; link = &(*link)->m_nextInGroup)
        if (*link == button) {
            *link = button->m_nextInGroup;
            break;
        }
    button->m_group = nullptr;
    button->m_nextInGroup = nullptr;
    return m_first != nullptr;
}
