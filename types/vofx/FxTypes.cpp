/*
 * Builds the plug-in's effect types one after another in a database, passing each the same module
 * handle and path. No pointer is kept here, because each object registers itself through the
 * database given to its constructor.
 */
#include "types/vofx/FxTypes.h"

#include "types/vofx/FxABombExplosion.h"
#include "types/vofx/FxDebrisBurst.h"
#include "types/vofx/FxExplosion.h"
#include "types/vofx/FxExplosionAnim.h"
#include "types/vofx/FxFire.h"
#include "types/vofx/FxMultiExplosion.h"
#include "types/vofx/FxPersistentLight.h"
#include "types/vofx/FxRicochet.h"
#include "types/vofx/FxSmoke.h"
#include "types/vofx/FxTrail.h"
#include "types/vofx/FxWaterSplash.h"

void FxCreateTypes(NfDatabase* database, void* module, const char* path)
{
    // Each new type goes to the head of the list, so this one ends up behind all the later ones
    // and the water splash, made last, comes first.
    new FxSmokeType(database, module, path);
    new FxFireType(database, module, path);
    // The six trails: bubbles, smoke, damage smoke, black smoke, fire and
    // damage fire.
    for (int trail = 0; trail < kTrailTypes; ++trail)
        FxCreateTrailTypes(database, module, path, trail);
    // The two types above, one for each of the six trails and the ten from here on make up the 18.
    new FxExplosionType(database, module, path);
    new FxExplosionAnimType(database, module, path);
    new FxUwExplosionAnimType(database, module, path);
    new FxLargeExplosionType(database, module, path);
    new FxMultiExplosionType(database, module, path);
    new FxABombExplosionType(database, module, path);
    new FxRicochetType(database, module, path);
    new FxDebrisBurstType(database, module, path);
    new FxPersistentLightType(database, module, path);
    new FxWaterSplashType(database, module, path);
}
