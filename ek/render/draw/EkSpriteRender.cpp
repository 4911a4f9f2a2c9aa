// How a sprite draws itself when the depth sorter reaches it.
#include "ek/render/camera/EkCameraData.h"
#include "ek/render/clip/EkScreenCorner.h"
#include "ek/render/device/GtScreen.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/lights/EkSpriteTemplate.h"

#include <cmath>

void EkSprite::PostSort(void* data)
{
    if (!spriteTemplate || !spriteTemplate->material)
        return;
    EkCameraData* cam = static_cast<EkCameraData*>(data);
    if (!cam->screen)
        return;
    cam->screen->SetMaterial(spriteTemplate->material);

    const EkCoord3d& p = position.cached;
    const float w = cam->nearDist / p.z;
    const float x = p.x * cam->projScale * w + cam->centreX;
    const float y = cam->centreY - p.y * cam->projScale * w;
    float hw = halfWidth * cam->projScale * w;
    float hh = halfHeight * cam->projScale * w;
    // A sprite of no (or negative) size shows nothing; the aspect rule
    // below would divide by its zero side.
    if (!(hw > 0.0f) || !(hh > 0.0f))
        return;
    // Never thinner than two pixels, keeping the aspect ratio.
    if (hw < 1.0f) {
        hh /= hw;
        hw = 1.0f;
    }
    if (hh < 1.0f) {
        hw /= hh;
        hh = 1.0f;
    }
    const float a = cam->roll + rotation;
    const float s = std::sin(a), c = std::cos(a);
    auto corner = [&](EkPolyVertex& v, float dx, float dy, float u, float tv) {
        EkSetScreenCorner(v, x + c * dx + s * dy, y - s * dx + c * dy, w, p.z, u, tv, color);
    };
    EkPolyVertex A, B, C, D;
    corner(A, -hw, -hh, 0.0f, 0.0f);
    corner(B, hw, -hh, 1.0f, 0.0f);
    corner(C, hw, hh, 1.0f, 1.0f);
    corner(D, -hw, hh, 0.0f, 1.0f);
    EkClipScreenTriangle(cam, A, B, C);
    EkClipScreenTriangle(cam, A, C, D);
}
