// Combine, blend, depth and fog state, and the texture units' settings.
#include "platform/glide/GlideContext.h"

#include "platform/raster/Raster.h"

#include <cmath>
#include <cstring>

namespace pl::glide {
namespace {

// Checks against kMaxTmus, not the board's own unit count, so settings for a unit the board lacks
// are stored without harm to memory. The texture calls use the stricter BoardUnit.
Tmu* Unit(int tmu)
{
    Context& c = Context::Get();
    return tmu >= 0 && tmu < kMaxTmus ? &c.tmu[tmu] : nullptr;
}

// Drivers send the same setting over and over (around every primitive):
// only a change makes the rasterizer's state be worked out again.
template <class T, class V>
void Change(T& field, V value)
{
    // The value is converted to the field's type first, so the comparison is between what is
    // stored and what would be stored.
    if (field != T(value)) {
        field = T(value);
        Context::Get().dirty = true;
    }
}

} // namespace

void grColorCombine(int function, int factor, int local, int other, bool invert)
{
    Context& c = Context::Get();
    // Nothing is translated here. ApplyState maps the five values together at the next draw, so a
    // passing combination that is never drawn with raises no warning.
    Change(c.colourFunction, function);
    Change(c.colourFactor, factor);
    Change(c.colourLocal, local);
    Change(c.colourOther, other);
    Change(c.colourInvert, invert);
}

void grAlphaCombine(int function, int factor, int local, int other, bool invert)
{
    Context& c = Context::Get();
    Change(c.alphaFunction, function);
    Change(c.alphaFactor, factor);
    Change(c.alphaLocal, local);
    Change(c.alphaOther, other);
    Change(c.alphaInvert, invert);
}

void grAlphaBlendFunction(int rgbSrc, int rgbDst, int /*alphaSrc*/, int /*alphaDst*/)
{
    Context& c = Context::Get();
    Change(c.srcBlend, rgbSrc);
    Change(c.dstBlend, rgbDst);
}

void grConstantColorValue(uint32_t colour)
{
    Context& c = Context::Get();
    // Converted on arrival with the window's current colour layout, so a later change of layout
    // doesn't touch it. Under ColourRgba, 0x11223344 is stored as 0x44112233.
    Change(c.constant, c.ToArgb(colour));
}

void grDepthBufferMode(int mode)
{
    Context& c = Context::Get();
    // ApplyState knows the W and Z buffer modes; another value turns depth off.
    Change(c.depthMode, mode);
}

void grDepthBufferFunction(int function)
{
    Context& c = Context::Get();
    Change(c.depthFunction, function);
}

void grDepthMask(bool on)
{
    Context& c = Context::Get();
    Change(c.depthMask, on);
}

void grColorMask(bool rgb, bool /*alpha*/)
{
    Context& c = Context::Get();
    Change(c.rgbMask, rgb);
}

void grChromakeyMode(int mode)
{
    if (mode != ChromakeyDisable)
        Context::Get().Warn(1u << 1, "chroma keying");
}

void grFogMode(int mode)
{
    Context& c = Context::Get();
    Change(c.fogMode, mode);
}

void grFogColorValue(uint32_t colour)
{
    Context& c = Context::Get();
    Change(c.fogColour, c.ToArgb(colour));
}

void grFogTable(const uint8_t* table)
{
    Context& c = Context::Get();
    // The array counterpart of Change: an equal table costs no state update, and null leaves the
    // old one. The caller's table must hold 64 bytes.
    if (!table || std::memcmp(c.fogTable, table, sizeof(c.fogTable)) == 0)
        return;
    std::memcpy(c.fogTable, table, sizeof(c.fogTable));
    c.dirty = true;
}

// Must match the size of Context::fogTable and the loops that fill and copy it.
int guFogTableSize() { return 64; }

// Exponential-squared fog over the distances the table's entries stand for.
void guFogGenerateExp2(uint8_t* table, float density)
{
    if (!table)
        return;
    for (int i = 0; i < 64; ++i) {
        const float d = density * raster::FogTableDistance(i);
        // Where density times distance is 1, f is 1 - 1/e, about 0.632, and the entry becomes 161
        // after truncation.
        const float f = 1.0f - std::exp(-(d * d));
        const float v = f * 255.0f;
        // Clamped before the cast, as converting a float outside the byte's range is undefined. A
        // NaN fails both comparisons and gives 0.
        table[i] = static_cast<uint8_t>(v > 255.0f ? 255.0f : (v > 0 ? v : 0.0f));
    }
}

void grTexCombine(int tmu, int rgbFunction, int rgbFactor, int /*alphaFunction*/, int /*alphaFactor*/,
                  bool rgbInvert, bool /*alphaInvert*/)
{
    Tmu* t = Unit(tmu);
    if (!t)
        return;
    Change(t->rgbFunction, rgbFunction);
    Change(t->rgbFactor, rgbFactor);
    Change(t->rgbInvert, rgbInvert);
}

void grTexClampMode(int tmu, int s, int t)
{
    if (Tmu* u = Unit(tmu)) {
        Change(u->clampS, s);
        Change(u->clampT, t);
    }
}

void grTexFilterMode(int tmu, int minFilter, int magFilter)
{
    if (Tmu* u = Unit(tmu)) {
        // The two filters are kept apart here but merged in SetSampler, where one bilinear setting
        // is enough.
        Change(u->minFilter, minFilter);
        Change(u->magFilter, magFilter);
    }
}

void grTexMipMapMode(int tmu, int mode, bool /*lodBlend*/)
{
    if (Tmu* u = Unit(tmu)) {
        // Whatever differs from MipMapDisable turns mipmapping on in the sampler; blending between
        // levels is ignored.
        Change(u->mipMode, mode);
    }
}

void grTexLodBiasValue(int tmu, float bias)
{
    if (Tmu* u = Unit(tmu)) {
        Change(u->lodBias, bias);
    }
}

void grTexMultibase(int /*tmu*/, bool on)
{
    if (on)
        Context::Get().Warn(1u << 2, "multibase texturing");
}

} // namespace pl::glide
