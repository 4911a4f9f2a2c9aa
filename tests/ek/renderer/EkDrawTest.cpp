// The room pass's drawing: the order of render states and materials,
// backdrops and the far plane, base colours, paints, tint, x-ray and
// highlight outlines, gathering into buckets and the layer pass.
#include "RenderScene.h"

#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkObjVertex.h"
#include "ek/scene/mesh/EkPolyPaintFlat.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/lights/EkSpriteTemplate.h"
#include "ek/scene/mesh/EkTexLayer.h"

#include <gtest/gtest.h>

#include <map>

using namespace ekrtest;

namespace {

// The eye looks along +z, so a normal along -z points back at it. A quad given the opposite normal
// is dropped while gathering.
const EkCoord3d kTowardEye(0, 0, -1);

// A quad facing the eye (at the origin, looking +z) at depth z.
EkMesh* Facing(RenderScene& w, float x, float y, float z, float half, EkMaterial* m)
{
    return w.Quad(EkCoord3d(x - half, y - half, z), EkCoord3d(x + half, y - half, z),
                  EkCoord3d(x + half, y + half, z), EkCoord3d(x - half, y + half, z), kTowardEye, m);
}

struct EkDrawTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the room needs the scene's world,
    // and the camera, declared last, goes before the screen and the world it was set up with.
    RenderScene w;
    EkRoom* room = w.world->CreateRoom();
    RecScreen screen{640, 480};
    EkCamera cam;

    void SetUp() override
    {
        // Several tests rely on the far plane at 100: the backdrop test expects the floor to end
        // at a w of 1/100.
        SetUpCamera(cam, &screen, 640, 480, 1.0f, 100.0f);
        cam.SetRoom(room);
    }
    // Index of the first event matching, from `from` on; -1 for none.
    int Find(std::function<bool(const RecordingScreen::Event&)> f, int from = 0) const
    {
        // The search includes `from` itself, so to look for a second match a caller must pass the
        // index after the first.
        for (int i = from; i < int(screen.events.size()); ++i)
            if (f(screen.events[size_t(i)]))
                return i;
        return -1;
    }
    int StateAt(GT_RS s, int from = 0) const
    {
        // This finds only the first time a state is set. The index counts all recorded events, so
        // it can be compared directly with those from MaterialSets.
        return Find([s](const RecordingScreen::Event& e) { return e.kind == RecordingScreen::kState && e.state == s; },
                    from);
    }
    std::vector<int> MaterialSets(const EkMaterial* m) const
    {
        std::vector<int> at;
        for (int i = 0; i < int(screen.events.size()); ++i) {
            // materialOf runs parallel to events but may be shorter, so the bound is checked
            // before it is read.
            if (size_t(i) < screen.materialOf.size() && screen.materialOf[size_t(i)] == m)
                at.push_back(i);
        }
        return at;
    }
};

TEST_F(EkDrawTest, PassDrawsInItsFixedOrder)
{
    FakeTexture* t1 = new FakeTexture(&w.bank);
    FakeTexture* t2 = new FakeTexture(&w.bank);
    FakeTexture* decal = new FakeTexture(&w.bank);
    EkMaterial* sky = w.Colour(0.1f, 0.1f, 0.9f);
    // a1 and a2 share t1 but are separate materials, which lets the test tell grouping by texture
    // from grouping by material.
    EkMaterial* a1 = w.Colour(1, 0, 0, GT_ALPHA_NONE, t1);
    EkMaterial* a2 = w.Colour(0, 1, 0, GT_ALPHA_NONE, t1, true);
    EkMaterial* b1 = w.Colour(0, 0, 1, GT_ALPHA_NONE, t2);
    EkMaterial* u1 = w.Colour(0.5f, 0.5f, 0.5f);
    EkMaterial* glass = w.Colour(0.3f, 0.6f, 0.9f, GT_ALPHA_BLEND);
    EkMaterial* layerMat = w.Colour(1, 1, 1, GT_ALPHA_MULTIPLY, decal);

    EkMesh* skyMesh = Facing(w, 0, 0, 90, 80, sky);
    skyMesh->SetBackdrop();
    w.Place(skyMesh, room, EkCoord3d());
    EkObject* withDecal = nullptr;
    int k = 0;
    // The materials are interleaved on purpose: drawn in placing order, this list would need six
    // material changes, where the pass is expected to make four. The quads are 1 wide and 1.2
    // apart, so they do not overlap.
    for (EkMaterial* m : {a1, b1, a2, u1, a1, u1}) {
        EkObject* o = w.Place(Facing(w, -3.0f + 1.2f * float(k), 0, 10, 0.5f, m), room, EkCoord3d());
        if (k == 0)
            withDecal = o;
        ++k;
    }
    // The nearer glass is placed first, so drawing in placing order would fail the far-to-near
    // check below.
    w.Place(Facing(w, 0, 2, 6, 0.5f, glass), room, EkCoord3d());
    w.Place(Facing(w, 0, -2, 8, 0.5f, glass), room, EkCoord3d());
    EkTexLayer* layer = new EkTexLayer(withDecal->GetPolygon(0));
    layer->material = layerMat;
    layer->intensity = 1.0f;
    layer->color = EkColorFlt(1, 1, 1);
    for (int i = 0; i < 3; ++i)
        layer->corners[i] = EkTexLayerCorner{0.5f, 0.5f, 0.5f};
    EkSpriteTemplate* tmpl = new EkSpriteTemplate(w.world);
    EkSprite sprite;
    sprite.SetTemplate(tmpl);
    sprite.position.localPos = EkCoord3d(1, 1, 7);
    EkSprite* s = sprite.AddToRoom(room);
    Probe* probe = new Probe;
    probe->AddToRoom(room);
    probe->localPos = EkCoord3d(0, 0, 9);
    // The probe's position is written directly, so the change is announced before the camera
    // renders.
    probe->NotifyChange();

    cam.Render(true);

    const int backdrops = StateAt(GT_RS_ZWRITE);
    const int main = StateAt(GT_RS_ZTEST_ZWRITE);
    const int layers = StateAt(GT_RS_ZTEST);
    const int lens = StateAt(GT_RS_NONE);
    // Find gives -1 for a state that was never set. Since backdrops must be at least 0 and each
    // later index greater than the one before, this one check also proves that all four states
    // occurred.
    ASSERT_TRUE(backdrops >= 0 && main > backdrops && layers > main && lens > layers);
    // The backdrop: after the first state, before the main pass.
    auto skyAt = MaterialSets(sky);
    ASSERT_EQ(skyAt.size(), 1u);
    EXPECT_TRUE(skyAt[0] > backdrops && skyAt[0] < main);
    // Opaque materials: each set once in the main pass, grouped by
    // texture (the texture filed last first), untextured last.
    std::map<const EkMaterial*, int> at;
    for (EkMaterial* m : {a1, a2, b1, u1}) {
        auto v = MaterialSets(m);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_TRUE(v[0] > main && v[0] < layers);
        at[m] = v[0];
    }
    // a1 files t1 with the first object and b1 files t2 with the second, so t2's group is expected
    // first.
    EXPECT_LT(at[b1], std::min(at[a1], at[a2])) << "t2 was filed after t1";
    EXPECT_EQ(std::abs(at[a1] - at[a2]) > 0, true);
    for (EkMaterial* m : {a1, a2, b1})
        EXPECT_LT(at[m], at[u1]);
    // Between the two materials of t1 only their triangles.
    for (int i = std::min(at[a1], at[a2]) + 1; i < std::max(at[a1], at[a2]); ++i)
        EXPECT_EQ(screen.events[size_t(i)].kind, RecordingScreen::kTriangle);
    // The layer after the depth-test-only state, then the sorted things.
    auto layerAt = MaterialSets(layerMat);
    ASSERT_EQ(layerAt.size(), 1u);
    EXPECT_GT(layerAt[0], layers);
    auto glassAt = MaterialSets(glass);
    // Two quads of two triangles make four sets. After sorting, entries 0 and 1 belong to the quad
    // at z 8 and entries 2 and 3 to the one at z 6, which is why the sprite is looked for between
    // 1 and 2.
    ASSERT_EQ(glassAt.size(), 4u) << "each blended triangle sets its material";
    EXPECT_GT(glassAt[0], layerAt[0]);
    EXPECT_EQ(probe->drawn, 1);
    // Sorted far to near: glass at z 8, then the sprite at 7, then glass at 6.
    auto spriteAt = MaterialSets(tmpl->material);
    ASSERT_EQ(spriteAt.size(), 1u);
    EXPECT_TRUE(glassAt[1] < spriteAt[0] && spriteAt[0] < glassAt[2]);
    EXPECT_LT(glassAt[3], lens);
    // The sum is 2 for the backdrop, 12 for the six opaque quads and 4 for the glass, 18 in all.
    // The decal's layer and the sprite add nothing to this count.
    EXPECT_EQ(cam.triangleCount, 2u + 6 * 2 + 2 * 2) << "object triangles handed to the clip chain";
    delete probe;
    delete s;
}

TEST_F(EkDrawTest, BackdropsIgnoreTheFarPlaneOrdinaryPolygonsDoNot)
{
    EkMaterial* sky = w.Colour(0.1f, 0.1f, 0.9f);
    EkMaterial* floor = w.Colour(0.5f, 0.4f, 0.3f);
    // At depth 150 the quad reaches about 85 pixels from the centre (40 / 150 * 320), well inside
    // the screen, so only the far plane could cut it.
    EkMesh* skyMesh = Facing(w, 0, 0, 150, 40, sky);
    skyMesh->SetBackdrop();
    w.Place(skyMesh, room, EkCoord3d());
    // A long floor strip from z 50 to z 150.
    w.Place(w.Quad(EkCoord3d(-1, -1, 50), EkCoord3d(1, -1, 50), EkCoord3d(1, -1, 150), EkCoord3d(-1, -1, 150),
                   EkCoord3d(0, 1, 0), floor),
            room, EkCoord3d());
    cam.Render(true);
    // w is one over the depth, so the smallest floor w belongs to the farthest floor point. The
    // start value 1 lies above any the strip can give, its near end being 1/50.
    float skyW = -1, minFloorW = 1;
    int skyTris = 0;
    for (auto& e : screen.Triangles()) {
        for (auto& v : e.v) {
            // Blue tells the two apart: 0.9 for the sky, 0.3 for the floor. The first vertex
            // decides for the whole triangle.
            if (e.v[0].b > 0.8f) {
                skyW = v.w;
            } else {
                minFloorW = std::fmin(minFloorW, v.w);
            }
        }
        skyTris += e.v[0].b > 0.8f;
    }
    EXPECT_EQ(skyTris, 2) << "whole, though beyond the far plane";
    EXPECT_FLOAT_EQ(skyW, 1.0f / 150.0f);
    // An uncut strip would reach 1/150, about 0.0067, instead of 0.01.
    EXPECT_NEAR(minFloorW, 1.0f / 100.0f, 1e-7f) << "cut at the far plane";
}

TEST_F(EkDrawTest, PaintBaseColourDarkRoomsAndTint)
{
    // These channels are exact in binary floating point, so they can be compared for equality, and
    // all differ from the paint's 0 and 1. The alpha of 0.5 likewise shows whether paint or
    // material supplied the colour.
    EkMaterial* m = w.Colour(0.25f, 0.5f, 0.75f);
    m->alphaValue = 0.5f;
    EkMesh* painted = Facing(w, -1, 0, 5, 0.5f, m);
    for (int i = 0; i < painted->GetNbPolygons(); ++i)
        painted->GetPolygon(i)->SetPaint(new EkPolyPaintFlat(EkColorInt(0xFF00FF00u)));
    EkObject* o = w.Place(painted, room, EkCoord3d(), true);
    cam.Render(true);
    auto tris = screen.Triangles();
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_EQ(tris[0].v[0].g, 1.0f) << "the paint";
    EXPECT_EQ(tris[0].v[0].r, 0.0f);
    EXPECT_EQ(tris[0].v[0].a, 1.0f);

    room->SetDarkness(true);
    // The screen keeps recording from pass to pass, so it is cleared to make the counts below
    // belong to one frame.
    screen.Clear();
    cam.Render(true);
    tris = screen.Triangles();
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_EQ(tris[0].v[0].r, 0.25f) << "a static object of a dark room shows its base colour";
    EXPECT_EQ(tris[0].v[0].a, 0.5f);

    // The tint is added to the base colour, and red, green and blue are then held to 0..1. In the
    // last case red is 0.25 - 1, raised to 0, green 0.5 + 0.25 = 0.75, blue 0.75 + 0.5, lowered to
    // 1, and alpha 0.5 + 1 = 1.5, left as it is.
    struct Case {
        EkColorFltA tint;
        float r, g, b, a;
    } cases[] = {{EkColorFltA(1, 1, 1, 0), 1, 1, 1, 0.5f}, {EkColorFltA(0, 0, 0, -0.5f), 0.25f, 0.5f, 0.75f, 0.0f},
                 {EkColorFltA(-1, 0.25f, 0.5f, 1), 0, 0.75f, 1, 1.5f}};
    for (auto& c : cases) {
        // Each tint replaces the one before: the second case expects the plain base colour,
        // although the first had pushed it to white.
        o->SetColor(c.tint, false);
        screen.Clear();
        cam.Render(true);
        tris = screen.Triangles();
        ASSERT_EQ(tris.size(), 2u);
        EXPECT_FLOAT_EQ(tris[0].v[1].r, c.r);
        EXPECT_FLOAT_EQ(tris[0].v[1].g, c.g);
        EXPECT_FLOAT_EQ(tris[0].v[1].b, c.b);
        EXPECT_FLOAT_EQ(tris[0].v[1].a, c.a) << "alpha is not clamped";
    }
}

TEST_F(EkDrawTest, XRayObjectsAndHighlightedPolygonsAreOutlined)
{
    EkMaterial* m = w.Colour(0.5f, 0.5f, 0.5f);
    EkObject* o = w.Place(Facing(w, 0, 0, 5, 1, m), room, EkCoord3d());
    cam.Render(true);
    EXPECT_TRUE(screen.lines.empty());

    o->GetPolygon(1)->highlight = true;
    o->GetPolygon(1)->highlightColor = EkColorFltA(1, 1, 0, 1);
    screen.Clear();
    cam.Render(true);
    ASSERT_EQ(screen.lines.size(), 3u) << "one triangle outlined";
    EXPECT_EQ(screen.lines[0].colour.g, 1.0f);
    // Drawing the outline clears the flag, so a highlight that should stay must be set again
    // before each frame.
    EXPECT_FALSE(o->GetPolygon(1)->highlight);
    screen.Clear();
    cam.Render(true);
    EXPECT_TRUE(screen.lines.empty()) << "a highlight lasts one frame";

    EkColorFltA xr(0, 1, 1, 0.5f);
    o->SetXRay(xr, false);
    screen.Clear();
    cam.Render(true);
    // Two triangles with three edges each give six lines; the diagonal they share is drawn twice.
    EXPECT_EQ(screen.lines.size(), 6u) << "every triangle through the x-ray link";
    EXPECT_EQ(screen.TriangleCount(), 2);
    // The x-ray link sits in the clip chain only while its object is drawn. Left in, it would also
    // receive the triangles of whatever passes through distClip later.
    EXPECT_EQ(cam.distClip->next, cam.clipRect) << "the link is taken out again";
}

TEST_F(EkDrawTest, GatheringKeepsEdgeOnPolygonsAndSharesBuckets)
{
    EkMaterial* m = w.Colour(0.5f, 0.5f, 0.5f);
    // Edge-on: the plane y = 0 through the eye.
    w.Place(w.Quad(EkCoord3d(-1, 0, 5), EkCoord3d(1, 0, 5), EkCoord3d(1, 0, 7), EkCoord3d(-1, 0, 7),
                   EkCoord3d(0, 1, 0), m),
            room, EkCoord3d());
    // Facing away: dropped.
    w.Place(w.Quad(EkCoord3d(-1, -1, 5), EkCoord3d(1, -1, 5), EkCoord3d(1, 1, 5), EkCoord3d(-1, 1, 5),
                   EkCoord3d(0, 0, 1), m),
            room, EkCoord3d());
    w.Place(Facing(w, 2, 0, 6, 0.5f, m), room, EkCoord3d());
    cam.Render(true);
    // The edge-on quad and the facing quad count two triangles each; the one facing away adds
    // none.
    EXPECT_EQ(cam.triangleCount, 4u);
    EXPECT_EQ(MaterialSets(m).size(), 1u) << "two objects, one bucket";
    screen.Clear();
    cam.Render(true);
    // triangleCount runs on over passes, 4 + 4 = 8. Had the first pass's polygons stayed in the
    // buckets, the second would have handed on 8 more and made it 12.
    EXPECT_EQ(cam.triangleCount, 8u) << "the next pass starts with empty buckets";
    EXPECT_EQ(screen.TriangleCount(), 4) << "the edge-on pair reaches the screen too (without area)";
}

TEST_F(EkDrawTest, TwoCamerasOnOneWorldEachDrawEverything)
{
    EkMaterial* m = w.Colour(0.5f, 0.5f, 0.5f);
    w.Place(Facing(w, 0, 0, 5, 1, m), room, EkCoord3d());
    // Both cameras draw the same room and material, but each records on its own screen, so
    // triangles missing from one view cannot be hidden by the other.
    RecScreen other(640, 480);
    EkCamera second;
    SetUpCamera(second, &other, 640, 480, 1.0f, 100.0f);
    second.SetRoom(room);
    // A fresh camera counts its passes from the start again; the stamps it
    // gives the world's materials must still differ from the first's.
    for (int frame = 0; frame < 3; ++frame) {
        screen.Clear();
        other.Clear();
        cam.Render(true);
        second.Render(true);
        EXPECT_EQ(screen.TriangleCount(), 2) << frame;
        EXPECT_EQ(other.TriangleCount(), 2) << frame;
    }
}

TEST_F(EkDrawTest, WorldObjectsAndDistanceRanges)
{
    EkMaterial* global = w.Colour(0.9f, 0.1f, 0.1f);
    w.Place(Facing(w, -2, 0, 5, 0.5f, global), w.world, EkCoord3d());
    cam.Render(true);
    EXPECT_EQ(screen.TriangleCount(), 2) << "the world's own objects come with every room";
    screen.Clear();
    // The argument decides whether the world's own objects are drawn. The passes below also use
    // false, which keeps this quad out of their counts and widths.
    cam.Render(false);
    EXPECT_EQ(screen.TriangleCount(), 0);

    // Two levels of detail of one thing at depth 10: near (up to 8) and far.
    EkMaterial* m = w.Colour(0.5f, 0.5f, 0.5f);
    // Both levels stand at the same place and differ only in width, 1.0 against 1.2, so the drawn
    // width tells which was chosen. Depth 10 lies outside 0 to 8 and inside 8 to 1000.
    EkObject* nearLevel = w.Place(Facing(w, 0, 0, 0, 0.5f, m), room, EkCoord3d(0, 0, 10));
    EkObject* farLevel = w.Place(Facing(w, 0, 0, 0, 0.6f, m), room, EkCoord3d(0, 0, 10));
    nearLevel->rangeEnabled = farLevel->rangeEnabled = true;
    nearLevel->rangeMin = 0.0f;
    nearLevel->rangeMax = 8.0f;
    farLevel->rangeMin = 8.0f;
    farLevel->rangeMax = 1000.0f;
    screen.Clear();
    cam.Render(false);
    // The width of the drawn quad on screen (pixels at depth 10: 32 per unit).
    auto width = [&]() {
        float lo = 1e9f, hi = -1e9f;
        for (auto& e : screen.Triangles())
            for (auto& v : e.v) {
                lo = std::fmin(lo, v.x);
                hi = std::fmax(hi, v.x);
            }
        return hi - lo;
    };
    ASSERT_EQ(screen.TriangleCount(), 2);
    EXPECT_NEAR(width(), 1.2f * 32.0f, 1e-3f) << "the far level";
    // With ranges off only the nearest level (minimum at most 0.01) shows.
    cam.distanceRangesOn = false;
    screen.Clear();
    cam.Render(false);
    ASSERT_EQ(screen.TriangleCount(), 2);
    // Distance no longer counts here: the near level's minimum of 0 passes the 0.01 limit, the far
    // level's 8 does not.
    EXPECT_NEAR(width(), 1.0f * 32.0f, 1e-3f) << "the near level";
}

TEST_F(EkDrawTest, LimbIndexBeyondTheTableUsesTheObject)
{
    EkMaterial* m = w.Colour(0.5f, 0.5f, 0.5f);
    EkMesh* mesh = Facing(w, 0, 0, 5, 1, m);
    // The index is set on the mesh before it is placed, so the object is made from a mesh that
    // already holds it.
    mesh->GetVertex(0)->limb = 7;
    EkObject* o = w.Place(mesh, room, EkCoord3d(0, 0, 1));
    cam.Render(true);
    // The vertex lies at z 5 in the mesh and the object stands at z 1, so 6 shows that the
    // object's own position was applied. Its x offset is 0, so x must not change.
    EXPECT_FLOAT_EQ(o->GetVertex(0)->z, 6.0f);
    EXPECT_FLOAT_EQ(o->GetVertex(0)->x, mesh->GetVertex(0)->x);
}

TEST_F(EkDrawTest, DecalsInsideTheirSquareStayWholeAndAreCutAtItsEdge)
{
    FakeTexture* decal = new FakeTexture(&w.bank);
    EkMaterial* m = w.Colour(0.5f, 0.5f, 0.5f);
    EkMaterial* lm = w.Colour(1, 1, 1, GT_ALPHA_BLEND, decal);
    EkObject* o = w.Place(Facing(w, 0, 0, 5, 1, m), room, EkCoord3d());
    EkTexLayer* l = new EkTexLayer(o->GetPolygon(0));
    l->material = lm;
    l->intensity = 0.8f;
    l->color = EkColorFlt(1, 0.5f, 0.25f);
    // The corners hold u, v and fade. Alpha falls with fade from the full intensity: 0.8 at fade
    // 0, nothing at fade 1.
    l->corners[0] = EkTexLayerCorner{0.1f, 0.1f, 0.0f};
    l->corners[1] = EkTexLayerCorner{0.9f, 0.1f, 0.5f};
    l->corners[2] = EkTexLayerCorner{0.9f, 0.9f, 1.0f};
    cam.Render(true);
    // The base material has no texture, so the decal's texture picks out the layer's triangles.
    // The list is built from the screen's current events and must be fetched again after each
    // pass.
    auto layerTris = [&]() {
        std::vector<RecordingScreen::Event> out;
        for (auto& e : screen.Triangles())
            if (e.material.texture == decal)
                out.push_back(e);
        return out;
    };
    auto t = layerTris();
    ASSERT_EQ(t.size(), 1u) << "unsplit";
    EXPECT_FLOAT_EQ(t[0].v[0].a, 0.8f) << "fade 0: full intensity";
    EXPECT_FLOAT_EQ(t[0].v[2].a, 0.0f) << "fade 1: nothing";
    EXPECT_FLOAT_EQ(t[0].v[0].g, 0.5f);
    // Pulled toward the eye.
    EXPECT_GT(t[0].v[0].w, 1.0f / 5.0f);

    // Two corners now lie beyond u = 1. The edge from u 0.1 to 1.5 must be cut about 64 percent of
    // the way along, at 0.9 / 1.4.
    l->corners[1].u = 1.5f;
    l->corners[2].u = 1.5f;
    screen.Clear();
    cam.Render(true);
    t = layerTris();
    // Cutting may leave more than one triangle, so only the presence of some is required. It also
    // keeps the loop below from passing on an empty list.
    ASSERT_GE(t.size(), 1u);
    for (auto& e : t)
        for (auto& v : e.v)
            EXPECT_LE(v.tex1.u, 1.0f + 1e-5f);
    l->Release();
}

} // namespace
