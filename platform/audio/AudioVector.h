#pragma once

#include <cmath>

namespace pl {

// A point or direction of the mixer's 3D space (the game's coordinates).
struct AudioVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Every coordinate a number (no infinity, no NaN).
inline bool Finite(const AudioVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace pl
