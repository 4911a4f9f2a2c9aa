// Queries per second of the BSP searches against a brute-force loop over
// the same triangles, in one room of furniture-like boxes on a floor.
#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"

#include "ek/collision/EkBspTree.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhOBB.h"
#include "ek/collision/PhSphere.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Rng {
    uint32_t s = 12345;
    // A linear congruential step that wraps at 32 bits. The low 8 bits are dropped because they
    // are the least random in such a generator, and the 24 left fit a float exactly: s =
    // 0x80000000 gives 0.5, and 1.0 is never reached.
    float Next() // 0..1
    {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// The normal points away from the side the triangle is hit from, so into a box or down through the
// floor; SegmentHits relies on that.
struct Tri {
    EkCoord3d a, b, c, n; // n: unit normal of (b - a) x (c - b)
};

constexpr float kArea = 100.0f;

// Boxes of random size and heading standing on a floor, faces hit from
// outside, as triangles.
std::vector<Tri> MakeScene(int boxes)
{
    Rng rng;
    std::vector<Tri> tris;
    // Puts the corners in the order whose normal agrees with inward. Swapping b and c reverses the
    // normal, hence the second cross product. For the first floor triangle, (50, 0, 0) x (0, 0,
    // 50) is (0, -2500, 0), which already points down, so nothing is swapped.
    auto add = [&](EkCoord3d a, EkCoord3d b, EkCoord3d c, EkCoord3d inward) {
        EkCoord3d n = (b - a).Cross(c - b);
        if (n.Dot(inward) < 0.0f)
            std::swap(b, c);
        n = (b - a).Cross(c - b);
        n.Normalize();
        tris.push_back({a, b, c, n});
    };
    // The floor in 2 x 2 tiles of 50 x 50 units, hit from above.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            // With i = 0 the tile runs from -50 to 0 in x, with i = 1 from 0 to 50; j does the
            // same in z.
            float x0 = -kArea / 2 + i * kArea / 2, z0 = -kArea / 2 + j * kArea / 2, x1 = x0 + kArea / 2,
                  z1 = z0 + kArea / 2;
            EkCoord3d down(0, -1, 0);
            add(EkCoord3d(x0, 0, z0), EkCoord3d(x1, 0, z0), EkCoord3d(x1, 0, z1), down);
            add(EkCoord3d(x0, 0, z0), EkCoord3d(x1, 0, z1), EkCoord3d(x0, 0, z1), down);
        }
    for (int k = 0; k < boxes; ++k) {
        EkCoord3d c(rng.Range(-48, 48), 0, rng.Range(-48, 48));
        EkCoord3d h(rng.Range(0.3f, 1.2f), rng.Range(0.3f, 1.5f), rng.Range(0.3f, 1.2f));
        // The centre is raised by half the height, so the underside lies at y = 0.
        c.y = h.y;
        // Odd boxes are turned about the y axis by up to half a turn; even ones stay parallel to
        // the world axes, giving the tree both kinds of faces.
        float ang = k % 2 ? rng.Range(0, 3.14159f) : 0.0f;
        EkCoord3d ax(std::cos(ang), 0, -std::sin(ang)), ay(0, 1, 0), az(std::sin(ang), 0, std::cos(ang));
        EkCoord3d p[8];
        // The bits of i choose the side on each axis: bit 0 for x, bit 1 for y, bit 2 for z.
        // Corner 5 is at +x, -y, +z.
        for (int i = 0; i < 8; ++i)
            p[i] = c + ax * (i & 1 ? h.x : -h.x) + ay * (i & 2 ? h.y : -h.y) + az * (i & 4 ? h.z : -h.z);
        // Neighbouring corners in a row differ in one bit, so each row walks round its face and
        // the diagonal from first to third corner splits it into two triangles. The rows must keep
        // the order of out: the first holds the corners with bit 0 clear, the -x face.
        const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
        const EkCoord3d out[6] = {ax.Negate(), ax, ay.Negate(), ay, az.Negate(), az};
        for (int f = 0; f < 6; ++f) {
            const int* q = faces[f];
            add(p[q[0]], p[q[1]], p[q[2]], out[f].Negate());
            add(p[q[0]], p[q[2]], p[q[3]], out[f].Negate());
        }
    }
    return tris;
}

// The segment rule of the BSP search for one triangle: crossed from the
// front, the line through start inside all three edge slabs.
bool SegmentHits(const Tri& tr, const EkCoord3d& start, const EkCoord3d& end, float& t)
{
    EkCoord3d dir = end - start;
    if (dir.Dot(tr.n) < 0.0f)
        return false;
    // Distances along the normal: the start must lie on the hit side, at or below zero, and the
    // end at or beyond the plane, with a small tolerance for points on it.
    float d0 = (start - tr.a).Dot(tr.n), d1 = (end - tr.a).Dot(tr.n);
    if (!(d0 <= 1e-6f && d1 >= -1e-6f))
        return false;
    EkCoord3d E1 = tr.b - tr.a, E2 = tr.c - tr.b, w = tr.a - start;
    EkCoord3d c1 = E1.Cross(dir), c2 = E2.Cross(dir), c3 = (E1 + E2).Negate().Cross(dir);
    // Each c is normal to the plane through one edge along the ray. The two products compare that
    // edge and the opposite corner with the start; equal signs mean both lie on one side, so the
    // line passes outside that slab.
    if ((c1.Dot(w) > 0) == (c1.Dot(w + E2) > 0) || (c2.Dot(w) > 0) == (c2.Dot(w + E1 + E2) > 0) ||
        (c3.Dot(w) > 0) == (c3.Dot(w + E1) > 0))
        return false;
    // With d0 = -2 and d1 = 4, t is -2 / -6, a third of the way.
    t = d0 / (d0 - d1);
    return true;
}

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

const char kUsage[] =
    "usage: collision_bench [--boxes N] [--queries N]\n"
    "\n"
    "Times segment, sphere and box queries against the BSP of a room of boxes on a\n"
    "floor (12 triangles a box), against a brute-force loop over the same\n"
    "triangles.\n"
    "  --boxes N     boxes in the room, 1 to 100000 (default 833: 10,000 triangles)\n"
    "  --queries N   queries of each kind, 1 to 10000000 (default 2000)\n"
    "  -h, --help    this text\n"
    "Exit status: 0 done, 2 bad command line.\n";

} // namespace

int main(int argc, char** argv)
{
    // 833 boxes of 12 triangles and the 8 of the floor make 10,004.
    int boxes = 833, queries = 2000;
    cli::CommandLine cl(argc, argv, "collision_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--boxes"))
            cl.Int(&boxes, 1, 100000);
        else if (cl.Is("--queries"))
            cl.Int(&queries, 1, 10000000);
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);
    std::vector<Tri> tris = MakeScene(boxes);

    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    EkMaterial mp;
    EkMaterial* mat = mp.AddToWorld(world);
    EkRoom* room = world->CreateRoom();
    EkMesh mesh;
    // Each triangle brings its own three vertices, shared with no other, which is why polygon i
    // can use indices 3i to 3i + 2 below.
    for (const Tri& t : tris)
        for (const EkCoord3d* p : {&t.a, &t.b, &t.c}) {
            EkVertex v(p->x, p->y, p->z);
            mesh.AddVertex(v);
        }
    for (int i = 0; i < int(tris.size()); ++i) {
        EkPolygon p(3 * i, 3 * i + 1, 3 * i + 2, mat);
        mesh.AddPolygon(p);
    }
    EkObject o;
    o.SetMesh(mesh.AddToWorld(world));
    // Marked static and put into the room before CreateStaticBsp builds the tree from it.
    o.isStatic = true;
    o.AddToRoom(room);

    auto t0 = Clock::now();
    room->CreateStaticBsp();
    auto t1 = Clock::now();
    printf("room of %zu triangles, static BSP built in %.2f s\n", tris.size(), Seconds(t0, t1));

    Rng rng;
    // A generator of its own keeps the queries the same whatever the number of boxes. They are
    // drawn before the clocks start, so both methods face equal input and drawing costs neither
    // any time.
    rng.s = 777;
    std::vector<EkCoord3d> starts, ends, centres;
    for (int i = 0; i < queries; ++i) {
        EkCoord3d s(rng.Range(-49, 49), rng.Range(0.1f, 3), rng.Range(-49, 49));
        EkCoord3d d(rng.Range(-1, 1), rng.Range(-0.5f, 0.3f), rng.Range(-1, 1));
        float len = std::sqrt(d.LengthSq());
        // Scales the segment to 6 units; a zero direction stays zero instead of being divided by
        // its length.
        d = d * (len > 0 ? 6.0f / len : 0.0f);
        starts.push_back(s);
        ends.push_back(s + d);
        centres.push_back(EkCoord3d(rng.Range(-49, 49), rng.Range(0.2f, 2.5f), rng.Range(-49, 49)));
    }

    // Segments.
    int bspHits = 0, bruteHits = 0, disagree = 0;
    // -1 stands for no hit and is told from a real hit by the >= 0 test in the brute-force loop.
    std::vector<float> bspT(static_cast<size_t>(queries), -1.0f);
    auto a = Clock::now();
    for (int i = 0; i < queries; ++i) {
        PhLine l;
        l.room = room;
        l.start = starts[size_t(i)];
        l.end = ends[size_t(i)];
        if (l.GetBspCollision()) {
            ++bspHits;
            bspT[size_t(i)] = l.t;
        }
    }
    auto b = Clock::now();
    for (int i = 0; i < queries; ++i) {
        // Any value above 1 lies beyond the end of the segment, so 2 means nothing found yet. The
        // smallest t wins, as the nearest hit is wanted.
        float best = 2.0f, t;
        for (const Tri& tr : tris)
            if (SegmentHits(tr, starts[size_t(i)], ends[size_t(i)], t) && t < best)
                best = t;
        bool hit = best <= 1.0f;
        bruteHits += hit;
        // Counts a query found by one method alone, or one where the hits lie more than 1e-4 of
        // the segment apart, 0.0006 units at a length of 6.
        if (hit != (bspT[size_t(i)] >= 0.0f) || (hit && std::fabs(best - bspT[size_t(i)]) > 1e-4f))
            ++disagree;
    }
    auto c = Clock::now();
    printf("segments: BSP %10.0f /s   brute force %10.0f /s   (%d vs %d hits, %d disagree)\n",
           queries / Seconds(a, b), queries / Seconds(b, c), bspHits, bruteHits, disagree);

    // Spheres: the triangles touched (distinct, pieces of split triangles
    // are recorded once per node).
    long bspTouched = 0, bruteTouched = 0;
    std::vector<size_t> bspCounts(static_cast<size_t>(queries));
    a = Clock::now();
    for (int i = 0; i < queries; ++i) {
        PhSphere s;
        s.room = room;
        s.centre = centres[size_t(i)];
        s.radius = 0.7f;
        s.GetBspCollision();
        // Building this set falls inside the timed stretch, so the BSP rate includes the cost of
        // removing duplicates.
        std::set<const void*> distinct;
        for (PhCollidedPoly* p = s.GetPolyList()->head; p; p = p->GetNext())
            distinct.insert(p->polygon);
        bspCounts[size_t(i)] = distinct.size();
        bspTouched += long(distinct.size());
    }
    b = Clock::now();
    disagree = 0;
    for (int i = 0; i < queries; ++i) {
        // No room is set, since this loop tests single triangles and never searches the tree.
        PhSphere s;
        s.centre = centres[size_t(i)];
        s.radius = 0.7f;
        size_t n = 0;
        for (const Tri& tr : tris)
            n += s.GetCollision(tr.a, tr.b, tr.c, tr.n);
        bruteTouched += long(n);
        // The numbers of triangles are compared, not which ones they are.
        disagree += n != bspCounts[size_t(i)];
    }
    c = Clock::now();
    printf("spheres:  BSP %10.0f /s   brute force %10.0f /s   (%ld vs %ld triangles, %d disagree)\n",
           queries / Seconds(a, b), queries / Seconds(b, c), bspTouched, bruteTouched, disagree);

    // Oriented boxes.
    bspTouched = bruteTouched = 0;
    // The box depends on i alone, so both loops get identical ones. The turn grows by 0.37 per
    // query and the tilt cycles through seven steps: i = 10 gives 3.7 and 0.3.
    auto makeBox = [&](int i) {
        PhOBB box;
        box.room = room;
        box.centre = centres[size_t(i)];
        box.extents = EkCoord3d(0.6f, 0.4f, 0.8f);
        box.axes.RotateByYAxis(float(i) * 0.37f);
        box.axes.RotateByXAxis(float(i % 7) * 0.1f);
        return box;
    };
    a = Clock::now();
    for (int i = 0; i < queries; ++i) {
        PhOBB box = makeBox(i);
        box.GetBspCollision();
        std::set<const void*> distinct;
        for (PhCollidedPoly* p = box.GetPolyList()->head; p; p = p->GetNext())
            distinct.insert(p->polygon);
        bspCounts[size_t(i)] = distinct.size();
        bspTouched += long(distinct.size());
    }
    b = Clock::now();
    disagree = 0;
    for (int i = 0; i < queries; ++i) {
        PhOBB box = makeBox(i);
        size_t n = 0;
        for (const Tri& tr : tris) {
            // Both edges start at a, so F - E1 is the third edge, from b to c. The cross product
            // points the same way as tr.n but is not of unit length.
            EkCoord3d E1 = tr.b - tr.a, F = tr.c - tr.a;
            n += box.TriangleOverlap(tr.a, E1, F, F - E1, E1.Cross(F));
        }
        bruteTouched += long(n);
        disagree += n != bspCounts[size_t(i)];
    }
    c = Clock::now();
    printf("boxes:    BSP %10.0f /s   brute force %10.0f /s   (%ld vs %ld triangles, %d disagree)\n",
           queries / Seconds(a, b), queries / Seconds(b, c), bspTouched, bruteTouched, disagree);
    // Disagreements show up in the printed counts, not in the exit status.
    return 0;
}
