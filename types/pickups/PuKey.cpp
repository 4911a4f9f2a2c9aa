/*
 * Asks the host to give a vehicle the key colour named by the pickup's row.
 */
#include "types/pickups/PuKey.h"

#include "types/pickups/PuType.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

bool PuKey::OnPickedUp(NfActor* actor)
{
    VoVehicle* vehicle = actor->IsVehicle();
    const int colour = GetRow().key;
    // Answering false here keeps the key available for another vehicle that still lacks it.
    if (!vehicle || vehicle->HasKey(colour))
        return false;
    NfEventInteger give(vehicle->GetUID(), EVENT_GIVEKEY);
    give.SetValue(colour);
    SendToServer(give);
    return true;
}
