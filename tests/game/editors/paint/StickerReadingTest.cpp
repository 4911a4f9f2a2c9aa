// A sticker of the letter F seen straight on at each sticker place of the
// Hurricane, through both render drivers: loaded into the paint room's
// canvas and placed in its three slots, and chosen in the multiplayer
// window. Both must show it upright, unmirrored and in the same spot (the
// aircraft in flight is held to the same reading by the aircraft's tests),
// against golden images (regenerate with VO_UPDATE_GOLDEN=1).
#include "app/menus/ImageMapScreen.h"
#include "drivers/DriverScenes.h"
#include "editors/paint/PaintModelPanel.h"
#include "editors/paint/PaintRoomEditor.h"
#include "editors/paint/StickerFiles.h"
#include "platform/sys/Path.h"
#include "platform/video/Window.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/gui/screens/GuiMultiplayer.h"
#include "voengine/gui/screens/GuiSticker.h"
#include "voengine/gui/screens/ScreensTestKit.h"
#include "voengine/gui/screens/StickerLetterKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Besides picking what SceneHost opens, module ends the golden image's name and becomes the name
// of the test instance, so it must differ between the entries and hold only letters, digits and
// underscores.
struct ReadingDriver {
    const char* module;
    const char* card;
    int bits;
};

// The bare name is what the multiplayer window's sticker variables take; the file written to disk
// and the one loaded into the canvas add ".tga" to it.
constexpr const char* kLetterName = "letter_F";

class StickerReading : public ::testing::TestWithParam<ReadingDriver> {};

// The data root: the generated data but a sticker folder of our own that
// holds the F.
void MakeLetterRoot(const ScratchDir& dir)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics"}) {
        // symlink succeeds even when its target does not exist, so the source is checked first;
        // otherwise a missing data file would show up only later, as a package or string table
        // that fails to load.
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), (dir.Path() + "/" + name).c_str()), 0) << name;
    }
    // The User folder is made here and not linked like the rest, so the letter is written into the
    // scratch directory and never into the shared generated data.
    ASSERT_TRUE(pl::MakeDirs((dir.Path() + "/User/Save/Stickers").c_str()));
    ASSERT_TRUE(stickerletter::WriteLetterFile(dir.Path() + "/User/Save/Stickers/" + kLetterName + ".tga"));
}

// Each place of the model seen straight on: how the letter reads there,
// its box, and the four views side by side at half size for the golden.
struct Views {
    // In the order of kPlaces. Fewer than kPlaceCount entries mean that a frame was missing, so
    // the size has to be checked before indexing.
    std::vector<stickerletter::Reading> readings;
    // kStripWidth by kHalf pixels, row after row; tiles that were not reached stay 0.
    std::vector<uint32_t> strip;
};

constexpr int kHalf = stickerletter::kViewSize / 2;
constexpr int kStripWidth = kHalf * stickerletter::kPlaceCount;

// Expects sizes to hold kPlaceCount values, where sizes[i] belongs to kPlaces[i]. A place that
// cannot be viewed is reported but still read, so the later tiles keep their position in the
// strip.
Views LookAtPlaces(pl::Window& window, GtScreen* screen, EkNamedSrtNode* model, const float* sizes)
{
    Views v;
    v.strip.assign(size_t(kStripWidth * kHalf), 0u);
    for (int i = 0; i < stickerletter::kPlaceCount; ++i) {
        const stickerletter::Place& place = stickerletter::kPlaces[i];
        EXPECT_TRUE(stickerletter::ViewPlace(screen, model, place, sizes[i])) << place.node;
        // The flip comes before GetFrame, so that the pixels read belong to this place and not to
        // the one before it.
        screen->ScreenFlip();
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        // ASSERT macros cannot be used in a function that returns a value, hence the failure by
        // hand and the early return. The caller then stops at its check of the number of readings.
        if (!frame) {
            ADD_FAILURE() << "no frame";
            return v;
        }
        v.readings.push_back(stickerletter::ReadLetter(frame, w));
        // Takes every second pixel of every second row from the frame's top left corner, without
        // averaging. For place 1, strip pixel x = 3, y = 2 lies at 2 * kStripWidth + kHalf + 3 and
        // comes from frame pixel 4 * w + 6. The frame must therefore be at least kViewSize wide
        // and high.
        for (int y = 0; y < kHalf; ++y)
            for (int x = 0; x < kHalf; ++x)
                v.strip[size_t(y * kStripWidth + i * kHalf + x)] = frame[size_t(y * 2) * size_t(w) + size_t(x * 2)];
    }
    return v;
}

void Variable(NfConsole* console, const char* name, const char* value)
{
    // Adds the variable as a string only when the console lacks it, so one registered already
    // keeps its registration and just gets the new value.
    if (!console->GetVariable(name))
        console->AddVariable(name, NFVAR_STRING, nullptr, 0);
    console->SetVariable(name, value);
}

} // namespace

// One engine serves both contexts: each opens its own window, collects its views in seen and
// closes again. The comparisons run only after both are done.
TEST_P(StickerReading, TheLetterReadsTheSameInThePaintRoomAndTheMultiplayerPreview)
{
    const ReadingDriver& d = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    // An ASSERT inside the helper leaves only the helper; this wrapper makes its failure end the
    // test too.
    ASSERT_NO_FATAL_FAILURE(MakeLetterRoot(dir));
    // A static setting that outlives the window, so it is set before Create and put back at the
    // end for the tests that follow.
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("stickers", 640, 480, false));
    {
        // The inner block makes main and then host go away before window.Destroy() takes the
        // window they draw to.
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, d.module, d.card, d.bits), "");
        coretest::TestMain main;
        main.GetTextureBank()->AttachTo(host.device);
        main.SetScreen(host.screen);
        main.LoadPackages("Packlist.ini");
        ASSERT_TRUE(main.GetZone().Load("english.loc"));
        NfDatabase* database = main.MakeDatabase();
        main.MakeEngine();
        main.HostLocalGame();
        // The Hurricane's sticker sizes: 0.3 on the wings, 0.2 on the tail.
        for (const char* name : screentest::kDemoAircraft) {
            // Each demo aircraft gets the same two sizes, filled in before Sync is called on the
            // database.
            auto* type = new screentest::AircraftType(database, name);
            type->stats[6] = 0.3f;
            type->stats[7] = 0.2f;
        }
        ASSERT_TRUE(database->Sync());

        // Filled in the order of the contexts array below, which supplies the names for the
        // messages and the golden images.
        std::vector<Views> seen;
        {
            // The paint room: the file loaded into the canvas, placed in
            // each slot.
            ImageMapScreen screenMap(&main, IMAGEMAP_VARIANT::PaintRoom);
            PaintRoomEditor editor(&main, host.device, screenMap, nullptr);
            PaintModelPanel panel(&main, screenMap, editor);
            ASSERT_NE(editor.GetCanvas(), nullptr);
            ASSERT_TRUE(editor.GetCanvas()->LoadTga(
                (std::string(StickerFiles::kFolder) + "\\" + kLetterName + ".tga").c_str()));
            for (int area : {PaintRoomEditor::AREA_SLOT_TOP, PaintRoomEditor::AREA_SLOT_BOTTOM,
                             PaintRoomEditor::AREA_SLOT_TAIL}) {
                // A slot is picked by a press and the place button acts on a release, so the two
                // events must come in this order for each slot.
                editor.AreaEvent(area, HOTAREA_PRESS);
                editor.AreaEvent(PaintRoomEditor::AREA_PLACE, HOTAREA_RELEASE);
            }
            panel.SelectAircraft("Hawker Hurricane");
            ASSERT_NE(panel.GetModel(), nullptr);
            const std::string scene = "Graphics\\Models\\AcHurricane\\AcHurricane.ekf";
            // Four places share three slots: the last two views both show the tail sticker and so
            // take the same size.
            const float sizes[stickerletter::kPlaceCount] = {
                PaintModelPanel::StickerSize(scene, PaintRoomEditor::SLOT_TOP),
                PaintModelPanel::StickerSize(scene, PaintRoomEditor::SLOT_BOTTOM),
                PaintModelPanel::StickerSize(scene, PaintRoomEditor::SLOT_TAIL),
                PaintModelPanel::StickerSize(scene, PaintRoomEditor::SLOT_TAIL)};
            seen.push_back(LookAtPlaces(window, host.screen, panel.GetModel(), sizes));
            // Closed while the editor and the panel still exist, and before the multiplayer window
            // opens on the same screen.
            main.CloseAllWindows();
        }
        {
            // The multiplayer window with the F chosen for the three slots.
            NfConsole* console = main.GetConsole();
            // The aircraft and sticker choices are set before the window is created, so that they
            // are in place when it selects its aircraft.
            Variable(console, "playertype", "AcHurricane");
            Variable(console, "playerskin", "");
            for (const char* slot : {"playersticker1", "playersticker2", "playersticker3"})
                Variable(console, slot, kLetterName);
            auto* multiplayer = new GuiMultiplayer;
            for (const char* type : screentest::kDemoAircraft)
                multiplayer->AddAircraft(type);
            multiplayer->SelectAircraft();
            ASSERT_NE(multiplayer->GetPreview().GetModel(), nullptr);
            float sizes[stickerletter::kPlaceCount] = {};
            for (int i = 0; i < stickerletter::kPlaceCount; ++i) {
                // The extra place falls back on the last slot: with three slots, places 0, 1, 2
                // and 3 use stickers 0, 1, 2 and 2, matching the paint room's sizes above.
                const GuiSticker* sticker = multiplayer->GetSticker(std::min(i, GuiMultiplayer::kSlots - 1));
                ASSERT_NE(sticker, nullptr);
                // Tells a sticker that was never loaded apart from one that is drawn wrongly.
                EXPECT_GT(sticker->CountLayers(), 0) << i;
                sizes[i] = sticker->GetSize();
            }
            seen.push_back(LookAtPlaces(window, host.screen, multiplayer->GetPreview().GetModel(), sizes));
            main.CloseAllWindows();
        }

        const char* const contexts[] = {"paint_room", "multiplayer"};
        for (size_t c = 0; c < seen.size(); ++c) {
            // Guards the indexing below, as LookAtPlaces may have returned early.
            ASSERT_EQ(seen[c].readings.size(), size_t(stickerletter::kPlaceCount)) << contexts[c];
            for (int i = 0; i < stickerletter::kPlaceCount; ++i) {
                const stickerletter::Reading& r = seen[c].readings[size_t(i)];
                // Reading and position are checked apart from the golden image, so a wrong image
                // that was regenerated as golden would still fail here.
                EXPECT_EQ(r.how, "F") << contexts[c] << " " << stickerletter::kPlaces[i].name;
                EXPECT_EQ(stickerletter::Misplaced(r), "") << contexts[c] << " " << stickerletter::kPlaces[i].name;
            }
            // An empty string means a match. Each context and driver has its own image, for
            // example letter_f_paint_room_gthal.
            EXPECT_EQ(drivertest::CompareGolden(std::string(VO_TEST_SOURCE_DIR) + "/paint",
                                                (std::string("letter_f_") + contexts[c] + "_" + d.module).c_str(),
                                                seen[c].strip.data(), kStripWidth, kStripWidth, kHalf, 3, 0),
                      "")
                << contexts[c];
        }

        // The database, the windows' static data, the screen and the textures are let go while
        // host and its device still exist.
        database->Free(nullptr);
        VoWindow::FreeStaticData();
        main.SetScreen(nullptr);
        main.GetTextureBank()->Detach();
    }
    window.Destroy();
    pl::Window::SetHeadless(false);
}

INSTANTIATE_TEST_SUITE_P(Drivers, StickerReading,
                         ::testing::Values(ReadingDriver{"gthal", "Vorlane Software Rasterizer", 32},
                                           ReadingDriver{"gtglide", "3Dfx", 16}),
                         [](const ::testing::TestParamInfo<ReadingDriver>& info) {
                             return std::string(info.param.module);
                         });
