#include "PickupTypesKit.h"

#include "types/pickups/PuAward.h"

namespace {

using AwardList = putest::Fixture;

// The scheduler's next pass over the pickups (each step at most 50 ms).
void Step(objtest::Game& game, int64_t& now)
{
    now += VoPickup::kStep;
    game.engine->GetTimeHeap()->RefreshDependants(now);
}

// An eleventh small star retires the oldest through the scheduler (the
// deletion every peer hears of), never inside the new star's constructor;
// crosses and the big stars keep their own counts.
TEST_F(AwardList, TheEleventhRetiresTheOldestOfItsOwnClass)
{
    int64_t now = game.engine->GetTimeHeap()->GetTime();
    std::vector<PuPickup*> stars;
    for (int i = 0; i < 10; ++i)
        stars.push_back(Make("PuStar"));
    PuPickup* cross = Make("PuCross");
    PuPickup* bigStar = Make("PuStar10");
    for (int i = 0; i < 11; ++i)
        Make("PuStar10");
    EXPECT_EQ(PuAward::CountListed(PuAwardLimit::kStars), 10);
    EXPECT_EQ(PuAward::CountListed(PuAwardLimit::kCrosses), 1);
    for (PuPickup* s : stars)
        EXPECT_TRUE(s->IsKeepAlive());
    EXPECT_TRUE(bigStar->IsKeepAlive()) << "the big stars have no limit";

    PuPickup* eleventh = Make("PuStar");
    EXPECT_FALSE(stars[0]->IsKeepAlive()) << "the oldest is retired";
    EXPECT_EQ(PuAward::GetOldest(PuAwardLimit::kStars), stars[0]) << "still whole until the scheduler deletes it";
    for (int i = 1; i < 10; ++i)
        EXPECT_TRUE(stars[size_t(i)]->IsKeepAlive());
    EXPECT_TRUE(eleventh->IsKeepAlive());
    EXPECT_TRUE(cross->IsKeepAlive());

    // A twelfth before the scheduler ran retires the next one, not the same.
    Make("PuStar");
    EXPECT_FALSE(stars[1]->IsKeepAlive());
    EXPECT_TRUE(stars[2]->IsKeepAlive());

    const unsigned oldestUid = stars[0]->GetUID();
    Step(game, now);
    EXPECT_EQ(PuAward::CountListed(PuAwardLimit::kStars), 10);
    EXPECT_EQ(game.server->GetUID(oldestUid), nullptr) << "deleted by the scheduler";
    EXPECT_EQ(PuAward::GetOldest(PuAwardLimit::kStars), stars[2]);
    int listed = 0;
    for (PuAward* a = PuAward::GetOldest(PuAwardLimit::kStars); a; a = a->GetNewer())
        ++listed;
    EXPECT_EQ(listed, 10) << "the list holds no deleted star";
    for (int i = 0; i < 11; ++i)
        Make("PuCross");
    EXPECT_EQ(PuAward::CountListed(PuAwardLimit::kCrosses), 12);
    EXPECT_FALSE(cross->IsKeepAlive());
    Step(game, now);
    EXPECT_EQ(PuAward::CountListed(PuAwardLimit::kCrosses), 10);
    EXPECT_EQ(PuAward::CountListed(PuAwardLimit::kStars), 10) << "crosses leave the stars alone";
}

// On a client the host's deletions do the retiring: a client deletes none
// of the host's stars on its own.
TEST(AwardListOnAClient, RetiresNothingItself)
{
    objtest::Listener peer;
    const PuRow* row = PuFindRow("PuStar");
    ASSERT_NE(row, nullptr);
    auto* type = new PuType(peer.database, *row);
    type->SetModulePath(NfType::kInternal);
    std::vector<PuPickup*> stars;
    for (int i = 0; i < 11; ++i) {
        auto* s = static_cast<PuPickup*>(type->CreateSlaveInstance(0xFE000100u + unsigned(i)));
        ASSERT_NE(s, nullptr);
        stars.push_back(s);
    }
    for (PuPickup* s : stars)
        EXPECT_TRUE(s->IsKeepAlive());
    EXPECT_EQ(PuAward::CountListed(PuAwardLimit::kStars), 11);
    for (PuPickup* s : stars)
        delete s;
    EXPECT_EQ(PuAward::CountListed(PuAwardLimit::kStars), 0);
}

} // namespace
