// Placed objects and units: the list, the defaults of a new unit, the node
// made from a catalogue entry and the placement kept for Escape.
#include "HouseTestKit.h"

#include "ek/scene/math/EkAxisRot.h"

#include <climits>

using namespace housetest;

namespace {

class PlacedObjects : public HouseFixture {};

// Asks the children of node, so node's own name does not count. A child that is not a named node
// is passed over together with what hangs below it.
bool HasDescendant(EkSrtNode* node, const char* prefix)
{
    for (EkSrtNode* c = node->firstChild; c; c = c->nextSibling) {
        auto* named = dynamic_cast<EkNamedSrtNode*>(c);
        if (named && named->GetByName(prefix, false))
            return true;
    }
    return false;
}

TEST_F(PlacedObjects, ANewUnitTakesTheCounterAndTheDefaults)
{
    // The name takes the counter's value before it is raised: 3 gives "model3" and leaves 4 for
    // the next unit.
    list.SetModelCounter(3);
    auto* m = new LevelModel(list, Entry("GuTank"));
    EXPECT_EQ(m->GetName(), "model3");
    EXPECT_EQ(list.GetModelCounter(), 4);
    EXPECT_EQ(m->GetSquad(), "");
    EXPECT_EQ(m->GetPickup(), "");
    EXPECT_EQ(m->team, 0);
    EXPECT_EQ(m->rank, 0);
    // These five run from 0 to 100, as the info text shows them, so a new unit starts in the
    // middle.
    for (int v : {m->aggression, m->skill, m->attackPrio, m->pickupPrio, m->patrolPrio})
        EXPECT_EQ(v, 50);
    EXPECT_EQ(m->aiOn, 1);
    EXPECT_EQ(m->stayInRoom, 1);
    EXPECT_EQ(m->AsModel(), m);
    m->SetName(nullptr);
    EXPECT_EQ(m->GetName(), "model3") << "a null text changes nothing";
}

TEST_F(PlacedObjects, TheCounterSaturates)
{
    // At the largest int the unit still gets its name, but the counter stays where it is, since
    // adding one would overflow.
    list.SetModelCounter(INT_MAX);
    auto* m = new LevelModel(list, Entry("GuTank"));
    EXPECT_EQ(m->GetName(), "model2147483647");
    EXPECT_EQ(list.GetModelCounter(), INT_MAX);
    // The argument is wider than int, so a number too large for the counter must be clamped rather
    // than cut to its low bits.
    list.RaiseModelCounterPast(99999999999LL);
    EXPECT_EQ(list.GetModelCounter(), INT_MAX);
}

TEST_F(PlacedObjects, TheListRunsNewestFirst)
{
    // Constructing an object is enough to link it into the list, at the head; nothing here adds it
    // by hand.
    LevelObject* a = new LevelObject(list, Entry("chair"));
    LevelObject* b = new LevelObject(list, Entry("Table"));
    LevelObject* c = new LevelModel(list, Entry("GuTank"));
    EXPECT_EQ(list.GetFirst(), c);
    EXPECT_EQ(c->GetNext(), b);
    EXPECT_EQ(b->GetNext(), a);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(a->AsModel(), nullptr);
    // Deleting an object unlinks it. This takes the head and the later delete the tail, which
    // leaves b alone with no next for DeleteAll to free.
    delete c;
    EXPECT_EQ(list.GetFirst(), b) << "the head moves on";
    delete a;
    EXPECT_EQ(b->GetNext(), nullptr);
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(PlacedObjects, AnObjectWithoutNodeWritesNoRecordAndSumsToZero)
{
    // The entry alone is not enough for a record or a sum: both need the node, which CreateNode
    // makes later. A missing entry or a missing room gives no node.
    auto* o = new LevelObject(list, Entry("chair"));
    EXPECT_EQ(o->WriteChunk(), nullptr);
    EXPECT_EQ(o->Checksum(), 0);
    auto* none = new LevelObject(list, nullptr);
    EXPECT_EQ(none->CreateNode(Room("hall")), nullptr);
    EXPECT_EQ(none->InfoText(false), nullptr);
    EXPECT_EQ(o->CreateNode(nullptr), nullptr);
}

TEST_F(PlacedObjects, TheNodeLeavesOutTheBrokenState)
{
    LevelObject* chair = Place("chair", "livingroom", EkCoord3d(1, 0, 2));
    ASSERT_NE(chair->GetNode(), nullptr);
    // The leg shows that the parts were really copied; without it the two checks for missing parts
    // would also pass on an empty node.
    EXPECT_TRUE(HasDescendant(chair->GetNode(), "leg"));
    EXPECT_FALSE(HasDescendant(chair->GetNode(), "broken"));
    EXPECT_FALSE(HasDescendant(chair->GetNode(), "shards"));
    EXPECT_TRUE(HasDescendant(chair->GetNode(), "beam")) << "only the search light loses its beam";
    EXPECT_EQ(chair->GetNode()->GetRoom(), Room("livingroom"));
    LevelObject* light = Place("GuSearchlight", "hall", EkCoord3d(0, 0, 0));
    ASSERT_NE(light->GetNode(), nullptr);
    // The same part stays on the chair and goes from this object, so the rule depends on which
    // object is placed, not on the part's name alone.
    EXPECT_FALSE(HasDescendant(light->GetNode(), "beam"));
    EXPECT_TRUE(HasDescendant(light->GetNode(), "leg"));
    EXPECT_NE(chair->GetObjectId(), light->GetObjectId());
    EXPECT_GE(chair->GetObjectId(), LevelObject::kPlacedIdBase);
}

TEST_F(PlacedObjects, AnEntryWithoutItsBlueprintGivesNoNode)
{
    // The file itself is sound, but it names a blueprint that the scene does not hold, so the
    // failure comes at the node and not at reading the file.
    ASSERT_TRUE(WriteChunkFile("Game\\Objects\\Static\\ghost.object", "OBJE", ObjectChunks("Ghost", "furniture", "nothing")));
    ObjectCatalogEntry entry(&catalog->Group(ObjectType::kFurniture), false, "Game\\Objects\\Static\\ghost.object",
                             "Ghost", nullptr);
    // Declared after the entry it points to, so it leaves the list and is gone before the entry is
    // destroyed.
    LevelObject o(list, &entry);
    EXPECT_EQ(o.CreateNode(Room("hall")), nullptr);
    EXPECT_FALSE(entry.IsLoaded());
}

TEST_F(PlacedObjects, RestoreGoesBackToTheSavedPlacement)
{
    LevelObject* o = Place("chair", "livingroom", EkCoord3d(1, 0, 2));
    // Placing an object does not save its placement; SavePlacement must come first, or there is
    // nothing to go back to.
    EXPECT_FALSE(o->RestorePlacement()) << "nothing saved yet";
    o->SavePlacement();
    EXPECT_TRUE(o->HasSavedPlacement());
    EkNamedSrtNode* node = o->GetNode();
    // Position, turn and room are all changed, because the restore must bring back all three.
    node->localPos = EkCoord3d(9, 9, 9);
    node->localRot.RotateByYAxis(1.0f);
    node->SetRoom(Room("hall"), true);
    node->NotifyChange();
    ASSERT_TRUE(o->RestorePlacement());
    EXPECT_EQ(node->localPos.x, 1.0f);
    EXPECT_EQ(node->localPos.z, 2.0f);
    // An unturned rotation has 1 here, and the turn about the y axis above makes it smaller, so
    // this shows that the rotation came back too.
    EXPECT_EQ(node->localRot.row2.z, 1.0f);
    EXPECT_EQ(node->GetRoom(), Room("livingroom"));
}

TEST_F(PlacedObjects, TheCentreTurnsWithTheObject)
{
    LevelObject* o = Place("chair", "livingroom", EkCoord3d(1, 0, 2));
    const EkCoord3d centre = o->GetCentre();
    EXPECT_NEAR(centre.x, 1.0f, 1e-5f);
    // The object stands at height 0 and its box reaches up from there, so the middle of a box 2
    // high lies at 1.
    EXPECT_NEAR(centre.y, 1.0f, 1e-5f) << "the box sits on the floor";
    EXPECT_NEAR(centre.z, 2.0f, 1e-5f);
    LevelObject none(list, Entry("chair"));
    // Without a node there is no box to measure, and the centre falls back to zero.
    EXPECT_EQ(none.GetCentre().y, 0.0f);
}

TEST_F(PlacedObjects, AUnitsInfoTextTakesAnyLengthOfName)
{
    LevelModel* m = PlaceUnit("GuTank", "hall", EkCoord3d(0, 0, 0), "bob");
    const std::string text = m->InfoText(false);
    EXPECT_EQ(text, "GuTank\nbob\n\nAgressive\n   50/100\nSkill\n   50/100\nAttack prio\n   50/100\nPickup prio\n"
                    "   50/100\nPatrol prio\n   50/100\n\nStay in room\n   true\nAi\n   true");
    // A display name from a file longer than the original 1024 bytes.
    const std::string longName(2000, 'n');
    ASSERT_TRUE(WriteChunkFile("Game\\Objects\\Units\\Long.object", "MODL", {{"NAME", Text(longName)}, {"TYPE", Text("toy")}}));
    // The new file is found through a catalogue of its own, scanned after the file was written.
    ObjectCatalog other(nullptr, nullptr);
    other.AddFolder("Game\\Objects\\Units");
    other.Scan();
    ObjectCatalogEntry* entry = other.FindByPath("Game\\Objects\\Units\\Long.object", false);
    ASSERT_NE(entry, nullptr);
    LevelModel big(list, entry);
    const std::string info = big.InfoText(false);
    EXPECT_EQ(info.substr(0, 2000), longName);
    // The last lines of the text must still be there: a fixed buffer filled by the name would have
    // lost them.
    EXPECT_NE(info.find("Ai\n   true"), std::string::npos);
    EXPECT_EQ(std::string(Place("chair", "hall", EkCoord3d())->InfoText(true)), "Chair");
}

} // namespace
