// The picture-menu areas: the events that pointer and keys make in each
// variant, double presses, expiry, radio groups, release guards, key
// precedence and the mask's hit test at its edges.
#include "app/menus/ImageMapPanel.h"
#include "app/menus/ImageMapScreen.h"

#include "platform/input/KeyCodes.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Recorder : ImageMapPanel {
    bool accept = true;
    std::vector<int> events;
    bool AreaEvent(int, int event) override
    {
        if (accept)
            events.push_back(event);
        return accept;
    }
};

class HotAreas : public ::testing::Test {
protected:
    void Make(IMAGEMAP_VARIANT variant) { screen.reset(new ImageMapScreen(&main, variant)); }
    void Send(uint32_t kind, int code)
    {
        InputEvent e;
        e.kind = kind;
        e.code = code;
        screen->Dispatch(&e);
    }
    void PointerAt(float x, float y)
    {
        main.SetMousePos(x, y);
        Send(INPUT_MOUSE_X, 0);
    }
    void Click()
    {
        Send(INPUT_MOUSE_DOWN, 0);
        Send(INPUT_MOUSE_UP, 0);
    }

    NfMain main{VoAssembly::MakeLayers()};
    std::unique_ptr<ImageMapScreen> screen;
    Recorder panel;
};

TEST_F(HotAreas, TwoPressesCloseTogetherMakeADoublePress)
{
    // Times exact in binary: 19/64 s is the last gap that doubles, 39/128 s
    // the first that does not.
    const struct {
        float gap;
        std::vector<int> events;
    } cases[] = {
        {0.25f, {1, 2, 1, 3, 2}},
        {0.296875f, {1, 2, 1, 3, 2}},
        {0.3046875f, {1, 2, 1, 2}},
        {0.5f, {1, 2, 1, 2}},
    };
    for (IMAGEMAP_VARIANT variant : {IMAGEMAP_VARIANT::MainMenu, IMAGEMAP_VARIANT::PaintRoom}) {
        for (const auto& c : cases) {
            Make(variant);
            screen->AddArea(7, 100, 100, 50, 50, &panel);
            main.SetMousePos(120, 120);
            panel.events.clear();
            screen->AdvanceTime(1.0f);
            Click();
            screen->AdvanceTime(c.gap);
            Click();
            // The entry event comes with the first press only when the
            // pointer was seen moving in; here it was not.
            EXPECT_EQ(panel.events, c.events) << c.gap;
        }
    }
}

TEST_F(HotAreas, AnEventLeftByThePanelIsOfferedAgainUntilItExpires)
{
    Make(IMAGEMAP_VARIANT::PaintRoom);
    HotArea* area = screen->AddArea(1, 0, 0, 10, 10, &panel);
    main.SetMousePos(5, 5);
    panel.accept = false;
    screen->AdvanceTime(0.5f);
    Send(INPUT_MOUSE_DOWN, 0);
    ASSERT_EQ(area->GetQueue().size(), 1u);
    screen->AdvanceTime(0.375f);
    screen->ExpireEvents();
    EXPECT_EQ(area->GetQueue().size(), 1u) << "younger than 0.4 s";
    panel.accept = true;
    Send(INPUT_KEY_DOWN, pl::key::A);
    // Offered again with the next input, which also finds the pointer in.
    EXPECT_EQ(panel.events, std::vector<int>({1, 12}));
    panel.accept = false;
    panel.events.clear();
    Send(INPUT_MOUSE_UP, 0);
    screen->AdvanceTime(0.4375f);
    screen->ExpireEvents();
    EXPECT_TRUE(area->GetQueue().empty());
}

TEST_F(HotAreas, PressingAnAreaOfARadioGroupCancelsTheOthers)
{
    Make(IMAGEMAP_VARIANT::PaintRoom);
    HotArea* a = screen->AddArea(1, 0, 0, 10, 10, &panel);
    HotArea* b = screen->AddArea(2, 20, 0, 10, 10, &panel);
    HotArea* c = screen->AddArea(3, 40, 0, 10, 10, &panel);
    b->LinkRadio(a);
    c->LinkRadio(b);
    Recorder other;
    screen->AddArea(4, 60, 0, 10, 10, &other);
    PointerAt(25, 5);
    EXPECT_EQ(panel.events, std::vector<int>({12}));
    panel.events.clear();
    Send(INPUT_MOUSE_DOWN, 0);
    // b's press, then the cancels of a and c (delivered in list order:
    // newest area first).
    EXPECT_EQ(panel.events, std::vector<int>({4, 1, 4}));
    EXPECT_TRUE(b->IsLeftPressed());
    panel.events.clear();
    PointerAt(65, 5);
    EXPECT_EQ(panel.events, std::vector<int>()) << "an area of a group is not cancelled by leaving it";
    EXPECT_EQ(other.events, std::vector<int>({12}));
}

TEST_F(HotAreas, VariantsDifferInGuardsLeavingAndKeyPrecedence)
{
    const struct {
        IMAGEMAP_VARIANT variant;
        std::vector<int> strayRelease;  // a release with no press before it
        std::vector<int> leaving;       // the pointer leaves the area
        std::vector<int> heldKey;       // a click while its key is held
    } cases[] = {
        {IMAGEMAP_VARIANT::MainMenu, {2}, {13, 4, 8}, {5, 12, 1, 2}},
        {IMAGEMAP_VARIANT::PaintRoom, {}, {4, 8}, {5}},
        {IMAGEMAP_VARIANT::HouseEditor, {}, {13, 4, 8}, {5}},
    };
    for (const auto& c : cases) {
        Make(c.variant);
        main.ShowMouseCursor();
        HotArea* area = screen->AddArea(1, 0, 0, 10, 10, &panel);
        // The key stands for the right button.
        area->SetKeyEvents(pl::key::Space, 5, 6);
        main.SetMousePos(5, 5);
        panel.events.clear();
        Send(INPUT_MOUSE_UP, 0);
        EXPECT_EQ(panel.events, c.strayRelease) << int(c.variant);

        area->SetInside(true);
        panel.events.clear();
        PointerAt(50, 50);
        EXPECT_EQ(panel.events, c.leaving) << int(c.variant);

        main.SetMousePos(5, 5);
        screen->AdvanceTime(1.0f);
        panel.events.clear();
        Send(INPUT_KEY_DOWN, pl::key::Space);
        screen->AdvanceTime(1.0f);
        Click();
        EXPECT_EQ(panel.events, c.heldKey) << int(c.variant);
    }
}

TEST_F(HotAreas, AMaskAreaHitsItsValueInsideTheFrameOnly)
{
    std::vector<unsigned char> mask(HotArea::kMaskBytes, 0);
    mask[0] = 3;
    mask[HotArea::kMaskBytes - 1] = 3;
    Make(IMAGEMAP_VARIANT::MainMenu);
    HotArea* three = screen->AddArea(1, mask.data(), 3, &panel);
    HotArea* zero = screen->AddArea(2, mask.data(), 0, &panel);
    const struct {
        float x, y;
        bool three, zero;
    } cases[] = {
        {0, 0, true, false},          {639, 479, true, false},     {639.9f, 479.9f, true, false},
        {1, 0, false, true},          {640, 479, false, false},    {639, 480, false, false},
        {-0.5f, 0, false, false},     {0, -0.5f, false, false},    {1e9f, 1e9f, false, false},
        {-1e9f, 100, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(three->HitTest(c.x, c.y), c.three) << c.x << "," << c.y;
        EXPECT_EQ(zero->HitTest(c.x, c.y), c.zero) << c.x << "," << c.y;
    }
    // Without mask data a main-menu area is an empty rectangle.
    HotArea* none = screen->AddArea(3, nullptr, 0, &panel);
    EXPECT_FALSE(none->HitTest(0, 0));
}

TEST_F(HotAreas, AKeyShortcutPostsItsEventsToEveryAreaThatHasIt)
{
    Make(IMAGEMAP_VARIANT::MainMenu);
    HotArea* a = screen->AddArea(1, 0, 0, 0, 0, &panel);
    a->SetKeyEvents(pl::key::Escape, 1, 2);
    a->SetKeyEvents(256, 1, 2);
    EXPECT_EQ(a->GetKeyPress(256), 0) << "codes from 256 are refused";
    Send(INPUT_KEY_DOWN, pl::key::Escape);
    Send(INPUT_KEY_UP, pl::key::Escape);
    EXPECT_EQ(panel.events, std::vector<int>({1, 2}));
}

} // namespace

namespace {

// Records each event with the point the area gives for it.
struct PointRecorder : ImageMapPanel {
    HotArea* area = nullptr;
    std::vector<std::vector<float>> got;
    bool AreaEvent(int, int event) override
    {
        got.push_back({float(event), area->GetEventX(), area->GetEventY()});
        return true;
    }
};

// A press, a drag and a release whose events reach the panel only after
// the pointer has moved on: each event carries the pointer of its own
// moment, not the pointer at its delivery; outside a delivery the area
// gives the pointer now.
TEST_F(HotAreas, EachEventCarriesThePointerOfItsOwnMoment)
{
    for (IMAGEMAP_VARIANT variant : {IMAGEMAP_VARIANT::PaintRoom, IMAGEMAP_VARIANT::MainMenu}) {
        Make(variant);
        PointRecorder recorder;
        recorder.area = screen->AddArea(4, 0, 0, 200, 200, &recorder);
        main.SetMousePos(10, 20);
        Send(INPUT_MOUSE_DOWN, 0);
        main.SetMousePos(150, 160);
        Send(INPUT_MOUSE_UP, 0);
        main.SetMousePos(190, 190);
        recorder.area->DeliverEvents();
        const std::vector<std::vector<float>> expected = {{float(HOTAREA_PRESS), 10, 20},
                                                          {float(HOTAREA_RELEASE), 150, 160}};
        EXPECT_EQ(recorder.got, expected) << int(variant);
        EXPECT_EQ(recorder.area->GetEventX(), 190.0f);
        EXPECT_EQ(recorder.area->GetEventY(), 190.0f);
    }
}

} // namespace
