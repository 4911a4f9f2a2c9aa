#pragma once
#include "voengine/core/event/NfEvents.h"

// The dogfight mode's own events, addressed to the mission (0xFE000000)
// without payload: the host ends the match on every peer, then restarts it.
constexpr NFEVENT EVENT_DOGFIGHT_MODE_END = NFEVENT(EVENT_CUSTOM + 1);
constexpr NFEVENT EVENT_DOGFIGHT_MODE_RESTART = NFEVENT(EVENT_CUSTOM + 2);

// Targets the mode sends to.
constexpr unsigned kDogfightMissionTarget = 0xFE000000u;
constexpr unsigned kDogfightServerTarget = 0xFD000000u;
constexpr unsigned kDogfightLocalPlayerTarget = 0xF0000000u;
