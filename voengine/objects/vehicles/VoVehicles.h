#pragma once
// Face of voengine/objects/vehicles: vehicle types and parts.
// VoVehicleType is the base of the vehicle types the plug-ins derive; a
// vehicle owns its cannons (VoCannon), its skin (VoVehicleSkin) and its
// shadow map for as long as it lives, and keeps peers alike with its state
// and control events.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/objects/vehicles/VoCannon.h"
#include "voengine/objects/vehicles/VoCannonStateEvent.h"
#include "voengine/objects/vehicles/VoControlScale.h"
#include "voengine/objects/vehicles/VoVehicleControlEvent.h"
#include "voengine/objects/vehicles/VoVehicleShadowMap.h"
#include "voengine/objects/vehicles/VoVehicleSkin.h"
#include "voengine/objects/vehicles/VoVehicleStateEvent.h"
#include "voengine/objects/vehicles/VoVehicleType.h"
