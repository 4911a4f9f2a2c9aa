// The Direct3D device: render and texture-stage states turned into a
// rasterizer state, pretransformed vertex lists, clears and scenes.
#include "platform/d3d/D3dInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pl::d3d {
namespace {

using raster::AlphaOp;
using raster::Blend;
using raster::ColourOp;

// BuildState calls this only while alpha blending is enabled; a value outside the listed cases
// counts as One.
Blend ToBlend(uint32_t v)
{
    switch (v) {
    case BlendZero: return Blend::Zero;
    case BlendOne: return Blend::One;
    case BlendSrcColor: return Blend::SrcColour;
    case BlendInvSrcColor: return Blend::OneMinusSrcColour;
    case BlendSrcAlpha: return Blend::SrcAlpha;
    case BlendInvSrcAlpha: return Blend::OneMinusSrcAlpha;
    case BlendDestAlpha: return Blend::DstAlpha;
    case BlendInvDestAlpha: return Blend::OneMinusDstAlpha;
    case BlendDestColor: return Blend::DstColour;
    case BlendInvDestColor: return Blend::OneMinusDstColour;
    default: return Blend::One;
    }
}

// The cast relies on raster::Compare listing its tests in the same order as the Cmp values, one
// lower: a value of 4 becomes Compare(3). Anything out of range passes as Always.
raster::Compare ToCompare(uint32_t v)
{
    return v >= CmpNever && v <= CmpAlways ? raster::Compare(v - 1) : raster::Compare::Always;
}

// What a stage operation yields from its two arguments: 0 nothing,
// 1 the diffuse colour, 2 the texture, 3 their product.
int StageResult(uint32_t op, uint32_t arg1, uint32_t arg2)
{
    // The low four bits of an argument name its source. Anything but the texture counts as
    // diffuse, which holds for the current colour too, since in stage 0 that is the diffuse
    // colour.
    auto operand = [](uint32_t arg) { return (arg & 0xf) == kTaTexture ? 2 : 1; };
    switch (op) {
    case kTopSelectArg1: return operand(arg1);
    case kTopSelectArg2: return operand(arg2);
    case kTopModulate: {
        const int a = operand(arg1), b = operand(arg2);
        // Operands are only 1 or 2, so unequal ones are one texture and one diffuse, in either
        // order.
        return a == b ? a : 3;
    }
    default: return 1;
    }
}

// Byte offsets within one vertex. The stride starts at 16 for the four position floats, and a
// diffuse of -1 means the vertices carry no colour.
struct Layout {
    uint32_t stride = 16;
    int diffuse = -1;
    int tex = -1;
    uint32_t sets = 0;
};

// Adds up the components in the fixed order of the vertex format: position, diffuse, specular,
// texture coordinates. With diffuse and one coordinate set, diffuse is 16, tex is 20 and the
// stride 28; a specular colour moves tex to 24 and the stride to 32.
bool ReadLayout(uint32_t fvf, Layout& l)
{
    if ((fvf & 0xe) != kFvfXyzRhw)
        return false;
    if (fvf & kFvfDiffuse) {
        l.diffuse = int(l.stride);
        l.stride += 4;
    }
    // The specular colour is never read, but its four bytes must be counted or the texture
    // coordinates would be read from the wrong place.
    if (fvf & kFvfSpecular)
        l.stride += 4;
    l.sets = (fvf & kFvfTexCountMask) >> kFvfTexCountShift;
    if (l.sets > 8)
        return false;
    // Set even when there are no coordinate sets, so a reader must compare its set number with
    // sets before using it.
    l.tex = int(l.stride);
    l.stride += 8 * l.sets;
    return true;
}

// Copies the bytes because a caller's vertex data need not be aligned for a float.
float ReadFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

} // namespace

// Holds a reference on the DirectDraw object and on the target until the destructor. Being in
// dd->devices is what lets the DirectDraw object's submit, wait and finish calls reach this
// device.
DeviceImpl::DeviceImpl(DirectDrawImpl* d, SurfaceImpl* t) : dd(d), target(t)
{
    dd->AddRef();
    target->AddRef();
    dd->devices.push_back(this);
    rasterizer.SetThreads(System::Get().rasterThreads);
    // Decided once, from the depth buffer the target has now. One attached later does not turn the
    // test on; that takes a SetRenderState call.
    renderStates[RsZEnable] = target->zbuffer ? kZbTrue : kZbFalse;
    renderStates[RsShadeMode] = kShadeGouraud;
    renderStates[RsZWriteEnable] = 1;
    renderStates[RsSrcBlend] = BlendOne;
    renderStates[RsDestBlend] = BlendZero;
    renderStates[RsCullMode] = kCullCcw;
    renderStates[RsZFunc] = CmpLessEqual;
    renderStates[RsLighting] = 1;
    // Stage 0 starts as texture times diffuse with the texture's alpha; the later stages start
    // disabled.
    for (uint32_t s = 0; s < kMaxStages; ++s) {
        uint32_t* st = stageStates[s];
        st[TssColorOp] = s == 0 ? kTopModulate : kTopDisable;
        st[TssColorArg1] = kTaTexture;
        st[TssColorArg2] = kTaCurrent;
        st[TssAlphaOp] = s == 0 ? kTopSelectArg1 : kTopDisable;
        st[TssAlphaArg1] = kTaTexture;
        st[TssAlphaArg2] = kTaCurrent;
        st[TssTexCoordIndex] = s;
        st[TssAddressU] = st[TssAddressV] = kTaddressWrap;
        st[TssMagFilter] = kTfgPoint;
        st[TssMinFilter] = kTfnPoint;
        st[TssMipFilter] = kTfpNone;
    }
    viewport.width = target->width;
    viewport.height = target->height;
}

// The rasterizer is flushed first, while the textures and buffers it may still be drawing with are
// referenced. The DirectDraw object goes last, because its device list is needed here and this may
// be its final reference.
DeviceImpl::~DeviceImpl()
{
    rasterizer.Flush();
    auto& list = dd->devices;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    for (SurfaceImpl*& t : textures)
        if (t) {
            t->Release();
            t = nullptr;
        }
    target->Release();
    dd->Release();
}

// Reached through DirectDrawImpl::DepthWritten, which tells each device; those drawing with
// another depth buffer ignore it.
void DeviceImpl::DepthWritten(const SurfaceImpl* zbuffer)
{
    if (target->zbuffer == zbuffer)
        rasterizer.DepthChanged();
}

Result DeviceImpl::GetCaps(DeviceDesc* desc)
{
    if (!desc)
        return kErrInvalidParams;
    *desc = DeviceDesc();
    desc->triangleRasterCaps = dd->config.zBias ? kRasterZBias : 0u;
    desc->textureCaps = kTexturePow2;
    desc->maxTextureWidth = desc->maxTextureHeight = 2048;
    // One stage is all that BuildState turns into rasterizer state.
    desc->maxTextureStages = 1;
    desc->fvfCaps = 8;
    return kOk;
}

Result DeviceImpl::EnumTextureFormats(TextureFormatCallback callback, void* user)
{
    if (!callback)
        return kErrInvalidParams;
    // The formats are copied, so the pointer given to the callback is good only until this call
    // returns. A callback that returns false ends the list early, and the result is still kOk.
    const std::vector<PixelFormat> formats = dd->config.textureFormats;
    for (const PixelFormat& f : formats)
        if (!callback(&f, user))
            break;
    return kOk;
}

// The value is stored unchecked; odd blend and compare values are settled by ToBlend and ToCompare
// when the state is built. The trace comes before the checks, so refused calls are recorded too.
Result DeviceImpl::SetRenderState(RenderState state, uint32_t value)
{
    System::Get().Trace(TraceCall::RenderState, state, value);
    if (state >= kRenderStateCount)
        return kErrInvalidParams;
    // Only a real change asks for a rebuild, so repeating a setting costs next to nothing at the
    // next draw.
    if (renderStates[state] != value)
        dirty = true;
    renderStates[state] = value;
    return kOk;
}

Result DeviceImpl::GetRenderState(RenderState state, uint32_t* value)
{
    if (state >= kRenderStateCount || !value)
        return kErrInvalidParams;
    *value = renderStates[state];
    return kOk;
}

// Each stage below kMaxStages keeps its values and can be read back, but drawing looks at stage 0
// alone.
Result DeviceImpl::SetTextureStageState(uint32_t stage, StageState state, uint32_t value)
{
    System::Get().Trace(TraceCall::StageState, stage, state, value);
    if (stage >= kMaxStages || state >= kStageStateCount)
        return kErrInvalidParams;
    if (stageStates[stage][state] != value)
        dirty = true;
    stageStates[stage][state] = value;
    return kOk;
}

Result DeviceImpl::GetTextureStageState(uint32_t stage, StageState state, uint32_t* value)
{
    if (stage >= kMaxStages || state >= kStageStateCount || !value)
        return kErrInvalidParams;
    *value = stageStates[stage][state];
    return kOk;
}

// Binds a texture of the same DirectDraw object, or unbinds the stage when given null. The device
// holds a reference for as long as the texture is bound.
Result DeviceImpl::SetTexture(uint32_t stage, Surface* texture)
{
    auto* t = static_cast<SurfaceImpl*>(texture);
    System::Get().Trace(TraceCall::Texture, stage, t ? t->serial : 0);
    if (stage >= kMaxStages || (t && (t->kind != SurfaceImpl::Kind::Texture || t->dd != dd)))
        return kErrInvalidParams;
    // The new reference is taken before the old one is dropped. Binding the texture that is
    // already bound could otherwise free it, if the device held the last reference.
    if (t)
        t->AddRef();
    if (textures[stage])
        textures[stage]->Release();
    textures[stage] = t;
    dirty = true;
    return kOk;
}

Result DeviceImpl::SetViewport(const Viewport* v)
{
    System::Get().Trace(TraceCall::Viewport, v ? v->width : 0, v ? v->height : 0);
    // The position is checked first so that the unsigned subtractions cannot wrap. On a target 640
    // wide, x = 600 allows a width of 40 but not 41. The negated depth test also refuses NaN.
    if (!v || v->x > target->width || v->y > target->height || v->width > target->width - v->x ||
        v->height > target->height - v->y || !(v->minZ <= v->maxZ))
        return kErrInvalidParams;
    if (System::Get().TakeFault(Fault::Viewport))
        return kErrGeneric;
    viewport = *v;
    dirty = true;
    return kOk;
}

// Scenes do not nest, and a failed call leaves the device outside a scene, so EndScene must not
// follow it.
Result DeviceImpl::BeginScene()
{
    System::Get().Trace(TraceCall::BeginScene);
    if (inScene)
        return kErrSceneInScene;
    if (System::Get().TakeFault(Fault::BeginScene))
        return kErrGeneric;
    inScene = true;
    return kOk;
}

// Only ends the scene; it neither submits nor waits for the drawing recorded so far.
Result DeviceImpl::EndScene()
{
    System::Get().Trace(TraceCall::EndScene);
    if (!inScene)
        return kErrSceneNotInScene;
    inScene = false;
    return kOk;
}

// Brings the rasterizer up to date with the texture, states and target before a draw or clear.
// Callers check for lost surfaces first.
void DeviceImpl::Prepare()
{
    const raster::Texture* tex = textures[0] ? textures[0]->Decoded() : nullptr;
    const uint64_t stamp = textures[0] ? textures[0]->decodedStamp : 0;
    // The texels can change without any Set call on the device, so the pointer and the stamp are
    // compared at each draw.
    if (tex != boundTexture || stamp != boundStamp)
        dirty = true;
    boundTexture = tex;
    boundStamp = stamp;
    // The state first: a new target makes the rasterizer prepare its state
    // again, and the state it holds may still name a texture released since.
    if (dirty)
        BuildState();
    SurfaceImpl* z = target->zbuffer;
    const uint16_t* zdata = z ? z->depth.data() : nullptr;
    // A non-null boundColour shows that a full target was set before, so with the same depth
    // buffer only the colour pointer needs changing. The first call, or a change of depth buffer,
    // takes the other branch.
    if (zdata == boundDepth && boundColour && target->argb.data() != boundColour) {
        // A flip: the frame before goes on drawing into its own buffer.
        rasterizer.SetColourBuffer(target->argb.data());
        boundColour = target->argb.data();
    } else if (target->argb.data() != boundColour || zdata != boundDepth) {
        raster::Target t;
        t.colour = target->argb.data();
        t.colourPitch = int(target->width);
        t.depth = z ? z->depth.data() : nullptr;
        t.depthPitch = int(target->width);
        t.width = int(target->width);
        t.height = int(target->height);
        rasterizer.SetTarget(t);
        boundColour = target->argb.data();
        boundDepth = zdata;
    }
}

// Starts from a default RasterState, so whatever is not set below, such as blending or depth when
// they are off, falls back to its default and nothing lingers from the last state.
void DeviceImpl::BuildState()
{
    raster::RasterState s;
    const uint32_t* st = stageStates[0];
    int colour = 1, alpha = 1;
    // A disabled colour operation switches off the whole stage, alpha included, and leaves plain
    // diffuse. The device's initial settings give colour 3 and alpha 2.
    if (st[TssColorOp] != kTopDisable) {
        colour = StageResult(st[TssColorOp], st[TssColorArg1], st[TssColorArg2]);
        alpha = st[TssAlphaOp] == kTopDisable ? 1 : StageResult(st[TssAlphaOp], st[TssAlphaArg1], st[TssAlphaArg2]);
    }
    const bool usable = boundTexture && boundTexture->levelCount > 0;
    // Results 2 and 3 are the ones that need a texel. A missing texture or one without levels
    // leaves the sampler unset.
    if ((colour >= 2 || alpha >= 2) && usable) {
        raster::Sampler& sm = s.sampler[0];
        sm.texture = boundTexture;
        // One flag serves both directions, so linear filtering asked for in either magnifying or
        // minifying applies to both.
        sm.bilinear = st[TssMagFilter] == kTfgLinear || st[TssMinFilter] == kTfnLinear;
        sm.mipmap = st[TssMipFilter] != kTfpNone && boundTexture->levelCount > 1;
        sm.clampS = st[TssAddressU] == kTaddressClamp;
        sm.clampT = st[TssAddressV] == kTaddressClamp;
        s.texOp = raster::TexOp::Stage0;
    }
    // Indexed by the numbers StageResult returns, so the order of the entries must follow them.
    static const ColourOp kColour[] = {ColourOp::Zero, ColourOp::Colour, ColourOp::Texture, ColourOp::Modulate};
    static const AlphaOp kAlpha[] = {AlphaOp::Zero, AlphaOp::Colour, AlphaOp::Texture, AlphaOp::Modulate};
    s.colourOp = kColour[colour];
    s.alphaOp = kAlpha[alpha];
    if (renderStates[RsAlphaBlendEnable]) {
        s.srcBlend = ToBlend(renderStates[RsSrcBlend]);
        s.dstBlend = ToBlend(renderStates[RsDestBlend]);
    }
    // The depth state may be on while the target has no depth buffer; both are needed before the
    // rasterizer is told to test.
    if (renderStates[RsZEnable] && target->zbuffer) {
        s.depthMode = raster::DepthMode::ZBuffer;
        s.depthCompare = ToCompare(renderStates[RsZFunc]);
        s.depthWrite = renderStates[RsZWriteEnable] != 0;
    }
    s.clipX0 = int(viewport.x);
    s.clipY0 = int(viewport.y);
    // The right and bottom edges lie one past the last pixel: x = 0 with a width of 640 gives 640.
    s.clipX1 = int(viewport.x + viewport.width);
    s.clipY1 = int(viewport.y + viewport.height);
    // Settings that went and came back between two draws (a material's
    // passes set the blend and put it back) leave the same state: preparing
    // it again would cost every tile it touches a switch. The same texture
    // pointer over other texels, or over another surface, is prepared again.
    const uint32_t serial = textures[0] ? textures[0]->serial : 0;
    // Until statePrepared is set, the state is handed over even if it equals what the rasterizer
    // started with.
    if (!statePrepared || serial != preparedSerial || boundStamp != preparedStamp || s != rasterizer.GetState()) {
        rasterizer.SetState(s);
        statePrepared = true;
        preparedSerial = serial;
        preparedStamp = boundStamp;
    }
    dirty = false;
}

// Checks the arguments, the scene and the surfaces before touching the rasterizer, then converts
// the vertices one by one. The count is of vertices, not primitives, and an incomplete last
// primitive is dropped: 7 vertices in a triangle list draw two triangles.
Result DeviceImpl::DrawPrimitive(PrimitiveType type, uint32_t fvf, const void* vertices, uint32_t count, uint32_t)
{
    System::Get().Trace(TraceCall::Draw, type, count, fvf, vertices);
    Layout layout;
    if (!vertices || count > kMaxPrimitiveVertices || !ReadLayout(fvf, layout) ||
        (type != PtPointList && type != PtLineList && type != PtTriangleList))
        return kErrInvalidParams;
    if (!inScene)
        return kErrSceneNotInScene;
    if (target->lost || (target->zbuffer && target->zbuffer->lost))
        return kErrSurfaceLost;
    Prepare();

    // A Z bias lifts a primitive towards the viewer, whichever way the
    // depth test counts nearer.
    float bias = float(std::min<uint32_t>(renderStates[RsZBias], 16)) / 65535.0f;
    const uint32_t zf = renderStates[RsZFunc];
    // One step of bias is 1/65535, a single unit of 16-bit depth, and 16 steps are the most. A
    // bias of 2 under CmpLessEqual moves 0.5 to about 0.49997. Tests that have no nearer side get
    // no bias.
    if (zf == CmpLess || zf == CmpLessEqual)
        bias = -bias;
    else if (zf != CmpGreater && zf != CmpGreaterEqual)
        bias = 0;
    // The low half holds the number of the coordinate set; the upper half carries flags in
    // Direct3D and is masked off.
    const uint32_t set = stageStates[0][TssTexCoordIndex] & 0xffff;
    const bool flat = renderStates[RsShadeMode] == kShadeFlat;
    const uint8_t* base = static_cast<const uint8_t*>(vertices);
    auto convert = [&](uint32_t i) {
        // Widened before multiplying so that a large index times the stride cannot overflow 32
        // bits.
        const uint8_t* p = base + size_t(i) * layout.stride;
        raster::Vertex v;
        // Direct3D of this kind puts pixel centres on whole coordinates; the half moves them to
        // the middle of the pixel.
        v.x = ReadFloat(p) + 0.5f;
        v.y = ReadFloat(p + 4) + 0.5f;
        const float z = ReadFloat(p + 8) + bias;
        // Clamped after the bias, which can push a depth at either end out of the 0 to 1 range.
        // NaN becomes 0.
        v.z = z > 0 ? (z < 1 ? z : 1) : 0;
        v.oow = ReadFloat(p + 12);
        // Vertices without a colour count as opaque white, so modulating leaves the texture as it
        // is.
        uint32_t c = 0xffffffff;
        if (layout.diffuse >= 0)
            std::memcpy(&c, p + layout.diffuse, 4);
        // The colour is packed as alpha, red, green, blue from the top byte down: 0x80ff4000 gives
        // 128, 255, 64 and 0.
        v.a = float(c >> 24);
        v.r = float((c >> 16) & 0xff);
        v.g = float((c >> 8) & 0xff);
        v.b = float(c & 0xff);
        if (set < layout.sets) {
            // Coordinates divided by w change linearly across the screen, so they are stored
            // multiplied by oow: 0.5 with an oow of 0.25 becomes 0.125.
            v.s[0] = ReadFloat(p + layout.tex + 8 * set) * v.oow;
            v.t[0] = ReadFloat(p + layout.tex + 8 * set + 4) * v.oow;
        }
        return v;
    };
    // Flat shading takes the first vertex's colour, alpha included, for the whole primitive.
    auto flatten = [](raster::Vertex* v, int n) {
        for (int k = 1; k < n; ++k) {
            v[k].r = v[0].r;
            v[k].g = v[0].g;
            v[k].b = v[0].b;
            v[k].a = v[0].a;
        }
    };
    const uint32_t cull = renderStates[RsCullMode];
    switch (type) {
    case PtPointList:
        for (uint32_t i = 0; i < count; ++i)
            rasterizer.DrawPoint(convert(i));
        break;
    case PtLineList:
        for (uint32_t i = 0; i + 1 < count; i += 2) {
            raster::Vertex v[2] = {convert(i), convert(i + 1)};
            if (flat)
                flatten(v, 2);
            rasterizer.DrawLine(v[0], v[1]);
        }
        break;
    // The check at the top leaves triangle lists as the only type that gets here.
    default:
        for (uint32_t i = 0; i + 2 < count; i += 3) {
            raster::Vertex v[3] = {convert(i), convert(i + 1), convert(i + 2)};
            // With y downwards a positive area turns clockwise on the screen.
            const float area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
            // The corners (0,0), (10,0), (0,10) give an area of 100, so they are dropped under
            // kCullCw and kept under kCullCcw. A zero area is never culled here.
            if ((cull == kCullCw && area > 0) || (cull == kCullCcw && area < 0))
                continue;
            if (flat)
                flatten(v, 3);
            rasterizer.DrawTriangle(v[0], v[1], v[2]);
        }
        break;
    }
    return kOk;
}

// Unlike DrawPrimitive, this needs no open scene. Without rectangles it clears the viewport.
Result DeviceImpl::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t colour, float z, uint32_t)
{
    System::Get().Trace(TraceCall::Clear, flags, colour, count);
    if ((count && !rects) || !(flags & (kClearTarget | kClearZBuffer)))
        return kErrInvalidParams;
    if ((flags & kClearZBuffer) && !target->zbuffer)
        return kErrZBufferNotPresent;
    if (target->lost || (target->zbuffer && target->zbuffer->lost))
        return kErrSurfaceLost;
    // Needed even for a plain clear: after a flip the target has another colour buffer, and this
    // is what points the rasterizer at it.
    Prepare();
    const float zc = z > 0 ? (z < 1 ? z : 1) : 0;
    // Rounds to the nearest 16-bit depth: 0.5 becomes 32768, and 1 becomes 65535.5, which the cast
    // cuts to 65535.
    const uint16_t zv = uint16_t(zc * 65535.0f + 0.5f);
    const Rect whole = {int32_t(viewport.x), int32_t(viewport.y), int32_t(viewport.x + viewport.width),
                        int32_t(viewport.y + viewport.height)};
    const uint32_t n = count ? count : 1;
    for (uint32_t i = 0; i < n; ++i) {
        const Rect& r = count ? rects[i] : whole;
        if (flags & kClearTarget)
            rasterizer.ClearColour(colour, r.left, r.top, r.right, r.bottom);
        if (flags & kClearZBuffer)
            rasterizer.ClearDepth(zv, r.left, r.top, r.right, r.bottom);
    }
    return kOk;
}

} // namespace pl::d3d
