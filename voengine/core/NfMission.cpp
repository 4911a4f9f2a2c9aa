/*
 * Ties a mission to the game-time heap and the server, gives it a private world, and supplies
 * plain default answers for the remaining calls. The helpers at the top turn a missing main,
 * engine or server into null.
 */
#include "voengine/mission/NfMission.h"

#include "ek/scene/EkRoot.h"
#include "ek/scene/EkWorld.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/mission/NfMissionInfo.h"
#include "voengine/core/session/NfServer.h"

namespace {
NfTimeHeap* GameTime(NfMain* main)
{
    NfEngine* engine = main ? main->GetEngine() : nullptr;
    return engine ? engine->GetTimeHeap() : nullptr;
}
NfServer* Server(NfMain* main) { return main ? main->GetServer() : nullptr; }
} // namespace

// Base classes are built before the members, so their arguments come from main and not from
// m_main, which is not set yet.
NfMission::NfMission(NfMain* main, NfMissionInfo* info)
    : NfTimeDependant(GameTime(main)), NfUIDHeap(Server(main), 254, Server(main) && Server(main)->IsLocal()),
      m_info(info), m_main(main), m_dependencies(main)
{
    // The world hangs on the database's root, so without a database none is made.
    if (NfDatabase* database = main ? main->GetDatabase() : nullptr)
        m_world = new EkWorld(database->GetEkRoot());
}

NfMission::~NfMission()
{
    // The objects may still refer to the world.
    FreeUIDs();
    // Cleared but not deleted here.
    m_backdrop = nullptr;
    delete m_world;
    m_world = nullptr;
}

void NfMission::ProcessPlayerEvent(NfEvent*) {}

EkOrientation NfMission::GetStartPosition(int) { return EkOrientation(); }

bool NfMission::AllowConnections() { return true; }

void NfMission::Reset() {}

void NfMission::Start() {}

const char* NfMission::GetName() { return m_info ? m_info->GetName() : ""; }

bool NfMission::IsMultiplayerGame()
{
    NfServer* server = Server(m_main);
    // A server that is not local is enough; otherwise the mission info decides.
    return (server && !server->IsLocal()) || (m_info && m_info->IsMultiplayer());
}

// In a multiplayer game a request to pause is dropped, and it also ends a pause already set.
void NfMission::Pause(bool pause) { m_paused = pause && !IsMultiplayerGame(); }

bool NfMission::ToggleGod()
{
    m_god = !m_god;
    return m_god;
}

const NfLocation* NfMission::GetLocationByName(const char*) { return nullptr; }
