/*
 * Events leave through two separate paths. Process and Forward wrap the root in a short-lived
 * router and switch on the owner part of the target, so the receiver has run by the time the call
 * returns. The server, client and broadcast sends skip that switch: they mark the event reliable
 * or not and hand it to the server object. Either path does nothing when the root or server it
 * needs is null.
 */
#include "voengine/core/root/NfEventRouter.h"

#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEventTarget.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/ids/NfUID.h"
#include "voengine/core/types/NfDatabase.h"

namespace {

// An object of the heap that owns target, or its owner itself when the
// target has no object part.
template <class Owner> void DeliverToOwnerOrObject(NfEvent& event, NfServer& server, Owner* owner)
{
    const unsigned target = event.GetTarget();
    // No object bits means the owner itself is addressed. Otherwise the whole target is looked up,
    // not the owner, so an object still gets its event when owner is null.
    if ((target & kNfTargetObjectMask) == 0) {
        if (owner)
            owner->ProcessEvent(&event);
    } else if (NfUID* object = server.GetUID(target)) {
        object->ProcessEvent(&event);
    }
}

} // namespace

void NfEventRouter::Deliver(NfEvent& event) const
{
    const unsigned target = event.GetTarget();
    const unsigned owner = NfTargetOwner(target);
    NfServer* server = m_main.GetServer();
    switch (owner) {
    case NfTargetOwner(TARGET_ENGINE):
        if (NfEngine* engine = m_main.GetEngine())
            engine->ProcessEvent(&event);
        return;
    case 0:
        // Owner 0 is nobody: the address of an event not meant to arrive.
        return;
    case NfTargetOwner(TARGET_LOCAL_PLAYER):
        if (server)
            if (NfPlayer* local = server->GetLocalPlayer())
                local->ProcessEvent(&event);
        return;
    case NfTargetOwner(TARGET_DATABASE):
        if (NfDatabase* database = m_main.GetDatabase())
            database->ProcessEvent(&event);
        return;
    case NfTargetOwner(TARGET_SERVER):
        if (server)
            server->ProcessEvent(&event);
        return;
    // The mission is reached only while a server exists, even when the event is for the host
    // itself and no object has to be looked up.
    case NfTargetOwner(TARGET_MISSION):
        if (server)
            DeliverToOwnerOrObject(event, *server, m_main.GetMissionHost());
        return;
    case NfTargetOwner(TARGET_ROOT):
        m_main.ProcessEvent(&event);
        return;
    // An owner value not named above is taken as a player id; the helper checks for a null player.
    default:
        if (server)
            DeliverToOwnerOrObject(event, *server, server->GetPlayerByID(int(owner)));
        return;
    }
}

bool NfEventRouter::Record(const NfEvent& event) const { return m_main.GetEventRecord().Append(event); }

void NfEventRouter::ToServer(NfEvent& event, NfServer* server, bool reliable, bool hostSkips)
{
    // The flag is stored even if nothing is sent, and the one-argument Broadcast reads it back
    // later.
    event.SetReliable(reliable);
    // A null player addresses the host.
    if (server && !(hostSkips && server->IsLocal()))
        server->SendPrivateEvent(&event, nullptr, reliable);
}

void NfEventRouter::ToClient(NfEvent& event, NfServer* server, NfPlayer* player, bool reliable)
{
    event.SetReliable(reliable);
    if (server)
        server->SendPrivateEvent(&event, player, reliable);
}

void NfEventRouter::ToAll(NfEvent& event, NfServer* server, bool reliable)
{
    event.SetReliable(reliable);
    if (server)
        server->SendPublicEvent(&event, reliable);
}

// The event's own ways of being delivered and sent, kept short for the
// many callers that hold an event and a root or a server.

void NfEvent::Process(NfMain* main)
{
    if (main)
        NfEventRouter(*main).Deliver(*this);
}

// The new target stays on the event after the call, so a later Process goes to the same receiver.
void NfEvent::Forward(NfMain* main, unsigned target)
{
    SetTarget(target);
    Process(main);
}

void NfEvent::SendToServer(NfServer* server, bool reliable) { NfEventRouter::ToServer(*this, server, reliable, false); }

void NfEvent::SendToServerOnly(NfServer* server, bool reliable) { NfEventRouter::ToServer(*this, server, reliable, true); }

void NfEvent::SendToClient(NfServer* server, NfPlayer* player, bool reliable)
{
    NfEventRouter::ToClient(*this, server, player, reliable);
}

void NfEvent::Broadcast(NfServer* server) { NfEventRouter::ToAll(*this, server, IsReliable()); }

void NfEvent::Broadcast(NfServer* server, bool reliable) { NfEventRouter::ToAll(*this, server, reliable); }

// Without a root there is no record that could fail, so the answer is true, as with no record
// open.
bool NfEvent::Save(NfMain* main) { return !main || NfEventRouter(*main).Record(*this); }
