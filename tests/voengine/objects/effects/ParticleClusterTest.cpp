#include "ParticleKit.h"

#include "platform/sys/Random.h"
#include "voengine/objects/effects/particles/NfParticleSphereBurst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using fxtest::Rooms;
using fxtest::ScriptedRandom;

namespace {

// Counts the particles it starts, in order, and gives each a long life.
class CountingBurst : public NfParticleGenerator {
public:
    void Generate(NfParticle* p) override
    {
        started.push_back(p->index);
        p->position = p->GetCluster()->GetPosition();
        p->position.room = p->GetCluster()->GetPosition().room;
        p->SetLife(10.0f);
        p->accelerated = false;
    }
    std::vector<int> started;
};

struct ClusterFixture : ::testing::Test {
    Rooms rooms;
    NfParticleCluster cluster{nullptr};
    CountingBurst burst;
    void SetUp() override
    {
        cluster.CreateTemplate(rooms.world, nullptr, GT_ALPHA_NONE);
        cluster.SetPosition(rooms.At(rooms.a, EkCoord3d(0, 2, 0)));
        cluster.SetGenerator(&burst);
    }
};

TEST_F(ClusterFixture, SpreadStartsParticlesOneAfterAnother)
{
    cluster.CreateParticles(4);
    cluster.Trigger(1.0f);
    std::vector<float> ages;
    for (NfParticle* p = cluster.GetFirstParticle(); p; p = p->GetNext())
        ages.push_back(p->age);
    EXPECT_EQ(ages, (std::vector<float>{0.0f, -0.25f, -0.5f, -0.75f}));
    // At 0, 0.25, 0.5 and 0.75 s the next one starts.
    const size_t expected[] = {1, 2, 3, 4};
    for (size_t step = 0; step < 4; ++step) {
        ASSERT_TRUE(cluster.Refresh(step == 0 ? 1 : 250)) << step;
        EXPECT_EQ(burst.started.size(), expected[step]) << "after step " << step;
    }
    EXPECT_EQ(burst.started, (std::vector<int>{0, 1, 2, 3})) << "list order, newest first, indices 0..n-1";
}

TEST_F(ClusterFixture, TriggerTwiceKeepsTheFirstSchedule)
{
    cluster.CreateParticles(2);
    cluster.Trigger(1.0f);
    cluster.Trigger(0.0f);
    EXPECT_FLOAT_EQ(cluster.GetFirstParticle()->GetNext()->age, -0.5f);
}

TEST_F(ClusterFixture, ZeroElapsedChangesNothing)
{
    cluster.CreateParticles(3);
    EXPECT_FALSE(cluster.Refresh(10)) << "not triggered yet";
    cluster.Trigger(0.5f);
    EXPECT_TRUE(cluster.Refresh(0));
    EXPECT_TRUE(burst.started.empty());
    EXPECT_FLOAT_EQ(cluster.GetFirstParticle()->age, 0.0f);
    EXPECT_FLOAT_EQ(cluster.GetFirstParticle()->GetNext()->age, -0.5f / 3.0f);
}

TEST_F(ClusterFixture, ActiveFractionLimitsWhoStarts)
{
    struct Case {
        float fraction;
        uint32_t active;
    };
    const Case cases[] = {
        {0.5f, 2},  {1.0f, 5}, {0.0f, 0}, {0.2f, 1}, {0.19f, 0},
        {1.5f, 5},  // above 1: all, never more than exist
        {-0.5f, 0}, // below 0: none (a negative product would wrap)
        {NAN, 0},
    };
    for (const Case& c : cases) {
        NfParticleCluster cl(nullptr);
        CountingBurst b;
        cl.SetGenerator(&b);
        cl.SetPosition(rooms.At(rooms.a, EkCoord3d(0, 2, 0)));
        cl.CreateParticles(5);
        cl.SetActiveParticles(c.fraction);
        EXPECT_EQ(cl.GetActiveParticles(), c.active) << c.fraction;
        cl.Trigger(0.0f);
        cl.Refresh(10);
        EXPECT_EQ(b.started.size(), c.active) << c.fraction;
        for (size_t i = 0; i < b.started.size(); ++i)
            EXPECT_EQ(b.started[i], int(i)) << "the first in list order start";
    }
}

TEST_F(ClusterFixture, DeletingBelowTheActiveCountDoesNotWrap)
{
    cluster.CreateParticles(3);
    cluster.SetActiveParticles(0.0f);
    delete cluster.GetFirstParticle();
    EXPECT_EQ(cluster.GetActiveParticles(), 0u);
    EXPECT_EQ(cluster.GetParticleCount(), 2u);
}

TEST_F(ClusterFixture, CountersFollowClustersAndParticles)
{
    const uint32_t clusters = NfParticleCluster::GetClusterCount();
    const uint32_t particles = NfParticleCluster::GetTotalParticleCount();
    {
        NfParticleCluster extra(nullptr);
        extra.CreateParticles(7);
        EXPECT_EQ(NfParticleCluster::GetClusterCount(), clusters + 1);
        EXPECT_EQ(NfParticleCluster::GetTotalParticleCount(), particles + 7);
    }
    EXPECT_EQ(NfParticleCluster::GetClusterCount(), clusters);
    EXPECT_EQ(NfParticleCluster::GetTotalParticleCount(), particles);
}

// How a cluster ends, and what happens to its dead particles.
TEST_F(ClusterFixture, DeadParticlesPerMode)
{
    struct Case {
        bool looping, recycle;
        bool running;       // after the particles' life
        uint32_t remaining; // particles left
        size_t starts;      // generations after a second life
    };
    const Case cases[] = {
        {false, false, false, 0, 2},
        {false, true, false, 2, 2},
        {true, true, true, 2, 4},
        {true, false, true, 0, 2}, // looping without recycling: nothing to restart
    };
    for (const Case& c : cases) {
        NfParticleCluster cl(nullptr);
        cl.CreateTemplate(rooms.world, nullptr, GT_ALPHA_NONE);
        CountingBurst b;
        cl.SetGenerator(&b);
        cl.SetPosition(rooms.At(rooms.a, EkCoord3d(0, 2, 0)));
        cl.looping = c.looping;
        cl.recycle = c.recycle;
        cl.CreateParticles(2);
        cl.Trigger(0.0f);
        EXPECT_TRUE(cl.Refresh(100));
        for (NfParticle* p = cl.GetFirstParticle(); p; p = p->GetNext())
            EXPECT_TRUE(p->GetSprite()->visible);
        bool running = cl.Refresh(10000); // past the life of 10 s
        EXPECT_EQ(running, c.running) << c.looping << c.recycle;
        EXPECT_EQ(cl.GetParticleCount(), c.remaining) << c.looping << c.recycle;
        for (NfParticle* p = cl.GetFirstParticle(); p; p = p->GetNext())
            EXPECT_FALSE(p->GetSprite()->visible) << "dead particles are hidden";
        cl.Refresh(100);
        EXPECT_EQ(b.started.size(), c.starts) << c.looping << c.recycle;
    }
}

TEST_F(ClusterFixture, ClusterWithoutGeneratorStillStartsParticles)
{
    cluster.SetGenerator(nullptr);
    cluster.CreateParticles(1);
    NfParticle* p = cluster.GetFirstParticle();
    p->position = rooms.At(rooms.a, EkCoord3d(1, 2, 3));
    p->velocity = EkCoord3d(1, 0, 0);
    p->accelerated = false;
    p->SetLife(5.0f);
    cluster.Trigger(0.0f);
    EXPECT_TRUE(cluster.Refresh(500));
    EXPECT_NEAR(p->position.x, 1.5f, 1e-5f);
    EXPECT_TRUE(p->GetSprite()->visible);
}

TEST_F(ClusterFixture, InitSpritesSetsColourSizeAndGrowth)
{
    cluster.CreateParticles(2);
    cluster.InitSprites(0x80ff4000u, 0.5f, true);
    for (NfParticle* p = cluster.GetFirstParticle(); p; p = p->GetNext()) {
        const EkColorFltA& c = p->GetSprite()->color;
        EXPECT_FLOAT_EQ(c.r, 1.0f);
        EXPECT_FLOAT_EQ(c.g, 64.0f / 255.0f);
        EXPECT_FLOAT_EQ(c.b, 0.0f);
        EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
        EXPECT_FLOAT_EQ(p->size, 0.5f);
        EXPECT_TRUE(p->grows);
    }
}

TEST_F(ClusterFixture, NewTemplateMovesTheSpritesOver)
{
    cluster.CreateParticles(2);
    cluster.CreateTemplate(rooms.world, nullptr, GT_ALPHA_ADD);
    for (NfParticle* p = cluster.GetFirstParticle(); p; p = p->GetNext())
        EXPECT_EQ(p->GetSprite()->spriteTemplate, cluster.GetTemplate());
    cluster.DestroyTemplate();
    for (NfParticle* p = cluster.GetFirstParticle(); p; p = p->GetNext())
        EXPECT_EQ(p->GetSprite()->spriteTemplate, nullptr);
}

TEST_F(ClusterFixture, RandomSourceSeamFeedsTheSpriteAngle)
{
    ScriptedRandom random({32767});
    random.Attach(cluster);
    cluster.SetGenerator(nullptr);
    cluster.CreateParticles(1);
    NfParticle* p = cluster.GetFirstParticle();
    p->position = rooms.At(rooms.a, EkCoord3d(0, 2, 0));
    p->spin = 1.0f;
    p->Trigger();
    EXPECT_EQ(random.draws, 1);
    EXPECT_NEAR(p->GetSprite()->rotation, 6.2831853f, 1e-5f);
    p->spin = 0.0f;
    p->Trigger();
    EXPECT_EQ(random.draws, 1) << "a particle that does not spin draws no angle";
}

// Without a source of its own, or once it is taken away again, a cluster
// draws the game's numbers: the same sequence as the game's rand from the
// same seed, one number a draw.
TEST_F(ClusterFixture, WithoutASourceTheClusterDrawsTheGamesNumbers)
{
    std::vector<int> expected;
    pl::SRand(1234);
    for (int i = 0; i < 6; ++i)
        expected.push_back(pl::Rand());
    pl::SRand(1234);
    EXPECT_EQ(cluster.Rand(), expected[0]);
    EXPECT_EQ(cluster.Rand01(), float(expected[1]) / float(pl::kRandMax));
    {
        ScriptedRandom random({7});
        random.Attach(cluster);
        EXPECT_EQ(cluster.Rand(), 7);
        EXPECT_EQ(random.draws, 1);
        cluster.SetRandomSource(nullptr);
    }
    EXPECT_EQ(cluster.Rand(), expected[2]) << "a scripted draw takes no number of the game's";
    EXPECT_EQ(cluster.Rand(), expected[3]);
    NfParticleCluster other(nullptr);
    EXPECT_EQ(other.Rand01(), float(expected[4]) / float(pl::kRandMax));
    EXPECT_EQ(other.Rand(), expected[5]);
}

} // namespace

// A cluster's own particles lie side by side in list order, and so do
// their sprites, each particle (after its storage word) and each sprite at
// the start of a cache line, with no more than a line's padding between
// them; the counts go from none made to a debris smoke's fourteen.
TEST_F(ClusterFixture, MadeParticlesLieInListOrderInOneBlock)
{
    for (uint32_t n : {0u, 1u, 2u, 14u}) {
        NfParticleCluster cl(nullptr);
        cl.CreateTemplate(rooms.world, nullptr, GT_ALPHA_NONE);
        cl.CreateParticles(n);
        ASSERT_EQ(cl.GetParticleCount(), n);
        std::vector<const char*> records, sprites;
        for (NfParticle* p = cl.GetFirstParticle(); p; p = p->GetNext()) {
            EXPECT_EQ(p->index, int(records.size())) << n;
            records.push_back(reinterpret_cast<const char*>(p));
            ASSERT_NE(p->GetSprite(), nullptr);
            sprites.push_back(reinterpret_cast<const char*>(p->GetSprite()));
        }
        ASSERT_EQ(records.size(), size_t(n));
        constexpr uintptr_t kLine = 64, kStorageWord = 16;
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ((reinterpret_cast<uintptr_t>(records[i]) - kStorageWord) % kLine, 0u) << n << " at " << i;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(sprites[i]) % kLine, 0u) << n << " at " << i;
        }
        const ptrdiff_t recordStride = ptrdiff_t((sizeof(NfParticle) + kStorageWord + kLine - 1) / kLine * kLine);
        const ptrdiff_t spriteStride = ptrdiff_t((sizeof(EkSprite) + kLine - 1) / kLine * kLine);
        for (size_t i = 0; i + 1 < records.size(); ++i) {
            EXPECT_EQ(records[i + 1] - records[i], recordStride) << n << " at " << i << ": next to each other";
            EXPECT_EQ(sprites[i + 1] - sprites[i], spriteStride) << n << " at " << i;
        }
    }
}

// Particles of a block and particles made one at a time (a piece of debris
// is one) share a list; each kind is deleted with delete, alone or with the
// rest, and a cluster makes a new block after dropping its particles.
TEST_F(ClusterFixture, BlockAndHeapParticlesDeleteEitherWay)
{
    const uint32_t particles = NfParticleCluster::GetTotalParticleCount();
    cluster.CreateParticles(3);
    NfParticle* single = new NfParticle(&cluster, nullptr);
    cluster.CreateParticles(2);
    ASSERT_EQ(cluster.GetParticleCount(), 6u);
    // The middle of the first block, then the single one.
    NfParticle* middle = single->GetNext()->GetNext();
    ASSERT_EQ(middle->index, 1);
    delete middle;
    delete single;
    EXPECT_EQ(cluster.GetParticleCount(), 4u);
    std::vector<int> indices;
    for (NfParticle* p = cluster.GetFirstParticle(); p; p = p->GetNext())
        indices.push_back(p->index);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 0, 2}));
    cluster.DestroyParticles();
    EXPECT_EQ(cluster.GetParticleCount(), 0u);
    EXPECT_EQ(NfParticleCluster::GetTotalParticleCount(), particles);
    cluster.CreateParticles(2);
    new NfParticle(&cluster, nullptr);
    EXPECT_EQ(cluster.GetParticleCount(), 3u);
    cluster.Trigger(0.0f);
    EXPECT_TRUE(cluster.Refresh(100));
    EXPECT_EQ(burst.started.size(), 3u);
}

// Without a template a block's particles have no sprite.
TEST_F(ClusterFixture, BlockParticlesOfAClusterWithoutTemplateHaveNoSprite)
{
    NfParticleCluster cl(nullptr);
    cl.CreateParticles(3);
    for (NfParticle* p = cl.GetFirstParticle(); p; p = p->GetNext())
        EXPECT_EQ(p->GetSprite(), nullptr);
    cl.CreateTemplate(rooms.world, nullptr, GT_ALPHA_NONE);
    cl.CreateParticles(1);
    EXPECT_NE(cl.GetFirstParticle()->GetSprite(), nullptr);
    EXPECT_EQ(cl.GetParticleCount(), 4u);
}

// A refresh that sets the particles' size on its walk leaves every particle
// and sprite as setting the sizes first and refreshing does: waiting
// particles, started ones, dead ones dropped or kept, and no time passing.
TEST_F(ClusterFixture, SizedRefreshMatchesSizesSetBeforeTheRefresh)
{
    struct Case {
        float spread;
        bool looping, recycle;
        int64_t first, second; // milliseconds of the two refreshes
    };
    const Case cases[] = {
        {0.0f, false, false, 100, 100},
        {1.0f, true, true, 100, 300},     // some still waiting to start
        {0.0f, true, true, 0, 100},       // no time passing first
        {0.0f, false, false, 100, 20000}, // past the life: dropped
        {0.5f, true, true, 100, 20000},   // past the life: kept and restarted
    };
    for (const Case& c : cases) {
        struct Run {
            NfParticleCluster cl{nullptr};
            CountingBurst b;
        };
        Run plain, sized;
        for (Run* r : {&plain, &sized}) {
            r->cl.CreateTemplate(rooms.world, nullptr, GT_ALPHA_NONE);
            r->cl.SetGenerator(&r->b);
            r->cl.SetPosition(rooms.At(rooms.a, EkCoord3d(0, 2, 0)));
            r->cl.looping = c.looping;
            r->cl.recycle = c.recycle;
            r->cl.CreateParticles(4);
            r->cl.InitSprites(0xFFFFFFFFu, 1.0f, false);
            r->cl.Trigger(c.spread);
        }
        float size = 0.75f;
        for (int64_t elapsed : {c.first, c.second}) {
            for (NfParticle* p = plain.cl.GetFirstParticle(); p; p = p->GetNext())
                p->size = size;
            const bool plainRunning = plain.cl.Refresh(elapsed);
            EXPECT_EQ(sized.cl.Refresh(elapsed, size), plainRunning) << c.spread << " " << elapsed;
            ASSERT_EQ(sized.cl.GetParticleCount(), plain.cl.GetParticleCount());
            for (NfParticle *p = plain.cl.GetFirstParticle(), *q = sized.cl.GetFirstParticle(); p;
                 p = p->GetNext(), q = q->GetNext()) {
                EXPECT_EQ(q->size, p->size) << c.spread << " " << elapsed << " particle " << p->index;
                EXPECT_EQ(q->age, p->age);
                EXPECT_EQ(q->GetSprite()->halfWidth, p->GetSprite()->halfWidth);
                EXPECT_EQ(q->GetSprite()->visible, p->GetSprite()->visible);
            }
            EXPECT_EQ(sized.b.started, plain.b.started);
            size *= 0.5f;
        }
    }
}
