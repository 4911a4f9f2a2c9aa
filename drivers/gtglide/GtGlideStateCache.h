#pragma once
#include <cstdint>

// The Glide state the driver last sent, shared by the module (one Glide
// context at a time). Each setter calls Glide only on a change.
namespace GtGlideStateCache {

// The initial values, sent whole (for the board's units) when a screen opens.
void SendAll(int units);
void DepthFunction(int function);
void DepthMask(bool on);
void ConstantColor(uint32_t color);
void TexCombine(int unit, int rgbFunction, int rgbFactor, int alphaFunction, int alphaFactor, bool rgbInvert,
                bool alphaInvert);
void ColorCombine(int function, int factor, int local, int other, bool invert);
void AlphaCombine(int function, int factor, int local, int other, bool invert);
void BlendFunction(int rgbSrc, int rgbDst, int alphaSrc, int alphaDst);
// Set with every material: mostly the one already sent.
void FogMode(int mode);
// Counts every change sent but the constant colour's (which a flat-shaded
// triangle sends its own of) and the fog mode's: the binds and combine
// settings a triangle sent still stand while the count stays the same.
uint32_t Changes();

} // namespace GtGlideStateCache
