// The paint room in a real X window (Xvfb) through both render drivers,
// driven by the X pointer and keys as a player drives it: from the main
// menu the paint table opens the paint room; a stroke dragged over the
// canvas with the left button shows on the canvas, in its small preview
// and, once placed, on the aircraft below it.
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace windowkit;

struct PaintPoint {
    int x, y;
};
// The new-pilot dialog's name field and OK, the login's "Log in".
constexpr PaintPoint kPaintNameField = {318, 320}, kPaintNewPilotOk = {270, 352}, kPaintLogIn = {318, 378};
// The paint table of the main menu (the table top; its highlight pictures
// start at 305, 274).
constexpr PaintPoint kPaintTable = {360, 330};
// A palette cell (a bright yellow) and the stroke's corners over the
// canvas (the 256 x 256 square at 188, 35).
constexpr PaintPoint kYellowCell = {553, 212};
constexpr PaintPoint kStroke[] = {{220, 70}, {400, 70}, {400, 250}, {240, 250}};
// How long the model view's camera takes to settle on a sticker's place.
constexpr int kSettleMs = 8000;
// The steps the pointer takes along each side of the stroke.
constexpr int kStrokeSteps = 12;
// In the half-size picture: the canvas with its preview and palette, and
// the model view (the aircraft turns with the real time the program ran,
// so only the canvas side is held to the golden there).
constexpr Area kCanvasSide = {0, 0, kWidth / 2, 165};

class PaintRoomWindow : public GameInWindow {
protected:
    void ToTheMainMenu()
    {
        SkipIntro();
        ASSERT_EQ(ShowsGolden(display, Golden("newpilot"), 40.0), "") << Output();
        ASSERT_TRUE(display.ClickAt(Window(), kPaintNameField.x, kPaintNameField.y));
        display.Type(Window(), "Ace");
        ASSERT_TRUE(display.ClickAt(Window(), kPaintNewPilotOk.x, kPaintNewPilotOk.y));
        ASSERT_EQ(ShowsGolden(display, Golden("login"), 10.0), "");
        ASSERT_TRUE(display.ClickAt(Window(), kPaintLogIn.x, kPaintLogIn.y));
        ASSERT_EQ(ShowsGolden(display, Golden("mainmenu"), 10.0), "");
    }
    // The left button held down along the stroke's corners.
    bool DragStroke()
    {
        const std::string window = Window();
        if (!display.MoveTo(window, kStroke[0].x, kStroke[0].y))
            return false;
        Pause(300);
        if (!display.Xdotool({"mousedown", "1"}))
            return false;
        Pause(200);
        for (size_t side = 1; side < sizeof kStroke / sizeof kStroke[0]; ++side)
            for (int step = 1; step <= kStrokeSteps; ++step) {
                const PaintPoint& a = kStroke[side - 1];
                const PaintPoint& b = kStroke[side];
                if (!display.MoveTo(window, a.x + (b.x - a.x) * step / kStrokeSteps,
                                    a.y + (b.y - a.y) * step / kStrokeSteps))
                    return false;
                Pause(60);
            }
        Pause(200);
        return display.Xdotool({"mouseup", "1"});
    }
};

TEST_P(PaintRoomWindow, ThePaintTableOpensThePaintRoomAndAStrokeShowsOnTheCanvasAndTheModel)
{
    ASSERT_FALSE(Start({}).empty()) << Output();
    ToTheMainMenu();
    if (HasFatalFailure())
        return;
    // The paint table opens the paint room: its tiles, buttons, palette and
    // the empty canvas (a picture a driver refused would be a white box).
    ASSERT_TRUE(display.ClickAt(Window(), kPaintTable.x, kPaintTable.y));
    EXPECT_EQ(ShowsGolden(display, Golden("paintroom"), 20.0, kCanvasSide), "") << Output();
    // A yellow picked from the palette, a stroke dragged over the canvas.
    Pause(1000);
    ASSERT_TRUE(display.ClickAt(Window(), kYellowCell.x, kYellowCell.y));
    Pause(500);
    ASSERT_TRUE(DragStroke());
    EXPECT_EQ(ShowsGolden(display, Golden("paintroom_stroke"), 10.0, kCanvasSide), "") << Output();
    // Placed on top, the model view turns to the sticker's place and shows
    // the stroke there: the whole picture, the camera settled in its
    // close-up (it closes in over some seconds). The wait ends as soon as
    // the picture shows; written anew, it is taken once the camera has
    // surely settled.
    display.Key(Window(), "p");
    if (Updating())
        Pause(kSettleMs);
    EXPECT_EQ(ShowsGolden(display, Golden("paintroom_placed"), kSettleMs / 1000.0 + 10.0), "") << Output();
    game.Stop();
}

// A quick hand (or a script) presses, drags and lets go within one frame:
// the program gets the press, the motion and the release together, and the
// stroke must still run from where the button went down to where it came
// up, not leave a dot at the press alone.
TEST_P(PaintRoomWindow, AStrokeDraggedWithinOneFrameRunsFromThePressToTheRelease)
{
    ASSERT_FALSE(Start({}).empty()) << Output();
    ToTheMainMenu();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(display.ClickAt(Window(), kPaintTable.x, kPaintTable.y));
    ASSERT_EQ(ShowsGolden(display, Golden("paintroom"), 20.0, kCanvasSide), "") << Output();
    Pause(1000);
    ASSERT_TRUE(display.ClickAt(Window(), kYellowCell.x, kYellowCell.y));
    Pause(500);
    const std::string window = Window();
    std::string why;
    const std::vector<uint32_t> before = Picture(display, window, &why);
    ASSERT_FALSE(before.empty()) << why;
    // The pointer rests at the press; then down, across and up at once.
    const PaintPoint from = kStroke[0], to = kStroke[1];
    ASSERT_TRUE(display.MoveTo(window, from.x, from.y));
    Pause(300);
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(display.Geometry(window, &wx, &wy, &ww, &wh));
    const int px = int((long(to.x) * 2 + 1) * ww / (long(kWidth) * 2));
    const int py = int((long(to.y) * 2 + 1) * wh / (long(kHeight) * 2));
    ASSERT_TRUE(display.Xdotool(
        {"mousedown", "1", "mousemove", "--window", window, std::to_string(px), std::to_string(py), "mouseup", "1"}));
    // Each point along the way turns yellow on the canvas: the start, the
    // middle and the end (a dot at the press alone leaves the rest as it
    // was).
    const auto yellowNear = [](const std::vector<uint32_t>& picture, int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const uint32_t p = picture[size_t(y + dy) * size_t(kWidth) + size_t(x + dx)];
                const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
                if (r > 160 && g > 160 && b < 110)
                    return true;
            }
        return false;
    };
    const int kAlong = 5;
    std::vector<uint32_t> after;
    bool whole = false;
    for (int tries = 0; tries < 20 && !whole; ++tries) {
        Pause(250);
        after = Picture(display, window, &why);
        ASSERT_FALSE(after.empty()) << why;
        whole = true;
        for (int i = 0; i <= kAlong; ++i)
            whole = whole && yellowNear(after, from.x + (to.x - from.x) * i / kAlong, from.y + (to.y - from.y) * i / kAlong);
    }
    for (int i = 0; i <= kAlong; ++i) {
        const int x = from.x + (to.x - from.x) * i / kAlong, y = from.y + (to.y - from.y) * i / kAlong;
        EXPECT_FALSE(yellowNear(before, x, y)) << "yellow before the stroke at " << x << "," << y;
        EXPECT_TRUE(yellowNear(after, x, y)) << "no stroke at " << x << "," << y;
    }
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, PaintRoomWindow, ::testing::ValuesIn(kDrivers), DriverName);

} // namespace
