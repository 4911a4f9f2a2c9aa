#pragma once
#include "modes/dogfight/DogfightRules.h"
#include "voengine/mission/VoMission.h"

#include <cstdint>
#include <set>
#include <vector>

class NfPlayer;
class NfServer;

// The multiplayer dogfight: every peer runs one. The host times the match
// and counts frags, ends it with an announcement and the score window, and
// restarts it once every player is loaded; every peer lets its player choose
// an aircraft, spawns it, shows the respawn hints while it is dead and
// follows the host's end and restart.
class DogfightMission : public NfMission {
public:
    // Aircraft offered in the choice window, in this order.
    static constexpr const char* kAircraft[] = {"AcHurricane", "AcFw190"};
    static constexpr int kAircraftCount = 2;
    // Client states.
    enum ClientState : int { kChoosing = 0, kInPlay = 2 };

    DogfightMission(NfMain* main, NfMissionInfo* info);
    ~DogfightMission() override;

    void Refresh(int64_t elapsed) override;
    void ProcessEvent(NfEvent* event) override;
    void ProcessPlayerEvent(NfEvent* event) override;
    // A start position of the level at random (or in turn, as the host's
    // "dogfight_startorder" says), passing over the starts an aircraft is
    // near while others are clear, and with all of them taken going beside
    // the one given where the room is open; without any, the first
    // "<room>_import_cam" null of the world's rooms, else the first
    // "<room>_aim"; without those the world's origin. The number is unused.
    EkOrientation GetStartPosition(int number) override;
    bool AllowConnections() override;
    const char* GetName() override;

    int64_t GetMatchTime() const { return m_matchTime; }
    int64_t GetLastCheck() const { return m_lastCheck; }
    int64_t GetHintCountdown() const { return m_hintCountdown; }
    int GetClientState() const { return m_clientState; }
    unsigned GetChoiceWindow() const { return m_choiceWindow; }
    bool IsTeamPlay() const { return m_teamPlay; }
    bool IsEnded() const { return m_ended; }
    bool IsFirstChoice() const { return m_firstChoice; }

    // Ends the match with the announcement of that language entry.
    void EndMatch(int text);

protected:
    // The starts just handed out, taken until their aircraft are here.
    dogfight::StartClaims m_startClaims;

private:
    NfServer* Server() const;
    NfPlayer* LocalPlayer() const;
    // An announcement record: processed here and sent to the host, or
    // processed here and broadcast.
    void Announce(const char* text, bool broadcast);
    void AnnounceFormat(int entry, const char* a, const char* b, bool broadcast);
    void OpenChoice();
    // Where the choice window's camera looks from: a start as a spawn
    // would take it, but one given in turn stays for the spawn.
    EkOrientation ChoiceCameraStart();
    // A spawn claims the start it is given (and takes its turn); a look
    // draws by lot as a spawn does but leaves the starts as they were.
    enum class StartUse { kSpawn, kLook };
    EkOrientation PickStart(StartUse use);
    // How far the nearest aircraft is from each place of the level's
    // starts (dogfight::PlaceKey's order: the starts, then the places
    // beside them; infinity with none; 0 for a place just handed out whose
    // aircraft is not there yet). Claims whose aircraft has come are
    // dropped.
    std::vector<float> NearestAircraft();
    // The same for the level's starts alone.
    std::vector<float> NearestAircraftAtStarts();
    // The point of a start's place (slot 0: the start itself).
    EkCoord3d PlacePoint(int start, int slot) const;
    // Whether the way from a start to the place beside it, and a clearance
    // beyond, is open in the start's room.
    bool PlaceOpen(int start, int slot) const;
    void ChoiceClosed();
    void ShowHints(int64_t elapsed);
    void CheckTimeLimit();
    void CheckFragLimit(NfEvent* event);
    void TestRestart(int64_t elapsed);
    void ModeEnd();
    void ModeRestart();
    void ShowMessage(NfEvent* event);

    int64_t m_matchTime = 0;
    int64_t m_lastCheck = 0;
    int64_t m_hintCountdown = 0;
    int m_clientState = kChoosing;
    unsigned m_choiceWindow = 0;
    bool m_teamPlay = false;
    bool m_ended = false;
    // The score window opens at the next tick, before any restart.
    bool m_scoresDue = false;
    bool m_firstChoice = true;
    // The starts given out in turn so far.
    unsigned m_startTurns = 0;

    // Whether the local player has had an aircraft since the last choice:
    // until the first one is there its spawn is on its way, and there is
    // nothing to fly again.
    bool m_flownSinceChoice = false;
    // The restart's wait: how long it has waited, whether it said so, and
    // the players it said were not loaded (each is named once per wait).
    int64_t m_restartWait = 0;
    bool m_restartTold = false;
    std::set<unsigned> m_reportedInactive;
};
