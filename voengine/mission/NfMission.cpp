// The mission's life: construction, the slots of the base, Reset, Refresh
// and the start positions.
#include "voengine/mission/NfMission.h"

#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/mission/NfLocation.h"
#include "voengine/core/types/NfMissionInfo.h"
#include "voengine/mission/NfNull.h"
#include "voengine/mission/script/VoProcess.h"
#include "voengine/mission/files/VoWorldFile.h"
#include "voengine/objects/effects/VoEffects.h"

#include <vector>

namespace {
NfTimeHeap* GameTime(NfMain* main)
{
    NfEngine* engine = main ? main->GetEngine() : nullptr;
    return engine ? engine->GetTimeHeap() : nullptr;
}
NfServer* Server(NfMain* main) { return main ? main->GetServer() : nullptr; }
KpPackage* Packages(NfMain* main) { return main ? main->GetPackageList() : nullptr; }

constexpr int kMissionOwner = int(NfTargetOwner(TARGET_MISSION));
} // namespace

float NfMission::s_scroll = 0.0f;
float NfMission::s_triggerClock = 0.0f;

constexpr int NfMission::kMaxStartPositions;
constexpr int32_t NfMission::kNoChecksum;

// Services are fetched through main with null checks. Without a database, texture bank or console
// the matching part is left out, so m_world, m_textures and m_font can stay null.
NfMission::NfMission(NfMain* main, NfMissionInfo* info)
    : NfTimeDependant(GameTime(main)),
      NfUIDHeap(Server(main), kMissionOwner, Server(main) && Server(main)->IsLocal()), m_dependencies(main),
      m_info(info), m_main(main), m_database(Packages(main)),
      m_floors{VoWorldFile::kDefaultFloors[0], VoWorldFile::kDefaultFloors[1], VoWorldFile::kDefaultFloors[2]},
      m_path(main)
{
    if (NfDatabase* database = main ? main->GetDatabase() : nullptr)
        m_world = new EkWorld(database->GetEkRoot());
    // Triggers reach the world and the script database through their list, so it needs both before
    // a trigger is made.
    m_triggers.world = m_world;
    m_triggers.database = &m_database;
    if (GtTextureBank* bank = main ? main->GetTextureBank() : nullptr) {
        m_textures.reset(new GtTextureGroup(bank));
        m_textures->AddSearchPath("%s", "Graphics\\Ingame\\HUD");
        m_radarFrame = m_textures->AddTexture("radarframe", false, false);
        m_radarThing1 = m_textures->AddTexture("radarthing1", false, false);
        m_radarThing2 = m_textures->AddTexture("radarthing2", false, false);
        m_font.reset(new GtFont(bank, "Graphics\\Fonts"));
        // A font that fails to load is dropped, so GetFont returns null rather than an empty font.
        if (!m_font->Load("Graphics\\Fonts\\typewriter.fnt"))
            m_font.reset();
        m_shadeLeft = m_textures->AddTexture("message_shade_left", false, false);
        m_shadeRight = m_textures->AddTexture("message_shade_right", false, false);
        m_shadeMiddle = m_textures->AddTexture("message_shade_middle", false, false);
    }
    m_effects.reset(new VoEffects(main, this));
    // Called from a constructor, this runs NfMission's own Reset, not an override in a derived
    // mode. The effects are made before it.
    Reset();
    m_database.SetPredefHandler(this);
    if (NfConsole* console = main ? main->GetConsole() : nullptr) {
        console->Execute("set newmedal false");
        console->Execute("set newaircraft false");
        console->Execute("set newweapon false");
        console->Execute("set threadend 0");
        console->Execute("unpause");
    }
}

NfMission::~NfMission()
{
    *m_alive = false;
    DisableLoader();
    m_startCount = 0;
    // The objects may still refer to the world and the scripts to the
    // objects.
    FreeUIDs();
    m_database.FlushProcesses();
    FreeLists();
    // The marks lie on the world's polygons.
    m_effects.reset();
    m_backdrop = nullptr;
    delete m_world;
    m_world = nullptr;
    // The trigger list is a member and outlives this body, so its copy of the world pointer is
    // cleared along with the mission's own.
    m_triggers.world = nullptr;
    Free();
    m_font.reset();
    // The texture group deletes its references.
    m_textures.reset();
}

// Each loop ends only because a deleted node unlinks itself and moves the head on. A node type
// whose destructor did not do so would be deleted twice.
void NfMission::FreeLists()
{
    while (m_counters)
        delete m_counters;
    while (m_triggers.head)
        delete m_triggers.head;
    // The cursor may name one of the triggers just deleted; null makes the next pass start at the
    // head.
    m_triggers.cursor = nullptr;
    while (m_locations)
        delete m_locations;
    while (m_nulls)
        delete m_nulls;
    while (m_messages)
        delete m_messages;
    while (m_history)
        delete m_history;
}

bool NfMission::Free()
{
    m_startCount = 0;
    return true;
}

void NfMission::ProcessPlayerEvent(NfEvent*) {}

// With three positions, n = 4 gives index 1, and n = -1 gives -1 % 3 = -1, then 2, the last one.
EkOrientation NfMission::GetStartPosition(int n)
{
    if (m_startCount > 0) {
        // Modulo the count, for every n (a negative one too).
        const int i = ((n % m_startCount) + m_startCount) % m_startCount;
        return m_starts[i];
    }
    EkOrientation origin;
    origin.room = m_world;
    return origin;
}

bool NfMission::AddStartPosition(const EkOrientation& start)
{
    if (m_startCount >= kMaxStartPositions)
        return false;
    m_starts[m_startCount++] = start;
    return true;
}

bool NfMission::AllowConnections() { return m_levelLoaded; }

const char* NfMission::GetName() { return m_info ? m_info->GetName() : ""; }

// A server that is not local makes the game multiplayer whatever the descriptor says; with a local
// server or none, the descriptor decides.
bool NfMission::IsMultiplayerGame()
{
    NfServer* server = Server(m_main);
    return (server && !server->IsLocal()) || (m_info && m_info->IsMultiplayer());
}

// In a multiplayer game even Pause(true) clears the flag.
void NfMission::Pause(bool pause) { m_paused = pause && !IsMultiplayerGame(); }

// Returns the new state. The flag starts out true, so the first call switches it off and returns
// false.
bool NfMission::ToggleGod()
{
    m_god = !m_god;
    return m_god;
}

// The new node links itself into the list whose head is passed. The list owns it, so the returned
// pointer goes stale at the next Reset.
NfLocation* NfMission::AddLocation(const char* name, const EkPosition& position)
{
    return new NfLocation(&m_locations, name, position);
}

NfCounter* NfMission::AddCounter(const char* name, float value, NFCOUNTER kind)
{
    return new NfCounter(m_main, &m_counters, name, value, kind);
}

NfNull* NfMission::AddNull(EkNull* null) { return new NfNull(&m_nulls, null); }

// The downcast relies on this list holding nothing but NfLocation nodes; the same rule holds for
// the counters and nulls below.
NfLocation* NfMission::GetLocations() const { return static_cast<NfLocation*>(m_locations); }

NfCounter* NfMission::GetCounters() const { return static_cast<NfCounter*>(m_counters); }

NfNull* NfMission::GetNulls() const { return static_cast<NfNull*>(m_nulls); }

const NfLocation* NfMission::GetLocationByName(const char* name) { return NfLocation::Find(GetLocations(), name); }

// A null position just asks whether the place exists. When none is found, position is left as it
// was.
bool NfMission::FindLocation(const char* name, EkPosition* position)
{
    const NfLocation* place = GetLocationByName(name);
    if (place && position)
        *position = place->GetPos();
    return place != nullptr;
}

int NfMission::UserDefinedToInt(eTypes type, void* value)
{
    // The machine hands over only triggers that are still alive: a handle
    // kept past Reset resolves to null and reads 0 before it gets here.
    if (type != VOTYPE_TRIGGER || !value)
        return 0;
    // The cast depends on the type check above, since value carries no type of its own.
    return static_cast<NfTrigger*>(value)->GetState() ? 1 : 0;
}

// Returns the mission to its starting state but keeps the world, its textures and the
// level-loaded, god and pause flags.
void NfMission::Reset()
{
    if (m_effects)
        m_effects->RemoveAllEffects();
    // Processes go before the objects, so no script is left running that could refer to an object
    // being freed.
    m_database.FlushProcesses();
    FreeUIDs();
    FreeLists();
    m_missionTime = 0;
    m_startCount = 0;
    m_failed = false;
    m_accomplished = false;
    m_difficulty = 1.0f;

    NfServer* server = Server(m_main);
    if (server) {
        // Ids first: deleting a player's objects may change the list.
        std::vector<int> ids;
        for (NfPlayer* p = server->GetNextPlayer(nullptr); p; p = server->GetNextPlayer(p))
            ids.push_back(int(p->GetID()));
        // Each player is looked up again by id, so one that has left the server meanwhile is
        // skipped.
        for (int id : ids)
            if (NfPlayer* p = server->GetPlayerByID(id)) {
                p->FreeUIDs();
                p->ResetStats();
            }
        // A second pass, so that the objects of all the players found are freed before the first
        // deactivation is processed.
        for (int id : ids) {
            NfEventInteger off(TARGET_SERVER, EVENT_PLAYER_DEACTIVATE);
            off.SetValue(id);
            off.Process(m_main);
        }
    }
    if (NfConsole* console = m_main ? m_main->GetConsole() : nullptr) {
        console->Execute("set newmedal false");
        console->Execute("set newaircraft false");
        console->Execute("set newweapon false");
    }
}

// Effects and messages advance first, then scripts and triggers, then the nulls, the path recorder
// and the radar. The step arrives in milliseconds, while the scripts and what follows them, apart
// from the nulls, take seconds: 16 becomes 0.016.
void NfMission::Refresh(int64_t dt)
{
    m_missionTime += dt;
    m_lastStep = dt;
    if (m_effects)
        m_effects->UpdateAllEffects(dt);
    if (NfMessage* live = GetMessages())
        live->Refresh(dt);
    const float s = float(double(dt) * 0.001);
    // A local copy keeps the flag itself in memory after the mission is deleted; reading m_alive
    // then would touch a freed object.
    const std::shared_ptr<const bool> alive = m_alive;
    // A script may end the game and delete this mission, so no member may be used after this call
    // until the flag has been checked. The same goes for the triggers below.
    m_database.RefreshAll(s);
    if (!*alive)
        return;
    RefreshTriggers(s);
    if (!*alive)
        return;
    // The next null is read after the refresh, so a null must not delete itself in its Refresh, as
    // a message may.
    for (NfNull* null = GetNulls(); null; null = null->GetNext())
        null->Refresh(m_lastStep);
    m_path.Refresh(s);
    m_radarMotion.Advance(s);
}
