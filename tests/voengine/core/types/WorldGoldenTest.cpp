// The demo house drawn the way a running game draws it: a mission loads the
// level into its world on the type database's scene root, the local
// player's vehicle takes the world container's camera, and the container's
// passes draw the frame through a render driver, with its console commands
// and camera presets at work. Compared with golden images (written anew
// with VO_UPDATE_GOLDEN=1).
#include "TypesTestKit.h"
#include "DemoHouseMission.h"
#include "Tour.h"
#include "drivers/DriverScenes.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/mission/NfMission.h"
#include "voengine/core/session/NfPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

using coretest::TestMain;
using typestest::ThingType;

namespace {

// Both sides of the frame must divide evenly by kShrink, because Shown rounds the block counts
// down; 640 x 480 gives golden images of 160 x 120.
constexpr int kWidth = 640, kHeight = 480, kShrink = 4;

// A vehicle standing at a start position; while viewed it carries the
// camera behind and above it by its camera offset, looking where it looks.
class ChaseVehicle : public VoVehicle {
public:
    ChaseVehicle(NfUIDHeap* heap, NfMain* main, NfType* type) : VoVehicle(heap, main, type, 0) {}
    void Refresh(int64_t) override {}
    void ProcessEvent(NfEvent* event) override
    {
        // The camera has to stand in its new place before the EVENT_RENDER pass draws, so it is
        // moved on the pass before. m_camera is null while no view is attached to the vehicle.
        if (event->GetType() == EVENT_PRERENDER && m_camera)
            Follow();
        VoVehicle::ProcessEvent(event);
    }
    // First and third person are handled alike, as Follow takes the difference from GetCamOffset.
    // The overload without a camera ends the following.
    void SetFirstPerson(EkCamera* camera) override { m_camera = camera; }
    void SetThirdPerson(EkCamera* camera) override { m_camera = camera; }
    void SetThirdPerson() override { m_camera = nullptr; }
    PhOBB GetBody() override
    {
        PhOBB box;
        box.centre = pos;
        box.axes = rot;
        box.extents = EkCoord3d(0.25f, 0.08f, 0.3f);
        box.room = room;
        return box;
    }
    EkCoord3d GetPos() override { return pos; }
    EkRoom* GetRoom() override { return room; }

    EkCoord3d pos;
    EkMatrixRot rot;
    EkRoom* room = nullptr;

private:
    // The camera first takes the vehicle's own position and room, so that the move to the offset
    // point starts where the room is known and can be traced through portals from there. The
    // offset is in the vehicle's axes: for an unturned vehicle, (0, 1.8, 0) puts the camera at pos
    // plus 1.8 along y.
    void Follow()
    {
        const EkCoord3d o = GetCamOffset();
        m_camera->localRot = rot;
        m_camera->localPos = pos;
        m_camera->NotifyChange();
        m_camera->SetRoom(room);
        m_camera->SetPosAndTracePortals(pos + rot.row0 * o.x + rot.row1 * o.y + rot.row2 * o.z, 0.0f);
    }
    EkCamera* m_camera = nullptr;
};

class ChaseType : public ThingType {
public:
    using ThingType::ThingType;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        return new ChaseVehicle(heap, main, this);
    }
};

// The frame shown in the window, every kShrink x kShrink block averaged.
std::vector<uint32_t> Shown(pl::Window& window)
{
    int w = 0, h = 0;
    const uint32_t* frame = window.GetFrame(&w, &h);
    std::vector<uint32_t> out;
    // An empty result stands for a missing frame or one of another size; the caller has to check
    // for it before comparing.
    if (!frame || w != kWidth || h != kHeight)
        return out;
    const int ow = w / kShrink, oh = h / kShrink;
    out.resize(size_t(ow) * size_t(oh));
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < kShrink; ++j)
                for (int i = 0; i < kShrink; ++i) {
                    const uint32_t p = frame[size_t(y * kShrink + j) * size_t(w) + size_t(x * kShrink + i)];
                    sum[0] += (p >> 16) & 0xff;
                    sum[1] += (p >> 8) & 0xff;
                    sum[2] += p & 0xff;
                }
            // A block has 16 pixels, so a channel's sum is at most 16 * 255 = 4080. The division
            // rounds down, a sum of 100 giving 6, and alpha is written as 0xff whatever the frame
            // holds.
            const unsigned n = kShrink * kShrink;
            out[size_t(y) * size_t(ow) + size_t(x)] =
                0xff000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | sum[2] / n;
        }
    return out;
}

void Frame(NfMain* main, GtScreen* screen)
{
    // The order matters: ChaseVehicle places the camera during EVENT_PRERENDER, and the flip waits
    // for the last pass so that Shown reads a complete frame.
    for (NFEVENT pass : {EVENT_PRERENDER, EVENT_RENDER, EVENT_POSTRENDER}) {
        NfEvent event(0xFC000000u, pass);
        event.Process(main);
    }
    screen->ScreenFlip();
}

} // namespace

TEST(VoWorldGolden, TheDemoHouseThroughTheGameCameraAndItsPresets)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string data = VO_TEST_DATA_DIR;
    ASSERT_EQ(symlink((data + "/demo.kp").c_str(), ScratchDir::Full("demo.kp").c_str()), 0)
        << "the demo data is built with the tests";
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("world", kWidth, kHeight, false));
    {
        // The nested scopes set the order of teardown: TestMain goes first, then the bank leaves
        // the device, then the host goes, and the window is destroyed last.
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, "gthal", "Vorlane Software Rasterizer", 32), "");
        host.bank.AttachTo(host.device);
        {
            TestMain main;
            main.SetScreen(host.screen);
            NfDatabase* database = main.MakeDatabase();
            NfEngine* engine = main.MakeEngine();
            NfServer* server = main.HostLocalGame();
            DemoHouseMission* mission = new DemoHouseMission(&main, &host.bank);
            main.SetMission(mission);
            ASSERT_TRUE(mission->Load());

            ChaseType* planes = new ChaseType(database, "Plane");
            ASSERT_TRUE(database->Sync());
            auto* plane = static_cast<ChaseVehicle*>(planes->CreatePublicInstance(server->GetLocalPlayer()));
            ASSERT_NE(plane, nullptr);
            EkWorld* world = mission->GetWorld();
            EkNull* start = world->GetNullByName("start1", nullptr);
            ASSERT_NE(start, nullptr);
            start->GetWorldRelation();
            plane->pos = start->world.pos;
            plane->rot = start->world;
            // Follow multiplies these rows by the camera offset, so a scale left over from the
            // null would stretch the distance to the camera.
            plane->rot.ScaleTo(1.0f);
            // A null without a room, or whose room is the world container itself, gets the room
            // found around its position instead; Follow hands this room to the camera.
            plane->room = start->GetRoom() && start->GetRoom() != world ? start->GetRoom() : viewkit::RoomAround(world, plane->pos);
            ASSERT_NE(plane->room, nullptr);
            // The event is sent in the local player's name, with the player's ID shifted into the
            // top byte: ID 1 gives 0x01000000. It makes the plane the vehicle the engine views,
            // which has to be settled before the first shot.
            NfEventUID primary(server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
            primary.SetUID(plane->GetUID());
            primary.Process(&main);
            ASSERT_EQ(engine->GetViewedUID(), plane->GetUID());

            NfConsole* console = main.GetConsole();
            console->Execute("glowbox all");
            console->Execute("fov 75");
            console->Execute("fog_ambient 255 240 220");
            struct Shot {
                // A shot without a golden name only runs its command. From camera 0 two toggles
                // lead to mode 2, and the mode in between is neither drawn nor compared.
                const char* command;
                const char* golden;
            } shots[] = {{"camera 0", "world_camera0"}, {"togglecamera", nullptr}, {"togglecamera", "world_camera2"}};
            for (const Shot& s : shots) {
                console->Execute("%s", s.command);
                if (!s.golden)
                    continue;
                Frame(&main, host.screen);
                const std::vector<uint32_t> shown = Shown(window);
                ASSERT_FALSE(shown.empty());
                EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, s.golden, shown.data(), kWidth / kShrink,
                                                    kWidth / kShrink, kHeight / kShrink, 8, 40),
                          "")
                    << s.golden;
            }
            EXPECT_EQ(engine->GetCameraMode(), 2);
            EXPECT_FLOAT_EQ(plane->GetCamOffset().y, 1.8f);
            // The screen belongs to the host, so main lets go of it before either is torn down.
            main.SetScreen(nullptr);
        }
        host.bank.Detach();
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}
