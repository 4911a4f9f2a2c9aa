/*
 * Shows a window as its "normal" or "broken" child according to open; the flags come from the
 * chunk, and a click by itself changes neither.
 */
#include "editors/house/InteractiveWindow.h"

#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

void InteractiveWindow::ReadChunk(VoChunk& chunk)
{
    open = chunk.ReadInt();
    locked = chunk.ReadInt();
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
    // Swaps only when both children exist; a nonzero open hides "normal" and shows "broken".
    if (normal && broken) {
        (open ? normal : broken)->Hide(true);
        (open ? broken : normal)->Unhide(true);
        IaPlacement::MakeSolid(m_node);
    }
    m_dirty = false;
}

int32_t InteractiveWindow::Checksum() const
{
    // With both flags 0 this is (name sum + 60) * 10000.
    return int32_t((uint32_t(NameSum()) + 31u * uint32_t(open + 1) + 29u * uint32_t(locked + 1)) * 10000u);
}
