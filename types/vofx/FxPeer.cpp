/*
 * Tells the host which other player is behind an event or an instance, reading the top byte of a
 * uid as its owner. Both lookups go through OtherPlayer, where 0 stands for no other player.
 */
#include "types/vofx/FxPeer.h"

#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"

namespace fxpeer {
namespace {

// Player ids run below the framework's own owner bytes (0xF0 and up).
constexpr unsigned kFirstReservedOwner = NfTargetOwner(TARGET_LOCAL_PLAYER);

unsigned OtherPlayer(NfMain* main, unsigned id)
{
    NfServer* server = main ? main->GetServer() : nullptr;
    if (!server || !server->IsLocal() || id == 0 || id >= kFirstReservedOwner)
        return 0;
    NfPlayer* local = server->GetLocalPlayer();
    return local && local->GetID() == id ? 0 : id;
}

} // namespace

unsigned SenderPeer(NfMain* main, const NfEvent* event)
{
    return event ? OtherPlayer(main, event->GetSender() >> 24) : 0;
}

unsigned OwnerPeer(NfMain* main, const NfTypeInstance* instance)
{
    return instance ? OtherPlayer(main, instance->GetUID() >> 24) : 0;
}

uint32_t PeerCreator(NfMain* main, unsigned peer, uint32_t creator)
{
    // For peer 5, creator 0x05000012 passes because its top byte is 5, while 0x06000012 gives 0
    // before the engine is asked.
    if (peer == 0 || (creator >> 24) != peer)
        return 0;
    NfEngine* engine = main ? main->GetEngine() : nullptr;
    return engine && engine->GetActorByUID(creator) ? creator : 0;
}

} // namespace fxpeer
