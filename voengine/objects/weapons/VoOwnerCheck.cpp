/*
 * Decides whether an event's sender may act on an object by comparing the top bytes of two ids.
 * Both public checks first ask FromHostItself, which passes everything on a machine that is not
 * hosting, so the comparison is reached only on a host.
 */
#include "voengine/objects/weapons/VoOwnerCheck.h"

#include "voengine/core/event/NfEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfTypeInstance.h"

namespace {

constexpr unsigned kMissionOwner = NfTargetOwner(TARGET_MISSION);

// The sender is this host itself: local code, the mission, or the local
// player's own events handed back by the server object.
bool FromHostItself(const NfTypeInstance& receiver, const NfEvent& event, bool* hosting)
{
    NfMain* main = receiver.GetMain();
    NfServer* server = main ? main->GetServer() : nullptr;
    *hosting = server && server->IsLocal();
    if (!*hosting)
        return true;
    const unsigned sender = event.GetSender();
    // The top eight bits name the owner: 0x05000012 belongs to 5.
    const unsigned owner = sender >> 24;
    if (sender == 0 || owner == kMissionOwner)
        return true;
    NfPlayer* local = server->GetLocalPlayer();
    return local && owner == unsigned(local->GetID());
}

} // namespace

bool VoFromOwnerOrHost(const NfTypeInstance& object, const NfEvent& event)
{
    bool hosting = false;
    if (FromHostItself(object, event, &hosting))
        return true;
    // A sender of 0x03000000 may change object 0x0300002A, since both give 3, but not 0x0400002A.
    return (event.GetSender() >> 24) == (object.GetUID() >> 24);
}

bool VoSenderOwnsUID(const NfTypeInstance& receiver, const NfEvent& event, unsigned uid)
{
    bool hosting = false;
    if (FromHostItself(receiver, event, &hosting))
        return true;
    return (event.GetSender() >> 24) == (uid >> 24);
}
