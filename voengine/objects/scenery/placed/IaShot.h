#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <string>

class NfProjectile;

// What built-in scenery needs to know of a projectile that hit it: who
// fired it (the creator's object id, 0 when unknown), how it flew and the
// name of the scene object whose polygon it hit (empty when none).
struct IaShot {
    unsigned creator = 0;
    EkCoord3d velocity;
    std::string hitObject;

    // The shot as the projectile reports it while it hits: its creator,
    // its velocity and the owner object of the polygon its segment met.
    static IaShot Of(NfProjectile* projectile);
};
