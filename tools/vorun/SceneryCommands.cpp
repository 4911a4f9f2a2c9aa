/*
 * Four console commands share one callback, which tells them apart by id. ia_view and ia_after are
 * handled first, since their first argument is a null's name or a delay; ia_event and ia_shot then
 * share one lookup of a mission object by name. Events are addressed by UID and processed through
 * the framework, while shots call the scenery object directly. Deferred lines wait on a game clock
 * that moves only in Advance, so they run only while the caller keeps calling it. Bad input is
 * answered with a message and still counts as handled.
 */
#include "SceneryCommands.h"
#include "SceneMission.h"

#include "Tour.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/scenery/VoScenery.h"
#include "voengine/objects/scenery/placed/VoPlacedScenery.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vorun {
namespace {

enum : unsigned { kEvent = 1, kShot = 2, kView = 3, kAfter = 4 };

// Far enough for any picture; a larger delay is a typing error.
constexpr int64_t kLongestWaitMs = 3600000;

struct Code {
    const char* word;
    NFEVENT code;
};
// "damage" is not listed because it carries an amount and needs its own event class;
// ConsoleCommand tests for that word before it searches here.
constexpr Code kCodes[] = {{"setopen", EVENT_IA_SETOPEN}, {"setclosed", EVENT_IA_SETCLOSED},
                           {"open", EVENT_IA_OPEN},       {"close", EVENT_IA_CLOSE},
                           {"cleared", EVENT_IA_CLEARED}, {"lock", EVENT_IA_LOCK},
                           {"unlock", EVENT_IA_UNLOCK},   {"down", EVENT_IA_DOWN},
                           {"activate", EVENT_ACTIVATE},  {"deactivate", EVENT_DEACTIVATE},
                           {"hit", EVENT_TARGETHIT}};

} // namespace

// The console is handed this object as the callback, so a command added here also needs its
// DelCommand in the destructor.
SceneryCommands::SceneryCommands(NfMain* main, NfMission* mission) : m_main(main), m_mission(mission)
{
    if (NfConsole* c = m_main ? m_main->GetConsole() : nullptr) {
        c->AddCommand("ia_event", this, kEvent, NFCMD_PLAIN);
        c->AddCommand("ia_shot", this, kShot, NFCMD_PLAIN);
        c->AddCommand("ia_view", this, kView, NFCMD_PLAIN);
        c->AddCommand("ia_after", this, kAfter, NFCMD_PLAIN);
    }
}

SceneryCommands::~SceneryCommands()
{
    if (NfConsole* c = m_main ? m_main->GetConsole() : nullptr) {
        c->DelCommand("ia_event");
        c->DelCommand("ia_shot");
        c->DelCommand("ia_view");
        c->DelCommand("ia_after");
    }
}

// Takes the first match in the mission's UID order, ignoring case, so a later object of the same
// name is not reached. Objects without a name are passed over.
NfTypeInstance* SceneryCommands::Find(const char* name) const
{
    for (NfUID* o = m_mission->GetNextUID(nullptr); o; o = m_mission->GetNextUID(o))
        if (auto* instance = dynamic_cast<NfTypeInstance*>(o))
            if (instance->Name().GetString() && pl::EqualNoCase(instance->Name().GetString(), name))
                return instance;
    return nullptr;
}

void SceneryCommands::View(int argc, char** argv)
{
    // The name plus three numbers, or plus six.
    if (argc != 4 && argc != 7) {
        m_main->Write("usage: ia_view NAME X Y Z [AIM_X AIM_Y AIM_Z]\n");
        return;
    }
    // Slots 0 to 2 place the viewpoint and 3 to 5 the aim, both relative to the null. With three
    // numbers the aim stays zero, which is the null itself: 0 2 -5 looks along (0, -2, 5).
    float offset[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < argc - 1; ++i) {
        char* end = nullptr;
        offset[i] = std::strtof(argv[i + 1], &end);
        // Refuses text without digits, trailing text such as "3m", and "inf" or "nan", which
        // strtof accepts.
        if (end == argv[i + 1] || *end || !std::isfinite(offset[i])) {
            m_main->Write("\x01" "ia_view: %s is no number\x07\n", argv[i + 1]);
            return;
        }
    }
    EkWorld* world = m_mission->GetWorld();
    EkNull* null = world ? world->GetNullByName(argv[0], nullptr) : nullptr;
    if (!null) {
        m_main->Write("\x01no null named %s\x07\n", argv[0]);
        return;
    }
    NfServer* server = m_main->GetServer();
    NfPlayer* player = server ? server->GetLocalPlayer() : nullptr;
    auto* view = dynamic_cast<ViewPoint*>(player ? player->GetPrimaryActor() : nullptr);
    if (!view) {
        m_main->Write("\x01" "ia_view: no viewpoint\x07\n");
        return;
    }
    // Called ahead of the reads of world.pos below, so that they see the null's current place.
    null->GetWorldRelation();
    const EkCoord3d target = null->world.pos + EkCoord3d(offset[3], offset[4], offset[5]);
    const EkCoord3d at = null->world.pos + EkCoord3d(offset[0], offset[1], offset[2]);
    EkCoord3d look = target - at;
    EkRoom* room = viewkit::RoomAround(world, at);
    // Equal offset and aim, as in 1 2 3 1 2 3, give no direction to normalize.
    if (look.LengthSq() <= 0.0f || !room) {
        m_main->Write("\x01" "ia_view: no place to look at %s from\x07\n", argv[0]);
        return;
    }
    look.Normalize();
    // Level with the horizon: the side axis lies in the floor's plane.
    EkCoord3d side = EkCoord3d(0, 1, 0).Cross(look);
    // Looking straight up or down makes the cross product vanish. As look has length 1, the limit
    // means within about 0.001 radians of vertical.
    if (side.LengthSq() <= 1e-6f)
        side = EkCoord3d(1, 0, 0);
    side.Normalize();
    EkMatrixRot rot;
    // Row 2 is the view direction, row 0 the side and row 1 the up axis. A look of (0, 0, 1) gives
    // side (1, 0, 0) and up (0, 1, 0), the identity.
    rot.row2 = look;
    rot.row0 = side;
    rot.row1 = look.Cross(side);
    view->pos = at;
    view->rot = rot;
    view->room = room;
}

void SceneryCommands::Advance(int64_t elapsedMs)
{
    if (elapsedMs > 0)
        m_nowMs += elapsedMs;
    // A line may add lines of its own: take the due ones out first.
    std::vector<std::string> due;
    // Due lines run in the order they were entered, not by due time: after one step of 1000 ms, a
    // line set for 500 runs before a later one set for 100. A line added while these run waits for
    // the next call, even with a delay of 0.
    for (auto it = m_later.begin(); it != m_later.end();) {
        if (it->dueMs <= m_nowMs) {
            due.push_back(it->line);
            it = m_later.erase(it);
        } else {
            ++it;
        }
    }
    NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
    for (const std::string& line : due)
        if (console)
            console->Execute("%s", line.c_str());
}

bool SceneryCommands::ConsoleCommand(unsigned id, int argc, char** argv, bool)
{
    if (id == kView) {
        View(argc, argv);
        return true;
    }
    if (id == kAfter) {
        char* end = nullptr;
        const long long ms = argc >= 2 ? std::strtoll(argv[0], &end, 10) : -1;
        // argc is tested first because end is still null when the delay was not parsed. A number
        // too big for strtoll saturates and fails the upper limit.
        if (argc < 2 || end == argv[0] || *end || ms < 0 || ms > kLongestWaitMs) {
            m_main->Write("usage: ia_after MS LINE (MS from 0 to %lld)\n", (long long)kLongestWaitMs);
            return true;
        }
        // The words are joined with single spaces, so wider spacing is not kept.
        std::string line;
        for (int i = 1; i < argc; ++i)
            line += (i > 1 ? " " : "") + std::string(argv[i]);
        m_later.push_back({m_nowMs + ms, line});
        return true;
    }
    if (argc < 1 || (id == kEvent && argc < 2)) {
        m_main->Write(id == kEvent ? "usage: ia_event NAME CODE (or damage N)\n" : "usage: ia_shot NAME [PART]\n");
        return true;
    }
    NfTypeInstance* object = Find(argv[0]);
    if (!object) {
        m_main->Write("\x01no object named %s\x07\n", argv[0]);
        return true;
    }
    if (id == kShot) {
        // The tub answers only to its parts (handle, faucet).
        if (auto* tub = dynamic_cast<IaBathtub*>(object)) {
            // A tub hit without a part is accepted and does nothing.
            if (argc > 1)
                tub->HitPart(argv[1]);
            return true;
        }
        auto* scenery = dynamic_cast<IaSceneryObject*>(object);
        if (!scenery) {
            m_main->Write("\x01%s is no scenery object\x07\n", argv[0]);
            return true;
        }
        // No shooter exists here, so the shot flies along +Z at unit speed; only the part hit can
        // vary.
        IaShot shot;
        shot.velocity = EkCoord3d(0.0f, 0.0f, 1.0f);
        if (argc > 1)
            shot.hitObject = argv[1];
        scenery->OnShot(shot);
        return true;
    }
    if (pl::EqualNoCase(argv[1], "damage")) {
        // A missing amount or plain text counts as 0; only "inf" and "nan" reach the message
        // below.
        const float amount = argc > 2 ? float(std::atof(argv[2])) : 0.0f;
        if (!std::isfinite(amount)) {
            // The literal is split because the hex escape would otherwise swallow the "da" of
            // "damage".
            m_main->Write("\x01" "damage must be a number\x07\n");
            return true;
        }
        NfEventDamage damage(object->GetUID(), EVENT_APPLYDAMAGE);
        damage.SetDamage(amount);
        damage.Process(m_main);
        return true;
    }
    for (const Code& c : kCodes) {
        if (pl::EqualNoCase(argv[1], c.word)) {
            NfEvent e(object->GetUID(), c.code);
            e.Process(m_main);
            return true;
        }
    }
    m_main->Write("\x01unknown event %s\x07\n", argv[1]);
    return true;
}

} // namespace vorun
