// An eye in a doorway, on the portal's plane or a hair before it, drawn
// through both render drivers: no part of the view may go black.
#include "RenderScene.h"
#include "ViewKit.h"

#include "ek/render/device/GtFormat.h"
#include "ek/render/image/GtImage.h"

#include <gtest/gtest.h>

#include <string>

using namespace ekrtest;

namespace {
namespace ekportalplane {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Two box rooms along z joined by a 2 x 2 doorway at z = 5: the near room
// grey, the far one olive with a magenta far wall; floors and ceilings
// dark grey. Nothing in either is darker than a quarter grey.
struct Doorway : RenderScene {
    EkRoom* nearRoom;
    EkRoom* farRoom;

    Doorway()
    {
        EkMaterial* grey = Colour(0.5f, 0.5f, 0.5f);
        EkMaterial* dark = Colour(0.25f, 0.25f, 0.25f);
        EkMaterial* olive = Colour(0.5f, 0.5f, 0);
        EkMaterial* magenta = Colour(1, 0, 1);
        nearRoom = Box(-5, grey, dark, grey, nullptr);
        farRoom = Box(5, olive, dark, nullptr, magenta);
        EkMesh* quad = PortalMesh();
        PlacePortal(quad, nearRoom, farRoom, EkCoord3d(0, 2, 5), false);
        PlacePortal(quad, farRoom, nearRoom, EkCoord3d(0, 2, 5), true);
    }

    // x in [-5, 5], y in [0, 4], z in [z0, z0 + 10]. With doorTo the
    // doorway is in the wall at z0 + 10, drawn in doorTo; without it the
    // doorway is in the wall at z0 and farWall closes the room at z0 + 10.
    EkRoom* Box(float z0, EkMaterial* walls, EkMaterial* dark, EkMaterial* doorTo, EkMaterial* farWall)
    {
        EkRoom* r = world->CreateRoom();
        const float z1 = z0 + 10;
        auto place = [&](EkMesh* m) { Place(m, r, EkCoord3d()); };
        place(Quad(EkCoord3d(-5, 0, z0), EkCoord3d(-5, 0, z1), EkCoord3d(-5, 4, z1), EkCoord3d(-5, 4, z0),
                   EkCoord3d(1, 0, 0), walls));
        place(Quad(EkCoord3d(5, 0, z0), EkCoord3d(5, 0, z1), EkCoord3d(5, 4, z1), EkCoord3d(5, 4, z0),
                   EkCoord3d(-1, 0, 0), walls));
        place(Quad(EkCoord3d(-5, 0, z0), EkCoord3d(5, 0, z0), EkCoord3d(5, 0, z1), EkCoord3d(-5, 0, z1),
                   EkCoord3d(0, 1, 0), dark));
        place(Quad(EkCoord3d(-5, 4, z0), EkCoord3d(5, 4, z0), EkCoord3d(5, 4, z1), EkCoord3d(-5, 4, z1),
                   EkCoord3d(0, -1, 0), dark));
        if (doorTo) {
            place(WallZ(z0, -5, 5, 0, 4, 1, walls));
            place(DoorWall(z1, -1, doorTo));
        } else {
            place(DoorWall(z0, 1, walls));
            place(WallZ(z1, -5, 5, 0, 4, -1, farWall));
        }
        return r;
    }
};

class EkPortalPlaneTest : public ::testing::TestWithParam<const char*> {
protected:
    viewkit::Viewer viewer;

    void SetUp() override { ASSERT_TRUE(viewer.Open(GetParam(), kWidth, kHeight, true)) << viewer.Error(); }

    // Pixels of the frame from pos, turned by yaw about y, darker than any
    // surface of the scene.
    int BlackPixels(EkRoom* room, const EkCoord3d& pos, float yaw, uint32_t* centre)
    {
        EkCamera& cam = viewer.Camera();
        cam.SetClippingDist(0.25f, 100.0f);
        cam.SetRoom(room);
        cam.SetAxisRotation();
        cam.axisRot.y = yaw;
        cam.localPos = pos;
        cam.NotifyChange();
        viewer.Frame();
        GtImage shot;
        if (!viewer.Capture(shot) || !shot.Convert(GT_FMT_ARGB8888, true))
            return -1;
        const uint32_t* p = reinterpret_cast<const uint32_t*>(shot.GetImagePtr(0));
        const int n = shot.GetWidth(0) * shot.GetHeight(0);
        *centre = p[size_t(kHeight / 2) * size_t(shot.GetWidth(0)) + size_t(kWidth / 2)];
        int black = 0;
        for (int i = 0; i < n; ++i) {
            const uint32_t c = p[i];
            black += ((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff) < 90;
        }
        return black;
    }
};

TEST_P(EkPortalPlaneTest, NoPartOfTheViewGoesBlack)
{
    Doorway w;
    struct Case {
        const char* what;
        float z;
        float yaw;
        bool magentaAhead;
    } cases[] = {
        {"on the plane, looking through", 5.0f, 0.0f, true},
        {"on the plane, looking along it", 5.0f, 1.5707964f, false},
        {"a hair in front, looking through", 4.9999f, 0.0f, true},
        {"a hair in front, looking along it", 4.9995f, -1.5707964f, false},
        {"just past the plane, looking through", 5.001f, 0.0f, true},
    };
    for (const Case& c : cases) {
        uint32_t centre = 0;
        const EkCoord3d eye(0.2f, 2, c.z);
        EkRoom* room = c.z > 5.0f ? w.farRoom : w.nearRoom;
        EXPECT_EQ(BlackPixels(room, eye, c.yaw, &centre), 0) << c.what;
        if (c.magentaAhead) {
            EXPECT_GT((centre >> 16) & 0xff, 200u) << c.what;
            EXPECT_LT((centre >> 8) & 0xff, 40u) << c.what << ": the far wall of the room behind";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, EkPortalPlaneTest, ::testing::Values("gtglide", "gthal"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

} // namespace ekportalplane
} // namespace
