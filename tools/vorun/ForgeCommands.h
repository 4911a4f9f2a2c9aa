#pragma once
// A console command that makes this peer a dishonest client: it sends the
// host events a cheat would, straight to the host and nowhere else, so that
// a run can show what the host makes of them. Only the one running the
// program may give it (never a line that came over the network):
//   forge frags N               N frags for this peer's own player record
//   forge killed PLAYER         the mission told PLAYER's aircraft was shot
//                               down
//   forge damage PLAYER AMOUNT  damage to PLAYER's aircraft from this peer's
//   forge health PLAYER VALUE   PLAYER's aircraft's health set
//   forge kill PLAYER           PLAYER's aircraft destroyed
//   forge impulse PLAYER VALUE  a push of VALUE along each axis at
//                               PLAYER's aircraft
// PLAYER is a player's name; AMOUNT and VALUE may be "nan" or "inf".
#include "voengine/core/console/VoConsole.h"

class NfMain;
class NfActor;

namespace vorun {

class ForgeCommands : public NfConsoleCallback {
public:
    explicit ForgeCommands(NfMain* main);
    ~ForgeCommands() override;
    ForgeCommands(const ForgeCommands&) = delete;
    ForgeCommands& operator=(const ForgeCommands&) = delete;

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;

private:
    // The aircraft of the player of that name; null (and a line said) when
    // there is none.
    NfActor* Aircraft(const char* name);
    void Forge(int argc, char** argv);

    NfMain* m_main;
};

} // namespace vorun
