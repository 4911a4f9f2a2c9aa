// Per-pass values of an object vertex: reciprocal depth, environment
// coordinates and dynamic light.
#include "ek/render/camera/EkCamera.h"
#include "ek/render/draw/EkDynamicLight.h"
#include "ek/render/draw/EkVertexLights.h"
#include "ek/scene/lights/EkAffectingLight.h"
#include "ek/scene/math/EkCoord2d.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkObjVertex.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"

#include <cmath>

// The result is kept: once wDone is set, later calls return at once, so a new z changes w only
// after the flag has been cleared.
void EkObjVertex::UpdateW(EkCamera* camera)
{
    if (wDone)
        return;
    // At or in front of the near distance w is held at 1, which also keeps a zero or negative z
    // out of the division. With nearDist 1, a z of 4 gives 0.25.
    w = z > camera->nearDist ? camera->nearDist / z : 1.0f;
    wDone = 1;
}

void EkObjVertex::UpdateLighting(EkObject* owner, EkCamera* camera)
{
    EkMesh* mesh = owner->mesh;
    // A stale index, a missing mesh or a vertex without a normal leaves env and light as they
    // were.
    const EkVertex* mv = mesh && index >= 0 && index < mesh->vertexCount ? mesh->vertexArray[index] : nullptr;
    if (!mv || !mv->normal)
        return;
    const EkSRT& rel = owner->relation;
    const EkCoord3d& nm = *mv->normal;
    // Turns the normal into camera space. For rows whose length is the scale, say 2 with
    // invScaleSq 0.25, the factor 0.5 brings a unit normal back to unit length.
    const EkCoord3d n = (rel.row0 * nm.x + rel.row1 * nm.y + rel.row2 * nm.z) * (rel.invScaleSq * rel.scale);
    const EkCoord3d pos(x, y, z);

    if (camera->showNormals)
        camera->DrawLine(pos, pos + n * 0.2f, int(0xFFFFFFFFu), int(0xFF8080FFu), true, false);

    if (env) {
        const float len = std::sqrt(pos.LengthSq());
        // A vertex exactly at the camera has no direction, so it takes straight ahead instead of
        // dividing by zero.
        const EkCoord3d e = len > 0.0f ? pos * (1.0f / len) : EkCoord3d(0.0f, 0.0f, 1.0f);
        // For unit vectors the difference lies in -1..1 and is moved to 0..1. With e = (0, 0, 1),
        // a normal of (0, 0, -1) lands at 0.5, 0.5 and one of (1, 0, 0) at x = 1.
        env->x = (e.z * n.x - e.x * n.z + 1.0f) * 0.5f;
        env->y = (e.z * n.y - e.y * n.z + 1.0f) * 0.5f;
    }

    if (light) {
        // acc holds what is missing to full light, and the last step inverts it back. A vertex
        // colour of 0.3 starts as 0.7 and returns as 0.3 when no light reaches it.
        EkColorFlt acc(1.0f, 1.0f, 1.0f);
        if (mv->color)
            acc = EkColorFlt(1.0f - mv->color->r, 1.0f - mv->color->g, 1.0f - mv->color->b);
        // Most lights of a moving object miss most of its vertices: the
        // record's copies turn those away before the light is read, four
        // lights at a time once the object's lights are packed.
        auto apply = [&](const EkAffectingLight* a) {
            const EkCoord3d d = a->cameraPos - pos;
            const float s = d.Dot(n);
            float f;
            if (EkDynamicLightFactor(*a->light, d, s, f))
                EkApplyLight(*a->light, f, acc);
        };
        const EkVertexLights* pack = owner->vertexLights;
        // The first lit vertex builds the pack and leaves it on the owner, so the object's other
        // vertices reuse it.
        if (!pack && owner->affectingLights)
            owner->vertexLights = pack = EkVertexLights::Pack(owner->affectingLights, camera->lightPacks);
        if (pack && !pack->unpacked) {
            // The strengths of four lights at once; a spot light's cone is
            // asked about one light at a time.
            const float p[3] = {pos.x, pos.y, pos.z}, nv[3] = {n.x, n.y, n.z};
            float f[4];
            for (int first = 0; first < pack->lanes; first += 4) {
                const unsigned spots = pack->spots[first / 4];
                // Clearing the lowest set bit each turn visits the hits in chain order: bits 1010
                // give k = 1, then 3.
                for (unsigned bits = pack->Strengths(first, p, nv, f); bits; bits &= bits - 1) {
                    const int k = __builtin_ctz(bits);
                    const EkAffectingLight* a = pack->records[first + k];
                    // f[k] knows nothing of the cone, so a spot light is worked out anew from its
                    // record.
                    if (spots >> k & 1u)
                        apply(a);
                    else
                        EkApplyLight(*a->light, f[k], acc);
                }
            }
        } else {
            for (const EkAffectingLight* a = owner->affectingLights; a; a = a->next) {
                if (a->offVertices)
                    continue;
                const EkCoord3d d = a->cameraPos - pos;
                const float s = d.Dot(n);
                // Written as negated comparisons so that a NaN is turned away too.
                if (!(s > 0.0f) || !(d.LengthSq() < a->rangeSq))
                    continue;
                apply(a);
            }
        }
        *light = EkColorFlt(1.0f - acc.r, 1.0f - acc.g, 1.0f - acc.b);
    }
}
