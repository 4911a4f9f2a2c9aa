// Top-level windows when the screen changes size: each keeps its place
// relative to the screen's centre, and none is left outside the new screen.
#include "GuiTestKit.h"

#include "voengine/core/root/NfDesk.h"

namespace {

struct ResizeCase {
    const char* what;
    int oldW, oldH, newW, newH;
    float x, y;            // the window's place before
    float wantX, wantY;    // and after
};

// A plain window: its outer size is its size.
constexpr float kW = 100, kH = 60;

const ResizeCase kCases[] = {
    {"centred on a larger screen stays centred", 640, 480, 800, 600, 270, 210, 350, 270},
    {"centred on a smaller screen stays centred", 800, 600, 640, 480, 350, 270, 270, 210},
    {"at the top-left corner of a smaller screen stays on it", 800, 600, 640, 480, 0, 0, 0, 0},
    {"at the bottom-right corner of a smaller screen stays whole on it", 800, 600, 640, 480, 800 - kW, 600 - kH,
     640 - kW, 480 - kH},
    {"the last place the shift leaves inside: moved by the shift only", 800, 600, 640, 480, 620, 480, 640 - kW,
     480 - kH},
    {"one pixel further: stopped at the edge", 800, 600, 640, 480, 621, 481, 640 - kW, 480 - kH},
    {"the same size: not moved", 640, 480, 640, 480, 13, 17, 13, 17},
    {"wider than the new screen: at its left edge", 800, 600, 60, 480, 350, 270, 0, 210},
};

class DeskResize : public guitest::GuiTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(DeskResize, AWindowKeepsItsPlaceFromTheCentreInsideTheNewScreen)
{
    const ResizeCase& c = GetParam();
    auto* window = new VoWindow(c.x, c.y, kW, kH, VOWINDOWSTYLE_PLAIN, nullptr, 0);
    Draw();
    ASSERT_EQ(window->GetOuterSize().x, kW);
    ASSERT_EQ(window->GetOuterSize().y, kH);
    main->GetDesk()->ScreenResized(c.oldW, c.oldH, c.newW, c.newH);
    EXPECT_EQ(window->GetPos().x, c.wantX) << c.what;
    EXPECT_EQ(window->GetPos().y, c.wantY) << c.what;
    EXPECT_EQ(window->GetWinScreenPos().x, c.wantX) << c.what << ": placed for input before the next frame";
    EXPECT_EQ(window->GetWinScreenPos().y, c.wantY) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, DeskResize, ::testing::ValuesIn(kCases));

} // namespace
