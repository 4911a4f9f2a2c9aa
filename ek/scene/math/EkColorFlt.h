/*
 * A float RGB colour, black by default; Invert mirrors each channel, so 0.25 becomes 0.75.
 */
#pragma once

// Colour channels from 0 to 1.
struct EkColorFlt {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    EkColorFlt() = default;
    EkColorFlt(float ar, float ag, float ab) : r(ar), g(ag), b(ab) {}

    void Invert()
    {
        r = 1.0f - r;
        g = 1.0f - g;
        b = 1.0f - b;
    }
};
