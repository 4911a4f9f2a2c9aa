// Every pickup one can see, set out in rows on the demo house's living-room
// floor and drawn by the software rasterizer through the game's own render
// passes. Compared with a golden image (written anew with
// VO_UPDATE_GOLDEN=1).
#include "types/pickups/PuPickup.h"
#include "types/pickups/PuType.h"

#include "DemoHouseMission.h"
#include "drivers/DriverScenes.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/mission/NfMission.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Draws one frame by sending the three render passes through the event system in their order. The
// flip comes last, so that the finished picture is the one the window hands out.
void Frame(NfMain* main, GtScreen* screen)
{
    for (NFEVENT pass : {EVENT_PRERENDER, EVENT_RENDER, EVENT_POSTRENDER}) {
        NfEvent event(0xFC000000u, pass);
        event.Process(main);
    }
    screen->ScreenFlip();
}

// Seven to a row, four rows, in the living room right of the ground base.
EkCoord3d Spot(int i)
{
    // For example, i = 8 gives column 1 and row 1, so x = -8.6 and z = 7.6. The 26 visible pickups
    // fill three rows and five places of the fourth.
    const int column = i % 7, row = i / 7;
    return EkCoord3d(-10.4f + 1.8f * float(column), -2.4f, 6.0f + 1.6f * float(row));
}

TEST(PickupsGolden, EveryVisiblePickupInTheLivingRoom)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini"}) {
        // Checked first, because symlink succeeds even when its target does not exist, and the
        // failure would only show up later as missing data.
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), (dir.Path() + "/" + name).c_str()), 0) << name;
    }
    // Set before the window is created. The setting is static and outlives this test, so it is
    // switched back at the end.
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("pickups", 640, 480, false));
    {
        // Lives in an inner block so that the host is gone before the window it was opened on is
        // destroyed.
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, "gthal", "Vorlane Software Rasterizer", 32), "");
        auto main = std::make_unique<coretest::TestMain>();
        main->GetTextureBank()->AttachTo(host.device);
        main->SetScreen(host.screen);
        main->LoadPackages("Packlist.ini");
        NfDatabase* database = main->MakeDatabase();
        NfEngine* engine = main->MakeEngine();
        main->HostLocalGame();
        auto* mission = new DemoHouseMission(main.get(), main->GetTextureBank());
        main->SetMission(mission);
        ASSERT_TRUE(mission->Load());
        EkName living;
        living.SetName("livingroom");
        EkRoom* room = mission->GetWorld()->GetRoomByName(living);
        ASSERT_NE(room, nullptr);

        int shown = 0;
        // A type is made for every row, but the invisible ones skip the rest and use up no spot,
        // so the rows on the floor have no gaps.
        for (int i = 0; i < kPuRowCount; ++i) {
            auto* type = new PuType(database, kPuRows[i]);
            type->SetModulePath(NfType::kInternal);
            type->ObtainID();
            if (kPuRows[i].model == PuModel::kNone)
                continue;
            auto* p = static_cast<PuPickup*>(type->CreatePublicInstance(nullptr));
            ASSERT_NE(p, nullptr) << kPuRows[i].name;
            // A pickup without a model would only leave a hole in the picture; here the failure
            // names the type.
            ASSERT_NE(p->GetModel(), nullptr) << kPuRows[i].name;
            NfEventCoord3d pos(p->GetUID(), EVENT_SETPOS);
            pos.SetValue(Spot(shown++));
            pos.Process(main.get());
            NfEventInteger in(p->GetUID(), EVENT_SETROOM);
            in.SetValue(room->GetRoomId());
            in.Process(main.get());
            NfEvent rest(p->GetUID(), EVENT_DEACTIVATE);
            rest.Process(main.get());
        }
        ASSERT_EQ(shown, 26);
        main->GetConsole()->Execute("fog_ambient 255 240 220");
        EkCamera* camera = engine->GetCamera();
        camera->SetRoom(room);
        camera->SetParent(nullptr);
        camera->localPos = EkCoord3d(-5.0f, 2.5f, 2.0f);
        EkAxisRot look;
        // Looks from above at a point on the floor among the pickups: target minus position is (0,
        // -4.9, 6.5), so the view goes down and along z.
        look.FromDirection(EkCoord3d(-5.0f, -2.4f, 8.5f) - camera->localPos);
        camera->SetMatrixRotation();
        // Starts from a new matrix, so that no earlier rotation of the camera enters the picture.
        camera->localRot = EkMatrixRot();
        camera->localRot.RotateByAxisRot(look);
        camera->NotifyChange();
        Frame(main.get(), host.screen);
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        ASSERT_NE(frame, nullptr);
        // The comparison returns a description of what differs, and an empty string means that the
        // images match.
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "pickups_640", frame, w, 640, 480, 8, 400), "");
        // Taken down in the reverse order: the game lets go of the screen and is destroyed while
        // the host's device still exists, and only then is the bank detached.
        main->SetScreen(nullptr);
        main.reset();
        host.bank.Detach();
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}

} // namespace
