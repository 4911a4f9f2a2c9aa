#pragma once
#include <cstddef>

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
    // worked out by the same operations as one light at a time.
    unsigned Reaching(int first, const float* p, const float* n) const;
};
