// The move idiom (AddToRoom / AddToWorld) of every kind of named scene
// node: the new node takes the old one's hierarchy place and index record.
#include "EkSceneTestUtil.h"

#include "ek/scene/lights/EkFog.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedMesh.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"

using ektest::Near;

namespace {

// How each kind is indexed and moved; fogs have no index record.
template <class T> struct Kind {
    // Index attaches a record under ref and tells whether one exists, so that the test can leave
    // out the lookups for fogs.
    static bool Index(T& n, EkLoadedScene& s, int ref)
    {
        n.CreateLoadedEntity(&s, ref);
        return true;
    }
    static T* Move(T& n, EkWorld&, EkRoom* room) { return n.AddToRoom(room); }
};
template <> struct Kind<EkFog> {
    static bool Index(EkFog&, EkLoadedScene&, int) { return false; }
    static EkFog* Move(EkFog& n, EkWorld&, EkRoom* room) { return n.AddToRoom(room); }
};
template <> struct Kind<EkMesh> {
    static bool Index(EkMesh& n, EkLoadedScene& s, int ref)
    {
        // Constructing the record is what enters the mesh in the scene's index, so the pointer is
        // not kept.
        new EkLoadedMesh(&s, &n, ref);
        return true;
    }
    // A mesh moves into the world itself, so the room is ignored.
    static EkMesh* Move(EkMesh& n, EkWorld& w, EkRoom*) { return n.AddToWorld(&w); }
};

template <class T> class EkNodeMove : public ::testing::Test {};
using Kinds = ::testing::Types<EkNull, EkLight, EkFog, EkObject, EkMesh>;
TYPED_TEST_SUITE(EkNodeMove, Kinds);

TYPED_TEST(EkNodeMove, NewNodeTakesThePlaceTheTransformAndTheIndex)
{
    using K = Kind<TypeParam>;
    EkWorld w(nullptr);
    EkRoom* room = w.CreateRoom();
    EkNull parent, child;
    TypeParam* n = new TypeParam;
    n->name.SetName("Middle");
    n->name.SetPrefix("pre");
    n->SetMatrixRotation();
    parent.localPos = EkCoord3d(3, 0, 0);
    n->SetParent(&parent);
    // SetParent has just rewritten the local position to hold the node at the world origin, so the
    // wanted offset comes after it.
    n->localPos = EkCoord3d(0, 1, 0);
    n->nodeScale = 2.0f;
    n->noDescend = false;
    n->NotifyChange();
    // Attached while n stands at (3, 1, 0), the child keeps its world position at the origin and
    // so gets an offset from n. When n rises to (3, 2, 0), the child must follow to (0, 1, 0).
    child.SetParent(n);
    EkLoadedScene scene(&w, "moved.ekf");
    const bool indexed = K::Index(*n, scene, 17);

    // Moved while its own change is still pending.
    n->localPos = EkCoord3d(0, 2, 0);
    n->NotifyChange();
    TypeParam* moved = K::Move(*n, w, room);
    ASSERT_NE(moved, n);
    EXPECT_EQ(moved->parent, &parent);
    // One child and no sibling: the new node replaced the old one in the list instead of being
    // linked beside it.
    EXPECT_EQ(parent.firstChild, moved);
    EXPECT_EQ(moved->nextSibling, nullptr);
    EXPECT_EQ(child.parent, moved);
    child.GetWorldRelation();
    EXPECT_TRUE(Near(child.world.pos, EkCoord3d(0, 1, 0)));
    moved->GetWorldRelation();
    EXPECT_TRUE(Near(moved->world.pos, EkCoord3d(3, 2, 0)));
    EXPECT_EQ(moved->nodeScale, 2.0f);
    EXPECT_FALSE(moved->noDescend);
    EXPECT_STREQ(moved->name.GetName(), "Middle");
    EXPECT_STREQ(moved->name.GetPrefix(), "pre");
    // The old node is out of the hierarchy and has no name.
    EXPECT_EQ(n->parent, nullptr);
    EXPECT_EQ(n->firstChild, nullptr);
    EXPECT_EQ(n->name.GetName(), nullptr);
    EXPECT_EQ(n->record, nullptr);
    if (indexed) {
        EXPECT_EQ(scene.GetSrtNodeByReference(17), moved);
        // The lookup by name ignores case.
        EXPECT_EQ(scene.GetSrtNodeByName("middle"), moved);
        EXPECT_EQ(moved->record->entity, static_cast<EkLoadableEntity*>(moved));
    }
    // The old node must go without disturbing the record or the child it gave up. Deleting the
    // moved node then hands the child to parent and drops the index entry.
    delete n;
    delete moved;
    EXPECT_EQ(child.parent, &parent);
    if (indexed) {
        EXPECT_EQ(scene.GetSrtNodeByReference(17), nullptr);
    }
}

} // namespace
