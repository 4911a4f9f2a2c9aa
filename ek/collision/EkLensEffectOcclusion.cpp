// Whether anything stands between the eye and a flaring light.
#include "ek/collision/PhLine.h"
#include "ek/scene/lights/EkLensFlare.h"
#include "ek/scene/lights/EkLight.h"

void EkLensEffect::TestOcclusion(EkRoom* eyeRoom, const EkCoord3d& eye)
{
    // With no light, or both intensities at or below 0.001, occlusion keeps its previous value.
    if (!light || (light->flareIntensity <= 0.001f && light->starIntensity * fade <= 0.001f))
        return;
    // A light in another room counts as hidden without a trace, whatever portals lie between.
    if (eyeRoom != light->room) {
        occlusion = 1.0f;
        return;
    }
    occlusion = 0.0f;
    light->GetWorldRelation();
    PhLine line;
    line.start = eye;
    line.end = light->world.pos;
    line.room = eyeRoom;
    line.testDynamic = true;
    if (line.GetBspCollision())
        occlusion = 1.0f;
}
