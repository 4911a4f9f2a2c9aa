#pragma once
#include "voengine/core/event/NfEvents.h"

// The dogfight mode's own events, addressed to the mission (TARGET_MISSION)
// without payload: the host ends the match on every peer, then restarts it.
constexpr NFEVENT EVENT_DOGFIGHT_MODE_END = NFEVENT(EVENT_CUSTOM + 1);
constexpr NFEVENT EVENT_DOGFIGHT_MODE_RESTART = NFEVENT(EVENT_CUSTOM + 2);
