#pragma once
// What every class of the weapon plug-in shares: the module's live-type
// count (the framework unloads the module with its last type), the game's
// 15-bit random numbers, the effects detail factor and the small steps of
// talking to the effect plug-in.
#include "ek/scene/math/EkCoord3d.h"

class EkRoom;
class EkWorld;
class NfMain;
class NfType;
class NfTypeInstance;

namespace wp {

// Counts itself into the module's live-type count for its lifetime.
class Counted {
public:
    Counted();
    ~Counted();
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    // True when only one type of the module is left.
    static bool IsLast();
    static int Live();
};

// rand() / 32767 of the game's random source.
float Rand01();
// The effects detail factor: detail_effects / 100 (0.8 without a console).
float Detail(NfMain* main);
// Whether this peer hosts the game.
bool IsHost(NfMain* main);
// The current mission's world, or null.
EkWorld* MissionWorld(NfMain* main);
// The id of a room (0 without one).
int RoomId(EkRoom* room);
// The type of that name when it exists, loaded so that the first use does
// not wait for it.
NfType* PreloadType(NfMain* main, const char* name);
// A private instance of the named effect type, or null when the type or the
// instance is missing (the effect is then skipped).
NfTypeInstance* MakeEffect(NfMain* main, const char* name);
// Sends a float configuration event to uid: processed here, and also sent
// to the server (reliable) when toServer.
void SendFloat(NfMain* main, unsigned uid, int code, float value, bool toServer);

} // namespace wp
