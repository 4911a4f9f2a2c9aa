#pragma once

// Texture coordinates of a triangle: u and v of corner 0, 1 and 2.
struct EkMappingCoords {
    float u0 = 0.0f, v0 = 0.0f;
    float u1 = 0.0f, v1 = 0.0f;
    float u2 = 0.0f, v2 = 0.0f;
};
