// The radar drawn through both render drivers on headless screens of
// 512 x 384 (scope in the top right corner) and 800 x 600 (bottom right),
// with the generated frame and corner marks, against golden images of the
// scope's corner (regenerate with VO_UPDATE_GOLDEN=1).
#include "drivers/DriverTestUtil.h"
#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtOption.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkPackageList.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "kivpack/KpPackage.h"
#include "platform/sys/Module.h"
#include "platform/video/Window.h"
#include "voengine/mission/NfRadar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct RadarScreen {
    const char* driver;
    const char* card;
    int bits;
    int width;
    int height;
};

class RadarGolden : public ::testing::TestWithParam<RadarScreen> {};

// The frontend package as the engine's package chain while it lives.
class FrontendPackage {
public:
    FrontendPackage() : m_package(new KpPackage(VO_TEST_DATA_DIR "/frontend.kp", nullptr)), m_previous(EkGetPackageList())
    {
        EkSetPackageList(m_package);
    }
    ~FrontendPackage()
    {
        EkSetPackageList(m_previous);
        KpPackage::Destroy(m_package);
    }
    FrontendPackage(const FrontendPackage&) = delete;
    FrontendPackage& operator=(const FrontendPackage&) = delete;
    bool IsOpen() const { return m_package->IsOpen(); }

private:
    KpPackage* m_package;
    KpPackage* m_previous;
};

// A fight in a room of the house: the player at (0, 0, 0) heading a little
// left of +z, the room's walls round it, a friend and two enemies, shots, a
// box of ammunition, an important pickup and a spawn point (never shown).
void DrawFight(GtScreen& screen, NfRadar& radar, const NfRadarArt& art, const EkRoom* room, const EkRoom* other)
{
    static const float kWalls[] = {
        -14, -9, 16, -9,  // behind
        16, -9, 16, 30,   // right, running out of range
        16, 30, -14, 30,  // far, out of range
        -14, 30, -14, -9, // left
        -4, 6, 6, 6,      // a table's edge
        3, 3, 3, 3,       // a post of no length
    };
    const NfRadarBlip vehicles[] = {
        {EkCoord3d(-6, 1, 12), room, 1, nullptr, false},
        {EkCoord3d(9, 2, 15), room, 2, nullptr, false},
        {EkCoord3d(-3, 0, -7), other, 2, nullptr, false},
        {EkCoord3d(4, 14, 4), other, 2, nullptr, false}, // upstairs, not shown
    };
    const NfRadarBlip shots[] = {
        {EkCoord3d(7, 2, 12), room, 0, nullptr, false},
        {EkCoord3d(6, 2, 10), room, 0, nullptr, false},
    };
    const NfRadarBlip pickups[] = {
        {EkCoord3d(10, 0, -3), room, 0, "PuAmmo", false},
        {EkCoord3d(-9, 0, 4), room, 0, "PuHealth", true},
        {EkCoord3d(0, 0, 8), room, 0, "PuSpawn", false},
    };
    NfRadarScene scene;
    scene.cameraRoom = room;
    scene.room = room;
    scene.forward = EkCoord3d(-0.2f, 0.0f, 0.98f);
    scene.team = 1;
    scene.sweep = 2.2f;
    scene.pulse = 5.0f;
    scene.walls = kWalls;
    scene.lineCount = int(sizeof kWalls / sizeof kWalls[0] / 4);
    scene.vehicles = NfRadarBlips{vehicles, 4};
    scene.projectiles = NfRadarBlips{shots, 2};
    scene.pickups = NfRadarBlips{pickups, 3};
    radar.Render(screen, scene, art);
}

} // namespace

TEST_P(RadarGolden, ScopeInItsCorner)
{
    const RadarScreen& s = GetParam();
    FrontendPackage package;
    ASSERT_TRUE(package.IsOpen()) << "the build makes " VO_TEST_DATA_DIR "/frontend.kp";
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("radar", s.width, s.height, false));
    const std::string file = std::string(s.driver) + pl::ModuleSuffix();
    GtDevice* device = GtOpenDevice(file.c_str(), &window, s.card);
    ASSERT_NE(device, nullptr) << file;
    for (GtOption* o = device->GetOptions(); o; o = o->GetNext())
        if (o->name && std::strcmp(o->name, "Fullscreen") == 0) {
            o->value.b = false;
            device->ApplyOptions();
        }
    GtScreen* screen = device->CreateScreen(device->FindResolution(s.width, s.height, s.bits), &window);
    ASSERT_NE(screen, nullptr);
    {
        GtTextureBank bank;
        bank.AttachTo(device);
        GtTextureGroup group(&bank);
        group.AddSearchPath("Graphics\\Ingame\\HUD");
        GtTextureReference* frame = group.AddTexture("radarframe", true, false);
        GtTextureReference* thing1 = group.AddTexture("radarthing1", true, false);
        GtTextureReference* thing2 = group.AddTexture("radarthing2", true, false);
        ASSERT_TRUE(frame && thing1 && thing2) << "the radar pictures are in frontend.kp";
        const NfRadarArt art{frame->GetTexture(), thing1->GetTexture(), thing2->GetTexture()};

        EkWorld world(nullptr);
        const EkRoom* room = world.CreateRoom();
        const EkRoom* other = world.CreateRoom();
        NfRadar radar;
        screen->SetRenderState(GT_RS_NONE);
        screen->ScreenClear();
        // A room's colours behind, so the glass shows it.
        screen->Fill(EkColorInt(0xFF6A5A48u), 0.0f, 0.0f, float(s.width), float(s.height));
        screen->Fill(EkColorInt(0xFFB8A888u), 0.0f, float(s.height) * 0.4f, float(s.width), 40.0f);
        DrawFight(*screen, radar, art, room, other);
        screen->ScreenFlip();

        int w = 0, h = 0;
        const uint32_t* pixels = window.GetFrame(&w, &h);
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(w, s.width);
        const EkCoord2d centre = NfRadar::Centre(s.width, s.height);
        const int x0 = int(centre.x) - 72, y0 = std::max(0, int(centre.y) - 72);
        const int y1 = std::min(h, int(centre.y) + 72);
        const std::string name = "radar_" + std::string(s.driver) + "_" + std::to_string(s.width);
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, name.c_str(), pixels + size_t(y0) * size_t(w) + x0, w,
                                            144, y1 - y0, 3, 0),
                  "");
        group.Flush();
        bank.Detach();
    }
    delete screen;
    GtDevice::Release(device, nullptr);
    window.Destroy();
    pl::Window::SetHeadless(false);
}

INSTANTIATE_TEST_SUITE_P(Screens, RadarGolden,
                         ::testing::Values(RadarScreen{"gthal", "Vorlane Software Rasterizer", 32, 512, 384},
                                           RadarScreen{"gthal", "Vorlane Software Rasterizer", 32, 800, 600},
                                           RadarScreen{"gtglide", "3Dfx", 16, 512, 384},
                                           RadarScreen{"gtglide", "3Dfx", 16, 800, 600}),
                         [](const ::testing::TestParamInfo<RadarScreen>& info) {
                             return std::string(info.param.driver) + "_" + std::to_string(info.param.width);
                         });
