#pragma once
// Face of voengine/core/setup: the driver setup.
// VoSetup finds the render-driver modules (VoDevice), their cards (VoCard)
// and display modes (VoResolution), keeps the choice in "system.ini" and
// shows the setup dialog; the game program makes one at start-up, before
// the root opens its window, and drops it once the choice is made.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/core/setup/VoCard.h"
#include "voengine/core/setup/VoDevice.h"
#include "voengine/core/setup/VoList.h"
#include "voengine/core/setup/VoResolution.h"
#include "voengine/core/setup/VoSetup.h"
