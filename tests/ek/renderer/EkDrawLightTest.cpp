// Dynamic light in the per-polygon draw: flat and per-vertex lighting,
// ambient, dark rooms, the face normal in mirrors, light maps and
// environment coordinates.
#include "RenderScene.h"

#include "ek/render/draw/EkLayerPolygon.h"
#include "ek/scene/lights/EkAffectingLight.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/mesh/EkObjVertex.h"
#include "ek/scene/util/EkFreeList.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace ekrtest;

namespace {

struct EkDrawLightTest : ::testing::Test {
    RenderScene w;
    EkRoom* room = w.world->CreateRoom();
    RecScreen screen{640, 480};
    EkCamera cam;

    void SetUp() override
    {
        SetUpCamera(cam, &screen, 640, 480, 1.0f, 100.0f);
        cam.SetRoom(room);
    }
    EkMaterial* Lit(int mode, bool gouraud, float base = 0.5f)
    {
        EkMaterial* m = w.Colour(base, base, base, GT_ALPHA_NONE, nullptr, gouraud);
        m->lightingMode = mode;
        return m;
    }
    // A 2 x 2 quad at depth z facing the camera, dynamic.
    EkObject* Panel(EkMaterial* m, float z = 5.0f, float x = 0.0f)
    {
        EkMesh* mesh = w.Quad(EkCoord3d(x - 1, -1, z), EkCoord3d(x + 1, -1, z), EkCoord3d(x + 1, 1, z),
                              EkCoord3d(x - 1, 1, z), EkCoord3d(0, 0, -1), m);
        return w.Place(mesh, room, EkCoord3d(), false);
    }
    EkLight* Light(const EkCoord3d& p, float intensity, float range = 3.40282347e+38f)
    {
        EkLight l;
        l.localPos = p;
        l.intensity = intensity;
        l.range = range;
        l.NotifyChange();
        return l.AddToRoom(room);
    }
    std::vector<RecordingScreen::Event> Tris() const { return screen.Triangles(); }
    // The red of every corner drawn, in drawing order.
    std::vector<float> cornerColoursOf() const
    {
        std::vector<float> c;
        for (auto& e : Tris())
            for (auto& v : e.v)
                c.push_back(v.r);
        return c;
    }
};

// A fresh fixture inside a test, for a table of scenes.
struct Scene : EkDrawLightTest {
    void TestBody() override {}
};

TEST_F(EkDrawLightTest, FlatPolygonsTakeOneLightAtTheirCentre)
{
    Panel(Lit(1, false));
    Light(EkCoord3d(0, 0, 0), 0.5f); // on the panel's axis: full cosine
    cam.Render(true);
    auto t = Tris();
    ASSERT_EQ(t.size(), 2u);
    // The first triangle's centre is off axis; its cosine is below 1.
    for (auto& e : t) {
        EXPECT_GT(e.v[0].r, 0.5f);
        EXPECT_LE(e.v[0].r, 0.75f + 1e-6f);
        EXPECT_EQ(e.v[0].r, e.v[1].r) << "one colour for the triangle";
    }
    // Ambient scales the result.
    cam.SetAmbient(EkColorFlt(0.5f, 0.5f, 0.5f));
    const float before = t[0].v[0].r;
    screen.Clear();
    cam.Render(true);
    EXPECT_FLOAT_EQ(Tris()[0].v[0].r, before * 0.5f);
}

TEST_F(EkDrawLightTest, PerVertexLightFollowsTheVertexNormals)
{
    EkObject* o = Panel(Lit(1, true));
    Light(EkCoord3d(-1, -1, 4), 1.0f, 3.0f); // near one corner, limited range
    cam.Render(true);
    auto t = Tris();
    ASSERT_EQ(t.size(), 2u);
    // The corner at (-1, -1) is lit most; the far corner (1, 1) lies out of
    // range and keeps the base colour.
    float lo = 1, hi = 0;
    for (auto& e : t)
        for (auto& v : e.v) {
            lo = std::fmin(lo, v.r);
            hi = std::fmax(hi, v.r);
        }
    EXPECT_FLOAT_EQ(lo, 0.5f);
    EXPECT_NEAR(hi, 0.5f + 0.5f * (2.0f / 3.0f), 1e-5f); // 1 from the light, range 3
    EXPECT_EQ(t[0].v[0].hasColor, 1);

    cam.showNormals = true;
    screen.Clear();
    cam.Render(true);
    EXPECT_EQ(screen.lines.size(), 6u) << "one normal per lit vertex (the soup has six)";
    (void)o;
}

// Lights keep their camera relation while nothing moves; a light moved or
// a camera turned between frames lights the next frame from where it is.
TEST_F(EkDrawLightTest, VertexLightFollowsALightMovedBetweenFrames)
{
    Panel(Lit(1, true));
    EkLight* l = Light(EkCoord3d(-1, -1, 4), 1.0f, 3.0f);
    auto cornerColours = [this] { return cornerColoursOf(); };
    cam.Render(true);
    const std::vector<float> first = cornerColours();
    ASSERT_EQ(first.size(), 6u);

    screen.Clear();
    cam.Render(true);
    EXPECT_EQ(cornerColours(), first) << "nothing moved";

    // To the opposite corner: the colours swap places.
    l->localPos = EkCoord3d(1, 1, 4);
    l->NotifyChange();
    screen.Clear();
    cam.Render(true);
    const std::vector<float> moved = cornerColours();
    EXPECT_NE(moved, first);
    struct Fresh : EkDrawLightTest {
        void TestBody() override {}
    } fresh;
    fresh.SetUp();
    fresh.Panel(fresh.Lit(1, true));
    fresh.Light(EkCoord3d(1, 1, 4), 1.0f, 3.0f);
    fresh.cam.Render(true);
    EXPECT_EQ(moved, fresh.cornerColoursOf());

    // The camera moved nearer: the same light, seen from elsewhere, lights
    // the same corners (to rounding: the work is done in camera space).
    cam.localPos = EkCoord3d(0, 0, 0.5f);
    cam.NotifyChange();
    screen.Clear();
    cam.Render(true);
    const std::vector<float> closer = cornerColours();
    ASSERT_EQ(closer.size(), 6u);
    for (size_t i = 0; i < closer.size(); ++i)
        EXPECT_NEAR(closer[i], moved[i], 1e-5f) << i;
}

// A lit vertex takes a light only in front of it and nearer than its range:
// the corner (-1, -1, 5) of the panel, one unit behind each light below.
TEST_F(EkDrawLightTest, VertexLightReachesOnlyCornersInFrontWithinRange)
{
    struct Case {
        const char* what;
        EkCoord3d at;
        float range;
        bool lit;
    };
    const Case cases[] = {
        {"in front, in range", EkCoord3d(-1, -1, 4), 3.0f, true},
        {"behind the corner", EkCoord3d(-1, -1, 6), 3.0f, false},
        {"range just over the distance: the last reached", EkCoord3d(-1, -1, 4), 1.0001f, true},
        {"range equal to the distance: the first refused", EkCoord3d(-1, -1, 4), 1.0f, false},
        {"unlimited range", EkCoord3d(-1, -1, 4), 3.40282347e+38f, true},
    };
    for (const Case& c : cases) {
        Scene t;
        t.SetUp();
        t.Panel(t.Lit(1, true));
        t.Light(c.at, 1.0f, c.range);
        t.cam.Render(true);
        float corner = -1.0f;
        for (auto& e : t.Tris())
            for (auto& v : e.v)
                if (v.x < 320.0f && v.y > 240.0f) // (-1, -1) is at the lower left
                    corner = v.r;
        ASSERT_GE(corner, 0.0f) << c.what;
        if (c.lit)
            EXPECT_GT(corner, 0.5f) << c.what;
        else
            EXPECT_EQ(corner, 0.5f) << c.what;
    }
}

// Lights an object's sphere reaches but none of its lit corners (behind the
// panel, or in range of its sphere and not of a corner) change no colour,
// wherever they come in the object's list; those that reach a corner do.
TEST_F(EkDrawLightTest, VertexLightsThatMissEveryCornerChangeNoColour)
{
    auto colours = [](int missing) {
        Scene t;
        t.SetUp();
        t.Panel(t.Lit(1, true));
        for (int i = 0; i < missing; ++i) {
            const float x = float(i % 5) * 0.4f - 0.8f;
            t.Light(EkCoord3d(x, 0.3f, 6.0f + 0.1f * float(i)), 1.0f, 3.0f); // behind
            t.Light(EkCoord3d(x, 2.2f, 4.9f), 1.0f, 1.1f + 0.002f * float(i)); // short of the corners
        }
        t.Light(EkCoord3d(-1, -1, 4), 0.8f, 3.0f);
        for (int i = 0; i < missing; ++i)
            t.Light(EkCoord3d(0.5f, -2.5f, 4.9f), 0.5f, 1.3f); // short of every corner
        t.Light(EkCoord3d(1, 1, 3), 0.4f, 4.0f);
        t.cam.Render(true);
        return t.cornerColoursOf();
    };
    const std::vector<float> two = colours(0);
    ASSERT_EQ(two.size(), 6u);
    EXPECT_EQ(colours(12), two);
    EXPECT_EQ(colours(40), two);

    Light(EkCoord3d(0, 0, 4.5f), 0.3f, 3.0f); // reaches every corner
    Panel(Lit(1, true));
    cam.Render(true);
    EXPECT_NE(cornerColoursOf(), std::vector<float>(6, 0.5f));
}

// However long an object's list of lights, and wherever the lights that
// reach a corner stand in it (first, last, side by side or far apart among
// up to two hundred that miss), the corners come out exactly as with those
// lights alone: the same lights, applied in the same order (the screen
// rule's products round in the order they are taken).
TEST_F(EkDrawLightTest, VertexLightsReachingACornerCountTheSameInAnyLongList)
{
    struct Reaching {
        EkCoord3d at;
        float intensity, range;
    };
    const Reaching reaching[] = {
        {EkCoord3d(-1, -1, 4), 0.7f, 3.0f}, {EkCoord3d(0.3f, 0.1f, 4.2f), 0.35f, 5.0f}, {EkCoord3d(1, 1, 3), 0.45f, 4.0f}};
    // Where each reaching light goes among the missing ones, and how many
    // missing lights there are in all.
    struct Case {
        int places[3];
        int total;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0},       {{0, 1, 2}, 3},       {{62, 63, 64}, 130}, {{63, 64, 65}, 130},
        {{0, 64, 128}, 130},  {{127, 128, 129}, 129}, {{1, 70, 200}, 200},
    };
    auto colours = [&reaching](const Case& c) {
        Scene t;
        t.SetUp();
        t.Panel(t.Lit(1, true));
        for (int i = 0, next = 0; i <= c.total; ++i) {
            while (next < 3 && c.places[next] == i) {
                t.Light(reaching[next].at, reaching[next].intensity, reaching[next].range);
                ++next;
            }
            if (i < c.total)
                t.Light(EkCoord3d(float(i % 7) * 0.3f - 0.9f, 0.2f, 6.0f + 0.01f * float(i)), 1.0f, 3.0f); // behind
        }
        t.cam.Render(true);
        return t.cornerColoursOf();
    };
    const std::vector<float> alone = colours(cases[0]);
    ASSERT_EQ(alone.size(), 6u);
    for (float r : alone)
        EXPECT_GT(r, 0.5f) << "every corner lit";
    for (const Case& c : cases)
        EXPECT_EQ(colours(c), alone) << c.places[0] << " " << c.places[1] << " " << c.places[2] << " of " << c.total;
}

TEST_F(EkDrawLightTest, BakedLightsOfDarkRoomsLightOnlyFlatPolygons)
{
    Panel(Lit(1, false), 5, -2);
    Panel(Lit(1, true), 5, 2);
    EkLight* l = Light(EkCoord3d(0, 0, 0), 0.5f);
    l->paintsVertices = true;
    room->SetDarkness(true);
    cam.Render(true);
    int flatLit = 0, gouraudLit = 0;
    for (auto& e : Tris()) {
        const bool lit = e.v[0].r > 0.5f;
        if (e.material.gouraud)
            gouraudLit += lit;
        else
            flatLit += lit;
    }
    EXPECT_EQ(flatLit, 2);
    EXPECT_EQ(gouraudLit, 0);
}

TEST_F(EkDrawLightTest, FaceNormalLightingIsMirroredInMirrors)
{
    // A panel facing +z (away from the eye), lit from +z, seen in a mirror.
    EkMaterial* m = Lit(2, true);
    w.Place(w.Quad(EkCoord3d(-0.5f, -0.5f, 3), EkCoord3d(0.5f, -0.5f, 3), EkCoord3d(0.5f, 0.5f, 3),
                   EkCoord3d(-0.5f, 0.5f, 3), EkCoord3d(0, 0, 1), m),
            room, EkCoord3d(), false);
    Light(EkCoord3d(0, 0, 4), 1.0f);
    w.PlacePortal(w.PortalMesh(3, 3), room, room, EkCoord3d(0, 0, 6), false, EK_PORTAL_MIRROR);
    cam.Render(true);
    int litInMirror = 0, panel = 0;
    for (auto& e : Tris())
        if (e.material.gouraud) {
            ++panel;
            litInMirror += e.v[0].r > 0.9f;
        }
    EXPECT_EQ(panel, 2) << "seen only in the mirror";
    EXPECT_EQ(litInMirror, 2);
}

TEST_F(EkDrawLightTest, LightMapsPatchThePolygonsNearTheLight)
{
    FakeTexture* lightMap = new FakeTexture(&w.bank);
    Panel(Lit(1, false));
    EkLight* l = Light(EkCoord3d(0, 0, 5), 1.0f, 2.0f); // on the plane
    l->SetLightMap(lightMap, GT_ALPHA_ADD);
    ASSERT_NE(l->lightMapMaterial, nullptr);
    cam.Render(true);
    int patches = 0;
    for (auto& e : Tris())
        if (e.material.texture == lightMap) {
            ++patches;
            EXPECT_NEAR(e.v[0].a, 1.0f, 1e-5f) << "on the plane: full strength";
        }
    EXPECT_GT(patches, 0);

    l->localPos = EkCoord3d(0, 0, 2.5f); // 2.5 from the plane: beyond its range
    l->NotifyChange();
    screen.Clear();
    cam.Render(true);
    for (auto& e : Tris())
        EXPECT_NE(e.material.texture, lightMap);

    cam.lightMapsOn = false;
    l->localPos = EkCoord3d(0, 0, 5);
    l->NotifyChange();
    screen.Clear();
    cam.Render(true);
    for (auto& e : Tris())
        EXPECT_NE(e.material.texture, lightMap);
}

// A patch reaches at most its range from the light along each axis of its
// plane: a polygon whose near edge lies inside is patched, one beyond one
// and a half ranges is not.
TEST_F(EkDrawLightTest, LightMapsPatchPolygonsInsideTheRangeAndNotBeyond)
{
    struct Case {
        float panelX; // the 2 x 2 panel's centre; the light is at x = 0
        bool patched;
    };
    const Case cases[] = {{2.9f, true}, {-2.9f, true}, {4.05f, false}, {-4.05f, false}, {6.0f, false}};
    for (const Case& c : cases) {
        Scene t;
        t.SetUp();
        FakeTexture* lightMap = new FakeTexture(&t.w.bank);
        t.Panel(t.Lit(1, false), 5.0f, c.panelX);
        EkLight* l = t.Light(EkCoord3d(0, 0, 5), 1.0f, 2.0f); // on the plane
        l->SetLightMap(lightMap, GT_ALPHA_ADD);
        t.cam.Render(true);
        int patches = 0;
        for (auto& e : t.Tris())
            patches += e.material.texture == lightMap;
        EXPECT_EQ(patches > 0, c.patched) << "panel at x = " << c.panelX;
    }
}

// A patch is the part of its polygon inside the light map's square: the
// square side 2 R on the plane, turned with each triangle's first side.
// Centred on the panel and small, every turn puts half of each triangle's
// square on that triangle (the diagonal halves it); large, the panel is
// drawn whole; at a corner only one triangle meets it, over a quarter.
// The patches' screen area against the panel's tells, with their
// coordinates inside the texture, and none of the pooled polygons outlives
// the pass.
TEST_F(EkDrawLightTest, LightMapPatchesCoverThePolygonInsideTheSquare)
{
    struct Case {
        float x, y;     // the light on the panel's plane
        float range;    // R on the plane
        float share;    // of the panel's area covered by patches
        const char* what;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.5f, 0.25f, "a small square at the centre: cut on every side"},
        {0.0f, 0.0f, 3.0f, 1.0f, "a square over the whole panel: nothing cut"},
        {1.0f, -1.0f, 0.5f, 0.0625f, "a square at the corner off the diagonal: its quarter"},
    };
    auto area = [](const GtVertex* v) {
        return 0.5f * std::fabs((v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y));
    };
    for (const Case& c : cases) {
        Scene t;
        t.SetUp();
        FakeTexture* lightMap = new FakeTexture(&t.w.bank);
        EkMaterial* m = t.Lit(1, false);
        t.Panel(m);
        EkLight* l = t.Light(EkCoord3d(c.x, c.y, 5), 1.0f, c.range);
        l->SetLightMap(lightMap, GT_ALPHA_ADD);
        t.cam.Render(true);
        EXPECT_EQ(EkLayerPolygon::Pool().Live(), 0) << c.what;
        float panel = 0.0f, patches = 0.0f;
        for (auto& e : t.Tris()) {
            if (e.material.texture == lightMap) {
                patches += area(e.v);
                for (const GtVertex& v : e.v) {
                    EXPECT_GE(v.tex1.u, -1e-5f) << c.what;
                    EXPECT_LE(v.tex1.u, 1.0f + 1e-5f) << c.what;
                    EXPECT_GE(v.tex1.v, -1e-5f) << c.what;
                    EXPECT_LE(v.tex1.v, 1.0f + 1e-5f) << c.what;
                }
            } else {
                panel += area(e.v);
            }
        }
        ASSERT_GT(panel, 0.0f) << c.what;
        EXPECT_NEAR(patches / panel, c.share, 2e-3f) << c.what;
    }
}

// Panels of one object, lit flat, per vertex or with light maps, are drawn
// as the panels in view alone are, with the same light: what the clip chain
// cuts away wholly is not lit at all.
TEST_F(EkDrawLightTest, LitPanelsAreDrawnUnlessWhollyOutOfView)
{
    struct Panel {
        EkCoord3d centre;
        float tilt; // added to z at the panel's top, subtracted at its bottom
        bool seen;
        const char* what;
    } panels[] = {
        {{0, 0, 5}, 0, true, "in view"},
        {{-5, 0, 5}, 0, true, "across the left edge"},
        {{0, 0, 1.5f}, 1.0f, true, "across the near plane"},
        {{0, 0, 99.5f}, 1.0f, true, "across the far plane"},
        {{-20, 0, 5}, 0, false, "past the left edge"},
        {{20, 0, 5}, 0, false, "past the right edge"},
        {{0, 10, 5}, 0, false, "past the top edge"},
        {{0, -10, 5}, 0, false, "past the bottom edge"},
        {{0, 0, 0.5f}, 0.25f, false, "nearer than the near plane"},
        {{0, 0, 150}, 0, false, "beyond the far plane"},
    };
    enum Lighting { kFlat, kPerVertex, kLightMap };
    for (Lighting lighting : {kFlat, kPerVertex, kLightMap}) {
        SCOPED_TRACE(lighting == kFlat ? "flat" : lighting == kPerVertex ? "per vertex" : "light map");
        // The scene of every panel (all) or of those in view alone.
        auto draw = [&](Scene& scene, bool all) {
            scene.SetUp();
            ektest::TriSoup soup;
            for (const Panel& p : panels) {
                if (!all && !p.seen)
                    continue;
                const EkCoord3d& c = p.centre;
                soup.Quad(EkCoord3d(c.x - 1, c.y - 1, c.z - p.tilt), EkCoord3d(c.x + 1, c.y - 1, c.z - p.tilt),
                          EkCoord3d(c.x + 1, c.y + 1, c.z + p.tilt), EkCoord3d(c.x - 1, c.y + 1, c.z + p.tilt),
                          EkCoord3d(0, 0, 1));
            }
            EkObject* o = scene.w.Place(scene.w.Mesh(soup, "panels", scene.Lit(1, lighting == kPerVertex)),
                                        scene.room, EkCoord3d(), false);
            scene.Light(EkCoord3d(0, 0, 0), 0.5f);
            if (lighting == kLightMap) {
                EkLight* l = scene.Light(EkCoord3d(0, 0, 0), 1.0f, 200.0f);
                l->SetLightMap(new FakeTexture(&scene.w.bank), GT_ALPHA_ADD);
            }
            scene.cam.Render(true);
            return o;
        };
        Scene all, inView;
        EkObject* o = draw(all, true);
        draw(inView, false);
        EXPECT_EQ(all.cornerColoursOf(), inView.cornerColoursOf());
        EXPECT_GE(all.Tris().size(), (lighting == kLightMap ? 2u : 1u) * 4 * 2);
        for (size_t i = 0; i < std::size(panels); ++i) {
            SCOPED_TRACE(panels[i].what);
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(o->vertices[6 * i + size_t(k)]->litDone != 0, panels[i].seen && lighting == kPerVertex);
        }
    }
}

TEST_F(EkDrawLightTest, EnvironmentMapsGetCoordinatesFromTheNormals)
{
    FakeTexture* env = new FakeTexture(&w.bank);
    EkMaterial* m = w.Colour(0.5f, 0.5f, 0.5f, GT_ALPHA_NONE, nullptr, true);
    m->envMap = env;
    Panel(m);
    cam.Render(true);
    auto t = Tris();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].v[0].hasTex3, 1);
    // Straight on, the normal (0, 0, -1) and eye direction (0, 0, 1) give
    // coordinates around the middle of the map.
    for (auto& e : t)
        for (auto& v : e.v) {
            EXPECT_GT(v.tex3.u, 0.3f);
            EXPECT_LT(v.tex3.u, 0.7f);
        }
}

} // namespace

// The lights that reach each object are kept for one frame: frames of more
// and fewer records, lights switched, objects hidden and gone to another
// room light every panel as a scene built afresh for that frame does, and
// the camera holds that frame's records alone, in the memory it already had.
TEST_F(EkDrawLightTest, LightRecordsLastOneFrameWhateverItsSize)
{
    constexpr int kPanels = 8, kLights = 24;
    auto panelAt = [](EkDrawLightTest& t, int i) {
        return t.Panel(t.Lit(1, i % 2 == 0), 10.0f, -7.0f + 2.0f * float(i));
    };
    auto lightAt = [](EkDrawLightTest& t, int i) {
        return t.Light(EkCoord3d(-8.0f + 0.7f * float(i), 0.5f * float(i % 3), 1.0f + float(i % 4)),
                       0.05f + 0.01f * float(i));
    };
    EkRoom* elsewhere = w.world->CreateRoom();
    std::vector<EkObject*> panels;
    std::vector<EkLight*> lights;
    for (int i = 0; i < kPanels; ++i)
        panels.push_back(panelAt(*this, i));
    for (int i = 0; i < kLights; ++i)
        lights.push_back(lightAt(*this, i));

    struct Frame {
        int panels, lights; // the first so many shown / switched on
        bool firstAway;     // the first panel in another room
        const char* what;
    };
    const Frame frames[] = {
        {kPanels, kLights, false, "every panel, every light"},
        {2, 3, false, "few records"},
        {kPanels, 0, false, "no light at all"},
        {kPanels, kLights, true, "a panel gone to another room"},
        {5, kLights, false, "the panel back, three hidden"},
        {kPanels, kLights, false, "every record again"},
        {kPanels, 1, false, "one light left"},
    };
    size_t blocks = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        for (int i = 0; i < kPanels; ++i) {
            panels[size_t(i)]->visible = i < f.panels;
            panels[size_t(i)]->SetRoom(i == 0 && f.firstAway ? elsewhere : room, false);
        }
        for (int i = 0; i < kLights; ++i)
            lights[size_t(i)]->on = i < f.lights;
        screen.Clear();
        cam.Render(true);
        std::vector<float> got = cornerColoursOf();

        Scene fresh;
        fresh.SetUp();
        const int first = f.firstAway ? 1 : 0;
        for (int i = first; i < f.panels; ++i)
            panelAt(fresh, i);
        for (int i = 0; i < f.lights; ++i)
            lightAt(fresh, i);
        fresh.cam.Render(true);
        std::vector<float> want = fresh.cornerColoursOf();
        ASSERT_EQ(got.size(), size_t(6 * (f.panels - first)));
        // Panels come back into the room's list in another order.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);

        EXPECT_EQ(cam.lightRecords.Used(), size_t((f.panels - first) * f.lights) * sizeof(EkAffectingLight));
        if (blocks == 0)
            blocks = cam.lightRecords.Blocks();
        EXPECT_EQ(cam.lightRecords.Blocks(), blocks) << "no frame takes more than the first, the largest";
    }
}
