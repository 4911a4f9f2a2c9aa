// The lens effects' part of the camera's frame: how much of each flaring
// light shows, and its star and flare drawn over the finished picture.
#include "ek/render/camera/EkCamera.h"
#include "ek/render/clip/EkScreenCorner.h"
#include "ek/scene/lights/EkLensFlare.h"
#include "ek/scene/lights/EkLight.h"

#include <cmath>

namespace {
// (z - near) / |(x, y, z - near)|: 1 straight ahead, falling off to the
// sides. A light exactly on the eye's near point counts as straight ahead.
float Centrality(const EkLensEffect& e, float nearDist)
{
    const float dz = e.z - nearDist;
    const float len = std::sqrt(e.x * e.x + e.y * e.y + dz * dz);
    return len > 0.0f ? dz / len : 1.0f;
}

// A square centred on (cx, cy) with half side h: corners top left, top
// right, bottom left, bottom right over the texture cell (u0, v0)-(u1, v1),
// drawn as (first, second, third) and (fourth, second, third).
void DrawSquare(EkCamera* camera, float cx, float cy, float h, float w, float z, float u0, float v0, float u1,
                float v1, const EkColorFltA& colour)
{
    EkPolyVertex p[4];
    EkSetScreenCorner(p[0], cx - h, cy - h, w, z, u0, v0, colour);
    EkSetScreenCorner(p[1], cx + h, cy - h, w, z, u1, v0, colour);
    EkSetScreenCorner(p[2], cx - h, cy + h, w, z, u0, v1, colour);
    EkSetScreenCorner(p[3], cx + h, cy + h, w, z, u1, v1, colour);
    EkClipScreenTriangle(camera, p[0], p[1], p[2]);
    EkClipScreenTriangle(camera, p[3], p[1], p[2]);
}
} // namespace

void EkLensEffect::GetWBufferValue(EkCamera* camera)
{
    camera->GetWorldRelation();
    TestOcclusion(camera->room, camera->world.pos);
}

void EkLensEffect::RenderLensStar(EkCamera* camera)
{
    if (!light || occlusion > w)
        return;
    const float m = light->starIntensity * fade;
    if (!(m > 0.001f))
        return;
    const float size = light->starSize * camera->projScale * w;
    const float c = Centrality(*this, camera->nearDist);
    const float glow = light->glowSize * w * c * c;
    if (glow > 0.0f) {
        const EkColorFltA colour(m * light->color.r, m * light->color.g, m * light->color.b, 1.0f);
        DrawSquare(camera, sx, sy, glow * size, w, z, 0.0f, 0.0f, 1.0f, 1.0f, colour);
    }
    if (!outside)
        DrawSquare(camera, sx, sy, size, w, z, 0.0f, 0.0f, 1.0f, 1.0f, EkColorFltA(m, m, m, 1.0f));
}

void EkLensEffect::RenderLensFlare(EkCamera* camera)
{
    if (!light || occlusion > w || light->flareIntensity <= 0.001f)
        return;
    const float nearD = camera->nearDist, farD = camera->farDist;
    const float c = Centrality(*this, nearD);
    const float e = c * (farD - z) * fade / (farD - nearD);
    const float g = e * e * e * light->flareIntensity;
    if (g < 0.0f)
        return;
    const float cx = camera->centreX, cy = camera->centreY;
    const float dx = sx - cx, dy = sy - cy;
    const float windowWidth = camera->window.x1 - camera->window.x0;
    const EkColorFltA colour(g, g, g, 1.0f);
    for (int i = 0; i < kElements; ++i) {
        const float px = cx - dx * kPosition[i], py = cy - dy * kPosition[i];
        const float half = windowWidth * kSize[i] * 0.0015625f;
        const float cu = float(i % 4) * 0.25f, cv = float(i / 4) * 0.25f;
        DrawSquare(camera, px, py, half, w, z, cu, cv, cu + 0.25f, cv + 0.25f, colour);
    }
}
