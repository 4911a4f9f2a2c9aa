/*
 * Lets a placed object catch fire once when it is hit. The first hit on a bound object marks it as
 * burning, tells the mission from the server, and creates a fire instance that is set up by events
 * and then triggered. m_burning also decides whether a joining player is told about the fire.
 */
#include "voengine/objects/scenery/placed/IaFlammable.h"

#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"
#include "voengine/objects/scenery/placed/IaBuiltin.h"
#include "voengine/objects/scenery/placed/IaMissionNote.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

IaFlammableType::IaFlammableType(NfDatabase* database) : IaPlacedType(database)
{
    iabuiltin::Name(this, "IaFlammable");
}

NfTypeInstance* IaFlammableType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    return Make<IaFlammable>(this, heap, main);
}

IaFlammable::IaFlammable(NfUIDHeap* heap, NfMain* main, IaFlammableType* type) : IaPlaced(heap, main, type)
{
    refreshEnabled = false;
}

void IaFlammable::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    if (event->GetType() == EVENT_INIT_REQ) {
        // A joiner hears of the object only if it burns; the request ends here and does not reach
        // the base class.
        if (NfPlayer* player = m_burning ? Asker(*event) : nullptr) {
            NfEvent burn(GetUID(), EVENT_IA_SETOPEN);
            burn.SendToClient(Server(), player, true);
        }
        return;
    }
    IaPlaced::ProcessEvent(event);
    // The parameter is divided by 12, so 24 gives a radius of 2.
    if (event->GetType() == EVENT_SETNAME)
        m_radius = ParamNumber(0) * 0.083333336f;
}

void IaFlammable::OnTargetHit()
{
    if (!m_bound || m_burning)
        return;
    if (IsServer())
        IaMissionNote::Tell(m_main, EVENT_TARGETHIT, GetUID());
    // Set before the fire is made, so further hits are ignored even if no fire could be created.
    m_burning = true;
    NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
    NfType* type = database ? database->GetType(kFireType, false) : nullptr;
    if (!type || !type->Load())
        return;
    NfTypeInstance* fire = type->CreatePrivateInstance(nullptr);
    if (!fire)
        return;
    const unsigned id = fire->GetUID();
    m_fireUid = id;
    NfEventCoord3d pos(id, EVENT_SETPOS);
    pos.SetValue(IaPlacement::WorldPos(m_null));
    fire->ProcessEvent(&pos);
    NfEventInteger room(id, EVENT_SETROOM);
    // Room id 0 is sent when the null is in no room.
    room.SetValue(m_null->GetRoom() ? m_null->GetRoom()->GetRoomId() : 0);
    fire->ProcessEvent(&room);
    const struct {
        NFEVENT code;
        float value;
    } settings[] = {{EVENT_PYRO_SETCOMPLEXITY, 25.0f},
                    {EVENT_PYRO_SETLIFETIME, 100000.0f},
                    {EVENT_PYRO_SETRADIUS, m_radius},
                    {EVENT_SETSPEED, 1.5f}};
    for (const auto& s : settings) {
        NfEventFloat e(id, s.code);
        e.SetValue(s.value);
        fire->ProcessEvent(&e);
    }
    // The trigger comes last, after position, room and settings have been delivered to the fire.
    NfEvent trigger(id, EVENT_PYRO_TRIGGER);
    fire->ProcessEvent(&trigger);
}
