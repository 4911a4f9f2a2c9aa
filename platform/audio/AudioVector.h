#pragma once

namespace pl {

// A point or direction of the mixer's 3D space (the game's coordinates).
struct AudioVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace pl
