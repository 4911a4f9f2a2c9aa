#include "SceneryCommands.h"

#include "platform/sys/NoCase.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/mission/NfMission.h"
#include "voengine/objects/scenery/placed/IaSceneryObject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vorun {
namespace {

enum : unsigned { kEvent = 1, kShot = 2 };

struct Code {
    const char* word;
    NFEVENT code;
};
constexpr Code kCodes[] = {{"setopen", EVENT_IA_SETOPEN}, {"setclosed", EVENT_IA_SETCLOSED},
                           {"open", EVENT_IA_OPEN},       {"close", EVENT_IA_CLOSE},
                           {"cleared", EVENT_IA_CLEARED}, {"lock", EVENT_IA_LOCK},
                           {"unlock", EVENT_IA_UNLOCK},   {"down", EVENT_IA_DOWN},
                           {"activate", EVENT_ACTIVATE},  {"deactivate", EVENT_DEACTIVATE},
                           {"hit", EVENT_TARGETHIT}};

} // namespace

SceneryCommands::SceneryCommands(NfMain* main, NfMission* mission) : m_main(main), m_mission(mission)
{
    if (NfConsole* c = m_main ? m_main->GetConsole() : nullptr) {
        c->AddCommand("ia_event", this, kEvent, false);
        c->AddCommand("ia_shot", this, kShot, false);
    }
}

SceneryCommands::~SceneryCommands()
{
    if (NfConsole* c = m_main ? m_main->GetConsole() : nullptr) {
        c->DelCommand("ia_event");
        c->DelCommand("ia_shot");
    }
}

NfTypeInstance* SceneryCommands::Find(const char* name) const
{
    for (NfUID* o = m_mission->GetNextUID(nullptr); o; o = m_mission->GetNextUID(o))
        if (auto* instance = dynamic_cast<NfTypeInstance*>(o))
            if (instance->Name().GetString() && pl::EqualNoCase(instance->Name().GetString(), name))
                return instance;
    return nullptr;
}

bool SceneryCommands::ConsoleCommand(unsigned id, int argc, char** argv, bool)
{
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
        auto* scenery = dynamic_cast<IaSceneryObject*>(object);
        if (!scenery) {
            m_main->Write("\x01%s is no scenery object\x07\n", argv[0]);
            return true;
        }
        IaShot shot;
        shot.velocity = EkCoord3d(0.0f, 0.0f, 1.0f);
        if (argc > 1)
            shot.hitObject = argv[1];
        scenery->OnShot(shot);
        return true;
    }
    if (pl::EqualNoCase(argv[1], "damage")) {
        const float amount = argc > 2 ? float(std::atof(argv[2])) : 0.0f;
        if (!std::isfinite(amount)) {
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
