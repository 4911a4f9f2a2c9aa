// Whole frames through both render drivers: pixel probes through a portal
// and in a mirror of worlds built here, and golden images of those and of
// the demo house from fixed cameras. VO_UPDATE_GOLDEN=1 writes the golden
// images anew (into the source tree).
#include "RenderScene.h"
#include "ViewKit.h"

#include "ek/render/device/GtFormat.h"
#include "ek/render/image/GtImage.h"
#include "ek/render/image/GtTga.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

using namespace ekrtest;

namespace {
namespace ekgolden {

// Frames are drawn at 640 x 480 (a mode both drivers offer) and kept as
// golden images at that size, run-length packed: a crack or z-fighting of
// a pixel must show.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Colour steps a pixel may differ by (rounding, never a missing surface).
constexpr int kTolerance = 8;

struct Pixel {
    int r, g, b;
};

// A captured frame as ARGB8888.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;

    Pixel At(int x, int y) const
    {
        const uint32_t p = argb[size_t(y) * size_t(width) + size_t(x)];
        return Pixel{int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
    }
    bool From(GtImage& img)
    {
        if (!img.Convert(GT_FMT_ARGB8888, true))
            return false;
        width = img.GetWidth(0);
        height = img.GetHeight(0);
        const uint32_t* p = reinterpret_cast<const uint32_t*>(img.GetImagePtr(0));
        argb.assign(p, p + size_t(width) * size_t(height));
        return true;
    }
};

std::string GoldenPath(const std::string& name)
{
    return std::string(VO_TEST_SOURCE_DIR) + "/golden/" + name + ".tga";
}

// Golden images are written run-length packed (type 10, 24 bits, top row
// first); the TGA reader reads them back.
class PackedTga : public GtTga {
public:
    bool SavePacked(const char* path)
    {
        if (!Convert(GT_FMT_BGR888, true))
            return false;
        const std::string temp = std::string(path) + ".$$$";
        if (!OpenWriter(temp.c_str()))
            return false;
        uint8_t h[18] = {};
        h[2] = 10;
        h[12] = uint8_t(width);
        h[13] = uint8_t(width >> 8);
        h[14] = uint8_t(height);
        h[15] = uint8_t(height >> 8);
        h[16] = 24;
        h[17] = 0x20;
        WriteBlock(h, 18);
        WritePacked();
        return CommitFile(temp.c_str(), path, CloseWriter());
    }
};

// Pixels whose channels differ by more than kTolerance.
int PixelsOff(const Frame& now, const Frame& want, int* worst)
{
    int off = 0;
    *worst = 0;
    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x) {
            const Pixel a = now.At(x, y), b = want.At(x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            *worst = std::max(*worst, d);
            off += d > kTolerance;
        }
    return off;
}

bool LoadGolden(const std::string& name, Frame& want)
{
    GtTga golden;
    return golden.Load(GoldenPath(name).c_str()) && want.From(golden);
}

// Compares a frame, pixel for pixel, with its golden image (or writes it
// with VO_UPDATE_GOLDEN=1).
void ExpectGolden(viewkit::Viewer& v, const std::string& name)
{
    const std::string path = GoldenPath(name);
    GtImage shot;
    Frame now, want;
    ASSERT_TRUE(v.Capture(shot));
    const char* update = std::getenv("VO_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        mkdir((std::string(VO_TEST_SOURCE_DIR) + "/golden").c_str(), 0755);
        PackedTga out;
        ASSERT_TRUE(out.Create(shot.GetWidth(0), shot.GetHeight(0), GT_FMT_ARGB8888));
        ASSERT_TRUE(shot.Convert(GT_FMT_ARGB8888, true));
        std::memcpy(out.GetImagePtr(0), shot.GetImagePtr(0), size_t(out.GetImageSize(0)));
        ASSERT_TRUE(out.SavePacked(path.c_str())) << path;
        return;
    }
    ASSERT_TRUE(now.From(shot));
    ASSERT_TRUE(LoadGolden(name, want)) << "missing golden image " << path << " (VO_UPDATE_GOLDEN=1 makes it)";
    ASSERT_EQ(now.width, want.width);
    ASSERT_EQ(now.height, want.height);
    int worst = 0;
    const int off = PixelsOff(now, want, &worst);
    EXPECT_EQ(off, 0) << name << ": " << off << " pixels off, worst by " << worst;
}

class EkGoldenTest : public ::testing::TestWithParam<const char*> {
protected:
    viewkit::Viewer viewer;

    void SetUp() override
    {
        ASSERT_TRUE(viewer.Open(GetParam(), kWidth, kHeight, true)) << viewer.Error();
    }
    Frame Draw()
    {
        viewer.Frame();
        GtImage shot;
        Frame f;
        EXPECT_TRUE(viewer.Capture(shot));
        EXPECT_TRUE(f.From(shot));
        return f;
    }
    void Look(EkRoom* room, const EkCoord3d& pos)
    {
        EkCamera& cam = viewer.Camera();
        cam.SetClippingDist(0.25f, 100.0f);
        cam.SetRoom(room);
        cam.SetAxisRotation();
        cam.localPos = pos;
        cam.NotifyChange();
    }
    std::string Name(const char* what) const { return std::string(what) + "_" + GetParam(); }
};

// A box room, x in [-5, 5], y in [0, 4], z in [z0, z0 + 10], its walls in
// their own colours.
struct ColourRoom {
    EkRoom* room;
    ColourRoom(RenderScene& w, float z0, EkMaterial* left, EkMaterial* right, EkMaterial* floor, EkMaterial* ceiling,
               EkMaterial* back, EkMaterial* front, bool frontDoor)
    {
        room = w.world->CreateRoom();
        const float z1 = z0 + 10;
        auto place = [&](EkMesh* m) { w.Place(m, room, EkCoord3d()); };
        place(w.Quad(EkCoord3d(-5, 0, z0), EkCoord3d(-5, 0, z1), EkCoord3d(-5, 4, z1), EkCoord3d(-5, 4, z0),
                     EkCoord3d(1, 0, 0), left));
        place(w.Quad(EkCoord3d(5, 0, z0), EkCoord3d(5, 0, z1), EkCoord3d(5, 4, z1), EkCoord3d(5, 4, z0),
                     EkCoord3d(-1, 0, 0), right));
        place(w.Quad(EkCoord3d(-5, 0, z0), EkCoord3d(5, 0, z0), EkCoord3d(5, 0, z1), EkCoord3d(-5, 0, z1),
                     EkCoord3d(0, 1, 0), floor));
        place(w.Quad(EkCoord3d(-5, 4, z0), EkCoord3d(5, 4, z0), EkCoord3d(5, 4, z1), EkCoord3d(-5, 4, z1),
                     EkCoord3d(0, -1, 0), ceiling));
        place(w.WallZ(z0, -5, 5, 0, 4, 1, back));
        if (frontDoor)
            place(w.DoorWall(z1, -1, front));
        else
            place(w.WallZ(z1, -5, 5, 0, 4, -1, front));
    }
};

TEST_P(EkGoldenTest, RoomBehindAPortalShowsThroughTheDoorway)
{
    RenderScene w;
    EkMaterial* grey = w.Colour(0.5f, 0.5f, 0.5f);
    EkMaterial* dark = w.Colour(0.25f, 0.25f, 0.25f);
    EkMaterial* magenta = w.Colour(1, 0, 1);
    EkMaterial* olive = w.Colour(0.5f, 0.5f, 0);
    ColourRoom a(w, -5, grey, grey, dark, dark, grey, grey, true);
    ColourRoom b(w, 5, olive, olive, dark, dark, olive, magenta, false);
    EkMesh* quad = w.PortalMesh();
    w.PlacePortal(quad, a.room, b.room, EkCoord3d(0, 2, 5), false);
    w.PlacePortal(quad, b.room, a.room, EkCoord3d(0, 2, 5), true);
    Look(a.room, EkCoord3d(0.2f, 2, 0));
    Frame f = Draw();
    const Pixel centre = f.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 40);
    EXPECT_GT(centre.b, 200) << "the far wall of the room behind the portal";
    const Pixel beside = f.At(kWidth / 2 + 120, kHeight / 2);
    EXPECT_NEAR(beside.r, 128, 12);
    EXPECT_NEAR(beside.b, 128, 12) << "the wall around the doorway";
    ExpectGolden(viewer, Name("portal"));

    // Without portals the doorway shows what the screen was cleared to.
    viewer.Camera().portalsOn = false;
    f = Draw();
    const Pixel hole = f.At(kWidth / 2, kHeight / 2);
    EXPECT_LT(hole.r + hole.g + hole.b, 60);
}

TEST_P(EkGoldenTest, MirrorShowsTheRoomBehindTheEye)
{
    RenderScene w;
    EkMaterial* red = w.Colour(0.8f, 0.1f, 0.1f);
    EkMaterial* green = w.Colour(0.1f, 0.8f, 0.1f);
    EkMaterial* grey = w.Colour(0.4f, 0.4f, 0.4f);
    EkMaterial* white = w.Colour(0.9f, 0.9f, 0.9f);
    EkMaterial* yellow = w.Colour(0.9f, 0.9f, 0.1f);
    EkMaterial* blue = w.Colour(0.1f, 0.1f, 0.8f);
    EkMaterial* glass = w.Colour(0.6f, 0.8f, 1.0f, GT_ALPHA_BLEND, nullptr, true);
    glass->alphaValue = 0.2f;
    ColourRoom r(w, -5, red, green, grey, white, yellow, blue, false);
    w.PlacePortal(w.PortalMesh(2.5f, 1.5f, glass), r.room, r.room, EkCoord3d(0, 2, 4.9f), false, EK_PORTAL_MIRROR);
    Look(r.room, EkCoord3d(0.5f, 2, -1));
    Frame f = Draw();
    const Pixel centre = f.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 150);
    EXPECT_GT(centre.g, 150);
    EXPECT_LT(centre.b, 120) << "the yellow wall behind the eye, under the glass";
    // The red wall on the left is seen on the left in the mirror too, the
    // green one on the right.
    const Pixel leftInMirror = f.At(kWidth / 2 - 150, kHeight / 2);
    EXPECT_GT(leftInMirror.r, leftInMirror.g + 60) << "red on the left in the mirror";
    bool seen = false;
    for (int x = kWidth / 2 + 100; x < kWidth / 2 + 135; ++x) {
        const Pixel p = f.At(x, kHeight / 2);
        seen = seen || p.g > p.r + 60;
    }
    EXPECT_TRUE(seen) << "green on the right in the mirror";
    const Pixel leftWall = f.At(5, kHeight / 2);
    EXPECT_GT(leftWall.r, leftWall.g + 60) << "red on the left outside it";
    ExpectGolden(viewer, Name("mirror"));
}

TEST_P(EkGoldenTest, DemoHouseFromFixedCameras)
{
    const std::string data = VO_TEST_DATA_DIR;
    struct stat st;
    ASSERT_EQ(stat((data + "/demo.kp").c_str(), &st), 0) << "no demo data in " << data
                                                         << " (the vo_demo_content target makes it)";
    ASSERT_TRUE(viewer.UseData(data.c_str())) << viewer.Error();
    ASSERT_TRUE(viewer.Load("Game\\Worlds\\Dogfights\\df_1.ekf")) << viewer.Error();
    // The living room with the extras (a decal, a sprite, lens flares),
    // the hall looking through the window into the kitchen, the kitchen.
    struct Shot {
        const char* null;
        bool extras;
    } shots[] = {{"start0", true}, {"start2", false}, {"start3", false}};
    for (const Shot& s : shots) {
        ASSERT_TRUE(viewer.PlaceAtNull(s.null)) << viewer.Error();
        if (s.extras)
            viewer.AddExtras();
        viewer.Frame();
        ExpectGolden(viewer, Name((std::string("house_") + s.null).c_str()));
    }
}

TEST(EkGoldenCompare, AOnePixelCrackAlongASeamFails)
{
    // The doorway's left edge in the portal frame: a seam between the wall
    // around the doorway and the room seen through it. A crack one pixel
    // wide along 40 rows of it shows what the screen was cleared to.
    Frame golden, cracked;
    ASSERT_TRUE(LoadGolden("portal_gtglide", golden));
    ASSERT_EQ(golden.width, kWidth);
    cracked = golden;
    int x = kWidth / 2;
    while (x > 0 && golden.At(x, kHeight / 2).g < 40) // through the magenta
        --x;
    ASSERT_GT(x, kWidth / 4) << "the doorway's edge";
    for (int y = kHeight / 2 - 20; y < kHeight / 2 + 20; ++y)
        cracked.argb[size_t(y) * size_t(kWidth) + size_t(x)] = 0xff000000u;
    int worst = 0;
    EXPECT_EQ(PixelsOff(golden, golden, &worst), 0);
    EXPECT_EQ(PixelsOff(cracked, golden, &worst), 40);
    EXPECT_GT(worst, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Drivers, EkGoldenTest, ::testing::Values("gtglide", "gthal"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

} // namespace ekgolden
} // namespace
