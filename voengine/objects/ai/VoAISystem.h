#pragma once
// Face of voengine/objects/ai: computer pilots.
// VoAI is the computer pilot of one vehicle: made through the vehicle's
// CreateAI slot on the peer that owns it and deleted with it. It steers
// through AIControls and runs tasks (VoAItask) from its scheduler
// (VoAItaskScheduler), along routes of patrol points (AIPatrolPoint,
// AILink) found by VoAIrouter.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/objects/ai/AIControls.h"
#include "voengine/objects/ai/AILink.h"
#include "voengine/objects/ai/AIPatrolPoint.h"
#include "voengine/objects/ai/NfEventRoutePoint.h"
#include "voengine/objects/ai/VoAI.h"
#include "voengine/objects/ai/VoAIrouter.h"
#include "voengine/objects/ai/VoAItask.h"
#include "voengine/objects/ai/VoAItaskEvent.h"
#include "voengine/objects/ai/VoAItaskScheduler.h"
#include "voengine/objects/ai/VoCannonAI.h"
