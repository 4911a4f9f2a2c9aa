#pragma once
// Face of voengine/objects/pickups: collectible items.
// VoPickupType loads what its pickups share; VoPickup is one item, made
// by the host's mission, taken by the first player that touches it and
// then deleted. NfPickupHolder is what an actor that takes pickups offers.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/objects/pickups/NfPickupHolder.h"
#include "voengine/objects/pickups/VoPickup.h"
#include "voengine/objects/pickups/VoPickupType.h"
