// Room passes through portals and mirrors: depth limit and far distances,
// outline visibility, portals back into their own room, vampire modes,
// facing mirrors, the view-volume edge and sprite lines.
#include "RenderScene.h"

#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/lights/EkSpriteTemplate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ekrtest;

namespace {

void Look(EkCamera& cam, RecScreen& screen, EkRoom* room, const EkCoord3d& pos, float farD = 100.0f)
{
    SetUpCamera(cam, &screen, 640, 480, 0.25f, farD);
    cam.SetRoom(room);
    cam.localPos = pos;
    cam.NotifyChange();
}

TEST(EkPortalTest, PortalsAreFollowedToTheDepthLimitWithShorterFarDistances)
{
    RoomRow w(5);
    RecScreen screen(640, 480);
    EkCamera cam;
    Look(cam, screen, w.rooms[0], EkCoord3d(0.3f, 2, 2));
    cam.Render(true);
    std::vector<int> n = w.Counts(screen);
    EXPECT_GT(n[0], 0);
    EXPECT_GT(n[1], 0) << "seen through one portal";
    EXPECT_GT(n[2], 0) << "seen through a portal seen through a portal";
    EXPECT_EQ(n[3], 0) << "a third portal is not followed";
    EXPECT_EQ(n[4], 0);
    // The depth ranges: 100 for the camera's room, then 75 and 56.25.
    std::vector<float> fars;
    for (auto& r : screen.zRanges)
        fars.push_back(r.second);
    EXPECT_NE(std::find(fars.begin(), fars.end(), 75.0f), fars.end());
    EXPECT_NE(std::find(fars.begin(), fars.end(), 56.25f), fars.end());
    EXPECT_EQ(fars.back(), 100.0f) << "restored after the passes";
    EXPECT_EQ(cam.farDist, 100.0f);

    screen.Clear();
    cam.maxPortalDepth = 3;
    cam.Render(true);
    n = w.Counts(screen);
    EXPECT_GT(n[3], 0);
    EXPECT_EQ(n[4], 0);

    screen.Clear();
    cam.portalsOn = false;
    cam.Render(true);
    n = w.Counts(screen);
    EXPECT_GT(n[0], 0);
    EXPECT_EQ(n[1], 0);
}

TEST(EkPortalTest, NothingBehindAPortalIsDrawnWhenTheDoorwayIsOffScreen)
{
    RoomRow w(2);
    RecScreen screen(640, 480);
    EkCamera cam;
    // Looking along the portal wall from beside the doorway: the portal's
    // bounding sphere reaches into view, its outline does not.
    Look(cam, screen, w.rooms[0], EkCoord3d(1.2f, 2, 9.5f));
    cam.axisRot.y = 1.5707963f; // facing +x
    cam.NotifyChange();
    cam.Render(true);
    std::vector<int> n = w.Counts(screen);
    EXPECT_GT(n[0], 0);
    EXPECT_EQ(n[1], 0);
    // The portal's sphere is in view all the same.
    EXPECT_TRUE(w.forward[0]->drawnThisFrame);
}

TEST(EkPortalTest, TheRoomBehindShowsFromAnEyeOnOrJustBeforeThePortalPlane)
{
    // An eye in the doorway, on the portal's plane (axis-aligned steps put
    // it there exactly) or a hair in front of it: the portal's outline is
    // edge-on or nearer than any near distance, yet the room behind is in
    // view, through the whole screen or the half behind the plane.
    struct Case {
        const char* what;
        float z;
        float turn; // about y; 0 looks through the portal
    } cases[] = {
        {"on the plane, looking through", 10.0f, 0.0f},
        {"on the plane, looking along it", 10.0f, 1.5707964f},
        {"on the plane, looking along it the other way", 10.0f, -1.5707964f},
        {"on the plane, looking through at a slant", 10.0f, 0.6f},
        {"a hair in front, looking through", 9.9999f, 0.0f},
        {"a hair in front, looking along it", 9.9995f, 1.5707964f},
        {"a little in front, looking through", 9.999f, 0.0f},
    };
    for (const Case& c : cases) {
        RoomRow w(3);
        RecScreen screen(640, 480);
        EkCamera cam;
        Look(cam, screen, w.rooms[0], EkCoord3d(0.3f, 2, c.z));
        cam.axisRot.y = c.turn;
        cam.NotifyChange();
        cam.Render(true);
        const std::vector<int> n = w.Counts(screen);
        const bool along = std::fabs(c.turn) > 1.5f;
        EXPECT_GT(n[1], 4) << c.what;
        EXPECT_EQ(n[0] > 0, along) << c.what << ": the eye's own room lies behind it unless it looks along";
        if (c.turn == 0.0f) {
            EXPECT_GT(n[2], 0) << c.what << ": the next doorway ahead is followed too";
        }
        if (along) {
            EXPECT_EQ(n[2], 0) << c.what << ": the next doorway is out of view";
        }
    }
}

TEST(EkPortalTest, TheRenderListIsForgottenWhenThePassReturns)
{
    // The list lives on the stack of the room pass; a pointer to it kept
    // after the pass points at nothing.
    RoomRow w(3);
    RecScreen screen(640, 480);
    EkCamera cam;
    Look(cam, screen, w.rooms[0], EkCoord3d(0.3f, 2, 2));
    cam.Render(true);
    EXPECT_GT(w.Counts(screen)[2], 0) << "passes two deep ran";
    EXPECT_EQ(cam.renderList, nullptr);
}

TEST(EkPortalTest, AnEyeOnThePlaneBesideTheDoorwaySeesNothingBehindIt)
{
    RoomRow w(2);
    RecScreen screen(640, 480);
    EkCamera cam;
    // In line with the portal wall, 3 units beside the opening, looking
    // along the wall: the doorway is edge-on and nothing of it is in view.
    Look(cam, screen, w.rooms[0], EkCoord3d(4.0f, 2, 10.0f));
    cam.axisRot.y = -1.5707964f; // facing -x, along the wall
    cam.NotifyChange();
    cam.Render(true);
    EXPECT_EQ(w.Counts(screen)[1], 0);
}

TEST(EkPortalTest, PortalIntoItsOwnRoomIsNeverFollowedButAMirrorIs)
{
    RenderScene w;
    EkRoom* r = w.world->CreateRoom();
    EkMaterial* shell = w.Colour(0.5f, 0.5f, 0.5f);
    w.Place(w.ShellMesh(EkCoord3d(-5, 0, -5), EkCoord3d(5, 4, 5), false, false, shell), r, EkCoord3d());
    EkMesh* quad = w.PortalMesh(1, 1, w.Colour(0.1f, 0.9f, 0.9f, GT_ALPHA_BLEND));
    EkObject* loop = w.PlacePortal(quad, r, r, EkCoord3d(0, 2, 4.9f), false, EK_PORTAL_NORMAL);
    Probe* probe = new Probe;
    probe->AddToRoom(r);
    probe->localPos = EkCoord3d(0, 2, 2);
    probe->NotifyChange();

    RecScreen screen(640, 480);
    EkCamera cam;
    Look(cam, screen, r, EkCoord3d(0.3f, 2, 0));
    cam.Render(true);
    ASSERT_EQ(probe->seen.size(), 1u) << "one pass only";
    EXPECT_FALSE(probe->seen[0].inPortal);

    loop->SetPortalType(EK_PORTAL_MIRROR);
    probe->seen.clear();
    screen.Clear();
    cam.Render(true);
    ASSERT_EQ(probe->seen.size(), 2u);
    EXPECT_TRUE(probe->seen[0].mirrorPass && probe->seen[0].mirrorParity && probe->seen[0].inPortal);
    EXPECT_FALSE(probe->seen[1].mirrorPass || probe->seen[1].mirrorParity || probe->seen[1].inPortal);
    EXPECT_EQ(cam.mirrorPass, false);
    // The mirror's blended surface is drawn (once, unsorted) over the
    // reflection.
    int mirrorTris = 0;
    for (auto& e : screen.Triangles())
        if (e.material.alpha == GT_ALPHA_BLEND)
            ++mirrorTris;
    EXPECT_GT(mirrorTris, 0);
    delete probe;
}

TEST(EkPortalTest, VampireModesSplitDirectViewAndMirror)
{
    RenderScene w;
    EkRoom* r = w.world->CreateRoom();
    w.Place(w.ShellMesh(EkCoord3d(-5, 0, -5), EkCoord3d(5, 4, 5), false, false, w.Colour(0.5f, 0.5f, 0.5f)), r,
            EkCoord3d());
    w.PlacePortal(w.PortalMesh(2, 1.5f), r, r, EkCoord3d(0, 2, 4.9f), false, EK_PORTAL_MIRROR);
    // Two small boxes between the camera and the mirror, one per mode.
    EkMaterial* direct = w.Colour(1, 0, 0);
    EkMaterial* mirrored = w.Colour(0, 0, 1);
    auto box = [&](EkMaterial* m, float x, EK_VAMPIREMODE mode) {
        ektest::TriSoup s;
        s.Box(EkCoord3d(-0.2f, -0.2f, -0.2f), EkCoord3d(0.2f, 0.2f, 0.2f), false);
        EkObject* o = w.Place(w.Mesh(s, "box", m), r, EkCoord3d(x, 2, 2.5f));
        o->SetVampireMode(mode, false);
    };
    box(direct, -0.5f, EK_VAMPIRE_NOT_IN_PASS);
    box(mirrored, 0.5f, EK_VAMPIRE_ONLY_IN_PASS);

    RecScreen screen(640, 480);
    EkCamera cam;
    Look(cam, screen, r, EkCoord3d(0.1f, 2, -2));
    cam.Render(true);
    // Passes run mirror first, then the direct view: the red box appears
    // only after the last state change to the main pass of the room.
    int redInMirror = 0, redDirect = 0, blueInMirror = 0, blueDirect = 0;
    int mainPasses = 0;
    for (auto& e : screen.events) {
        if (e.kind == RecordingScreen::kState && e.state == GT_RS_ZTEST_ZWRITE)
            ++mainPasses;
        if (e.kind != RecordingScreen::kTriangle)
            continue;
        const bool inMirror = mainPasses == 1;
        if (e.v[0].r == 1.0f && e.v[0].b == 0.0f)
            ++(inMirror ? redInMirror : redDirect);
        if (e.v[0].b == 1.0f && e.v[0].r == 0.0f)
            ++(inMirror ? blueInMirror : blueDirect);
    }
    EXPECT_EQ(mainPasses, 2);
    EXPECT_EQ(redInMirror, 0);
    EXPECT_GT(redDirect, 0);
    EXPECT_GT(blueInMirror, 0);
    EXPECT_EQ(blueDirect, 0);
}

TEST(EkPortalTest, FacingMirrorsReflectTwiceWithParityBackToFalse)
{
    RenderScene w;
    EkRoom* r = w.world->CreateRoom();
    w.Place(w.ShellMesh(EkCoord3d(-5, 0, -5), EkCoord3d(5, 4, 5), false, false, w.Colour(0.5f, 0.5f, 0.5f)), r,
            EkCoord3d());
    EkMesh* quad = w.PortalMesh(3, 1.5f);
    w.PlacePortal(quad, r, r, EkCoord3d(0, 2, 4.9f), false, EK_PORTAL_MIRROR);
    w.PlacePortal(quad, r, r, EkCoord3d(0, 2, -4.9f), true, EK_PORTAL_MIRROR);
    Probe* probe = new Probe;
    probe->AddToRoom(r);
    probe->localPos = EkCoord3d(0, 2, 1);
    probe->NotifyChange();

    RecScreen screen(640, 480);
    EkCamera cam;
    Look(cam, screen, r, EkCoord3d(0.2f, 2, -1));
    cam.Render(true);
    bool second = false;
    for (auto& s : probe->seen)
        if (s.mirrorPass && !s.mirrorParity && s.farDist == 100.0f * 0.75f * 0.75f)
            second = true;
    EXPECT_TRUE(second) << "the reflection of the reflection";
    ASSERT_FALSE(probe->seen.empty());
    EXPECT_FALSE(probe->seen.back().mirrorPass);
    EXPECT_EQ(probe->seen.back().farDist, 100.0f);
    delete probe;
}

TEST(EkPortalTest, ObjectsBehindTheEyeAreKeptUpToTheirRadius)
{
    RenderScene w;
    EkRoom* r = w.world->CreateRoom();
    ektest::TriSoup s;
    s.Box(EkCoord3d(-1, -1, -1), EkCoord3d(1, 1, 1), false);
    EkMesh* mesh = w.Mesh(s, "box");
    const float radius = mesh->GetRadius();
    EkObject* edge = w.Place(mesh, r, EkCoord3d(0, 0, -radius));
    EkObject* beyond = w.Place(mesh, r, EkCoord3d(3, 0, -radius - 0.0001f));
    RecScreen screen(640, 480);
    EkCamera cam;
    Look(cam, screen, r, EkCoord3d(0, 0, 0));
    cam.Render(true);
    EXPECT_TRUE(edge->drawnThisFrame);
    EXPECT_FALSE(beyond->drawnThisFrame);
}

TEST(EkPortalTest, SpriteLinesBecomeEvenlySpacedSprites)
{
    RenderScene w;
    EkRoom* r = w.world->CreateRoom();
    EkSpriteTemplate* t = new EkSpriteTemplate(w.world);
    EkSpriteLine* same = new EkSpriteLine(r, t);
    same->start = same->end = EkCoord3d(0, 0, 10);
    same->startSize = same->endSize = 0.1f;
    RecScreen screen(640, 480);
    EkCamera cam;
    Look(cam, screen, r, EkCoord3d(0, 0, 0));
    cam.Render(true);
    EXPECT_EQ(screen.TriangleCount(), 0);

    // Across the view at distance 10: 20 units wide, sprites 0.1 across.
    EkSpriteLine* line = new EkSpriteLine(r, t);
    line->start = EkCoord3d(-10, 0, 10);
    line->end = EkCoord3d(10, 0, 10);
    line->startSize = line->endSize = 0.05f;
    line->startColor = EkColorFltA(1, 0, 0, 1);
    line->endColor = EkColorFltA(0, 0, 1, 1);
    screen.Clear();
    cam.Render(true);
    const int tris = screen.TriangleCount();
    EXPECT_GT(tris, 2 * 100);
    EXPECT_LE(tris, 2 * 1001);
    EXPECT_EQ(r->sprites, nullptr) << "the temporary sprites are gone after the frame";

    // Seen from close by, the line spans 168 degrees: more than 1000
    // pixel-wide steps.
    line->start = EkCoord3d(-10, 0, 1);
    line->end = EkCoord3d(10, 0, 1);
    line->startSize = line->endSize = 0.0001f;
    screen.Clear();
    cam.Render(true);
    EXPECT_EQ(screen.TriangleCount(), 0);
    delete line;
    delete same;
}

TEST(EkPortalTest, SpriteLinesAroundTheEyeStayFinite)
{
    RenderScene w;
    EkRoom* r = w.world->CreateRoom();
    EkSpriteTemplate* t = new EkSpriteTemplate(w.world);
    RecScreen screen(640, 480);
    EkCamera cam;
    Look(cam, screen, r, EkCoord3d(0, 0, 0));
    struct Case {
        EkCoord3d a, b;
        float size;
    } cases[] = {
        {EkCoord3d(0, 0, 0), EkCoord3d(0, 0, 10), 0.5f},    // starts in the eye
        {EkCoord3d(-1, 0, 1), EkCoord3d(1, 0, 1), 5.0f},    // sprites bigger than their distance
        {EkCoord3d(-1, 0, 2), EkCoord3d(1, 0, -2), 0.1f},   // runs through the eye
    };
    for (const Case& c : cases) {
        EkSpriteLine* line = new EkSpriteLine(r, t);
        line->start = c.a;
        line->end = c.b;
        line->startSize = line->endSize = c.size;
        line->startColor = line->endColor = EkColorFltA(1, 1, 1, 1);
        screen.Clear();
        cam.Render(true);
        for (auto& e : screen.Triangles())
            for (auto& v : e.v)
                EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.w));
        EXPECT_LE(screen.TriangleCount(), 2 * 1001);
        delete line;
    }
}

} // namespace
