#pragma once

// Screen and GUI positions.
struct EkCoord2d {
    float x = 0.0f;
    float y = 0.0f;

    EkCoord2d() = default;
    EkCoord2d(float ax, float ay) : x(ax), y(ay) {}
};
