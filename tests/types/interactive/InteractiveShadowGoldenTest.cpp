// A movable prop's ground shadow in the demo house: a crate of the
// rigid-body class, its model and "<type>shadow" texture written into the
// data root, falls past the hall's lamp and throws its shadow onto the floor
// away from it. Drawn through both render drivers against golden images
// (regenerate with VO_UPDATE_GOLDEN=1); the shadow follows the option, the
// lights and the object's life.
#include "types/interactive/IaRigidBody.h"
#include "types/interactive/InteractiveTypes.h"

#include "Tour.h"
#include "DemoHouseMission.h"
#include "drivers/DriverScenes.h"
#include "ek/TestWorld.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/math/EkAxisRot.h"
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/mission/NfMission.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Draws the demo house with one crate in it and checks the crate's shadow both as a projector in
// the scene and as pixels in the frame. SetUp builds a data root, opens the render driver under
// test and loads the mission on it. The test then places the crate, aims the camera and calls
// Frame, which draws and returns a copy of the picture. The projector's state is brought up to
// date by drawing, so each change of option or lights needs a new Frame before it is checked.
constexpr int kShotWidth = 640;
constexpr int kShotHeight = 480;
// One name serves as type, model folder, model file and stem of the shadow texture, and these have
// to agree for the type to find its files.
const char* const kCrate = "IaShadowCrate";
const EkCoord3d kCrateHalf(0.35f, 0.3f, 0.35f);
// In mid-fall over the hall's floor, off to one side of its lamp.
const EkCoord3d kCrateAt(16.0f, -2.0f, 4.0f);

// Every entry of `from` linked into `to`, but the one named `except`.
void LinkEntries(const std::string& from, const std::string& to, const char* except)
{
    // Links the top level only, so a subfolder is linked as a whole. A null `except` leaves
    // nothing out. Fatal checks return from this function alone, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    DIR* d = opendir(from.c_str());
    ASSERT_NE(d, nullptr) << from;
    mkdir(to.c_str(), 0777);
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || (except && name == except))
            continue;
        EXPECT_EQ(symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()), 0) << name;
    }
    closedir(d);
}

// The generated data as the data root, its model folder a folder of the
// test's own that also holds the crate.
void MakeRoot(const ScratchDir& dir)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "User"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        // symlink succeeds even when its target does not exist, so a missing file has to be caught
        // here.
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), (dir.Path() + "/" + name).c_str()), 0) << name;
    }
    const std::string graphics = std::string(VO_DATA_DIR) + "/Graphics";
    // Were the model folder linked as a whole, the crate's files would be written through the link
    // into the generated data.
    ASSERT_NO_FATAL_FAILURE(LinkEntries(graphics, dir.Path() + "/Graphics", "Models"));
    if (access((graphics + "/Models").c_str(), F_OK) == 0) {
        ASSERT_NO_FATAL_FAILURE(LinkEntries(graphics + "/Models", dir.Path() + "/Graphics/Models", nullptr));
    }

    // The crate: a box, brown, as "thirdperson".
    ektest::TestWorld scene;
    scene.material->baseColor = EkColorFlt(0.55f, 0.38f, 0.2f);
    scene.material->diffuseColor = EkColorFlt(0.55f, 0.38f, 0.2f);
    scene.BoxMesh(kCrateHalf, "thirdperson");
    const std::string folder = std::string("Graphics/Models/") + kCrate;
    ASSERT_TRUE(ScratchDir::Write(folder + "/Textures/keep", ""));
    ASSERT_EQ(scene.world->SaveSceneEkf(ScratchDir::Full(folder + "/" + kCrate + ".ekf").c_str(), 0), 1);

    // Its shadow: a dark square with soft edges.
    GtImage shadow;
    ASSERT_TRUE(shadow.Create(64, 64, GT_FMT_ARGB8888));
    auto* px = reinterpret_cast<uint32_t*>(shadow.GetImagePtr());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The distance to the nearest border sets the alpha: nothing up to 2 pixels, then a
            // rise over 6 pixels to the full value. At x = 5, y = 32 the edge is 5, a is 0.5 and
            // the alpha byte is 108; the middle gets 216. The colour bits stay zero, which is
            // black.
            const float edge = std::fmin(std::fmin(float(x), 63.0f - float(x)), std::fmin(float(y), 63.0f - float(y)));
            const float a = std::fmin(1.0f, std::fmax(0.0f, (edge - 2.0f) / 6.0f));
            px[y * 64 + x] = uint32_t(a * 0.85f * 255.0f) << 24;
        }
    const std::string path = ScratchDir::Full(folder + "/Textures/" + kCrate + "shadow.gti");
    ASSERT_TRUE(shadow.Save(path.c_str()));
    ASSERT_TRUE(shadow.SaveChecksum(path.c_str()));
}

// One render driver to test. The module name also goes into the name of the test and of its golden
// image, so it must differ between entries.
struct Driver {
    const char* module;
    const char* card;
    int bits;
};

class CrateShadow : public ::testing::TestWithParam<Driver> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        ASSERT_NO_FATAL_FAILURE(MakeRoot(dir));
        // Has to be set before the window is created. It is a setting for the whole process, so
        // TearDown takes it back for the tests that follow.
        pl::Window::SetHeadless(true);
        ASSERT_TRUE(window.Create("crate", kShotWidth, kShotHeight, false));
        host.reset(new scenes::SceneHost);
        // Open answers with an empty string on success and otherwise with the reason, which the
        // failed comparison then prints.
        ASSERT_EQ(host->Open(window, GetParam().module, GetParam().card, GetParam().bits), "");
        main.reset(new coretest::TestMain);
        // The bank gets its device before packages and mission are loaded, so that textures have
        // somewhere to go.
        main->GetTextureBank()->AttachTo(host->device);
        main->SetScreen(host->screen);
        main->LoadPackages("Packlist.ini");
        database = main->MakeDatabase();
        engine = main->MakeEngine();
        server = main->HostLocalGame();
        mission = new DemoHouseMission(main.get(), main->GetTextureBank());
        main->SetMission(mission);
        ASSERT_TRUE(mission->Load());
        main->GetConsole()->Execute("fog_ambient 255 240 220");
        // Set outright, so the test does not hang on the option's default.
        main->GetConsole()->Execute("sets option_actorshadows true");
        type = new IaRigidBodyType(database, kCrate);
        ASSERT_TRUE(type->ObtainID());
    }
    void TearDown() override
    {
        if (server)
            server->FreePlayerUIDs();
        // The screen belongs to the host, which outlives main here, so main lets go of it first.
        // The order below matters as well: main with its textures, then the host with the device,
        // then the window. The null checks cover a SetUp that stopped early.
        if (main)
            main->SetScreen(nullptr);
        main.reset();
        if (host)
            host->bank.Detach();
        host.reset();
        window.Destroy();
        pl::Window::SetHeadless(false);
    }
    // Needs the id that SetUp obtained for the type. Gives null when no crate can be made. The
    // room is looked up from the position, with 0 standing in when no room surrounds it.
    IaRigidBody* Place(const EkCoord3d& at)
    {
        auto* crate = static_cast<IaRigidBody*>(type->CreatePublicInstance(server->GetLocalPlayer()));
        if (!crate)
            return nullptr;
        NfEventCoord3d pos(crate->GetUID(), EVENT_SETPOS);
        pos.SetValue(at);
        pos.Process(main.get());
        EkRoom* room = viewkit::RoomAround(mission->GetWorld(), at);
        NfEventInteger in(crate->GetUID(), EVENT_SETROOM);
        in.SetValue(room ? room->GetRoomId() : 0);
        in.Process(main.get());
        return crate;
    }
    void LookAt(const EkCoord3d& target, const EkCoord3d& eye)
    {
        EkCamera* camera = engine->GetCamera();
        EkAxisRot look;
        look.FromDirection(target - eye);
        camera->SetMatrixRotation();
        // The rotation starts from nothing each time, so an earlier view does not add to this one.
        // NotifyChange comes last, when rotation, position and room are all set.
        camera->localRot.Reset();
        camera->localRot.RotateByAxisRot(look);
        camera->localPos = eye;
        camera->SetRoom(viewkit::RoomAround(mission->GetWorld(), eye));
        camera->NotifyChange();
    }
    // Sends the three passes in the order of a game frame, then flips, since the window shows the
    // picture only after that. A missing frame or one of the wrong size gives an empty vector. The
    // pixels are copied because the next frame may overwrite the window's buffer.
    std::vector<uint32_t> Frame()
    {
        for (NFEVENT pass : {EVENT_PRERENDER, EVENT_RENDER, EVENT_POSTRENDER}) {
            NfEvent event(0xFC000000u, pass);
            event.Process(main.get());
        }
        host->screen->ScreenFlip();
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        if (!frame || w != kShotWidth || h != kShotHeight)
            return {};
        return std::vector<uint32_t>(frame, frame + size_t(w) * size_t(h));
    }
    static int ProjectorCount(EkWorld* world)
    {
        int n = 0;
        // The world is itself a room and may hold projectors, so the walk begins with it, goes on
        // to the first of its rooms and then follows nextRoom.
        for (EkRoom* r = world; r; r = r == world ? world->rooms : r->nextRoom)
            for (EkProjector* p = r->projectors; p; p = p->next)
                ++n;
        return n;
    }

    ScratchDir dir;
    pl::Window window;
    std::unique_ptr<scenes::SceneHost> host;
    std::unique_ptr<coretest::TestMain> main;
    NfDatabase* database = nullptr;
    NfEngine* engine = nullptr;
    NfServer* server = nullptr;
    DemoHouseMission* mission = nullptr;
    IaRigidBodyType* type = nullptr;
};

TEST_P(CrateShadow, ThrownAwayFromTheLampOntoTheFloor)
{
    EkWorld* world = mission->GetWorld();
    // The house may have projectors of its own, so the crate's is counted as a difference.
    const int before = ProjectorCount(world);
    IaRigidBody* crate = Place(kCrateAt);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->GetRoom(), nullptr);
    EkProjector* shadow = crate->GetShadowProjector();
    ASSERT_NE(shadow, nullptr) << "the type has a shadow texture";
    EXPECT_EQ(ProjectorCount(world), before + 1);
    LookAt(kCrateAt + EkCoord3d(-0.5f, -0.6f, -0.6f), kCrateAt + EkCoord3d(1.6f, 1.2f, -3.6f));

    const std::vector<uint32_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(shadow->enabled) << "the hall's lamp throws the shadow onto its floor";
    EXPECT_EQ(shadow->GetRoom(), crate->GetRoom());
    EXPECT_GT(shadow->width, 0.0f);
    // Compared while the scene is still untouched; the steps below change option and lights. Each
    // driver has its own image, such as crate_shadow_gthal.
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR,
                                        (std::string("crate_shadow_") + GetParam().module).c_str(), frame.data(),
                                        kShotWidth, kShotWidth, kShotHeight, 8, 400),
              "");

    // Without the option no shadow: the floor by the crate is lighter.
    main->GetConsole()->Execute("sets option_actorshadows false");
    // Camera and crate have not moved, so the same index is the same spot in both frames.
    const std::vector<uint32_t> bare = Frame();
    EXPECT_FALSE(shadow->enabled);
    ASSERT_EQ(bare.size(), frame.size());
    auto luma = [](uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); };
    int lighter = 0;
    // The three channels are summed, giving 0 to 765, and a pixel counts when it gains more than
    // 12, about 4 per channel. Smaller differences are passed over.
    for (size_t i = 0; i < frame.size(); ++i)
        lighter += luma(bare[i]) > luma(frame[i]) + 12;
    EXPECT_GT(lighter, 200) << "the shadow darkened the floor";

    // With the room's lamps out nothing throws it.
    main->GetConsole()->Execute("sets option_actorshadows true");
    // Shows the shadow back on first; otherwise the check after the lamps go out would pass
    // without their doing.
    Frame();
    EXPECT_TRUE(shadow->enabled);
    EkRoom* room = crate->GetRoom();
    std::vector<EkLight*> lit;
    // Remembers just the lights that were on, so that putting them back does not switch on one
    // that was off before.
    for (EkLight* l = room->GetNextLight(nullptr); l; l = room->GetNextLight(l))
        if (l->on) {
            l->on = false;
            lit.push_back(l);
        }
    Frame();
    EXPECT_FALSE(shadow->enabled);
    for (EkLight* l : lit)
        l->on = true;

    delete crate;
    EXPECT_EQ(ProjectorCount(world), before) << "the crate's shadow went with it";
}

// Runs the test once for each driver, at 32 and at 16 bits. The module becomes the end of the
// test's name, where gtest allows letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, CrateShadow,
                         ::testing::Values(Driver{"gthal", "Vorlane Software Rasterizer", 32},
                                           Driver{"gtglide", "3Dfx", 16}),
                         [](const ::testing::TestParamInfo<Driver>& info) { return std::string(info.param.module); });

} // namespace
