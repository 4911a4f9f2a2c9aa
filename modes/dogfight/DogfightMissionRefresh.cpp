// The dogfight's game tick: the host's match clock and restart, and every
// peer's aircraft choice and respawn hints.
#include "modes/dogfight/DogfightMission.h"

#include "ek/render/camera/EkCamera.h"
#include "modes/dogfight/DogfightEvents.h"
#include "modes/dogfight/DogfightRules.h"
#include "modes/dogfight/DogfightStatus.h"
#include "modes/dogfight/DogfightText.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/gui/VoGui.h"
#include "voengine/gui/screens/VoGuiScreens.h"
#include "voengine/objects/vehicles/VoVehicles.h"

#include <cstdlib>
#include <string>

namespace {

// A colour code of the fonts: the byte 0xA4 and a digit.
std::string Colour(int digit)
{
    std::string code("\xA4");
    code += char('0' + digit);
    return code;
}

// The vehicle statistic that names an aircraft's side.
constexpr VEHICLE_STAT kTeamStat = 8;

} // namespace

void DogfightMission::Refresh(int64_t elapsed)
{
    NfMission::Refresh(elapsed);
    m_startClaims.Advance(elapsed);
    // A claim ends as soon as its aircraft is seen at the start, not at
    // the next spawn: by then the aircraft may have flown off or died.
    if (m_startClaims.Count() > 0)
        NearestAircraft();
    NfServer* server = Server();
    const bool host = server && server->IsLocal();
    if (host && !m_ended) {
        m_matchTime += elapsed;
        if (m_matchTime - m_lastCheck >= dogfight::kTimeCheckMs) {
            m_lastCheck = m_matchTime;
            CheckTimeLimit();
        }
    }
    if (m_scoresDue) {
        m_scoresDue = false;
        DogfightStatus::Show();
    }
    if (m_ended) {
        if (host)
            TestRestart(elapsed);
        return;
    }
    if (m_clientState == kChoosing) {
        if (!m_choiceWindow)
            OpenChoice();
        else if (!m_main || !m_main->GetWindow(m_choiceWindow))
            ChoiceClosed();
    } else if (m_clientState == kInPlay) {
        ShowHints(elapsed);
    }
}

void DogfightMission::CheckTimeLimit()
{
    NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
    const char* limit = console ? console->GetStringVariable("dogfight_timelimit") : nullptr;
    if (!limit)
        return;
    if (dogfight::TimeLimitReached(m_matchTime, std::strtod(limit, nullptr)))
        EndMatch(kTextTimeLimitOver);
}

void DogfightMission::OpenChoice()
{
    if (!m_main)
        return;
    if (NfEngine* engine = m_main->GetEngine())
        if (EkCamera* camera = engine->GetCamera()) {
            const EkOrientation start = ChoiceCameraStart();
            camera->SetParent(nullptr);
            camera->SetRoom(start.room);
            camera->rotationMode = EkSrtNode::ROT_MATRIX;
            camera->localRot = static_cast<const EkMatrixRot&>(start);
            camera->localPos = static_cast<const EkCoord3d&>(start);
            camera->NotifyChange();
            if (NfConsole* console = m_main->GetConsole())
                console->Execute("invoke_update");
        }
    m_main->ShowMouseCursor();
    m_main->CloseAllWindows();
    auto* choice = new GuiMultiplayer(0);
    m_choiceWindow = choice->GetHandle();
    GuiMessage* loading = nullptr;
    if (m_firstChoice)
        loading = new GuiMessage(DogfightGetText(m_main, kTextLoadingCaption), DogfightGetText(m_main, kTextLoading));
    const unsigned loadingHandle = loading ? loading->GetHandle() : 0;
    for (int i = 0; i < kAircraftCount; ++i) {
        // The user may close the message meanwhile; it is then gone.
        if (loading && m_main->GetWindow(loadingHandle) == loading) {
            char percent[16];
            std::snprintf(percent, sizeof percent, "%d%%", 100 * i / kAircraftCount);
            const std::string text = Colour(3) + DogfightGetText(m_main, kTextLoading) + " (" + Colour(4) + percent +
                                     Colour(3) + ")\n" + Colour(3) + DogfightGetText(m_main, kTextLoadingAircraft) +
                                     " " + kAircraft[i] + "\n\n" + Colour(4) +
                                     DogfightGetText(m_main, kTextPleaseWait);
            loading->SetMessage(text.c_str());
        }
        if (m_main->GetWindow(m_choiceWindow) == choice)
            choice->AddAircraft(kAircraft[i]);
    }
    if (m_main->GetWindow(m_choiceWindow) == choice)
        choice->SelectAircraft();
    if (loading && m_main->GetWindow(loadingHandle) == loading)
        m_main->CloseWindow(loadingHandle);
    // The message was the active window; the choice takes the input again.
    if (m_main->GetWindow(m_choiceWindow) == choice)
        m_main->ForceActiveWindow(choice, false);
    m_firstChoice = false;
    if (NfServer* server = Server())
        server->UpdateInfo();
}

void DogfightMission::ChoiceClosed()
{
    m_choiceWindow = 0;
    NfPlayer* local = LocalPlayer();
    NfServer* server = Server();
    NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
    NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
    const char* typeName = console ? console->GetStringVariable("playertype") : nullptr;
    NfType* type = database && typeName ? database->GetType(typeName, true) : nullptr;
    // Without them the choice opens again on the next tick.
    if (!local || !type)
        return;

    NfEventType change(TARGET_LOCAL_PLAYER, EVENT_PLAYER_TYPE_CHANGE);
    change.SetName(type->GetName());
    change.SetTypeID(type->GetTypeID());
    const std::shared_ptr<const bool> alive = AliveToken();
    change.Process(m_main);
    change.SendToServerOnly(server, true);
    // What was processed may have ended the game.
    if (!*alive || !m_main || Server() != server || LocalPlayer() != local)
        return;
    m_clientState = kInPlay;
    m_flownSinceChoice = false;
    m_main->HideMouseCursor();

    const unsigned id = local->GetID();
    NfActorType* actorType = type->IsActorType();
    VoVehicleType* vehicleType = actorType ? actorType->IsVehicleType() : nullptr;
    int team;
    if (m_teamPlay && vehicleType) {
        team = int(vehicleType->GetVehicleStat(kTeamStat));
    } else {
        m_hintCountdown = 0;
        team = int(id) + 10;
    }
    NfEventInteger teamSet(TARGET_LOCAL_PLAYER, EVENT_PLAYER_TEAM_SET);
    teamSet.SetValue(team);
    teamSet.Process(m_main);
    teamSet.SendToServerOnly(server, true);
    if (!*alive || server->GetPlayerByID(int(id)) != local)
        return;
    local->Spawn("0");
    if (!*alive || Server() != server || server->GetPlayerByID(int(id)) != local)
        return;
    if (local->GetPrimaryActor())
        m_flownSinceChoice = true;
    if (m_teamPlay && vehicleType)
        AnnounceFormat(kTextJoinedSide, local->GetName(), dogfight::SideName(team), false);
    else
        AnnounceFormat(kTextJoined, local->GetName(), nullptr, false);
}

void DogfightMission::ShowHints(int64_t elapsed)
{
    NfPlayer* local = LocalPlayer();
    if (!local)
        return;
    if (local->GetPrimaryActor()) {
        m_flownSinceChoice = true;
        return;
    }
    if (!m_flownSinceChoice)
        return;
    if (m_hintCountdown <= 0) {
        m_hintCountdown = dogfight::kHintPeriodMs;
        AddMessage(DogfightGetText(m_main, kTextRespawnHint), NFMESSAGE_HUD, 10.0f);
        AddMessage(DogfightGetText(m_main, kTextChooseAgainHint), NFMESSAGE_HUD, 10.0f);
    }
    m_hintCountdown -= elapsed;
}

void DogfightMission::TestRestart(int64_t elapsed)
{
    NfServer* server = Server();
    if (!server || !m_main)
        return;
    if (!m_restartTold) {
        m_main->Write("INFO: Reboot mode test\n");
        m_restartTold = true;
    }
    m_restartWait += elapsed;
    // A player still loading holds the restart back for a while, and is
    // named once; after that the match goes on without waiting for it.
    for (NfPlayer* p = server->GetNextPlayer(nullptr); p; p = server->GetNextPlayer(p)) {
        if (p->IsActive())
            continue;
        if (m_reportedInactive.insert(p->GetID()).second)
            m_main->Write("INFO: Player %d not active\n", int(p->GetID()));
        if (m_restartWait < dogfight::kRestartPatienceMs)
            return;
    }
    m_restartWait = 0;
    m_restartTold = false;
    m_reportedInactive.clear();
    m_matchTime = 0;
    m_lastCheck = 0;

    NfEvent end(TARGET_MISSION, EVENT_DOGFIGHT_MODE_END);
    end.Broadcast(server, true);
    const std::shared_ptr<const bool> alive = AliveToken();
    Reset();
    // The aircraft the starts were held for went with the old match. A
    // joiner's spawn granted just before the end, whose aircraft had not
    // reached here yet, would otherwise keep its start taken for the first
    // spawns of the new match, and a joiner would be put beside the host's
    // start with the other one clear.
    m_startClaims.Clear();
    // A new match hands out the starts as the first one did, from the
    // level's first start when they go in turn.
    m_startTurns = 0;
    Start();
    // The script may end the game.
    if (!*alive || Server() != server)
        return;
    if (NfPlayer* local = server->GetLocalPlayer()) {
        NfEventInteger activate(TARGET_SERVER, EVENT_PLAYER_ACTIVATE);
        activate.SetValue(int32_t(local->GetID()));
        activate.Process(m_main);
    }
    NfEvent restart(TARGET_MISSION, EVENT_DOGFIGHT_MODE_RESTART);
    for (NfPlayer* p = server->GetNextPlayer(nullptr); p; p = server->GetNextPlayer(p))
        restart.SendToClient(server, p, true);
    m_ended = false;
    server->UpdateInfo();
    m_main->Write("INFO: Reboot mode done\n");
}
