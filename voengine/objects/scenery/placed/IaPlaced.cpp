/*
 * Routes a placed object's events once the authority admits them: naming binds it to its null,
 * refreshes go to the base class, and a hit or set-open ends in OnTargetHit. A shot does not call
 * OnTargetHit directly: the server turns it into an EVENT_TARGETHIT, which it broadcasts and also
 * processes itself.
 */
#include "voengine/objects/scenery/placed/IaPlaced.h"

#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/objects/scenery/placed/IaBuiltin.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

IaPlaced::IaPlaced(NfUIDHeap* heap, NfMain* main, IaPlacedType* type) : IaSceneryObject(heap, main, type)
{
    wantsPreRender = false;
}

void IaPlaced::ProcessEvent(NfEvent* event)
{
    if (!event || !m_authority.Admit(*this, *event))
        return;
    const uint32_t code = event->GetType();
    if (code == EVENT_SETNAME) {
        VoInteractive::ProcessEvent(event);
        // GiveObjectId does nothing until BindPlaced has set m_null and m_bound, so it comes
        // second.
        BindPlaced();
        GiveObjectId();
    } else if (iabuiltin::IsRefresh(code)) {
        VoInteractive::ProcessEvent(event);
    } else if (code == EVENT_TARGETHIT || code == EVENT_IA_SETOPEN) {
        OnTargetHit();
    }
}

bool IaPlaced::EnableBsp() { return NullEnableBsp(); }
bool IaPlaced::DisableBsp() { return NullDisableBsp(); }
EkCoord3d IaPlaced::GetPos() { return IaPlacement::WorldPos(m_null); }
EkMatrixRot IaPlaced::GetMatrix() { return NullMatrix(); }
EkRoom* IaPlaced::GetRoom() { return m_null ? m_null->GetRoom() : nullptr; }

void IaPlaced::OnShot(const IaShot&)
{
    if (!IsServer())
        return;
    NfEvent hit(GetUID(), EVENT_TARGETHIT);
    hit.Broadcast(Server(), true);
    hit.Process(m_main);
}
