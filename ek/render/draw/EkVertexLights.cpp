#include "ek/render/draw/EkVertexLights.h"

#include "ek/scene/lights/EkAffectingLight.h"
#include "ek/scene/util/EkArena.h"

#include <cassert>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const EkVertexLights* EkVertexLights::Pack(const EkAffectingLight* chain, EkArena& arena)
{
    EkVertexLights* pack = arena.Make<EkVertexLights>();
    int count = 0;
    for (const EkAffectingLight* a = chain; a; a = a->next)
        if (!a->offVertices)
            ++count;
    const int lanes = (count + 3) & ~3;
    float* values = arena.MakeArray<float>(size_t(lanes) * 4);
    const EkAffectingLight** records = arena.MakeArray<const EkAffectingLight*>(size_t(lanes));
    if (count > 0 && (!values || !records)) {
        pack->unpacked = true;
        return pack;
    }
    pack->count = count;
    pack->lanes = lanes;
    pack->x = values;
    pack->y = values + lanes;
    pack->z = values + 2 * lanes;
    pack->rangeSq = values + 3 * lanes;
    pack->records = records;
    int i = 0;
    for (const EkAffectingLight* a = chain; a; a = a->next) {
        if (a->offVertices)
            continue;
        pack->x[i] = a->cameraPos.x;
        pack->y[i] = a->cameraPos.y;
        pack->z[i] = a->cameraPos.z;
        pack->rangeSq[i] = a->rangeSq;
        records[i] = a;
        ++i;
    }
    // Nothing lies within a range of 0.
    for (; i < lanes; ++i) {
        pack->x[i] = pack->y[i] = pack->z[i] = pack->rangeSq[i] = 0.0f;
        records[i] = nullptr;
    }
    return pack;
}

unsigned EkVertexLights::Reaching(int first, const float* p, const float* n) const
{
    assert(first % 4 == 0 && first + 4 <= lanes);
#if defined(__SSE2__)
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(x + first), _mm_set1_ps(p[0]));
    const __m128 dy = _mm_sub_ps(_mm_loadu_ps(y + first), _mm_set1_ps(p[1]));
    const __m128 dz = _mm_sub_ps(_mm_loadu_ps(z + first), _mm_set1_ps(p[2]));
    const __m128 s = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, _mm_set1_ps(n[0])), _mm_mul_ps(dy, _mm_set1_ps(n[1]))),
                                _mm_mul_ps(dz, _mm_set1_ps(n[2])));
    const __m128 distSq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    const __m128 hit =
        _mm_and_ps(_mm_cmpgt_ps(s, _mm_setzero_ps()), _mm_cmplt_ps(distSq, _mm_loadu_ps(rangeSq + first)));
    return unsigned(_mm_movemask_ps(hit));
#else
    unsigned bits = 0;
    for (int k = 0; k < 4; ++k) {
        const int i = first + k;
        const float dx = x[i] - p[0], dy = y[i] - p[1], dz = z[i] - p[2];
        const float s = dx * n[0] + dy * n[1] + dz * n[2];
        const float distSq = dx * dx + dy * dy + dz * dz;
        if (s > 0.0f && distSq < rangeSq[i])
            bits |= 1u << k;
    }
    return bits;
#endif
}
