#pragma once
#include <cassert>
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
    const EkAffectingLight** records = nullptr;
    // Too many lights for the arena's blocks: the vertices walk the chain.
    bool unpacked = false;

    static const EkVertexLights* Pack(const EkAffectingLight* chain, EkArena& arena);
    // Per light of the group starting at `first` (a multiple of four), a
    // bit set when the point p faces it along the normal n (d . n > 0 for
    // d from p to the light) and lies within its range (|d|^2 < range^2),
    // worked out by the same operations as one light at a time. Inline:
    // asked for every group of every lit vertex.
    unsigned Reaching(int first, const float* p, const float* n) const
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
};
