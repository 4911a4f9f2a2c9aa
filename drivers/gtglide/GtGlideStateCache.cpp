/*
 * Keeps a shadow copy of the Glide settings in one static record and compares requests with it
 * before calling the library. SendAll has to run first: the record starts zeroed, so a setter
 * asked for a value equal to zero would take it as already sent. After that the setters store a
 * new value and then forward it. A caller can compare two readings of Changes to learn whether
 * counted settings were replaced in between.
 */
#include "drivers/gtglide/GtGlideStateCache.h"

#include "platform/glide/Glide.h"

#include <cstring>

using namespace pl::glide;

namespace GtGlideStateCache {
namespace {

// Settings made of several values are held as int arrays, with flags widened to 0 or 1. Such
// arrays have no padding bytes, so memcmp over a whole array compares exactly the values.
struct State {
    int depthFunction;
    bool depthMask;
    uint32_t constant;
    int tex[kMaxTmus][6];
    int color[5];
    int alpha[5];
    int blend[4];
    int fogMode;
    uint32_t changes;
};

State g_state;

} // namespace

void SendAll(int units)
{
    State& s = g_state;
    s.depthFunction = CmpLess;
    s.depthMask = true;
    s.constant = 0;
    // The record is reset for all kMaxTmus units, while the send loop below stops at the board's
    // own count. With units at 1, only unit 0 is sent, but the other entries still hold known
    // values.
    for (int u = 0; u < kMaxTmus; ++u) {
        const int t[6] = {FnLocal, FactorZero, FnLocal, FactorZero, 0, 0};
        std::memcpy(s.tex[u], t, sizeof t);
    }
    const int c[5] = {FnLocal, FactorZero, LocalIterated, OtherConstant, 0};
    std::memcpy(s.color, c, sizeof c);
    std::memcpy(s.alpha, c, sizeof c);
    const int b[4] = {BlendOne, BlendOne, BlendZero, BlendZero};
    std::memcpy(s.blend, b, sizeof b);
    s.fogMode = FogDisable;
    // One step stands for the whole set, even if the values happen to equal the old ones, so a
    // count read before the screen opened no longer matches.
    ++s.changes;

    grDepthBufferFunction(s.depthFunction);
    grDepthMask(s.depthMask);
    grConstantColorValue(s.constant);
    for (int u = 0; u < units && u < kMaxTmus; ++u)
        grTexCombine(u, s.tex[u][0], s.tex[u][1], s.tex[u][2], s.tex[u][3], s.tex[u][4] != 0, s.tex[u][5] != 0);
    grColorCombine(c[0], c[1], c[2], c[3], c[4] != 0);
    grAlphaCombine(c[0], c[1], c[2], c[3], c[4] != 0);
    grAlphaBlendFunction(b[0], b[1], b[2], b[3]);
    grFogMode(s.fogMode);
}

void DepthFunction(int function)
{
    if (g_state.depthFunction != function) {
        g_state.depthFunction = function;
        ++g_state.changes;
        grDepthBufferFunction(function);
    }
}

void DepthMask(bool on)
{
    if (g_state.depthMask != on) {
        g_state.depthMask = on;
        ++g_state.changes;
        grDepthMask(on);
    }
}

void ConstantColor(uint32_t color)
{
    if (g_state.constant != color) {
        g_state.constant = color;
        grConstantColorValue(color);
    }
}

void TexCombine(int unit, int rgbFunction, int rgbFactor, int alphaFunction, int alphaFactor, bool rgbInvert,
                bool alphaInvert)
{
    // The unit indexes the record, so one out of range is dropped before anything is read, stored
    // or sent.
    if (unit < 0 || unit >= kMaxTmus)
        return;
    const int t[6] = {rgbFunction, rgbFactor, alphaFunction, alphaFactor, rgbInvert, alphaInvert};
    if (std::memcmp(g_state.tex[unit], t, sizeof t) != 0) {
        std::memcpy(g_state.tex[unit], t, sizeof t);
        ++g_state.changes;
        grTexCombine(unit, rgbFunction, rgbFactor, alphaFunction, alphaFactor, rgbInvert, alphaInvert);
    }
}

void ColorCombine(int function, int factor, int local, int other, bool invert)
{
    const int c[5] = {function, factor, local, other, invert};
    if (std::memcmp(g_state.color, c, sizeof c) != 0) {
        std::memcpy(g_state.color, c, sizeof c);
        ++g_state.changes;
        grColorCombine(function, factor, local, other, invert);
    }
}

void AlphaCombine(int function, int factor, int local, int other, bool invert)
{
    const int c[5] = {function, factor, local, other, invert};
    if (std::memcmp(g_state.alpha, c, sizeof c) != 0) {
        std::memcpy(g_state.alpha, c, sizeof c);
        ++g_state.changes;
        grAlphaCombine(function, factor, local, other, invert);
    }
}

void BlendFunction(int rgbSrc, int rgbDst, int alphaSrc, int alphaDst)
{
    const int b[4] = {rgbSrc, rgbDst, alphaSrc, alphaDst};
    if (std::memcmp(g_state.blend, b, sizeof b) != 0) {
        std::memcpy(g_state.blend, b, sizeof b);
        ++g_state.changes;
        grAlphaBlendFunction(rgbSrc, rgbDst, alphaSrc, alphaDst);
    }
}

void FogMode(int mode)
{
    if (g_state.fogMode != mode) {
        g_state.fogMode = mode;
        grFogMode(mode);
    }
}

// The count is unsigned and wraps to 0, so compare two readings for equality, not for order.
uint32_t Changes() { return g_state.changes; }

} // namespace GtGlideStateCache
