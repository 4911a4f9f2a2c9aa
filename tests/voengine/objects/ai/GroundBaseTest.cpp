// The ground base: binding to its level null, lights, the rotator, damage,
// breaking and restoring, and what its destruction credits.
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/mission/MissionTestKit.h"
#include "voengine/core/types/NfMissionInfo.h"
#include "voengine/objects/ObjectsTestKit.h"
#include "voengine/objects/scenery/GuAxisBase.h"
#include "voengine/objects/scenery/GuAxisBaseType.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using objtest::Game;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

// The base without its model file (the tests have no content).
class TestBaseType : public GuAxisBaseType {
public:
    using GuAxisBaseType::GuAxisBaseType;
    // Reports success without reading a file, so the base can be created from the nodes the tests
    // build.
    bool Load() override { return true; }
};

// An effect type that keeps the instances it made.
class FxType : public missiontest::RecorderType {
public:
    using RecorderType::RecorderType;
    // Keeps each pointer in the order of creation so that a test can read the events an effect
    // received. The list does not delete the instances.
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        made.push_back(new missiontest::Recorder(heap, main, this));
        return made.back();
    }
    std::vector<missiontest::Recorder*> made;
};

// Tag, zero-padded type name, text and closing zero. The tests vary the tag and the type
// separately, since both decide whether the base tags its nodes. The type name must fit in
// kNameSize.
std::string BaseIns3(const char* type, const char* text)
{
    std::string data("INS3");
    std::string name(VoPlacementRecord::kNameSize, '\0');
    std::memcpy(&name[0], type, std::strlen(type));
    return data + name + text + std::string(1, '\0');
}

template <class T> T* BaseChild(const char* name, EkSrtNode* parent)
{
    T* n = new T;
    n->name.SetName(name);
    n->SetParent(parent);
    return n;
}

class GuAxisBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.dir.Ok());
        lights = new FxType(game.database, "FxPersistentLight");
        smoke = new FxType(game.database, "FxSmoke");
        boom = new FxType(game.database, "FxExplosionAnim");
        // The effects are registered before any base exists, because a base creates its lights as
        // soon as it binds. The casts give the list one element type.
        for (NfType* t : {static_cast<NfType*>(lights), static_cast<NfType*>(smoke), static_cast<NfType*>(boom)})
            t->ObtainID();
        type = new TestBaseType(game.database);
        type->ObtainID();
    }
    // The rooms delete their nulls, not the nodes below them.
    void TearDown() override
    {
        for (EkNull* n : nulls)
            while (n->firstChild)
                n->firstChild->DeleteHierarchy();
    }
    // A null at (5, 0, 2) in room A with the base's nodes below it.
    EkNull* MakeNull(const char* name, const std::string& data, int number = 2)
    {
        // The name and the user data are set before a base asks for the null. A negative number
        // leaves it without child nodes; empty data leaves it without user data.
        EkNull* n = new EkNull;
        n->name.SetName(name);
        n->localPos = EkCoord3d(5, 0, 2);
        if (!data.empty())
            n->SetUserData(data.data(), int(data.size()));
        n->AttachToRoom(game.roomA);
        nulls.push_back(n);
        if (number < 0)
            return n;
        BaseChild<EkNamedSrtNode>("rotator", n); // not below the intact node
        // Intact and broken node share a number, and the base has to pair them by it. With the
        // default 2, the plain broken0 below is a decoy that must not be picked.
        const std::string intact = "normal" + std::to_string(number);
        const std::string broken = "broken" + std::to_string(number);
        EkObject* in = BaseChild<EkObject>(intact.c_str(), n);
        // Differs from the decoy above in case and in its height of 1, by which a test can tell
        // which of the two was bound.
        BaseChild<EkNamedSrtNode>("Rotator", in)->localPos = EkCoord3d(0, 1, 0);
        BaseChild<EkObject>("broken0", n);
        BaseChild<EkObject>(broken.c_str(), n);
        // The numbers 0 and 3 leave a gap, which shows whether a light is stored by its node's
        // number or by its order.
        BaseChild<EkNamedSrtNode>("twinkler0", n)->localPos = EkCoord3d(1, 2, 3);
        BaseChild<EkNamedSrtNode>("twinkler3", n);
        BaseChild<EkNamedSrtNode>("smoke_a", n);
        return n;
    }
    // Creates the instance, then binds it with the name event. The null must be in the room by
    // then.
    GuAxisBase* MakeBase(const char* nullName)
    {
        auto* base = static_cast<GuAxisBase*>(type->CreatePublicInstance(nullptr));
        EXPECT_NE(base, nullptr);
        NfEventString name(base->GetUID(), EVENT_SETNAME);
        name.SetString(nullName);
        game.Send(name);
        return base;
    }
    // Damage as the host deals it.
    void Hit(GuAxisBase* base, float damage, uint32_t attacker)
    {
        // The event goes to the base itself with the attacker's UID as its source. The highest
        // byte of that UID is the player's id, which decides who is credited.
        NfEventDamage d(base->GetUID(), EVENT_APPLYDAMAGE);
        d.SetDamage(damage);
        d.SetSourceUID(attacker);
        game.Send(d);
    }
    // Counts the mission's logged events by code and target together, since one code may be sent
    // to several targets.
    size_t Seen(uint32_t code, unsigned target) const
    {
        size_t n = 0;
        for (const coretest::Seen& s : game.mission->seen)
            n += s.code == code && s.target == target;
        return n;
    }
    static size_t Count(const missiontest::Recorder* r, uint32_t code)
    {
        return size_t(std::count(r->codes.begin(), r->codes.end(), code));
    }

    Game game;
    FxType* lights = nullptr;
    FxType* smoke = nullptr;
    FxType* boom = nullptr;
    TestBaseType* type = nullptr;
    std::vector<EkNull*> nulls;
};

} // namespace

TEST_F(GuAxisBaseTest, BindsTheNumberedNodesOfItsNull)
{
    // The type name is in lower case here and the nodes are still tagged, so the comparison
    // ignores case.
    EkNull* null = MakeNull("base1", BaseIns3("guaxisbase", ""));
    GuAxisBase* base = MakeBase("base1");
    EXPECT_EQ(base->GetTeamId(), 3);
    EXPECT_EQ(base->GetSquadId(), 1991);
    EXPECT_FLOAT_EQ(base->GetHealth(), 20.0f);
    EXPECT_EQ(base->GetBaseNull(), null);
    EXPECT_EQ(base->GetRoom(), game.roomA);
    EXPECT_FLOAT_EQ(base->GetPos().x, 5.0f);
    EXPECT_STREQ(base->GetIntactName(), "normal2");
    EXPECT_STREQ(base->GetBrokenName(), "broken2");
    ASSERT_NE(base->GetRotator(), nullptr);
    EXPECT_FLOAT_EQ(base->GetRotator()->localPos.y, 1.0f) << "the one below the intact node";
    ASSERT_NE(base->GetBrokenNode(), nullptr);
    EXPECT_STREQ(base->GetBrokenNode()->name.GetName(), "broken2");
    // The broken node starts hidden and with the id 0, while the intact one carries the base's
    // UID.
    EXPECT_FALSE(static_cast<EkObject*>(base->GetBrokenNode())->visible);
    EXPECT_EQ(static_cast<EkObject*>(base->GetBrokenNode())->objectId, 0u);
    EXPECT_EQ(static_cast<EkObject*>(base->GetIntactNode())->objectId, base->GetUID()) << "tagged";
    EXPECT_TRUE(static_cast<EkObject*>(base->GetIntactNode())->dynamicBspEnabled);
    ASSERT_NE(base->GetSmokeNode(), nullptr);

    // Two nodes give two lights, in slots 0 and 3. Slot 1 stays 0, so the slot is the node's
    // number.
    ASSERT_EQ(lights->made.size(), 2u);
    EXPECT_NE(base->GetLightUID(0), 0u);
    EXPECT_NE(base->GetLightUID(3), 0u);
    EXPECT_EQ(base->GetLightUID(1), 0u);
    // The order is checked as well as the set: position, room and the effect's settings come first
    // and the trigger last.
    const std::vector<uint32_t> setup = {EVENT_SETPOS, EVENT_APPLYFORCE, EVENT_SETROOM, EVENT_PYRO_SETCOMPLEXITY,
                                         EVENT_PYRO_SETLIFETIME, EVENT_PYRO_SETRADIUS, EVENT_PYRO_TRIGGER};
    EXPECT_EQ(lights->made[0]->codes, setup);
}

TEST_F(GuAxisBaseTest, WhatANullWithoutPartsOrOfAnotherTypeGives)
{
    struct Case {
        const char* what;
        std::string data;
        int number;
        bool bound;
        bool tagged;
        bool intact;
    };
    // Without user data the base does not bind at all, even though the nodes are there. With a
    // wrong type or tag it binds and finds its nodes but leaves their ids at 0. The number 9 shows
    // that the digit is searched for and not fixed.
    const Case cases[] = {
        {"no user data", "", 0, false, false, false},
        {"another type", BaseIns3("IaDoor", ""), 0, true, false, true},
        {"no intact node", BaseIns3("GuAxisBase", ""), -1, true, true, false},
        {"intact node 9", BaseIns3("GuAxisBase", ""), 9, true, true, true},
        {"no tag", std::string("XYZW") + BaseIns3("GuAxisBase", "").substr(4), 0, true, false, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The nulls of earlier cases stay in the room, so each case binds by a name of its own.
        const std::string name = "null" + std::to_string(i++);
        EkNull* null = MakeNull(name.c_str(), c.data, c.number);
        GuAxisBase* base = MakeBase(name.c_str());
        EXPECT_EQ(base->GetBaseNull() != nullptr, c.bound) << c.what;
        EXPECT_EQ(base->GetIntactNode() != nullptr, c.intact) << c.what;
        if (c.intact) {
            const uint32_t id = static_cast<EkObject*>(base->GetIntactNode())->objectId;
            EXPECT_EQ(id, c.tagged ? base->GetUID() : 0u) << c.what;
        } else {
            // The rotator and the broken node are looked up by way of the intact node, so without
            // it both stay null.
            EXPECT_EQ(base->GetRotator(), nullptr) << c.what;
            EXPECT_EQ(base->GetBrokenNode(), nullptr) << c.what;
        }
        if (c.bound) {
            EXPECT_FLOAT_EQ(base->GetPos().x, 5.0f) << c.what;
            EXPECT_EQ(base->GetRoom(), game.roomA) << c.what;
        }
        (void)null;
    }
}

TEST_F(GuAxisBaseTest, TheRotatorTurnsOnceInFiveSeconds)
{
    MakeNull("base1", BaseIns3("GuAxisBase", ""));
    GuAxisBase* base = MakeBase("base1");
    // 25 steps of 100 ms are 2.5 s, and 2.5 / 5 of a full turn is pi.
    for (int i = 0; i < 25; ++i) {
        NfEventInt64 tick(base->GetUID(), EVENT_REFRESH_SERVER);
        tick.SetValue(100);
        game.Send(tick);
    }
    EXPECT_NEAR(base->GetRotator()->axisRot.y, 3.14159265f, 1e-4f) << "half a turn in 2.5 s";
}

TEST_F(GuAxisBaseTest, DestroyedItBreaksSmokesExplodesAndCreditsTheKiller)
{
    MakeNull("base1", BaseIns3("GuAxisBase", ""));
    GuAxisBase* base = MakeBase("base1");
    const uint32_t player = game.server->GetLocalPlayer()->GetID();
    // The player's id goes into the top byte; the low part need not name an existing unit for the
    // kill to be reported.
    const uint32_t killer = (player << 24) | 0x42;
    // 19 of 20 health leaves 1 and the base stands. The next hit brings it to exactly 0, which
    // already counts as destroyed.
    Hit(base, 19.0f, killer);
    EXPECT_FALSE(base->IsBroken());
    Hit(base, 1.0f, killer);
    EXPECT_TRUE(base->IsBroken());
    EXPECT_EQ(base->GetKillerUID(), killer);
    EXPECT_FALSE(static_cast<EkObject*>(base->GetIntactNode())->visible);
    EXPECT_TRUE(static_cast<EkObject*>(base->GetBrokenNode())->visible);
    // The first light is told once to go out. The null has one smoke node, so one smoke effect is
    // made, and a single explosion goes with it.
    EXPECT_EQ(Count(lights->made[0], EVENT_DEACTIVATE), 1u);
    ASSERT_EQ(smoke->made.size(), 1u);
    EXPECT_EQ(smoke->made[0]->codes.back(), uint32_t(EVENT_PYRO_SETPOSTRIGGER));
    ASSERT_EQ(boom->made.size(), 1u);
    EXPECT_EQ(boom->made[0]->codes.back(), uint32_t(EVENT_PYRO_SETEXPLOSION));
    EXPECT_EQ(Seen(EVENT_KILLED, 0xFE000000u), 1u);

    // Damage after the destruction, in the same pass: nothing more.
    Hit(base, 50.0f, killer);
    // Further damage to a broken base makes no second effect and reports no second kill, so the
    // score cannot count twice.
    EXPECT_EQ(boom->made.size(), 1u);
    EXPECT_EQ(smoke->made.size(), 1u);
    EXPECT_EQ(Seen(EVENT_KILLED, 0xFE000000u), 1u);
}

// The player comes from the top byte of the attacker's UID, the team from the attacking unit. If
// the unit is gone there is no team to compare, and the kill counts as one of an enemy base. With
// UID 0 no player is credited, but the kill is still reported.
TEST_F(GuAxisBaseTest, WhoGetsTheCredit)
{
    struct Case {
        const char* what;
        bool killerExists;
        int killerTeam;
        bool anonymous; // attacker uid 0
        uint32_t stat;  // 0: none
    };
    const Case cases[] = {
        {"an enemy player", true, 1, false, EVENT_PLAYER_STAT_GUKILL},
        {"a player of its own team", true, 3, false, EVENT_PLAYER_STAT_FRIENDKILL},
        {"a player whose aircraft is gone", false, 0, false, EVENT_PLAYER_STAT_GUKILL},
        {"nobody (uid 0)", false, 0, true, 0},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string name = "base" + std::to_string(i++);
        MakeNull(name.c_str(), BaseIns3("GuAxisBase", ""));
        GuAxisBase* base = MakeBase(name.c_str());
        const uint32_t player = game.server->GetLocalPlayer()->GetID();
        uint32_t killer = 0;
        if (!c.anonymous) {
            killer = (player << 24) | 0x7777;
            if (c.killerExists) {
                // The case's name becomes part of the type name, so each killer has a type of its
                // own.
                UnitType* t = new UnitType(game.database, ("AcKiller" + name).c_str(), UnitKind::kAircraft);
                Unit* u = game.MakeUnit(t);
                // The base has team 3, so a killer of team 1 is an enemy and one of team 3 a
                // friend.
                NfEventInteger team(u->GetUID(), EVENT_SET_TEAM);
                team.SetValue(c.killerTeam);
                game.Send(team);
                killer = u->GetUID();
            }
        }
        // A reference, so it shows the new values after the hit; the copies below hold the old
        // ones. All cases share one player, hence the comparison by difference.
        const NfPlayer::Stats& stats = game.server->GetLocalPlayer()->stats;
        const int gu = stats.groundKills, fk = stats.friendKills;
        const size_t killed = Seen(EVENT_KILLED, 0xFE000000u);
        // A message put up by an earlier case may still be there, so the cases that expect none
        // compare with the state before the hit.
        const size_t messages = game.mission->GetMessages() ? 1 : 0;
        // 25 exceeds the full health of 20, so one hit destroys the base.
        Hit(base, 25.0f, killer);
        EXPECT_EQ(stats.groundKills - gu, c.stat == EVENT_PLAYER_STAT_GUKILL ? 1 : 0) << c.what;
        EXPECT_EQ(stats.friendKills - fk, c.stat == EVENT_PLAYER_STAT_FRIENDKILL ? 1 : 0) << c.what;
        EXPECT_EQ(Seen(EVENT_KILLED, 0xFE000000u) - killed, 1u) << c.what;
        if (c.stat == EVENT_PLAYER_STAT_FRIENDKILL)
            EXPECT_NE(game.mission->GetMessages(), nullptr) << c.what;
        else
            EXPECT_EQ(game.mission->GetMessages() ? 1u : 0u, messages) << c.what;
    }
}

TEST_F(GuAxisBaseTest, ARestoredBaseStandsAgainWithItsLightsOut)
{
    MakeNull("base1", BaseIns3("GuAxisBase", ""));
    GuAxisBase* base = MakeBase("base1");
    // Opening breaks the base and closing restores it. This way runs no damage, so no kill is
    // reported.
    NfEvent open(base->GetUID(), EVENT_IA_SETOPEN);
    game.Send(open);
    EXPECT_TRUE(base->IsBroken());
    EXPECT_EQ(Seen(EVENT_KILLED, 0xFE000000u), 0u) << "breaking is no kill";
    NfEvent close(base->GetUID(), EVENT_IA_SETCLOSED);
    game.Send(close);
    EXPECT_FALSE(base->IsBroken());
    EXPECT_TRUE(static_cast<EkObject*>(base->GetIntactNode())->visible);
    EXPECT_FALSE(static_cast<EkObject*>(base->GetBrokenNode())->visible);
    // Breaking cleared the slots and restoring creates no new lights: the count stays at the two
    // made when the base was bound.
    EXPECT_EQ(base->GetLightUID(0), 0u) << "the lights stay off";
    EXPECT_EQ(lights->made.size(), 2u);
}

TEST_F(GuAxisBaseTest, TheHostDecidesBreakingRestoringAndDamage)
{
    MakeNull("base1", BaseIns3("GuAxisBase", ""));
    GuAxisBase* base = MakeBase("base1");
    // A client's player (not the host's own) as the sender.
    const unsigned client = 0x05000000u;
    // The event is handed straight to the base with the sender set, and the refusal must leave the
    // state untouched.
    NfEvent open(base->GetUID(), EVENT_IA_SETOPEN);
    open.SetSender(client);
    base->ProcessEvent(&open);
    EXPECT_FALSE(base->IsBroken());
    NfEventDamage d(base->GetUID(), EVENT_APPLYDAMAGE);
    d.SetDamage(100.0f);
    d.SetSender(client);
    base->ProcessEvent(&d);
    EXPECT_FLOAT_EQ(base->GetHealth(), 20.0f);
    // Same event, now with sender 0: it is obeyed. The base has to be broken here, or the refused
    // closing below would prove nothing.
    open.SetSender(0);
    base->ProcessEvent(&open);
    EXPECT_TRUE(base->IsBroken());
    NfEvent close(base->GetUID(), EVENT_IA_SETCLOSED);
    close.SetSender(client);
    base->ProcessEvent(&close);
    EXPECT_TRUE(base->IsBroken());
}

TEST_F(GuAxisBaseTest, InAMultiplayerGameNoKillIsCounted)
{
    class Info : public NfMissionInfo {
    public:
        explicit Info(NfDatabase* d) : NfMissionInfo(d) { SetMultiplayer(true); }
    };
    class MpMission : public coretest::TestMission {
    public:
        // Sets the info from a derived class, so that the mission counts as a multiplayer game.
        MpMission(NfMain* main, NfMissionInfo* info) : TestMission(main) { m_info = info; }
    };
    Info* info = new Info(game.database); // the database owns it
    auto* mission = new MpMission(game.main.get(), info);
    game.main->SetMission(mission);
    // The fixture's pointers still name the first mission and its room. They are replaced before
    // MakeNull, which attaches to roomA, and before Seen, which reads the mission's log.
    game.mission = mission;
    game.world = mission->GetWorld();
    game.roomA = game.world->CreateRoom();
    ASSERT_TRUE(mission->IsMultiplayerGame());
    MakeNull("base1", BaseIns3("GuAxisBase", ""));
    GuAxisBase* base = MakeBase("base1");
    Hit(base, 25.0f, (game.server->GetLocalPlayer()->GetID() << 24) | 1);
    // Breaking and the explosion happen as in a single-player game; only the kill report and the
    // player's count are left out.
    EXPECT_TRUE(base->IsBroken());
    EXPECT_EQ(boom->made.size(), 1u);
    EXPECT_EQ(Seen(EVENT_KILLED, 0xFE000000u), 0u);
    EXPECT_EQ(game.server->GetLocalPlayer()->stats.groundKills, 0);
}
