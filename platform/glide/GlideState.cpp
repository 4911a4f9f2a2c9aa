// Combine, blend, depth and fog state, and the texture units' settings.
#include "platform/glide/GlideContext.h"

#include "platform/raster/Raster.h"

#include <cmath>
#include <cstring>

namespace pl::glide {
namespace {

Tmu* Unit(int tmu)
{
    Context& c = Context::Get();
    return tmu >= 0 && tmu < kMaxTmus ? &c.tmu[tmu] : nullptr;
}

} // namespace

void grColorCombine(int function, int factor, int local, int other, bool invert)
{
    Context& c = Context::Get();
    c.colourFunction = function;
    c.colourFactor = factor;
    c.colourLocal = local;
    c.colourOther = other;
    c.colourInvert = invert;
    c.dirty = true;
}

void grAlphaCombine(int function, int factor, int local, int other, bool invert)
{
    Context& c = Context::Get();
    c.alphaFunction = function;
    c.alphaFactor = factor;
    c.alphaLocal = local;
    c.alphaOther = other;
    c.alphaInvert = invert;
    c.dirty = true;
}

void grAlphaBlendFunction(int rgbSrc, int rgbDst, int /*alphaSrc*/, int /*alphaDst*/)
{
    Context& c = Context::Get();
    c.srcBlend = rgbSrc;
    c.dstBlend = rgbDst;
    c.dirty = true;
}

void grConstantColorValue(uint32_t colour)
{
    Context& c = Context::Get();
    c.constant = c.ToArgb(colour);
    c.dirty = true;
}

void grDepthBufferMode(int mode)
{
    Context& c = Context::Get();
    c.depthMode = mode;
    c.dirty = true;
}

void grDepthBufferFunction(int function)
{
    Context& c = Context::Get();
    c.depthFunction = function;
    c.dirty = true;
}

void grDepthMask(bool on)
{
    Context& c = Context::Get();
    c.depthMask = on;
    c.dirty = true;
}

void grColorMask(bool rgb, bool /*alpha*/)
{
    Context& c = Context::Get();
    c.rgbMask = rgb;
    c.dirty = true;
}

void grChromakeyMode(int mode)
{
    if (mode != ChromakeyDisable)
        Context::Get().Warn(1u << 1, "chroma keying");
}

void grFogMode(int mode)
{
    Context& c = Context::Get();
    c.fogMode = mode;
    c.dirty = true;
}

void grFogColorValue(uint32_t colour)
{
    Context& c = Context::Get();
    c.fogColour = c.ToArgb(colour);
    c.dirty = true;
}

void grFogTable(const uint8_t* table)
{
    Context& c = Context::Get();
    if (!table)
        return;
    std::memcpy(c.fogTable, table, sizeof(c.fogTable));
    c.dirty = true;
}

int guFogTableSize() { return 64; }

// Exponential-squared fog over the distances the table's entries stand for.
void guFogGenerateExp2(uint8_t* table, float density)
{
    if (!table)
        return;
    for (int i = 0; i < 64; ++i) {
        const float d = density * raster::FogTableDistance(i);
        const float f = 1.0f - std::exp(-(d * d));
        const float v = f * 255.0f;
        table[i] = static_cast<uint8_t>(v > 255.0f ? 255.0f : (v > 0 ? v : 0.0f));
    }
}

void grTexCombine(int tmu, int rgbFunction, int rgbFactor, int /*alphaFunction*/, int /*alphaFactor*/,
                  bool rgbInvert, bool /*alphaInvert*/)
{
    Tmu* t = Unit(tmu);
    if (!t)
        return;
    t->rgbFunction = rgbFunction;
    t->rgbFactor = rgbFactor;
    t->rgbInvert = rgbInvert;
    Context::Get().dirty = true;
}

void grTexClampMode(int tmu, int s, int t)
{
    if (Tmu* u = Unit(tmu)) {
        u->clampS = s;
        u->clampT = t;
        Context::Get().dirty = true;
    }
}

void grTexFilterMode(int tmu, int minFilter, int magFilter)
{
    if (Tmu* u = Unit(tmu)) {
        u->minFilter = minFilter;
        u->magFilter = magFilter;
        Context::Get().dirty = true;
    }
}

void grTexMipMapMode(int tmu, int mode, bool /*lodBlend*/)
{
    if (Tmu* u = Unit(tmu)) {
        u->mipMode = mode;
        Context::Get().dirty = true;
    }
}

void grTexLodBiasValue(int tmu, float bias)
{
    if (Tmu* u = Unit(tmu)) {
        u->lodBias = bias;
        Context::Get().dirty = true;
    }
}

void grTexMultibase(int /*tmu*/, bool on)
{
    if (on)
        Context::Get().Warn(1u << 2, "multibase texturing");
}

} // namespace pl::glide
