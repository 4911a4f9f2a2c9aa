// The paint room's aircraft view on the generated data: the demo aircraft
// with the schemes beside their models, the keys that stop at the ends,
// the turning model and its propellers, the close-up on the current slot,
// the choice windows, the stickers projected with the aircraft's sizes and
// a model that cannot be loaded.
#include "PaintTestKit.h"

#include "app/menus/HotArea.h"
#include "app/menus/ImageMapScreen.h"
#include "editors/paint/PaintModelPanel.h"
#include "editors/paint/PaintRoom.h"
#include "editors/paint/PaintRoomEditor.h"
#include "editors/paint/PrChoiceWindow.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/scene/mesh/EkTexLayer.h"
#include "ek/scene/mesh/EkTexLayerReference.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkVertex.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkObject.h"
#include "platform/input/KeyCodes.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/screens/GuiMultiplayer.h"
#include "voengine/gui/screens/PreviewFit.h"
#include "voengine/gui/screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The panel works on the editor and both work on the screen map, so they are built in the order
// map, editor, panel and taken down in reverse. Tests send input to the map and read the outcome
// from the panel and its catalog.
class PaintModelPanelTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screenMap.reset(new ImageMapScreen(main.get(), IMAGEMAP_VARIANT::PaintRoom));
        // The editor's place callback reads panel only when it is called. The panel is built after
        // the editor, so no sticker may be placed before SetUp is through.
        editor.reset(new PaintRoomEditor(main.get(), &device, *screenMap, [this] {
            panel->SetViewMode(PaintModelPanel::VIEW_CLOSE_UP);
        }));
        panel.reset(new PaintModelPanel(main.get(), *screenMap, *editor));
        screenMap->AdvanceTime(1.0f);
    }
    void TearDown() override
    {
        // Open windows go first, while the panel and the editor still exist. The three objects
        // must then be gone before the base fixture takes down the main window and device they
        // were given.
        main->CloseAllWindows();
        panel.reset();
        editor.reset();
        screenMap.reset();
        ScreenTest::TearDown();
    }
    void Dispatch(uint32_t kind, int code)
    {
        InputEvent e;
        e.kind = kind;
        e.code = code;
        // A little time passes before each event, so that a press and its release do not fall on
        // the same moment.
        screenMap->AdvanceTime(0.02f);
        screenMap->Dispatch(&e);
    }
    void Key(int code)
    {
        Dispatch(INPUT_KEY_DOWN, code);
        Dispatch(INPUT_KEY_UP, code);
        // The half second after the release is longer than the 0.3 s after which a held key
        // repeats, so the next Key call counts as a press of its own.
        screenMap->AdvanceTime(0.5f);
    }
    Names AircraftNames()
    {
        Names out;
        for (int i = 0; i < panel->GetCatalog().Count(); ++i)
            out.push_back(panel->GetCatalog().Get(i)->name);
        return out;
    }
    // Gives the folder of the current scheme, or an empty text when there is no current aircraft
    // or the index lies past the list, as index 0 does for an aircraft without schemes.
    std::string Camouflage()
    {
        const PaintAircraft* a = panel->GetCatalog().GetCurrent();
        return a && a->camouflage < int(a->camouflages.size()) ? a->camouflages[size_t(a->camouflage)].folder : "";
    }
    // A window that was closed but is still in the chain is skipped, so a test can expect nullptr
    // right after Select or Cancel.
    PrChoiceWindow* ChoiceWindow() const
    {
        for (VoWindow* w = main->GetFirstTopWindow(); w; w = w->GetSibblingWin())
            if (auto* c = dynamic_cast<PrChoiceWindow*>(w))
                if (c->IsAlive())
                    return c;
        return nullptr;
    }

    std::unique_ptr<ImageMapScreen> screenMap;
    std::unique_ptr<PaintRoomEditor> editor;
    std::unique_ptr<PaintModelPanel> panel;
};

TEST_F(PaintModelPanelTest, OffersTheDemoAircraftInTheirSchemes)
{
    ASSERT_TRUE(panel->IsShown());
    Names names = AircraftNames();
    // Sorted before comparing, so the test fixes which aircraft are offered but not their order in
    // the catalog.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"Dareziz", "Focke-Wulf Fw 190", "Hawker Hurricane", "Messerschmitt Bf 109"}));
    ASSERT_TRUE(panel->GetCatalog().SelectAircraft("Hawker Hurricane"));
    Names schemes;
    for (const PaintCamouflage& c : panel->GetCatalog().GetCurrent()->camouflages)
        schemes.push_back(c.folder);
    std::sort(schemes.begin(), schemes.end());
    EXPECT_EQ(schemes, (Names{"Desert", "Nightfighter"})) << "the model folder's own, without its textures";
    ASSERT_NE(panel->GetModel(), nullptr);
    // SelectAircraft on the catalog moves only the catalog's current entry. The panel still shows
    // the first aircraft until its own SelectAircraft is called.
    EXPECT_EQ(panel->GetAircraftName(), panel->GetCatalog().Get(0)->name);
}

TEST_F(PaintModelPanelTest, PageKeysStopAtTheEndsOfTheLists)
{
    const int count = panel->GetCatalog().Count();
    ASSERT_GT(count, 1);
    Key(pl::key::PageUp);
    EXPECT_EQ(panel->GetCatalog().GetCurrentIndex(), 0) << "no wrap at the first";
    // Makes count + 1 presses where count - 1 reach the end: with four aircraft that is five
    // presses, the last two of which must change nothing.
    for (int i = 1; i < count + 2; ++i)
        Key(pl::key::PageDown);
    EXPECT_EQ(panel->GetCatalog().GetCurrentIndex(), count - 1) << "no wrap at the last";
    EXPECT_EQ(panel->GetAircraftName(), panel->GetCatalog().Get(count - 1)->name);

    // The aircraft now shown is the last in the catalog, and the checks below need it to have
    // exactly two schemes. Home at the first scheme must stay, as PageUp did at the first
    // aircraft.
    const std::string first = Camouflage();
    EkNamedSrtNode* firstModel = panel->GetModel();
    Key(pl::key::Home);
    EXPECT_EQ(Camouflage(), first);
    Key(pl::key::End);
    EXPECT_NE(Camouflage(), first);
    EXPECT_NE(panel->GetModel(), firstModel) << "each scheme has its own model";
    EkNamedSrtNode* second = panel->GetModel();
    Key(pl::key::End);
    EXPECT_EQ(panel->GetModel(), second) << "two schemes: the last stays";
    Key(pl::key::Home);
    // The same pointer as before shows that going back to a scheme reuses its model. A model
    // loaded afresh would be another node.
    EXPECT_EQ(panel->GetModel(), firstModel) << "kept, not loaded again";
}

TEST_F(PaintModelPanelTest, TheModelTiltsAndTurnsAndItsPropellersSpin)
{
    EkNamedSrtNode* model = panel->GetModel();
    ASSERT_NE(model, nullptr);
    // The tilt about x is fixed at 0.3, while the turn about y starts at zero and grows with the
    // time given to Update.
    EXPECT_FLOAT_EQ(model->axisRot.x, 0.3f);
    EXPECT_FLOAT_EQ(model->axisRot.y, 0.0f);
    ASSERT_GT(panel->GetPropellerCount(), 0);
    panel->Update(0.5f);
    EXPECT_NEAR(model->axisRot.y, 0.5f, 1e-5f) << "1 radian a second";
    EXPECT_EQ(panel->GetViewMode(), PaintModelPanel::VIEW_TURNTABLE);
    // The camera closes in on its place behind the model.
    const EkCoord3d before = panel->GetCamera()->localPos;
    panel->Update(0.1f);
    EXPECT_NEAR(panel->GetCamera()->localPos.y, 0.1f, 1e-4f);
    EXPECT_NEAR(panel->GetCamera()->localPos.z, before.z, 1e-4f) << "already there";
}

// Every vertex the view draws, of every aircraft, stays inside the view
// through a whole turn (the wide, low view cut the wings and the tail when
// the camera stood off by the box's size), and the aircraft fills the view
// across or up and down rather than standing small in it.
TEST_F(PaintModelPanelTest, EveryAircraftTurnsWholeInsideTheViewAndFillsIt)
{
    // The camera's fov is the whole angle across the view in degrees, so pi / 360 gives half of it
    // in radians: 90 degrees become 45, whose tangent is 1. The upward limit follows from the
    // view's height over its width.
    const float tanAcross = std::tan(panel->GetCamera()->fov * 3.14159265f / 360.0f);
    const float tanUp = tanAcross * PaintModelPanel::kViewH / PaintModelPanel::kViewW;
    for (const std::string& name : AircraftNames()) {
        SCOPED_TRACE(name);
        panel->SelectAircraft(name);
        ASSERT_EQ(panel->GetAircraftName(), name);
        EkNamedSrtNode* model = panel->GetModel();
        ASSERT_NE(model, nullptr);
        float widest = 0.0f, highest = 0.0f;
        // A whole turn and a little more, at 1 radian a second.
        for (int step = 0; step < 66; ++step) {
            panel->Update(0.1f);
            const EkCoord3d eye = panel->GetCamera()->localPos;
            for (const EkCoord3d& p : previewfit::ShownVertices(model)) {
                // SeenFrom gives the vertex as the camera at eye sees it when looking at the
                // origin, with z as the depth. Dividing by depth and then by the tangent makes 1.0
                // the edge of the view: with a tangent of 1, a vertex 3 to the side at depth 4
                // comes to 0.75.
                const EkCoord3d seen = previewfit::SeenFrom(eye, EkCoord3d(0, 0, 0), p);
                ASSERT_GT(seen.z, 0.0f) << "behind the camera";
                widest = std::max(widest, std::fabs(seen.x) / seen.z / tanAcross);
                highest = std::max(highest, std::fabs(seen.y) / seen.z / tanUp);
            }
        }
        EXPECT_LE(widest, 1.0f);
        EXPECT_LE(highest, 1.0f);
        // Only the larger of the two has to come near the edge. A flat, wide aircraft may fill the
        // view across and still leave room above and below.
        EXPECT_GE(std::max(widest, highest), 0.85f) << widest << " " << highest;
    }
}

TEST_F(PaintModelPanelTest, PlacingTurnsToTheSlotAndTheViewKeyBack)
{
    // The canvas must hold something to place, and the starting camera position is kept to measure
    // the approach against.
    editor->GetCanvas()->SetPixel(0xFFFF0000u, 5, 5);
    const EkCoord3d start = panel->GetCamera()->localPos;
    Key(pl::key::Digit1 + 2);  // the tail
    // P places the sticker, and the editor's callback from SetUp is what switches the panel to the
    // close-up.
    Key(pl::key::P);
    EXPECT_EQ(panel->GetViewMode(), PaintModelPanel::VIEW_CLOSE_UP);
    // Three seconds in small steps let the camera travel. It need not have arrived yet, only be
    // nearer the place than at the start.
    for (int i = 0; i < 60; ++i)
        panel->Update(0.05f);
    EkNamedSrtNode* tail = panel->GetModel()->GetByName("stickertail_1", true);
    ASSERT_NE(tail, nullptr);
    // Called before world is read directly below. The target lies 0.1 along the node's third axis
    // from its position, and squared distances are enough to compare.
    tail->GetWorldRelation();
    const EkCoord3d target = tail->world.pos + tail->world.row2 * 0.1f;
    const EkCoord3d now = panel->GetCamera()->localPos;
    EXPECT_LT((now - target).LengthSq(), (start - target).LengthSq());
    // Settled, it looks at the place: the view's forward axis points from
    // the camera to the node.
    for (int i = 0; i < 200; ++i)
        panel->Update(0.05f);
    EkCamera* camera = panel->GetCamera();
    camera->GetWorldRelation();
    // Both directions are scaled to length 1, so their dot product is the cosine of the angle
    // between them. Above 0.99 means the camera looks within about 8 degrees of the node.
    EkCoord3d toNode = tail->world.pos - camera->localPos;
    toNode = toNode * (1.0f / std::sqrt(toNode.LengthSq()));
    const EkCoord3d forward = camera->world.row2 * (1.0f / std::sqrt(camera->world.row2.LengthSq()));
    EXPECT_GT(forward.Dot(toNode), 0.99f) << "the close-up looks past the sticker";
    Key(pl::key::V);
    EXPECT_EQ(panel->GetViewMode(), PaintModelPanel::VIEW_TURNTABLE);
}

TEST_F(PaintModelPanelTest, StickersAreProjectedWithTheAircraftsSizes)
{
    // The catalog call proves that the aircraft is there; the panel call is the one that puts it
    // on show.
    ASSERT_TRUE(panel->GetCatalog().SelectAircraft("Hawker Hurricane"));
    panel->SelectAircraft("Hawker Hurricane");
    // Fills every slot in turn: the digit key chooses the slot and P copies the canvas into it, so
    // each place has a picture to project.
    for (int slot = 0; slot < PaintRoomEditor::SLOTS; ++slot) {
        editor->GetCanvas()->Clear();
        editor->GetCanvas()->SetPixel(0xFF00FF00u, 10, 10);
        Key(pl::key::Digit1 + slot);
        Key(pl::key::P);
    }
    // Sizes come from the types: wings 0.3, tail 0.2 for the Hurricane.
    EXPECT_FLOAT_EQ(PaintModelPanel::StickerSize("Graphics\\Models\\AcHurricane\\AcHurricane.ekf", 0), 0.3f);
    EXPECT_FLOAT_EQ(PaintModelPanel::StickerSize("Graphics\\Models\\AcHurricane\\AcHurricane.ekf", 2), 0.2f);
    // A model without a type and an empty path both get the tiny size of 0.0001 instead of zero.
    EXPECT_FLOAT_EQ(PaintModelPanel::StickerSize("Graphics\\Models\\NoSuch\\NoSuch.ekf", 0), 0.0001f);
    EXPECT_FLOAT_EQ(PaintModelPanel::StickerSize("", 0), 0.0001f);
    const std::vector<const GuiSticker*> stickers = panel->GetStickers();
    // The loop below would pass on an empty list, so the list is checked first. Each sticker must
    // have met some of the model's surface, which shows as at least one layer.
    ASSERT_FALSE(stickers.empty());
    for (const GuiSticker* s : stickers)
        EXPECT_GT(s->CountLayers(), 0);
}

// Slot 0 takes its size from stats[6] of the aircraft's type. Twice the limit comes back as the
// limit, while zero, a negative value, NaN and infinity all become 0.0001: infinity is treated as
// no size, not as a very large one.
TEST_F(PaintModelPanelTest, StickerSizesFromStatsAreHeldWithinTheLimit)
{
    struct Case {
        float stat;
        float size;
    };
    const Case cases[] = {{GuiSticker::kMaxSize, GuiSticker::kMaxSize}, {GuiSticker::kMaxSize * 2, GuiSticker::kMaxSize},
                          {0.0f, 0.0001f},       {-1.0f, 0.0001f},
                          {NAN, 0.0001f},        {INFINITY, 0.0001f}};
    for (const Case& c : cases) {
        Type("AcFw190")->stats[6] = c.stat;
        EXPECT_FLOAT_EQ(PaintModelPanel::StickerSize("Graphics\\Models\\AcFw190\\AcFw190.ekf", 0), c.size) << c.stat;
    }
}

// The paint room's places are mirrored otherwise than the multiplayer
// preview's, and its slots hold the picture upside down: the two must
// show a sticker the same way. Every corner of the paint room's layers
// samples the upright picture where the preview's does.
TEST_F(PaintModelPanelTest, SlotProjectionsShowWhatThePreviewShowsOfTheSameFile)
{
    ASSERT_TRUE(panel->GetCatalog().SelectAircraft("Hawker Hurricane"));
    panel->SelectAircraft("Hawker Hurricane");
    EkNamedSrtNode* model = panel->GetModel();
    ASSERT_NE(model, nullptr);
    // Stays on while both kinds of sticker are applied. The stickers end with each pass of the
    // loop, so they are gone before it is turned off.
    model->EnableDynamicBsp(true);
    int compared = 0;
    for (const PaintModelPanel::Place& place : PaintModelPanel::kPlaceTable) {
        // A place whose node the model lacks is passed over here, but the count after the loop
        // must still equal kPlaces, so a missing node cannot go unnoticed.
        if (!model->GetByName(place.node, true))
            continue;
        ++compared;
        const GuiMultiplayer::Slot& slot = GuiMultiplayer::kSlotTable[place.slot];
        // A multiplayer slot names up to two nodes, each with its own mirror setting. The index is
        // the one whose name fits this place, and the check below catches a place that neither
        // name fits.
        const int i = std::string(slot.nodes[0]) == place.node ? 0 : 1;
        ASSERT_EQ(std::string(slot.nodes[i]), place.node);
        const float size = PaintModelPanel::StickerSize("Graphics\\Models\\AcHurricane\\AcHurricane.ekf", place.slot);
        // Both stickers get the same model, node and size and differ only in texture and
        // mirroring. What is compared is where their corners fall in the picture, not the picture
        // itself.
        GuiSticker room(editor->GetSlotTexture(place.slot), model->GetRoom(), size);
        room.Apply(model, place.node, place.mirror);
        GuiSticker preview("skull", model->GetRoom(), size);
        preview.Apply(model, place.node, slot.mirrors[i]);
        ASSERT_GT(room.CountLayers(), 0) << place.node;
        ASSERT_EQ(room.CountLayers(), preview.CountLayers()) << place.node;
        const EkTexLayerReference* a = room.GetLayers();
        const EkTexLayerReference* b = preview.GetLayers();
        // Walks both layer lists side by side, which works because their counts were found equal
        // and both must come in the same order.
        for (; a && b; a = a->next, b = b->next)
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(a->layer->corners[c].u, b->layer->corners[c].u, 1e-4f) << place.node;
                // The slot's picture is upside down, so v is turned over before comparing: 0.25 in
                // the paint room stands for 0.75 in the preview.
                EXPECT_NEAR(1.0f - a->layer->corners[c].v, b->layer->corners[c].v, 1e-4f) << place.node;
            }
    }
    model->DisableDynamicBsp(true);
    EXPECT_EQ(compared, PaintModelPanel::kPlaces) << "the demo aircraft have every place";
}

TEST_F(PaintModelPanelTest, ChoiceWindowsSelectByNameAndCancelDoesNothing)
{
    // The map gets a move event after the position is set, then the press and release that open
    // the aircraft window.
    main->SetMousePos(60, 430);
    Dispatch(INPUT_MOUSE_X, 0);
    Dispatch(INPUT_MOUSE_DOWN, 0);
    Dispatch(INPUT_MOUSE_UP, 0);
    PrChoiceWindow* window = ChoiceWindow();
    ASSERT_NE(window, nullptr);
    // Wider than its first layout: the longest aircraft name shows whole.
    EXPECT_EQ(window->GetSize().x, 360.0f);
    EXPECT_EQ(window->GetSize().y, 180.0f);
    EXPECT_EQ(window->GetList()->GetEntryCount(), panel->GetCatalog().Count());
    EXPECT_EQ(window->GetRemembered(), panel->GetAircraftName()) << "the current one selected";
    const std::string last = panel->GetCatalog().Get(panel->GetCatalog().Count() - 1)->name;
    // Walks to the end of the list, whose entries follow the catalog's order. The count compared
    // above ensures that there is a first entry.
    GadListboxEntry* entry = window->GetList()->GetFirstEntry();
    while (entry->GetNextEntry())
        entry = entry->GetNextEntry();
    // Selecting only makes the window remember the name. The panel changes aircraft when the
    // select button's release arrives.
    window->GetList()->Select(entry, true);
    EXPECT_EQ(window->GetRemembered(), last);
    VoWindowEvent select(window->GetSelectHandle(), VOWINDOWEVENT_OFF, nullptr);
    window->WindowEvent(&select);
    EXPECT_EQ(panel->GetAircraftName(), last);
    EXPECT_EQ(ChoiceWindow(), nullptr);

    Key(pl::key::C);
    window = ChoiceWindow();
    ASSERT_NE(window, nullptr);
    const std::string scheme = Camouflage();
    // Picks the second scheme, so the aircraft must have at least two. Cancel then has to drop the
    // remembered choice.
    window->GetList()->Select(window->GetList()->GetFirstEntry()->GetNextEntry(), true);
    VoWindowEvent cancel(window->GetCancelHandle(), VOWINDOWEVENT_OFF, nullptr);
    window->WindowEvent(&cancel);
    EXPECT_EQ(Camouflage(), scheme) << "Cancel";
    EXPECT_EQ(ChoiceWindow(), nullptr);
}

TEST_F(PaintModelPanelTest, AnAircraftWhoseModelFailsIsDroppedAndTheCurrentStays)
{
    PaintAircraft broken;
    broken.file = "broken.object";
    broken.name = "Broken";
    broken.scene = "Graphics\\Models\\NoSuch\\NoSuch.ekf";
    broken.blueprint = "thirdperson";
    broken.camouflages.push_back({"Grey", "Graphics\\Models\\NoSuch\\Grey\\"});
    PaintAircraftCatalog& catalog = panel->GetCatalog();
    // The test relies on the new entry landing at index 0, so that one step back from index 1
    // tries to load it.
    catalog.Add(broken);
    // Counted with the broken aircraft included, so one fewer afterwards means that it alone was
    // dropped.
    const int count = catalog.Count();
    panel->SelectAircraft(catalog.Get(1)->name);
    const std::string shown = panel->GetAircraftName();
    panel->PreviousAircraft();
    EXPECT_TRUE(coretest::ConsoleShows(main->GetConsole(), "Error while loading Graphics\\Models\\NoSuch\\NoSuch.ekf"));
    EXPECT_EQ(catalog.Count(), count - 1);
    EXPECT_EQ(panel->GetAircraftName(), shown);
    // Dropping index 0 moves the aircraft on show from index 1 to 0. The catalog's current entry
    // has to move with it, or it would name the neighbour.
    EXPECT_EQ(catalog.GetCurrent()->name, shown);
}

// A held key presses again once it has been held 0.3 s, then every 0.3 s,
// until it is let go.
TEST_F(PaintModelPanelTest, AHeldKeyRepeatsAfterTheGuard)
{
    PaintRoom room(main.get());
    PaintModelPanel& view = room.GetModelPanel();
    // The test gets as far as index 2. With more than three aircraft a further step would still be
    // possible, so a count that stays at 2 cannot be the end of the list.
    ASSERT_GT(view.GetCatalog().Count(), 3);
    InputEvent down;
    down.kind = INPUT_KEY_DOWN;
    down.code = pl::key::PageDown;
    room.Input(&down);
    EXPECT_EQ(view.GetCatalog().GetCurrentIndex(), 1) << "the press";
    room.Step(0.29f);
    EXPECT_EQ(view.GetCatalog().GetCurrentIndex(), 1) << "not before 0.3 s";
    // 0.29 + 0.02 = 0.31 s since the press, just past the guard. The wait starts anew at each
    // repeat, so another 0.29 s must bring nothing.
    room.Step(0.02f);
    EXPECT_EQ(view.GetCatalog().GetCurrentIndex(), 2) << "the first repeat";
    room.Step(0.29f);
    EXPECT_EQ(view.GetCatalog().GetCurrentIndex(), 2);
    InputEvent up;
    up.kind = INPUT_KEY_UP;
    up.code = pl::key::PageDown;
    room.Input(&up);
    // Long enough for another repeat if the key were still taken as held.
    room.Step(0.5f);
    EXPECT_EQ(view.GetCatalog().GetCurrentIndex(), 2) << "let go";
}

} // namespace
