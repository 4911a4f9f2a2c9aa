// The house's interactive objects in the editor: which nulls become one,
// their ids, the door's opening angle, toggling and settings, their saved
// states and their records' sums.
#include "editors/house/objects/HouseObjectIds.h"
#include "editors/house/interactive/InteractiveDoor.h"
#include "editors/house/interactive/InteractiveHatch.h"
#include "editors/house/interactive/InteractiveLightswitch.h"
#include "editors/house/interactive/InteractiveObjectSet.h"

#include "SceneKit.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/mission/LevelFilesKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
namespace interactiveobjects {

constexpr float kPi = 3.14159265f;

// The user data of an interactive null: the tag INS3, a type name in a field of 128 bytes from
// offset 4, then the type's own text from 132. "90" gives 132 + 2 + 1 = 135 bytes, or 134 when the
// terminating zero is left out.
std::vector<char> Record(const char* type, const std::string& text, bool terminated = true)
{
    // The buffer starts as zeros, which pads the type field and already supplies the text's
    // terminating zero.
    std::vector<char> data(132 + text.size() + (terminated ? 1 : 0), 0);
    std::memcpy(data.data(), "INS3", 4);
    // At most 127 characters, so the last byte of the field stays zero.
    std::strncpy(data.data() + 4, type, 127);
    std::memcpy(data.data() + 132, text.data(), text.size());
    return data;
}

// Works on its own copy and keeps the first n bytes, to make records that end too early.
std::vector<char> Cut(std::vector<char> data, size_t n)
{
    data.resize(n);
    return data;
}

class Scenery : public ::testing::Test {
protected:
    // Empty data leaves the null without user data, like a plain null of the scene.
    EkNull* Null(const char* name, const std::vector<char>& data, const EkCoord3d& forward = EkCoord3d(0, 0, 1))
    {
        EkNull* n = scenekit::PlaceNull(room, name, EkCoord3d(1, 0, 2), forward);
        if (!data.empty())
            n->SetUserData(data.data(), int(data.size()));
        return n;
    }
    // A small square under a null: a node a type shows or hides.
    EkObject* Part(EkNull* parent, const char* name)
    {
        scenekit::MeshBuilder b(name);
        b.Quad(EkCoord3d(-1, -1, 0), EkCoord3d(1, -1, 0), EkCoord3d(1, 1, 0), EkCoord3d(-1, 1, 0),
               EkCoord3d(0, 0, -1), nullptr);
        EkObject* o = scenekit::Place(b.Finish(world), room, EkCoord3d(), EkCoord3d(0, 0, 1), false);
        // Placed in the room first and hung under the null afterwards, so that the interactive
        // object can reach it as a child.
        o->SetParent(parent);
        parent->noDescend = false;
        return o;
    }

    // These are initialised in the order they stand: the world needs the root and the room needs
    // the world.
    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    EkRoom* room = world->CreateRoom();
    // A new one for each test, so the ids start again from the first.
    HouseObjectIds ids;
    InteractiveObjectSet set;

    // Looks an object up by its null's name, because its index in the set follows the world's
    // order of nulls. Gives null when there is none.
    InteractiveObject* Find(const char* actor)
    {
        for (size_t i = 0; i < set.Count(); ++i)
            if (set.Get(i)->GetActor() == actor)
                return set.Get(i);
        return nullptr;
    }
};

TEST_F(Scenery, TwoDoorsAndASwitchGiveThreeIdsInNullOrder)
{
    // Three of the six nulls become objects. The plain one has no data, IaBreakable is no type the
    // set makes, and the old one carries INS2. The lower case iadoor is accepted.
    EkObject* slab = Part(Null("door1", Record("IaDoor", "90")), "slab");
    Null("plain", {});
    Null("vase", Record("IaBreakable", "glass"));
    Null("door2", Record("iadoor", "45"));
    Null("old", {'I', 'N', 'S', '2', 0});
    Null("switch1", Record("IaLightswitch", ""));
    set.Create(world, ids);
    ASSERT_EQ(set.Count(), 3u);
    // The world's own order of its nulls (a room lists its newest first).
    std::vector<std::string> order;
    // Collects just the nulls expected to become objects. The prefix of four letters matches door1
    // and door2.
    for (EkNull* n = world->GetNextGlobalNull(nullptr); n; n = world->GetNextGlobalNull(n))
        if (std::strncmp(n->name.GetName(), "door", 4) == 0 || std::strcmp(n->name.GetName(), "switch1") == 0)
            order.push_back(n->name.GetName());
    std::vector<std::string> actors;
    for (size_t i = 0; i < set.Count(); ++i)
        actors.push_back(set.Get(i)->GetActor());
    EXPECT_EQ(actors, order);
    for (uint32_t i = 0; i < 3; ++i) {
        // The upper half goes up by one for each object, 0x010B, 0x010C, 0x010D, while the lower
        // half is the same for the three.
        EXPECT_EQ(set.Get(i)->GetId() & 0xFFFF0000u, 0x010B0000u + i * 0x10000u);
        EXPECT_EQ(set.Get(i)->GetId() & 0xFFFFu, HouseObjectIds::kCommonLow);
        EXPECT_EQ(set.FindById(set.Get(i)->GetId()), set.Get(i));
    }
    for (size_t i = 0; i < set.Count(); ++i) {
        if (set.Get(i)->GetActor() == "door1") {
            EXPECT_EQ(slab->objectId, set.Get(i)->GetId()) << "a pick on the door's geometry finds the door";
        }
    }
}

TEST_F(Scenery, ATypeNameThatRunsOffTheDataMakesNoObject)
{
    // The tag and the letters IaDoor, 10 bytes, with no zero after them. The name could be told
    // from the letters alone, but without its end inside the data it does not count.
    std::vector<char> cut = {'I', 'N', 'S', '3', 'I', 'a', 'D', 'o', 'o', 'r'};
    Null("door1", cut);
    set.Create(world, ids);
    EXPECT_EQ(set.Count(), 0u);
}

TEST(HouseObjectIds, UpperPartsStopBelowTheTopByteAndGoRoundWithTheNextLowPart)
{
    EXPECT_EQ(HouseObjectIds::IdOf(0), 0x010B0000u + HouseObjectIds::kCommonLow);
    // 0x010B + 244 = 0x01FF, the last upper part before a carry would change the top byte.
    EXPECT_EQ(HouseObjectIds::IdOf(244) & 0xFFFF0000u, 0x01FF0000u);
    // So number 245 starts again at 0x010B with the low part one higher.
    EXPECT_EQ(HouseObjectIds::IdOf(245), 0x010B0000u + HouseObjectIds::kCommonLow + 1);
    std::vector<uint32_t> seen;
    // 1000 numbers cover four full rounds of 245 and part of a fifth, so ids from different rounds
    // are compared as well.
    for (uint32_t k = 0; k < 1000; ++k) {
        const uint32_t id = HouseObjectIds::IdOf(k);
        EXPECT_EQ(id >> 24, 1u) << k;
        seen.push_back(id);
    }
    std::sort(seen.begin(), seen.end());
    // After sorting, equal ids would stand side by side, and unique returns the end just when it
    // found none.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    const uint32_t last = HouseObjectIds::kRound * HouseObjectIds::kRounds - 1;
    EXPECT_NE(HouseObjectIds::IdOf(last), 0u);
    // Past the last round there is no id left, and 0 says so. The check before it shows that the
    // last valid number still gives a real one.
    EXPECT_EQ(HouseObjectIds::IdOf(last + 1), 0u);
}

TEST(InteractiveDoor, TheOpeningAngleIsReadOnlyFromAWholeFiniteTextWithinAFullTurn)
{
    // Whatever is not accepted gives 0 degrees. 360 itself still counts, inf and nan are refused
    // though they can be parsed as numbers, and a text without its terminating zero is refused
    // even when its digits are fine. The cut at 11 bytes leaves the tag and "IaDoor" with its
    // zero.
    const struct {
        const char* what;
        std::vector<char> data;
        float degrees;
    } cases[] = {
        {"ninety", Record("IaDoor", "90"), 90.0f},
        {"negative", Record("IaDoor", "-120.5"), -120.5f},
        {"a full turn", Record("IaDoor", "360"), 360.0f},
        {"past a full turn", Record("IaDoor", "360.5"), 0.0f},
        {"empty text", Record("IaDoor", ""), 0.0f},
        {"not a number", Record("IaDoor", "wide"), 0.0f},
        {"infinite", Record("IaDoor", "inf"), 0.0f},
        {"nan", Record("IaDoor", "nan"), 0.0f},
        {"text without its end", Record("IaDoor", "90", false), 0.0f},
        {"no text at all", Cut(Record("IaDoor", ""), 132), 0.0f},
        {"name only", Cut(Record("IaDoor", ""), 11), 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InteractiveDoor::OpeningDegrees(c.data.data(), int(c.data.size())), c.degrees) << c.what;
}

TEST_F(Scenery, ADoorTurnedAwayFromYawZeroKeepsItsPoseAndOpensFromIt)
{
    // Facing -x: yaw -pi/2 (or pi/2), not 0.
    EkNull* n = Null("door1", Record("IaDoor", "90"), EkCoord3d(-1, 0, 0));
    // Brings the world matrix up to date. It is called again before each later reading, since
    // animating changes the local pose.
    n->GetWorldRelation();
    const EkMatrixRot before = n->world;
    InteractiveDoor door(n, 1);
    // A closed door is animated first: if it took 0 as its closed angle, this frame would turn it
    // away from the pose it was placed in.
    door.Animate(0.1f);
    n->GetWorldRelation();
    EXPECT_NEAR(n->world.row2.x, before.row2.x, 1e-5f);
    EXPECT_NEAR(n->world.row2.z, before.row2.z, 1e-5f);
    // The angle is counted from the closed pose and downwards: 90 degrees in the data lowers it by
    // pi/2.
    EXPECT_NEAR(door.GetOpenAngle(), door.GetClosedAngle() - kPi / 2.0f, 1e-5f);
    door.open = 1;
    // Ten seconds, long enough for the swing to come to rest within the tolerance below.
    for (int i = 0; i < 200; ++i)
        door.Animate(0.05f);
    n->GetWorldRelation();
    // Open: a quarter turn from the closed pose about the up axis.
    EXPECT_NEAR(n->world.row2.Dot(before.row2), 0.0f, 1e-3f);
    // The up axis is still vertical, so the door turned about it and did not tip.
    EXPECT_NEAR(n->world.row1.y, 1.0f, 1e-5f);
    door.open = 0;
    for (int i = 0; i < 200; ++i)
        door.Animate(0.05f);
    n->GetWorldRelation();
    // A product of 1 means the same direction as at the start: closing returns the door to its
    // placed pose and not to yaw 0.
    EXPECT_NEAR(n->world.row2.Dot(before.row2), 1.0f, 1e-4f);
}

TEST_F(Scenery, AHatchTogglesWithoutCheatZeroAndAsksForItsWindowWithIt)
{
    InteractiveHatch hatch(Null("hatch1", Record("IaHatch", "")), 1);
    // With false the call flips the state itself and returns None, so there is no window for the
    // editor to open.
    EXPECT_EQ(hatch.OpenConfig(false), InteractiveObject::Config::None);
    EXPECT_EQ(hatch.open, 1);
    for (int i = 0; i < 60; ++i)
        hatch.Animate(1.0f / 60.0f);
    EkAxisRot angles;
    hatch.GetNode()->GetWorldRelation();
    // The hatch swings about z, where the door turns about y. The swing slows towards its end, so
    // the check allows 0.4 of a quarter turn, about 0.63 radians, and does not ask for the final
    // angle.
    angles.FromMatrixRot(hatch.GetNode()->world);
    // Within about a second it has swung most of the way open.
    EXPECT_LT(std::fabs(angles.z - hatch.GetOpenAngle()), 0.4f * kPi / 2.0f);
    EXPECT_EQ(hatch.OpenConfig(true), InteractiveObject::Config::Hatch);
    EXPECT_EQ(hatch.open, 1) << "with cheat 0 the window decides";
}

TEST_F(Scenery, ABlindStaysClosedAndUnlocked)
{
    Null("blind1", Record("IaBlind", "4.6"));
    set.Create(world, ids);
    ASSERT_EQ(set.Count(), 1u);
    InteractiveObject* blind = set.Get(0);
    EXPECT_EQ(blind->OpenConfig(true), InteractiveObject::Config::None);
    EXPECT_EQ(blind->OpenConfig(false), InteractiveObject::Config::None);
    EXPECT_EQ(blind->open, 0);
    EXPECT_EQ(blind->locked, 0);
    // Loaded values do not open it either, so a blind stays closed whether the change comes from a
    // click or from a record.
    blind->ApplyValues({1, 1});
    EXPECT_EQ(blind->open, 0);
}

TEST_F(Scenery, ASwitchSavedOffLoadsOffWithADarkRoomAndALaterRecordWins)
{
    using levelkit::Int;
    using levelkit::Text;
    EkNull* sw = Null("switch1", Record("IaLightswitch", ""));
    EkObject* on = Part(sw, "on");
    EkObject* off = Part(sw, "off");
    Null("door1", Record("IaDoor", "90"));
    set.Create(world, ids);
    ASSERT_EQ(set.Count(), 2u);
    // The switch starts on, so after one frame with no states loaded the room is lit. This is the
    // state the loaded records must change.
    set.Animate(0.02f);
    EXPECT_FALSE(room->IsDark());

    VoChunkContainer level;
    // Two records name the switch, first with 1 and last with 0, so the final state tells which
    // one counted. The record for "nowhere" fits no object and must not disturb the rest. In the
    // door's record the first integer is the open state and the fourth ends up in locks[1].
    ASSERT_TRUE(levelkit::Load(
        level, levelkit::Image("FHOU", {{"IAOB", Text("IaLightswitch") + Text("SWITCH1") + Int(1)},
                                        {"IAOB", Text("IaDoor") + Text("door1") + Int(1) + Int(0) + Int(0) + Int(1) +
                                                     Int(0) + Int(0) + Int(0) + Int(0)},
                                        {"IAOB", Text("IaLightswitch") + Text("nowhere") + Int(1)},
                                        {"IAOB", Text("IaLightswitch") + Text("switch1") + Int(0)}})));
    set.LoadStates(level);
    // The set follows the world's order of nulls, which need not be the order of creation, so the
    // test first finds out which of the two is the switch.
    const bool switchFirst = set.Get(0)->GetActor() == "switch1";
    InteractiveObject* lights = set.Get(switchFirst ? 0 : 1);
    auto* door = dynamic_cast<InteractiveDoor*>(set.Get(switchFirst ? 1 : 0));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(lights->open, 0);
    EXPECT_EQ(door->open, 1);
    EXPECT_EQ(door->locks[1], 1);
    // Loading changes the stored states. A frame is run before the room's darkness and the two
    // parts are checked.
    set.Animate(0.02f);
    EXPECT_TRUE(room->IsDark());
    EXPECT_FALSE(on->visible);
    EXPECT_TRUE(off->visible);
}

TEST_F(Scenery, StatesRoundTripThroughTheLevelRecordsAndShortOnesAreSkipped)
{
    using levelkit::Int;
    using levelkit::Text;
    Null("door1", Record("IaDoor", "90"));
    Null("switch1", Record("IaLightswitch", ""));
    Null("blind1", Record("IaBlind", ""));
    set.Create(world, ids);
    ASSERT_EQ(set.Count(), 3u);
    auto* door = dynamic_cast<InteractiveDoor*>(Find("door1"));
    ASSERT_NE(door, nullptr);
    door->open = 1;
    // The last of the locks, so a record that stopped short of it would show up in the comparison.
    door->locks[5] = 1;
    // Flips the switch from its starting state, on, to off.
    Find("switch1")->OpenConfig(false);
    VoChunkContainer level;
    level.SetID(volevel::LevelFileId());
    for (size_t i = 0; i < set.Count(); ++i)
        level.AddChunk(set.Get(i)->WriteChunk().release());
    // A record cut in its integers is not applied.
    VoChunk* cut = level.AddChunk((Text("IaDoor") + Text("door1") + Int(0)).c_str(), 7 + 6 + 4,
                                  volevel::InteractiveId());
    // 7 + 6 + 4 bytes hold two names with their zeros and a single integer, where a full door
    // record has eight. It stands last and says closed, so if it were applied it would win over
    // the full record and shut the door.
    ASSERT_NE(cut, nullptr);

    // A second scene with the same names and types but untouched states, so whatever matches
    // afterwards came from the records.
    EkRoot root2;
    EkWorld* world2 = new EkWorld(&root2);
    EkRoom* room2 = world2->CreateRoom();
    for (const char* name : {"door1", "switch1", "blind1"}) {
        // The first letter of the name chooses the type.
        const char* type = name[0] == 'd' ? "IaDoor" : name[0] == 's' ? "IaLightswitch" : "IaBlind";
        EkNull* n = scenekit::PlaceNull(room2, name, EkCoord3d());
        const std::vector<char> data = Record(type, "");
        n->SetUserData(data.data(), int(data.size()));
    }
    HouseObjectIds ids2;
    InteractiveObjectSet loaded;
    loaded.Create(world2, ids2);
    loaded.LoadStates(level);
    std::vector<VoInteractiveRecord> a = set.States(), b = loaded.States();
    // The two sets may list their objects in different orders, so both are sorted by actor before
    // they are compared. This gives blind1, door1, switch1, which is why index 2 below is the
    // switch.
    auto byActor = [](const VoInteractiveRecord& x, const VoInteractiveRecord& y) { return x.actor < y.actor; };
    std::sort(a.begin(), a.end(), byActor);
    std::sort(b.begin(), b.end(), byActor);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].actor, b[i].actor);
        EXPECT_EQ(a[i].values, b[i].values) << a[i].actor;
    }
    EXPECT_EQ(a[2].values, (std::vector<int32_t>{0})) << "the switch was turned off";
    EXPECT_EQ(Find("blind1")->Checksum(), 13 + 17);
}

} // namespace interactiveobjects
} // namespace
