// The camera's fit of a scene view to a turning model: the least distance
// at which every point (and ball) stays inside the view at every pose, as
// the view's own projection sees it, with the margin round it; checked
// against the sphere's closed answer, at the distance found and a hair
// nearer, for a camera on its line and one held off it.
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "voengine/gui/GuiViewFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

struct Seen {
    float across = 0.0f, up = 0.0f;  // shares of the half width and height
    bool behind = false;
};

// Projects every point at every pose from eye looking at the origin (world
// up), as shares of the view's half sizes without the margin.
Seen Project(const std::vector<EkCoord3d>& points, const std::vector<EkMatrixRot>& poses, const EkCoord3d& eye,
             float fov, float w, float h)
{
    const auto dot = [](const EkCoord3d& a, const EkCoord3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const auto cross = [](const EkCoord3d& a, const EkCoord3d& b) {
        return EkCoord3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    };
    const EkCoord3d forward = eye * (-1.0f / std::sqrt(eye.LengthSq()));
    EkCoord3d right = cross(EkCoord3d(0, 1, 0), forward);
    right = right * (1.0f / std::sqrt(right.LengthSq()));
    const EkCoord3d up = cross(forward, right);
    const float tanAcross = std::tan(fov * kPi / 360.0f), tanUp = tanAcross * h / w;
    Seen seen;
    for (const EkMatrixRot& pose : poses)
        for (const EkCoord3d& p : points) {
            const EkCoord3d e = p.Rotate(pose) - eye;
            const float depth = dot(e, forward);
            if (!(depth > 0.0f)) {
                seen.behind = true;
                continue;
            }
            seen.across = std::max(seen.across, std::fabs(dot(e, right)) / depth / tanAcross);
            seen.up = std::max(seen.up, std::fabs(dot(e, up)) / depth / tanUp);
        }
    return seen;
}

std::vector<EkMatrixRot> Turns(int steps, float tilt)
{
    std::vector<EkMatrixRot> poses;
    for (int i = 0; i < steps; ++i) {
        EkAxisRot angles;
        angles.x = tilt;
        angles.y = float(i) * 2.0f * kPi / float(steps);
        EkMatrixRot m;
        m.FromAxisRot(angles);
        poses.push_back(m);
    }
    return poses;
}

// A lopsided model: a long, thin fuselage, wide wings off centre and a tall
// tail, its origin not in its middle.
const std::vector<EkCoord3d> kAircraft = {
    {0.0f, 0.0f, 1.2f},   {0.0f, 0.0f, -0.9f}, {2.1f, 0.05f, 0.3f}, {-1.9f, 0.05f, 0.3f},
    {0.0f, 0.55f, -0.85f}, {0.1f, -0.2f, 0.0f}, {0.4f, 0.1f, 0.9f},  {-0.3f, -0.1f, -0.4f},
};

struct ViewCase {
    const char* name;
    float fov, w, h;
    EkCoord3d base, away;
    float tilt;
};

const ViewCase kViews[] = {
    // The set-up's strip, far wider than high, camera raised a little.
    {"strip", 90.0f, 440.0f, 90.0f, {0, 0, 0}, {0.0f, 0.2f, -1.0f}, 0.0f},
    // The information page's view, twice as wide as high.
    {"information", 90.0f, 256.0f, 128.0f, {0, 0, 0}, {-0.1f, 0.25f, -2.0f}, 0.3f},
    // A view taller than wide, camera raised steeply.
    {"tall", 50.0f, 200.0f, 260.0f, {0, 0, 0}, {0.0f, 0.8f, -1.0f}, 0.0f},
    // The paint room's: a camera held above the line it backs away along.
    {"held above", 90.0f, 260.0f, 114.0f, {0.0f, 0.1f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0.3f},
    {"held aside", 60.0f, 300.0f, 200.0f, {0.4f, -0.2f, 0.0f}, {0.0f, 0.0f, -3.0f}, -0.2f},
};

// At the distance found every point stays inside at every pose and one
// touches the margin; a hair nearer one is out.
TEST(GuiViewFit, TheLeastDistanceKeepsEveryPointInsideAndFillsToTheMargin)
{
    for (const ViewCase& c : kViews) {
        SCOPED_TRACE(c.name);
        const std::vector<EkMatrixRot> poses = Turns(72, c.tilt);
        GuiViewFit fit(c.fov, c.w, c.h);
        for (const EkCoord3d& p : kAircraft)
            fit.AddPoint(p);
        for (const EkMatrixRot& pose : poses)
            fit.AddPose(pose);
        const float d = fit.Distance(c.base, c.away);
        ASSERT_GT(d, 0.0f);
        const EkCoord3d eye = c.base + c.away * d;
        EXPECT_TRUE(fit.Inside(eye));
        EXPECT_FALSE(fit.Inside(c.base + c.away * (d * 0.999f))) << "the least distance";
        const Seen seen = Project(kAircraft, poses, eye, c.fov, c.w, c.h);
        EXPECT_FALSE(seen.behind);
        EXPECT_LE(seen.across, 1.0f / GuiViewFit::kMargin + 1e-4f);
        EXPECT_LE(seen.up, 1.0f / GuiViewFit::kMargin + 1e-4f);
        EXPECT_NEAR(std::max(seen.across, seen.up), 1.0f / GuiViewFit::kMargin, 2e-3f) << "fills to the margin";
    }
}

// A camera on its line is found in one pass; it must agree with the search
// a camera held off its line needs, held off by next to nothing.
TEST(GuiViewFit, TheCameraOnItsLineAgreesWithTheSearch)
{
    for (const ViewCase& c : kViews) {
        SCOPED_TRACE(c.name);
        GuiViewFit fit(c.fov, c.w, c.h);
        for (const EkCoord3d& p : kAircraft)
            fit.AddPoint(p);
        for (const EkMatrixRot& pose : Turns(36, c.tilt))
            fit.AddPose(pose);
        const float onLine = fit.Distance(EkCoord3d(0, 0, 0), c.away);
        const float searched = fit.Distance(c.away * 1e-6f, c.away);
        EXPECT_NEAR(onLine, searched, 1e-4f * onLine);
    }
}

// A model turned every way sweeps the ball of its farthest point: the
// camera stands off radius / sin of the narrower half angle (the margin
// taken off), whichever way it looks, with the ball just touching the view.
TEST(GuiViewFit, AModelTurnedEveryWayStandsOffItsBallsRadiusOverTheSine)
{
    struct Case {
        float fov, w, h;
        EkCoord3d away;
    };
    const Case cases[] = {
        {50.0f, 200.0f, 260.0f, {0.0f, 0.39f, -0.92f}},  // taller than wide: across is narrower
        {90.0f, 440.0f, 90.0f, {1.0f, 0.0f, 0.0f}},      // a strip: up is narrower
        {60.0f, 100.0f, 100.0f, {0.0f, -1.0f, 0.001f}},  // looking straight up
        {175.0f, 100.0f, 100.0f, {0.0f, 0.0f, 1.0f}},    // the widest view there is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fov) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        GuiViewFit fit(c.fov, c.w, c.h);
        for (const EkCoord3d& p : kAircraft)
            fit.AddPoint(p);
        fit.AddPose(Turns(1, 0.5f)[0]);
        float reach = 0.0f;
        for (const EkCoord3d& p : kAircraft)
            reach = std::max(reach, std::sqrt(p.LengthSq()));
        EXPECT_NEAR(fit.Reach(), reach, 1e-5f);
        fit.TurnedEveryWay();
        EXPECT_EQ(fit.CountPoints(), 1u);
        const float narrower = std::atan(std::min(fit.TanAcross(), fit.TanUp()));
        const float d = fit.Distance(EkCoord3d(0, 0, 0), c.away) * std::sqrt(c.away.LengthSq());
        EXPECT_NEAR(d, reach / std::sin(narrower), 1e-4f * d);
        // Every point of the model at any angle lies within the ball: seen
        // at poses the fit never looked at, all inside.
        const EkCoord3d eye = c.away * (d / std::sqrt(c.away.LengthSq()));
        std::vector<EkMatrixRot> poses;
        for (int i = 0; i < 200; ++i) {
            EkAxisRot angles;
            angles.x = float(i) * 0.731f;
            angles.y = float(i) * 1.377f;
            angles.z = float(i) * 0.253f;
            EkMatrixRot m;
            m.FromAxisRot(angles);
            poses.push_back(m);
        }
        const Seen seen = Project(kAircraft, poses, eye, c.fov, c.w, c.h);
        EXPECT_FALSE(seen.behind);
        EXPECT_LE(seen.across, 1.0f);
        EXPECT_LE(seen.up, 1.0f);
    }
}

// A ball off the pivot keeps its radius from each side of the view.
TEST(GuiViewFit, ABallOffThePivotStaysInsideByItsRadius)
{
    GuiViewFit fit(90.0f, 200.0f, 100.0f);
    fit.AddBall(EkCoord3d(0.5f, 0.0f, 0.0f), 0.25f);
    const float d = fit.Distance(EkCoord3d(0, 0, 0), EkCoord3d(0, 0, -1));
    // The right edge of the view, tan 45 / margin, must clear the ball's
    // centre at depth d by its radius measured square to the edge.
    const float t = 1.0f / GuiViewFit::kMargin;
    EXPECT_NEAR((t * d - 0.5f) / std::sqrt(1.0f + t * t), 0.25f, 1e-5f);
    EXPECT_TRUE(fit.Inside(EkCoord3d(0, 0, -d)));
    EXPECT_FALSE(fit.Inside(EkCoord3d(0, 0, -d * 0.999f)));
}

// Nothing to fit, or no line to back away along: no distance.
TEST(GuiViewFit, NothingToFitOrNoLineGivesNoDistance)
{
    GuiViewFit empty(90.0f, 100.0f, 100.0f);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Distance(EkCoord3d(0, 0, 0), EkCoord3d(0, 0, -1)), 0.0f);
    EXPECT_EQ(empty.Reach(), 0.0f);
    empty.TurnedEveryWay();
    EXPECT_TRUE(empty.IsEmpty());
    GuiViewFit one(90.0f, 100.0f, 100.0f);
    one.AddPoint(EkCoord3d(1, 0, 0));
    EXPECT_EQ(one.Distance(EkCoord3d(0, 0, 0), EkCoord3d(0, 0, 0)), 0.0f);
    EXPECT_EQ(one.Distance(EkCoord3d(0, 0, 0), EkCoord3d(NAN, 0, 0)), 0.0f);
    EXPECT_FALSE(one.Inside(EkCoord3d(0, 0, 0))) << "a camera on the pivot looks nowhere";
}

} // namespace
