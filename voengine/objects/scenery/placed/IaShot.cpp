#include "voengine/objects/scenery/placed/IaShot.h"

#include "voengine/objects/NfProjectile.h"

IaShot IaShot::Of(NfProjectile*)
{
    return IaShot();
}
