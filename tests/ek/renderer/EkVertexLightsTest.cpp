// The packed lights a lit vertex tests: the same answers, four lights at a
// time, as one light at a time, in the chain's order, with the records a
// dark room keeps off vertices left out and too many lights left unpacked.
#include "ek/render/draw/EkVertexLights.h"
#include "ek/scene/lights/EkAffectingLight.h"
#include "ek/scene/util/EkArena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// One light at a time, as a vertex tested it before the lights were packed.
bool Reaches(const EkAffectingLight& a, const EkCoord3d& p, const EkCoord3d& n)
{
    const EkCoord3d d = a.cameraPos - p;
    return d.Dot(n) > 0.0f && d.LengthSq() < a.rangeSq;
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
        for (int trial = 0; trial < 200; ++trial) {
            const EkCoord3d p(coord(random), coord(random), coord(random));
            // Unit normals, and a light straight on the surface's plane.
            EkCoord3d n(coord(random), coord(random), coord(random));
            n = n * (1.0f / std::sqrt(n.LengthSq()));
            const float pv[3] = {p.x, p.y, p.z}, nv[3] = {n.x, n.y, n.z};
            for (int first = 0; first < pack->lanes; first += 4) {
                const unsigned bits = pack->Reaching(first, pv, nv);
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
