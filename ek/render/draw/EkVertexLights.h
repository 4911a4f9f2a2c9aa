#pragma once
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class EkAffectingLight;
class EkArena;

// An object's affecting lights as its lit vertices test them, side by side:
// every vertex asks every light whether it faces it and lies within its
// range, and most answers are no, so the answers are worked out for four
// lights at once before any light is read. Only the records that may light
// vertices are here, in the chain's order; the lanes past the last one
// never answer yes. Made in the camera's pack arena, taken back with the
// record arena, and forgotten whenever the object's chain is.
struct EkVertexLights {
    int count = 0;        // records
    int lanes = 0;        // count rounded up to whole groups of four
    float* x = nullptr;   // the lights' camera-space positions
    float* y = nullptr;
    float* z = nullptr;
    float* rangeSq = nullptr;
    // What a light's strength at a vertex reads besides: its range (FLT_MAX:
    // unlimited) and inner range, and for each group of four a bit for each
    // spot light, whose cone the vertex is asked about one light at a time.
    float* range = nullptr;
    float* innerRange = nullptr;
    unsigned* spots = nullptr;
    const EkAffectingLight** records = nullptr;
    // Too many lights for the arena's blocks: the vertices walk the chain.
    bool unpacked = false;

    static const EkVertexLights* Pack(const EkAffectingLight* chain, EkArena& arena);
    // Per light of the group starting at `first` (a multiple of four), a
    // bit set when the point p faces it along the normal n (d . n > 0 for
    // d from p to the light) and lies within its range (|d|^2 < range^2);
    // and for each light that reaches the point the strength f that
    // EkDynamicLightFactor gives it when it is no spot: s / |d|, faded from
    // the inner to the outer range. All by the same operations in the same
    // order as one light at a time, the square roots and divisions of the
    // four lights at once; f is left unset where the answer is no. Inline:
    // asked for every group of every lit vertex.
    unsigned Strengths(int first, const float* p, const float* n, float* f) const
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
        const unsigned bits = unsigned(_mm_movemask_ps(hit));
        if (!bits)
            return 0;
        const __m128 dist = _mm_sqrt_ps(distSq);
        const __m128 full = _mm_div_ps(s, dist);
        const __m128 r = _mm_loadu_ps(range + first), inner = _mm_loadu_ps(innerRange + first);
        const __m128 faded = _mm_mul_ps(_mm_div_ps(_mm_sub_ps(r, dist), _mm_sub_ps(r, inner)), full);
        const __m128 fades = _mm_and_ps(_mm_cmpneq_ps(r, _mm_set1_ps(FLT_MAX)), _mm_cmpgt_ps(dist, inner));
        _mm_storeu_ps(f, _mm_or_ps(_mm_and_ps(fades, faded), _mm_andnot_ps(fades, full)));
        return bits;
#else
        unsigned bits = 0;
        for (int k = 0; k < 4; ++k) {
            const int i = first + k;
            const float dx = x[i] - p[0], dy = y[i] - p[1], dz = z[i] - p[2];
            const float s = dx * n[0] + dy * n[1] + dz * n[2];
            const float distSq = dx * dx + dy * dy + dz * dz;
            if (!(s > 0.0f && distSq < rangeSq[i]))
                continue;
            bits |= 1u << k;
            const float dist = std::sqrt(distSq);
            f[k] = s / dist;
            if (range[i] != FLT_MAX && dist > innerRange[i])
                f[k] = (range[i] - dist) / (range[i] - innerRange[i]) * f[k];
        }
        return bits;
#endif
    }
};
