/*
 * Shows a light switch's "on" or "off" child and darkens its room to match. Changes only set
 * m_dirty; the next Animate does the work once and clears it.
 */
#include "editors/house/interactive/InteractiveLightswitch.h"

#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

InteractiveLightswitch::InteractiveLightswitch(EkNull* null, uint32_t id) : InteractiveObject(null, kType, id)
{
    // Lit until a record or a click says otherwise.
    open = 1;
}

void InteractiveLightswitch::ApplyValues(const std::vector<int32_t>& values)
{
    m_dirty = true;
    // One integer is enough here; an empty list keeps the present state.
    if (!values.empty())
        open = values[0];
}

InteractiveObject::Config InteractiveLightswitch::OpenConfig(bool)
{
    m_dirty = true;
    open = !open;
    return Config::None;
}

void InteractiveLightswitch::Animate(float)
{
    if (!m_dirty)
        return;
    EkNamedSrtNode* on = IaPlacement::Child(m_node, "on");
    EkNamedSrtNode* off = IaPlacement::Child(m_node, "off");
    if (on && off) {
        (open ? off : on)->Hide(true);
        (open ? on : off)->Unhide(true);
        IaPlacement::MakeSolid(m_node);
        if (EkRoom* room = m_node->GetRoom())
            room->SetDarkness(!open);
    }
    m_dirty = false;
}
