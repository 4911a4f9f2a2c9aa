/*
 * Feeds kill events to mission counters and reads the count back through GetData. The fixture
 * hosts a game with actors of two teams, and each test puts its counters on a list head of its
 * own. A counter of every kill takes whatever id the event names, while one of team losses needs
 * the framework, the local actor and a victim of that actor's team.
 */
#include "MissionObjectsKit.h"
#include "voengine/mission/NfCounter.h"

#include <gtest/gtest.h>

namespace {

using missiontest::TestActor;

// The local player flies an actor of team 1; a friend of team 1 and an
// enemy of team 2.
class Counters : public missiontest::HostedGame {
protected:
    void SetUp() override
    {
        HostedGame::SetUp();
        own = NewActor(1);
        friendly = NewActor(1);
        enemy = NewActor(2);
        Fly(own);
    }

    // The kill of that actor as the mission is told of it.
    static NfEventUID Kill(unsigned uid)
    {
        // The constructor does not take the victim; it goes in through SetUID.
        NfEventUID e(0xFE000000u, EVENT_KILLED);
        e.SetUID(uid);
        return e;
    }

    TestActor* own = nullptr;
    TestActor* friendly = nullptr;
    TestActor* enemy = nullptr;
};

} // namespace

TEST_F(Counters, CountKillsByKind)
{
    // The victim is an id and not an actor, so a row can name one that no actor has.
    struct Case {
        const char* name;
        NFCOUNTER kind;
        unsigned victim;
        float counted;
    };
    const Case cases[] = {
        {"every kill: an enemy", NFCOUNTER_KILLS, enemy->GetUID(), 1},
        {"every kill: a friend", NFCOUNTER_KILLS, friendly->GetUID(), 1},
        {"every kill: nobody known", NFCOUNTER_KILLS, 0x12345678u, 1},
        {"own team: a friend", NFCOUNTER_TEAM_LOSSES, friendly->GetUID(), 1},
        {"own team: the player", NFCOUNTER_TEAM_LOSSES, own->GetUID(), 1},
        {"own team: an enemy", NFCOUNTER_TEAM_LOSSES, enemy->GetUID(), 0},
        {"own team: nobody known", NFCOUNTER_TEAM_LOSSES, 0x12345678u, 0},
    };
    for (const Case& c : cases) {
        NfMissionList* list = nullptr;
        // Each case starts a new counter at 2.5, so one kill must read 3.5 and an ignored one 2.5.
        // Both are exact as floats, which lets the comparison be exact.
        NfCounter counter(main.get(), &list, "score", 2.5f, c.kind);
        NfEventUID kill = Kill(c.victim);
        counter.Event(&kill);
        EXPECT_EQ(counter.GetData(), 2.5f + c.counted) << c.name;
    }
}

TEST_F(Counters, OnlyWholeKillRecordsCount)
{
    NfMissionList* list = nullptr;
    NfCounter counter(main.get(), &list, "score", 0.0f, NFCOUNTER_KILLS);
    // This event carries an enemy's id like a real kill, so only its code can keep it from being
    // counted.
    NfEventUID hit(0xFE000000u, EVENT_APPLYDAMAGE);
    hit.SetUID(enemy->GetUID());
    counter.Event(&hit);
    // A kill record cut short of its id.
    NfEvent bare(0xFE000000u, EVENT_KILLED);
    // The code says kill but a plain NfEvent has no id, so the counter must check the record's
    // kind before reading one.
    counter.Event(&bare);
    counter.Event(nullptr);
    EXPECT_EQ(counter.GetData(), 0.0f);
}

TEST_F(Counters, TeamLossesNeedALocalActor)
{
    // The friend is still of team 1, but with no local actor there is no own team to compare with.
    Fly(nullptr);
    NfMissionList* list = nullptr;
    NfCounter counter(main.get(), &list, "losses", 0.0f, NFCOUNTER_TEAM_LOSSES);
    NfEventUID kill = Kill(friendly->GetUID());
    counter.Event(&kill);
    EXPECT_EQ(counter.GetData(), 0.0f);
    // Without a framework nothing is counted by team either.
    NfCounter lone(nullptr, &list, "lone", 0.0f, NFCOUNTER_TEAM_LOSSES);
    lone.Event(&kill);
    EXPECT_EQ(lone.GetData(), 0.0f);
}

TEST(NfCounter, NamesListsAndValues)
{
    NfMissionList* list = nullptr;
    auto* first = new NfCounter(nullptr, &list, "kills", 1.0f, NFCOUNTER_KILLS);
    // The second counter goes in front of the first, and its null name must read as an empty
    // string.
    auto* second = new NfCounter(nullptr, &list, nullptr, 0.0f, NFCOUNTER_TEAM_LOSSES);
    EXPECT_EQ(list, second);
    EXPECT_EQ(second->GetNext(), first);
    EXPECT_STREQ(first->GetName(), "kills");
    EXPECT_STREQ(second->GetName(), "");
    EXPECT_EQ(second->GetCounterType(), NFCOUNTER_TEAM_LOSSES);
    first->SetData(7.0f);
    EXPECT_EQ(first->GetData(), 7.0f);
    // Deleting the head moves the caller's head pointer on to the next counter; deleting the last
    // one sets it to null.
    delete second;
    EXPECT_EQ(list, first);
    delete first;
    EXPECT_EQ(list, nullptr);
}
