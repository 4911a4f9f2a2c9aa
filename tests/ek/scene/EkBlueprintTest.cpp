/*
 * Checks how templates become blueprints, how blueprints are instanced into rooms, and how the
 * index of a loaded scene finds nulls, rooms, fogs and blueprints by name, prefix or reference
 * number. Each test builds a small world, registers things in an index through record objects and
 * then deletes things in different orders. The link between a thing and its record runs both ways:
 * deleting the thing removes the record, and deleting the index clears the thing's record pointer.
 * Records are created with a bare new and never deleted here, because the index and the things
 * dispose of them.
 */
#include "EkSceneTestUtil.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkFog.h"
#include "ek/scene/file/EkLoadedBlueprint.h"
#include "ek/scene/file/EkLoadedFog.h"
#include "ek/scene/file/EkLoadedNull.h"
#include "ek/scene/file/EkLoadedRoom.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"

#include <vector>

using ektest::Near;

namespace {
// Builds a null at pos, turns it into a blueprint of the world and then hangs it under parent. The
// position is set before SetParent, and the instancing test expects it to hold as a world place
// afterwards, so pass world coordinates even for children.
EkNull* Template(EkWorld* w, const char* name, EkCoord3d pos, EkNull* parent = nullptr)
{
    EkNull* n = new EkNull;
    n->name.SetName(name);
    n->localPos = pos;
    n->MakeBlueprint(w);
    if (parent) {
        n->SetParent(parent);
        // Clears the parent's flag so that the tree below it is visited. A node without children
        // has noDescend set, as the single instance further down shows.
        parent->noDescend = false;
    }
    return n;
}
} // namespace

TEST(EkBlueprintIndex, LookupsByNamePrefixAndReference)
{
    EkWorld w(nullptr);
    EkRoom* room = w.CreateRoom();
    room->name.SetName("Attic");
    // The constructor links the index into the world, so no separate registration call is needed.
    EkLoadedScene* scene = new EkLoadedScene(&w, "scenes\\attic.ekf");
    EXPECT_EQ(w.loadedScenes, scene);
    EXPECT_STREQ(scene->fileName, "scenes\\attic.ekf");

    // The prototype lives on the stack and AddToRoom moves its contents into a new node. That is
    // why the name is set again before the second call.
    EkNull proto;
    proto.name.SetName("Gun");
    proto.name.SetPrefix("Left");
    EkNull* gun = proto.AddToRoom(room);
    gun->CreateLoadedEntity(scene, 3);
    proto.name.SetName("Gun");
    EkNull* plain = proto.AddToRoom(room);
    plain->CreateLoadedEntity(scene, 4);
    new EkLoadedRoom(scene, room, 5);
    EkNull* tmpl = Template(&w, "Wing", EkCoord3d());
    new EkLoadedBlueprint(scene, tmpl->GetBlueprint(), 6);

    // Without a prefix argument the prefix is ignored, so both nulls match and the later record
    // wins. Case is ignored too.
    EXPECT_EQ(scene->GetNullByName("gun"), plain); // newest first
    EXPECT_EQ(scene->GetNullByName("Gun", "LEFT"), gun);
    // Passing a null prefix is not the same as leaving it out: it finds nothing here, although two
    // nulls are called Gun.
    EXPECT_EQ(scene->GetNullByName("Gun", nullptr), nullptr);
    EXPECT_EQ(scene->GetNullByReference(3), gun);
    EXPECT_EQ(scene->GetRoomByName("attic"), room);
    EXPECT_EQ(scene->GetRoomByReference(5), room);
    EXPECT_EQ(scene->GetBlueprintByName("WING"), tmpl->GetBlueprint());
    EXPECT_EQ(scene->GetBlueprintByReference(6), tmpl->GetBlueprint());
    EXPECT_EQ(scene->GetSrtNodeByName("gun"), plain);
    EXPECT_EQ(scene->GetSrtNodeByName("gun", "left"), gun);
    EXPECT_EQ(scene->GetSrtNodeByReference(3), gun);
    // Reference 6 exists but belongs to a blueprint, so the node lookup must give null and not the
    // template behind it.
    EXPECT_EQ(scene->GetSrtNodeByReference(6), nullptr); // blueprints are not nodes here

    std::vector<EkNull*> order;
    for (EkNull* n = scene->GetNextNull(nullptr); n; n = scene->GetNextNull(n))
        order.push_back(n);
    EXPECT_EQ(order, (std::vector<EkNull*>{plain, gun}));

    // A deleted thing leaves the index; iteration skips it.
    delete plain;
    // The lookup falls through to the older null although that one has a prefix, which confirms
    // that an omitted prefix matches any.
    EXPECT_EQ(scene->GetNullByName("gun"), gun);
    EXPECT_EQ(scene->GetNextNull(nullptr), gun);
    EXPECT_EQ(scene->GetNextNull(gun), nullptr);

    // A thing indexed again moves to the newer index.
    EkLoadedScene* newer = new EkLoadedScene(&w, "again.ekf");
    // A thing holds one record at a time. Creating one in the newer index drops the old one, so
    // reference 3 is gone from the first index.
    gun->CreateLoadedEntity(newer, 30);
    EXPECT_EQ(scene->GetNullByReference(3), nullptr);
    EXPECT_EQ(newer->GetNullByReference(30), gun);

    // Deleting an index leaves the things in the world.
    delete scene;
    delete newer;
    EXPECT_EQ(w.loadedScenes, nullptr);
    EXPECT_EQ(room->GetNextNull(nullptr), gun);
    // The pointers must be cleared, or the null and the room would keep the address of a freed
    // record when the world is torn down at the end of the test.
    EXPECT_EQ(gun->record, nullptr);
    EXPECT_EQ(room->record, nullptr);
}

TEST(EkBlueprintIndex, FogsHaveTheirOwnPart)
{
    EkWorld w(nullptr);
    EkRoom* room = w.CreateRoom();
    EkLoadedScene* scene = new EkLoadedScene(&w, "mist.ekf");

    EkFog proto;
    proto.name.SetName("Mist");
    proto.name.SetPrefix("Low");
    EkFog* low = proto.AddToRoom(room);
    // The record is made directly from the fog, and reference numbers are chosen by the caller.
    new EkLoadedFog(scene, low, 7);
    proto.name.SetName("Mist");
    EkFog* plain = proto.AddToRoom(room);
    new EkLoadedFog(scene, plain, 8);

    EXPECT_EQ(scene->GetFogByName("MIST"), plain); // newest first
    EXPECT_EQ(scene->GetFogByName("mist", "low"), low);
    EXPECT_EQ(scene->GetFogByName("mist", nullptr), nullptr);
    EXPECT_EQ(scene->GetFogByReference(7), low);
    EXPECT_EQ(scene->GetFogByReference(9), nullptr);
    EXPECT_EQ(scene->GetSrtNodeByName("mist"), nullptr) << "node lookups leave fogs out";
    EXPECT_EQ(scene->GetSrtNodeByReference(7), nullptr);

    std::vector<EkFog*> order;
    for (EkFog* f = scene->GetNextFog(nullptr); f; f = scene->GetNextFog(f))
        order.push_back(f);
    EXPECT_EQ(order, (std::vector<EkFog*>{plain, low}));

    // A moved fog (the move idiom) takes its record along; a deleted one
    // leaves the index.
    EkFog* moved = plain->AddToRoom(room);
    delete plain;
    // Reference 8 was given to the old fog. Deleting the emptied source must not take the record
    // with it, since the record now belongs to the moved one.
    EXPECT_EQ(scene->GetFogByReference(8), moved);
    delete moved;
    EXPECT_EQ(scene->GetFogByReference(8), nullptr);
    EXPECT_EQ(scene->GetNextFog(nullptr), low);
    EXPECT_EQ(scene->GetNextFog(low), nullptr);

    delete scene;
    EXPECT_EQ(low->record, nullptr);
    // Low is the only fog left, and it stays linked in its room although its index is gone.
    EXPECT_EQ(room->fogs, low);
}

TEST(EkBlueprintInstance, TreesWithAndWithoutChildren)
{
    EkWorld w(nullptr);
    EkRoom* room = w.CreateRoom();
    // The places are in world space: Wing lies 2 to the right of Body and Tip 1 further, so Tip
    // ends up 3 from Body along X.
    EkNull* body = Template(&w, "Body", EkCoord3d(0, 1, 0));
    EkNull* wing = Template(&w, "Wing", EkCoord3d(2, 1, 0), body);
    EkNull* tip = Template(&w, "Tip", EkCoord3d(3, 1, 0), wing);
    EkNull* tail = Template(&w, "Tail", EkCoord3d(0, 1, -2), body);
    (void)tip;
    (void)tail;
    // Tail was attached after Wing and comes first, so new children go to the front of the list.
    EXPECT_EQ(body->GetBlueprint()->GetFirst(), tail->GetBlueprint());

    // Alone: one null, no children.
    EkNamedSrtNode* single = body->GetBlueprint()->MakeInstance(room, false);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->firstChild, nullptr);
    EXPECT_TRUE(single->noDescend);
    EXPECT_EQ(single->GetRoom(), room);

    // Whole tree: the same shape at the same world places.
    EkNamedSrtNode* tree = body->GetBlueprint()->MakeInstance(room, true);
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->noDescend);
    EkNamedSrtNode* iw = tree->GetByName("Wing", true);
    // Tip is a grandchild, so this search has to go below the direct children.
    EkNamedSrtNode* it = tree->GetByName("Tip", true);
    EkNamedSrtNode* itail = tree->GetByName("Tail", true);
    ASSERT_TRUE(iw && it && itail);
    EXPECT_EQ(it->parent, iw);
    EXPECT_EQ(itail->parent, tree);
    // The world place is worked out on request. Read world.pos only after this call, or it may be
    // out of date.
    it->GetWorldRelation();
    EXPECT_TRUE(Near(it->world.pos, EkCoord3d(3, 1, 0)));
    EXPECT_EQ(it->GetRoom(), room);
    // An instance is an ordinary null and is not a blueprint itself.
    EXPECT_EQ(static_cast<EkNull*>(it)->GetBlueprint(), nullptr);

    // Moving the instance moves its parts.
    tree->localPos = EkCoord3d(10, 1, 0);
    // Writing localPos is a plain assignment that nobody notices. This call tells the tree that
    // cached world places are stale; Tip then moves from x 3 to 10 + 3 = 13.
    tree->NotifyChange();
    it->GetWorldRelation();
    EXPECT_TRUE(Near(it->world.pos, EkCoord3d(13, 1, 0)));

    int inRoom = 0;
    for (EkNull* n = room->GetNextNull(nullptr); n; n = room->GetNextNull(n))
        ++inRoom;
    // One null from the single instance and four from the tree. The templates belong to the world
    // and are not counted in the room.
    EXPECT_EQ(inRoom, 5);
}

TEST(EkBlueprintInstance, DeleteAndWorldTeardown)
{
    // The world is on the heap so that the test can delete it while its contents still exist.
    EkWorld* w = new EkWorld(nullptr);
    EkNull* a = Template(w, "A", EkCoord3d());
    EkNull* b = Template(w, "B", EkCoord3d());
    EkLoadedScene* scene = new EkLoadedScene(w, "x.ekf");
    new EkLoadedBlueprint(scene, a->GetBlueprint(), 1);
    EXPECT_EQ(w->GetNextBlueprint(nullptr), b->GetBlueprint());
    EXPECT_EQ(w->GetNextBlueprint(b->GetBlueprint()), a->GetBlueprint());

    // Deleting the blueprint deletes the template, which deletes the
    // blueprint and its index record.
    a->GetBlueprint()->Delete();
    // From here on a points to a deleted template and must not be used.
    EXPECT_EQ(w->GetNextBlueprint(nullptr), b->GetBlueprint());
    EXPECT_EQ(w->GetNextBlueprint(b->GetBlueprint()), nullptr);
    EXPECT_EQ(scene->GetBlueprintByName("A"), nullptr);
    EXPECT_EQ(scene->blueprints, nullptr);

    // The world frees its rooms, nodes, indexes and templates (the leak
    // checker watches).
    EkRoom* room = w->CreateRoom();
    b->GetBlueprint()->MakeInstance(room, true);
    // An instance may also be placed straight in the world, without a room, and teardown has to
    // reach it there as well.
    b->GetBlueprint()->MakeInstance(w, true);
    delete w;
}
