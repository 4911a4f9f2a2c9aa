/*
 * Gives the plug-in's pickups their common physics and radar mark, and carries their effects out
 * as events. A subclass's OnPickedUp fills in an event and hands it to one of the two senders
 * here. TellPlayer builds its own event and processes it on this peer instead.
 */
#include "types/pickups/PuPickup.h"

#include "types/pickups/PuType.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

namespace {
// A player object answers to its peer's owner byte.
constexpr unsigned kOwnerMask = ~kNfTargetObjectMask;
} // namespace

// The row is read through the type during construction, so the type must not be null.
PuPickup::PuPickup(NfUIDHeap* heap, NfMain* main, PuType* type) : VoPickup(heap, main, type), m_puType(type)
{
    m_radius = kRadius;
    m_acceleration = EkCoord3d(0.0f, -kGravity, 0.0f);
    SetImportant(type->GetRow().important);
}

const PuRow& PuPickup::GetRow() const { return m_puType->GetRow(); }

void PuPickup::Refresh(int64_t elapsed) { Update(elapsed); }

NfServer* PuPickup::GetServer() const { return m_main ? m_main->GetServer() : nullptr; }

void PuPickup::SendToServer(NfEvent& event) const { event.SendToServer(GetServer(), true); }

void PuPickup::SendAndBroadcast(NfEvent& event) const
{
    event.SendToServer(GetServer(), true);
    event.Broadcast(GetServer(), true);
}

void PuPickup::TellPlayer(NfActor* actor, NFEVENT code, float value) const
{
    // An actor without a player has no tally to raise, so nothing is processed.
    if (!actor->GetPlayer())
        return;
    NfEventFloat tell(actor->GetUID() & kOwnerMask, code);
    tell.SetValue(value);
    tell.Process(m_main);
}

float PuPickup::MaxHealthOf(NfActor* actor)
{
    if (VoVehicle* vehicle = actor->IsVehicle())
        return vehicle->GetMaxHealth();
    return actor->GetMaxHealth();
}
