// Hosting, joining and leaving network games; starting, changing and
// stopping missions; snapshots and the event record of a game's state; the
// game events addressed to the framework root.
#include "voengine/core/root/NfMain.h"

#include "platform/sys/Clock.h"
#include "platform/sys/Random.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleVariable.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/types/NfMissionInfo.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/root/NfProgress.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/types/NfLayers.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The module path "game\modes\<mode>.mode" must fit a text of 64 bytes.
constexpr size_t kModulePathSize = 64;

// A mode name is a plain module name: it can come from the host, and it
// becomes part of a file path.
bool IsModeName(const char* mode)
{
    // The name must stay one component of the path: separators, a colon or ".." could lead out of
    // game\modes. An empty or null name is refused too.
    if (!mode || !*mode || std::strpbrk(mode, "/\\:\"") || std::strstr(mode, ".."))
        return false;
    char path[kModulePathSize];
    // snprintf returns the length the whole text would need, so a cut path shows as n >= 64. The
    // fixed parts take 11 and 5 characters, which leaves 47 for the mode: 11 + 47 + 5 = 63, plus
    // the terminator.
    const int n = std::snprintf(path, sizeof path, "game\\modes\\%s.mode", mode);
    return n > 0 && size_t(n) < sizeof path;
}

// The caption of the box that tells a failed host or join (the error
// caption of the database's sync).
constexpr int kTextNetworkFailure = 92;

// One of the CD tracks 7 to 11.
int RandomTrack() { return pl::Rand() % 5 + 7; }

} // namespace

// Ends whatever game is running, connects as host, reads the types and then asks for the host's
// own player through CreatePlayer. It ends either with that player granted or with the game taken
// down again by StopServer.
void NfMain::StartServer()
{
    StopMission();
    if (m_server) {
        m_server->DestroyPlayers();
        m_server->Disconnect();
    }
    // This has to follow StopMission, which sets the same variable to false.
    m_console->Execute("set ingame true");
    const char* name = m_console->GetStringVariable("gamename");
    if (!m_server || !m_server->Connect(name ? name : "", true)) {
        Write("Error: the game cannot be hosted: %s.\n", m_server ? m_server->GetFailure().c_str() : "no server");
        m_console->Execute("set ingame false");
        ShowNetworkFailure();
        return;
    }
    const char* typeName = m_console->GetStringVariable("playertype");
    // The game is given up without the host's own player: the reason is
    // kept for whoever asked for it (a command line's one-line answer).
    std::string why;
    if (!m_database || !m_database->Sync()) {
        Write("Error: Failed to sync database.\n");
        why = "the game's types could not be read";
    } else if (!m_database->GetType(typeName ? typeName : "", true)) {
        Write("Error: playertype not set.\n");
        why = std::string("no aircraft type \"") + (typeName ? typeName : "") + "\" (playertype) is loaded";
    } else {
        CreatePlayer();
        if (m_playerGranted)
            return;
        Write("Error: Player request failed.\n");
        why = "the host's own player could not be made";
    }
    // The reason is stored after StopServer, so that nothing done while disconnecting can replace
    // it.
    StopServer();
    if (m_server)
        m_server->SetFailure(why);
}

void NfMain::ShowNetworkFailure()
{
    // Left for the player to close; the framework deletes it then.
    const std::string& failure = m_server->GetFailure();
    // An empty failure text shows no box. release() gives up ownership here, since the box
    // outlives this call.
    if (!failure.empty())
        GetLayers().ShowMessage(NfZone::GetText(&GetZone(), kTextNetworkFailure), failure.c_str()).release();
}

void NfMain::LoseJoinedGame()
{
    // ShowNetworkFailure reads the failure text from the server after this disconnect, so the text
    // has to outlive it.
    StopServer();
    // After the game's windows have gone with it: the box stays over the
    // front end until the player closes it.
    ShowNetworkFailure();
}

// Leaves the old game, connects as a client, syncs the types and asks for a player. No mission is
// started here; ProcessGameEvent does that when EVENT_MISSION_SET arrives.
void NfMain::JoinServer(const char* address)
{
    StopMission();
    if (!m_server)
        return;
    m_server->DestroyPlayers();
    m_server->Disconnect();
    if (!m_server->Connect(address ? address : "", false)) {
        ShowNetworkFailure();
        return;
    }
    // Each failure from here on, be it the sync, an unknown player type or a refused player, falls
    // through to StopServer below, which also sets ingame back to false.
    if (m_database && m_database->Sync()) {
        m_console->Execute("set ingame true");
        const char* typeName = m_console->GetStringVariable("playertype");
        if (m_database->GetType(typeName ? typeName : "", true)) {
            CreatePlayer();
            if (m_playerGranted)
                return;
            // Without a player this peer has no part in the game.
            Write("Error: Player request failed.\n");
        }
    }
    StopServer();
}

// Announces type, name and team, then asks the server for a player until it is granted, refused by
// silence or the connection ends. The result is left in m_playerGranted, which StartServer and
// JoinServer read afterwards.
void NfMain::CreatePlayer()
{
    m_playerGranted = false;
    if (!m_server || !m_database)
        return;
    const char* typeName = m_console->GetStringVariable("playertype");
    NfType* type = m_database->GetType(typeName ? typeName : "", true);
    NfEventType announceType(TARGET_LOCAL_PLAYER, EVENT_PLAYER_TYPE_SET);
    // Names longer than the event's text are cut.
    announceType.SetName(type ? type->GetName() : "");
    // A type that is not found is announced with an empty name and the ID 0.
    announceType.SetTypeID(type ? type->GetTypeID() : 0);
    const char* playerName = m_console->GetStringVariable("playername");
    NfEventString announceName(TARGET_LOCAL_PLAYER, EVENT_PLAYER_NAME_SET);
    announceName.SetString(playerName ? playerName : "");
    NfPlayer* me = m_server->GetLocalPlayer();
    NfEventInteger announceTeam(TARGET_LOCAL_PLAYER, EVENT_PLAYER_TEAM_SET);
    // Teams count from 0 and follow the player ID: player 3 announces team 2. Without a local
    // player the team is 0.
    announceTeam.SetValue(me ? me->GetID() - 1 : 0);
    for (NfEvent* e : {static_cast<NfEvent*>(&announceType), static_cast<NfEvent*>(&announceName),
                       static_cast<NfEvent*>(&announceTeam)}) {
        // Each announcement takes effect here before it is sent. Processing it can end the game,
        // so the connection is tested again before the send.
        e->Process(this);
        if (!m_server->IsConnected())
            return;
        e->SendToServerOnly(m_server, true);
    }

    // Each "wait" answer asks again, one turn later; while another player
    // is admitted for ever (a host that never starts its mission), the
    // asking ends after the admission wait.
    const int64_t first = pl::PerfCounter();
    // The waits are in milliseconds and are turned into counter ticks. With a counter of
    // 10,000,000 ticks a second, one millisecond is 10,000 ticks, so a wait of 500 becomes
    // 5,000,000.
    const int64_t admission = m_server->GetWaits().admission * (pl::PerfFrequency() / 1000);
    const int64_t answer = m_server->GetWaits().playerRequest * (pl::PerfFrequency() / 1000);
    const int64_t askAgain = m_server->GetWaits().askAgain * (pl::PerfFrequency() / 1000);
    // Set only to enter the loop for the first request; after that the server's "wait" answer
    // decides whether there is another turn.
    m_playerAskAgain = true;
    while (m_playerAskAgain) {
        // Cleared before the request goes out, so a grant that arrives during the send is kept.
        m_playerGranted = false;
        NfEvent request(TARGET_SERVER, EVENT_PLAYER_REQ);
        request.SendToServer(m_server, true);
        // With the flag cleared, the outer loop makes another turn only if EVENT_PLAYER_REQ_WAIT
        // sets it again. Silence until the answer wait runs out therefore ends the asking with
        // m_playerGranted still false.
        m_playerAskAgain = false;
        const int64_t start = pl::PerfCounter();
        // What arrives meanwhile may end the game: then there is nobody to
        // wait for.
        while (!m_playerGranted && !m_playerAskAgain && m_server->IsConnected() &&
               pl::PerfCounter() - start <= answer) {
            m_server->Flush();
            m_server->PollRemote();
            // Both flags are set by ProcessGameEvent while incoming events are handled. Testing
            // them here spares an answer that has just arrived the delay of Idle.
            if (m_playerGranted || m_playerAskAgain)
                break;
            m_server->Idle();
        }
        if (!m_server->IsConnected()) {
            // A grant is worth nothing once the connection has gone, so it is withdrawn and the
            // callers see a failure.
            m_playerGranted = false;
            return;
        }
        if (m_playerAskAgain) {
            // This limit runs from the first request over all turns, while the answer wait starts
            // afresh with each request.
            if (pl::PerfCounter() - first > admission) {
                Write("Player request: no admission.\n");
                m_playerAskAgain = false;
                m_playerGranted = false;
                return;
            }
            // The host serves one joiner at a time; asking again at once
            // would only flood it.
            const int64_t pause = pl::PerfCounter();
            // The pause keeps serving the network instead of sleeping, so a grant or a lost
            // connection ends it early.
            while (m_server->IsConnected() && !m_playerGranted && pl::PerfCounter() - pause <= askAgain) {
                m_server->Flush();
                m_server->PollRemote();
                m_server->Idle();
            }
            if (!m_server->IsConnected()) {
                m_playerGranted = false;
                return;
            }
            if (m_playerGranted)
                return; // a late answer to an earlier request
        }
    }
}

// Looks among the known missions first and otherwise fetches the module and registers it: "race"
// becomes game\modes\race.mode. Returns null for a bad name or a mode that cannot be had. The
// fetch can let other events run, so callers must look at m_mission again afterwards.
NfMissionInfo* NfMain::FindMode(const char* mode)
{
    if (!m_database || !IsModeName(mode))
        return nullptr;
    if (NfMissionInfo* info = m_database->GetMission(mode))
        return info;
    char path[kModulePathSize];
    // The path fits because IsModeName has already measured the same text against the same size.
    std::snprintf(path, sizeof path, "%s\\%s.%s", "game\\modes", mode, "mode");
    m_database->CreatePath(path);
    if (m_database->DownloadFile(path, false))
        m_database->AddMissions(path);
    // The database is tested again because events handled during the download may have changed the
    // framework's state.
    return m_database ? m_database->GetMission(mode) : nullptr;
}

// Time stands still at scale 0 while the mission loads. PlayLoadedMission sets it going again, so
// a successful load must be followed by that call.
bool NfMain::LoadCurrentMission()
{
    m_console->Execute("time_reset");
    m_console->Execute("time_scale 0");
    return m_mission->Load();
}

// Starts the clock from zero once loading is done. The snapshot comes last, since the mission has
// to be loaded before state can be asked for it.
void NfMain::PlayLoadedMission()
{
    m_console->Execute("time_reset");
    m_console->Execute("cd_play %d", RandomTrack());
    m_console->Execute("time_scale 1");
    if (m_server)
        m_server->UpdateInfo();
    GetSnapshot();
}

void NfMain::StartMission(const char* mode)
{
    Write("INFO: Start mission\n");
    // A running mission is left alone; replacing one is the work of ChangeMission.
    if (m_mission)
        return;
    NfMissionInfo* info = FindMode(mode);
    // Fetching the module waits for the network, and what arrives
    // meanwhile may have started a mission already.
    if (m_mission)
        return;
    if (!info) {
        Write("NfMain: Error: Mode '%s' not found!\n", mode ? mode : "");
        return;
    }
    m_mission = info->CreateMission(this);
    if (!m_mission)
        return;
    ProgressInit(this, nullptr);
    // The file check gets the first 30 of the progress range and loading gets the other 70.
    ProgressRange(0, 30);
    // Checking the files can let in events that stop the mission, so the pointer is tested again
    // even after a successful check.
    if (!m_mission->GetDependencies()->VerifyFiles() || !m_mission) {
        StopMission();
        // From ProgressInit on, each way out has to pass through ProgressExit, or the loading
        // screen would stay open.
        ProgressExit();
        return;
    }
    ProgressRange(30, 100);
    if (!LoadCurrentMission()) {
        StopMission();
        ProgressExit();
        m_console->Execute("set ingame false");
        return;
    }
    PlayLoadedMission();
    ProgressExit();
}

// Replaces the running mission and tells the clients. The mode is looked up while the old mission
// still runs, but the old one is stopped whether or not the lookup succeeded.
void NfMain::ChangeMission(const char* mode)
{
    NfMissionInfo* info = FindMode(mode);
    StopMission();
    // A client that gets this stops its own mission and answers with EVENT_MISSION_REQ, as
    // ProcessGameEvent shows.
    NfEvent change(TARGET_ROOT, EVENT_MISSION_CHANGE);
    if (m_server)
        change.Broadcast(m_server, true);
    if (!info) {
        Write("NfMain: Error: Mode '%s' not found!\n", mode ? mode : "");
        return;
    }
    m_mission = info->CreateMission(this);
    if (!m_mission)
        return;
    if (!m_mission->GetDependencies()->VerifyFiles()) {
        StopMission();
        return;
    }
    if (!LoadCurrentMission()) {
        StopMission();
        m_console->Execute("set ingame false");
        return;
    }
    PlayLoadedMission();
}

// Asks the server for the state of the mission and of each other player, and only then activates
// the local player.
void NfMain::GetSnapshot()
{
    Write("INFO: Get snapshot\n");
    if (!m_server)
        return;
    NfEvent mission(TARGET_MISSION, EVENT_INIT_REQ);
    mission.SendToServerOnly(m_server, true);
    NfPlayer* local = m_server->GetLocalPlayer();
    for (NfPlayer* p = m_server->GetNextPlayer(nullptr); p; p = m_server->GetNextPlayer(p)) {
        if (p == local)
            continue;
        // A player's target address carries the ID in the top byte: player 3 is 0x03000000.
        // ProcessGameEvent goes the other way with a shift by 24.
        const unsigned target = unsigned(p->GetID()) << 24;
        NfEventUID ask(target, EVENT_INIT_REQ);
        ask.SetUID(target);
        ask.SendToServerOnly(m_server, true);
    }
    if (local) {
        NfEventInteger on(TARGET_SERVER, EVENT_PLAYER_ACTIVATE);
        on.SetValue(local->GetID());
        // The activation is processed here first. That can end the connection, hence the test
        // before it is sent.
        on.Process(this);
        if (m_server->IsConnected())
            on.SendToServerOnly(m_server, true);
    }
}

// Writes the game as a series of events in an order that can be replayed: server, variable and
// map, then type IDs, time, and the state of mission and players. Returns false only if the record
// cannot be opened.
bool NfMain::Save(const char* path)
{
    // If a record is already open, the state is added to it, the path is not used and the record
    // stays open at the end.
    const bool opened = !m_record.IsOpen();
    if (opened && !m_record.Open(path ? path : ""))
        return false;
    if (m_mission) {
        // The server comes before the map because EVENT_MAP is refused while no server is
        // connected. The ekfname variable goes between them, so it is set before the mission
        // starts.
        NfEvent server(TARGET_ROOT, EVENT_SERVER);
        server.Save(this);
        if (const char* ekfname = m_console->GetStringVariable("ekfname")) {
            char line[NfConsoleVariable::kMaxString + 16];
            std::snprintf(line, sizeof line, "ekfname %s", ekfname);
            NfEventString var(TARGET_ROOT, EVENT_CONSOLE_VAR);
            var.SetString(line);
            var.Save(this);
        }
        NfEventString map(TARGET_ROOT, EVENT_MAP);
        map.SetString(m_mission->GetInfo() ? m_mission->GetInfo()->GetDllName() : "");
        map.Save(this);
    }
    NfEvent flush(TARGET_DATABASE, EVENT_DATABASE_FLUSHIDS);
    // The old IDs are flushed before the new ones are recorded, so that the list of names and IDs
    // that follows starts from nothing.
    flush.Save(this);
    if (m_database)
        for (NfType* t = m_database->GetNextType(nullptr); t; t = m_database->GetNextType(t)) {
            NfEventType id(TARGET_DATABASE, EVENT_TYPE_SETID);
            id.SetName(t->GetName());
            id.SetTypeID(t->GetTypeID());
            id.Save(this);
        }
    const int64_t now = m_engine ? m_engine->GetTickCount() : 0;
    // Engine and root get the same tick count, so the two agree after a replay. Without an engine
    // it is 0.
    for (unsigned target : {TARGET_ENGINE, TARGET_ROOT}) {
        NfEventInt64 time(target, EVENT_TIME_FORCE);
        time.SetValue(now);
        time.Save(this);
    }
    // The objects save their own state when asked for it with nobody
    // asking.
    if (m_mission) {
        NfEvent ask(TARGET_MISSION, EVENT_INIT_REQ);
        ask.Process(this);
    }
    if (m_server) {
        // The IDs are gathered first and each player is looked up again, because processing a
        // request may remove players and break a walk along the list.
        std::vector<int> ids;
        for (NfPlayer* p = m_server->GetNextPlayer(nullptr); p; p = m_server->GetNextPlayer(p))
            ids.push_back(p->GetID());
        for (int id : ids) {
            NfPlayer* p = m_server->GetPlayerByID(id);
            if (!p)
                continue;
            // On replay EVENT_SERVER runs StartServer, which makes the host's own player. Only the
            // others need an event that creates them.
            if (p != m_server->GetLocalPlayer()) {
                NfEventPlayerClient create(TARGET_SERVER, EVENT_PLAYER_CREATE);
                create.SetTransport(0);
                create.SetPlayerID(id);
                create.SetConnection(0);
                create.Save(this);
            }
            NfEvent ask(unsigned(id) << 24, EVENT_INIT_REQ);
            ask.Process(this);
        }
    }
    if (opened)
        m_record.Close();
    return true;
}

// Hands the record to the console's log_play. The result true means only that the command was
// given, not that the record was played.
bool NfMain::Load(const char* path)
{
    m_console->Execute("log_play %s", path ? path : "");
    return true;
}

// Returns true for each event type handled here, even when nothing could be done with it, such as
// one without the expected text. False means the type is not known here.
bool NfMain::ProcessGameEvent(NfEvent* event)
{
    switch (event->GetType()) {
    case EVENT_CONSOLE_VAR:
        if (const NfEventString* e = event->As<NfEventString>()) {
            // Run as a typed line: a variable's owner decides as it does
            // for the user.
            const bool was = m_console->IsRestricted();
            m_console->SetRestriction(true);
            m_console->Execute("set %s", e->GetString());
            // The earlier state is put back rather than cleared, because the event may arrive
            // while the console is already restricted.
            m_console->SetRestriction(was);
        }
        return true;
    case EVENT_CONSOLE_CMD:
        if (const NfEventString* e = event->As<NfEventString>())
            m_console->Execute("%s", e->GetString());
        return true;
    case EVENT_PLAYER_REQ_WAIT:
        // This flag and m_playerGranted below are what CreatePlayer waits on while it polls the
        // network.
        m_playerAskAgain = true;
        return true;
    case EVENT_PLAYER_REQ_GRANTED:
        m_playerGranted = true;
        return true;
    case EVENT_ACTOR_SETSKIN:
    case EVENT_ACTOR_SETSTICKER: {
        // The sender's top byte is the player ID: 0x05000012 >> 24 gives player 5.
        NfPlayer* sender = m_server ? m_server->GetPlayerByID(int(event->GetSender() >> 24)) : nullptr;
        NfActor* actor = sender ? sender->GetPrimaryActor() : nullptr;
        if (!actor)
            return true;
        // The event came addressed to the root. A copy is readdressed to the sender's primary
        // actor, so the caller's event keeps its target.
        NfEvent copy = *event;
        copy.SetTarget(actor->GetUID());
        copy.Process(this);
        if (m_server && m_server->IsConnected())
            copy.SendToServerOnly(m_server, true);
        return true;
    }
    case EVENT_MISSION_REQ: {
        NfPlayer* player = m_server ? m_server->GetPlayerByID(int(event->GetSender() >> 24)) : nullptr;
        if (!player)
            return true;
        const int id = player->GetID();
        Write("Mission request from player %d.\n", id);
        auto reply = [&](const char* text) {
            // The player may have gone while the previous line was sent.
            NfPlayer* p = m_server->GetPlayerByID(id);
            if (!p)
                return;
            NfEventString var(TARGET_ROOT, EVENT_CONSOLE_VAR);
            var.SetString(text);
            var.SendToClient(m_server, p, true);
        };
        char line[2 * NfConsoleVariable::kMaxString + 8];
        // userlevel takes precedence and level is sent only without it. The client receives them
        // under the names netuserlevel and netlevel, which StopMission deletes again.
        if (const char* level = m_console->GetStringVariable("userlevel")) {
            std::snprintf(line, sizeof line, "netuserlevel %s", level);
            reply(line);
        } else if (const char* plain = m_console->GetStringVariable("level")) {
            std::snprintf(line, sizeof line, "netlevel %s", plain);
            reply(line);
        }
        std::snprintf(line, sizeof line, "nl_checksum %d", m_mission ? int(m_mission->GetLevelChecksum()) : 0);
        reply(line);
        if (const char* mode = m_console->GetStringVariable("gamemode")) {
            if (*mode) {
                // The client takes the mode's settings only once it knows
                // the mode.
                std::snprintf(line, sizeof line, "gamemode %s", mode);
                reply(line);
                // The walk's cursor is the variable itself: the mode's text
                // is copied first, since reading the next value reuses it.
                char prefix[NfConsoleVariable::kMaxString + 1];
                std::snprintf(prefix, sizeof prefix, "%s", mode);
                NfConsoleVariable* cursor = nullptr;
                // Sends each variable found under the mode's name as a prefix. For the mode
                // "race", a variable race_laps holding 3 goes out as "race_laps 3", which the
                // client's EVENT_CONSOLE_VAR case runs as "set race_laps 3".
                for (const char* value = m_console->GetVariableByPrefix(prefix, &cursor); value;
                     value = m_console->GetVariableByPrefix(prefix, &cursor)) {
                    std::snprintf(line, sizeof line, "%s %s", cursor->GetName(), value);
                    reply(line);
                }
            }
        }
        // This must be the last answer: the client starts the mission on receiving it, and by then
        // the level, checksum and mode settings have to be sent.
        if (NfPlayer* p = m_server->GetPlayerByID(id)) {
            NfEventString set(TARGET_ROOT, EVENT_MISSION_SET);
            set.SetString(m_mission && m_mission->GetInfo() ? m_mission->GetInfo()->GetDllName() : "");
            set.SendToClient(m_server, p, true);
        }
        return true;
    }
    case EVENT_MISSION_SET:
        // The host chooses the mission itself, so only clients follow this event and the change
        // below.
        if (m_server && m_server->IsLocal())
            return true;
        if (const NfEventString* e = event->As<NfEventString>()) {
            Write("Mission set: %s\n", e->GetString());
            StartMission(e->GetString());
        }
        return true;
    case EVENT_MISSION_CHANGE:
        if (m_server && m_server->IsLocal())
            return true;
        Write("Mission change.\n");
        // The old mission has to go before the answer arrives, because StartMission does nothing
        // while one exists.
        StopMission();
        Write("Requesting new mission.\n");
        if (m_server && m_server->IsConnected()) {
            NfEvent ask(TARGET_ROOT, EVENT_MISSION_REQ);
            ask.SendToServerOnly(m_server, true);
        }
        return true;
    case EVENT_EDITOR:
        // StartServer reads playertype, so the settings have to be made before it is called.
        m_console->Execute("set playertype editor");
        m_console->Execute("set maxplayers 1");
        StartServer();
        return true;
    case EVENT_SERVER:
        StartServer();
        return true;
    case EVENT_JOIN:
        if (const NfEventString* e = event->As<NfEventString>())
            JoinServer(e->GetString());
        return true;
    case EVENT_MAP: {
        const NfEventString* e = event->As<NfEventString>();
        if (!e)
            return true;
        if (!m_server || !m_server->IsConnected()) {
            Write("\001Error\007: No server running\n");
        } else if (m_server->IsLocal()) {
            // Set before the mission starts, so that the answers to EVENT_MISSION_REQ carry the
            // new mode.
            m_console->Execute("set gamemode \"%s\"", e->GetString());
            if (m_mission)
                ChangeMission(e->GetString());
            else
                StartMission(e->GetString());
        } else {
            Write("\001Error\007: Server only command\n");
        }
        return true;
    }
    default:
        return false;
    }
}
