/*
 * Plays the painting tools without the editor: a FakeHost supplies pointer, button, Shift, colour
 * and brushes, and a CanvasRig supplies a canvas whose texels are read back afterwards. A test
 * sets the host's state first and then calls Press for a button event and Draw for a frame,
 * because Draw has no arguments and works from what the host answers at that moment. Most checks
 * compare a count, a list or a bounding box of texels that are not 0. The last tests hand over
 * press and release with points that differ from the host's pointer, to show that the events' own
 * points count.
 */
#include "PaintTestKit.h"

#include "app/menus/ImageMapVariant.h"
#include "editors/paint/PaintFillTool.h"
#include "editors/paint/PaintFreehandTool.h"
#include "editors/paint/PaintShapeTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace painttest;

namespace {

// Equals the colour a FakeHost starts with, so a test that leaves host.colour alone expects this
// value where a tool has painted.
constexpr uint32_t kToolRed = 0xFFFF0000u;

// The bounding box of the painted texels: x0, y0, x1, y1 (inclusive).
std::vector<int> Box(const CanvasRig& rig)
{
    // Starts inside out, so that the first painted texel sets all four values. An empty canvas
    // gives back 64, 64, -1, -1, which the eraser case further down expects.
    std::vector<int> box = {64, 64, -1, -1};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (rig.canvas->GetRawPixel(x, y)) {
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x);
                box[3] = std::max(box[3], y);
            }
    return box;
}

// Presses at one screen point, drags to another (a frame at each) and lets
// go.
void Stroke(PaintTool& tool, FakeHost& host, float x1, float y1, float x2, float y2)
{
    // The pointer and the button are set before Press and Draw, as both the event and the frame
    // must see the same state. The button goes up before the release is handed over, and the
    // closing Draw is a frame with the button up, which must add nothing to the finished stroke.
    host.MoveTo(x1, y1);
    host.held = true;
    tool.Press(HOTAREA_PRESS, host.mouseX, host.mouseY);
    tool.Draw();
    host.MoveTo(x2, y2);
    tool.Draw();
    host.held = false;
    tool.Press(HOTAREA_RELEASE, host.mouseX, host.mouseY);
    tool.Draw();
}

// Texel corners on the screen (4 pixels a texel).
float CornerX(float texel) { return kViewX + texel * kPixelsPerTexel; }
// Corner 30 lies at 35 + 30 * 4 = 155, the first pixel of its texel, while ScreenY(30) gives 157,
// the middle.
float CornerY(float texel) { return kViewY + texel * kPixelsPerTexel; }

TEST(PaintToolPen, DrawsWhileHeldAndFollowsTheMouse)
{
    CanvasRig rig;
    FakeHost host(rig.canvas);
    PaintPenTool pen(host);
    // Texels 1 to 5 with both ends included make the five counted below; no brush size is set, and
    // the line is one texel wide.
    Stroke(pen, host, ScreenX(1), ScreenY(1), ScreenX(5), ScreenY(1));
    EXPECT_EQ(rig.PaintedCount(), 5);
    // Moving without the button paints nothing.
    host.MoveTo(ScreenX(30), ScreenY(30));
    pen.Draw();
    EXPECT_EQ(rig.PaintedCount(), 5);
    EXPECT_EQ(rig.At(3, 1), kToolRed);
}

TEST(PaintToolPen, AStrokeFromOutsideStartsAtTheOutsidePoint)
{
    CanvasRig rig;
    FakeHost host(rig.canvas);
    PaintPenTool pen(host);
    host.MoveTo(100, ScreenY(0));  // left of the canvas area, last frame
    // With the button up this frame paints nothing but leaves x 100 as the point the next stroke
    // starts from. The held frame then draws from there to texel 2, and only the part from the
    // canvas edge on, texels 0 to 2, is painted.
    pen.Draw();
    host.held = true;
    host.MoveTo(ScreenX(2), ScreenY(0));
    pen.Draw();
    EXPECT_EQ(rig.Painted(), (std::vector<std::string>{"0,0", "1,0", "2,0"}));
}

TEST(PaintToolPen, OutsideTheAreaNothingIsDrawn)
{
    CanvasRig rig;
    FakeHost host(rig.canvas);
    PaintPenTool pen(host);
    host.held = true;
    host.MoveTo(100, 50);
    pen.Draw();
    host.MoveTo(100, 400);
    pen.Draw();
    EXPECT_EQ(rig.PaintedCount(), 0);
    // The reference point follows the pointer even where nothing is drawn; otherwise a stroke
    // coming in later would start from an old place.
    EXPECT_FLOAT_EQ(pen.GetReferenceY(), 400.0f);
}

TEST(PaintToolPen, LargeBrush)
{
    CanvasRig rig;
    FakeHost host(rig.canvas);
    PaintPenTool pen(host);
    pen.SetSize(PAINT_BRUSH_LARGE);
    // Both ends are the same point, so repeated stamps cover the same texels and the count is that
    // of the large brush itself, 45.
    Stroke(pen, host, ScreenX(20), ScreenY(20), ScreenX(20), ScreenY(20));
    EXPECT_EQ(rig.PaintedCount(), 45);
}

TEST(PaintToolEraser, PaintsTransparentBlack)
{
    CanvasRig rig;
    FakeHost host(rig.canvas);
    // Fills all 64 * 64 = 4096 texels, so that what the eraser takes away can be counted.
    rig.canvas->FloodFill(kToolRed, ScreenX(0), ScreenY(0));
    PaintEraserTool eraser(host);
    eraser.SetSize(PAINT_BRUSH_SMALL);
    Stroke(eraser, host, ScreenX(10), ScreenY(10), ScreenX(20), ScreenY(10));
    // The stroke has its centres at x 10 to 20, and the small brush reaches one texel further on
    // each side: x 9 to 21 is 13 wide, y 9 to 11 is 3 high, so 39 texels become 0.
    EXPECT_EQ(rig.PaintedCount(), 4096 - 3 * 13);
    EXPECT_EQ(rig.canvas->GetRawPixel(15, 10), 0u);
}

TEST(PaintToolLine, FollowsTheMouseFromThePressPoint)
{
    CanvasRig rig;
    FakeHost host(rig.canvas);
    PaintLineTool line(host);
    host.held = true;
    host.MoveTo(ScreenX(0), ScreenY(0));
    line.Press(HOTAREA_PRESS, host.mouseX, host.mouseY);
    host.MoveTo(ScreenX(9), ScreenY(0));
    line.Draw();
    host.MoveTo(ScreenX(0), ScreenY(5));
    line.Draw();
    // Only the second line is there: each frame takes back the line drawn by the frame before and
    // draws anew from the press point, so texels 1 to 9 of row 0 are empty again.
    EXPECT_EQ(rig.Painted(), (std::vector<std::string>{"0,0", "0,1", "0,2", "0,3", "0,4", "0,5"}));
    // A new press starts a new line; the first one stays.
    host.held = false;
    line.Press(HOTAREA_RELEASE, host.mouseX, host.mouseY);
    host.held = true;
    host.MoveTo(ScreenX(10), ScreenY(10));
    line.Press(HOTAREA_PRESS, host.mouseX, host.mouseY);
    host.MoveTo(ScreenX(12), ScreenY(10));
    line.Draw();
    // Six texels of the finished line and x 10 to 12 of the new one. Had the release not settled
    // the first line, the next frame would have taken it back.
    EXPECT_EQ(rig.PaintedCount(), 6 + 3);
}

TEST(PaintToolSquare, ShiftMakesTheShorterSide)
{
    struct Case {
        const char* what;
        float dx, dy;  // texels from the press point
        bool shift;
        std::vector<int> box;
    };
    // With Shift both sides take the shorter distance, and each axis keeps its own direction. From
    // (20, 30), a drag of 30 right and 10 up ends at (30, 20), which gives the box 20, 20, 30, 30.
    const Case cases[] = {
        {"30 right, 10 up", 30, -10, false, {20, 20, 50, 30}},
        {"30 right, 10 up, Shift", 30, -10, true, {20, 20, 30, 30}},
        {"10 left, 30 down, Shift", -10, 30, true, {10, 30, 20, 40}},
        {"10 right, 30 up, Shift", 10, -30, true, {20, 20, 30, 30}},
        {"30 left, 10 down, Shift", -30, 10, true, {10, 30, 20, 40}},
    };
    for (const Case& c : cases) {
        CanvasRig rig;
        FakeHost host(rig.canvas);
        host.shift = c.shift;
        PaintSquareTool square(host);
        Stroke(square, host, CornerX(20), CornerY(30), CornerX(20 + c.dx), CornerY(30 + c.dy));
        EXPECT_EQ(Box(rig), c.box) << c.what;
        const int w = c.box[2] - c.box[0] + 1, h = c.box[3] - c.box[1] + 1;
        // Only the outline is painted. The four corners belong to two sides each, hence the 4
        // taken off: a box 31 wide and 11 high has 62 + 22 - 4 = 80 texels.
        EXPECT_EQ(rig.PaintedCount(), 2 * w + 2 * h - 4) << c.what;
    }
}

TEST(PaintToolCircle, EllipseAndCircle)
{
    struct Case {
        const char* what;
        float rx, ry;  // texels
        bool shift;
        std::vector<int> box;
    };
    // The press point is the centre and the drag gives the two radii. The bottom is 41 and not 42
    // because the points are 0.1 apart in angle: the nearest to a quarter turn is 1.6, where 10 *
    // sin(1.6) is 9.996, and 32 + 9.996 still lies in texel 41.
    const Case cases[] = {
        {"ellipse", 20, 10, false, {12, 22, 52, 41}},
        {"circle of the smaller radius", 20, 10, true, {22, 22, 42, 41}},
        {"rx 0: a vertical segment", 0, 10, false, {32, 22, 32, 41}},
    };
    for (const Case& c : cases) {
        CanvasRig rig;
        FakeHost host(rig.canvas);
        host.shift = c.shift;
        PaintCircleTool circle(host);
        Stroke(circle, host, CornerX(32), CornerY(32), CornerX(32 + c.rx), CornerY(32 + c.ry));
        EXPECT_EQ(Box(rig), c.box) << c.what;
    }
}

TEST(PaintToolCircle, TheFigureCloses)
{
    // 63 segments from angle 0 to 6.3: the last one passes the first point,
    // so the right end of the circle has no gap.
    CanvasRig rig;
    FakeHost host(rig.canvas);
    PaintCircleTool circle(host);
    Stroke(circle, host, CornerX(32), CornerY(32), CornerX(52), CornerY(52));
    // At angle 6.2 the figure is at y 32 - 1.66, in row 30, and it began in row 32, so without the
    // last segment row 31 would stay open. Either column will do, as the edge runs along the
    // border between 51 and 52.
    for (int y = 29; y <= 32; ++y)
        EXPECT_NE(rig.canvas->GetRawPixel(51, y) | rig.canvas->GetRawPixel(52, y), 0u) << y;
}

TEST(PaintToolFill, FillsOnPressAndUndoes)
{
    CanvasRig rig;
    FakeHost host(rig.canvas);
    PaintFillTool fill(host);
    rig.canvas->SetPixel(0xFF00FF00u, 3, 3);
    host.MoveTo(ScreenX(40), ScreenY(40));
    // The release comes first to show that it does not fill: only the green texel is there.
    fill.Press(HOTAREA_RELEASE, host.mouseX, host.mouseY);
    EXPECT_EQ(rig.PaintedCount(), 1);
    fill.Press(HOTAREA_PRESS, host.mouseX, host.mouseY);
    EXPECT_EQ(rig.At(40, 40), kToolRed);
    EXPECT_EQ(rig.PaintedCount(), 4096);
    // The swap exchanges the canvas with the picture kept before the fill, so one call undoes and
    // the next one redoes.
    rig.canvas->SwapUndo();  // the editor's undo
    EXPECT_EQ(rig.Painted(), std::vector<std::string>{"3,3"});
    rig.canvas->SwapUndo();  // and again: redone
    EXPECT_EQ(rig.PaintedCount(), 4096);
}

TEST(PaintToolOptions, SizeWindowsAndTheFillsMessage)
{
    CanvasRig rig;
    FakeHost host(rig.canvas);
    PaintPenTool pen(host);
    PaintEraserTool eraser(host);
    PaintLineTool line(host);
    PaintSquareTool square(host);
    PaintCircleTool circle(host);
    PaintFillTool fill(host);
    for (PaintTool* t : std::vector<PaintTool*>{&pen, &eraser, &line, &square, &circle, &fill})
        t->OpenOptions();
    EXPECT_EQ(host.sizeWindows, (std::vector<std::string>{"PrPaintPenTool", "PrPaintEraserTool", "PrPaintLineTool",
                                                           "PrPaintSquareTool", "PrPaintCircleTool"}));
    // The fill has no size window: it is missing from the list above and shows its message
    // instead, once.
    EXPECT_EQ(host.messages, std::vector<int>{PaintTool::kTextNoOptions});
}

TEST(PaintToolOptions, CancelKeepsTheOldSize)
{
    CanvasRig rig;
    FakeHost host(rig.canvas);
    PaintPenTool pen(host);
    pen.SetSize(PAINT_BRUSH_SMALL);
    pen.RememberSize();
    pen.SetSize(PAINT_BRUSH_LARGE);
    pen.RestoreSize();
    EXPECT_EQ(pen.GetSize(), PAINT_BRUSH_SMALL);
    // Sizes outside the known ones are ignored, not clamped, so the restored small size stays.
    pen.SetSize(3);
    pen.SetSize(-1);
    EXPECT_EQ(pen.GetSize(), PAINT_BRUSH_SMALL);
}

TEST(PaintToolOptions, WithoutCanvasNothingHappens)
{
    FakeHost host(nullptr);
    PaintPenTool pen(host);
    PaintFillTool fill(host);
    PaintCircleTool circle(host);
    host.held = true;
    for (PaintTool* t : std::vector<PaintTool*>{&pen, &fill, &circle}) {
        t->Press(HOTAREA_PRESS, host.mouseX, host.mouseY);
        t->Draw();
    }
    // Nothing is compared: the test passes when Press and Draw return although GetCanvas gives
    // null and the button is held.
    SUCCEED();
}

} // namespace

namespace {

// A press and its release handed over together at the end of one frame,
// the pointer already elsewhere: every tool works from the events' own
// points, as if a frame had been drawn between them. Before, the shapes
// took the pointer of the frame's end as the press point and left a dot,
// and a click of the pen painted nothing.
TEST(PaintToolOneFrame, APressAndReleaseInOneFrameDrawFromThePressToTheRelease)
{
    struct Case {
        const char* tool;
        std::vector<int> box;
        int painted;
    } cases[] = {
        {"line", {10, 20, 30, 20}, 21},
        {"square", {10, 20, 30, 30}, 2 * 21 + 2 * 9},
        {"pen", {10, 20, 30, 20}, 21},
        {"eraser", {64, 64, -1, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        CanvasRig rig;
        FakeHost host(rig.canvas);
        PaintLineTool line(host);
        PaintSquareTool square(host);
        PaintPenTool pen(host);
        PaintEraserTool eraser(host);
        // The casts give all branches one type; pointers to four different tool classes have no
        // common type in a conditional expression.
        PaintTool* tool = std::string(c.tool) == "line"     ? static_cast<PaintTool*>(&line)
                          : std::string(c.tool) == "square" ? static_cast<PaintTool*>(&square)
                          : std::string(c.tool) == "pen"    ? static_cast<PaintTool*>(&pen)
                                                            : static_cast<PaintTool*>(&eraser);
        const bool square_ = tool == &square;
        // Far from both event points, so a tool that asked the host for the pointer would paint
        // outside the expected box.
        host.MoveTo(ScreenX(50), ScreenY(50));
        tool->Press(HOTAREA_PRESS, ScreenX(10), ScreenY(20));
        tool->Press(HOTAREA_RELEASE, ScreenX(30), ScreenY(square_ ? 30 : 20));
        host.held = false;
        tool->Draw();
        EXPECT_EQ(Box(rig), c.box);
        EXPECT_EQ(rig.PaintedCount(), c.painted);
        // Undo takes the whole shape back.
        if (c.painted) {
            rig.canvas->SwapUndo();
            EXPECT_EQ(rig.PaintedCount(), 0);
        }
    }
}

// A click of the pen (press and release at one point, no frame between)
// leaves its dot; the fill fills from the press's point.
TEST(PaintToolOneFrame, AClickOfThePenLeavesADotAndTheFillFillsWhereItWasPressed)
{
    CanvasRig rig;
    FakeHost host(rig.canvas);
    PaintPenTool pen(host);
    host.MoveTo(ScreenX(40), ScreenY(40));
    pen.Press(HOTAREA_PRESS, ScreenX(7), ScreenY(8));
    pen.Press(HOTAREA_RELEASE, ScreenX(7), ScreenY(8));
    pen.Draw();
    EXPECT_EQ(rig.Painted(), std::vector<std::string>{"7,8"});

    // A green wall in column 32 cuts the canvas in two. The press is on the left and the pointer
    // on the right, so the side that turns red tells which point the fill used.
    CanvasRig walled;
    FakeHost fillHost(walled.canvas);
    PaintFillTool fill(fillHost);
    for (int y = 0; y < 64; ++y)
        walled.canvas->SetPixel(0xFF00FF00u, 32, y);
    fillHost.MoveTo(ScreenX(50), ScreenY(10));
    fill.Press(HOTAREA_PRESS, ScreenX(5), ScreenY(10));
    EXPECT_EQ(walled.At(5, 10), kToolRed);
    EXPECT_NE(walled.At(50, 10), kToolRed) << "the other side of the wall";
}

} // namespace
