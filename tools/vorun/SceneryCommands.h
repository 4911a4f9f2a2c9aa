#pragma once
// Console commands that work the house's scenery of a scene played as a
// level, as shots and the mission script would:
//   ia_event NAME CODE   the object named NAME (its null's name) processes
//                        an event: setopen, setclosed, open, close, cleared,
//                        lock, unlock, down, activate, deactivate, hit, or
//                        "damage N"
//   ia_shot NAME [PART]  a shot decided by the host hits the object (on the
//                        scene object PART, for the lever or the lid)
#include "voengine/core/console/NfConsoleCallback.h"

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

private:
    NfTypeInstance* Find(const char* name) const;

    NfMain* m_main;
    NfMission* m_mission;
};

} // namespace vorun
