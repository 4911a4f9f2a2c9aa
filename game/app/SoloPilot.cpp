#include "app/SoloPilot.h"

#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/mission/VoMission.h"

bool SoloPilot::Place(NfMain& main)
{
    NfMission* mission = main.GetCurrentMission();
    NfServer* server = main.GetServer();
    if (!mission || mission->IsMultiplayerGame() || mission->GetStartCount() < 1 || !server || !server->IsLocal())
        return false;
    NfPlayer* me = server->GetLocalPlayer();
    // An aircraft already flying (a test or a script placed it) is kept:
    // asking again would take it down first.
    if (!me || me->GetPrimaryActor())
        return false;
    me->Spawn("0");
    return true;
}
