#include "voengine/objects/scenery/placed/IaShot.h"

#include "voengine/objects/weapons/NfProjectile.h"

IaShot IaShot::Of(NfProjectile*)
{
    return IaShot();
}
