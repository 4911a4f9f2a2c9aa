/*
 * Shows a window pane whole or broken by switching two child nodes: new values set the dirty mark,
 * and Animate brings the nodes in line with the open flag and clears it.
 */
#include "editors/house/interactive/InteractiveWindow.h"

#include "ek/scene/nodes/EkNull.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

void InteractiveWindow::ApplyValues(const std::vector<int32_t>& values)
{
    InteractiveObject::ApplyValues(values);
    m_dirty = true;
}

InteractiveObject::Config InteractiveWindow::OpenConfig(bool cheat0)
{
    m_dirty = true;
    return cheat0 ? Config::Window : Config::None;
}

void InteractiveWindow::Animate(float)
{
    EkNamedSrtNode* normal = IaPlacement::Child(m_node, "normal");
    EkNamedSrtNode* broken = IaPlacement::Child(m_node, "broken");
    // A pane lacking either node is left as it is.
    if (normal && broken) {
        (open ? normal : broken)->Hide(true);
        (open ? broken : normal)->Unhide(true);
        IaPlacement::MakeSolid(m_node);
    }
    m_dirty = false;
}
