// The script's built-ins that act on the game, run through the mission as
// the machine runs them: the events each sends, in order, with their
// payloads; the objects they make; HidePickup's lines; triggers held by
// handles; the end of a mission.
#include "TriggerKit.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "platform/sys/Random.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/objects/pickups/NfPickupHolder.h"
#include "voengine/mission/NfTrigger.h"
#include "voengine/mission/script/VoCell.h"
#include "voengine/objects/ai/VoAIrouter.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using coretest::ConsoleShows;
using missiontest::Body;

namespace {
namespace missionbuiltins {

// The cells of a call, in declaration order; the calling thread (none)
// follows.
class Args {
public:
    // The strings go into the mission's own script table, the one LiveStrings counts, so a string
    // that a call fails to release shows up there.
    explicit Args(NfMission* mission) : m_strings(&mission->GetScriptDatabase().GetStrings()) {}
    Args& I(int v)
    {
        VoCell c;
        c.SetInt(v);
        cells.push_back(c);
        return *this;
    }
    Args& F(float v)
    {
        VoCell c;
        c.SetFloat(v);
        cells.push_back(c);
        return *this;
    }
    // A coordinate takes three cells, x first, so C(1, 2, 3) is the same as F(1).F(2).F(3).
    Args& C(float x, float y, float z) { return F(x).F(y).F(z); }
    // A string the call releases; null for none.
    Args& S(const char* text)
    {
        // The string is made while the case table is built, not when the call runs. All strings of
        // a table are therefore alive together, and LiveStrings can only be expected to be 0 after
        // the last case. As the call releases its strings, an Args that holds one serves a single
        // call.
        VoCell c;
        c.SetHandle(text ? m_strings->New(text) : 0);
        cells.push_back(c);
        return *this;
    }
    std::vector<VoCell> cells;

private:
    VoStringTable* m_strings;
};

// One mission with a single named body in the hall. Tests hand cells to a built-in by its number
// through Call and then look at the cells in result, at what the bodies saw and at the state of
// the mission.
class Builtins : public missiontest::TriggerGame {
protected:
    void SetUp() override
    {
        TriggerGame::SetUp();
        // Set by hand because no level is loaded here; the creating built-ins answer 0 while it is
        // false.
        mission->m_levelLoaded = true;
        // The name and the hall matter: some built-ins find the body by its UID, others, such as
        // 18 and 70, by the name "target".
        target = NewBody("target", hall);
    }
    // Runs one built-in and returns how many cells it answered. The answer is written over the
    // arguments from cell 0 on, so result holds it only until the next Call.
    int Call(int id, Args args)
    {
        // The added cells hold the calling thread (none) and leave room for an answer longer than
        // the arguments: 66 takes one cell and answers three.
        args.cells.resize(args.cells.size() + 8);
        result = args.cells;
        const int n = mission->Call(id, result.data());
        return n;
    }
    Args A() { return Args(mission); }
    int Uid() const { return int(target->GetUID()); }
    // Every string handed to the calls has been released.
    size_t LiveStrings() { return mission->GetScriptDatabase().GetStrings().GetCount(); }

    Body* target = nullptr;
    std::vector<VoCell> result;
};

// Floats as their little-endian bytes.
const char* const k1 = "0000803f";
// 2.0f is 0x40000000; with the low byte first that reads 00 00 00 40.
const char* const k2 = "00000040";
const char* const k3 = "00004040";

// An expected line is the event's name, or # and its number, then a blank and the payload's bytes
// as hex in memory order. An empty list means that the target must receive nothing, as with UID 0,
// an unknown name or a room that does not exist.
TEST_F(Builtins, EachSendsItsEventsInOrderWithTheirPayloads)
{
    const std::string at = std::string(k1) + k2 + k3;
    // Four bytes with the low one first, so a room id of 1 gives 01000000. The text is put
    // together from decimal digits and only fits ids up to 9.
    const std::string hall16 = "0" + std::to_string(hall->GetRoomId()) + "000000";
    // For 41 the six cells after the UID are flags, and each one that is not zero sends a key
    // event with its index: 1, 0, 1, 0, 0, 1 gives keys 0, 2 and 5. Any value but zero counts, so
    // 0, 7, 0, 0, -1, 0 gives keys 1 and 4.
    const struct {
        int id;
        // The timed tasks 29, 30 and 34 take the priority, the active seconds and the inactive
        // seconds, while the payload has the inactive time first. In the row for 30, 2.0 and 3.0
        // become 2000 ms (d007) and 3000 ms (b80b), and the 3000 stands in front.
        Args args;
        // The row for 34 holds the limits of the times: -1.0 s stays negative as -1000 ms (18fc
        // and then ff bytes), while 1.0e30 s is cut to 2 to the power of 52 ms instead of
        // overflowing. Its last argument, 5, arrives as 1.
        std::vector<std::string> seen;
    } cases[] = {
        {37, A().I(Uid()), {"EVENT_IA_SETOPEN "}},
        {38, A().I(Uid()), {"EVENT_IA_SETCLOSED "}},
        {39, A().I(Uid()), {"EVENT_IA_OPEN "}},
        {40, A().I(Uid()), {"EVENT_IA_CLOSE "}},
        {42, A().I(Uid()), {"EVENT_IA_UNLOCK "}},
        {41,
         A().I(Uid()).I(1).I(0).I(1).I(0).I(0).I(1),
         {"EVENT_IA_LOCK ", "EVENT_IA_KEY 00000000", "EVENT_IA_KEY 02000000", "EVENT_IA_KEY 05000000"}},
        {41, A().I(Uid()).I(0).I(7).I(0).I(0).I(-1).I(0), {"EVENT_IA_LOCK ", "EVENT_IA_KEY 01000000", "EVENT_IA_KEY 04000000"}},
        {43, A().I(Uid()), {"EVENT_IA_SETOPEN "}},
        {44, A().I(Uid()), {"EVENT_IA_SETCLOSED "}},
        {47, A().I(Uid()).I(3), {"EVENT_SET_TEAM 03000000"}},
        {46, A().I(Uid()).I(2), {"EVENT_SET_RANK 02000000"}},
        {48, A().I(Uid()).I(-1), {"EVENT_SET_SQUAD ffffffff"}},
        {47, A().I(0).I(3), {}},
        {49, A().I(Uid()).F(2.0f), {std::string("EVENT_WEAPON_SETTECHLEVEL ") + k2}},
        {68, A().I(Uid()).F(3.0f), {std::string("EVENT_HEALTH_SET ") + k3}},
        {69, A().I(Uid()).F(1.0f), {std::string("#131 ") + k1}},
        {18, A().S("target"), {"EVENT_FULL_RESTORE "}},
        {18, A().S("nobody"), {}},
        {22, A().I(Uid()), {"EVENT_AI_ACTIVATE 00000000"}},
        {23, A().I(Uid()), {"EVENT_AI_DEACTIVATE 00000000"}},
        {22, A().I(0), {}},
        {24, A().I(Uid()).I(4).I(9), {"EVENT_AI_SET_PROPERTY 0400000009000000"}},
        {25, A().I(Uid()).I(2), {"EVENT_AI_SET_AGGRESSION 02000000"}},
        {26, A().I(Uid()).I(5), {"EVENT_AI_SET_STAY_ROOM 01"}},
        {26, A().I(Uid()).I(0), {"EVENT_AI_SET_STAY_ROOM 00"}},
        {27, A().I(Uid()).I(6), {"EVENT_AI_SET_PICKUP_PRIO 06000000"}},
        {28, A().I(Uid()).I(7), {"EVENT_AI_SET_ATTACK_PRIO 07000000"}},
        {31, A().I(Uid()).I(8), {"EVENT_AI_SET_TARGET_SQUAD 08000000"}},
        {32, A().I(Uid()).F(1.0f), {std::string("#207 ") + k1}},
        {33, A().I(Uid()).I(2).C(1, 2, 3), {"EVENT_AI_ADD_ROUTE_POINT 00000002000000" + at}},
        {33, A().I(12345).I(2).C(1, 2, 3), {}},
        {35, A().I(Uid()), {"EVENT_AI_CLEAR_ROUTE "}},
        {36, A().I(Uid()), {"EVENT_AI_DROP_TASKS "}},
        // Tasks: priority at 24, inactive then active life in ms, the
        // discard flags at 48 and 49, the payload from 56.
        {30,
         A().F(1.0f).F(2.0f).F(3.0f).I(1).I(Uid()).I(77),
         {std::string("AI+1 00000000000000") + k1 + "00000000" + "b80b000000000000" + "d007000000000000" +
          "0101000000000000" + "4d000000" + "00000000"}},
        {30, A().F(1.0f).F(2.0f).F(3.0f).I(1).I(Uid()).I(0), {}},
        {29,
         A().F(2.0f).F(1.0f).F(0.5f).I(0).I(1).I(Uid()).C(1, 2, 3).S("hall"),
         {std::string("AI+2 00000000000000") + k2 + "00000000" + "f401000000000000" + "e803000000000000" +
          "0001000000000000" + at + hall16}},
        {29, A().F(2.0f).F(1.0f).F(0.5f).I(0).I(1).I(Uid()).C(1, 2, 3).S("cellar"), {}},
        {34,
         A().F(1.0f).F(-1.0f).F(1.0e30f).I(0).I(Uid()).I(5),
         {std::string("AI+3 00000000000000") + k1 + "00000000" + "0000000000001000" + "18fcffffffffffff" +
          "0001000000000000" + "01000000" + "00000000"}},
    };
    for (const auto& c : cases) {
        // All cases share the one target, so what the case before left has to go first.
        target->seen.clear();
        EXPECT_EQ(Call(c.id, c.args), 0) << c.id;
        // The whole list is compared, so an event too many or in another order fails as well as a
        // missing one.
        EXPECT_EQ(target->seen, c.seen) << "built-in " << c.id;
    }
    EXPECT_EQ(LiveStrings(), 0u);
}

// Each built-in here answers the UID of what it made. The new body has kept every event since its
// creation, so the list shows the complete setup in order.
TEST_F(Builtins, TheCreatingOnesConfigureTheNewInstance)
{
    const std::string at = std::string(k1) + k2 + k3;
    const std::string room = "0" + std::to_string(hall->GetRoomId()) + "000000";
    // Making the type with the game's database is enough for 15 to find it by name. Without it 15
    // answers 0, which the next test relies on.
    new missiontest::BodyType(main->GetDatabase(), "PuSpawn", 9);
    // Longer than the 64 bytes of text in the event, so the name has to be cut.
    const std::string longName(70, 'n');
    const struct {
        int id;
        // The rows write both "body" and "Body", and the type is found either way. For 12 the last
        // three floats are radius, complexity and lifetime: 1, 2, 3 comes out as complexity 2,
        // lifetime 3, radius 1. The trigger event follows them, when all is set.
        Args args;
        // The name event always carries 64 bytes: "enemy" fills five (656e656d79) and 59 zeros
        // follow. The rotation event is the three given floats and a fourth of zero.
        std::vector<std::string> seen;
    } cases[] = {
        {11,
         A().S("body").S("enemy").S("hall").C(1, 2, 3).C(1, 2, 3),
         {"EVENT_SETPOS " + at, "EVENT_SETAXISROT " + at + "00000000", "EVENT_SETROOM " + room,
          "EVENT_SETNAME 656e656d79" + std::string(59 * 2, '0')}},
        // A name is cut to what the event's text holds.
        {11,
         A().S("body").S(longName.c_str()).S("hall").C(1, 2, 3).C(0, 0, 0),
         {"EVENT_SETPOS " + at, "EVENT_SETAXISROT " + std::string(32, '0'), "EVENT_SETROOM " + room,
          "EVENT_SETNAME " + [] {
              std::string h;
              // 63 times the letter n (6e); the 64th byte stays free for the closing zero, so the
              // cut name is still a terminated string.
              for (int i = 0; i < 63; ++i)
                  h += "6e";
              return h + "00";
          }()}},
        {12,
         A().S("Body").S("hall").C(1, 2, 3).C(3, 2, 1).F(1.0f).F(2.0f).F(3.0f),
         {"EVENT_SETPOS " + at, std::string("EVENT_APPLYFORCE ") + k3 + k2 + k1, "EVENT_SETROOM " + room,
          std::string("EVENT_PYRO_SETCOMPLEXITY ") + k2, std::string("EVENT_PYRO_SETLIFETIME ") + k3,
          std::string("EVENT_PYRO_SETRADIUS ") + k1, "EVENT_PYRO_TRIGGER "}},
        {13, A().S("body").S("hall").C(1, 2, 3), {"EVENT_SETPOS " + at, "EVENT_SETROOM " + room}},
        // The spawner is made, and told the type's id.
        {15,
         A().S("body").S("hall").C(1, 2, 3).F(2.0f),
         {"EVENT_SETPOS " + at, "EVENT_SETROOM " + room, "#173 01000000",
          std::string("#174 ") + k2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Call(c.id, c.args), 1) << c.id;
        const unsigned uid = result[0].Bits();
        ASSERT_NE(uid, 0u) << c.id;
        // Looked up through the engine first, then through the mission below: both must know the
        // object by the same UID.
        auto* made = dynamic_cast<Body*>(main->GetEngine()->GetActorByUID(uid));
        ASSERT_NE(made, nullptr) << c.id;
        EXPECT_EQ(mission->GetUID(uid), made) << "on the mission's heap";
        EXPECT_EQ(made->seen, c.seen) << "built-in " << c.id;
        // For 15 the answer is the spawner and not a "body". The cast above still works because
        // PuSpawn is a BodyType too.
        if (c.id == 15) {
            EXPECT_STREQ(made->GetType()->GetName(), "PuSpawn");
        }
    }
    EXPECT_EQ(LiveStrings(), 0u);
}

// Each row spoils one thing: an unknown room, an unknown type, or a null name or type. A failed
// call still answers its one cell, with 0, makes nothing and releases its strings.
TEST_F(Builtins, TheCreatingOnesNeedTheLevelTheRoomAndTheType)
{
    const struct {
        int id;
        Args args;
    } cases[] = {
        {11, A().S("body").S("x").S("cellar").C(0, 0, 0).C(0, 0, 0)},
        {11, A().S("nothing").S("x").S("hall").C(0, 0, 0).C(0, 0, 0)},
        {11, A().S("body").S(nullptr).S("hall").C(0, 0, 0).C(0, 0, 0)},
        {12, A().S("body").S("cellar").C(0, 0, 0).C(0, 0, 0).F(1).F(1).F(1)},
        {13, A().S("body").S("cellar").C(0, 0, 0)},
        {13, A().S(nullptr).S("hall").C(0, 0, 0)},
        {15, A().S("body").S("cellar").C(0, 0, 0).F(1)},
        // No spawner type in this game.
        {15, A().S("body").S("hall").C(0, 0, 0).F(1)},
    };
    // Walks the mission's objects: null starts the walk and a null answer ends it.
    auto objects = [&] {
        int n = 0;
        for (NfUID* o = mission->GetNextUID(nullptr); o; o = mission->GetNextUID(o))
            ++n;
        return n;
    };
    // Taken before the failing calls, so that an object made and then left behind by one of them
    // would raise the later count.
    const int before = objects();
    for (const auto& c : cases) {
        EXPECT_EQ(Call(c.id, c.args), 1) << c.id;
        EXPECT_EQ(result[0].Bits(), 0u) << c.id;
    }
    // The call below has a good room and a good type, so the flag alone is what makes it answer 0.
    mission->m_levelLoaded = false;
    EXPECT_EQ(Call(13, A().S("body").S("hall").C(0, 0, 0)), 1);
    EXPECT_EQ(result[0].Bits(), 0u) << "no level loaded";
    EXPECT_EQ(objects(), before);
    EXPECT_EQ(LiveStrings(), 0u);
}

TEST_F(Builtins, ActorQueriesAnswerOneCellOrThree)
{
    target->SetTeamAndSquad(4, 6);
    target->SetHealth(2.0f);
    // The length of (3, 0, 4) is 5, which 65 must answer as 0x40a00000; 66 answers the three parts
    // themselves.
    target->speed = EkCoord3d(3, 0, 4);
    // A body without a name that the local player flies. For 70, a null name asks for the player's
    // actor, so this one must come back and not the target.
    Body* me = NewBody(nullptr, hall);
    Fly(me);
    const struct {
        int id;
        Args args;
        // The raw bits of the answer, so integers, UIDs and floats fit one table. An actor that is
        // not found gives zeros in the usual number of cells: 66 still answers three.
        std::vector<uint32_t> cells;
    } cases[] = {
        {16, A().I(Uid()), {4}},
        {17, A().I(Uid()), {6}},
        {16, A().I(0), {0}},
        {17, A().I(999), {0}},
        {67, A().I(Uid()), {0x40000000}},
        {65, A().I(Uid()), {0x40a00000}},
        {65, A().I(0), {0}},
        {66, A().I(Uid()), {0x40400000, 0, 0x40800000}},
        {66, A().I(999), {0, 0, 0}},
        {64, A().I(Uid()), {0}},
        {70, A().S("target"), {target->GetUID()}},
        {70, A().S(nullptr), {me->GetUID()}},
        {70, A().S("nobody"), {0}},
    };
    for (const auto& c : cases) {
        // The count is asserted since the loop below reads that many cells of result.
        ASSERT_EQ(Call(c.id, c.args), int(c.cells.size())) << c.id;
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(result[i].Bits(), c.cells[i]) << "built-in " << c.id << " cell " << i;
    }
    EXPECT_EQ(LiveStrings(), 0u);
}

// A breakable that holds the pickup it is given.
class Crate : public Body, public NfPickupHolder {
public:
    Crate(NfUIDHeap* heap, NfMain* main, NfType* type) : Body(heap, main, type) {}
    const char* GetPickupType() const override { return pickup.c_str(); }
    // Null empties the crate. GetPickupType then answers an empty string, not null.
    void SetPickupType(const char* name) override { pickup = name ? name : ""; }
    std::string pickup;
};

class CrateType : public missiontest::BodyType {
public:
    using BodyType::BodyType;
    // Without this the type would make plain bodies, and the casts to Crate in the test would be
    // wrong.
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Crate(heap, main, this); }
};

// A null of the room that places that type; with a "normal" node holding
// an object of that id (0: no object).
EkNull* Placed(EkRoom* room, const char* type, bool normal, unsigned objectId)
{
    // Zeroed, and one byte longer than the text's offset, so the record ends in an empty,
    // terminated text.
    std::vector<char> data(VoPlacementRecord::kTextOffset + 1, 0);
    std::memcpy(data.data(), "INS3", 4);
    // At most one byte less than the field is copied into zeroed memory, so even a name that is
    // cut stays terminated.
    std::strncpy(data.data() + VoPlacementRecord::kNameOffset, type, VoPlacementRecord::kNameSize - 1);
    EkNull* null = new EkNull;
    null->SetUserData(data.data(), int(data.size()));
    null->SetRoom(room, false);
    if (normal) {
        auto* node = new EkNamedSrtNode;
        node->name.SetName("normal");
        node->SetParent(null);
        // With id 0 the "normal" node still gets a child, but a plain node and not an EkObject.
        // That is the case behind "No child object", apart from a missing "normal" node.
        if (objectId) {
            auto* object = new EkObject;
            object->objectId = objectId;
            object->SetParent(node);
        } else {
            (new EkNamedSrtNode)->SetParent(node);
        }
    }
    return null;
}

// The cases build on each other: nulls placed in the hall stay there for the later rows, so a
// faulty one must not keep the search from going on to the next.
TEST_F(Builtins, HidePickupTellsWhatIsMissingAndFillsOneEmptyBreakable)
{
    auto* crates = new CrateType(main->GetDatabase(), "IaBreakable", 5);
    auto* full = static_cast<Crate*>(crates->CreatePrivateInstance(nullptr));
    auto* empty = static_cast<Crate*>(crates->CreatePrivateInstance(nullptr));
    // A crate with a pickup is a proper breakable but never a candidate, so a room with only this
    // one counts as having none.
    full->pickup = "PuStar";
    // A real room with nothing in it, unlike "cellar", which does not exist; the two give
    // different lines.
    EkRoom* attic = NewRoom("attic");
    std::vector<EkNull*> nulls;
    const struct {
        const char* room;
        // Runs in the loop just before the call. Placing the nulls while the table is built would
        // put all of them in the hall from the first row on.
        std::function<void()> place;
        // The type name in a null is matched without regard to case, as the spellings in the rows
        // show. The target is a Body but no pickup holder, hence "Not a breakable".
        const char* line;
    } cases[] = {
        {"cellar", [] {}, "ERROR: HidePickup: No such room!!"},
        {"attic", [] {}, "ERROR: HidePickup: No breakables in room!!"},
        {"hall", [&] { nulls.push_back(Placed(hall, "IaDoor", true, target->GetUID())); },
         "ERROR: HidePickup: No breakables in room!!"},
        {"hall", [&] { nulls.push_back(Placed(hall, "iaBreakable", false, 0)); },
         "ERROR: HidePickup: 'normal' node not found"},
        {"hall", [&] { nulls.push_back(Placed(hall, "iabreakable", true, 0)); }, "ERROR: HidePickup: No child object"},
        {"hall", [&] { nulls.push_back(Placed(hall, "iabreakable", true, target->GetUID())); },
         "ERROR: HidePickup: Not a breakable"},
        {"hall", [&] { nulls.push_back(Placed(hall, "IABREAKABLE", true, full->GetUID())); },
         "ERROR: HidePickup: No breakables in room!!"},
    };
    for (const auto& c : cases) {
        c.place();
        // Only lines from here on are searched. Several rows expect the same text, and an older
        // line would otherwise let a later row pass.
        const size_t before = coretest::ConsoleLines(main->GetConsole()).size();
        EXPECT_EQ(Call(14, A().S("PuFuel").S(c.room)), 1);
        EXPECT_EQ(result[0].Bits(), 0u);
        const std::vector<std::string> lines = coretest::ConsoleLines(main->GetConsole());
        ASSERT_GT(lines.size(), before) << c.line;
        EXPECT_NE(std::find(lines.begin() + long(before), lines.end(), c.line), lines.end()) << c.line;
    }
    (void)attic;
    EXPECT_EQ(full->pickup, "PuStar") << "a breakable that holds one keeps it";
    // The first null that leads to an empty crate; the faulty ones and the full one are still in
    // the room.
    nulls.push_back(Placed(hall, "IaBreakable", true, empty->GetUID()));
    EXPECT_EQ(Call(14, A().S("PuFuel").S("hall")), 1);
    EXPECT_EQ(empty->pickup, "PuFuel");
    EXPECT_EQ(full->pickup, "PuStar");
    EXPECT_EQ(LiveStrings(), 0u);
    // The test keeps these nulls itself and deletes each with the nodes hung under it.
    for (EkNull* n : nulls)
        n->DeleteHierarchy();
}

// Counts what the game's menu command is asked.
class MenuCommand : public NfConsoleCallback {
public:
    explicit MenuCommand(NfConsole* console) { console->AddCommand("menu", this, 1, NFCMD_PLAIN); }
    bool ConsoleCommand(unsigned, int, char**, bool) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

// The AI's paths between two rooms open and close on the mission's route
// graph; names the graph does not know change nothing.
TEST_F(Builtins, PathsOpenAndCloseOnTheRouteGraph)
{
    VoAIrouter* router = mission->GetRouter();
    ASSERT_NE(router, nullptr);
    // The graph gets its nodes from the world's rooms, so this has to come before any lookup by
    // name.
    router->BuildFromWorld(main.get(), world);
    const AINode* h = router->GetNodeByName("hall");
    const AINode* k = router->GetNodeByName("kitchen");
    ASSERT_TRUE(h && k);
    const int hallId = h->GetID(), kitchenId = k->GetID();
    // The rooms start out unconnected, so a route found later comes from the built-in alone.
    EXPECT_EQ(router->GetNextHop(hallId, kitchenId), VoAIrouter::kNoRoute);

    EXPECT_EQ(Call(21, A().S("hall").S("kitchen")), 0); // AIEnablePath
    // Between neighbours the next hop is the destination itself, and one call opens both
    // directions.
    EXPECT_EQ(router->GetNextHop(hallId, kitchenId), kitchenId);
    EXPECT_EQ(router->GetNextHop(kitchenId, hallId), hallId);
    // The names are given the other way round on purpose: a path has no direction, so this closes
    // what "hall", "kitchen" opened.
    EXPECT_EQ(Call(20, A().S("kitchen").S("hall")), 0); // AIDisablePath
    EXPECT_EQ(router->GetNextHop(hallId, kitchenId), VoAIrouter::kNoRoute);
    EXPECT_EQ(router->GetNextHop(kitchenId, hallId), VoAIrouter::kNoRoute);
    // No room "attic" is made in this test, so the graph has no such node; the closed path must
    // stay closed.
    EXPECT_EQ(Call(21, A().S("hall").S("attic")), 0);
    EXPECT_EQ(router->GetNextHop(hallId, kitchenId), VoAIrouter::kNoRoute);
    EXPECT_EQ(LiveStrings(), 0u);
}

// 71 fails the mission and 72 accomplishes it. The first of them also pauses and opens the menu;
// the second only adds its mark, so both marks can be set at once.
TEST_F(Builtins, FailThenSuccessMarksBothAndOpensTheMenuOnce)
{
    MenuCommand menu(main->GetConsole());
    EXPECT_EQ(Call(71, A().I(0)), 0);
    EXPECT_TRUE(mission->HasFailed());
    EXPECT_FALSE(mission->IsAccomplished());
    EXPECT_TRUE(mission->IsPaused());
    EXPECT_EQ(menu.calls, 1);
    // Unpaused by hand, so that a second pause by 72 would be noticed.
    main->GetConsole()->Execute("unpause");
    EXPECT_EQ(Call(72, A().I(0)), 0);
    EXPECT_TRUE(mission->HasFailed());
    EXPECT_TRUE(mission->IsAccomplished());
    EXPECT_EQ(menu.calls, 1);
    EXPECT_FALSE(mission->IsPaused()) << "paused only once";
    // Reset clears the marks and lets the next end open the menu again, hence two calls in all.
    mission->Reset();
    EXPECT_FALSE(mission->HasFailed());
    EXPECT_EQ(Call(72, A().I(0)), 0);
    EXPECT_EQ(menu.calls, 2);
}

// The script holds triggers only by handle. A handle leads to its trigger until the mission is
// reset and to null afterwards, so it can be kept without harm.
TEST_F(Builtins, TriggersAreHeldByHandlesThatGoStaleWithThem)
{
    const struct {
        int id;
        Args args;
        NFTRIGGER kind;
        // Where a call takes both names, the target comes first: 52 with "tank", "me" watches for
        // the person "me" at the target "tank". A null argument stays null in the trigger and does
        // not become an empty string.
        const char* person;
        const char* target;
    } cases[] = {
        {52, A().S("tank").S("me").F(2.0f), NFTRIGGER_SPHERE, "me", "tank"},
        {53, A().C(1, 2, 3).S("hall").S(nullptr).F(2.0f), NFTRIGGER_STATICSPHERE, nullptr, nullptr},
        {54, A().S("kitchen").S("*"), NFTRIGGER_ROOM, "*", "kitchen"},
        {55, A().S("tank"), NFTRIGGER_KILLED, "tank", nullptr},
        {56, A().I(3).I(2), NFTRIGGER_SQUADKILLED, nullptr, nullptr},
        {57, A().S("tank"), NFTRIGGER_HIT, "tank", nullptr},
        {58, A().S("tank"), NFTRIGGER_WIMPY, "tank", nullptr},
        {59, A().S("door1"), NFTRIGGER_OPEN, "door1", nullptr},
        {60, A().S("door1"), NFTRIGGER_CLOSED, "door1", nullptr},
        {61, A().S("PuFuel").S(nullptr), NFTRIGGER_PICKEDUP, nullptr, "PuFuel"},
        {62, A().C(1, 2, 3).F(4.0f), NFTRIGGER_CLEARED, nullptr, nullptr},
        {63, A().S("tank"), NFTRIGGER_IDLE, "tank", nullptr},
    };
    VoDatabase& database = mission->GetScriptDatabase();
    std::vector<uint32_t> handles;
    for (const auto& c : cases) {
        ASSERT_EQ(Call(c.id, c.args), 1) << c.id;
        const uint32_t handle = result[0].Handle();
        auto* trigger = static_cast<NfTrigger*>(database.GetTrigger(handle));
        ASSERT_NE(trigger, nullptr) << c.id;
        EXPECT_EQ(trigger->GetTriggerType(), c.kind) << c.id;
        EXPECT_STREQ(trigger->GetPerson() ? trigger->GetPerson() : "(null)", c.person ? c.person : "(null)") << c.id;
        EXPECT_STREQ(trigger->GetTarget() ? trigger->GetTarget() : "(null)", c.target ? c.target : "(null)") << c.id;
        handles.push_back(handle);
    }
    // The second row, 53: its room name has become the room itself, and its radius is kept as the
    // trigger's data.
    auto* statics = static_cast<NfTrigger*>(database.GetTrigger(handles[1]));
    EXPECT_EQ(statics->GetPosition().room, hall);
    EXPECT_EQ(statics->GetData(), 2.0f);
    EXPECT_EQ(mission->GetTriggerCount(), 12);
    EXPECT_EQ(LiveStrings(), 0u);

    // Reading and resetting through the handle.
    auto* killed = static_cast<NfTrigger*>(database.GetTrigger(handles[3]));
    // Made after the trigger, which therefore goes by the name and needs no actor to exist when it
    // is created.
    Body* tank = NewBody("tank", hall);
    Tell(EVENT_KILLED, tank->GetUID());
    // A trigger reads as 1 once it has fired and 0 before. Asked for with any type but
    // VOTYPE_TRIGGER, here an integer, the same pointer reads as 0.
    EXPECT_EQ(mission->UserDefinedToInt(VOTYPE_TRIGGER, killed), 1);
    EXPECT_EQ(mission->UserDefinedToInt(VOTYPE_INTEGER, killed), 0);
    EXPECT_EQ(Call(51, A().I(int(handles[3]))), 0);
    EXPECT_EQ(mission->UserDefinedToInt(VOTYPE_TRIGGER, killed), 0);

    // From here on only the handles may be used, not the pointers killed and statics.
    mission->Reset();
    EXPECT_EQ(mission->GetTriggerCount(), 0);
    for (uint32_t handle : handles)
        EXPECT_EQ(database.GetTrigger(handle), nullptr) << "a kept handle reads as no trigger";
    // Resetting through a stale handle or through 0 does nothing and answers no cells.
    EXPECT_EQ(Call(51, A().I(int(handles[3]))), 0);
    EXPECT_EQ(Call(51, A().I(0)), 0);
}

} // namespace missionbuiltins
} // namespace
