// Sprites: defaults, attachment, depth limits, the two-pixel rule,
// rotation and temporary sprite lists.
#include "RenderScene.h"

#include "ek/scene/anim/EkSplineData.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/lights/EkSpriteTemplate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ekrtest;

namespace {

struct EkSpriteTest : ::testing::Test {
    RenderScene w;
    EkRoom* room = w.world->CreateRoom();
    EkSpriteTemplate* tmpl = new EkSpriteTemplate(w.world);
    RecScreen screen{640, 480};
    EkCamera cam;

    void SetUp() override
    {
        SetUpCamera(cam, &screen, 640, 480, 1.0f, 100.0f);
        cam.SetRoom(room);
    }
    EkSprite* Add(const EkCoord3d& p, float wdt, float hgt)
    {
        EkSprite s;
        s.SetTemplate(tmpl);
        s.SetSize(wdt, hgt);
        s.color = EkColorFltA(1, 0.5f, 0.25f, 1);
        s.position.localPos = p;
        return s.AddToRoom(room);
    }
    // Corners of the one sprite drawn, in drawing order (A, B, C, D).
    std::vector<GtVertex> Corners()
    {
        auto t = screen.Triangles();
        if (t.size() != 2)
            return {};
        return {t[0].v[0], t[0].v[1], t[0].v[2], t[1].v[2]};
    }
};

TEST_F(EkSpriteTest, DefaultsAndAttachment)
{
    EkSprite s;
    EXPECT_FLOAT_EQ(s.halfWidth, 5.0f);
    EXPECT_FLOAT_EQ(s.halfHeight, 5.0f);
    EXPECT_FLOAT_EQ(s.radius, 7.0710678f);
    EXPECT_TRUE(s.unattached && s.visible);
    EkSprite* placed = s.AddToRoom(room);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(room->sprites, placed);
    EXPECT_EQ(placed->AddToRoom(room), nullptr) << "already attached";
    EXPECT_EQ(room->sprites, placed);
    EXPECT_EQ(placed->nextInRoom, nullptr);
    EXPECT_TRUE(tmpl->material->name.CmpName("SpriteTemplate", true));
    EXPECT_EQ(tmpl->material->alpha, GT_ALPHA_ADD);
    tmpl->SetAlphaMode(GT_ALPHA_BLEND);
    EXPECT_EQ(tmpl->material->alpha, GT_ALPHA_BLEND);
    delete placed;
    EXPECT_EQ(room->sprites, nullptr);
}

TEST_F(EkSpriteTest, SpritesCloserThanAQuarterOrBeyondFarAreNotDrawn)
{
    EkSprite* s = Add(EkCoord3d(0, 0, 0.2f), 0.01f, 0.01f);
    cam.Render(true);
    EXPECT_EQ(screen.TriangleCount(), 0);
    s->position.localPos = EkCoord3d(0, 0, 101);
    s->position.NotifyChange();
    cam.Render(true);
    EXPECT_EQ(screen.TriangleCount(), 0);
    s->position.localPos = EkCoord3d(0, 0, 10);
    s->position.NotifyChange();
    s->visible = false;
    cam.Render(true);
    EXPECT_EQ(screen.TriangleCount(), 0);
    s->visible = true;
    s->spriteTemplate = nullptr;
    cam.Render(true);
    EXPECT_EQ(screen.TriangleCount(), 0) << "no template, nothing drawn";
    s->spriteTemplate = tmpl;
    cam.Render(true);
    EXPECT_EQ(screen.TriangleCount(), 2);
    delete s;
}

TEST_F(EkSpriteTest, PlacementColourAndPerspectiveCoordinates)
{
    EkSprite* s = Add(EkCoord3d(1, 0.5f, 10), 2, 1);
    cam.Render(true);
    auto c = Corners();
    ASSERT_EQ(c.size(), 4u);
    // Centre (352, 224); half sizes 32 x 16 pixels.
    EXPECT_FLOAT_EQ(c[0].x, 320.0f);
    EXPECT_FLOAT_EQ(c[0].y, 208.0f);
    EXPECT_FLOAT_EQ(c[2].x, 384.0f);
    EXPECT_FLOAT_EQ(c[2].y, 240.0f);
    EXPECT_FLOAT_EQ(c[1].tex1.uw, 0.1f) << "u 1 times w";
    EXPECT_FLOAT_EQ(c[0].w, 0.1f);
    EXPECT_FLOAT_EQ(c[0].g, 0.5f);
    EXPECT_FLOAT_EQ(c[0].gw, 0.05f);
    // The template's material is set right before the sprite's triangles.
    size_t first = 0;
    while (screen.events[first].kind != RecordingScreen::kTriangle)
        ++first;
    ASSERT_GT(first, 0u);
    EXPECT_EQ(screen.materialOf[first - 1], tmpl->material);
    delete s;
}

TEST_F(EkSpriteTest, NeverThinnerThanTwoPixelsAndRotatable)
{
    // 0.5 x 0.25 pixels on screen: drawn 2 x 1 (half sizes), aspect kept.
    EkSprite* s = Add(EkCoord3d(0, 0, 10), 1.0f / 32, 1.0f / 64);
    cam.Render(true);
    auto c = Corners();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_FLOAT_EQ(c[2].x - c[0].x, 4.0f);
    EXPECT_FLOAT_EQ(c[2].y - c[0].y, 2.0f);

    s->SetSize(2, 1);
    s->rotation = 1.5707963f;
    screen.Clear();
    cam.Render(true);
    c = Corners();
    ASSERT_EQ(c.size(), 4u);
    // A (-hw, -hh) turns to (x - hh, y + hw): the rectangle stands upright.
    EXPECT_NEAR(c[0].x, 320.0f - 16.0f, 1e-3f);
    EXPECT_NEAR(c[0].y, 240.0f + 32.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(c[2].y - c[0].y), 64.0f, 1e-3f);

    // No size at all: nothing to draw, and nothing divided by zero.
    s->SetSize(0, 0);
    screen.Clear();
    cam.Render(true);
    EXPECT_EQ(screen.TriangleCount(), 0);
    s->SetSize(0, 5);
    cam.Render(true);
    EXPECT_EQ(screen.TriangleCount(), 0);
    delete s;
}

// A rolling camera turns sprites with the world: the sprite's upright edge
// stays along the world's vertical as it appears on screen, for small rolls
// as for large ones.
TEST_F(EkSpriteTest, SpritesTurnWithTheWorldWhenTheCameraRolls)
{
    Add(EkCoord3d(0, 0, 10), 1, 2);
    cam.rotationMode = EkSrtNode::ROT_AXIS;
    for (float r : {0.0f, 0.01f, -0.01f, 0.3f, -0.7f, 1.6f, 2.5f, 3.14159265f}) {
        cam.axisRot.z = r;
        cam.NotifyChange();
        screen.Clear();
        cam.Render(true);
        auto c = Corners();
        ASSERT_EQ(c.size(), 4u) << "roll " << r;
        // World down on screen (y grows downwards), from the camera's axes.
        const float wx = -cam.world.row0.y, wy = cam.world.row1.y;
        const float ex = c[3].x - c[0].x, ey = c[3].y - c[0].y; // A to D
        const float len = std::sqrt(ex * ex + ey * ey) * std::sqrt(wx * wx + wy * wy);
        ASSERT_GT(len, 0.0f);
        EXPECT_NEAR((ex * wx + ey * wy) / len, 1.0f, 1e-4f) << "roll " << r;
    }
}

TEST_F(EkSpriteTest, TemporarySpritesGoWithTheirList)
{
    EkTempSprite* list = nullptr;
    for (int i = 0; i < 5; ++i)
        new EkTempSprite(list, room);
    int n = 0;
    for (EkSprite* s = room->sprites; s; s = s->nextInRoom)
        ++n;
    EXPECT_EQ(n, 5);
    delete list;
    EXPECT_EQ(room->sprites, nullptr);
}

class SplittingCamera : public EkCamera {
public:
    using EkCamera::CreateTempSprite;
};

int Count(EkTempSprite* list)
{
    int n = 0;
    for (; list; list = list->nextTemp)
        ++n;
    return n;
}

TEST_F(EkSpriteTest, TemporarySpritesSplitWhileAPieceLooksLong)
{
    SplittingCamera c;
    EkTempSprite* list = nullptr;
    const EkColorFltA red(1, 0, 0, 1), toBlue(-1, 0, 1, 0);
    // Seen end on: one sprite in the middle.
    c.CreateTempSprite(list, room, tmpl, EkCoord3d(0, 0, 5), EkCoord3d(0, 0, 4), red, toBlue, 0.5f, 0.0f);
    ASSERT_EQ(Count(list), 1);
    EXPECT_FLOAT_EQ(list->position.localPos.z, 7.0f);
    EXPECT_FLOAT_EQ(list->color.r, 0.5f);
    EXPECT_FLOAT_EQ(list->halfWidth, 0.5f);
    delete list;
    list = nullptr;
    // Across the view: split until each piece is about the sprites' size.
    c.CreateTempSprite(list, room, tmpl, EkCoord3d(-4, 0, 10), EkCoord3d(8, 0, 0), red, toBlue, 0.5f, 0.0f);
    EXPECT_EQ(Count(list), 15) << "halves of 4, 2, 1 and 0.5 off the line of sight";
    delete list;
    list = nullptr;
    // Sprites of no size never look big enough: the splitting still ends.
    c.CreateTempSprite(list, room, tmpl, EkCoord3d(-4, 0, 10), EkCoord3d(8, 0, 0), red, toBlue, 0.0f, 0.0f);
    EXPECT_EQ(Count(list), 1023);
    delete list;
    list = nullptr;
    EkSplineData line(EkCoord3d(-4, 0, 10), EkCoord3d(4, 0, 10), EkCoord3d(8, 0, 0), EkCoord3d(8, 0, 0));
    EXPECT_TRUE(c.CreateTempSprite(list, room, tmpl, line, 0.0f, 1.0f, red, toBlue, 0.5f, 0.0f, 7));
    EXPECT_GT(Count(list), 1);
    delete list;
    list = nullptr;
    EXPECT_FALSE(c.CreateTempSprite(list, room, tmpl, line, 0.5f, 0.5f, red, toBlue, 0.5f, 0.0f, 7));
    delete list;
}

TEST_F(EkSpriteTest, SpriteLineAndSpritesMoveBetweenRooms)
{
    EkRoom* other = w.world->CreateRoom();
    EkSpriteLine* line = new EkSpriteLine(room, tmpl);
    EXPECT_EQ(room->spriteLines, line);
    line->SetRoom(other);
    EXPECT_EQ(room->spriteLines, nullptr);
    EXPECT_EQ(other->spriteLines, line);
    EkSprite* s = Add(EkCoord3d(0, 0, 10), 1, 1);
    s->SetRoom(other);
    EXPECT_EQ(other->sprites, s);
    EXPECT_EQ(room->sprites, nullptr);
    // The room deletes what is left in it with the world.
}

} // namespace
