#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventTarget.h"

class NfMain;

// What built-in scenery tells the current mission (events addressed to
// TARGET_MISSION, processed on this peer): that an object was hit, opened,
// closed or set off (the object's id), or cleared (where it was, see
// IaClearedEvent).
class IaMissionNote {
public:
    static void Tell(NfMain* main, NFEVENT code, unsigned uid);
    static void TellCleared(NfMain* main, const EkCoord3d& where);
};
