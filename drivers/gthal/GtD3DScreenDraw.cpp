// Drawing: the state cache, materials and their passes, the primitive
// buffer and its flushes.
#include "drivers/gthal/GtD3DDevice.h"
#include "drivers/gthal/GtD3DScreen.h"
#include "drivers/gthal/GtD3DTexture.h"
#include "ek/render/device/GtTexture.h"

using namespace pl::d3d;

namespace {

// A channel of 0 to 1 scaled to a byte, truncated.
uint32_t Byte(float v)
{
    // The argument is already scaled to 0 to 255. Written as a negation so that NaN becomes 0 like
    // negative values; 127.5 becomes 127.
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255u : uint32_t(v);
}

// Packs alpha into the top byte, then red, green and blue: 255, 255, 0, 0 gives 0xFFFF0000.
uint32_t Pack(float a, float r, float g, float b)
{
    return Byte(a) << 24 | Byte(r) << 16 | Byte(g) << 8 | Byte(b);
}

const GtTexCoord& Coords(const GtVertex* v, int slot)
{
    return slot == 0 ? v->tex1 : (slot == 1 ? v->tex2 : v->tex3);
}

} // namespace

// Buffered vertices belong to the old state, so they are drawn before the device changes; an
// unchanged value costs neither a flush nor a call. Code running inside a flush must pass
// Flush::None, or it would flush again from within.
void GtD3DScreen::SetState(RenderState state, uint32_t& cached, uint32_t value, Flush flush)
{
    if (cached == value)
        return;
    if (flush != Flush::None)
        FlushPrimitives(flush == Flush::Restore);
    d3dDevice->SetRenderState(state, value);
    cached = value;
}

// The same scheme for texture stage 0, the one stage the passes draw with.
void GtD3DScreen::SetStage(StageState state, uint32_t& cached, uint32_t value, Flush flush)
{
    if (cached == value)
        return;
    if (flush != Flush::None)
        FlushPrimitives(flush == Flush::Restore);
    d3dDevice->SetTextureStageState(0, state, value);
    cached = value;
}

// Does not flush: the caller must have drawn any vertices that need the previous texture.
void GtD3DScreen::Bind(Surface* surface)
{
    if (cache.texture == surface)
        return;
    d3dDevice->SetTexture(0, surface);
    cache.texture = surface;
}

void GtD3DScreen::SetBlendFactors(GT_ALPHA mode, Flush flush)
{
    uint32_t src = BlendSrcAlpha, dst = BlendInvSrcAlpha;   // blend, and modes of other drivers
    switch (mode) {
    // With blending off the factors have no effect, so the old ones are left in place.
    case GT_ALPHA_NONE: return;
    case GT_ALPHA_ADD:
        // Adds the source scaled by what is left to full brightness: 0.5 over 0.5 gives 0.75, so
        // sums saturate softly. Source alpha plays no part, hence the colours are multiplied by
        // alpha beforehand.
        src = BlendInvDestColor;
        dst = BlendOne;
        break;
    case GT_ALPHA_MULTIPLY:
        src = BlendZero;
        dst = BlendSrcColor;
        break;
    default: break;
    }
    SetState(RsSrcBlend, cache.srcBlend, src, flush);
    SetState(RsDestBlend, cache.destBlend, dst, flush);
}

// Nearer vertices have larger depth values, so the test passes on greater-or-equal. Switching the
// test off means comparing with "always", because disabling Z altogether would stop the writes
// too. Unknown states change nothing.
void GtD3DScreen::SetRenderState(GT_RS state)
{
    if (!open)
        return;
    uint32_t func, write;
    switch (state) {
    case GT_RS_ZTEST_ZWRITE: func = CmpGreaterEqual; write = 1; break;
    case GT_RS_ZWRITE: func = CmpAlways; write = 1; break;
    case GT_RS_ZTEST: func = CmpGreaterEqual; write = 0; break;
    case GT_RS_NONE: func = CmpAlways; write = 0; break;
    default: return;
    }
    SetState(RsZFunc, cache.zFunc, func, Flush::Plain);
    SetState(RsZWriteEnable, cache.zWrite, write, Flush::Plain);
}

// Turns the material's three texture slots into a gapless list of passes, leaving out textures
// without a surface. With a texture and an envMap but no texture2, the passes come from slots 0
// and 2.
void GtD3DScreen::SetMaterial(const GtMaterial* material)
{
    if (!open || !material)
        return;
    MaterialState m;
    m.blend = material->alpha;
    m.gouraud = material->gouraud != 0;
    GtTexture* const slots[kMaxPasses] = {material->texture, material->texture2, material->envMap};
    int passes = 0;
    for (int slot = 0; slot < kMaxPasses; ++slot) {
        auto* t = slots[slot] ? static_cast<GtD3DTexture*>(slots[slot]->driverData) : nullptr;
        if (!t || !t->surface)
            continue;
        m.passes[passes] = t;
        m.slots[passes] = slot;
        ++passes;
    }
    // The new material replaces the one saved behind an overlay, so that one must not be brought
    // back.
    overlay = false;
    ApplyMaterial(m, true);
}

GtD3DScreen::MaterialState GtD3DScreen::CurrentMaterial() const
{
    MaterialState m;
    m.blend = blendMode;
    m.gouraud = gouraud;
    for (int i = 0; i < kMaxPasses; ++i) {
        m.passes[i] = pending[i];
        m.slots[i] = pendingSlot[i];
    }
    return m;
}

void GtD3DScreen::ApplyMaterial(const MaterialState& m, bool counted)
{
    if (m.blend != blendMode) {
        SetState(RsAlphaBlendEnable, cache.blendEnable, m.blend != GT_ALPHA_NONE ? 1u : 0u, Flush::Plain);
        // Going from one blending mode to another leaves the enable state alone, so this call has
        // to be able to flush as well.
        SetBlendFactors(m.blend, Flush::Restore);
        // Set after the state calls because their flush still draws the old vertices by blendMode.
        blendMode = m.blend;
    }
    if (m.gouraud != gouraud) {
        SetState(RsShadeMode, cache.shadeMode, m.gouraud ? kShadeGouraud : kShadeFlat, Flush::Restore);
        gouraud = m.gouraud;
    }

    GtStatistics* stats = counted ? device->statistics : nullptr;
    int passes = 0;
    for (; passes < kMaxPasses && m.passes[passes]; ++passes) {
        GtD3DTexture* t = m.passes[passes];
        // Compared by surface, not by texture object. A match needs no flush even if the slot
        // differs, since buffered vertices already hold their converted coordinates.
        if (pending[passes] && pending[passes]->surface == t->surface) {
            if (stats)
                ++stats->textureCacheHits;
        } else {
            FlushPrimitives(true);
            if (stats) {
                ++stats->renderedTextures;
                ++stats->textureCacheMisses;
            }
        }
        // Replaced only after the flush above, which draws with the previous list.
        pending[passes] = t;
        pendingSlot[passes] = m.slots[passes];
    }
    if (passes == 0) {
        if (pending[0]) {
            FlushPrimitives(true);
            pending[0] = nullptr;
            Bind(nullptr);
        }
        // With the stage's colour operation disabled, the vertex colour alone is drawn.
        SetStage(TssColorOp, cache.colorOp[0], kTopDisable, Flush::Restore);
    }
    // Buffered vertices of a material with more passes still need them.
    if (pending[passes]) {
        FlushPrimitives(true);
        pending[passes] = nullptr;
    }
}

void GtD3DScreen::DrawBuffer()
{
    d3dDevice->DrawPrimitive(PrimitiveType(primitiveType), kVertexFormat, buffer.get(), uint32_t(count), 0);
    // Runs once per pass, so 300 vertices in two passes add 200 to the count.
    if (device->statistics)
        device->statistics->renderedTriangles += uint32_t(count / 3);
}

// Draws the buffer once per pending texture, or once untextured, then empties it. An opaque
// material with two textures is drawn first without blending and then with its second texture
// added on top.
void GtD3DScreen::FlushPrimitives(bool restore)
{
    if (!open || count == 0)
        return;
    int passes = 0;
    while (passes < kMaxPasses && pending[passes])
        ++passes;
    // After several passes the cached blend mode is the last pass's: it is
    // set back even without restore, or the material's next vertices and
    // its first pass would be drawn additively.
    const bool restoreBlend = restore || passes > 1;
    // Saved before the passes overwrite the cache, so that the restore below can go through the
    // same cached setters.
    const uint32_t savedEnable = cache.blendEnable, savedSrc = cache.srcBlend, savedDest = cache.destBlend;
    const uint32_t savedColorOp = cache.colorOp[0];
    const GT_ALPHA savedMode = blendMode;

    if (passes == 0) {
        DrawBuffer();
    } else {
        SetStage(TssColorOp, cache.colorOp[0], kTopModulate, Flush::None);
        for (int i = 0; i < passes; ++i) {
            const bool blend = i > 0 || blendMode != GT_ALPHA_NONE;
            SetState(RsAlphaBlendEnable, cache.blendEnable, blend ? 1u : 0u, Flush::None);
            // Passes after the first are added whatever the material's own mode is; blendMode is
            // changed along with the device and put back at the end.
            if (i > 0)
                blendMode = GT_ALPHA_ADD;
            SetBlendFactors(blendMode, Flush::None);
            Bind(pending[i]->surface);
            // Pass i reads coordinate set i, where Convert stored that pass's coordinates.
            SetStage(TssTexCoordIndex, cache.texCoordIndex, uint32_t(i), Flush::None);
            if (depthBias)
                SetState(RsZBias, cache.depthBias, uint32_t(5 + 5 * i), Flush::None);
            DrawBuffer();
        }
    }
    count = 0;
    if (restoreBlend) {
        SetState(RsAlphaBlendEnable, cache.blendEnable, savedEnable, Flush::None);
        SetState(RsSrcBlend, cache.srcBlend, savedSrc, Flush::None);
        SetState(RsDestBlend, cache.destBlend, savedDest, Flush::None);
        SetStage(TssColorOp, cache.colorOp[0], savedColorOp, Flush::None);
        blendMode = savedMode;
    }
}

void GtD3DScreen::ForgetTexture(GtD3DTexture* texture)
{
    if (!texture)
        return;
    for (int i = 0; i < kMaxPasses && pending[i]; ++i) {
        if (pending[i] != texture)
            continue;
        // Must come before the list is shifted: buffered vertices store their coordinates by pass
        // number.
        FlushPrimitives(true);
        for (int k = i; k < kMaxPasses; ++k) {
            pending[k] = pending[k + 1];
            pendingSlot[k] = k + 1 < kMaxPasses ? pendingSlot[k + 1] : 0;
        }
        // The next entry has moved into this place and may be the same texture: forgetting A in A,
        // B, A leaves just B.
        --i;
    }
    // Nor may the engine's material waiting behind the overlays keep it.
    for (int i = 0; i < kMaxPasses && engineMaterial.passes[i]; ++i) {
        if (engineMaterial.passes[i] != texture)
            continue;
        for (int k = i; k < kMaxPasses; ++k) {
            engineMaterial.passes[k] = engineMaterial.passes[k + 1];
            engineMaterial.slots[k] = k + 1 < kMaxPasses ? engineMaterial.slots[k + 1] : 0;
        }
        --i;
    }
    // The device must not keep the surface bound; the cache is cleared with it so that the next
    // Bind is not skipped by mistake.
    if (texture->surface && cache.texture == texture->surface && d3dDevice) {
        d3dDevice->SetTexture(0, nullptr);
        cache.texture = nullptr;
    }
}

// Must run before the write position is taken, since a flush sets count back to 0. The capacity of
// 3072 divides by 1, 2 and 3, so 1024 triangles fill it exactly and the next one flushes.
void GtD3DScreen::Reserve(uint32_t type, int vertices)
{
    if (primitiveType != type) {
        FlushPrimitives(false);
        // Changed after the flush, which draws the old vertices with the old type.
        primitiveType = type;
    } else if (count + vertices > kBufferVertices) {
        FlushPrimitives(false);
    }
}

uint32_t GtD3DScreen::FirstColour(const GtVertex* v, GT_ALPHA mode)
{
    switch (mode) {
    case GT_ALPHA_NONE: return Pack(255.0f, v->r * 255.0f, v->g * 255.0f, v->b * 255.0f);
    case GT_ALPHA_ADD: {
        // Additive blending ignores source alpha, so it is applied to the colour here: alpha 0.5
        // with red 1 gives 127.
        const float k = v->a * 255.0f;
        return Pack(255.0f, v->r * k, v->g * k, v->b * k);
    }
    default: return Pack(v->a * 255.0f, v->r * 255.0f, v->g * 255.0f, v->b * 255.0f);
    }
}

GtD3DScreen::PassScales GtD3DScreen::CurrentScales() const
{
    PassScales s;
    for (int i = 0; i < kMaxPasses && pending[i]; ++i) {
        s.x[i] = pending[i]->uScale;
        s.y[i] = pending[i]->vScale;
    }
    return s;
}

void GtD3DScreen::Convert(const GtVertex* v, const PassScales& scales, Vertex* out) const
{
    const float depth = v->w;
    // Direct3D of this generation puts pixel centres at whole coordinates, hence the shift by half
    // a pixel.
    out->x = v->x - 0.5f;
    out->y = v->y - 0.5f;
    // The vertex's w already is the reciprocal depth, so it serves as both depth and 1/w.
    out->z = depth;
    out->rhw = depth;
    // Under flat shading the colour is not written here; Add sets it afterwards.
    if (gouraud) {
        // The depth-weighted colour is exact after clipping; a vertex at the
        // far limit (no depth) keeps its plain colour.
        if (v->projected && depth != 0.0f) {
            const float k = 255.0f / depth;
            switch (blendMode) {
            case GT_ALPHA_NONE: out->diffuse = Pack(255.0f, v->rw * k, v->gw * k, v->bw * k); break;
            case GT_ALPHA_ADD: {
                // Both colour and alpha carry the depth factor, so their product is divided by it
                // twice: depth 0.5, aw 0.25 and rw 0.5 give 127.5, stored as 127.
                const float s = v->aw * 255.0f / (depth * depth);
                out->diffuse = Pack(255.0f, v->rw * s, v->gw * s, v->bw * s);
                break;
            }
            default: out->diffuse = Pack(v->aw * k, v->rw * k, v->gw * k, v->bw * k); break;
            }
        } else {
            out->diffuse = FirstColour(v, blendMode);
        }
    }
    for (int i = 0; i < kMaxPasses && pending[i]; ++i) {
        const GtTexCoord& c = Coords(v, pendingSlot[i]);
        // Dividing by depth recovers the plain coordinate; at zero depth the stored plain one is
        // used instead.
        const float u = depth != 0.0f ? c.uw / depth : c.u;
        const float w = depth != 0.0f ? c.vw / depth : c.v;
        out->uv[2 * i] = u * scales.x[i];
        out->uv[2 * i + 1] = w * scales.y[i];
    }
}

// Common path of all primitives: settle the material, make room, convert, colour, count. The order
// matters, because the first two steps may flush and conversion reads the resulting blend mode,
// shading and passes.
void GtD3DScreen::Add(uint32_t type, const GtVertex* const* v, int n, bool ownMaterial, const EkColorFltA* color)
{
    if (!open)
        return;
    // Points and lines of the overlays (outlines, highlights, normals) come
    // between the polygons of one material: theirs is set for them alone,
    // and the engine's comes back for its next primitive.
    if (ownMaterial) {
        // Saved just for the first primitive of an overlay run; saving again would store the
        // overlay's own material.
        if (!overlay) {
            engineMaterial = CurrentMaterial();
            overlay = true;
        }
        MaterialState own;
        own.blend = GT_ALPHA_BLEND;
        // Without a given colour the vertices keep their own, which needs smooth shading. No
        // passes are set, so overlays are untextured.
        own.gouraud = color == nullptr;
        ApplyMaterial(own, true);
    } else if (overlay) {
        overlay = false;
        // Not counted, so bringing the material back leaves the texture statistics as they were.
        ApplyMaterial(engineMaterial, false);
    }
    Reserve(type, n);
    Vertex* out = buffer.get() + count;
    // The passes' textures are the same for every corner of the primitive.
    const PassScales scales = CurrentScales();
    for (int k = 0; k < n; ++k)
        Convert(v[k], scales, out + k);
    if (color) {
        const uint32_t c = Pack(color->a * 255.0f, color->r * 255.0f, color->g * 255.0f, color->b * 255.0f);
        for (int k = 0; k < n; ++k)
            out[k].diffuse = c;
    } else if (!ownMaterial && !gouraud) {
        // Flat shading takes a primitive's colour from its first vertex, so the others need none.
        out[0].diffuse = FirstColour(v[0], blendMode);
    }
    count += n;
}

// Drawn with the overlay material; a null colour means the vertex's own.
void GtD3DScreen::DrawPoint(const GtVertex* v, const EkColorFltA* color)
{
    if (!v)
        return;
    const GtVertex* list[1] = {v};
    Add(PtPointList, list, 1, true, color);
}

void GtD3DScreen::DrawLine(const GtVertex* a, const GtVertex* b, const EkColorFltA* color)
{
    if (!a || !b)
        return;
    const GtVertex* list[2] = {a, b};
    Add(PtLineList, list, 2, true, color);
}

// Unlike DrawLine, this line uses the material currently set, textures included.
void GtD3DScreen::RenderLine(const GtVertex* a, const GtVertex* b)
{
    if (!a || !b)
        return;
    const GtVertex* list[2] = {a, b};
    Add(PtLineList, list, 2, false, nullptr);
}

void GtD3DScreen::RenderTriangle(const GtVertex* a, const GtVertex* b, const GtVertex* c)
{
    if (!a || !b || !c)
        return;
    const GtVertex* list[3] = {a, b, c};
    Add(PtTriangleList, list, 3, false, nullptr);
}
