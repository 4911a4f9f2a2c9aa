/*
 * Fills a record with its light's values for one pass, so the light must be set first.
 */
#include "ek/scene/lights/EkAffectingLight.h"

#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkRoom.h"

void EkAffectingLight::TakePassValues()
{
    cameraPos = light->relation.pos;
    rangeSq = light->range * light->range;
    // A light in no room leaves this false, because IsDark is asked only of an existing room.
    offVertices = light->paintsVertices && light->room && light->room->IsDark();
    range = light->range;
    innerRange = light->innerRange;
    spot = light->LimitedByCone();
}
