#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/core/event/NfEventCode.h"

class NfMain;

// What built-in scenery tells the current mission (events addressed to
// 0xFE000000, processed on this peer): that an object was hit, opened,
// closed or set off (the object's id), or cleared (where it was, see
// IaClearedEvent).
class IaMissionNote {
public:
    static constexpr unsigned kMission = 0xFE000000u;

    static void Tell(NfMain* main, NFEVENT code, unsigned uid);
    static void TellCleared(NfMain* main, const EkCoord3d& where);
};
