#pragma once
// Face of voengine/objects/effects: impact marks and scaled particles.
// VoEffects is the mission's store of impact marks, made with the mission's
// world and deleted with it; effects paint into it through a VoImpactMark
// each. VoScaledObjectParticle is a particle drawn as a scaled model.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/objects/effects/VoEffects.h"
#include "voengine/objects/effects/VoImpactMark.h"
#include "voengine/objects/effects/VoImpactMarkItem.h"
#include "voengine/objects/effects/VoScaledObjectParticle.h"
