/*
 * Advances an array of floats inside the derived object by one Euler or classic fourth-order
 * Runge-Kutta step. Both get the rates from Derive, update the state in place and finish with
 * PostODE, where the derived class can correct the result. The derived class has to set stateSize
 * and stateOffset first, as a size of zero turns a step into a no-op.
 */
#include "ek/collision/EkODE.h"

#include <cstddef>
#include <vector>

EkODE::EkODE() : stateSize(0), stateOffset(0) {}

EkODE::~EkODE() = default;

float* EkODE::State()
{
    return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + stateOffset);
}

void EkODE::EulerODE(float dt)
{
    if (stateSize <= 0)
        return;
    const int n = stateSize;
    float inlineBuf[kInlineFloats];
    std::vector<float> heapBuf;
    float* d = inlineBuf;
    if (n > kInlineFloats) {
        heapBuf.resize(n);
        d = heapBuf.data();
    }
    float* y = State();
    Derive(y, d);
    for (int i = 0; i < n; ++i)
        y[i] += dt * d[i];
    PostODE();
}

void EkODE::RungeODE(float dt)
{
    if (stateSize <= 0)
        return;
    const int n = stateSize;
    // k1..k4 and one intermediate state.
    float inlineBuf[kInlineFloats * 5];
    // Declared outside the branch because buf may point into it until the step ends.
    std::vector<float> heapBuf;
    float* buf = inlineBuf;
    if (n > kInlineFloats) {
        heapBuf.resize(static_cast<size_t>(n) * 5);
        buf = heapBuf.data();
    }
    float* k1 = buf;
    float* k2 = buf + n;
    float* k3 = buf + 2 * n;
    float* k4 = buf + 3 * n;
    float* tmp = buf + 4 * n;
    float* y = State();

    Derive(y, k1);
    for (int i = 0; i < n; ++i) {
        k1[i] *= dt;
        tmp[i] = y[i] + k1[i] * 0.5f;
    }
    // k1 is already scaled by dt, so tmp is the state half a step ahead; y stays untouched until
    // all four slopes are known.
    Derive(tmp, k2);
    for (int i = 0; i < n; ++i) {
        k2[i] *= dt;
        tmp[i] = y[i] + k2[i] * 0.5f;
    }
    Derive(tmp, k3);
    for (int i = 0; i < n; ++i) {
        k3[i] *= dt;
        tmp[i] = y[i] + k3[i];
    }
    Derive(tmp, k4);
    for (int i = 0; i < n; ++i) {
        k4[i] *= dt;
        // For dy/dt = y with y = 1 and dt = 1, the slopes are 1, 1.5, 1.75 and 2.75, giving y =
        // 2.7083, where Euler gives 2.
        y[i] += (k1[i] + k4[i]) * 0.16666667f + (k2[i] + k3[i]) * 0.33333334f;
    }
    PostODE();
}
