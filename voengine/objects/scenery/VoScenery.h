#pragma once
// Face of voengine/objects/scenery: interactive scenery.
// VoInteractive is the base of scenery that moves or changes state, made
// from its VoInteractiveType when the level places it and kept alike on
// every peer by its state record (VoInteractiveStateEvent) until the level
// ends. The bathtub and the axis base are built on it.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/objects/scenery/GuAxisBase.h"
#include "voengine/objects/scenery/GuAxisBaseType.h"
#include "voengine/objects/scenery/IaBathtub.h"
#include "voengine/objects/scenery/IaBathtubStateEvent.h"
#include "voengine/objects/scenery/IaBathtubType.h"
#include "voengine/objects/scenery/VoInteractive.h"
#include "voengine/objects/scenery/VoInteractiveStateEvent.h"
#include "voengine/objects/scenery/VoInteractiveType.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"
