// The frame: key repeat, input routing to the windows with activation by
// the cursor, the window lists, the cursor, the drawing order of a frame
// and the force-feedback relay.
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/FrameTestKit.h"
#include "platform/ScratchDir.h"
#include "voengine/core/root/GtNullScreen.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/render/NfRenderHeap.h"
#include "voengine/core/root/VoForceFeedback.h"
#include "voengine/gui/VoWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using frametest::Drawn;

namespace {

// A window that records the input it is given and answers activation as
// told.
class TestWindow : public VoWindow {
public:
    // The test bodies create windows with plain new and mostly leave them to the frame, which
    // finds them through its lists. Passing a parent handle makes the window a child. A counter
    // passed as deaths goes up by one when the destructor runs, so a test can tell the call to
    // Destroy from the deletion itself.
    TestWindow(float x, float y, float w, float h, unsigned parent = 0, int* deaths = nullptr)
        : VoWindow(x, y, w, h, VOWINDOWSTYLE_PLAIN, nullptr, parent), m_deaths(deaths)
    {
    }
    ~TestWindow() override
    {
        // Windows made without a counter carry null here.
        if (m_deaths)
            ++*m_deaths;
    }
    void Input(InputEvent* event) override
    {
        // The event is copied because the pointer may lead to a local of the sender, as it does in
        // Send. The copy is taken before the base class runs, so the record shows the event as it
        // arrived.
        inputs.push_back(*event);
        VoWindow::Input(event);
    }
    bool ReqActivate() override { return acceptActivate; }
    bool ReqDeactivate() override { return acceptDeactivate; }
    // Draws nothing itself, so the fills found in a recording come from the window's fill colour
    // or the dim and not from its contents.
    void Render(GtScreen*) override { ++renders; }
    using VoWindow::m_layoutName;

    // Holds the events in order of arrival over the whole life of the window. Tests therefore
    // compare with an earlier count or look at the last entry.
    std::vector<InputEvent> inputs;
    bool acceptActivate = true;
    bool acceptDeactivate = true;
    int renders = 0;

private:
    int* m_deaths;
};

// Sets just the kind and the code; the other fields keep what InputEvent gives them.
InputEvent Event(uint32_t kind, int32_t code)
{
    InputEvent e;
    e.kind = kind;
    e.code = code;
    return e;
}

class VoFrame : public ::testing::Test {
protected:
    // The directory is checked before the root is made, as the root reads and writes files by
    // relative names. An ASSERT that fails here also keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        main.reset(new coretest::TestMain);
        main->SetScreen(screen);
    }
    // The order matters. Windows are closed while their root still lives, then the screen is
    // detached, then the root goes. Without the reset the root would outlive the recording screen,
    // because members are destroyed in reverse order and recording is declared after main.
    void TearDown() override
    {
        main->CloseAllWindows();
        main->SetScreen(nullptr);
        main.reset();
    }

    // Hands the event straight to the root's Input, so its effects can be checked as soon as this
    // returns. The event lives on the stack and is gone after the call.
    void Send(uint32_t kind, int32_t code)
    {
        InputEvent e = Event(kind, code);
        main->Input(&e);
    }
    // Lays the windows out as a frame would.
    void Draw() { main->RenderWindows(screen); }
    void MoveTo(float x, float y) { main->SetMousePos(x, y); }
    // Counts over the whole record of the window, so callers take the count before a step and
    // compare it afterwards. Each comparison adds 0 or 1.
    static int Repeats(const TestWindow& w)
    {
        int n = 0;
        for (const InputEvent& e : w.inputs)
            n += e.kind == INPUT_KEY_REPEAT;
        return n;
    }

    // Declared first and so destroyed last, after the root, whose destructor still writes the user
    // file.
    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    frametest::RecordingScreen recording{640, 480};
    // Tests draw through this pointer and read the recorded calls back from it. It keeps pointing
    // at the recording even after a test has detached the screen from the root.
    frametest::RecordingScreen* screen = &recording;
};

} // namespace

TEST_F(VoFrame, AHeldKeyRepeatsAfter400AndThenEvery70Milliseconds)
{
    auto* w = new TestWindow(0, 0, 100, 100);
    // Repeats go to the active window, so one is made active without a click. The false leaves the
    // window uncentred.
    main->ForceActiveWindow(w, false);
    // Gives the clock a previous tick before the key goes down; the delay is then measured from
    // 1000.
    main->SetRealTime(1000);
    Send(INPUT_KEY_DOWN, 30);
    // In steps of 10 ms the repeats fall at 400, 470, ... 960 ms.
    std::vector<int64_t> at;
    for (int64_t t = 1010; t <= 2000; t += 10) {
        // The count before and after each tick shows whether this step delivered a repeat. The
        // loop notes the time since the press, for example 1400 - 1000 = 400.
        const int before = Repeats(*w);
        main->SetRealTime(t);
        if (Repeats(*w) > before)
            at.push_back(t - 1000);
    }
    // The list ends at 960 because the next repeat, 960 + 70 = 1030, lies beyond the last tick at
    // 1000 ms after the press.
    EXPECT_EQ(at, (std::vector<int64_t>{400, 470, 540, 610, 680, 750, 820, 890, 960}));
    EXPECT_EQ(w->inputs.back().code, 30);

    // One long step delivers every repeat that fell into it.
    auto* v = new TestWindow(0, 0, 100, 100);
    // A fresh window starts with an empty record, and pressing key 31 takes over from key 30,
    // which was never released.
    main->ForceActiveWindow(v, false);
    Send(INPUT_KEY_DOWN, 31);
    main->SetRealTime(3000);
    // The clock jumps from 2000 to 3000. The first repeat is due after 400 ms and 600 ms remain,
    // which hold 8 further steps of 70 ms (560 ms), so 1 + 8 = 9.
    EXPECT_EQ(Repeats(*v), 9);
}

TEST_F(VoFrame, KeyRepeatStopsOnReleaseAndModifiersAndNeedsAWindowAndAPreviousTick)
{
    auto* w = new TestWindow(0, 0, 100, 100);
    main->ForceActiveWindow(w, false);
    Send(INPUT_KEY_DOWN, 30);
    // Although 5000 ms seem to pass, this is the first time the root is told, so there is no
    // difference to count and the held key does not repeat.
    main->SetRealTime(5000);
    EXPECT_EQ(Repeats(*w), 0) << "the first tick has no time before it";

    const struct {
        const char* what;
        uint32_t kind;
        int32_t code;
        bool stops;
    } cases[] = {
        {"release of the held key", INPUT_KEY_UP, 30, true},
        {"release of another key", INPUT_KEY_UP, 31, false},
        {"shift going down", INPUT_KEY_DOWN, 42, true},
        {"right alt going up", INPUT_KEY_UP, 184, true},
        {"a character", INPUT_CHAR, 'a', false},
    };
    int64_t now = 5000;
    for (const auto& c : cases) {
        // Presses the key anew in each round, because an earlier case may have ended the repeat.
        // The event under test follows at once, before time moves.
        Send(INPUT_KEY_DOWN, 30);
        Send(c.kind, c.code);
        const int before = Repeats(*w);
        // A full second is well past the 400 ms delay, so a key that is still held must repeat at
        // least once and a missing repeat means it was stopped.
        now += 1000;
        main->SetRealTime(now);
        EXPECT_EQ(Repeats(*w) > before, !c.stops) << c.what;
    }
}

// No window exists here, so the state is kept by the root itself and does not depend on anyone
// receiving the events. Each modifier has one flag for both of its keys: code 42 sets shift and
// code 54 clears it, code 157 sets control and code 29 clears it.
TEST_F(VoFrame, ModifierAndButtonStateIsTracked)
{
    Send(INPUT_KEY_DOWN, 42);
    EXPECT_TRUE(main->IsShiftDown());
    Send(INPUT_KEY_UP, 54);
    EXPECT_FALSE(main->IsShiftDown()) << "either shift key releases it";
    Send(INPUT_KEY_DOWN, 157);
    EXPECT_TRUE(main->IsControlDown());
    Send(INPUT_KEY_UP, 29);
    EXPECT_FALSE(main->IsControlDown());
    Send(INPUT_KEY_DOWN, 184);
    EXPECT_TRUE(main->IsAltDown());
    Send(INPUT_MOUSE_DOWN, 0);
    Send(INPUT_MOUSE_DOWN, 3);
    EXPECT_TRUE(main->IsLeftButtonDown());
    EXPECT_TRUE(main->IsRightButtonDown()) << "any button but 0 is the right one";
    // Button 3 went down and button 1 comes up, yet the right flag is cleared, since the buttons
    // other than 0 share it. The left flag is separate and stays set.
    Send(INPUT_MOUSE_UP, 1);
    EXPECT_FALSE(main->IsRightButtonDown());
    EXPECT_TRUE(main->IsLeftButtonDown());
}

// The distance is a tenth of the squared step, with the sign of the step kept: -3 gives 9 / 10 =
// 0.9 to the left, so 100 becomes 99.1, and 10 gives 100 / 10 = 10. Small steps are thus slowed
// down and large ones sped up.
TEST_F(VoFrame, TheCursorMovesByTheSquareOfTheStepWithinTheScreen)
{
    MoveTo(100, 100);
    Send(INPUT_MOUSE_X, -3);
    EXPECT_EQ(main->GetMousePos().x, 100.0f) << "a hidden cursor stays";
    main->ShowMouseCursor();
    Send(INPUT_MOUSE_X, -3);
    EXPECT_FLOAT_EQ(main->GetMousePos().x, 99.1f);
    Send(INPUT_MOUSE_Y, 10);
    EXPECT_FLOAT_EQ(main->GetMousePos().y, 110.0f);
    // Halves the distance: a step of -10 now moves 5 instead of 10, from 110 to 105.
    main->GetConsole()->Execute("set mouse_sensitivity 50");
    Send(INPUT_MOUSE_Y, -10);
    EXPECT_FLOAT_EQ(main->GetMousePos().y, 105.0f);
    // The squared step reaches far beyond the edge, so this checks the clamp. The largest position
    // is 639 on a screen 640 wide, which keeps the cursor on a real pixel.
    Send(INPUT_MOUSE_X, 1000);
    EXPECT_EQ(main->GetMousePos().x, 639.0f) << "the screen width - 1";
    Send(INPUT_MOUSE_Y, -1000);
    EXPECT_EQ(main->GetMousePos().y, 0.0f);
    main->SetScreen(nullptr);
    // Setting the position directly still works without a screen; the relative move after it is
    // what gets dropped.
    MoveTo(5, 5);
    Send(INPUT_MOUSE_X, 10);
    EXPECT_EQ(main->GetMousePos().x, 5.0f) << "without a screen moves are dropped";
}

TEST_F(VoFrame, AClickActivatesTheWindowUnderTheCursorAndBringsItToTheFront)
{
    auto* back = new TestWindow(0, 0, 200, 200);
    auto* front = new TestWindow(100, 100, 200, 200);
    // Hit testing uses the screen positions worked out while drawing, so the windows are laid out
    // once before the first click.
    Draw();
    EXPECT_EQ(main->GetFirstTopWindow(), front) << "new windows come to the front";
    MoveTo(50, 50);
    Send(INPUT_MOUSE_DOWN, 0);
    EXPECT_EQ(main->GetActiveWindow(), back);
    EXPECT_EQ(main->GetFirstTopWindow(), back);
    // The click that activates a window is also delivered to it, so one press is enough to both
    // select and use it.
    ASSERT_EQ(back->inputs.size(), 1u);
    Send(INPUT_MOUSE_UP, 0);
    // On the overlap the front window wins.
    MoveTo(150, 150);
    // The point (150, 150) lies in both windows. No drawing happened since the last click, so the
    // new order of the list counts at once.
    Send(INPUT_MOUSE_DOWN, 0);
    EXPECT_EQ(main->GetActiveWindow(), back) << "back is in front now";
    Send(INPUT_MOUSE_UP, 0);
    MoveTo(250, 250);
    Send(INPUT_MOUSE_DOWN, 0);
    EXPECT_EQ(main->GetActiveWindow(), front);
    EXPECT_EQ(main->GetFirstTopWindow(), front);
    Send(INPUT_MOUSE_UP, 0);

    // A click outside every window, when the active one agrees to go,
    // leaves none active and is not delivered.
    const size_t had = front->inputs.size();
    MoveTo(600, 400);
    Send(INPUT_MOUSE_DOWN, 0);
    EXPECT_EQ(main->GetActiveWindow(), nullptr);
    EXPECT_EQ(front->inputs.size(), had);
}

TEST_F(VoFrame, RefusalsKeepTheActiveWindow)
{
    auto* a = new TestWindow(0, 0, 100, 100);
    auto* b = new TestWindow(200, 0, 100, 100);
    Draw();
    main->ForceActiveWindow(a, false);
    // The active window is asked first. While it refuses, the press over b goes to a, and so does
    // the next one over no window at all.
    a->acceptDeactivate = false;
    MoveTo(250, 50);
    Send(INPUT_MOUSE_DOWN, 0);
    EXPECT_EQ(main->GetActiveWindow(), a);
    EXPECT_EQ(a->inputs.size(), 1u) << "the window that stays sees presses outside itself";
    MoveTo(600, 400);
    Send(INPUT_MOUSE_DOWN, 0);
    EXPECT_EQ(main->GetActiveWindow(), a);
    EXPECT_EQ(a->inputs.size(), 2u);
    a->acceptDeactivate = true;
    // Now a would let go but b declines. The active role stays with a, and b does not see the
    // press either.
    b->acceptActivate = false;
    MoveTo(250, 50);
    Send(INPUT_MOUSE_DOWN, 0);
    EXPECT_EQ(main->GetActiveWindow(), a);
    EXPECT_EQ(b->inputs.size(), 0u);
}

TEST_F(VoFrame, HoverActivatesOnlyWhileNoButtonIsHeld)
{
    auto* a = new TestWindow(0, 0, 100, 100);
    auto* b = new TestWindow(200, 0, 100, 100);
    Draw();
    main->ShowMouseCursor();
    MoveTo(50, 50);
    // A step of 1 moves the cursor by just a tenth of a pixel. It is sent to give the frame a
    // mouse event at the place MoveTo chose.
    Send(INPUT_MOUSE_X, 1);
    EXPECT_EQ(main->GetActiveWindow(), a);
    Send(INPUT_MOUSE_DOWN, 0);
    MoveTo(250, 50);
    Send(INPUT_MOUSE_X, 1);
    EXPECT_EQ(main->GetActiveWindow(), a) << "a held button keeps the window";
    // The cursor is already over b when the button comes up; the mouse move that follows hands the
    // active role over.
    Send(INPUT_MOUSE_UP, 0);
    Send(INPUT_MOUSE_X, 1);
    EXPECT_EQ(main->GetActiveWindow(), b);
    // Moving off every window keeps the active one.
    MoveTo(600, 400);
    Send(INPUT_MOUSE_Y, 1);
    EXPECT_EQ(main->GetActiveWindow(), b);
}

// Position and size are each cut before they are added. 10.7 and 30.5 become 10 and 30, so the
// window covers x from 10 to 39, and 20.9 and 40.5 give y from 20 to 59. Adding first would give
// 41.2 and wrongly take in x = 40. The cursor is cut too: 39.9 counts as 39 and is inside, 9.9 as
// 9 and is outside.
TEST_F(VoFrame, HitTestingCutsEveryValueToWholePixels)
{
    auto* w = new TestWindow(10.7f, 20.9f, 30.5f, 40.5f);
    Draw();
    EXPECT_EQ(w->GetWinScreenPos().x, 10.0f);
    EXPECT_EQ(w->GetWinScreenPos().y, 20.0f);
    const struct {
        float x, y;
        bool inside;
    } cases[] = {
        {10.0f, 20.0f, true}, {9.9f, 20.0f, false}, {39.9f, 59.9f, true}, {40.0f, 30.0f, false},
        {20.0f, 60.0f, false}, {10.5f, 20.5f, true},
    };
    for (const auto& c : cases) {
        // Each case starts with no active window, so a hit can come only from its own click.
        main->ForceActiveWindow(nullptr, false);
        MoveTo(c.x, c.y);
        Send(INPUT_MOUSE_DOWN, 0);
        Send(INPUT_MOUSE_UP, 0);
        EXPECT_EQ(main->GetActiveWindow() == w, c.inside) << c.x << ", " << c.y;
    }
    w->Hide();
    MoveTo(15, 25);
    Send(INPUT_MOUSE_DOWN, 0);
    EXPECT_EQ(main->GetActiveWindow(), nullptr) << "a hidden window is not hit";
}

// The three windows lie on top of each other with front first, then middle, then back. When front
// goes, middle is asked and refuses, so the role falls to back.
TEST_F(VoFrame, ClosedWindowsGoAfterTheEventAndPassTheActiveRoleOn)
{
    int deaths = 0;
    auto* back = new TestWindow(0, 0, 100, 100, 0, &deaths);
    auto* middle = new TestWindow(0, 0, 100, 100, 0, &deaths);
    auto* front = new TestWindow(0, 0, 100, 100, 0, &deaths);
    main->ForceActiveWindow(front, false);
    middle->acceptActivate = false;
    auto* button = new TestWindow(0, 0, 10, 10, front->GetHandle(), &deaths);
    // Destroy on the child takes its top-level window along: after the next event both button and
    // front are gone, which makes 2 deaths. Until then the objects stay valid, so a window may
    // close itself while it is handling input.
    button->Destroy();
    EXPECT_EQ(deaths, 0) << "deletion waits";
    Send(INPUT_CHAR, 'x');
    EXPECT_EQ(deaths, 2) << "the window with its child";
    EXPECT_EQ(main->GetActiveWindow(), back) << "the first later window that accepts";
    middle->Destroy();
    Draw();
    EXPECT_EQ(deaths, 3) << "also after drawing";
    EXPECT_EQ(main->GetFirstTopWindow(), back);
}

TEST_F(VoFrame, WindowListsAndHandles)
{
    // With no window open there is nothing to close, and the result says so.
    EXPECT_FALSE(main->CloseAllWindows());
    auto* a = new TestWindow(0, 0, 10, 10);
    auto* child = new TestWindow(0, 0, 5, 5, a->GetHandle());
    auto* b = new TestWindow(0, 0, 10, 10);
    EXPECT_NE(a->GetHandle(), 0u);
    EXPECT_NE(a->GetHandle(), b->GetHandle());
    EXPECT_NE(child->GetHandle(), a->GetHandle());
    EXPECT_EQ(main->GetWindow(child->GetHandle()), child);
    // This list also holds children and orphans, unlike the one behind GetFirstTopWindow.
    EXPECT_EQ(main->GetFirstWindow(), b) << "newest first";
    EXPECT_EQ(child->GetParentWin(), a);
    EXPECT_EQ(child->GetPos().x, a->GetPos().x) << "a child starts where its parent is";
    EXPECT_EQ(a->GetSize().x, 10.0f);
    auto* plain = new VoWindow(VOWINDOWSTYLE_PLAIN, nullptr, 0);
    EXPECT_EQ(plain->GetSize().x, 400.0f);
    EXPECT_EQ(plain->GetSize().y, 200.0f);
    EXPECT_FALSE(main->CloseWindow(0x7FFFFFFF));
    // The handles are read beforehand, because the window objects must not be touched once they
    // are closed. A lookup by an old handle gives null.
    const unsigned bHandle = b->GetHandle();
    EXPECT_TRUE(main->CloseWindow(bHandle));
    EXPECT_EQ(main->GetWindow(bHandle), nullptr);
    // An orphan: its parent handle names no window.
    auto* orphan = new TestWindow(0, 0, 5, 5, 0x7FFFFFF0);
    EXPECT_EQ(orphan->GetParentWin(), nullptr);
    const unsigned childHandle = child->GetHandle();
    EXPECT_TRUE(main->CloseAllWindows());
    EXPECT_EQ(main->GetFirstTopWindow(), nullptr);
    EXPECT_EQ(main->GetWindow(childHandle), nullptr) << "children go with their window";
    EXPECT_EQ(main->GetFirstWindow(), orphan) << "an orphan is in no top-level list";
    // CloseAllWindows does not reach the orphan, so it is deleted by hand. Its destructor takes it
    // out of the list, which is then empty.
    delete orphan;
    EXPECT_EQ(main->GetFirstWindow(), nullptr);
}

TEST_F(VoFrame, ForcedActivationLoadsTheLayoutAndCentres)
{
    // The file has to be there before the activation that reads it. Its xywh line replaces the
    // position and size given to the constructor.
    ASSERT_TRUE(ScratchDir::Write("game/layout/VoWindow.txt", "# VoWindow\r\n xywh 5 6 100 50\r\n!\r\n"));
    auto* w = new TestWindow(0, 0, 10, 10);
    auto* child = new TestWindow(0, 0, 5, 5, w->GetHandle());
    main->ForceActiveWindow(child, false);
    EXPECT_EQ(main->GetActiveWindow(), nullptr) << "a child cannot be forced";
    main->ForceActiveWindow(w, false);
    EXPECT_EQ(main->GetActiveWindow(), w);
    EXPECT_EQ(w->GetPos().x, 5.0f);
    EXPECT_EQ(w->GetSize().x, 100.0f);
    // Centring uses the size from the layout, not the one from the constructor: (640 - 100) / 2 =
    // 270 and (480 - 50) / 2 = 215.
    main->ForceActiveWindow(w, true);
    EXPECT_EQ(w->GetPos().x, 270.0f);
    EXPECT_EQ(w->GetPos().y, 215.0f);
    EXPECT_EQ(w->renders, 1) << "drawn once into the measuring screen";
    main->ForceActiveWindow(nullptr, false);
    EXPECT_EQ(main->GetActiveWindow(), nullptr);
}

TEST_F(VoFrame, WindowsAreDrawnBackToFrontWithTheDimBehindTheActiveOne)
{
    auto* back = new TestWindow(0.5f, 0, 10, 10);
    auto* front = new TestWindow(2.7f, 0, 10, 10);
    back->SetFillColor(EkColorInt(0xFF000001u));
    front->SetFillColor(EkColorInt(0xFF000002u));
    front->SetDim(true);
    main->ForceActiveWindow(front, false);
    // Drops whatever was recorded so far, so the indices below belong to this one drawing.
    screen->drawn.clear();
    Draw();
    ASSERT_EQ(screen->drawn.size(), 3u);
    // The dim is a half-transparent black fill as wide as the screen. It is the first of the
    // three, so it lies beneath back as well as beneath front.
    EXPECT_EQ(screen->drawn[0].colour, 0x7F000000u);
    EXPECT_EQ(screen->drawn[0].w, 640.0f);
    EXPECT_EQ(screen->drawn[0].alpha, int(GT_ALPHA_BLEND));
    EXPECT_EQ(screen->drawn[1].colour, 0xFF000001u);
    EXPECT_EQ(screen->drawn[1].x, 0.0f);
    EXPECT_EQ(screen->drawn[2].colour, 0xFF000002u);
    // Positions are cut to whole pixels in drawing too: 0.5 becomes 0 and 2.7 becomes 2.
    EXPECT_EQ(screen->drawn[2].x, 2.0f);
    main->ForceActiveWindow(back, false);
    screen->drawn.clear();
    Draw();
    EXPECT_EQ(screen->drawn.size(), 2u) << "no dim behind a window without the flag";
}

TEST_F(VoFrame, ChildrenTakeTheFocusByTabAndClick)
{
    auto* dialog = new TestWindow(0, 0, 300, 300);
    auto* first = new TestWindow(0, 0, 50, 20, dialog->GetHandle());
    auto* second = new TestWindow(0, 50, 50, 20, dialog->GetHandle());
    auto* third = new TestWindow(0, 100, 50, 20, dialog->GetHandle());
    main->ForceActiveWindow(dialog, false);
    // Gives the children their screen positions, which the clicks further down are tested against.
    Draw();
    // Tab moves in creation order, Shift+Tab against it.
    Send(INPUT_KEY_DOWN, 15);
    EXPECT_EQ(dialog->GetActiveChild(), first);
    Send(INPUT_KEY_DOWN, 15);
    EXPECT_EQ(dialog->GetActiveChild(), second);
    Send(INPUT_KEY_DOWN, 15);
    Send(INPUT_KEY_DOWN, 15);
    EXPECT_EQ(dialog->GetActiveChild(), first) << "wraps round";
    Send(INPUT_KEY_DOWN, 42);
    // From the first child, going backwards wraps to the last one. Shift is released afterwards so
    // that it does not colour the rest of the test.
    Send(INPUT_KEY_DOWN, 15);
    EXPECT_EQ(dialog->GetActiveChild(), third);
    Send(INPUT_KEY_UP, 42);
    // A click on a child gives it the focus and the input.
    main->ShowMouseCursor();
    // The second child covers y from 50 to 69, so this point hits it and neither of its
    // neighbours.
    MoveTo(10, 55);
    Send(INPUT_MOUSE_DOWN, 0);
    EXPECT_EQ(dialog->GetActiveChild(), second);
    EXPECT_EQ(second->inputs.back().kind, uint32_t(INPUT_MOUSE_DOWN));
    EXPECT_TRUE(second->IsActive());
    EXPECT_FALSE(first->IsActive());
    // On empty client space the focus goes when the child agrees.
    MoveTo(200, 200);
    Send(INPUT_MOUSE_DOWN, 0);
    EXPECT_EQ(dialog->GetActiveChild(), nullptr);
    EXPECT_EQ(dialog->inputs.back().kind, uint32_t(INPUT_MOUSE_DOWN));
}

TEST_F(VoFrame, AFrameIsDrawnInTheGivenOrder)
{
    std::vector<std::string> log;
    // Writes its name to the log instead of drawing, so the layers add nothing to the recorded
    // screen calls.
    struct Layer : NfRenderObject {
        Layer(std::vector<std::string>* log, const char* name) : log(log), name(name) {}
        void Render(GtScreen*) override { log->push_back(name); }
        std::vector<std::string>* log;
        const char* name;
    };
    Layer l0(&log, "layer0"), l1(&log, "layer1"), l2(&log, "layer2");
    // Linked in reverse, so the expected order can come only from the layer numbers and not from
    // the order of linking.
    main->GetRenderHeap()->Link(&l2, RENDER_LAYER_2);
    main->GetRenderHeap()->Link(&l1, RENDER_LAYER_1);
    main->GetRenderHeap()->Link(&l0, RENDER_LAYER_0);
    main->MakeServer();
    auto* mission = new coretest::TestMission(main.get());
    main->SetMission(mission);
    auto* w = new TestWindow(0, 0, 10, 10);
    w->SetFillColor(EkColorInt(0xFF123456u));
    screen->drawn.clear();
    main->GetConsole()->Execute("render");

    // Layer 0 is drawn twice in a frame, once before layer 1 and once more before layer 2. Code in
    // that layer must cope with two calls.
    EXPECT_EQ(log, (std::vector<std::string>{"layer0", "layer1", "layer0", "layer2"}));
    ASSERT_EQ(mission->seen.size(), 3u);
    EXPECT_EQ(mission->seen[0].code, uint32_t(EVENT_PRERENDER));
    EXPECT_EQ(mission->seen[1].code, uint32_t(EVENT_RENDER));
    EXPECT_EQ(mission->seen[2].code, uint32_t(EVENT_POSTRENDER));
    ASSERT_GE(screen->drawn.size(), 3u);
    EXPECT_EQ(screen->drawn.front().kind, Drawn::kClear) << "no local player: the screen is cleared";
    EXPECT_EQ(screen->drawn.back().kind, Drawn::kFlip);
    EXPECT_EQ(screen->Count(Drawn::kFill), 1u) << "the window";
    EXPECT_EQ(w->renders, 1);

    // With a local player in the mission nothing is cleared.
    main->HostLocalGame();
    screen->drawn.clear();
    main->GetConsole()->Execute("render");
    EXPECT_EQ(screen->Count(Drawn::kClear), 0u);
    main->SetMission(nullptr);

    // Without a screen nothing happens at all.
    main->SetScreen(nullptr);
    // The layers are still linked at this point, so an empty log shows that the missing screen
    // alone stops the frame.
    log.clear();
    main->GetConsole()->Execute("render");
    EXPECT_TRUE(log.empty());
}

TEST_F(VoFrame, InputEventsGoToTheMissionAndTheLocalPlayer)
{
    main->MakeServer();
    auto* mission = new coretest::TestMission(main.get());
    main->SetMission(mission);
    NfEvent input(0xFF000000u, EVENT_INPUT);
    // The mission receives the event once, with the target changed from 0xFF000000 to 0xFE000000
    // on the way.
    input.Process(main.get());
    ASSERT_EQ(mission->seen.size(), 1u);
    EXPECT_EQ(mission->seen[0].target, 0xFE000000u);
    main->SetMission(nullptr);
}

TEST_F(VoFrame, ForceFeedbackIsRelayedToTheReceiver)
{
    EXPECT_FALSE(main->FfPlayEffect(1)) << "nobody to play it";
    EXPECT_FALSE(main->FfStopEffect(1));
    main->FfChangeEffect(1, 0.5f);
    // Turns each call into one number, so a single list shows which overload ran, with what values
    // and in what order: effect 2 with 1, 2 and 3 gives 2 * 1000 + 6 = 2006, and effect 3 with 7
    // gives 3 * 100 + 7 = 307.
    struct Receiver : VoForceFeedback {
        void ChangeEffect(int effect, float a, float b, float c) override { calls.push_back(effect * 1000 + int(a + b + c)); }
        void ChangeEffect(int effect, float value) override { calls.push_back(effect * 100 + int(value)); }
        bool PlayEffect(int effect) override { return calls.push_back(-effect), true; }
        bool StopEffect(int effect) override { return calls.push_back(-10 * effect), false; }
        std::vector<int> calls;
    } receiver;
    main->FfSetCallback(&receiver);
    main->FfChangeEffect(2, 1.0f, 2.0f, 3.0f);
    main->FfChangeEffect(3, 7.0f);
    EXPECT_TRUE(main->FfPlayEffect(4));
    // The false is the receiver's own answer passed through; the -50 in the list shows that it was
    // really asked.
    EXPECT_FALSE(main->FfStopEffect(5));
    EXPECT_EQ(receiver.calls, (std::vector<int>{2006, 307, -4, -50}));
    // The receiver is a local, while the root lives on until TearDown, so the root must let go of
    // it here.
    main->FfSetCallback(nullptr);
}

TEST(VoNullScreen, DrawsNothingAnywhere)
{
    // Needs no root and no fixture. Apart from the width there is nothing to compare: the test
    // passes when the calls return, including a Blit with a null source.
    GtNullScreen screen;
    EXPECT_EQ(screen.width, 0);
    screen.Fill(EkColorInt(0xFFFFFFFFu), 0, 0, 100, 100);
    screen.ScreenClear();
    screen.ScreenFlip();
    screen.Blit(nullptr, 0, 0);
}
