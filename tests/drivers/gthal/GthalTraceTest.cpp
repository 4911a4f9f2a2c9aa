// The device calls the screen makes: state caching, buffer flushes,
// multi-pass materials, vertex conversion and statistics.
#include "GthalTestUtil.h"

using namespace pl::d3d;

using GthalTrace = HalTest;

namespace {

// The value of a render state at each draw, replayed from a trace that
// began with the device (initial: the device's default).
std::vector<uint32_t> AtDraws(const Trace& trace, uint32_t state, uint32_t initial)
{
    std::vector<uint32_t> out;
    uint32_t value = initial;
    for (const Trace::Call& c : trace.calls) {
        if (c.call.kind == TraceCall::RenderState && c.call.a == state)
            value = c.call.b;
        if (c.call.kind == TraceCall::Draw)
            out.push_back(value);
    }
    return out;
}

// The same for a stage-0 state, and for the bound texture's serial.
std::vector<uint32_t> StageAtDraws(const Trace& trace, uint32_t state, uint32_t initial)
{
    std::vector<uint32_t> out;
    uint32_t value = initial;
    for (const Trace::Call& c : trace.calls) {
        if (c.call.kind == TraceCall::StageState && c.call.a == 0 && c.call.b == state)
            value = c.call.c;
        if (c.call.kind == TraceCall::Draw)
            out.push_back(value);
    }
    return out;
}

std::vector<uint32_t> TexturesAtDraws(const Trace& trace)
{
    std::vector<uint32_t> out;
    uint32_t value = 0;
    for (const Trace::Call& c : trace.calls) {
        if (c.call.kind == TraceCall::Texture && c.call.a == 0)
            value = c.call.b;
        if (c.call.kind == TraceCall::Draw)
            out.push_back(value);
    }
    return out;
}

uint32_t Serial(GtTexture* t) { return static_cast<GtD3DTexture*>(t->driverData)->surface->GetSerial(); }

} // namespace

TEST_F(GthalTrace, TrianglesThenAPointAreTwoDraws)
{
    ASSERT_TRUE(OpenScreen());
    Material(nullptr);
    Trace trace;
    Triangle(10);
    Triangle(40);
    EXPECT_TRUE(trace.Draws().empty());
    EkColorFltA red{1, 0, 0, 1};
    GtVertex p = scenes::MakeVertex(5, 5, 0, 0, 0);
    screen->DrawPoint(&p, &red);
    EXPECT_EQ(trace.Draws(), std::vector<uint32_t>{6});
    EXPECT_EQ(trace.Of(TraceCall::Draw)[0].call.a, uint32_t(PtTriangleList));
    EXPECT_EQ(trace.Of(TraceCall::Draw)[0].call.c, 0x344u);
    EXPECT_EQ(screen->GetVertexCount(), 1);
    GtVertex q = scenes::MakeVertex(9, 9, 0, 0, 0);
    screen->DrawPoint(&q, &red);
    screen->DrawLine(&p, &q, &red);
    EXPECT_EQ(trace.Draws(), (std::vector<uint32_t>{6, 2}));
    EXPECT_EQ(trace.Of(TraceCall::Draw)[1].call.a, uint32_t(PtPointList));
    screen->ScreenFlip();
    EXPECT_EQ(trace.Draws(), (std::vector<uint32_t>{6, 2, 2}));
    EXPECT_EQ(trace.Of(TraceCall::Draw)[2].call.a, uint32_t(PtLineList));
}

TEST_F(GthalTrace, FullBufferIsDrawn)
{
    ASSERT_TRUE(OpenScreen());
    Material(nullptr);
    Trace trace;
    for (int i = 0; i < 1025; ++i)
        Triangle(float(i % 600), 10);
    EXPECT_EQ(trace.Draws(), std::vector<uint32_t>{3072});
    EXPECT_EQ(screen->GetVertexCount(), 3);
    screen->ClearZ(0, 0, 10, 10);   // draws what is buffered first
    EXPECT_EQ(trace.Draws(), (std::vector<uint32_t>{3072, 3}));
    EXPECT_EQ(trace.calls.back().call.kind, TraceCall::Clear);
}

// States are set once; setting them again makes no device call.
TEST_F(GthalTrace, StatesAreCached)
{
    ASSERT_TRUE(OpenScreen());
    scenes::MemTexture* t = Texture(8, 8, GT_FMT_RGB565, 0xffffffff);
    Trace trace;
    for (int i = 0; i < 3; ++i) {
        screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
        Material(t, GT_ALPHA_BLEND, false);
        Triangle();
    }
    EXPECT_EQ(trace.RenderStates(RsZFunc), std::vector<uint32_t>{CmpGreaterEqual});
    EXPECT_TRUE(trace.RenderStates(RsZWriteEnable).empty());   // on already
    EXPECT_EQ(trace.RenderStates(RsAlphaBlendEnable), std::vector<uint32_t>{1});
    EXPECT_EQ(trace.RenderStates(RsShadeMode), std::vector<uint32_t>{kShadeFlat});
    EXPECT_TRUE(trace.Draws().empty());
    screen->FlushPrimitives(false);
    EXPECT_EQ(trace.Draws(), std::vector<uint32_t>{9});
    EXPECT_EQ(trace.Of(TraceCall::Texture).size(), 1u);
    // A flush without restore leaves the pass's states: the next is cheap.
    trace.Clear();
    Triangle();
    screen->FlushPrimitives(false);
    EXPECT_EQ(trace.calls.size(), 1u);
    // Render states 2 and 4 switch the compare to always.
    trace.Clear();
    screen->SetRenderState(GT_RS_NONE);
    screen->SetRenderState(GT_RS_ZWRITE);
    screen->SetRenderState(GT_RS_ZTEST);
    EXPECT_EQ(trace.RenderStates(RsZFunc), (std::vector<uint32_t>{CmpAlways, CmpGreaterEqual}));
    EXPECT_EQ(trace.RenderStates(RsZWriteEnable), (std::vector<uint32_t>{0, 1, 0}));
}

// Changing a state draws what was buffered under the old one first.
TEST_F(GthalTrace, StateChangesFlushFirst)
{
    ASSERT_TRUE(OpenScreen());
    Material(nullptr);
    Trace trace;
    Triangle();
    Material(nullptr, GT_ALPHA_BLEND);
    ASSERT_GE(trace.calls.size(), 4u);
    EXPECT_EQ(trace.calls[0].call.kind, TraceCall::Draw);
    EXPECT_EQ(trace.RenderStates(RsAlphaBlendEnable), std::vector<uint32_t>{1});
    EXPECT_EQ(trace.RenderStates(RsSrcBlend), std::vector<uint32_t>{BlendSrcAlpha});
    EXPECT_EQ(trace.RenderStates(RsDestBlend), std::vector<uint32_t>{BlendInvSrcAlpha});
    struct Case {
        GT_ALPHA mode;
        uint32_t src, dst;
    } cases[] = {
        {GT_ALPHA_ADD, BlendInvDestColor, BlendOne},
        {GT_ALPHA_MULTIPLY, BlendZero, BlendSrcColor},
        {GT_ALPHA(4), BlendSrcAlpha, BlendInvSrcAlpha},
    };
    for (const Case& c : cases) {
        trace.Clear();
        Triangle();
        Material(nullptr, c.mode);
        EXPECT_EQ(trace.Draws(), std::vector<uint32_t>{3}) << c.mode;
        EXPECT_EQ(AtDraws(trace, RsSrcBlend, 0).size(), 1u);
        EXPECT_EQ(trace.RenderStates(RsSrcBlend), std::vector<uint32_t>{c.src}) << c.mode;
        EXPECT_EQ(trace.RenderStates(RsDestBlend), std::vector<uint32_t>{c.dst}) << c.mode;
        EXPECT_TRUE(trace.RenderStates(RsAlphaBlendEnable).empty());
    }
    trace.Clear();
    Triangle();
    Material(nullptr, GT_ALPHA_NONE, false);
    EXPECT_EQ(trace.Draws(), std::vector<uint32_t>{3});
    EXPECT_EQ(trace.RenderStates(RsAlphaBlendEnable), std::vector<uint32_t>{0});
    EXPECT_EQ(trace.RenderStates(RsShadeMode), std::vector<uint32_t>{kShadeFlat});
    trace.Clear();
    Triangle();
    screen->ApplyFilter(false);
    EXPECT_EQ(trace.Draws(), std::vector<uint32_t>{3});
}

// A texture and an environment map: two draws of the same vertices, the
// second additive with the second coordinate set and more depth bias; the
// flush started by SetMaterial restores the blend and stage states.
TEST_F(GthalTrace, TwoPassMaterial)
{
    AdapterConfig a = DefaultAdapter();
    a.zBias = true;
    SetAdapters({a});
    Trace trace;
    ASSERT_TRUE(OpenScreen());
    ASSERT_TRUE(screen->HasDepthBias());
    scenes::MemTexture* t = Texture(8, 8, GT_FMT_RGB565, 0xff808080);
    scenes::MemTexture* env = Texture(8, 8, GT_FMT_RGB565, 0xff204060);
    Material(t, GT_ALPHA_NONE, true, env);
    ASSERT_NE(screen->GetPending(1), nullptr);
    Triangle();
    Triangle(50);
    const size_t before = trace.Draws().size();
    Material(nullptr);
    ASSERT_EQ(trace.Draws().size(), before + 2);
    EXPECT_EQ(trace.Draws(), (std::vector<uint32_t>{6, 6}));
    EXPECT_EQ(AtDraws(trace, RsAlphaBlendEnable, 0), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(AtDraws(trace, RsSrcBlend, BlendOne)[1], uint32_t(BlendInvDestColor));
    EXPECT_EQ(AtDraws(trace, RsDestBlend, BlendZero)[1], uint32_t(BlendOne));
    EXPECT_EQ(AtDraws(trace, RsZBias, 0), (std::vector<uint32_t>{5, 10}));
    EXPECT_EQ(StageAtDraws(trace, TssTexCoordIndex, 0), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(StageAtDraws(trace, TssColorOp, kTopModulate), (std::vector<uint32_t>{kTopModulate, kTopModulate}));
    EXPECT_EQ(TexturesAtDraws(trace), (std::vector<uint32_t>{Serial(t), Serial(env)}));
    // Restored: blending off and the factors, colour operation and blend mode as before.
    EXPECT_EQ(trace.RenderStates(RsAlphaBlendEnable).back(), 0u);
    EXPECT_EQ(trace.RenderStates(RsSrcBlend).back(), uint32_t(BlendOne));
    EXPECT_EQ(trace.RenderStates(RsDestBlend).back(), uint32_t(BlendZero));
    EXPECT_EQ(trace.StageStates(TssColorOp).back(), kTopDisable);   // the untextured material's own
    EXPECT_EQ(screen->GetBlendMode(), GT_ALPHA_NONE);
    EXPECT_EQ(screen->GetPending(0), nullptr);
    EXPECT_EQ(trace.Of(TraceCall::Texture).back().call.b, 0u);
}

// A second texture is a pass of its own between texture and environment map.
TEST_F(GthalTrace, ThreePassMaterialUsesEachSlotsCoordinates)
{
    ASSERT_TRUE(OpenScreen());
    scenes::MemTexture* t = Texture(8, 8, GT_FMT_RGB565, 0xff808080);
    scenes::MemTexture* second = Texture(8, 8, GT_FMT_RGB565, 0xff808080);
    scenes::MemTexture* env = Texture(8, 8, GT_FMT_RGB565, 0xff808080);
    Material(t, GT_ALPHA_BLEND, true, env, second);
    GtVertex v[3] = {scenes::MakeVertex(0, 0, 1, 1, 1), scenes::MakeVertex(10, 0, 1, 1, 1),
                     scenes::MakeVertex(0, 10, 1, 1, 1)};
    for (int i = 0; i < 3; ++i) {
        scenes::SetTex(v[i], 0.1f, 0.2f, 1);
        scenes::SetTex(v[i], 0.3f, 0.4f, 2);
        scenes::SetTex(v[i], 0.5f, 0.75f, 3);
    }
    Trace trace;
    screen->RenderTriangle(&v[0], &v[1], &v[2]);
    screen->FlushPrimitives(true);
    const auto draws = trace.Of(TraceCall::Draw);
    ASSERT_EQ(draws.size(), 3u);
    const GtD3DScreen::Vertex& d = draws[0].vertices[0];
    EXPECT_FLOAT_EQ(d.uv[0], 0.1f);
    EXPECT_FLOAT_EQ(d.uv[1], 0.2f);
    EXPECT_FLOAT_EQ(d.uv[2], 0.3f);
    EXPECT_FLOAT_EQ(d.uv[3], 0.4f);
    EXPECT_FLOAT_EQ(d.uv[4], 0.5f);
    EXPECT_FLOAT_EQ(d.uv[5], 0.75f);
    EXPECT_EQ(StageAtDraws(trace, TssTexCoordIndex, 0), (std::vector<uint32_t>{0, 1, 2}));
    // The first pass blends as the material says; the others add.
    EXPECT_EQ(AtDraws(trace, RsSrcBlend, BlendSrcAlpha), (std::vector<uint32_t>{BlendSrcAlpha, BlendInvDestColor,
                                                                     BlendInvDestColor}));
    EXPECT_EQ(screen->GetBlendMode(), GT_ALPHA_BLEND);
}

// Fault mends: after a multi-pass draw without restore (a full buffer,
// a flip, a render state) the material's own blending is back, so its next
// vertices and first pass are not drawn additively.
TEST_F(GthalTrace, MultiPassFlushWithoutRestoreKeepsTheMaterialsBlend)
{
    Trace trace;
    ASSERT_TRUE(OpenScreen());
    scenes::MemTexture* t = Texture(8, 8, GT_FMT_RGB565, 0xff808080);
    scenes::MemTexture* env = Texture(8, 8, GT_FMT_RGB565, 0xff204060);
    Material(t, GT_ALPHA_NONE, true, env);
    GtVertex a = scenes::MakeVertex(0, 0, 1, 1, 1, 0.5f), b = scenes::MakeVertex(9, 0, 1, 1, 1, 0.5f),
             c = scenes::MakeVertex(0, 9, 1, 1, 1, 0.5f);
    screen->RenderTriangle(&a, &b, &c);
    screen->SetRenderState(GT_RS_ZTEST);   // flushes without restore
    EXPECT_EQ(screen->GetBlendMode(), GT_ALPHA_NONE);
    screen->RenderTriangle(&a, &b, &c);
    screen->ScreenFlip();
    EXPECT_EQ(AtDraws(trace, RsAlphaBlendEnable, 0), (std::vector<uint32_t>{0, 1, 0, 1}));
    EXPECT_EQ(trace.Draws(), (std::vector<uint32_t>{3, 3, 3, 3}));
    // The second batch's vertices were converted for the material's mode:
    // opaque white, not scaled by their alpha of one half.
    EXPECT_EQ(trace.Of(TraceCall::Draw)[2].vertices[0].diffuse, 0xffffffffu);
}

// Fault mend: a material with fewer passes than the buffered vertices
// need draws them first.
TEST_F(GthalTrace, FewerPassesDrawWhatNeedsMore)
{
    ASSERT_TRUE(OpenScreen());
    scenes::MemTexture* t = Texture(8, 8, GT_FMT_RGB565, 0xff808080);
    scenes::MemTexture* env = Texture(8, 8, GT_FMT_RGB565, 0xff204060);
    Material(t, GT_ALPHA_NONE, true, env);
    Triangle();
    Trace trace;
    Material(t);
    EXPECT_EQ(trace.Draws(), (std::vector<uint32_t>{3, 3}));
    EXPECT_EQ(screen->GetPending(1), nullptr);
    ASSERT_NE(screen->GetPending(0), nullptr);
}

// Unloading a texture the buffer still uses draws it first and unbinds it;
// later passes move up.
TEST_F(GthalTrace, UnloadingAPendingTexture)
{
    ASSERT_TRUE(OpenScreen());
    scenes::MemTexture* t = Texture(8, 8, GT_FMT_RGB565, 0xff808080);
    Material(t);
    Triangle();
    Trace trace;
    device->UnloadTexture(t);
    EXPECT_EQ(trace.Draws(), std::vector<uint32_t>{3});
    ASSERT_FALSE(trace.Of(TraceCall::Texture).empty());
    EXPECT_EQ(trace.Of(TraceCall::Texture).back().call.b, 0u);
    EXPECT_EQ(screen->GetPending(0), nullptr);
    EXPECT_EQ(t->driverData, nullptr);

    scenes::MemTexture* u = Texture(8, 8, GT_FMT_RGB565, 0xff808080);
    scenes::MemTexture* env = Texture(8, 8, GT_FMT_RGB565, 0xff204060);
    Material(u, GT_ALPHA_NONE, true, env);
    Triangle();
    trace.Clear();
    device->UnloadTexture(u);
    EXPECT_EQ(trace.Draws(), (std::vector<uint32_t>{3, 3}));
    ASSERT_NE(screen->GetPending(0), nullptr);
    EXPECT_EQ(screen->GetPending(0)->texture, env);
    EXPECT_EQ(screen->GetPending(1), nullptr);
}

// A texture still bound though no pass uses it any more (the second pass of
// the material before): unloading it unbinds it, so that the binding cache
// never holds a released surface, and the next texture is bound for its
// draws (even should its surface take the released one's place).
TEST_F(GthalTrace, UnloadingABoundTextureUnbindsItAndTheNextIsBound)
{
    ASSERT_TRUE(OpenScreen());
    scenes::MemTexture* t = Texture(8, 8, GT_FMT_RGB565, 0xff808080);
    scenes::MemTexture* env = Texture(8, 8, GT_FMT_RGB565, 0xff204060);
    Material(t, GT_ALPHA_NONE, true, env);
    Triangle();
    Material(t); // draws both passes; the environment map stays bound
    ASSERT_EQ(screen->GetPending(1), nullptr);
    Trace trace;
    device->UnloadTexture(env);
    ASSERT_EQ(trace.Of(TraceCall::Texture).size(), 1u);
    EXPECT_EQ(trace.Of(TraceCall::Texture)[0].call.a, 0u);
    EXPECT_EQ(trace.Of(TraceCall::Texture)[0].call.b, 0u) << "the released surface is unbound";

    scenes::MemTexture* next = Texture(8, 8, GT_FMT_RGB565, 0xff00ff00);
    trace.Clear();
    Material(next);
    Triangle();
    screen->FlushPrimitives(false);
    EXPECT_EQ(TexturesAtDraws(trace), std::vector<uint32_t>{Serial(next)});
    Material(t);
    Triangle();
    screen->FlushPrimitives(false);
    EXPECT_EQ(TexturesAtDraws(trace), (std::vector<uint32_t>{Serial(next), Serial(t)}));
}

// Diffuse colours and coordinates of the buffered vertices.
TEST_F(GthalTrace, VertexConversion)
{
    ASSERT_TRUE(OpenScreen());
    Trace trace;
    struct Case {
        GT_ALPHA mode;
        float w;
        uint32_t diffuse;
    } cases[] = {
        {GT_ALPHA_NONE, 1.0f, 0xff7f3fffu},  {GT_ALPHA_ADD, 1.0f, 0xff3f1f7fu},
        {GT_ALPHA_MULTIPLY, 1.0f, 0x7f7f3fffu}, {GT_ALPHA_BLEND, 1.0f, 0x7f7f3fffu},
        {GT_ALPHA_NONE, 0.5f, 0xff7f3fffu},  {GT_ALPHA_ADD, 0.5f, 0xff3f1f7fu},
        {GT_ALPHA_BLEND, 0.25f, 0x7f7f3fffu},
    };
    for (const Case& c : cases) {
        Material(nullptr, c.mode);
        trace.Clear();
        GtVertex v = scenes::MakeVertex(10.0f, 20.0f, 0.5f, 0.25f, 1.0f, 0.5f, c.w);
        screen->RenderTriangle(&v, &v, &v);
        screen->FlushPrimitives(false);
        const auto draws = trace.Of(TraceCall::Draw);
        ASSERT_EQ(draws.size(), 1u);
        const GtD3DScreen::Vertex& d = draws[0].vertices[0];
        EXPECT_EQ(d.diffuse, c.diffuse) << c.mode << " " << c.w;
        EXPECT_EQ(d.x, 9.5f);
        EXPECT_EQ(d.y, 19.5f);
        EXPECT_EQ(d.z, c.w);
        EXPECT_EQ(d.rhw, c.w);
    }
    // Flat: the first vertex's colour.
    Material(nullptr, GT_ALPHA_ADD, false);
    trace.Clear();
    GtVertex a = scenes::MakeVertex(0, 0, 1, 1, 1, 0.5f, 0.5f), b = scenes::MakeVertex(0, 0, 0, 0, 0);
    screen->RenderTriangle(&a, &b, &b);
    screen->FlushPrimitives(false);
    EXPECT_EQ(trace.Of(TraceCall::Draw)[0].vertices[0].diffuse, 0xff7f7f7fu);
    // Lines and points with a colour of their own.
    trace.Clear();
    EkColorFltA colour{0.0f, 1.0f, 0.0f, 0.5f};
    screen->DrawLine(&a, &b, &colour);
    screen->FlushPrimitives(false);
    const auto line = trace.Of(TraceCall::Draw);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].vertices[0].diffuse, 0x7f00ff00u);
    EXPECT_EQ(line[0].vertices[1].diffuse, 0x7f00ff00u);
    EXPECT_EQ(trace.RenderStates(RsSrcBlend).back(), uint32_t(BlendSrcAlpha));

    // Coordinates: over depth, scaled by the fitted part of the image. The
    // engine fits an image before the driver loads it: the driver takes the
    // scale with the upload.
    scenes::MemTexture* t = Texture(32, 16, GT_FMT_RGB565, 0xffffffff);
    device->UnloadTexture(t);
    t->fittedWidth = 24;
    t->fittedHeight = 4;
    ASSERT_TRUE(device->LoadTexture(t));
    Material(t);
    trace.Clear();
    GtVertex c = scenes::MakeVertex(0, 0, 1, 1, 1, 1, 0.5f);
    scenes::SetTex(c, 1.0f, 0.5f);
    screen->RenderTriangle(&c, &c, &c);
    screen->FlushPrimitives(false);
    const GtD3DScreen::Vertex d = trace.Of(TraceCall::Draw)[0].vertices[0];
    EXPECT_FLOAT_EQ(d.uv[0], 0.75f);
    EXPECT_FLOAT_EQ(d.uv[1], 0.125f);
}

TEST_F(GthalTrace, Statistics)
{
    ASSERT_TRUE(OpenScreen());
    device->statistics = new GtStatistics;
    scenes::MemTexture* t = Texture(8, 8, GT_FMT_RGB565, 0xff808080);
    scenes::MemTexture* env = Texture(8, 8, GT_FMT_RGB565, 0xff204060);
    Material(t);
    Triangle();
    Material(t);   // hit
    Triangle();
    Material(t, GT_ALPHA_NONE, true, env);   // hit and miss
    Triangle();
    screen->FlushPrimitives(false);
    const GtStatistics& s = *device->statistics;
    EXPECT_EQ(s.textureCacheHits, 2u);
    EXPECT_EQ(s.textureCacheMisses, 2u);
    EXPECT_EQ(s.renderedTextures, 2u);
    // 2 triangles in one pass, then 1 in two passes.
    EXPECT_EQ(s.renderedTriangles, 4u);
}
