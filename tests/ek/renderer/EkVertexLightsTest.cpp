// The packed lights a lit vertex tests: the same answers, four lights at a
// time, as one light at a time, in the chain's order, with the records a
// dark room keeps off vertices left out and too many lights left unpacked;
// and the strengths of the lights that reach a vertex, bit for bit those of
// one light at a time.
#include "ek/render/draw/EkDynamicLight.h"
#include "ek/render/draw/EkVertexLights.h"
#include "ek/scene/lights/EkAffectingLight.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/util/EkArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// One light at a time, as a vertex tested it before the lights were packed.
bool Reaches(const EkAffectingLight& a, const EkCoord3d& p, const EkCoord3d& n)
{
    const EkCoord3d d = a.cameraPos - p;
    return d.Dot(n) > 0.0f && d.LengthSq() < a.rangeSq;
}

// A lit vertex at a random point with a random unit normal, with both also
// as the plain arrays the packed lights read.
struct TestVertex {
    EkCoord3d p, n;
    float pv[3], nv[3];
};

TestVertex RandomVertex(std::mt19937& random, std::uniform_real_distribution<float>& coord)
{
    TestVertex v;
    v.p = EkCoord3d(coord(random), coord(random), coord(random));
    v.n = EkCoord3d(coord(random), coord(random), coord(random));
    v.n = v.n * (1.0f / std::sqrt(v.n.LengthSq()));
    const float pv[3] = {v.p.x, v.p.y, v.p.z}, nv[3] = {v.n.x, v.n.y, v.n.z};
    std::copy(pv, pv + 3, v.pv);
    std::copy(nv, nv + 3, v.nv);
    return v;
}

} // namespace

TEST(EkVertexLightsTest, PackedAnswersMatchOneLightAtATime)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-20.0f, 20.0f), range(0.0f, 30.0f);
    // Chains of every length around a group of four, some records kept off.
    for (int length : {0, 1, 3, 4, 5, 8, 13}) {
        std::vector<EkAffectingLight> records(static_cast<size_t>(length));
        EkAffectingLight* chain = nullptr;
        for (int i = 0; i < length; ++i) {
            EkAffectingLight& a = records[size_t(i)];
            a.next = chain;
            a.cameraPos = EkCoord3d(coord(random), coord(random), coord(random));
            a.rangeSq = range(random) * range(random);
            a.offVertices = i % 5 == 2;
            chain = &a;
        }
        EkArena arena;
        const EkVertexLights* pack = EkVertexLights::Pack(chain, arena);
        ASSERT_NE(pack, nullptr);
        ASSERT_FALSE(pack->unpacked);
        std::vector<const EkAffectingLight*> order;
        for (const EkAffectingLight* a = chain; a; a = a->next)
            if (!a->offVertices)
                order.push_back(a);
        ASSERT_EQ(pack->count, int(order.size())) << length;
        EXPECT_EQ(pack->lanes % 4, 0);
        EXPECT_LT(pack->lanes - pack->count, 4);
        for (int i = 0; i < pack->count; ++i)
            EXPECT_EQ(pack->records[i], order[size_t(i)]) << length;
        // Unit normals, and a light straight on the surface's plane.
        for (int trial = 0; trial < 200; ++trial) {
            const TestVertex v = RandomVertex(random, coord);
            const EkCoord3d &p = v.p, &n = v.n;
            for (int first = 0; first < pack->lanes; first += 4) {
                float f[4];
                const unsigned bits = pack->Strengths(first, v.pv, v.nv, f);
                for (int k = 0; k < 4; ++k) {
                    const int i = first + k;
                    const bool expect = i < pack->count && Reaches(*order[size_t(i)], p, n);
                    EXPECT_EQ((bits >> k & 1u) != 0, expect) << length << " " << i;
                }
            }
        }
    }
}

TEST(EkVertexLightsTest, TooManyLightsForABlockStayUnpacked)
{
    // Four floats a light: a 256-byte block holds sixteen lights' values,
    // and thirty-two pointers; seventeen lights take twenty lanes.
    for (int length : {16, 17}) {
        std::vector<EkAffectingLight> records(static_cast<size_t>(length));
        for (int i = 0; i + 1 < length; ++i)
            records[size_t(i)].next = &records[size_t(i) + 1];
        EkArena arena(256);
        const EkVertexLights* pack = EkVertexLights::Pack(records.data(), arena);
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(pack->unpacked, length > 16) << length;
    }
}

TEST(EkVertexLightsTest, StrengthsAreThoseOfOneLightAtATime)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coord(-20.0f, 20.0f), range(0.5f, 30.0f), share(0.0f, 1.0f);
    // Lights of a limited range fading from an inner range (none, part
    // and all of the range), unlimited ones, and spots, whose bits say
    // that the vertex asks about them one at a time.
    const int kLights = 13;
    std::vector<std::unique_ptr<EkLight>> lights;
    std::vector<EkAffectingLight> records(kLights);
    EkAffectingLight* chain = nullptr;
    for (int i = 0; i < kLights; ++i) {
        lights.push_back(std::make_unique<EkLight>());
        EkLight& l = *lights.back();
        l.range = i % 6 == 5 ? FLT_MAX : range(random);
        l.innerRange = i % 3 == 0 ? 0.0f : (i % 3 == 1 ? l.range * share(random) : l.range);
        l.innerCone = i % 4 == 3 ? 0.5f : 3.1415927f;
        l.outerCone = i % 4 == 3 ? 0.9f : 3.1415927f;
        l.relation.pos = EkCoord3d(coord(random), coord(random), coord(random));
        EkAffectingLight& a = records[size_t(i)];
        a.light = &l;
        a.next = chain;
        a.TakePassValues();
        chain = &a;
    }
    EkArena arena;
    const EkVertexLights* pack = EkVertexLights::Pack(chain, arena);
    ASSERT_FALSE(pack->unpacked);
    ASSERT_EQ(pack->count, kLights);
    int lit = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        const TestVertex v = RandomVertex(random, coord);
        const EkCoord3d &p = v.p, &n = v.n;
        for (int first = 0; first < pack->lanes; first += 4) {
            float f[4];
            const unsigned bits = pack->Strengths(first, v.pv, v.nv, f);
            for (int k = 0; k < 4; ++k) {
                const int i = first + k;
                const bool spot = (pack->spots[first / 4] >> k & 1u) != 0;
                if (i >= pack->count) {
                    EXPECT_EQ(bits >> k & 1u, 0u);
                    EXPECT_FALSE(spot);
                    continue;
                }
                const EkAffectingLight& a = *pack->records[i];
                EXPECT_EQ(spot, a.light->LimitedByCone()) << i;
                if (!(bits >> k & 1u) || spot)
                    continue;
                const EkCoord3d d = a.cameraPos - p;
                float expected = -1.0f;
                ASSERT_TRUE(EkDynamicLightFactor(*a.light, d, d.Dot(n), expected)) << i;
                uint32_t got = 0, want = 0;
                std::memcpy(&got, &f[k], sizeof got);
                std::memcpy(&want, &expected, sizeof want);
                EXPECT_EQ(got, want) << i << ": " << f[k] << " against " << expected;
                ++lit;
            }
        }
    }
    // Enough lit lanes, faded and not, to have said something.
    EXPECT_GT(lit, 2000);
}
