/*
 * Handles the cheat words of single play: the constructor registers each word with its id, the
 * matcher calls CheatCode, and the destructor takes the words back. CheatCode acts only when
 * CheatVehicle finds a vehicle, then changes it directly, sends events or runs console commands.
 * DestroyAll keeps its confirmation state in m_destroyStep between calls.
 */
#include "modes/solo/SoloMission.h"

#include "modes/solo/SoloCheats.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/objects/weapons/VoWeapons.h"

#include <vector>

SoloMission::SoloMission(NfMain* main, NfMissionInfo* info) : NfMission(main, info)
{
    if (VoCheat* cheat = main ? main->GetCheat() : nullptr)
        for (unsigned id = 0; id < kCheatCount; ++id)
            cheat->AddCheat(kSoloCheatWords[id], this, id);
    m_destroyStep = 0;
    m_autopilot = false;
}

SoloMission::~SoloMission()
{
    // The matcher was given this object as its callback, so the words must go before it does.
    if (VoCheat* cheat = m_main ? m_main->GetCheat() : nullptr)
        for (const char* word : kSoloCheatWords)
            cheat->RemoveCheat(word);
}

VoVehicle* SoloMission::CheatVehicle() const
{
    // A missing link anywhere from the root to the actor gives null, and so does an actor that is
    // no vehicle.
    if (IsPaused() || !m_main)
        return nullptr;
    NfServer* server = m_main->GetServer();
    NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
    NfActor* actor = local ? local->GetPrimaryActor() : nullptr;
    return actor ? actor->IsVehicle() : nullptr;
}

void SoloMission::Message(int text)
{
    AddMessage(NfZone::GetText(m_main ? &m_main->GetZone() : nullptr, text), NFMESSAGE_HUD, 10.0f);
}

bool SoloMission::CheatCode(unsigned id)
{
    VoVehicle* vehicle = CheatVehicle();
    // A vehicle proves m_main is set, so the code below and the helpers it calls use m_main
    // unchecked. The console may still be null.
    if (!vehicle)
        return true;
    NfConsole* console = m_main->GetConsole();
    switch (id) {
    case kCheatTeslaCoil:
        vehicle->AddWeapon("WpTeslacoil");
        break;
    case kCheatImmortal:
        // The word toggles, and the same message shows either way.
        vehicle->SetImmortal(!vehicle->IsImmortal());
        Message(kTextImmortal);
        break;
    case kCheatSlowMotion:
        Message(kTextSlowMotion);
        if (console)
            console->Execute("time_scale 0.4");
        break;
    case kCheatFastMotion:
        Message(kTextFastMotion);
        if (console)
            console->Execute("time_scale 2.0");
        break;
    case kCheatDestroyAll:
        DestroyAll();
        break;
    case kCheatRefill:
        Refill(vehicle);
        break;
    case kCheatTechLevel:
        Message(kTextTechLevel);
        if (console)
            console->Execute("give_techlevel 4");
        break;
    case kCheatMedals:
        Message(kTextMedals);
        if (console)
            for (int n = 1; n <= kSoloMedalCount; ++n) {
                // The loop runs 20 commands, from medal_1a and medal_1b up to medal_10a and
                // medal_10b.
                console->Execute("give_medal medal_%da", n);
                console->Execute("give_medal medal_%db", n);
            }
        break;
    case kCheatAutopilot:
        // The flag and the message change even when there is no console to take the command.
        m_autopilot = !m_autopilot;
        Message(m_autopilot ? kTextAutopilotOn : kTextAutopilotOff);
        if (console)
            console->Execute(m_autopilot ? "ai on" : "ai off");
        break;
    case kCheatGroundVehicle:
        if (console) {
            console->Execute("type %s", kSoloGroundVehicle);
            console->Execute("spawn");
        }
        break;
    default:
        break;
    }
    return true;
}

void SoloMission::Refill(VoVehicle* vehicle)
{
    Message(kTextRefill);
    NfServer* server = m_main->GetServer();
    for (const char* name : kSoloRefillWeapons) {
        if (!vehicle->GetWeaponByName(name))
            vehicle->AddWeapon(name);
        // A weapon the vehicle cannot carry stays missing.
        VoWeapon* weapon = vehicle->GetWeaponByName(name);
        if (!weapon)
            continue;
        // The amount is the weapon's full maximum, whatever it still holds, addressed to the
        // weapon by its id.
        NfEventInteger fill(weapon->GetUID(), EVENT_WEAPON_ADDAMMO);
        fill.SetValue(weapon->GetMaxAmmo());
        fill.SendToServer(server, true);
    }
}

// Takes three calls: the first moves the step from 0 to 2, the second from 2 to 3, and the third
// resets it to 0 and destroys. Other cheat words used in between leave the step alone.
void SoloMission::DestroyAll()
{
    if (m_destroyStep == 2) {
        Message(kTextDestroySecond);
        m_destroyStep = 3;
        return;
    }
    if (m_destroyStep != 3) {
        Message(kTextDestroyFirst);
        m_destroyStep = 2;
        return;
    }
    Message(kTextDestroyDone);
    m_destroyStep = 0;
    if (NfConsole* console = m_main->GetConsole())
        console->Execute("invoke_update");
    // A destroyed vehicle leaves pickups and wreckage on this very heap:
    // the victims are chosen before the first one falls.
    std::vector<unsigned> victims;
    for (NfUID* object = GetNextUID(nullptr); object; object = GetNextUID(object)) {
        auto* instance = dynamic_cast<NfTypeInstance*>(object);
        NfActor* actor = instance ? instance->IsActor() : nullptr;
        if (actor && actor->IsVehicle())
            victims.push_back(object->GetUID());
    }
    const auto destroy = [this](unsigned id) {
        NfEventDamage damage(id, EVENT_APPLYDAMAGE);
        damage.SetDamage(kSoloDestroyDamage);
        // Each victim is named as the source of its own damage.
        damage.SetSourceUID(id);
        damage.Process(m_main);
    };
    // Ids, not pointers, are kept because one destruction can remove another victim; an id that no
    // longer resolves is skipped.
    for (unsigned id : victims)
        if (GetUID(id))
            destroy(id);
    // The player's own last, looked up again: what fell may have taken it.
    if (VoVehicle* own = CheatVehicle())
        destroy(own->GetUID());
}
