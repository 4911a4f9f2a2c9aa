/*
 * Tests how worlds, rooms and nulls link to each other and how they are looked up. A root holds
 * worlds and a world holds rooms. The world also acts as its own room with id 0, so nulls placed
 * straight in it are the global ones. New entries go to the front of their list, which is why the
 * expected walks run from newest to oldest. The name lookups ignore case and return the first
 * match in that walk order.
 */
#include "EkSceneTestUtil.h"

#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"

#include <vector>

namespace {
EkNull* PlaceNull(EkRoom* room, const char* name, const char* prefix = nullptr)
{
    // The local null is only a pattern and dies on return. Callers keep using, and may delete, the
    // pointer AddToRoom returns, so that has to be a separate object.
    EkNull n;
    n.name.SetName(name);
    n.name.SetPrefix(prefix);
    return n.AddToRoom(room);
}
} // namespace

TEST(EkRoomWorld, IdsListsAndRoot)
{
    EkRoot root;
    EkWorld* w = new EkWorld(&root);
    EXPECT_EQ(root.GetNextWorld(nullptr), w);
    EXPECT_EQ(w->GetRoomById(0), w);
    EXPECT_EQ(w->GetWorld(), w);
    EkRoom* r1 = w->CreateRoom();
    EkRoom* r2 = w->CreateRoom();
    EkRoom* r3 = w->CreateRoom();
    EXPECT_EQ(r1->GetRoomId(), 1);
    EXPECT_EQ(r2->GetRoomId(), 2);
    EXPECT_EQ(r3->GetRoomId(), 3);
    // Ids count up from 1 in creation order while the list runs the other way, so the room with id
    // 3 comes first and the one with id 1 ends the walk.
    EXPECT_EQ(w->GetFirstRoom(), r3);
    EXPECT_EQ(r3->GetNextRoom(), r2);
    EXPECT_EQ(r2->GetPrevRoom(), r1);
    EXPECT_EQ(r1->GetNextRoom(), nullptr);
    EXPECT_EQ(w->GetRoomById(2), r2);
    EXPECT_EQ(w->GetRoomById(7), nullptr);
    EXPECT_EQ(r2->GetWorld(), w);

    // Each variable starts at a value other than the expected default, so the checks below pass
    // only if GetFog really writes them.
    bool on = true;
    float start = 0, end = 0;
    EkColorFlt colour(1, 1, 1);
    r1->GetFog(on, start, end, colour);
    EXPECT_FALSE(on);
    EXPECT_EQ(start, 1.0f);
    EXPECT_EQ(end, 200.0f);
    EXPECT_EQ(colour.r, 0.0f);
    r1->SetFog(true, 5.0f, 50.0f, EkColorFlt(0.5f, 0.25f, 0.125f));
    r1->GetFog(on, start, end, colour);
    EXPECT_TRUE(on);
    EXPECT_EQ(colour.g, 0.25f);
    EXPECT_FALSE(r1->IsDark());
    r1->SetDarkness(true);
    EXPECT_TRUE(r1->IsDark());

    EkWorld* second = new EkWorld(&root);
    EXPECT_EQ(root.GetNextWorld(nullptr), second);
    EXPECT_EQ(root.GetNextWorld(second), w);
    // Deleting a world must also unlink it from the root; otherwise the root would delete it a
    // second time at the end of the test.
    delete second;
    EXPECT_EQ(root.GetNextWorld(nullptr), w);
    // The root deletes the rest.
}

TEST(EkRoomWorld, RoomsByName)
{
    EkWorld w(nullptr);
    EkRoom* unnamed = w.CreateRoom();
    (void)unnamed;
    EkRoom* kitchen = w.CreateRoom();
    kitchen->name.SetName("Kitchen");
    EkRoom* hall = w.CreateRoom();
    hall->name.SetName("Hall");
    hall->name.SetPrefix("House");

    EkName n;
    EXPECT_EQ(w.GetRoomByName(n), nullptr); // void name, unnamed rooms exist
    n.SetName("KITCHEN");
    EXPECT_EQ(w.GetRoomByName(n), kitchen);
    n.SetName("hall");
    n.SetPrefix("Garden"); // prefixes are not compared for rooms
    EXPECT_EQ(w.GetRoomByName(n), hall);

    // The world's own room needs name and prefix.
    w.name.SetName("House");
    EkName own;
    own.SetName("house");
    EXPECT_EQ(w.GetRoomByName(own), nullptr);
    own.SetPrefix("p");
    w.name.SetPrefix("P");
    EXPECT_EQ(w.GetRoomByName(own), &w);
}

TEST(EkRoomWorld, GlobalNullsAndLookups)
{
    EkWorld w(nullptr);
    EkRoom* a = w.CreateRoom();
    EkRoom* b = w.CreateRoom(); // first in the list
    // This room holds no nulls and, being created last, sits ahead of b in the list, so the global
    // walk has to pass over it.
    EkRoom* empty = w.CreateRoom();
    (void)empty;
    EkNull* g1 = PlaceNull(&w, "Global1");
    EkNull* g2 = PlaceNull(&w, "Global2");
    EkNull* a1 = PlaceNull(a, "Spot", "Red");
    EkNull* b1 = PlaceNull(b, "Spot", "Blue");
    EkNull* b2 = PlaceNull(b, "Door");

    std::vector<EkNull*> seen;
    for (EkNull* n = w.GetNextGlobalNull(nullptr); n; n = w.GetNextGlobalNull(n))
        seen.push_back(n);
    // The world's own nulls come first, then those of each room, newest first at both levels: b
    // was created after a, and b2 was added after b1.
    std::vector<EkNull*> expected = {g2, g1, b2, b1, a1};
    EXPECT_EQ(seen, expected);

    EXPECT_EQ(a->GetNextNull(nullptr), a1);
    EXPECT_EQ(a->GetNextNull(a1), nullptr);
    EXPECT_EQ(w.GetNullByName("global1", nullptr), g1);
    // A null prefix accepts any prefix, so the first "Spot" in walk order wins: b1 here, and a1
    // once b1 is deleted.
    EXPECT_EQ(w.GetNullByName("spot", nullptr), b1);
    EXPECT_EQ(w.GetNullByName("spot", "red"), a1);
    EXPECT_EQ(w.GetNullByName("spot", "green"), nullptr);
    EXPECT_EQ(w.GetNullByName("Spo", nullptr), nullptr);

    // A null that is deleted leaves its room's list.
    delete b1;
    EXPECT_EQ(b->GetNextNull(nullptr), b2);
    EXPECT_EQ(b->GetNextNull(b2), nullptr);
    EXPECT_EQ(w.GetNullByName("spot", nullptr), a1);
}
