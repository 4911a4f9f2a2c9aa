#pragma once
// Face of voengine/objects: the game objects' common base.
// VoVehicle is the base of every vehicle (aircraft, ground and sea units):
// a public instance made from its type by the owner's peer, mirrored on the
// others, deleted by id. VoKillScore counts kills; VoRotation,
// VoBodyRecord and VoBodyState describe a body's motion and how it
// travels.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/objects/VoBodyRecord.h"
#include "voengine/objects/VoBodyState.h"
#include "voengine/objects/VoKillScore.h"
#include "voengine/objects/VoRotation.h"
#include "voengine/objects/VoVehicle.h"
