// Points, lines and triangles through the state cache: vertex snapping,
// colours by blend mode, texture binding per unit and the extra passes.
#include "drivers/gtglide/GtGlideDevice.h"
#include "drivers/gtglide/GtGlideScreen.h"
#include "drivers/gtglide/GtGlideStateCache.h"
#include "drivers/gtglide/GtGlideTexture.h"
#include "ek/render/device/GtStatistics.h"
#include "ek/render/device/GtTexture.h"

using namespace pl::glide;
namespace Cache = GtGlideStateCache;

namespace {

// Snapped to 1/16 pixel by the float rounding of a large offset.
float Snap(float v)
{
    // Between 524288 and 1048576 neighbouring floats lie 1/16 apart, so the addition rounds to
    // that step and the subtraction leaves the rounded value. 10.3 becomes 786442.3125 and comes
    // back as 10.3125. Starting at the middle of that range leaves room for negative coordinates.
    // The sum must really be rounded to float: arithmetic that folds the two steps together would
    // return v unchanged.
    const float big = 786432.0f;
    const float shifted = v + big;
    return shifted - big;
}

uint32_t Byte(float c)
{
    const float v = c * 255.0f;
    // The range is tested before the cast, because converting a float that does not fit is
    // undefined. 0.5 gives 127, since the fraction is cut off; negative values and NaN give 0.
    return v >= 255.0f ? 255u : (v > 0.0f ? static_cast<uint32_t>(v) : 0u);
}

// Values outside GT_ALPHA_NONE to 4 become 0, so the modes compared below are never out of range.
int BlendMode(GT_ALPHA a) { return a >= GT_ALPHA_NONE && a <= 4 ? int(a) : 0; }

void SetBlend(int mode)
{
    switch (mode) {
    // The result is source * (1 - destination) + destination, which cannot pass full brightness:
    // 0.5 over 0.5 gives 0.75.
    case GT_ALPHA_ADD: Cache::BlendFunction(BlendOneMinusDstColour, BlendOne, BlendZero, BlendZero); break;
    case GT_ALPHA_MULTIPLY: Cache::BlendFunction(BlendDstColour, BlendZero, BlendZero, BlendZero); break;
    case GT_ALPHA_BLEND: Cache::BlendFunction(BlendSrcAlpha, BlendOneMinusSrcAlpha, BlendZero, BlendZero); break;
    // Mode 4 also ends here: its first texture overwrites the screen, and SecondTexturePass blends
    // the other one over it.
    default: Cache::BlendFunction(BlendOne, BlendZero, BlendZero, BlendZero); break;
    }
}

GtGlideTexture* DriverObject(GtTexture* t) { return t ? static_cast<GtGlideTexture*>(t->driverData) : nullptr; }

void SetCoords(Vertex* g, const GtVertex* const* v, int unit, const GtGlideTexture* t, bool envSet)
{
    for (int i = 0; i < 3; ++i) {
        // The environment map has its own coordinate set. Coordinates arrive already multiplied by
        // w, so they are only scaled for the texture, and the same w goes along as oow for the
        // perspective division.
        const GtTexCoord& c = envSet ? v[i]->tex3 : v[i]->tex1;
        g[i].tmu[unit].sow = c.uw * t->sScale;
        g[i].tmu[unit].tow = c.vw * t->tScale;
        g[i].tmu[unit].oow = v[i]->w;
    }
}

} // namespace

// Opaque pure red, for example, packs to 0x0000ffff and opaque pure blue to 0xff0000ff.
uint32_t GtGlideScreen::PackBgra(float r, float g, float b, float a)
{
    return Byte(b) << 24 | Byte(g) << 16 | Byte(r) << 8 | Byte(a);
}

int GtGlideScreen::Local() const { return material.gouraud ? LocalIterated : LocalConstant; }

// Every field is given: a vertex cleared first and filled after cost a
// block fill of the whole triangle's vertices for every triangle.
Vertex GtGlideScreen::Prepare(const GtVertex* v) const
{
    const int mode = BlendMode(material.alpha);
    float r, g, b, a;
    if (v->projected) {
        // A projected vertex carries its colours multiplied by w, so dividing by w recovers them:
        // rw 0.25 with w 0.5 gives 127.5. Such a vertex must not have a w of 0.
        const float k = 255.0f / v->w;
        if (mode == GT_ALPHA_ADD) {
            // The additive blend factors ignore source alpha, so alpha is multiplied into the
            // colour here. Both rw and aw contain w, hence the square: with rw 0.25, aw 0.25 and w
            // 0.5, f is 255 and r is 63.75, which is 0.5 * 0.5 * 255.
            const float f = v->aw * 255.0f / (v->w * v->w);
            r = v->rw * f;
            g = v->gw * f;
            b = v->bw * f;
            a = 255.0f;
        } else {
            r = v->rw * k;
            g = v->gw * k;
            b = v->bw * k;
            a = mode == GT_ALPHA_NONE ? 255.0f : v->aw * k;
        }
    } else if (mode == GT_ALPHA_ADD) {
        const float f = v->a * 255.0f;
        r = v->r * f;
        g = v->g * f;
        b = v->b * f;
        a = 255.0f;
    } else {
        r = v->r * 255.0f;
        g = v->g * 255.0f;
        b = v->b * 255.0f;
        a = mode == GT_ALPHA_NONE ? 255.0f : v->a * 255.0f;
    }
    // The values are positional and must follow the field order of Vertex. Both depth fields are 0
    // because the depth buffer works from w, given as oow. The texture coordinates stay zero until
    // SetCoords fills them.
    return Vertex{Snap(v->x), Snap(v->y), 0.0f, r, g, b, 0.0f, a, v->w, {}};
}

// Flat shading takes the first vertex's colour for the whole primitive and sends it as the
// constant colour, which Local then selects. With gouraud shading the colours come from the
// vertices instead.
void GtGlideScreen::SetLocalColor(const GtVertex* first)
{
    if (material.gouraud)
        return;
    const float a = BlendMode(material.alpha) == GT_ALPHA_NONE ? 1.0f : first->a;
    Cache::ConstantColor(PackBgra(first->r, first->g, first->b, a));
}

bool GtGlideScreen::BindCounted(GtGlideTexture* t, int unit, bool alone)
{
    if (!t)
        return false;
    bool bound = false;
    // Two answers come back: whether the texture is bound at all, and whether that took a
    // download. A failed bind counts as neither hit nor miss and leaves the texture unmarked for
    // ScreenFlip.
    const bool downloaded = t->Bind(unit, alone, &bound);
    if (!bound)
        return false;
    if (GtStatistics* st = device->statistics) {
        if (downloaded)
            st->textureCacheMisses += 1;
        else
            st->textureCacheHits += 1;
    }
    t->used = true;
    return true;
}

void GtGlideScreen::CountTriangle()
{
    if (GtStatistics* st = device->statistics)
        st->renderedTriangles += 1;
}

void GtGlideScreen::RenderTriangle(const GtVertex* a, const GtVertex* b, const GtVertex* c)
{
    if (!open || !a || !b || !c)
        return;
    // The state that only writes depth still fills its triangles, since outlines would not lay
    // down the depth of the whole surface.
    if (device->wireframe && renderState != GT_RS_ZWRITE) {
        RenderLine(a, b);
        RenderLine(b, c);
        RenderLine(c, a);
        return;
    }
    const GtVertex* v[3] = {a, b, c};
    // Only a board with exactly two units takes the combined path; with another count, unit 0 does
    // the work in several passes.
    if (device->tmuCount == 2)
        DrawTwoUnits(v);
    else
        DrawOneUnit(v);
}

void GtGlideScreen::DrawOneUnit(const GtVertex* const* v)
{
    Vertex g[3] = {Prepare(v[0]), Prepare(v[1]), Prepare(v[2])};
    SetLocalColor(v[0]);
    const int mode = BlendMode(material.alpha);
    // Without a base texture the environment map is drawn in its place, with its own coordinates,
    // and the separate lightening pass is not needed.
    const bool useEnv = !material.texture && material.envMap;
    GtGlideTexture* tex = DriverObject(useEnv ? material.envMap : material.texture);
    const int path = useEnv ? kOneUnitEnv : kOneUnit;
    // Holds for a repeated run as well, because KeepRun is reached only when the texture was bound
    // or none was asked for.
    bool bound = tex != nullptr;
    if (SameRun(tex, nullptr, mode, path)) {
        RepeatRun();
    } else {
        // A texture that cannot be made resident is drawn untextured.
        bound = BindCounted(tex, 0, true);
        const int local = Local();
        const int function = bound ? FnScaleOther : FnLocal;
        Cache::ColorCombine(function, FactorLocal, local, bound ? OtherTexture : OtherConstant, false);
        // In these modes the blend does not read source alpha, so the alpha combine is simply set
        // to zero.
        const bool opaque = mode == GT_ALPHA_NONE || mode == 4;
        Cache::AlphaCombine(opaque ? FnZero : function, FactorLocal, local,
                            bound && !opaque ? OtherTexture : OtherConstant, false);
        SetBlend(mode);
        GtGlideTexture* const kept[kMaxTmus] = {tex};
        // A texture that failed to bind is not remembered, so the next triangle tries again
        // instead of taking the failure for a resident texture.
        if (bound || !tex)
            KeepRun(tex, nullptr, mode, path, kept);
        else
            run.valid = false;
    }
    if (bound)
        SetCoords(g, v, 0, tex, useEnv);
    grDrawTriangle(&g[0], &g[1], &g[2]);
    CountTriangle();
    // The passes below go over a textured first pass; an environment map drawn alone is already
    // finished.
    if (!bound || useEnv)
        return;
    if (mode == 4 && material.texture2)
        SecondTexturePass(g, v);
    if (GtGlideTexture* env = DriverObject(material.envMap))
        LightenPass(env, g, v);
}

void GtGlideScreen::DrawTwoUnits(const GtVertex* const* v)
{
    Vertex g[3] = {Prepare(v[0]), Prepare(v[1]), Prepare(v[2])};
    SetLocalColor(v[0]);
    const int mode = BlendMode(material.alpha);
    GtGlideTexture* tex = DriverObject(material.texture);
    GtGlideTexture* env = DriverObject(material.envMap);
    // The environment map takes the next free unit; the texture combines
    // with it only when it is really there (a unit left over from earlier
    // triangles would otherwise be mixed in).
    int envUnit = tex ? 1 : 0;
    bool envBound = env != nullptr;
    bool texBound = tex != nullptr;
    if (SameRun(tex, env, mode, kTwoUnits)) {
        RepeatRun();
    } else {
        // The environment map is bound first because the texture's bind must know whether it has a
        // partner to combine with.
        envBound = BindCounted(env, envUnit, true);
        texBound = BindCounted(tex, 0, !envBound || envUnit == 0);
        // Unit 0 is the one that feeds the pixel pipeline, so when the texture fails, the
        // environment map left on unit 1 would not be seen. It is bound again on unit 0 and drawn
        // alone.
        if (tex && !texBound && envBound && envUnit == 1) {
            envUnit = 0;
            envBound = BindCounted(env, 0, true);
        }
        const int local = Local();
        const bool any = texBound || envBound;
        Cache::ColorCombine(any ? FnScaleOther : FnLocal, FactorLocal, local, any ? OtherTexture : OtherConstant,
                            false);
        Cache::AlphaCombine(any ? FnScaleOther : FnLocal, FactorLocal, local, any ? OtherTexture : OtherConstant,
                            false);
        SetBlend(mode);
        GtGlideTexture* kept[kMaxTmus] = {};
        kept[0] = tex ? tex : env;
        if (tex)
            kept[1] = env;
        // Remembered only when everything asked for sits on its first planned unit. After the
        // fallback above envUnit is 0 while a texture was asked for, so that triangle is not kept
        // and the binds are tried again. This also lets a repeated run trust the starting values
        // of envUnit, texBound and envBound.
        if (texBound == (tex != nullptr) && envBound == (env != nullptr) && envUnit == (tex ? 1 : 0))
            KeepRun(tex, env, mode, kTwoUnits, kept);
        else
            run.valid = false;
    }
    if (texBound)
        SetCoords(g, v, 0, tex, false);
    if (envBound)
        SetCoords(g, v, envUnit, env, true);
    grDrawTriangle(&g[0], &g[1], &g[2]);
    CountTriangle();
    if (texBound && mode == 4 && material.texture2)
        SecondTexturePass(g, v);
    // An environment map on unit 0 was the only texture drawn, so it gets no second pass.
    if (texBound && envBound && envUnit == 1)
        LightenPass(env, g, v);
}

// The textures are compared as the material asked for them. The cache's change count covers
// settings sent in between, such as those of a line or a point, which would leave the combine or
// blend state different.
bool GtGlideScreen::SameRun(const GtGlideTexture* tex, const GtGlideTexture* env, int mode, int path) const
{
    return run.valid && run.tex == tex && run.env == env && run.mode == mode && run.path == path &&
           run.gouraud == material.gouraud && run.cacheChanges == Cache::Changes();
}

void GtGlideScreen::KeepRun(const GtGlideTexture* tex, const GtGlideTexture* env, int mode, int path,
                            GtGlideTexture* const* bound)
{
    run.valid = true;
    // The count has to be read after the triangle's last setting was sent, or the next comparison
    // would fail at once.
    run.cacheChanges = Cache::Changes();
    run.tex = tex;
    run.env = env;
    run.mode = mode;
    run.path = path;
    run.gouraud = material.gouraud;
    for (int u = 0; u < kMaxTmus; ++u)
        run.bound[u] = bound[u];
}

// Call only straight after SameRun has agreed. The pools and slots are used without a test, which
// holds because Close, ApplyTextureState and ForgetTexture drop the run before they take those
// away.
void GtGlideScreen::RepeatRun()
{
    GtStatistics* st = device->statistics;
    for (int u = 0; u < kMaxTmus; ++u) {
        GtGlideTexture* t = run.bound[u];
        if (!t)
            continue;
        units[u].pool->Touch(t->slot[u]);
        if (st)
            st->textureCacheHits += 1;
        t->used = true;
    }
}

// Blend mode 4: the second texture over the first by its own alpha.
void GtGlideScreen::SecondTexturePass(Vertex* g, const GtVertex* const* v)
{
    GtGlideTexture* t2 = DriverObject(material.texture2);
    // The bind below takes over unit 0, so the next triangle has to bind its first texture again.
    run.valid = false;
    if (!BindCounted(t2, 0, true))
        return;
    SetCoords(g, v, 0, t2, false);
    const int local = Local();
    // FactorOne takes the texture as it is, where the first pass scaled it by the local colour.
    Cache::ColorCombine(FnScaleOther, FactorOne, local, OtherTexture, false);
    Cache::AlphaCombine(FnScaleOther, FactorOne, local, OtherTexture, false);
    Cache::BlendFunction(BlendSrcAlpha, BlendOneMinusSrcAlpha, BlendZero, BlendZero);
    // The first pass may have just written this very depth, so a strict less-than would reject the
    // triangle's own pixels. Writing depth again is not needed.
    Cache::DepthFunction(CmpLessEqual);
    Cache::DepthMask(false);
    grDrawTriangle(&g[0], &g[1], &g[2]);
    CountTriangle();
    // The depth function and mask were changed behind renderState's back, so the current state is
    // sent again.
    ApplyRenderState(-1);
}

// The environment map lightening what is there.
void GtGlideScreen::LightenPass(GtGlideTexture* env, Vertex* g, const GtVertex* const* v)
{
    // With an environment map this runs for each triangle on a single unit, so such triangles bind
    // and set their state afresh every time.
    run.valid = false;
    if (!BindCounted(env, 0, true))
        return;
    SetCoords(g, v, 0, env, true);
    const int local = Local();
    Cache::ColorCombine(FnScaleOther, FactorOne, local, OtherTexture, false);
    Cache::AlphaCombine(FnZero, FactorOne, local, OtherTexture, false);
    // Bright places gain less than dark ones: a map value of 0.5 lifts 0.8 to 0.9 but 0.2 to 0.6.
    Cache::BlendFunction(BlendOneMinusDstColour, BlendOne, BlendZero, BlendZero);
    Cache::DepthFunction(CmpLessEqual);
    Cache::DepthMask(false);
    grDrawTriangle(&g[0], &g[1], &g[2]);
    CountTriangle();
    ApplyRenderState(-1);
}

// Draws untextured with the material's colours and blend mode and under the current depth state,
// so wireframe edges are hidden and fogged as the triangles would be.
void GtGlideScreen::RenderLine(const GtVertex* a, const GtVertex* b)
{
    if (!open || !a || !b)
        return;
    Vertex g[2] = {Prepare(a), Prepare(b)};
    SetLocalColor(a);
    const int mode = BlendMode(material.alpha);
    const int local = Local();
    Cache::ColorCombine(FnLocal, FactorLocal, local, OtherConstant, false);
    Cache::AlphaCombine(mode == GT_ALPHA_NONE || mode == 4 ? FnZero : FnLocal, FactorLocal, local, OtherConstant,
                        false);
    SetBlend(mode);
    grDrawLine(&g[0], &g[1]);
}

void GtGlideScreen::DrawLine(const GtVertex* a, const GtVertex* b, const EkColorFltA* color)
{
    if (!open || !a || !b)
        return;
    // Only position, w and colour are filled in, as the combine settings below use no texture.
    Vertex g[2];
    const GtVertex* v[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        g[i].x = Snap(v[i]->x);
        g[i].y = Snap(v[i]->y);
        g[i].oow = v[i]->w;
        const bool second = v[i]->projected;
        // Projected vertices have w multiplied into their colours; the others only need scaling to
        // 0..255.
        const float k = second ? 255.0f / v[i]->w : 255.0f;
        g[i].r = (second ? v[i]->rw : v[i]->r) * k;
        g[i].g = (second ? v[i]->gw : v[i]->g) * k;
        g[i].b = (second ? v[i]->bw : v[i]->b) * k;
        g[i].a = (second ? v[i]->aw : v[i]->a) * k;
    }
    int local = LocalIterated;
    if (color) {
        Cache::ConstantColor(PackBgra(color->r, color->g, color->b, color->a));
        local = LocalConstant;
    }
    Cache::ColorCombine(FnLocal, FactorLocal, local, OtherConstant, false);
    Cache::AlphaCombine(FnLocal, FactorLocal, local, OtherConstant, false);
    Cache::BlendFunction(BlendSrcAlpha, BlendOneMinusSrcAlpha, BlendZero, BlendZero);
    // The line ignores the material and the depth already there: it is blended by alpha, drawn
    // over everything and leaves its own depth behind. The render state is restored after the
    // draw.
    Cache::DepthFunction(CmpAlways);
    Cache::DepthMask(true);
    grDrawLine(&g[0], &g[1]);
    ApplyRenderState(-1);
}

void GtGlideScreen::DrawPoint(const GtVertex* v, const EkColorFltA* color)
{
    // Points outside the screen are dropped. The test is written as a negated whole so that a NaN
    // coordinate, which fails every comparison, is dropped too. At a width of 640, x = 639 is
    // drawn and x = 640 is not.
    if (!open || !v || !(v->x >= 0.0f && v->x < fwidth && v->y >= 0.0f && v->y < fheight))
        return;
    Vertex g;
    g.x = Snap(v->x);
    g.y = Snap(v->y);
    g.oow = v->w;
    // Without a colour the point takes the vertex's own.
    if (color)
        Cache::ConstantColor(PackBgra(color->r, color->g, color->b, color->a));
    else
        Cache::ConstantColor(PackBgra(v->r, v->g, v->b, v->a));
    Cache::ColorCombine(FnLocal, FactorLocal, LocalConstant, OtherConstant, false);
    Cache::AlphaCombine(FnLocal, FactorLocal, LocalConstant, OtherConstant, false);
    Cache::BlendFunction(BlendSrcAlpha, BlendOneMinusSrcAlpha, BlendZero, BlendZero);
    Cache::DepthFunction(CmpAlways);
    Cache::DepthMask(true);
    grDrawPoint(&g);
    ApplyRenderState(-1);
}
