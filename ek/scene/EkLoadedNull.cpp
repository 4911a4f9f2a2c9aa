#include "ek/scene/EkLoadedNull.h"

#include "ek/scene/EkNull.h"
#include "ek/scene/EkLoadedScene.h"

EkLoadedNull::EkLoadedNull(EkLoadedScene* scene, EkNull* thing, int reference)
{
    Bind(&scene->nulls, thing, &thing->name, thing, reference);
}
