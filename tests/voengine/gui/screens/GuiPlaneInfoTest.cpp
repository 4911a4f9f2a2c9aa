// The information page: ratings from the vehicle stats, rows rebuilt only
// when they change, propellers found by the naming rules, and the model
// turning on the game clock, rocking and keeping its angle.
#include "PreviewFit.h"
#include "ScreenFixture.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/screens/GuiChooseModel.h"
#include "voengine/gui/screens/GuiModelPreview.h"
#include "voengine/gui/screens/GuiPlaneInfo.h"
#include "voengine/gui/screens/GuiRatingRows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using screentest::ScreenTest;

TEST(GuiRating, StatTimesFourCutAndHeldWithinOneToFour)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 0.74 times four is 2.96, cut to 2, while 0.75 gives exactly 3. The huge, infinite and NaN
    // stats matter because C++ leaves the cast of such a float to int undefined, so the limits
    // have to be applied before the cast. NaN counts as the lowest rating.
    struct Case {
        float stat;
        int rating;
    } cases[] = {{0.49f, 1}, {0.5f, 2}, {0.74f, 2}, {0.75f, 3}, {0.99f, 3}, {1.0f, 4}, {1.3f, 4}, {0.0f, 1},
                 {-0.7f, 1}, {0.1f, 1},  {1e30f, 4}, {inf, 4},   {-inf, 1},  {std::nanf(""), 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GuiRatingRows::Rating(c.stat), c.rating) << c.stat;
}

// A scene node that remembers whether it was hidden.
class Node : public EkNamedSrtNode {
public:
    explicit Node(const char* text, EkNamedSrtNode* parent = nullptr)
    {
        name.SetName(text);
        if (parent)
            SetParent(parent);
    }
    void Hide(bool recurse) override
    {
        hidden = 1;
        EkNamedSrtNode::Hide(recurse);
    }
    void Unhide(bool recurse) override
    {
        hidden = 0;
        EkNamedSrtNode::Unhide(recurse);
    }
    // 1 after Hide, 0 after Unhide. Starting at -1 lets a test tell a node that was expressly
    // shown from one that nobody called.
    int hidden = -1; // untouched
};

TEST(GuiModelPreviewTest, PropellersByTheNamingRulesWithTheirBladesShownAndBlursHidden)
{
    // Numbered nodes count from 0 up to the first gap, so propeller2 without propeller1 is left
    // out and propeller1 alone gives none. A node named plain propeller is taken instead of the
    // numbered ones, and upper or lower case makes no difference.
    struct Case {
        std::vector<const char*> nodes;
        std::vector<const char*> spun;
    } cases[] = {
        {{"propeller0", "propeller2"}, {"propeller0"}},
        {{"propeller0", "propeller1", "propeller2", "propeller3"},
         {"propeller0", "propeller1", "propeller2", "propeller3"}},
        {{"propeller1"}, {}},
        {{"propeller0", "propeller", "propeller1"}, {"propeller"}},
        {{"PROPELLER"}, {"PROPELLER"}},
    };
    for (const Case& c : cases) {
        auto* model = new Node("thirdperson");
        std::vector<Node*> made;
        for (const char* n : c.nodes) {
            made.push_back(new Node(n, model));
            new Node("prop1", made.back());
            new Node("prop2", made.back());
            new Node("prop3", made.back());
        }
        GuiModelPreview preview;
        preview.Show(model, nullptr);
        ASSERT_EQ(preview.GetPropellerCount(), int(c.spun.size())) << c.nodes.size();
        for (size_t i = 0; i < c.spun.size(); ++i) {
            EkNamedSrtNode* p = preview.GetPropeller(int(i));
            EXPECT_TRUE(p->name.CmpName(c.spun[i], true)) << c.spun[i];
            EXPECT_EQ(static_cast<Node*>(p->GetByName("prop1", true))->hidden, 0);
            EXPECT_EQ(static_cast<Node*>(p->GetByName("prop2", true))->hidden, 1);
            EXPECT_EQ(static_cast<Node*>(p->GetByName("prop3", true))->hidden, 1);
        }
        // A propeller turns about its own z axis, 10 radians a second.
        if (EkNamedSrtNode* p = preview.GetPropeller(0)) {
            // 0.1 s at 10 radians a second is 1 radian, so the first row starts with cos 1 = 0.540
            // and -sin 1 = -0.841. The model turns at the rate in the second argument: 0.1 times
            // 2.0 is 0.2.
            preview.Turn(0.1f, 2.0f);
            EXPECT_NEAR(p->localRot.row0.x, std::cos(1.0f), 1e-5f);
            EXPECT_NEAR(p->localRot.row0.y, -std::sin(1.0f), 1e-5f);
            EXPECT_NEAR(p->localRot.row2.z, 1.0f, 1e-6f);
            EXPECT_NEAR(model->axisRot.y, 0.2f, 1e-6f);
        }
        preview.TakeDown();
        EXPECT_EQ(preview.GetModel(), nullptr);
    }
}

class GuiPlaneInfoTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The base class makes the game and the types, so it has to run before the screen is
        // built. Its TearDown also closes the screen.
        ScreenTest::SetUp();
        screen = new GuiChooseModel;
        for (const char* type : {"AcHurricane", "AcBf109", "AcFw190"})
            screen->AddAircraft(type);
        screen->SelectAircraft();
        info = screen->GetInfoPage();
    }
    void Choose(int index)
    {
        // index counts from 0 in the order the aircraft were added and must be below the number of
        // entries, since the walk does not look for the end of the list.
        GadListboxEntry* e = screen->GetList()->GetFirstEntry();
        for (int i = 0; i < index; ++i)
            e = e->GetNextEntry();
        screen->GetList()->Select(e, true);
    }
    std::vector<int> Ratings() const
    {
        std::vector<int> out;
        for (int r = 0; r < GuiRatingRows::kRows; ++r)
            out.push_back(info->GetRatings().GetRating(r));
        return out;
    }

    GuiChooseModel* screen = nullptr;
    GuiPlaneInfo* info = nullptr;
};

TEST_F(GuiPlaneInfoTest, OnlyTheRowsWhoseRatingChangedAreRebuilt)
{
    // Hurricane: speed 0.5, control 0.75, fuel 1.0, armour 0.75.
    EXPECT_EQ(Ratings(), (std::vector<int>{2, 3, 4, 3}));
    // Kept to compare after the next choice. Blocks count from 0, so a rating of 2 fills places 0
    // and 1 and leaves place 2 empty.
    const GadImage* controlBlock = info->GetRatings().GetBlock(1, 0);
    ASSERT_NE(controlBlock, nullptr);
    EXPECT_EQ(info->GetRatings().GetBlock(0, 2), nullptr) << "two blocks for a rating of 2";
    Choose(1); // Bf 109: speed 0.75, control 0.75, fuel 0.25, armour 0.25
    EXPECT_EQ(Ratings(), (std::vector<int>{3, 3, 1, 1}));
    // A new block could happen to get the old address, so the build count is checked beside the
    // pointer. The first filling of a row counts as one build.
    EXPECT_EQ(info->GetRatings().GetBuilds(1), 1) << "control stayed 3";
    EXPECT_EQ(info->GetRatings().GetBlock(1, 0), controlBlock);
    for (int r : {0, 2, 3})
        EXPECT_EQ(info->GetRatings().GetBuilds(r), 2) << r;
    EXPECT_EQ(info->GetRatings().GetBlock(2, 1), nullptr);
}

TEST_F(GuiPlaneInfoTest, ATypeThatIsNoVehicleLeavesTheRatings)
{
    // The Fw 190's type replaced by one that is no actor.
    screentest::AircraftType* fw = Type("AcFw190");
    // Type() asks each entry for its name, so the pointer leaves the list before the type is
    // released.
    types.erase(std::find(types.begin(), types.end(), fw));
    fw->Release();
    new screentest::PlainType(database, "AcFw190");
    // The page still shows the Hurricane here, so these are 2, 3, 4, 3, and they have to outlast
    // the choice of another aircraft.
    const std::vector<int> before = Ratings();
    Choose(2);
    EXPECT_NE(info->GetPreview().GetModel(), nullptr) << "the model is still shown";
    EXPECT_EQ(Ratings(), before);
}

TEST_F(GuiPlaneInfoTest, TheModelTurnsTwoRadiansASecondOfGameTimeRocksAndKeepsItsAngle)
{
    EkNamedSrtNode* model = info->GetPreview().GetModel();
    ASSERT_NE(model, nullptr);
    ASSERT_GT(info->GetPreview().GetPropellerCount(), 0) << "the demo aircraft have a propeller";
    NfTimeHeap* game = main->GetEngine()->GetTimeHeap();
    const float start = model->axisRot.y;
    // The heaps count milliseconds, so 1000 more is one second, or 2 radians.
    game->RefreshDependants(game->GetTime() + 1000);
    EXPECT_NEAR(model->axisRot.y - start, 2.0f, 1e-5f);
    NfTimeHeap* real = main->GetRealTimeHeap();
    real->RefreshDependants(real->GetTime() + 1000);
    EXPECT_NEAR(model->axisRot.y - start, 2.0f, 1e-5f) << "real time does not turn it";
    Draw();
    // Both rocking angles follow from the turn alone: at a turn of 2.0, z is 0.3 cos 1.6 = -0.009
    // and x is 0.3 sin 1.4 = 0.296. The angle is copied because the old model is not touched once
    // another aircraft is chosen.
    const float y = model->axisRot.y;
    EXPECT_NEAR(model->axisRot.z, 0.3f * std::cos(0.8f * y), 1e-6f);
    EXPECT_NEAR(model->axisRot.x, 0.3f * std::sin(0.7f * y), 1e-6f);
    Choose(1);
    EkNamedSrtNode* next = info->GetPreview().GetModel();
    ASSERT_NE(next, nullptr);
    EXPECT_FLOAT_EQ(next->axisRot.y, y) << "the next aircraft turns on from there";
}

} // namespace

namespace {

// The information page's view: every vertex every demo aircraft draws, at
// every angle it turns and rocks through, stays inside it (the view's own
// aiming let the near wing out at the top and the tail out at the side),
// and the aircraft fills it one way (fitted to its box, it stood small).
TEST_F(GuiPlaneInfoTest, ThePreviewShowsTheWholeAircraftAsItTurnsAndRocks)
{
    for (const char* type : screentest::kDemoAircraft) {
        SCOPED_TRACE(type);
        auto* choose = new GuiChooseModel;
        choose->AddAircraft(type);
        choose->SelectAircraft();
        GuiPlaneInfo* page = choose->GetInfoPage();
        EkNamedSrtNode* model = page->GetPreview().GetModel();
        ASSERT_NE(model, nullptr);
        // Rocking runs at 0.7 and 0.8 of the turn, so the ten turns Measure goes through hold 7
        // and 8 full rocks, after which the poses repeat.
        const previewfit::Fit fit = previewfit::Measure(model, page->GetView());
        EXPECT_LE(fit.widest, 1.0f) << "of the view's width";
        EXPECT_LE(fit.highest, 1.0f) << "of the view's height";
        // The larger share is enough, since a wide, flat aircraft cannot fill the height without
        // leaving the sides. If Measure finds no camera, both shares stay 0 and this fails too.
        EXPECT_GE(std::max(fit.widest, fit.highest), 0.85f) << fit.widest << " " << fit.highest;
        choose->Destroy();
    }
}

} // namespace
