#include "voengine/objects/scenery/placed/IaShot.h"

#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "voengine/core/types/NfProjectile.h"

IaShot IaShot::Of(NfProjectile* projectile)
{
    IaShot shot;
    if (!projectile)
        return shot;
    shot.creator = projectile->GetCreatorUID();
    shot.velocity = projectile->GetSpeed();
    // At the hit the body's polygon is the one the segment met.
    const PhLine body = projectile->GetBody();
    EkObject* owner = body.polygon ? body.polygon->GetOwnerObject() : nullptr;
    if (owner && owner->name.GetName())
        shot.hitObject = owner->name.GetName();
    return shot;
}
