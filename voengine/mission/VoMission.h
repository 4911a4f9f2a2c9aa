#pragma once
// Face of voengine/mission: the running mission.
// NfMission is the running game mode: made by a mode module's missionCreate
// when a level starts, owned by the root as its mission host until the
// level ends. What it places in the level (NfNull, NfLocation, NfTrigger,
// NfCounter, NfMessage) lives on its id heap; NfRadar draws the scope and
// NfPathRecorder records flown paths.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/mission/NfCounter.h"
#include "voengine/mission/NfLocation.h"
#include "voengine/mission/NfMessage.h"
#include "voengine/mission/NfMission.h"
#include "voengine/mission/NfNull.h"
#include "voengine/mission/NfPathRecorder.h"
#include "voengine/mission/NfRadar.h"
#include "voengine/mission/NfRadarMotion.h"
#include "voengine/mission/NfTrigger.h"
