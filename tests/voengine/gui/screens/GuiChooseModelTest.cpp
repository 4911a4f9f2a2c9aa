// The aircraft choice screen driven as the player would: the list in the
// order offered, the preselection, accept, cancel and the weapon button.
#include "ScreenFixture.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadScene.h"
#include "voengine/gui/screens/GuiChooseModel.h"
#include "voengine/gui/screens/GuiPlaneInfo.h"

namespace {

using screentest::ScreenTest;
using Strings = std::vector<std::string>;

// Drives the screen through its handles and getters, with the fixture's recorder catching the
// console lines it runs.
class GuiChooseModelTest : public ScreenTest {
protected:
    // Offers the types in the given order and selects none of them. The caller must call
    // SelectAircraft to get a preselection and a preview.
    GuiChooseModel* Open(std::initializer_list<const char*> offered)
    {
        auto* screen = new GuiChooseModel;
        for (const char* type : offered)
            screen->AddAircraft(type);
        return screen;
    }
};

// Three of the six names are listed. The others are a type with no catalogue file, a wildcard and
// a path, so a name that could reach a file by pattern or by folder is not taken as a type.
TEST_F(GuiChooseModelTest, AircraftAreListedInTheOrderOfferedAndOnlyWithACatalogueFile)
{
    GuiChooseModel* screen = Open({"ZeDareziz", "AcHurricane", "NoSuchType", "AcBf109", "*", "..\\AcFw190"});
    EXPECT_EQ(Texts(screen->GetList()), (Strings{"Dareziz", "Hawker Hurricane", "Messerschmitt Bf 109"}));
    EXPECT_EQ(screen->GetInfoPage()->GetView(), nullptr) << "adding shows nothing";
    EXPECT_EQ(screen->GetSceneFile(), nullptr);
    EXPECT_TRUE(recorder->lines.empty());
}

// In the first case "acbf109" finds AcBf109, so case does not count. In the second the type named
// is not among those offered, and the first one offered is taken.
TEST_F(GuiChooseModelTest, SelectAircraftTakesPlayertypeElseTheFirst)
{
    struct Case {
        const char* playertype;
        const char* selected;
    } cases[] = {{"acbf109", "AcBf109.object"}, {"AcFw190", "ZeDareziz.object"}, {nullptr, "ZeDareziz.object"}};
    for (const Case& c : cases) {
        if (c.playertype)
            SetVariable("playertype", c.playertype);
        GuiChooseModel* screen = Open({"ZeDareziz", "AcHurricane", "AcBf109"});
        screen->SelectAircraft();
        EXPECT_EQ(SelectedFile(screen->GetList()), c.selected) << (c.playertype ? c.playertype : "(none)");
        // Cuts the file name at its dot: "AcBf109.object" gives "AcBf109", from which the model's
        // path and texture folder are built.
        const std::string type = std::string(c.selected).substr(0, std::string(c.selected).find('.'));
        ASSERT_NE(screen->GetSceneFile(), nullptr);
        EXPECT_EQ(std::string(screen->GetSceneFile()), "Graphics\\Models\\" + type + "\\" + type + ".ekf");
        EXPECT_EQ(std::string(screen->GetTextureFolder()), "Graphics\\Models\\" + type + "\\Textures\\")
            << "the model's folder, with its separator";
        ASSERT_NE(screen->GetInfoPage()->GetView(), nullptr);
        EXPECT_NE(screen->GetInfoPage()->GetPreview().GetModel(), nullptr) << "the model is shown";
        // Removes this pass's screen, so the next one opens on an empty desk.
        main->CloseAllWindows();
    }
    EXPECT_TRUE(recorder->lines.empty()) << "selecting runs nothing";
}

TEST_F(GuiChooseModelTest, AcceptSetsThePlayertypeQuotedAndClosesCancelOnlyCloses)
{
    GuiChooseModel* screen = Open({"AcHurricane", "AcFw190"});
    screen->SelectAircraft();
    // Moves the selection off the preselected first entry, so that accepting must use what the
    // list holds now: AcFw190, not AcHurricane.
    screen->GetList()->Select(screen->GetList()->GetFirstEntry()->GetNextEntry(), true);
    Release(screen, screen->GetAcceptButton());
    EXPECT_EQ(recorder->Take(), (Strings{"sets playertype AcFw190"}));
    // A closed screen is no longer alive but can still be asked, because the object stays until
    // the desk deletes it.
    EXPECT_FALSE(screen->IsAlive());
    main->CloseAllWindows();

    screen = Open({"AcHurricane"});
    screen->SelectAircraft();
    Release(screen, screen->GetCancelButton());
    EXPECT_FALSE(screen->IsAlive());
    EXPECT_TRUE(recorder->Take().empty());
    main->CloseAllWindows();

    screen = Open({});
    Release(screen, screen->GetAcceptButton());
    EXPECT_FALSE(screen->IsAlive()) << "nothing listed: closes without a command";
    EXPECT_TRUE(recorder->Take().empty());
}

TEST_F(GuiChooseModelTest, TheWeaponButtonOpensOneMoreWindowEachTimeAndTheScreenStays)
{
    GuiChooseModel* screen = Open({"AcHurricane"});
    Release(screen, screen->GetWeaponButton());
    Release(screen, screen->GetWeaponButton());
    EXPECT_EQ(CountTopLevel("GuiWeaponInfo"), 2);
    EXPECT_TRUE(screen->IsAlive());
    // This handle stands for a sender that is none of the screen's buttons.
    Release(screen, 0xFFFFu);
    EXPECT_TRUE(screen->IsAlive()) << "another sender does nothing";
}

// Takes the whole way through the mouse, where the other tests report a button's release to the
// screen directly.
TEST_F(GuiChooseModelTest, ClickingTheAcceptButtonWorksWithTheMouse)
{
    GuiChooseModel* screen = Open({"AcBf109"});
    screen->SelectAircraft();
    Draw();
    Draw();
    VoWindow* accept = nullptr;
    // The screen gives out its button as a handle, so the window itself is looked up among the
    // children to learn where it is.
    for (VoWindow* w = screen->GetFirstChildWin(); w; w = w->GetSibblingWin())
        if (w->GetHandle() == screen->GetAcceptButton())
            accept = w;
    ASSERT_NE(accept, nullptr);
    const EkCoord2d at = accept->GetWinScreenPos();
    // Ten pixels in from the corner puts the click inside the button and not on its edge.
    Click(at.x + 10, at.y + 10);
    EXPECT_EQ(recorder->Take(), (Strings{"sets playertype AcBf109"}));
}

} // namespace
