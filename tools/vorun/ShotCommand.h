#pragma once
// The console command "shoot <ammunition type> [speed]": launches one shot
// of that ammunition type from the game camera along its view (20 units a
// second unless a speed up to 1000 is given), on behalf of the local
// player's actor, so that weapons' shots and their hits can be tried
// without a weapon.
#include "voengine/core/console/VoConsole.h"

class NfMain;

namespace vorun {

class ShotCommand : public NfConsoleCallback {
public:
    static constexpr float kDefaultSpeed = 20.0f;
    static constexpr float kMaxSpeed = 1000.0f;

    explicit ShotCommand(NfMain* main);
    ~ShotCommand() override;
    ShotCommand(const ShotCommand&) = delete;
    ShotCommand& operator=(const ShotCommand&) = delete;

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;

private:
    NfMain* m_main;
};

} // namespace vorun
