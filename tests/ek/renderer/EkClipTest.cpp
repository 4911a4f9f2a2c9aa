// The polygon clip chain: distance clip, viewport rectangle, portal
// outlines built by a shape builder, the polygon counter and the x-ray link.
#include "RendererTestUtil.h"

#include "ek/render/clip/EkClippingShape.h"
#include "ek/render/camera/EkPolyCounter.h"
#include "ek/render/clip/EkShapeBuilder.h"
#include "ek/render/camera/EkXRay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace ekrtest;

namespace {

// Gives each test a camera with near 1 and far 100 on a 640 x 480 window, and a sink that collects
// what a clipper hands on. A test links only the clippers it needs by setting their next pointers.
class EkClipTest : public ::testing::Test {
protected:
    RecScreen screen{640, 480};
    EkCamera cam;
    Sink sink;

    void SetUp() override
    {
        SetUpCamera(cam, &screen, 640, 480, 1.0f, 100.0f);
        Prepare(cam);
    }
};

TEST_F(EkClipTest, TriangleBetweenNearAndFarPassesWholeAndProjected)
{
    // The sink takes the place of the rest of the chain, so the test sees what the distance clip
    // alone produces.
    cam.distClip->next = &sink;
    EkPolyVertex a = V(0, 0, 10), b = V(2, 0, 10), c = V(0, 2, 20);
    cam.distClip->ProcessPoly(a, b, c, 0);
    ASSERT_EQ(sink.tris.size(), 1u);
    const GtVertex& pa = sink.tris[0][0].gt;
    const GtVertex& pb = sink.tris[0][1].gt;
    const GtVertex& pc = sink.tris[0][2].gt;
    // focal 320, near 1: x' = 320 x / z + 320, y' = 240 - 320 y / z.
    EXPECT_FLOAT_EQ(pa.x, 320.0f);
    EXPECT_FLOAT_EQ(pb.x, 320.0f + 64.0f);
    EXPECT_FLOAT_EQ(pc.y, 240.0f - 32.0f);
    EXPECT_FLOAT_EQ(pa.w, 0.1f);
    EXPECT_FLOAT_EQ(pc.w, 0.05f);
    EXPECT_TRUE(pa.projected && pb.projected && pc.projected);
    // Colours are stored multiplied by w, so a full red at w 0.1 is kept as 0.1.
    EXPECT_FLOAT_EQ(pa.rw, 0.1f); // colour times w
}

TEST_F(EkClipTest, FarPlaneSplitKeepsWindingAndCutsAtFar)
{
    cam.distClip->next = &sink;
    EkPolyVertex a = V(-5, -5, 50), b = V(5, -5, 50), c = V(0, 5, 150);
    // Copies are projected to learn the winding of the uncut triangle, while a, b and c go into
    // the clip unprojected.
    EkPolyVertex pa = a, pb = b, pc = c;
    pa.Project(&cam);
    pb.Project(&cam);
    pc.Project(&cam);
    const float sign = ScreenArea(pa.gt, pb.gt, pc.gt) > 0 ? 1.0f : -1.0f;
    cam.distClip->ProcessPoly(a, b, c, 0);
    // Cutting off the one corner beyond far leaves four corners, which are handed on as two
    // triangles.
    ASSERT_EQ(sink.tris.size(), 2u);
    for (auto& t : sink.tris) {
        for (auto& v : t)
            EXPECT_LE(v.z, 100.0f + 1e-4f);
        EXPECT_GT(ScreenArea(t[0].gt, t[1].gt, t[2].gt) * sign, 0.0f);
    }
}

TEST_F(EkClipTest, SharedSideCrossingNearGetsIdenticalPoints)
{
    cam.distClip->next = &sink;
    // The side p-q crosses the near plane; the two triangles run it in
    // opposite directions.
    EkPolyVertex p = V(1, 1, 0.5f), q = V(-1, 2, 4), r = V(3, -1, 5), s = V(-3, -2, 6);
    // Both passes start from fresh copies of the same corners, so a difference could only come
    // from the direction in which the side is run.
    EkPolyVertex a1 = p, b1 = q, c1 = r;
    EkPolyVertex a2 = q, b2 = p, c2 = s;
    cam.distClip->ProcessPoly(a1, b1, c1, 0);
    // Marks where the output of the first triangle ends in the shared sink.
    const size_t first = sink.tris.size();
    cam.distClip->ProcessPoly(a2, b2, c2, 0);
    // Collects the corners that lie exactly on the near plane; the cut sets z to the plane itself,
    // so no tolerance is needed.
    auto onNear = [](const std::vector<std::array<EkPolyVertex, 3>>& tris, size_t from, size_t to) {
        std::vector<EkPolyVertex> out;
        for (size_t i = from; i < to; ++i)
            for (auto& v : tris[i])
                if (v.z == 1.0f)
                    out.push_back(v);
        return out;
    };
    // On the shared side, z = near: find the crossing of each pass lying on p-q.
    auto onSide = [&](const std::vector<EkPolyVertex>& vs) {
        for (const EkPolyVertex& v : vs) {
            // p + (q - p) t with t from the z value.
            const float t = (1.0f - 0.5f) / (4.0f - 0.5f);
            if (std::fabs(v.x - (1.0f + (-2.0f) * t)) < 1e-4f && std::fabs(v.y - (1.0f + 1.0f * t)) < 1e-4f)
                return v;
        }
        ADD_FAILURE() << "no crossing on the shared side";
        return EkPolyVertex();
    };
    EkPolyVertex x1 = onSide(onNear(sink.tris, 0, first));
    EkPolyVertex x2 = onSide(onNear(sink.tris, first, sink.tris.size()));
    // Compared for exact equality: if the two crossings differed in the last bit, a gap could open
    // between neighbouring triangles.
    EXPECT_EQ(x1.x, x2.x);
    EXPECT_EQ(x1.y, x2.y);
    EXPECT_EQ(x1.gt.x, x2.gt.x);
    EXPECT_EQ(x1.gt.y, x2.gt.y);
    EXPECT_EQ(x1.gt.w, 1.0f);
}

TEST_F(EkClipTest, BackdropsEnterAtTheNearStepAndAreNotCutByFar)
{
    cam.distClip->next = &sink;
    EkPolyVertex a = V(-50, -50, 500), b = V(50, -50, 500), c = V(0, 50, 500);
    // Step 1 takes the triangle at z 500 through uncut although far is 100; the same corners with
    // step 0 below give nothing.
    cam.distClip->ProcessPoly(a, b, c, 1);
    ASSERT_EQ(sink.tris.size(), 1u);
    EXPECT_FLOAT_EQ(sink.tris[0][0].z, 500.0f);
    EkPolyVertex d = V(-50, -50, 500), e = V(50, -50, 500), f = V(0, 50, 500);
    sink.tris.clear();
    cam.distClip->ProcessPoly(d, e, f, 0);
    EXPECT_TRUE(sink.tris.empty());
}

TEST_F(EkClipTest, DistanceClipDiscardTable)
{
    struct Case {
        float z1, z2, z3;
        // A triangle is discarded only when its three corners lie past the same plane. Corners
        // exactly at 1 and 100 count as inside.
        bool discard;
    } cases[] = {{101, 200, 150, true}, {0.5f, 0.2f, 0.9f, true}, {0.5f, 50, 150, false}, {1, 100, 50, false}};
    for (const Case& k : cases) {
        EkPolyVertex a = V(0, 0, k.z1), b = V(1, 0, k.z2), c = V(0, 1, k.z3);
        EXPECT_EQ(cam.distClip->DiscardPoly(a, b, c), k.discard) << k.z1 << " " << k.z2 << " " << k.z3;
    }
}

// Whether the chain would hand nothing of a triangle on, asked before the
// triangle is lit: never yes for a triangle the chain hands on, yes at once
// past a plane or an edge. With a scale of exactly 320 and near 1, at z 4
// the window's edges x' 0 and 640 lie at x -4 and 4, y' 0 and 480 at y 3
// and -3, so the cases sit on the edges themselves and one step past.
TEST_F(EkClipTest, WholeDropsAreWhatTheChainCutsAwayWholly)
{
    // Set by hand because a scale worked out through a tangent may be off in the last bits, and
    // the cases need x = 4 at z 4 to land exactly on 640.
    cam.projScale = 320.0f;
    // The nearest float on the outer side of each plane, the smallest step that has to count as
    // outside.
    const float nearIn = std::nextafter(1.0f, 0.0f), farOut = std::nextafter(100.0f, 200.0f);
    // Under a tenth of a pixel past each edge.
    const float leftOut = -4.0f - 1.0f / 1024, rightOut = 4.0f + 1.0f / 1024;
    const float topOut = 3.0f + 1.0f / 1024, bottomOut = -3.0f - 1.0f / 1024;
    // How the chain is linked: with the camera's window, with no window clip at all, or with the
    // clip on a separate copy of the window and the outlined flag set.
    enum Chain { kWindow, kNoWindow, kOutlinedOtherWindow };
    struct Case {
        EkCoord3d a, b, c;
        int step;
        Chain chain;
        // A yes must mean that the chain hands nothing on, but a no promises nothing. The rows
        // marked "not caught" are no here, and still come out empty below.
        bool drops;  // asked before lighting
        bool handed; // what the chain does
        const char* what;
    } cases[] = {
        {{-1, -1, 1}, {1, -1, 1}, {0, 1, 1}, 0, kWindow, false, true, "on the near plane"},
        {{-1, -1, nearIn}, {1, -1, nearIn}, {0, 1, nearIn}, 0, kWindow, true, false, "just nearer than near"},
        {{-1, -1, nearIn}, {1, -1, nearIn}, {0, 1, 2}, 0, kWindow, false, true, "one corner past near"},
        {{-1, -1, 100}, {1, -1, 100}, {0, 1, 100}, 0, kWindow, false, true, "on the far plane"},
        {{-1, -1, farOut}, {1, -1, farOut}, {0, 1, farOut}, 0, kWindow, true, false, "just beyond far"},
        {{-1, -1, farOut}, {1, -1, farOut}, {0, 1, farOut}, 1, kWindow, false, true, "a backdrop beyond far"},
        {{-1, -1, farOut}, {1, -1, farOut}, {0, 1, 50}, 0, kWindow, false, true, "one corner inside far"},
        {{-4, 0, 4}, {-6, 0, 4}, {-6, 1, 4}, 0, kWindow, false, true, "a corner on the left edge"},
        {{leftOut, 0, 4}, {-6, 0, 4}, {-6, 1, 4}, 0, kWindow, true, false, "just past the left edge"},
        {{4, 0, 4}, {6, 0, 4}, {6, 1, 4}, 0, kWindow, false, true, "a corner on the right edge"},
        {{rightOut, 0, 4}, {6, 0, 4}, {6, 1, 4}, 0, kWindow, true, false, "just past the right edge"},
        {{0, 3, 4}, {0, 6, 4}, {1, 6, 4}, 0, kWindow, false, true, "a corner on the top edge"},
        {{0, topOut, 4}, {0, 6, 4}, {1, 6, 4}, 0, kWindow, true, false, "just past the top edge"},
        {{0, -3, 4}, {0, -6, 4}, {1, -6, 4}, 0, kWindow, false, true, "a corner on the bottom edge"},
        {{0, bottomOut, 4}, {0, -6, 4}, {1, -6, 4}, 0, kWindow, true, false, "just past the bottom edge"},
        {{-4, 3, 4}, {-6, 3, 4}, {-4, 5, 4}, 0, kWindow, false, true, "a corner on the top left corner"},
        {{leftOut, 0, 4}, {-6, 0, 4}, {-6, 1, 4}, 1, kWindow, true, false, "a backdrop past the left edge"},
        {{-40, 0, 4}, {-40, 1, 4}, {-41, 0, 0.5f}, 0, kWindow, false, false,
         "past the left edge with a corner past near: not caught"},
        {{-6, 4, 4}, {-3.5f, 4, 4}, {-6, 1, 4}, 0, kWindow, false, false,
         "outside the top left corner, past two edges together: not caught"},
        {{leftOut, 0, 4}, {-6, 0, 4}, {-6, 1, 4}, 0, kNoWindow, false, true, "no window in the chain"},
        {{leftOut, 0, 4}, {-6, 0, 4}, {-6, 1, 4}, 0, kOutlinedOtherWindow, false, false,
         "outlined, the chain's window not the camera's"},
    };
    // Holds the same values as the camera's window and differs only in being another object.
    EkClipWnd other = cam.window;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        sink.tris.clear();
        cam.clipRect->SetRect(k.chain == kOutlinedOtherWindow ? &other : &cam.window);
        // Leaving the rectangle out sends triangles from the distance clip straight to the sink,
        // so nothing is cut at the window edges.
        cam.distClip->next = k.chain == kNoWindow ? static_cast<EkPolyProcess*>(&sink) : cam.clipRect;
        cam.clipRect->next = &sink;
        const EkCoord3d corners[3] = {k.a, k.b, k.c};
        // Asked with plain corners before ProcessPoly runs, as a caller would do to spare itself
        // the lighting.
        EXPECT_EQ(cam.distClip->DropsWhole(corners, k.step, k.chain == kOutlinedOtherWindow), k.drops);
        EkPolyVertex a = V(k.a.x, k.a.y, k.a.z), b = V(k.b.x, k.b.y, k.b.z), c = V(k.c.x, k.c.y, k.c.z);
        cam.distClip->ProcessPoly(a, b, c, k.step);
        EXPECT_EQ(!sink.tris.empty(), k.handed);
    }
    // The rectangle may still point at the local copy, which ends with this function while the
    // camera lives on.
    cam.clipRect->SetRect(&cam.window);
}

TEST_F(EkClipTest, RectangleLeavesATriangleOnTheEdgeAndCutsOneAcrossIt)
{
    cam.clipRect->next = &sink;
    // Two corners lie on x = 0, which counts as inside, so the triangle goes on in one piece.
    EkPolyVertex a = S(0, 10), b = S(100, 10), c = S(0, 200);
    cam.clipRect->ProcessPoly(a, b, c, 0);
    ASSERT_EQ(sink.tris.size(), 1u);
    EXPECT_EQ(sink.tris[0][0].gt.x, 0.0f);

    sink.tris.clear();
    EkPolyVertex d = S(600, 100), e = S(700, 200), f = S(600, 300);
    cam.clipRect->ProcessPoly(d, e, f, 0);
    ASSERT_FALSE(sink.tris.empty());
    float area = 0;
    for (auto& t : sink.tris) {
        for (auto& v : t) {
            EXPECT_LE(v.gt.x, 640.0f);
            EXPECT_GE(v.gt.x, 600.0f);
        }
        // The areas are added with their signs, so a piece with reversed winding would lower the
        // sum and fail the check.
        area += ScreenArea(t[0].gt, t[1].gt, t[2].gt);
    }
    // The triangle is 200 high at x 600 and 120 high at x 640, so the part kept has the area 40 *
    // 160 = 6400.
    EXPECT_NEAR(area, 40.0f * (200 + 120) / 2, 1.0f) << "the trapezoid left of x1";

    EkPolyVertex g = S(-10, 10), h = S(-20, 10), i = S(-5, 30);
    // All three corners are left of x 0, so the triangle can be dropped without being cut.
    EXPECT_TRUE(cam.clipRect->DiscardPoly(g, h, i));
    EXPECT_FALSE(cam.clipRect->DiscardPoly(a, b, c));
}

// A triangle with a corner exactly on a window edge goes on whole and
// untouched; the first value past the edge is cut back onto it.
TEST_F(EkClipTest, RectangleKeepsACornerOnAnEdgeAndCutsOneJustPast)
{
    cam.clipRect->next = &sink;
    struct Case {
        const char* edge;
        float x, y;     // the corner that moves
        bool alongX;    // the coordinate the edge limits
        float limit;
        bool inside;    // whole and untouched, or cut
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"left", 0.0f, 240.0f, true, 0.0f, true},
        {"left", std::nextafter(0.0f, -inf), 240.0f, true, 0.0f, false},
        {"right", 640.0f, 240.0f, true, 640.0f, true},
        {"right", std::nextafter(640.0f, inf), 240.0f, true, 640.0f, false},
        {"top", 320.0f, 0.0f, false, 0.0f, true},
        {"top", 320.0f, std::nextafter(0.0f, -inf), false, 0.0f, false},
        {"bottom", 320.0f, 480.0f, false, 480.0f, true},
        {"bottom", 320.0f, std::nextafter(480.0f, inf), false, 480.0f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.edge) + (k.inside ? " on the edge" : " just past"));
        sink.tris.clear();
        // The other two corners are well inside the window, so only the moving corner can cause a
        // cut.
        EkPolyVertex a = S(k.x, k.y), b = S(300.0f, 200.0f), c = S(340.0f, 260.0f);
        cam.clipRect->ProcessPoly(a, b, c, 0);
        ASSERT_FALSE(sink.tris.empty());
        if (k.inside) {
            ASSERT_EQ(sink.tris.size(), 1u);
            // Exact equality shows that a corner on the edge was passed through and not worked out
            // anew.
            EXPECT_EQ(sink.tris[0][0].gt.x, k.x);
            EXPECT_EQ(sink.tris[0][0].gt.y, k.y);
            EXPECT_EQ(sink.tris[0][1].gt.x, 300.0f);
            EXPECT_EQ(sink.tris[0][2].gt.y, 260.0f);
            continue;
        }
        bool onEdge = false;
        for (auto& t : sink.tris) {
            for (auto& v : t) {
                const float value = k.alongX ? v.gt.x : v.gt.y;
                // The corner that was put in must not come out again, even though it lies only one
                // float step from the edge.
                EXPECT_NE(value, k.alongX ? k.x : k.y) << "the outside corner is gone";
                // New corners have to sit exactly on the limit, so this compares without
                // tolerance.
                onEdge = onEdge || value == k.limit;
            }
        }
        EXPECT_TRUE(onEdge) << "the cut lies on the edge";
    }
}

// The same at the near (1) and far (100) planes: a corner on the plane is
// projected uncut, one just past it is cut onto the plane.
TEST_F(EkClipTest, DistanceClipKeepsACornerOnAPlaneAndCutsOneJustPast)
{
    cam.distClip->next = &sink;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float z, plane;
        bool inside;
    };
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {std::nextafter(1.0f, 0.0f), 1.0f, false},
        {100.0f, 100.0f, true},
        {std::nextafter(100.0f, inf), 100.0f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "corner at z " << k.z);
        sink.tris.clear();
        // Two corners stay at z 10, far from both planes, so the one at the tested depth alone
        // decides the result.
        EkPolyVertex a = V(0.0f, 0.0f, k.z), b = V(1.0f, 0.0f, 10.0f), c = V(0.0f, 1.0f, 10.0f);
        cam.distClip->ProcessPoly(a, b, c, 0);
        ASSERT_FALSE(sink.tris.empty());
        if (k.inside) {
            ASSERT_EQ(sink.tris.size(), 1u);
            EXPECT_EQ(sink.tris[0][0].z, k.z);
            // The clip also projects the triangles that it does not cut, because the links after
            // it work on screen points.
            EXPECT_TRUE(sink.tris[0][0].gt.projected && sink.tris[0][1].gt.projected && sink.tris[0][2].gt.projected);
            continue;
        }
        bool onPlane = false;
        for (auto& t : sink.tris) {
            for (auto& v : t) {
                EXPECT_NE(v.z, k.z) << "the outside corner is gone";
                EXPECT_TRUE(v.gt.projected);
                // One corner exactly at the plane's own depth is enough to show that the cut was
                // made there and not near it.
                onPlane = onPlane || v.z == k.plane;
            }
        }
        EXPECT_TRUE(onPlane) << "the cut lies on the plane";
    }
}

TEST_F(EkClipTest, RectanglePlanesTestPointsAndSpheres)
{
    // fov 90 on a 4:3 window: the side planes are x = +-z, top and bottom
    // y = +-0.75 z.
    EXPECT_EQ(cam.clipRect->IsPointVisible(EkCoord3d(0, 0, 5)), 1);
    EXPECT_EQ(cam.clipRect->IsPointVisible(EkCoord3d(4.9f, 0, 5)), 1);
    EXPECT_EQ(cam.clipRect->IsPointVisible(EkCoord3d(5.1f, 0, 5)), 0);
    // At z 5 the upper limit is 0.75 * 5 = 3.75, so 3.9 is outside, and -3.7 below is still inside
    // the lower one.
    EXPECT_EQ(cam.clipRect->IsPointVisible(EkCoord3d(0, 3.9f, 5)), 0);
    EXPECT_EQ(cam.clipRect->IsPointVisible(EkCoord3d(0, -3.7f, 5)), 1);
    // Distance of (7, 0, 5) from the plane x = z is 2 / sqrt(2).
    EXPECT_EQ(cam.clipRect->IsObjectVisible(EkCoord3d(7, 0, 5), 1.5f), 1);
    EXPECT_EQ(cam.clipRect->IsObjectVisible(EkCoord3d(7, 0, 5), 1.3f), 0);
    // The centre is behind the eye, but the side planes are only about 0.71 away, so the sphere
    // still counts as visible.
    EXPECT_EQ(cam.clipRect->IsObjectVisible(EkCoord3d(0, 0, -1), 1.5f), 1);
}

// Builds a shape from screen triangles as the room pass does: projected
// corners into a builder.
void Build(EkShapeBuilder& builder, const std::vector<std::array<EkCoord3d, 3>>& tris)
{
    // Taken by value, and the corners are made anew for each call, so the caller's list stays as
    // it was.
    for (auto t : tris) {
        EkPolyVertex a = S(t[0].x, t[0].y, t[0].z), b = S(t[1].x, t[1].y, t[1].z), c = S(t[2].x, t[2].y, t[2].z);
        builder.ProcessPoly(a, b, c, 0);
    }
}

// A square of screen corners as two front-facing triangles (the winding
// the room pass hands on for a portal facing the eye).
std::vector<std::array<EkCoord3d, 3>> Square(float x0, float y0, float x1, float y1, float w = 0.5f)
{
    EkCoord3d tl(x0, y0, w), tr(x1, y0, w), br(x1, y1, w), bl(x0, y1, w);
    // The two triangles run their shared diagonal in opposite directions, tl to br and br to tl.
    // The builder can cancel it that way, which leaves the four outer sides as the outline.
    return {{tl, br, tr}, {tl, bl, br}};
}

int PointCount(EkClippingShape* s)
{
    int n = 0;
    // Follows the list from its first point to the null link, so the closing point is counted as
    // well.
    for (EkCSPoint* p = s->GetFirstPoint(); p; p = p->next)
        ++n;
    return n;
}

TEST_F(EkClipTest, SquareOutlineHasFourEdgesAndFivePoints)
{
    EkShapeBuilder builder(&cam);
    Build(builder, Square(200, 100, 400, 300));
    // Six corners were handed in, and the two pairs on the diagonal merged, which leaves four.
    EXPECT_EQ(builder.shape->vertexCount, 4);
    // Finish turns the collected sides into an outline and sets the portal plane from a normal and
    // a point on it, here z = 5. It has to run before the shape is asked or given triangles.
    builder.shape->Finish(EkCoord3d(0, 0, 1), EkCoord3d(0, 0, 5));
    ASSERT_FALSE(builder.shape->IsEmpty());
    // The outline is closed by repeating its first point at the end, so four sides take five
    // points.
    EXPECT_EQ(PointCount(builder.shape), 5);
    EkCSPoint* first = builder.shape->GetFirstPoint();
    EkCSPoint* last = first;
    while (last->next)
        last = last->next;
    EXPECT_EQ(first->x, last->x);
    EXPECT_EQ(first->y, last->y);

    // Camera-space visibility through the outline: the square spans screen
    // x 200..400, y 100..300, i.e. x/z in [-0.375, 0.25], y/z in [-0.1875, 0.4375].
    EkClippingShape* s = builder.shape;
    EXPECT_EQ(s->IsPointVisible(EkCoord3d(0, 0, 10)), 1);
    // 3 / 10 is 0.3, past the right limit of 0.25; the next point, at -0.4, is past the left limit
    // of -0.375.
    EXPECT_EQ(s->IsPointVisible(EkCoord3d(3, 0, 10)), 0);
    EXPECT_EQ(s->IsPointVisible(EkCoord3d(-4, 0, 10)), 0);
    EXPECT_EQ(s->IsPointVisible(EkCoord3d(0, 4, 10)), 1);
    EXPECT_EQ(s->IsPointVisible(EkCoord3d(0, 5, 10)), 0);
    // The portal plane z = 5 (plane test on): points before it are hidden.
    EXPECT_EQ(s->IsPointVisible(EkCoord3d(0, 0, 4)), 0);
    // A sphere at z 4 with radius 0.5 reaches only z 4.5, short of the plane; with radius 2 it
    // reaches past it.
    EXPECT_EQ(s->IsObjectVisible(EkCoord3d(0, 0, 4), 0.5f), 0);
    EXPECT_EQ(s->IsObjectVisible(EkCoord3d(0, 0, 4), 2.0f), 1);
    // With the plane test off, only the sides of the outline decide, and the point before the
    // portal becomes visible.
    s->planeTest = false;
    EXPECT_EQ(s->IsPointVisible(EkCoord3d(0, 0, 4)), 1);
}

TEST_F(EkClipTest, ShapeClipsTrianglesToTheOutline)
{
    EkShapeBuilder builder(&cam);
    Build(builder, Square(200, 100, 400, 300));
    EkClippingShape* s = builder.shape;
    s->Finish(EkCoord3d(0, 0, 1), EkCoord3d(0, 0, 5));
    // Switched off so that the depth of the triangle's corners has no part in the result and only
    // the outline cuts.
    s->planeTest = false;
    s->next = &sink;
    EkPolyVertex a = S(0, 0), b = S(640, 0), c = S(640, 480);
    s->ProcessPoly(a, b, c, 0);
    ASSERT_FALSE(sink.tris.empty());
    float area = 0;
    for (auto& t : sink.tris) {
        for (auto& v : t) {
            EXPECT_GE(v.gt.x, 200.0f - 1e-3f);
            EXPECT_LE(v.gt.x, 400.0f + 1e-3f);
            EXPECT_GE(v.gt.y, 100.0f - 1e-3f);
            EXPECT_LE(v.gt.y, 300.0f + 1e-3f);
        }
        // Absolute areas are added, because only the size of the covered part matters here and not
        // the winding.
        area += std::fabs(ScreenArea(t[0].gt, t[1].gt, t[2].gt));
    }
    // The triangle (0,0)-(640,0)-(640,480) covers the part of the square
    // above its diagonal y = 0.75 x.
    float expected = 0;
    // Adds up the expected area row by row at the pixel centres. A row starts at x = 200 or, from
    // about y 150 down, on the diagonal; the sum is close to 25000, so 150 is a narrow margin.
    for (int y = 100; y < 300; ++y) {
        const float yc = float(y) + 0.5f, xmin = std::fmax(200.0f, yc / 0.75f);
        expected += std::fmax(0.0f, 400.0f - xmin);
    }
    EXPECT_NEAR(area, expected, 150.0f);
}

TEST_F(EkClipTest, OutlinePlaneCutsWhatLiesBeforeTheMirror)
{
    EkShapeBuilder builder(&cam);
    Build(builder, Square(200, 100, 400, 300, 0.2f)); // w 0.2: z = 5
    EkClippingShape* s = builder.shape;
    s->Finish(EkCoord3d(0, 0, 1), EkCoord3d(0, 0, 5));
    // Finish leaves the plane test on, and this test depends on it.
    ASSERT_TRUE(s->planeTest);
    s->next = &sink;
    // With near 1 a w of 0.5 means z 2, before the plane at 5. The second triangle has the same
    // screen corners with w 0.1, so z 10, and lies wholly inside the outline, which is why it
    // passes in one piece.
    EkPolyVertex near1 = S(250, 150, 0.5f), near2 = S(350, 150, 0.5f), near3 = S(300, 250, 0.5f);
    s->ProcessPoly(near1, near2, near3, 0);
    EXPECT_TRUE(sink.tris.empty()) << "nearer than the outline plane";
    EkPolyVertex far1 = S(250, 150, 0.1f), far2 = S(350, 150, 0.1f), far3 = S(300, 250, 0.1f);
    s->ProcessPoly(far1, far2, far3, 0);
    EXPECT_EQ(sink.tris.size(), 1u);
}

TEST_F(EkClipTest, SmallOrOpenOutlinesMakeEmptyShapes)
{
    {
        EkShapeBuilder builder(&cam);
        // A side of 9 gives 81 square pixels, which is too small; a side of 10 in the next block
        // gives 100, which is enough.
        Build(builder, Square(100, 100, 109, 109));
        builder.shape->Finish(EkCoord3d(0, 0, 1), EkCoord3d(0, 0, 5));
        EXPECT_TRUE(builder.shape->IsEmpty()) << "81 square pixels";
        EXPECT_EQ(builder.shape->IsPointVisible(EkCoord3d(0, 0, 10)), 0);
        // An empty shape refuses everything, even a sphere so large that it reaches far around the
        // eye.
        EXPECT_EQ(builder.shape->IsObjectVisible(EkCoord3d(0, 0, 10), 100.0f), 0);
        builder.shape->next = &sink;
        EkPolyVertex a = S(0, 0), b = S(640, 0), c = S(640, 480);
        builder.shape->ProcessPoly(a, b, c, 0);
        EXPECT_TRUE(sink.tris.empty());
    }
    {
        EkShapeBuilder builder(&cam);
        Build(builder, Square(100, 100, 110, 110));
        builder.shape->Finish(EkCoord3d(0, 0, 1), EkCoord3d(0, 0, 5));
        EXPECT_FALSE(builder.shape->IsEmpty()) << "100 square pixels";
    }
    {
        // Back faces (reversed winding) give a negative area: empty.
        EkShapeBuilder builder(&cam);
        auto tris = Square(100, 100, 300, 300);
        // Swapping two corners of each triangle turns its winding round without moving the square.
        for (auto& t : tris)
            std::swap(t[1], t[2]);
        Build(builder, tris);
        builder.shape->Finish(EkCoord3d(0, 0, 1), EkCoord3d(0, 0, 5));
        EXPECT_TRUE(builder.shape->IsEmpty());
    }
    {
        // Corners that merge add no triangle; nothing to walk.
        EkShapeBuilder builder(&cam);
        // The first two corners are the same point, so after merging only two different ones are
        // left, and they enclose nothing.
        Build(builder, {{EkCoord3d(10, 10, 1), EkCoord3d(10, 10, 1), EkCoord3d(50, 50, 1)}});
        builder.shape->Finish(EkCoord3d(0, 0, 1), EkCoord3d(0, 0, 5));
        EXPECT_TRUE(builder.shape->IsEmpty());
    }
}

TEST_F(EkClipTest, OutlineWithRepeatedScreenPointStaysFinite)
{
    // Two outline corners on one pixel position but at different depths:
    // the edge between them has no length.
    EkShapeBuilder builder(&cam);
    // c and d share the pixel (300, 300) but have w 0.5 and 0.2, so they stay two corners, and the
    // outline gets a side without length.
    EkCoord3d a(100, 100, 0.5f), b(300, 100, 0.5f), c(300, 300, 0.5f), d(300, 300, 0.2f), e(100, 300, 0.2f);
    Build(builder, {{a, c, b}, {a, d, c}, {a, e, d}});
    EkClippingShape* s = builder.shape;
    s->Finish(EkCoord3d(0, 0, 1), EkCoord3d(0, 0, 5));
    ASSERT_FALSE(s->IsEmpty());
    for (EkCSPoint* p = s->GetFirstPoint(); p; p = p->next) {
        // Setting up a side divides by its length; for the side from c to d that would give
        // infinite or undefined values and spoil later visibility answers.
        EXPECT_TRUE(std::isfinite(p->a) && std::isfinite(p->b) && std::isfinite(p->c));
        EXPECT_TRUE(std::isfinite(p->eye[0]) && std::isfinite(p->eye[1]) && std::isfinite(p->eye[2]));
    }
    s->planeTest = false;
    // Screen (200, 200) lies inside; (320, 240) to the right of the outline.
    EXPECT_EQ(s->IsPointVisible(EkCoord3d(-3.75f, 1.25f, 10)), 1);
    EXPECT_EQ(s->IsPointVisible(EkCoord3d(0, 0, 10)), 0);
}

TEST_F(EkClipTest, PolygonCounterCountsViewportOverlapOnly)
{
    // Builds an outline between two x positions, sends the whole window through it and returns
    // what reached the counter. An empty outline gives -1, so it cannot be mistaken for a count of
    // 0.
    auto count = [&](float x0, float x1) {
        EkShapeBuilder builder(&cam);
        Build(builder, Square(x0, 100, x1, 300));
        builder.shape->Finish(EkCoord3d(0, 0, 1), EkCoord3d(0, 0, 5));
        if (builder.shape->IsEmpty())
            return -1;
        EkPolyCounter counter;
        builder.shape->next = &counter;
        // These two triangles cover the window exactly, split along its diagonal, so only an
        // outline that overlaps the window can let a piece through.
        EkPolyVertex a = S(0, 0), b = S(640, 0), c = S(640, 480);
        EkPolyVertex d = S(0, 0), e = S(640, 480), f = S(0, 480);
        builder.shape->ProcessPoly(a, b, c, 1);
        builder.shape->ProcessPoly(d, e, f, 1);
        return counter.count;
    };
    EXPECT_GT(count(200, 400), 0);
    // The outline itself is large enough to be valid, but it lies right of x 640, where the
    // window's triangles do not reach.
    EXPECT_EQ(count(700, 800), 0);
    EXPECT_GT(count(600, 800), 0);
}

TEST_F(EkClipTest, XRayOutlinesEachSideClippedAndPassesTheTriangle)
{
    cam.xRay->next = &sink;
    cam.xRay->SetColor(EkColorFltA(1, 0, 0, 1));
    // One corner is outside at x 700, so two of the sides have to be clipped at 640. Three lines
    // are drawn all the same, and the triangle goes on to the sink.
    EkPolyVertex a = S(100, 100), b = S(700, 100), c = S(100, 400);
    cam.xRay->ProcessPoly(a, b, c, 0);
    EXPECT_EQ(sink.tris.size(), 1u);
    ASSERT_EQ(screen.lines.size(), 3u);
    for (auto& l : screen.lines) {
        EXPECT_TRUE(l.withColour);
        EXPECT_EQ(l.colour.r, 1.0f);
        EXPECT_LE(std::fmax(l.a.x, l.b.x), 640.0f);
    }
    // A side wholly left of the window draws nothing.
    screen.lines.clear();
    EkPolyVertex d = S(-50, 100), e = S(-10, 100), f = S(-30, 400);
    cam.xRay->ProcessPoly(d, e, f, 0);
    EXPECT_TRUE(screen.lines.empty());
}

} // namespace
