#pragma once
// Console commands that set off effects and drop pickups by type name at a
// point of the current mission's world, as shots and dying vehicles do in
// a game:
//   fx_spawn TYPE X Y Z NX NY NZ   an effect at the point of a surface whose
//                                  normal is (NX, NY, NZ)
//   pickup_drop TYPE X Y Z         a pickup falling from the point
//   pickup_list                    every live pickup: point, room, at rest
// The room of the point is the one reached from the local player's actor.
#include "voengine/core/console/VoConsole.h"

class EkRoom;
class NfMain;
struct EkCoord3d;

namespace vorun {

class FxCommands : public NfConsoleCallback {
public:
    enum Command : unsigned { kSpawnEffect = 1, kDropPickup, kListPickups };

    explicit FxCommands(NfMain* main);
    ~FxCommands() override;
    FxCommands(const FxCommands&) = delete;
    FxCommands& operator=(const FxCommands&) = delete;

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;

private:
    // The room the point lies in, traced from the local actor; null without
    // an actor in a room.
    EkRoom* RoomAt(const EkCoord3d& point) const;
    bool Spawn(int argc, char** argv);
    bool Drop(int argc, char** argv);
    void List();

    NfMain* m_main;
};

} // namespace vorun
