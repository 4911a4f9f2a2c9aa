#pragma once
// Face of voengine/objects/effects/particles: particle systems.
// NfParticleCluster is one particle system, owned by the effect that makes
// it and refreshed every frame until it answers false; a burst generator
// (cone, cylinder, fountain, sphere) starts its particles (NfParticle).
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"
#include "voengine/objects/effects/particles/NfParticleConeBurst.h"
#include "voengine/objects/effects/particles/NfParticleCylinderBurst.h"
#include "voengine/objects/effects/particles/NfParticleFountainBurst.h"
#include "voengine/objects/effects/particles/NfParticleGenerator.h"
#include "voengine/objects/effects/particles/NfParticleSphereBurst.h"
