// The multiplayer set-up driven as a pilot would: aircraft, skins and
// stickers chosen, the console lines run exactly when they should, the
// stickers painted and sized, and the two buttons told apart.
#include "PreviewFit.h"
#include "ScreenFixture.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/core/files/VoStickerName.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/screens/GuiMultiplayer.h"
#include "voengine/gui/screens/GuiPlaneSetup.h"
#include "voengine/gui/screens/GuiRatingRows.h"
#include "voengine/gui/screens/GuiStickerSetup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using screentest::ScreenTest;
using Strings = std::vector<std::string>;

// The tests set console variables, open the set-up, select an aircraft and then compare three
// things: the lists, the recorded console lines and the stickers on the preview.
class GuiMultiplayerTest : public ScreenTest {
protected:
    // The default order is not alphabetical, so a list that comes out sorted was sorted by the
    // window. Variables must be set before SelectAircraft, which reads them.
    GuiMultiplayer* Open(std::initializer_list<const char*> offered = {"AcHurricane", "AcFw190", "AcBf109"})
    {
        auto* window = new GuiMultiplayer;
        for (const char* type : offered)
            window->AddAircraft(type);
        return window;
    }
    // The console counts stickers from 1 and the window counts slots from 0: playersticker1
    // belongs to slot 0, the top one, and playersticker3 to slot 2, the tail.
    void Stickers(const char* top, const char* bottom, const char* tail)
    {
        SetVariable("playersticker1", top);
        SetVariable("playersticker2", bottom);
        SetVariable("playersticker3", tail);
    }
    static GadFileListbox* Skins(GuiMultiplayer* w) { return w->GetPlaneSetup()->GetSkinList(); }
    static GadFileListbox* Aircraft(GuiMultiplayer* w) { return w->GetPlaneSetup()->GetAircraftList(); }
    // Finds a row by its exact shown text. Entries that are not text are passed over, and null is
    // returned when nothing matches.
    static GadListboxEntry* EntryNamed(GadListbox* list, const std::string& text)
    {
        for (GadListboxEntry* e = list->GetFirstEntry(); e; e = e->GetNextEntry())
            if (auto* t = dynamic_cast<GadText*>(e))
                if (t->GetText() && text == t->GetText())
                    return e;
        return nullptr;
    }
    // An empty slot has no sticker to ask for a name, so it gives "(none)" and a failed comparison
    // stays readable.
    static std::string StickerName(GuiMultiplayer* w, int slot)
    {
        return w->GetSticker(slot) ? w->GetSticker(slot)->GetName() : "(none)";
    }
};

TEST_F(GuiMultiplayerTest, SelectingAnAircraftListsSkinsTakesPlayerskinSetsTheTypeAndPaintsTheStickers)
{
    SetVariable("playertype", "AcHurricane");
    SetVariable("playerskin", "nightfighter");
    Stickers("skull", "star", "checker");
    GuiMultiplayer* window = Open();
    EXPECT_EQ(Texts(Aircraft(window)),
              (Strings{"Focke-Wulf Fw 190", "Hawker Hurricane", "Messerschmitt Bf 109"})) << "sorted";
    // Throws away what opening the window ran, so the next Take holds the lines of SelectAircraft
    // alone.
    recorder->Take();
    window->SelectAircraft();
    EXPECT_EQ(Texts(Skins(window)), (Strings{"Desert", "Nightfighter"})) << "sorted, without the default";
    // The variable says "nightfighter" in small letters and still finds the skin, so case does not
    // count.
    EXPECT_EQ(SelectedText(Skins(window)), "Nightfighter");
    // The order is part of the check: the type is set first, then the stickers from slot 0 to slot
    // 2.
    EXPECT_EQ(recorder->Take(), (Strings{"sets playertype AcHurricane", "sets playersticker1 skull",
                                         "sets playersticker2 star", "sets playersticker3 checker"}))
        << "the skin named by playerskin is not set again";
    ASSERT_NE(window->GetPreview().GetModel(), nullptr);
    const Strings names{"skull", "star", "checker"};
    const float sizes[3] = {0.3f, 0.3f, 0.2f}; // the Hurricane's stats 6, 6 and 7
    for (int slot = 0; slot < GuiMultiplayer::kSlots; ++slot) {
        ASSERT_NE(window->GetSticker(slot), nullptr) << slot;
        EXPECT_EQ(StickerName(window, slot), names[size_t(slot)]);
        EXPECT_FLOAT_EQ(window->GetSticker(slot)->GetSize(), sizes[slot]);
        EXPECT_GT(window->GetSticker(slot)->CountLayers(), 0) << "painted on slot " << slot;
    }
    EXPECT_EQ(window->GetPlaneSetup()->GetRatings().GetRating(2), 4) << "fuel of the Hurricane";
}

// The variable names a skin that this aircraft does not have, so the console's value no longer
// fits what is shown. That is why the skin is set here, and not when the variable already matches.
TEST_F(GuiMultiplayerTest, WithoutAMatchingPlayerskinTheFirstSkinIsSelectedAndSet)
{
    SetVariable("playertype", "AcBf109");
    SetVariable("playerskin", "Arctic");
    GuiMultiplayer* window = Open();
    recorder->Take();
    window->SelectAircraft();
    EXPECT_EQ(SelectedText(Skins(window)), "Mottled");
    const Strings lines = recorder->Take();
    // Guards the two index accesses below. More lines may follow them and are not looked at.
    ASSERT_GE(lines.size(), 2u);
    // The skin comes before the type, because it is chosen while the aircraft's skin list is being
    // filled and selected.
    EXPECT_EQ(lines[0], "sets playerskin Mottled");
    EXPECT_EQ(lines[1], "sets playertype AcBf109");
}

TEST_F(GuiMultiplayerTest, ChoosingASkinSetsItAndRebuildsThePreviewWithTheSameStickersSizedAgain)
{
    SetVariable("playertype", "AcHurricane");
    Stickers("skull", "star", "checker");
    GuiMultiplayer* window = Open();
    window->SelectAircraft();
    VoVehicleType* hurricane = GuiPlaneSetup::FindVehicleType("AcHurricane");
    ASSERT_NE(hurricane, nullptr);
    const VoVehicleSkin* nightfighter = hurricane->GetSkinByName("Nightfighter");
    ASSERT_NE(nightfighter, nullptr);
    ASSERT_NE(window->GetShownSkin(), nullptr);
    // This must differ at the start, or the later check for the chosen skin would pass without any
    // rebuild.
    ASSERT_NE(window->GetShownSkin(), nightfighter) << "the first skin is shown until another is chosen";
    // The model's address cannot tell a rebuild: the allocator may hand the
    // old model's memory to the new one.
    const int shownBefore = window->GetPreview().GetShownCount();
    recorder->Take();
    // Changing the stat after the first preview shows that the rebuild reads it again. Slots 0 and
    // 1 take their size from stat 6 and go from 0.3 to 0.4; slot 2 uses stat 7 and stays at 0.2.
    Type("AcHurricane")->stats[6] = 0.4f;
    Skins(window)->Select(EntryNamed(Skins(window), "Nightfighter"), true);
    // A new skin sets just the skin. The rebuild puts the stickers back without setting their
    // variables or the type a second time.
    EXPECT_EQ(recorder->Take(), (Strings{"sets playerskin Nightfighter"}));
    ASSERT_NE(window->GetPreview().GetModel(), nullptr);
    EXPECT_EQ(window->GetPreview().GetShownCount(), shownBefore + 1) << "one new model";
    EXPECT_EQ(window->GetShownSkin(), nightfighter) << "built with the chosen skin";
    EXPECT_EQ(StickerName(window, 0), "skull");
    EXPECT_EQ(StickerName(window, 2), "checker");
    EXPECT_FLOAT_EQ(window->GetSticker(0)->GetSize(), 0.4f);
    EXPECT_FLOAT_EQ(window->GetSticker(1)->GetSize(), 0.4f);
    EXPECT_FLOAT_EQ(window->GetSticker(2)->GetSize(), 0.2f);
}

TEST_F(GuiMultiplayerTest, ABottomStickerChoiceChangesOnlyTheBottomStickersAndKeepsTheirSize)
{
    SetVariable("playertype", "AcFw190");
    Stickers("skull", "star", "checker");
    GuiMultiplayer* window = Open();
    window->SelectAircraft();
    // The pointers are kept to show later that these two stickers are the same objects and were
    // not made again.
    GuiSticker* top = window->GetSticker(0);
    GuiSticker* tail = window->GetSticker(2);
    recorder->Take();
    GadFileListbox* bottom = window->GetStickerPage()->GetList(1);
    // List 1 serves slot 1, so the choice must come out as playersticker2. The other two slots run
    // no line.
    ASSERT_TRUE(bottom->SelectFileByText("shark_mouth"));
    EXPECT_EQ(recorder->Take(), (Strings{"sets playersticker2 shark_mouth"}));
    EXPECT_EQ(window->GetSticker(0), top);
    EXPECT_EQ(window->GetSticker(2), tail);
    EXPECT_EQ(StickerName(window, 1), "shark_mouth");
    EXPECT_FLOAT_EQ(window->GetSticker(1)->GetSize(), 0.25f) << "the Fw 190's wing sticker size, kept";
    EXPECT_GT(window->GetSticker(1)->CountLayers(), 0);
}

TEST_F(GuiMultiplayerTest, AStickerVariableNamingNoFileLeavesThatListAlone)
{
    SetVariable("playertype", "AcHurricane");
    Stickers("skull", "star", "nothere");
    GuiMultiplayer* window = Open();
    GadFileListbox* tail = window->GetStickerPage()->GetList(2);
    // Taken before SelectAircraft, because a name that matches no file must leave the row that was
    // selected when the window opened.
    GadListboxEntry* before = tail->GetSelected();
    recorder->Take();
    window->SelectAircraft();
    EXPECT_EQ(tail->GetSelected(), before);
    for (const std::string& line : recorder->lines)
        EXPECT_EQ(line.find("playersticker3"), std::string::npos) << line;
    // The slot does get a sticker, since "nothere" is a valid name. It merely has no picture, and
    // so no layers.
    ASSERT_NE(window->GetSticker(2), nullptr);
    EXPECT_EQ(window->GetSticker(2)->CountLayers(), 0) << "a sticker without picture paints nothing";
}

// Three outcomes must be kept apart: a refused name leaves the slot as it is, a null name empties
// it, and a slot outside 0 to 2 is ignored.
TEST_F(GuiMultiplayerTest, StickerNamesOutsideTheRuleAreNeverAppliedNorSet)
{
    SetVariable("playertype", "AcHurricane");
    Stickers("..\\..\\system", "star", "checker");
    GuiMultiplayer* window = Open();
    window->SelectAircraft();
    // The slot was empty before, so the refused name leaves it without a sticker.
    EXPECT_EQ(window->GetSticker(0), nullptr);
    EXPECT_TRUE(coretest::ConsoleShows(main->GetConsole(), "not a sticker name"));
    const std::string longest(31, 'a'), tooLong(32, 'a');
    window->SetSticker(0, longest.c_str(), 0.3f);
    ASSERT_NE(window->GetSticker(0), nullptr) << "31 characters are accepted";
    // One character over the limit. The sticker set just before must still be there, which an
    // attempt to shorten the name or clear the slot would break.
    window->SetSticker(0, tooLong.c_str(), 0.3f);
    EXPECT_EQ(StickerName(window, 0), longest) << "32 are refused and leave the slot";
    window->SetSticker(5, "skull", 0.3f);
    window->SetSticker(-1, "skull", 0.3f);
    window->SetSticker(0, nullptr, 0.0f);
    EXPECT_EQ(window->GetSticker(0), nullptr) << "no name takes the sticker off";
}

// With the texts freed both captions are equal, so a window that compared captions would take one
// button for the other. Leaving must run "shutdown" before "menu true", while closing runs
// nothing.
TEST_F(GuiMultiplayerTest, ButtonsWithEqualCaptionsAreToldApartByHandle)
{
    main->GetZone().Free(); // every caption reads "---------"
    GuiMultiplayer* window = Open();
    Release(window, window->GetCloseButton());
    EXPECT_FALSE(window->IsAlive());
    EXPECT_TRUE(recorder->Take().empty()) << "the first button only closes";
    main->CloseAllWindows();
    window = Open();
    Release(window, window->GetLeaveButton());
    EXPECT_FALSE(window->IsAlive());
    EXPECT_EQ(recorder->Take(), (Strings{"shutdown", "menu true"}));
}

TEST_F(GuiMultiplayerTest, ThePreviewTurnsOneRadianASecondOfRealTime)
{
    SetVariable("playertype", "AcFw190");
    GuiMultiplayer* window = Open();
    window->SelectAircraft();
    EkNamedSrtNode* model = window->GetPreview().GetModel();
    ASSERT_NE(model, nullptr);
    const float start = model->axisRot.y;
    NfTimeHeap* game = main->GetEngine()->GetTimeHeap();
    // Five seconds pass on the game's clock alone. A preview tied to it would have turned by 5
    // radians.
    game->RefreshDependants(game->GetTime() + 5000);
    EXPECT_FLOAT_EQ(model->axisRot.y, start) << "game time does not turn it";
    NfTimeHeap* real = main->GetRealTimeHeap();
    // A thousand of the clock's units are one second, which at one radian a second gives a turn of
    // 1.0.
    real->RefreshDependants(real->GetTime() + 1000);
    EXPECT_NEAR(model->axisRot.y - start, 1.0f, 1e-5f);
}

// Five of the six offers must be dropped: a type that fails to load, one that is not an aircraft,
// one made again since the check, an unknown name and a null.
TEST_F(GuiMultiplayerTest, OnlyVerifiedVehicleTypesThatLoadAreOffered)
{
    Type("AcBf109")->failLoad = true;
    new screentest::PlainType(database, "Barrel");
    // The Dareziz's type made again after the check: not verified.
    screentest::AircraftType* dareziz = Type("ZeDareziz");
    // The pointer leaves the fixture's list before the type is released, so the list does not keep
    // one to a type that may be gone.
    types.erase(std::find(types.begin(), types.end(), dareziz));
    dareziz->Release();
    new screentest::AircraftType(database, "ZeDareziz");
    GuiMultiplayer* window = Open({"AcHurricane", "AcBf109", "Barrel", "ZeDareziz", "Nothing", nullptr});
    EXPECT_EQ(Texts(Aircraft(window)), (Strings{"Hawker Hurricane"}));
}

TEST_F(GuiMultiplayerTest, ASkinTheTypeLacksLeavesNoModelAndNoStickers)
{
    SetVariable("playertype", "AcHurricane");
    Stickers("skull", "star", "checker");
    GuiMultiplayer* window = Open();
    window->SelectAircraft();
    // The type is good but the skin is not, so the earlier preview is taken down and not left
    // standing under the wrong name. Its stickers go with it.
    window->ShowAircraft("AcHurricane", "NoSuchSkin");
    EXPECT_EQ(window->GetPreview().GetModel(), nullptr);
    for (int slot = 0; slot < GuiMultiplayer::kSlots; ++slot)
        EXPECT_EQ(window->GetSticker(slot), nullptr) << slot;
    window->SetSticker(0, "skull", 0.3f);
    EXPECT_EQ(window->GetSticker(0), nullptr) << "nothing to stick it on";
    // Drawing must also work while there is no model to show.
    Draw();
    window->ShowAircraft("AcHurricane", "Desert");
    // The slots were emptied along with the model, so this name can no longer come from them. It
    // is read from playersticker2 again.
    EXPECT_EQ(StickerName(window, 1), "star") << "the next aircraft takes the names from the console";
}

} // namespace

// The set-up's preview is a strip far wider than high: every vertex every
// demo aircraft draws, at every angle it turns and rocks through, stays
// inside it (the view's own aiming, made for a view twice as wide as high,
// cut the wings off at the top and bottom), and the aircraft fills it one
// way (fitted to its box, it stood small in the middle).
TEST_F(GuiMultiplayerTest, ThePreviewShowsTheWholeAircraftAsItTurnsAndRocks)
{
    for (const char* type : screentest::kDemoAircraft) {
        // Adds the type's name to the message of a check that fails in this pass.
        SCOPED_TRACE(type);
        SetVariable("playertype", type);
        GuiMultiplayer* window = Open({type});
        window->SelectAircraft();
        EkNamedSrtNode* model = window->GetPreview().GetModel();
        ASSERT_NE(model, nullptr);
        EkCamera* camera = window->GetView()->GetCamera();
        ASSERT_NE(camera, nullptr);
        const EkCoord2d size = window->GetView()->GetSize();
        EXPECT_GT(size.x, 3.0f * size.y) << "a strip";
        // Both results are shares of the view, where 1.0 reaches the edge. The checks below bound
        // them from both sides: neither may pass 1.0, and the larger must reach 0.85.
        const previewfit::Fit fit = previewfit::Measure(model, window->GetView());
        EXPECT_LE(fit.widest, 1.0f) << "of the view's width";
        EXPECT_LE(fit.highest, 1.0f) << "of the view's height";
        // Fitted, not lost in the strip: the box fills most of the view.
        EXPECT_GE(std::max(fit.widest, fit.highest), 0.85f) << fit.widest << " " << fit.highest;
        // Takes the window down before the next type opens its own.
        window->Destroy();
    }
}

namespace {

// The sticker page: its label stands clear above its panel's frame (it sat
// on the frame's line), and in each slot's list every name a sticker may
// have shows whole, the longest accepted (31 of the widest character the
// rule allows) too, narrowed to the list's width when it must be.
TEST_F(GuiMultiplayerTest, TheStickerPageShowsEveryAcceptedNameWholeBelowItsLabel)
{
    // The widest character the name rule accepts.
    char widest = 0;
    // Code 0 is left out because it would end the string. Among the valid characters a later one
    // wins only if it is wider, so the first of equally wide ones is kept.
    for (int code = 1; code < 256; ++code) {
        const std::string one(1, char(code));
        if (VoStickerName::IsValid(one.c_str()) &&
            (!widest || GadText::TextWidth(one.c_str()) > GadText::TextWidth(std::string(1, widest).c_str())))
            widest = one[0];
    }
    ASSERT_NE(widest, 0);
    const int longest = VoStickerName::kMaxLength;
    const std::vector<std::string> names = {
        std::string(1, widest),
        std::string(12, widest),
        std::string(size_t(longest - 1), widest),
        std::string(size_t(longest), widest),
        "A_long_sticker_name_for_wing_31",
    };
    // The last name is written out by hand, so its length is checked against the limit: at 30
    // characters it would not test the longest case.
    ASSERT_EQ(names.back().size(), size_t(longest));
    // A failed assertion inside the helper returns from the helper alone. The wrapper makes it end
    // this test too. The folder is set up before the window that lists it is opened.
    ASSERT_NO_FATAL_FAILURE(screentest::OwnStickerFolder(pl::DataRoot(), names));
    SetVariable("playertype", "AcHurricane");
    GuiMultiplayer* window = Open();
    window->SelectAircraft();
    Draw();
    Draw();
    GuiStickerSetup* page = window->GetStickerPage();
    ASSERT_NE(page->GetLabel(), nullptr);
    // Screen heights count downwards, so the label's top plus its height is its lower edge, and
    // that must be a smaller number than the panel's top.
    EXPECT_LT(page->GetLabel()->GetPos().y + page->GetLabel()->GetSize().y, page->GetPanel()->GetPos().y)
        << "the label's letters end above the panel's frame, clear of it";
    for (int slot = 0; slot < GuiMultiplayer::kSlots; ++slot) {
        GadFileListbox* list = page->GetList(slot);
        const float width = list->GetSize().x;
        for (const std::string& name : names) {
            SCOPED_TRACE(std::to_string(slot) + " " + name);
            GadText* row = nullptr;
            for (GadListboxEntry* e = list->GetFirstEntry(); e; e = e->GetNextEntry())
                if (auto* text = dynamic_cast<GadText*>(e))
                    if (text->GetText() && name == text->GetText())
                        row = text;
            // Stops the test when the name is missing, since the lines below use the row.
            ASSERT_NE(row, nullptr) << "listed";
            // The list is longer than what it need show at once, so the row is selected and a
            // frame drawn before its visibility and shown text are checked.
            list->Select(row, true);
            Draw();
            ASSERT_TRUE(row->IsVisible());
            // The shown text is what was drawn, so a name cut short to fit would differ here.
            EXPECT_EQ(std::string(row->GetShownText()), name);
            // Narrowing is a factor on the text's natural width: a name 300 wide in a list 150
            // wide needs about 0.5. The half pixel allows for rounding.
            EXPECT_LE(GadText::TextWidth(name.c_str()) * row->GetNarrowing(), width + 0.5f);
        }
    }
}

} // namespace
