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
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/sound/NfSound.h"
#include "voengine/core/sound/NfSoundDevice.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/types/NfActor.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace nfmaincmd;

// Names that go into an event's 64-byte text.
constexpr size_t kMaxEventName = 63;

// Each value does two jobs: it is the id RegisterDetailVariables gives the console and the row
// index FindDetailSetting uses. A new setting needs its enumerator and its table row at the same
// position, with kDetailSettings moved up by one.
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
    kDetailSettings = 10,
};

// A whole number of the argument, or false.
bool ParseInt(const char* text, long long* value)
{
    // Null and empty text are refused before *value is touched. On the later failures *value has
    // already been overwritten, so callers must look at the result first.
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would make
    // a good number fail.
    errno = 0;
    *value = std::strtoll(text, &end, 10);
    // The whole text must be the number: "12" gives 12, while "12x" stops at the x and "abc"
    // leaves end at the start, so both are refused. A number too big for long long is refused
    // through errno.
    return errno == 0 && end != text && *end == '\0';
}

// Null both for an object that is no type instance and for an instance that is no actor. A null
// object is fine too, as dynamic_cast passes null through.
NfActor* ActorOf(NfUID* object)
{
    NfTypeInstance* instance = dynamic_cast<NfTypeInstance*>(object);
    return instance ? instance->IsActor() : nullptr;
}

// An object without a type gives an empty text instead of null, so the listings can print it and
// Matches can compare it without a test of their own.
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

// Either name is enough, and case does not count. An empty name matches the objects that have no
// type or no instance name.
bool Matches(NfUID* object, const char* name)
{
    return pl::EqualNoCase(TypeNameOf(object), name) || pl::EqualNoCase(InstanceNameOf(object), name);
}

} // namespace

// Each variable added here is registered before the line that sets it. The null third argument,
// where RegisterDetailVariables passes this, means that no apply method belongs to them: the code
// that needs a value reads it from the console. fraglimit and timelimit are held as strings
// although they start as 0.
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

// One detail setting: its variable (saved), the range a refusal names
// (null: any value), the value "user.ini" starts from (null: none here) and
// what takes the accepted value.
struct NfMain::DetailSetting {
    const char* name;
    NFVARTYPE type;
    // Must equal the row's index in the table, since FindDetailSetting indexes with it instead of
    // searching.
    unsigned id;
    const char* range;
    // Both ends are allowed. They are read only when range is set, so the boolean rows leave them
    // at 0.
    int low, high;
    const char* initial;
    // Called by ConsoleVariable after the range check, so a ranged setting's method can rely on
    // low to high. A boolean setting arrives as an int, with 0 for off.
    void (NfMain::*apply)(int value);
};

// The table is static, so the returned pointers stay valid for the whole run. An id past the last
// row gives null.
const NfMain::DetailSetting* NfMain::FindDetailSetting(unsigned id)
{
    static const DetailSetting rows[] = {
        {"option_lightmaps", NFVAR_BOOLEAN, kVarLightMaps, nullptr, 0, 0, "true", &NfMain::ApplyLightMaps},
        {"option_lightstars", NFVAR_BOOLEAN, kVarLightStars, nullptr, 0, 0, "true", &NfMain::ApplyLightStars},
        {"option_actorshadows", NFVAR_BOOLEAN, kVarActorShadows, nullptr, 0, 0, "true", &NfMain::ApplyActorShadows},
        {"detail_volumetriclight", NFVAR_INTEGER, kVarVolumetricLight, "Volumetric light detail", 0, 2, nullptr,
         &NfMain::ApplyVolumetricLight},
        {"detail_effects", NFVAR_INTEGER, kVarEffects, "Effects detail", 1, 100, "80", &NfMain::ApplyEffects},
        {"detail_objects", NFVAR_INTEGER, kVarObjects, "Object detail", 0, 100, "80", &NfMain::ApplyObjects},
        {"view_distance", NFVAR_INTEGER, kVarViewDistance, "Viewing distance", 0, 450, nullptr,
         &NfMain::ApplyViewDistance},
        {"view_portals", NFVAR_INTEGER, kVarViewPortals, "Portal view", 2, 5, "4", &NfMain::ApplyViewPortals},
        {"screen_gamma", NFVAR_INTEGER, kVarScreenGamma, "Screen gamma", 0, 100, "50", &NfMain::ApplyScreenGamma},
        {"screen_sync", NFVAR_BOOLEAN, kVarScreenSync, nullptr, 0, 0, "true", &NfMain::ApplyScreenSync},
    };
    // Ids run from 0 in table order; kDetailSettings past the last.
    static_assert(sizeof rows / sizeof rows[0] == kDetailSettings, "one row per detail setting");
    return id < kDetailSettings ? &rows[id] : nullptr;
}

void NfMain::RegisterDetailVariables()
{
    NfConsole* c = m_console.get();
    // The static_assert in FindDetailSetting proves only the number of rows. Their order is
    // checked by the assert here, which is gone in builds with NDEBUG.
    for (unsigned id = 0; id < kDetailSettings; ++id) {
        const DetailSetting* row = FindDetailSetting(id);
        assert(row->id == id);
        c->AddVariable(row->name, row->type, this, row->id, NFVAR_SAVED);
    }
    // The starting values once all are known: a setting may read another.
    for (unsigned id = 0; id < kDetailSettings; ++id)
        if (const char* initial = FindDetailSetting(id)->initial)
            c->Execute("sets %s %s", FindDetailSetting(id)->name, initial);
}

// Checks a new value of a detail setting and hands it to the row's apply method; false refuses it.
// For detail_effects, whose range is 1 to 100, a value of 80 reaches ApplyEffects, while 0 prints
// the range and changes nothing in m_detail. An id without a row is accepted with nothing applied.
bool NfMain::ConsoleVariable(unsigned id, void* value, bool)
{
    const DetailSetting* row = FindDetailSetting(id);
    if (!row)
        return true;
    // The value is read as an int whatever the row's type, so booleans must be handed over as ints
    // as well. A null value counts as 0, which a range starting above 0 refuses, such as that of
    // view_portals (2 to 5).
    const int number = value ? *static_cast<const int*>(value) : 0;
    // The ranged settings refuse a number out of range, saying which.
    if (row->range && (number < row->low || number > row->high)) {
        Write("\001%s valid range: %d - %d\007\n", row->range, row->low, row->high);
        return false;
    }
    (this->*(row->apply))(number);
    return true;
}

// The setting is kept in m_detail even when there is no engine or camera yet; only a camera that
// exists is switched at once.
void NfMain::ApplyLightMaps(int value)
{
    m_detail.lightMaps = value != 0;
    if (EkCamera* camera = m_engine ? m_engine->GetCamera() : nullptr)
        camera->lightMapsOn = m_detail.lightMaps;
}

void NfMain::ApplyLightStars(int value) { m_detail.lightStars = value != 0; }

void NfMain::ApplyActorShadows(int value) { m_detail.actorShadows = value != 0; }

void NfMain::ApplyVolumetricLight(int value) { m_detail.volumetricLight = value; }

void NfMain::ApplyEffects(int value)
{
    m_detail.effects = value;
    // The percentage as a factor: 80 gives 0.8, and the accepted range of 1 to 100 gives 0.01 to
    // 1.0, so the factor does not reach zero.
    m_detail.effectsFactor = float(value) * 0.01f;
}

void NfMain::ApplyObjects(int value) { m_detail.objects = value; }

// The distance goes on as a console command, with ".0" added to make the whole number a decimal
// one: 450 becomes "zclip_far 450.0". Without an engine the command is not run and only m_detail
// changes.
void NfMain::ApplyViewDistance(int value)
{
    m_detail.viewDistance = value;
    if (m_engine)
        m_console->Execute("zclip_far %d.0", value);
}

void NfMain::ApplyViewPortals(int value)
{
    m_detail.viewPortals = value;
    if (EkCamera* camera = m_engine ? m_engine->GetCamera() : nullptr)
        camera->maxPortalDepth = value;
}

// Maps 0 to 100 linearly onto a gamma of 0.5 to 2.0; the starting value 50 gives 1.25. Outside a
// game, or without a screen, nothing is done, and m_detail keeps no copy of the value.
void NfMain::ApplyScreenGamma(int value)
{
    if (m_screen && m_console->GetBooleanVariable("ingame"))
        m_screen->SetGamma(float(value) * 0.015f + 0.5f);
}

// Outside a game the current screen is left as it is. ChangeScreenSize reads screen_sync itself
// for the screen it creates, so the choice still counts from the next change of mode.
void NfMain::ApplyScreenSync(int value)
{
    if (m_screen && m_console->GetBooleanVariable("ingame"))
        m_screen->SetSynch(value != 0);
}

// An unrestricted line passes even when there is no mission, so a true result does not promise
// one: callers that use m_mission, such as RunGod and SetPaused, test it themselves.
bool NfMain::MayCheat(bool restricted) const
{
    // Typed lines and batch files cheat only in a mission played alone;
    // the system's own lines (key bindings) always may.
    return !restricted || (m_mission && !m_mission->IsMultiplayerGame());
}

// Null without a server, without a local player or while the player has no primary actor, so each
// caller has to test the result.
NfActor* NfMain::LocalActor() const
{
    NfPlayer* me = m_server ? m_server->GetLocalPlayer() : nullptr;
    return me ? me->GetPrimaryActor() : nullptr;
}

// ProcessEvent has no case for EVENT_SERVER; an event of this type that reaches it goes on to
// ProcessGameEvent.
void NfMain::RunServer(int, char**, bool)
{
    NfEvent server(TARGET_ROOT, EVENT_SERVER);
    server.Save(this);
    server.Process(this);
}

// In these commands argc counts the arguments alone: argv[0] is the first argument, not the
// command's name.
void NfMain::RunMode(int argc, char** argv, bool)
{
    if (argc != 1) {
        Write("Usage: \004mode\007 <mode name>\n");
        return;
    }
    NfEventString map(TARGET_ROOT, EVENT_MAP);
    map.SetString(argv[0]);
    map.Save(this);
    map.Process(this);
}

void NfMain::RunJoin(int argc, char** argv, bool)
{
    if (argc != 1) {
        Write("Usage: \004join\007 <server address>\n");
        return;
    }
    NfEventString join(TARGET_ROOT, EVENT_JOIN);
    join.SetString(argv[0]);
    join.Save(this);
    join.Process(this);
    // Asked only after the join event has been processed, because m_server and its connection may
    // be different by then. A join that did not connect sends no mission request.
    if (m_server && m_server->IsConnected()) {
        NfEvent ask(TARGET_ROOT, EVENT_MISSION_REQ);
        ask.SendToServerOnly(m_server, true);
    }
}

void NfMain::RunShutdown(int, char**, bool) { StopServer(); }

void NfMain::RunUpload(int argc, char** argv, bool)
{
    if (argc != 1)
        Write("Usage: upload [filename]\n");
    else if (m_server)
        m_server->UploadFile(argv[0]);
}

void NfMain::RunDownload(int argc, char** argv, bool)
{
    if (argc != 1)
        Write("Usage: download [filename]\n");
    else if (m_server)
        m_server->GetRemoteFile(argv[0], false);
}

void NfMain::RunListServers(int, char**, bool)
{
    if (m_server)
        m_server->ListServers(nullptr, nullptr, nullptr);
}

void NfMain::RunListTypes(int, char**, bool) { ListTypes(); }

void NfMain::RunListInstances(int, char**, bool) { ListInstances(); }

void NfMain::RunListEk(int, char**, bool)
{
    if (m_database)
        m_database->DumpEkInfo();
}

void NfMain::RunListTextures(int, char**, bool) { ListTextures(); }

// Without an argument everything is listed; otherwise the first argument is the type or instance
// name to look for and further ones are ignored.
void NfMain::RunInfo(int argc, char** argv, bool)
{
    if (argc < 1)
        ListInstances();
    else
        FindInstances(argv[0]);
}

// Works only in a mission played alone, since a reset here would not be agreed with the other
// players.
void NfMain::RunMissionRestart(int, char**, bool)
{
    if (!m_mission || m_mission->IsMultiplayerGame())
        return;
    m_mission->Reset();
    // Tested again because the mission may be gone when Reset returns.
    if (m_mission)
        m_mission->Start();
}

// The text has to arrive as one argument; with any other count the command does nothing and prints
// no usage.
void NfMain::RunMessage(int argc, char** argv, bool)
{
    if (argc == 1 && m_server && m_mission)
        SendMessage(argv[0]);
}

void NfMain::RunSpawn(int argc, char** argv, bool restricted)
{
    NfPlayer* me = m_server ? m_server->GetLocalPlayer() : nullptr;
    // Without an argument the player spawns at "0". Unrestricted lines pass MayCheat without a
    // mission, so the connection is checked separately.
    if (MayCheat(restricted) && m_server && m_server->IsConnected() && me)
        me->Spawn(argc >= 1 ? argv[0] : "0");
}

void NfMain::RunGod(int, char**, bool restricted)
{
    if (MayCheat(restricted) && m_mission)
        Write("God mode is %s\n", m_mission->ToggleGod() ? "on" : "off");
}

void NfMain::RunKill(int, char**, bool restricted)
{
    NfActor* actor = LocalActor();
    if (!MayCheat(restricted) || !actor || !m_server)
        return;
    // All the health the actor has left, in the damage record every actor
    // takes, caused by the actor itself: the host decides as for a crash, an
    // aircraft goes down and the death counts as the player's own.
    NfEventDamage damage(actor->GetUID(), EVENT_APPLYDAMAGE);
    // Exactly the remaining health, read at this moment, so no fixed amount has to be larger than
    // the health of every type.
    damage.SetDamage(actor->GetHealth());
    damage.SetSourceUID(actor->GetUID());
    damage.SendToServer(m_server, true);
    damage.Save(this);
}

void NfMain::RunWhere(int, char**, bool) { Where(); }

// Asks the server for another player type. A wrong argument count, an unknown type or a type id
// below 1 ends the command without a message.
void NfMain::RunType(int argc, char** argv, bool restricted)
{
    NfPlayer* me = m_server ? m_server->GetLocalPlayer() : nullptr;
    if (!MayCheat(restricted) || argc != 1 || !me || !m_database || !m_server)
        return;
    NfType* type = m_database->GetType(argv[0], true);
    if (!type || type->GetTypeID() < 1)
        return;
    NfEventType change(TARGET_LOCAL_PLAYER, EVENT_PLAYER_TYPE_CHANGE);
    // Name and id both come from the type found in the database, not from the typed text, so the
    // two agree with each other.
    change.SetName(type->GetName());
    change.SetTypeID(type->GetTypeID());
    change.SendToServer(m_server, true);
    change.Save(this);
}

void NfMain::RunGive(int argc, char** argv, bool restricted)
{
    if (!MayCheat(restricted))
        return;
    // At most 63 characters, which with the closing zero fill the event's 64-byte text.
    if (argc != 1 || std::strlen(argv[0]) >= 64) {
        Write("Usage: give [weapon]\n");
        return;
    }
    Write("Give %s\n", argv[0]);
    if (NfActor* actor = LocalActor()) {
        NfEventString give(actor->GetUID(), EVENT_WEAPON_GIVE);
        give.SetString(argv[0]);
        // The event is processed here and not sent to the server, unlike the one in
        // RunGiveTechLevel.
        give.Process(this);
    }
}

void NfMain::RunGiveTechLevel(int argc, char** argv, bool restricted)
{
    if (!MayCheat(restricted))
        return;
    long long level = -1;
    // ParseInt runs only when there is exactly one argument, and level is compared only when it
    // succeeded. "4" passes; "5", "-1" and "3x" print the usage.
    if (argc != 1 || !ParseInt(argv[0], &level) || level < 0 || level > 4) {
        Write("Usage: give_techlevel [0-4]\n");
        return;
    }
    NfActor* actor = LocalActor();
    if (actor && m_server) {
        NfEventFloat tech(actor->GetUID(), EVENT_WEAPON_SETTECHLEVEL);
        tech.SetValue(float(level));
        tech.SendToServer(m_server, true);
    }
}

// Adds a medal to the pilot's chunks unless one of the same name, ignoring case, is already there.
// In that case newmedal is not set either.
void NfMain::RunGiveMedal(int argc, char** argv, bool restricted)
{
    if (!MayCheat(restricted))
        return;
    if (argc != 1 || std::strlen(argv[0]) >= 64) {
        Write("Usage: give_medal [medal]\n");
        return;
    }
    const int medal = VoChunk::MakeID("MEDA");
    for (VoChunk* c = m_pilot.GetChunkByID(medal); c; c = m_pilot.GetChunkByID(medal, c)) {
        // Back to the chunk's start before reading: the name is its first entry, and a chunk read
        // earlier could otherwise continue behind it.
        c->InitReadPtr();
        if (pl::EqualNoCase(c->ReadString(), argv[0]))
            return;
    }
    // The name has to be added before the number, as the search above reads the name first. The
    // chunk is handed to m_pilot and must not be deleted here.
    VoChunk* chunk = new VoChunk;
    chunk->SetID(medal);
    chunk->AddString(argv[0]);
    chunk->AddInt(1);
    m_pilot.AddChunk(chunk);
    m_console->Execute("set newmedal true");
}

void NfMain::RunDrop(int, char**, bool) {}

void NfMain::RunSkin(int argc, char** argv, bool)
{
    if (argc != 1 || std::strlen(argv[0]) > kMaxEventName) {
        Write("Usage: skin [name]\n");
        return;
    }
    NfEventString skin(TARGET_ROOT, EVENT_ACTOR_SETSKIN);
    // The comparison is exact: "default" is sent as "textures", while "Default" goes out as typed.
    skin.SetString(std::strcmp(argv[0], "default") == 0 ? "textures" : argv[0]);
    skin.Save(this);
    if (m_server)
        skin.SendToServer(m_server, true);
}

void NfMain::RunSticker(int argc, char** argv, bool)
{
    long long slot = 0;
    // The event carries a 32-bit slot while ParseInt accepts 64 bits. Without the limits
    // 4294967296 would be cut to slot 0 by the cast below. The argument count comes first because
    // argv[0] and argv[1] are read after it.
    if (argc != 2 || !ParseInt(argv[0], &slot) || slot < INT32_MIN || slot > INT32_MAX ||
        std::strlen(argv[1]) > kMaxEventName) {
        Write("Usage: sticker [slot] [image]\n");
        return;
    }
    NfEventIntStr sticker(TARGET_ROOT, EVENT_ACTOR_SETSTICKER);
    sticker.SetValue(int32_t(slot));
    sticker.SetString(argv[1]);
    sticker.Save(this);
    if (m_server)
        sticker.SendToServer(m_server, true);
}

// Shared by time_force and time_advance style commands, which differ only in the event code. It
// surrounds the event with PollRemote and Flush in the same order as SetTime, so that messages
// caused by the event leave straight away. m_frameDepth is not touched, so lines queued by
// ExecuteAfterFrame still wait for the end of a SetTime.
void NfMain::SendTimeEvent(NFEVENT code, int argc, char** argv)
{
    if (m_server)
        m_server->PollRemote();
    long long value = 0;
    if (argc == 1 && ParseInt(argv[0], &value)) {
        NfEventInt64 time(TARGET_ENGINE, code);
        time.SetValue(int64_t(value));
        time.Save(this);
        time.Process(this);
    }
    // Reached with a bad argument too, and m_server is tested anew because the event may have
    // changed it.
    if (m_server)
        m_server->Flush();
}

void NfMain::RunTimeForce(int argc, char** argv, bool) { SendTimeEvent(EVENT_TIME_FORCE, argc, argv); }

void NfMain::RunTimeAdvance(int argc, char** argv, bool) { SendTimeEvent(EVENT_TIME_ADVANCE, argc, argv); }

// The one place where the three pause commands change m_paused, so the flag and the mission stay
// in step. A refused command leaves both alone, and pausing twice simply passes true to the
// mission again.
void NfMain::SetPaused(bool paused, bool restricted)
{
    if (!MayCheat(restricted) || !m_mission)
        return;
    m_paused = paused;
    m_mission->Pause(m_paused);
    Write("Game %s.\n", m_paused ? "paused" : "resumed");
}

// The new state is worked out from m_paused before the permission check, which does no harm:
// SetPaused stores it only when the check passes.
void NfMain::RunPauseToggle(int, char**, bool restricted) { SetPaused(!m_paused, restricted); }

void NfMain::RunPause(int, char**, bool restricted) { SetPaused(true, restricted); }

void NfMain::RunUnpause(int, char**, bool restricted) { SetPaused(false, restricted); }

void NfMain::RunPathRecord(int, char**, bool)
{
    if (m_mission)
        m_mission->PathRecord();
}

void NfMain::RunPathStopRecord(int, char**, bool)
{
    if (m_mission)
        m_mission->PathStopRecord();
}

void NfMain::RunPathPlayback(int, char**, bool)
{
    if (m_mission)
        m_mission->PathPlayback();
}

void NfMain::RunPathStopPlayback(int, char**, bool)
{
    if (m_mission)
        m_mission->PathStopPlayback();
}

// Hands the local player's actor to the computer or takes it back, in a mission played alone. Only
// "on", in any case, switches it on; any other single argument switches it off.
void NfMain::RunAi(int argc, char** argv, bool)
{
    if (!m_mission || m_mission->IsMultiplayerGame())
        return;
    if (argc != 1) {
        Write("Usage: ai [on|off]\n");
        return;
    }
    NfActor* actor = LocalActor();
    if (!actor || !m_server)
        return;
    // Taken once before the loop, because processing an event may remove the actor; the later
    // events are addressed by this number and do not touch the pointer.
    const unsigned uid = actor->GetUID();
    const bool on = pl::EqualNoCase(argv[0], "on");
    // For "on" the three rows go out in this order: activation first, then attack priority 100 and
    // aggression 100. For "off" only the first row is used, with its code replaced by
    // EVENT_AI_DEACTIVATE and its value by 0.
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
        // Process has already dealt with the event here, so what remains is to pass it to the
        // server.
        e.SendToServerOnly(m_server, true);
    }
}

// Sends "name : text" in the smallest of three event types that holds it, so a short message does
// not take the room of a long one.
void NfMain::SendMessage(const char* text)
{
    NfPlayer* me = m_server ? m_server->GetLocalPlayer() : nullptr;
    if (!me)
        return;
    char line[320];
    // p is the length of the prefix. The name is cut to 30 characters and " : " adds 3, so p is at
    // most 33.
    const int p = std::snprintf(line, sizeof line, "%.30s : ", me->GetName());
    const int n = int(std::strlen(text));
    // Name and text together may have at most 254 characters. With a three-letter name p is 6, so
    // a text of 248 passes and one of 249 is refused. What passes fits into line without being
    // cut.
    if (n >= 255 - p) {
        Write("Too long message!!\n");
        return;
    }
    std::snprintf(line + p, sizeof line - size_t(p), "%s", text);
    // The limits are for the whole line, prefix included. With p at 6, a text of up to 56
    // characters goes into NfEventString, one of 57 to 120 into NfEventString128 and a longer one
    // into NfEventString256.
    if (n < 63 - p) {
        NfEventString e(TARGET_MISSION, EVENT_MESSAGE);
        e.SetString(line);
        e.SendToServer(m_server, true);
    } else if (n < 127 - p) {
        NfEventString128 e(TARGET_MISSION, EVENT_MESSAGE);
        e.SetString(line);
        e.SendToServer(m_server, true);
    } else {
        NfEventString256 e(TARGET_MISSION, EVENT_MESSAGE);
        e.SetString(line);
        e.SendToServer(m_server, true);
    }
}

void NfMain::ListTypes()
{
    Write("Types:\n");
    if (!m_database)
        return;
    // Null asks for the first type and each type for the one after it; the other listings walk
    // their objects in the same way.
    for (NfType* t = m_database->GetNextType(nullptr); t; t = m_database->GetNextType(t))
        Write("%-30s %08x (%s)\n", t->GetName(), unsigned(t->GetTypeID()), t->GetModulePath());
}

// Lists the mission's objects and then, for each player, the actors and the player's own objects.
// Either half is left out when there is no mission or no server.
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
        // Looks for a first object only to avoid a heading with nothing below it.
        if (p->GetNextUID(nullptr))
            Write(" Instances:\n");
        for (NfUID* o = p->GetNextUID(nullptr); o; o = p->GetNextUID(o))
            Write("  x%08x - %s\n", o->GetUID(), TypeNameOf(o));
    }
}

// Walks the same objects as ListInstances but prints only those Matches accepts, with the position
// and room of those that are actors. The primary actor is tested apart from the player's objects,
// so one that is also among them appears twice.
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

// Each missing step has its own answer: no player, a player without an actor (dead), an actor
// outside the rooms. Only after these tests is the position read.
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
    // No line end here: the camera's half below completes the line.
    Write("You are in %s (%3.3f,%3.3f,%3.3f) ", RoomName(room), double(pos.x), double(pos.y), double(pos.z));
    EkCamera* camera = m_engine ? m_engine->GetCamera() : nullptr;
    // The camera's room is traced on its own because it need not be the actor's. Without a camera
    // RoomName prints "(null)".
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
            // The references are counted by walking the texture's list, so the figure is the
            // number of GtTextureReference objects attached at this moment.
            for (GtTextureReference* r = t->GetNextReference(nullptr); r; r = t->GetNextReference(r))
                ++refs;
            // Rounded down for each texture, and the total adds the rounded figures: three
            // textures of 1500 bytes show 1 Kb each and 3 Kb together, although 4500 bytes would
            // round down to 4.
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

