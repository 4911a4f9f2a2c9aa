#pragma once
// Console commands that work the house's scenery of a scene played as a
// level, as shots and the mission script would:
//   ia_event NAME CODE   the object named NAME (its null's name) processes
//                        an event: setopen, setclosed, open, close, cleared,
//                        lock, unlock, down, activate, deactivate, hit, or
//                        "damage N"
//   ia_shot NAME [PART]  a shot decided by the host hits the object (on the
//                        scene object PART, for the lever, the lid or the
//                        tub's handle and faucet)
//   ia_view NAME X Y Z [AX AY AZ]
//                        the viewpoint stands X, Y, Z away from the null
//                        NAME and looks at it, or at the point AX, AY, AZ
//                        away from it (for pictures of one object)
//   ia_after MS LINE     runs the console line once MS milliseconds of game
//                        time have passed (a picture of a later state)
#include "voengine/core/console/VoConsole.h"

#include <cstdint>
#include <string>
#include <vector>

class NfMain;
class NfMission;
class NfTypeInstance;

namespace vorun {

class SceneryCommands : public NfConsoleCallback {
public:
    SceneryCommands(NfMain* main, NfMission* mission);
    ~SceneryCommands() override;
    SceneryCommands(const SceneryCommands&) = delete;
    SceneryCommands& operator=(const SceneryCommands&) = delete;

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;
    // Game time goes on: the lines of ia_after that fell due run.
    void Advance(int64_t elapsedMs);

private:
    NfTypeInstance* Find(const char* name) const;
    void View(int argc, char** argv);

    NfMain* m_main;
    NfMission* m_mission;
    struct Later {
        int64_t dueMs;
        std::string line;
    };
    std::vector<Later> m_later;
    int64_t m_nowMs = 0;
};

} // namespace vorun
