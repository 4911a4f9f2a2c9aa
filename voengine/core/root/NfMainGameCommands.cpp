// The framework's settings and game commands on the console: the player's
// and the game's variables, the detail settings with their ranges, and the
// commands that start games and missions, list resources and help while
// playing alone.
#include "voengine/core/root/NfMain.h"
#include "voengine/core/root/NfMainCommandIds.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/scene/nodes/EkRoom.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/NfMissionHost.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/session/NfUIDHeap.h"
#include "voengine/core/sound/NfSound.h"
#include "voengine/core/sound/NfSoundDevice.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/types/NfActor.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace nfmaincmd;

constexpr unsigned kMain = 0xFF000000u;
constexpr unsigned kMissionTarget = 0xFE000000u;
constexpr unsigned kEngineTarget = 0xFC000000u;
constexpr unsigned kLocalPlayer = 0xF0000000u;
// Names that go into an event's 64-byte text.
constexpr size_t kMaxEventName = 63;

enum : unsigned {
    kVarLightMaps = 0,
    kVarLightStars = 1,
    kVarActorShadows = 2,
    kVarVolumetricLight = 3,
    kVarEffects = 4,
    kVarObjects = 5,
    kVarViewDistance = 6,
    kVarViewPortals = 7,
    kVarScreenGamma = 8,
    kVarScreenSync = 9,
};

// A whole number of the argument, or false.
bool ParseInt(const char* text, long long* value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

NfActor* ActorOf(NfUID* object)
{
    NfTypeInstance* instance = dynamic_cast<NfTypeInstance*>(object);
    return instance ? instance->IsActor() : nullptr;
}

const char* TypeNameOf(NfUID* object)
{
    NfTypeInstance* instance = dynamic_cast<NfTypeInstance*>(object);
    return instance && instance->GetType() ? instance->GetType()->GetName() : "";
}

const char* InstanceNameOf(NfUID* object)
{
    NfTypeInstance* instance = dynamic_cast<NfTypeInstance*>(object);
    return instance ? static_cast<const char*>(instance->Name()) : "";
}

const char* RoomName(EkRoom* room) { return room && room->name.GetName() ? room->name.GetName() : "(null)"; }

const char* ActiveText(NfActor* actor) { return actor->IsActive() ? "[Active]" : "[Deactivate]"; }

bool Matches(NfUID* object, const char* name)
{
    return pl::EqualNoCase(TypeNameOf(object), name) || pl::EqualNoCase(InstanceNameOf(object), name);
}

// The detail settings refuse a number out of their range, saying which.
bool InRange(NfMain& main, int number, int low, int high, const char* what)
{
    if (number >= low && number <= high)
        return true;
    main.Write("\001%s valid range: %d - %d\007\n", what, low, high);
    return false;
}

} // namespace

void NfMain::RegisterGameVariables()
{
    NfConsole* c = m_console.get();
    c->AddVariable("option_vaportrail", NFVAR_BOOLEAN, nullptr, 0, NFVAR_SAVED);
    c->Execute("set option_vaportrail false");
    c->AddVariable("option_joystick", NFVAR_BOOLEAN, nullptr, 0, NFVAR_SAVED);
    c->Execute("set option_joystick false");
    c->AddVariable("maxplayers", NFVAR_INTEGER, nullptr, 0, NFVAR_SAVED);
    c->Execute("set maxplayers 4");
    c->AddVariable("playerskin", NFVAR_STRING, nullptr, 0, NFVAR_SAVED);
    c->Execute("set playerskin \"default\"");
    c->AddVariable("playertype", NFVAR_STRING, nullptr, 0, NFVAR_SAVED);
    c->Execute("set playertype \"ZeDareziz\"");
    c->AddVariable("gamename", NFVAR_STRING, nullptr, 0, NFVAR_SAVED);
    c->Execute("set gamename \"Varuvodo_Direze\"");
    c->AddVariable("fraglimit", NFVAR_STRING, nullptr, 0, NFVAR_SAVED);
    c->Execute("set fraglimit 0");
    c->AddVariable("timelimit", NFVAR_STRING, nullptr, 0, NFVAR_SAVED);
    c->Execute("set timelimit 0");
    c->Execute("sets playername \"(noname)\"");
    c->Execute("set playerairforce \"none\"");
    c->Execute("set playerwavset \"standard\"");
    c->Execute("set playerpic \"Unknown\"");
    c->Execute("set mapname \"Unknown\"");
}

void NfMain::RegisterDetailVariables()
{
    NfConsole* c = m_console.get();
    c->AddVariable("option_lightmaps", NFVAR_BOOLEAN, this, kVarLightMaps, NFVAR_SAVED);
    c->AddVariable("option_lightstars", NFVAR_BOOLEAN, this, kVarLightStars, NFVAR_SAVED);
    c->AddVariable("option_actorshadows", NFVAR_BOOLEAN, this, kVarActorShadows, NFVAR_SAVED);
    c->AddVariable("detail_volumetriclight", NFVAR_INTEGER, this, kVarVolumetricLight, NFVAR_SAVED);
    c->AddVariable("detail_effects", NFVAR_INTEGER, this, kVarEffects, NFVAR_SAVED);
    c->AddVariable("detail_objects", NFVAR_INTEGER, this, kVarObjects, NFVAR_SAVED);
    c->AddVariable("view_distance", NFVAR_INTEGER, this, kVarViewDistance, NFVAR_SAVED);
    c->AddVariable("view_portals", NFVAR_INTEGER, this, kVarViewPortals, NFVAR_SAVED);
    c->AddVariable("screen_gamma", NFVAR_INTEGER, this, kVarScreenGamma, NFVAR_SAVED);
    c->AddVariable("screen_sync", NFVAR_BOOLEAN, this, kVarScreenSync, NFVAR_SAVED);
    c->Execute("sets option_lightmaps true");
    c->Execute("sets option_lightstars true");
    c->Execute("sets option_actorshadows true");
    c->Execute("sets detail_effects 80");
    c->Execute("sets detail_objects 80");
    c->Execute("sets view_portals 4");
    c->Execute("sets screen_gamma 50");
    c->Execute("sets screen_sync true");
}

void NfMain::RegisterGameCommands()
{
    NfConsole* c = m_console.get();
    static const struct {
        const char* name;
        unsigned id;
        bool hidden;
    } commands[] = {
        {"server", kCmdServer, false},
        {"mode", kCmdMode, false},
        {"join", kCmdJoin, false},
        {"shutdown", kCmdShutdown, false},
        {"upload", kCmdUpload, false},
        {"download", kCmdDownload, false},
        {"cd_init", kCmdCdInit, false},
        {"cd_play", kCmdCdPlay, false},
        {"cd_stop", kCmdCdStop, false},
        {"list_servers", kCmdListServers, false},
        {"list_types", kCmdListTypes, false},
        {"list_instances", kCmdListInstances, false},
        {"list_ek", kCmdListEk, false},
        {"list_textures", kCmdListTextures, false},
        {"list_samples", kCmdListSamples, false},
        {"list_sounds", kCmdListSounds, false},
        {"info", kCmdInfo, false},
        {"device", kCmdDevice, false},
        {"screen", kCmdScreen, false},
        {"missionrestart", kCmdMissionRestart, false},
        {"message", kCmdMessage, false},
        {"spawn", kCmdSpawn, false},
        {"god", kCmdGod, false},
        {"kill", kCmdKill, false},
        {"where", kCmdWhere, false},
        {"type", kCmdType, false},
        {"give", kCmdGive, false},
        {"give_techlevel", kCmdGiveTechLevel, false},
        {"give_medal", kCmdGiveMedal, false},
        {"drop", kCmdDrop, false},
        {"skin", kCmdSkin, false},
        {"sticker", kCmdSticker, false},
        {"render", kCmdRender, true},
        {"time_set", kCmdTimeSet, true},
        {"time_set_real", kCmdTimeSetReal, true},
        {"time_force", kCmdTimeForce, true},
        {"time_advance", kCmdTimeAdvance, true},
        {"pause_toggle", kCmdPauseToggle, true},
        {"pause", kCmdPause, true},
        {"unpause", kCmdUnpause, true},
        {"path_record", kCmdPathRecord, true},
        {"path_stop_record", kCmdPathStopRecord, true},
        {"path_playback", kCmdPathPlayback, true},
        {"path_stop_playback", kCmdPathStopPlayback, true},
        {"ai", kCmdAi, true},
    };
    for (const auto& command : commands)
        c->AddCommand(command.name, this, command.id, command.hidden);
    c->AddVariable("mouse_sensitivity", NFVAR_INTEGER, nullptr, 0);
    c->Execute("set mouse_sensitivity %d", 100);
}

bool NfMain::ConsoleVariable(unsigned id, void* value, bool)
{
    const int number = value ? *static_cast<const int*>(value) : 0;
    EkCamera* camera = m_engine ? m_engine->GetCamera() : nullptr;
    const bool inGame = m_console && m_console->GetBooleanVariable("ingame");
    switch (id) {
    case kVarLightMaps:
        m_detail.lightMaps = number != 0;
        if (camera)
            camera->lightMapsOn = m_detail.lightMaps;
        return true;
    case kVarLightStars:
        m_detail.lightStars = number != 0;
        return true;
    case kVarActorShadows:
        m_detail.actorShadows = number != 0;
        return true;
    case kVarVolumetricLight:
        if (!InRange(*this, number, 0, 2, "Volumetric light detail"))
            return false;
        m_detail.volumetricLight = number;
        return true;
    case kVarEffects:
        if (!InRange(*this, number, 1, 100, "Effects detail"))
            return false;
        m_detail.effects = number;
        m_detail.effectsFactor = float(number) * 0.01f;
        return true;
    case kVarObjects:
        if (!InRange(*this, number, 0, 100, "Object detail"))
            return false;
        m_detail.objects = number;
        return true;
    case kVarViewDistance:
        if (!InRange(*this, number, 0, 450, "Viewing distance"))
            return false;
        m_detail.viewDistance = number;
        if (m_engine)
            m_console->Execute("zclip_far %d.0", number);
        return true;
    case kVarViewPortals:
        if (!InRange(*this, number, 2, 5, "Portal view"))
            return false;
        m_detail.viewPortals = number;
        if (camera)
            camera->maxPortalDepth = number;
        return true;
    case kVarScreenGamma:
        if (!InRange(*this, number, 0, 100, "Screen gamma"))
            return false;
        if (inGame && m_screen)
            m_screen->SetGamma(float(number) * 0.015f + 0.5f);
        return true;
    case kVarScreenSync:
        if (inGame && m_screen)
            m_screen->SetSynch(number != 0);
        return true;
    default:
        return true;
    }
}

bool NfMain::GameCommand(unsigned id, int argc, char** argv, bool restricted)
{
    NfPlayer* me = m_server ? m_server->GetLocalPlayer() : nullptr;
    NfActor* actor = me ? me->GetPrimaryActor() : nullptr;
    // Typed lines and batch files cheat only in a mission played alone;
    // the system's own lines (key bindings) always may.
    const bool single = !restricted || (m_mission && !m_mission->IsMultiplayerGame());
    switch (id) {
    case kCmdServer: {
        NfEvent server(kMain, EVENT_SERVER);
        server.Save(this);
        server.Process(this);
        break;
    }
    case kCmdMode: {
        if (argc != 1) {
            Write("Usage: \004mode\007 <mode name>\n");
            break;
        }
        NfEventString map(kMain, EVENT_MAP);
        map.SetString(argv[0]);
        map.Save(this);
        map.Process(this);
        break;
    }
    case kCmdJoin: {
        if (argc != 1) {
            Write("Usage: \004join\007 <server address>\n");
            break;
        }
        NfEventString join(kMain, EVENT_JOIN);
        join.SetString(argv[0]);
        join.Save(this);
        join.Process(this);
        if (m_server && m_server->IsConnected()) {
            NfEvent ask(kMain, EVENT_MISSION_REQ);
            ask.SendToServerOnly(m_server, true);
        }
        break;
    }
    case kCmdShutdown:
        StopServer();
        break;
    case kCmdUpload:
        if (argc != 1)
            Write("Usage: upload [filename]\n");
        else if (m_server)
            m_server->UploadFile(argv[0]);
        break;
    case kCmdDownload:
        if (argc != 1)
            Write("Usage: download [filename]\n");
        else if (m_server)
            m_server->GetRemoteFile(argv[0], false);
        break;
    case kCmdListServers:
        if (m_server)
            m_server->ListServers(nullptr, nullptr, nullptr);
        break;
    case kCmdListTypes:
        ListTypes();
        break;
    case kCmdListInstances:
        ListInstances();
        break;
    case kCmdListEk:
        if (m_database)
            m_database->DumpEkInfo();
        break;
    case kCmdListTextures:
        ListTextures();
        break;
    case kCmdInfo:
        if (argc < 1)
            ListInstances();
        else
            FindInstances(argv[0]);
        break;
    case kCmdMissionRestart:
        if (m_mission && !m_mission->IsMultiplayerGame()) {
            m_mission->Reset();
            if (m_mission)
                m_mission->Start();
        }
        break;
    case kCmdMessage:
        if (argc == 1 && m_server && m_mission)
            SendMessage(argv[0]);
        break;
    case kCmdSpawn:
        if (single && m_server && m_server->IsConnected() && me)
            me->Spawn(argc >= 1 ? argv[0] : "0");
        break;
    case kCmdGod:
        if (single && m_mission)
            Write("God mode is %s\n", m_mission->ToggleGod() ? "on" : "off");
        break;
    case kCmdKill:
        if (single && actor && m_server) {
            NfEventFloat damage(actor->GetUID(), EVENT_APPLYDAMAGE);
            damage.SetValue(actor->GetHealth());
            damage.SendToServer(m_server, true);
            damage.Save(this);
        }
        break;
    case kCmdWhere:
        Where();
        break;
    case kCmdType:
        if (single && argc == 1 && me && m_database && m_server) {
            NfType* type = m_database->GetType(argv[0], true);
            if (type && type->GetTypeID() >= 1) {
                NfEventType change(kLocalPlayer, EVENT_PLAYER_TYPE_CHANGE);
                change.SetName(type->GetName());
                change.SetTypeID(type->GetTypeID());
                change.SendToServer(m_server, true);
                change.Save(this);
            }
        }
        break;
    case kCmdGive:
        if (!single)
            break;
        if (argc != 1 || std::strlen(argv[0]) >= 64) {
            Write("Usage: give [weapon]\n");
            break;
        }
        Write("Give %s\n", argv[0]);
        if (actor) {
            NfEventString give(actor->GetUID(), EVENT_WEAPON_GIVE);
            give.SetString(argv[0]);
            give.Process(this);
        }
        break;
    case kCmdGiveTechLevel: {
        if (!single)
            break;
        long long level = -1;
        if (argc != 1 || !ParseInt(argv[0], &level) || level < 0 || level > 4) {
            Write("Usage: give_techlevel [0-4]\n");
            break;
        }
        if (actor && m_server) {
            NfEventFloat tech(actor->GetUID(), EVENT_WEAPON_SETTECHLEVEL);
            tech.SetValue(float(level));
            tech.SendToServer(m_server, true);
        }
        break;
    }
    case kCmdGiveMedal: {
        if (!single)
            break;
        if (argc != 1 || std::strlen(argv[0]) >= 64) {
            Write("Usage: give_medal [medal]\n");
            break;
        }
        const int medal = VoChunk::MakeID("MEDA");
        for (VoChunk* c = m_pilot.GetChunkByID(medal); c; c = m_pilot.GetChunkByID(medal, c)) {
            c->InitReadPtr();
            if (pl::EqualNoCase(c->ReadString(), argv[0]))
                return true;
        }
        VoChunk* chunk = new VoChunk;
        chunk->SetID(medal);
        chunk->AddString(argv[0]);
        chunk->AddInt(1);
        m_pilot.AddChunk(chunk);
        m_console->Execute("set newmedal true");
        break;
    }
    case kCmdDrop:
        break;
    case kCmdSkin: {
        if (argc != 1 || std::strlen(argv[0]) > kMaxEventName) {
            Write("Usage: skin [name]\n");
            break;
        }
        NfEventString skin(kMain, EVENT_ACTOR_SETSKIN);
        skin.SetString(std::strcmp(argv[0], "default") == 0 ? "textures" : argv[0]);
        skin.Save(this);
        if (m_server)
            skin.SendToServer(m_server, true);
        break;
    }
    case kCmdSticker: {
        long long slot = 0;
        if (argc != 2 || !ParseInt(argv[0], &slot) || slot < INT32_MIN || slot > INT32_MAX ||
            std::strlen(argv[1]) > kMaxEventName) {
            Write("Usage: sticker [slot] [image]\n");
            break;
        }
        NfEventIntStr sticker(kMain, EVENT_ACTOR_SETSTICKER);
        sticker.SetValue(int32_t(slot));
        sticker.SetString(argv[1]);
        sticker.Save(this);
        if (m_server)
            sticker.SendToServer(m_server, true);
        break;
    }
    case kCmdTimeForce:
    case kCmdTimeAdvance: {
        if (m_server)
            m_server->PollRemote();
        long long value = 0;
        if (argc == 1 && ParseInt(argv[0], &value)) {
            NfEventInt64 time(kEngineTarget, id == kCmdTimeForce ? NFEVENT(EVENT_TIME_FORCE) : NFEVENT(EVENT_TIME_ADVANCE));
            time.SetValue(int64_t(value));
            time.Save(this);
            time.Process(this);
        }
        if (m_server)
            m_server->Flush();
        break;
    }
    case kCmdPauseToggle:
    case kCmdPause:
    case kCmdUnpause:
        if (single && m_mission) {
            m_paused = id == kCmdPauseToggle ? !m_paused : id == kCmdPause;
            m_mission->Pause(m_paused);
            Write("Game %s.\n", m_paused ? "paused" : "resumed");
        }
        break;
    case kCmdPathRecord:
        if (m_mission)
            m_mission->PathRecord();
        break;
    case kCmdPathStopRecord:
        if (m_mission)
            m_mission->PathStopRecord();
        break;
    case kCmdPathPlayback:
        if (m_mission)
            m_mission->PathPlayback();
        break;
    case kCmdPathStopPlayback:
        if (m_mission)
            m_mission->PathStopPlayback();
        break;
    case kCmdAi: {
        if (!m_mission || m_mission->IsMultiplayerGame())
            break;
        if (argc != 1) {
            Write("Usage: ai [on|off]\n");
            break;
        }
        if (!actor || !m_server)
            break;
        const unsigned uid = actor->GetUID();
        const bool on = pl::EqualNoCase(argv[0], "on");
        const struct {
            NFEVENT code;
            int value;
        } steps[] = {{EVENT_AI_ACTIVATE, 0}, {EVENT_AI_SET_ATTACK_PRIO, 100}, {EVENT_AI_SET_AGGRESSION, 100}};
        for (const auto& step : steps) {
            if (!on && step.code != EVENT_AI_ACTIVATE)
                break;
            NfEventInteger e(uid, on ? step.code : NFEVENT(EVENT_AI_DEACTIVATE));
            e.SetValue(on ? step.value : 0);
            e.Process(this);
            // What the actor did may have ended the game.
            if (!m_server->IsConnected())
                break;
            e.SendToServerOnly(m_server, true);
        }
        break;
    }
    default:
        break;
    }
    return true;
}

void NfMain::SendMessage(const char* text)
{
    NfPlayer* me = m_server ? m_server->GetLocalPlayer() : nullptr;
    if (!me)
        return;
    char line[320];
    const int p = std::snprintf(line, sizeof line, "%.30s : ", me->GetName());
    const int n = int(std::strlen(text));
    if (n >= 255 - p) {
        Write("Too long message!!\n");
        return;
    }
    std::snprintf(line + p, sizeof line - size_t(p), "%s", text);
    if (n < 63 - p) {
        NfEventString e(kMissionTarget, EVENT_MESSAGE);
        e.SetString(line);
        e.SendToServer(m_server, true);
    } else if (n < 127 - p) {
        NfEventString128 e(kMissionTarget, EVENT_MESSAGE);
        e.SetString(line);
        e.SendToServer(m_server, true);
    } else {
        NfEventString256 e(kMissionTarget, EVENT_MESSAGE);
        e.SetString(line);
        e.SendToServer(m_server, true);
    }
}

void NfMain::ListTypes()
{
    Write("Types:\n");
    if (!m_database)
        return;
    for (NfType* t = m_database->GetNextType(nullptr); t; t = m_database->GetNextType(t))
        Write("%-30s %08x (%s)\n", t->GetName(), unsigned(t->GetTypeID()), t->GetModulePath());
}

void NfMain::ListInstances()
{
    if (m_mission) {
        Write("Mission:\n");
        NfUIDHeap* heap = m_mission->GetHeap();
        for (NfUID* o = heap->GetNextUID(nullptr); o; o = heap->GetNextUID(o))
            Write(" x%08x - %s (%s)\n", o->GetUID(), TypeNameOf(o), InstanceNameOf(o));
    }
    if (!m_server)
        return;
    for (NfPlayer* p = m_server->GetNextPlayer(nullptr); p; p = m_server->GetNextPlayer(p)) {
        Write("Player %d:\n", p->GetID());
        Write(" Name: %s\n", p->GetName());
        if (NfActor* a = p->GetPrimaryActor())
            Write(" Primary Actor: x%08x (%s) %s\n", a->GetUID(), TypeNameOf(a), ActiveText(a));
        if (NfActor* a = p->GetSecondaryActor())
            Write(" Secondary Actor: x%08x (%s) %s\n", a->GetUID(), TypeNameOf(a), ActiveText(a));
        if (p->GetNextUID(nullptr))
            Write(" Instances:\n");
        for (NfUID* o = p->GetNextUID(nullptr); o; o = p->GetNextUID(o))
            Write("  x%08x - %s\n", o->GetUID(), TypeNameOf(o));
    }
}

void NfMain::FindInstances(const char* name)
{
    auto position = [this](NfActor* a) {
        const EkCoord3d pos = a->GetPos();
        Write(" [%.2f,%.2f,%.2f '%s']\n", double(pos.x), double(pos.y), double(pos.z), RoomName(a->GetRoom()));
    };
    if (NfUIDHeap* heap = m_mission ? m_mission->GetHeap() : nullptr)
        for (NfUID* o = heap->GetNextUID(nullptr); o; o = heap->GetNextUID(o)) {
            if (!Matches(o, name))
                continue;
            Write(" x%08x - %s (%s)\n", o->GetUID(), TypeNameOf(o), InstanceNameOf(o));
            if (NfActor* a = ActorOf(o))
                position(a);
        }
    if (!m_server)
        return;
    for (NfPlayer* p = m_server->GetNextPlayer(nullptr); p; p = m_server->GetNextPlayer(p)) {
        NfActor* primary = p->GetPrimaryActor();
        if (primary && Matches(primary, name)) {
            Write(" Player(%d) %s: x%08x (%s) %s\n", p->GetID(), p->GetName(), primary->GetUID(), TypeNameOf(primary),
                  ActiveText(primary));
            position(primary);
        }
        for (NfUID* o = p->GetNextUID(nullptr); o; o = p->GetNextUID(o)) {
            if (!Matches(o, name))
                continue;
            Write(" x%08x - %s\n", o->GetUID(), TypeNameOf(o));
            if (NfActor* a = ActorOf(o))
                position(a);
        }
    }
}

void NfMain::Where()
{
    NfPlayer* me = m_server ? m_server->GetLocalPlayer() : nullptr;
    if (!me) {
        Write("No player.\n");
        return;
    }
    NfActor* actor = me->GetPrimaryActor();
    if (!actor) {
        Write("Nowhere, dead!\n");
        return;
    }
    EkRoom* room = actor->GetRoom();
    if (!room) {
        Write("Outside every 'room'.\n");
        return;
    }
    const EkCoord3d pos = actor->GetPos();
    Write("You are in %s (%3.3f,%3.3f,%3.3f) ", RoomName(room), double(pos.x), double(pos.y), double(pos.z));
    EkCamera* camera = m_engine ? m_engine->GetCamera() : nullptr;
    Write("and your camera is in %s.\n", RoomName(camera ? camera->TraceRoomFromRoot() : nullptr));
}

void NfMain::ListTextures()
{
    Write("[          Name          ] [  W x H  ] [ Memory ] [ References ]\n");
    int count = 0;
    int memory = 0;
    int references = 0;
    if (m_textureBank)
        for (GtTexture* t = m_textureBank->GetNextTexture(nullptr); t; t = m_textureBank->GetNextTexture(t)) {
            int refs = 0;
            for (GtTextureReference* r = t->GetNextReference(nullptr); r; r = t->GetNextReference(r))
                ++refs;
            const int kb = t->GetImageSize(-t->GetMipmapLevels()) / 1024;
            Write("\002%-24.24s\007   \002%4d\007x\002%-4d\007   \002%6d\007Kb   \002%12d\007 \n",
                  t->GetName() ? t->GetName() : "", t->GetOriginalWidth(), t->GetOriginalHeight(), kb, refs);
            ++count;
            memory += kb;
            references += refs;
        }
    Write(" ------------------------   ---- ----   --------   ------------ \n");
    Write(" \002%d\007 Texture(s)             \002%6d\007Kb   \002%d\007 Reference(s)\n", count, memory, references);
}

