// Lens flares: shared flare records, the star and the fifteen-element
// chain, fading with depth and spot cones, and occlusion.
#include "RenderScene.h"
#include "TempFolder.h"

#include "ek/scene/lights/EkLensFlare.h"
#include "ek/scene/lights/EkLight.h"

#include "ek/scene/file/EkLoadedScene.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ekrtest;

namespace {

// Renders lights with lens flares into a recording screen and checks the triangles that come out.
// Light() gives its lights one shared pair of textures, so the texture of a recorded triangle
// tells With() whether it belongs to the star or to the chain, and Centre() turns a square back
// into a screen position. A test that renders twice calls Clear() in between, so that it judges
// the second frame alone. The last test checks that flares survive saving and loading a scene.
struct EkLensFlareTest : ::testing::Test {
    RenderScene w;
    EkRoom* room = w.world->CreateRoom();
    FakeTexture* star = new FakeTexture(&w.bank);
    FakeTexture* flare = new FakeTexture(&w.bank);
    RecScreen screen{640, 480};
    EkCamera cam;

    void SetUp() override
    {
        // The tests place lights against this range: 1.001 is just inside near, 100 is exactly
        // far. A point at (x, y, z) lands on the screen at 320 + 320 * x / z, 240 - 320 * y / z.
        SetUpCamera(cam, &screen, 640, 480, 1.0f, 100.0f);
        cam.SetRoom(room);
    }
    // The light is set up in a local and AddToRoom() returns the one that is in the room. Later
    // changes must go through the returned pointer.
    EkLight* Light(EkRoom* r, const EkCoord3d& p)
    {
        EkLight l;
        l.localPos = p;
        l.intensity = 1.0f;
        l.color = EkColorFlt(1.0f, 0.5f, 0.25f);
        l.lensFlare = EkLensFlare::Create(w.world, star, flare);
        l.starSize = 0.05f;
        l.starIntensity = 1.0f;
        l.glowSize = 2.0f;
        l.flareIntensity = 0.8f;
        l.NotifyChange();
        return l.AddToRoom(r);
    }
    // Returns copies in drawing order, two triangles per unclipped square, so element i of the
    // chain starts at index 2 * i.
    std::vector<RecordingScreen::Event> With(GtTexture* t) const
    {
        std::vector<RecordingScreen::Event> out;
        for (auto& e : screen.Triangles())
            if (e.material.texture == t)
                out.push_back(e);
        return out;
    }
    // Holds only for the first triangle of a square that was not clipped, which is why callers
    // step through the events by two.
    static EkCoord2d Centre(const RecordingScreen::Event& e)
    {
        // The first triangle of a square: top left, top right, bottom left.
        return EkCoord2d((e.v[0].x + e.v[1].x) * 0.5f, (e.v[0].y + e.v[2].y) * 0.5f);
    }
};

TEST_F(EkLensFlareTest, LightsWithTheSameTexturesShareAFlare)
{
    EkLight* a = Light(room, EkCoord3d(0, 0, 10));
    EkLight* b = Light(room, EkCoord3d(1, 0, 10));
    EXPECT_EQ(a->lensFlare, b->lensFlare);
    // The order of the textures counts: the same two swapped give a different flare.
    EXPECT_NE(EkLensFlare::Create(w.world, flare, star), a->lensFlare);
    EkLensFlare* lf = a->lensFlare;
    EXPECT_EQ(lf->GetStarTexture(), star);
    EXPECT_TRUE(lf->starMaterial->name.CmpName("LightStar", true));
    EXPECT_TRUE(lf->flareMaterial->name.CmpName("LightFlare", true));
    EXPECT_EQ(lf->flareMaterial->alpha, GT_ALPHA_ADD);
    EXPECT_EQ(lf->flareMaterial->gouraud, 0);
}

TEST_F(EkLensFlareTest, LightAtTheCentreStacksAllElementsThere)
{
    Light(room, EkCoord3d(0, 0, 1.001f));
    cam.Render(true);
    auto f = With(flare);
    // Fifteen elements of two triangles each.
    ASSERT_EQ(f.size(), 30u);
    for (size_t i = 0; i < f.size(); i += 2) {
        EkCoord2d c = Centre(f[i]);
        EXPECT_NEAR(c.x, 320.0f, 1e-3f);
        EXPECT_NEAR(c.y, 240.0f, 1e-3f);
    }
    // Straight ahead just beyond near: almost the full brightness.
    EXPECT_NEAR(f[0].v[0].r, 0.8f, 0.01f);
    // The atlas: element 5 uses the cell in column 1, row 1.
    EXPECT_FLOAT_EQ(f[10].v[0].tex1.u, 0.25f);
    // Index 10 is the first triangle of element 5. Its top edge runs from u 0.25 to 0.5, so a cell
    // is a quarter of the texture wide.
    EXPECT_FLOAT_EQ(f[10].v[0].tex1.v, 0.25f);
    EXPECT_FLOAT_EQ(f[10].v[1].tex1.u, 0.5f);
    // Star: glow square and core, the core in grey.
    auto s = With(star);
    EXPECT_EQ(s.size(), 4u);
    EXPECT_EQ(cam.GetRoom()->GetWorld()->lensFlares->effects, nullptr) << "effects last one frame";
}

TEST_F(EkLensFlareTest, ElementsLieOnTheLineThroughTheCentre)
{
    Light(room, EkCoord3d(2, 1, 10)); // screen (384, 208)
    cam.Render(true);
    auto f = With(flare);
    std::vector<EkCoord2d> centres;
    for (size_t i = 0; i < f.size(); i += 2)
        centres.push_back(Centre(f[i]));
    // Only the elements inside the window survive clipping whole; check
    // the three named ones.
    auto near = [&](float x, float y) {
        for (auto& c : centres)
            if (std::fabs(c.x - x) < 0.01f && std::fabs(c.y - y) < 0.01f)
                return true;
        return false;
    };
    // The light's offset from the screen centre: 384 - 320 and 208 - 240. An element sits at the
    // centre minus its position times this offset, so -1 would be on the light itself. Element 0
    // lands near (404.4, 197.8), element 14 near (236.2, 281.9).
    const float dx = 64, dy = -32;
    EXPECT_TRUE(near(320 - dx * EkLensEffect::kPosition[6], 240 - dy * EkLensEffect::kPosition[6]));
    EXPECT_TRUE(near(320 + dx * 1.31948876f, 240 + dy * 1.31948876f)) << "element 0 beyond the light";
    EXPECT_TRUE(near(320 - dx * 1.3099041f, 240 - dy * 1.3099041f)) << "element 14 across the centre";
    // Ties the literals used above to the table, so a changed entry is reported here by its index.
    EXPECT_FLOAT_EQ(EkLensEffect::kPosition[0], -1.31948876f);
    EXPECT_FLOAT_EQ(EkLensEffect::kPosition[14], 1.3099041f);
    EXPECT_FLOAT_EQ(EkLensEffect::kPosition[6], -0.0159744415f);
}

TEST_F(EkLensFlareTest, BrightnessFallsToNothingAtTheFarDistance)
{
    EkLight* l = Light(room, EkCoord3d(0, 0, 100));
    l->distantFlare = true;
    cam.Render(true);
    auto f = With(flare);
    ASSERT_FALSE(f.empty());
    // The chain is still drawn at zero brightness, while the star is left out altogether.
    EXPECT_EQ(f[0].v[0].r, 0.0f);
    EXPECT_TRUE(With(star).empty()) << "fade 0 at the far distance";
    l->distantFlare = false;
    screen.Clear();
    cam.Render(true);
    EXPECT_TRUE(With(flare).empty()) << "not beyond near .. far without the flag";
}

TEST_F(EkLensFlareTest, OffScreenLightsShowOnlyTheGlow)
{
    // Just right of the window (screen x 656), with a glow reaching into it.
    EkLight* l = Light(room, EkCoord3d(10.5f, 0, 10));
    // The glow has to span at least the 16 pixels between the light at 656 and the window edge at
    // 640, or nothing would be recorded.
    l->starSize = 0.5f;
    l->glowSize = 100.0f;
    cam.Render(true);
    auto s = With(star);
    ASSERT_FALSE(s.empty());
    for (auto& e : s)
        for (auto& v : e.v)
            EXPECT_LE(v.x, 640.0f);
    // The glow is in the light's colour; the white core is not drawn.
    for (auto& e : s)
        EXPECT_LT(e.v[0].b, e.v[0].r);
}

TEST_F(EkLensFlareTest, SpotSeenFromOutsideItsConeKeepsABlackChain)
{
    EkLight* l = Light(room, EkCoord3d(0, 0, 10));
    l->innerCone = 0.3f;
    l->outerCone = 0.5f;
    // The eye is at the origin and the light at z = 10, so +z puts the eye on the axis behind the
    // spot and -z puts it on the axis in front.
    l->spotDirection = EkCoord3d(0, 0, 1); // away from the camera
    cam.Render(true);
    EXPECT_TRUE(With(star).empty());
    auto f = With(flare);
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f[0].v[0].r, 0.0f);

    // Turned toward the camera: seen inside its inner cone.
    l->spotDirection = EkCoord3d(0, 0, -1);
    l->NotifyChange();
    screen.Clear();
    cam.Render(true);
    EXPECT_EQ(With(star).size(), 4u);
    EXPECT_GT(With(flare)[0].v[0].r, 0.5f);
}

TEST_F(EkLensFlareTest, OcclusionByWallsAndByOtherRooms)
{
    // The line from the eye to this light crosses z = 5 at (0.15, 0.05), well inside the wall,
    // which spans -1 to 1 both ways.
    EkLight* l = Light(room, EkCoord3d(0.3f, 0.1f, 10));
    // A wall between the eye and the light, seen from the camera.
    w.Place(w.WallZ(5, -1, 1, -1, 1, -1, w.Colour(1, 1, 1)), room, EkCoord3d());
    // Comes after the wall is placed, so that the trees are built with it in the room.
    w.world->CreateAllStaticBsp();
    cam.Render(true);
    EXPECT_TRUE(With(star).empty());
    EXPECT_TRUE(With(flare).empty());
    (void)l;

    // A light in another room shows nothing, even in view through a portal.
    RoomRow row(2);
    FakeTexture* s2 = new FakeTexture(&row.bank);
    FakeTexture* f2 = new FakeTexture(&row.bank);
    EkLight proto;
    // Seen from (0.3, 2, 2), the sight line crosses the portal plane at z = 10 near x = 0.16,
    // inside the doorway. The light is hidden because of its room, not its position.
    proto.localPos = EkCoord3d(0, 2, 19);
    proto.intensity = 1;
    proto.lensFlare = EkLensFlare::Create(row.world, s2, f2);
    // Nonzero sizes and intensities, so that an empty result cannot come from an effect too small
    // or too dim to draw.
    proto.starSize = proto.starIntensity = proto.glowSize = proto.flareIntensity = 1;
    proto.AddToRoom(row.rooms[1]);
    EkCamera c2;
    RecScreen sc2(640, 480);
    SetUpCamera(c2, &sc2, 640, 480, 0.25f, 100.0f);
    c2.SetRoom(row.rooms[0]);
    c2.localPos = EkCoord3d(0.3f, 2, 2);
    c2.NotifyChange();
    c2.Render(true);
    for (auto& e : sc2.Triangles())
        EXPECT_TRUE(e.material.texture != s2 && e.material.texture != f2);
}

TEST_F(EkLensFlareTest, SceneFilesKeepTheFlare)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("flare.ekf");
    EkLight* l = Light(room, EkCoord3d(1, 2, 3));
    // Marks this light for the check after loading, as the other keeps 0.05. Both 0.25 and 0.5 are
    // exact in binary, so they can be compared with ==.
    l->starSize = 0.25f;
    l->flareIntensity = 0.5f;
    Light(room, EkCoord3d(4, 5, 6));
    ASSERT_EQ(w.world->SaveSceneEkf(path.c_str(), 0), 1);

    EkRoot root;
    // A second world under its own root, so the flares found in it come from the file and not from
    // the fixture's world.
    EkWorld* other = new EkWorld(&root);
    std::unique_ptr<EkLoadedScene> scene(other->LoadScene(path.c_str(), nullptr, 0, nullptr));
    ASSERT_NE(scene, nullptr);
    int lights = 0;
    EkLensFlare* shared = nullptr;
    for (EkRoom* r = other->GetFirstRoom(); r; r = r->GetNextRoom())
        for (EkLight* x = r->lights; x; x = x->next) {
            ++lights;
            ASSERT_NE(x->lensFlare, nullptr);
            EXPECT_EQ(x->lensFlare->world, other);
            // The first light only sets the pointer; each later one is compared with the light
            // before it.
            if (shared) {
                EXPECT_EQ(x->lensFlare, shared) << "one flare for the same pair of textures";
            }
            shared = x->lensFlare;
            if (x->starSize == 0.25f) {
                EXPECT_EQ(x->flareIntensity, 0.5f);
            }
        }
    EXPECT_EQ(lights, 2);
    // Released by hand because the unique_ptr would otherwise destroy the scene at the end of the
    // test, after its world is deleted.
    scene.reset();
    delete other;
}

} // namespace
