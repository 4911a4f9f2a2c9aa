#pragma once

// Colour channels and alpha from 0 to 1.
struct EkColorFltA {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    EkColorFltA() = default;
    EkColorFltA(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}
};
