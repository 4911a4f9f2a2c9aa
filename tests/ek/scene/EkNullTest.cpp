/*
 * Exercises null nodes: moving them into and between rooms, turning them into templates,
 * duplicating their subtrees, and bending a two-bone chain towards a target. AddToRoom has two
 * outcomes here: an ordinary null hands its contents to a new node and stays behind empty, while a
 * template stays whole and is cloned. World positions are cached, so a test changes local fields,
 * announces that with NotifyChange, and reads world after GetWorldRelation. The chain depends on
 * call order too: PrepIKControlPoint measures the bones, SetControlPointData names target and
 * pole, and AlignToControlPoint then poses the joints.
 */
#include "EkSceneTestUtil.h"

#include "ek/scene/anim/EkAnim.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cmath>
#include <cstring>

using ektest::Finite;
using ektest::Near;

TEST(EkNullRoom, AttachAddCloneAndTemplates)
{
    EkWorld w(nullptr);
    EkRoom* room = w.CreateRoom();
    EkRoom* other = w.CreateRoom();

    EkNull proto;
    proto.name.SetName("Hook");
    proto.localPos = EkCoord3d(1, 2, 3);
    proto.axisRot.Set(0.1f, 0.2f, 0.3f);
    proto.limb = 4;
    // The size passed on is sizeof, so the terminating zero counts: eight characters make nine
    // bytes, and the comparison below covers all nine.
    const char bytes[] = "INS3data";
    proto.SetUserData(bytes, sizeof bytes);
    // The null owns this animation, so pointer and ownership have to move together: proto dies at
    // the end of the test and must not still hold what the placed node now owns.
    proto.anim = new EkAnim;
    proto.ownsAnim = true;
    EXPECT_EQ(proto.rotationMode, int(EkSrtNode::ROT_AXIS));

    EkNull* placed = proto.AddToRoom(room);
    ASSERT_NE(placed, &proto);
    EXPECT_EQ(placed->GetRoom(), room);
    EXPECT_EQ(room->GetNextNull(nullptr), placed);
    EXPECT_STREQ(placed->name.GetName(), "Hook");
    EXPECT_EQ(placed->limb, 4);
    EXPECT_EQ(placed->userDataSize, int(sizeof bytes));
    EXPECT_EQ(memcmp(placed->userData, bytes, sizeof bytes), 0);
    EXPECT_TRUE(placed->ownsAnim);
    EXPECT_TRUE(Near(placed->localPos, EkCoord3d(1, 2, 3)));
    // The source is empty and in no room.
    EXPECT_EQ(proto.GetRoom(), nullptr);
    EXPECT_EQ(proto.name.GetName(), nullptr);
    EXPECT_EQ(proto.userData, nullptr);
    EXPECT_EQ(proto.anim, nullptr);

    // Unlike AddToRoom on a loose null, this moves the node itself: the same pointer leaves one
    // room's list and turns up in the other's.
    EXPECT_EQ(placed->AttachToRoom(other), 1);
    EXPECT_EQ(room->GetNextNull(nullptr), nullptr);
    EXPECT_EQ(other->GetNextNull(nullptr), placed);
    placed->SetRoom(room, false);
    EXPECT_EQ(placed->GetRoom(), room);

    // A null in a room cannot become a template; one in no room can, and
    // then stays out of rooms.
    EXPECT_EQ(placed->MakeBlueprint(&w), nullptr);
    // Allocated on the heap because the world takes over a template with its blueprint and deletes
    // it; a local variable would not do here.
    EkNull* tmpl = new EkNull;
    tmpl->name.SetName("Template");
    EkBlueprint* b = tmpl->MakeBlueprint(&w);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(tmpl->GetBlueprint(), b);
    // Refusal is reported as 0, against the 1 of the successful move above, and the room stays
    // null.
    EXPECT_EQ(tmpl->AttachToRoom(room), 0);
    EXPECT_EQ(tmpl->GetRoom(), nullptr);

    // A template's AddToRoom clones it at its world placement.
    tmpl->localPos = EkCoord3d(5, 0, 0);
    tmpl->SetUserData("xy", 2);
    tmpl->NotifyChange();
    EkNull* copy = tmpl->AddToRoom(room);
    ASSERT_NE(copy, tmpl);
    EXPECT_EQ(copy->GetRoom(), room);
    EXPECT_EQ(copy->GetBlueprint(), nullptr);
    EXPECT_TRUE(Near(copy->localPos, EkCoord3d(5, 0, 0)));
    // A clone needs a user data buffer of its own, since the template keeps its own and both nodes
    // live on.
    EXPECT_NE(copy->userData, tmpl->userData);
    EXPECT_EQ(copy->userDataSize, 2);
    EXPECT_STREQ(copy->name.GetName(), "Template");
    // The world deletes the template together with its blueprint.
}

TEST(EkNullRoom, MoveKeepsHierarchyAndIndex)
{
    EkWorld w(nullptr);
    EkRoom* room = w.CreateRoom();
    EkNull parent, child;
    EkNull* n = new EkNull;
    n->name.SetName("Middle");
    n->SetMatrixRotation();
    parent.localPos = EkCoord3d(3, 0, 0);
    n->SetParent(&parent);
    n->localPos = EkCoord3d(0, 1, 0);
    n->NotifyChange();
    child.SetParent(n);
    EkLoadedScene scene(&w, "moved.ekf");
    // Registers the node in the scene under reference 17. The move below creates a different node,
    // so both the reference and the name lookup must be redirected to it.
    n->CreateLoadedEntity(&scene, 17);

    // Moved while its own change is still pending.
    n->localPos = EkCoord3d(0, 2, 0);
    n->NotifyChange();
    EkNull* moved = n->AddToRoom(room);
    EXPECT_EQ(moved->parent, &parent);
    child.GetWorldRelation();
    // SetParent keeps a node's world placement. The child was hung at the origin while the middle
    // node stood at (3, 1, 0), which gives it a local offset of (-3, -1, 0). With the middle node
    // now at (3, 2, 0) the child lands at (0, 1, 0).
    EXPECT_TRUE(Near(child.world.pos, EkCoord3d(0, 1, 0)));
    EXPECT_EQ(child.parent, moved);
    EXPECT_EQ(n->parent, nullptr);
    EXPECT_EQ(n->firstChild, nullptr);
    EXPECT_EQ(scene.GetNullByReference(17), moved);
    // Name lookup ignores case: the node is called "Middle".
    EXPECT_EQ(scene.GetSrtNodeByName("middle"), moved);
    moved->GetWorldRelation();
    EXPECT_TRUE(Near(moved->world.pos, EkCoord3d(3, 2, 0)));
    // AddToRoom left the emptied source with the caller. Deleting it must not disturb the child or
    // the scene record, which belong to the moved node by now.
    delete n;
    delete moved;
    // A deleted node hands its children to its own parent, and its scene record stops finding it.
    EXPECT_EQ(child.parent, &parent);
    EXPECT_EQ(scene.GetNullByReference(17), nullptr);
}

TEST(EkNullLimbs, LimbsAndDuplicates)
{
    EkWorld w(nullptr);
    EkRoom* room = w.CreateRoom();
    EkNamedSrtNode body;
    EkNull* limbs[4];
    for (int i = 0; i < 4; ++i) {
        // A fresh null for each round, as AddToRoom empties the one it is called on.
        EkNull n;
        // Gives the limb numbers 1, 2, 3, 2. The repeated 2 makes the result of GetLimb(2) depend
        // on the search order.
        n.limb = i == 3 ? 2 : i + 1;
        n.name.SetName(i == 0 ? "A" : "B");
        limbs[i] = n.AddToRoom(room);
    }
    limbs[0]->SetParent(&body);
    limbs[1]->SetParent(limbs[0]);
    limbs[2]->SetParent(&body); // head of body's children now
    limbs[3]->SetParent(limbs[2]);
    EXPECT_EQ(body.GetLimb(1), limbs[0]);
    EXPECT_EQ(body.GetLimb(3), limbs[2]);
    EXPECT_EQ(body.GetLimb(2), limbs[3]); // depth first: limbs[2]'s subtree first
    EXPECT_EQ(body.GetLimb(9), nullptr);
    EXPECT_EQ(limbs[0]->GetLimbIndex(), 1);

    limbs[0]->localPos = EkCoord3d(1, 0, 0);
    limbs[0]->NotifyChange();
    limbs[0]->SetUserData("abc", 3);
    EkNull* dup = static_cast<EkNull*>(limbs[0]->Duplicate(nullptr, true, "_copy"));
    ASSERT_NE(dup, nullptr);
    EXPECT_STREQ(dup->name.GetName(), "A_copy");
    EXPECT_NE(dup->GetBlueprint(), nullptr); // a template of the room's world
    EXPECT_EQ(dup->GetRoom(), nullptr);
    EXPECT_EQ(dup->userDataSize, 3);
    ASSERT_NE(dup->firstChild, nullptr);
    // The suffix goes to the whole copied subtree, while limb numbers are copied unchanged.
    EXPECT_STREQ(static_cast<EkNull*>(dup->firstChild)->name.GetName(), "B_copy");
    EXPECT_EQ(static_cast<EkNull*>(dup->firstChild)->limb, 2);

    // Under a new parent the duplicate keeps the local placement.
    EkNamedSrtNode other;
    other.localPos = EkCoord3d(0, 10, 0);
    EkNull* placedDup = static_cast<EkNull*>(limbs[0]->Duplicate(&other, false, nullptr));
    EXPECT_EQ(placedDup->parent, &other);
    EXPECT_TRUE(Near(placedDup->localPos, limbs[0]->localPos));
    placedDup->GetWorldRelation();
    // The local offset (1, 0, 0) is added to the new parent's (0, 10, 0). A null suffix leaves the
    // name as it was.
    EXPECT_TRUE(Near(placedDup->world.pos, EkCoord3d(1, 10, 0)));
    EXPECT_STREQ(placedDup->name.GetName(), "A");

    std::string longName(300, 'n');
    limbs[1]->name.SetName(longName.c_str());
    EkSrtNode* longDup = limbs[1]->Duplicate(nullptr, false, "_suffix");
    // 300 characters and a suffix of 7 would make 307; the duplicate's name is cut to 255.
    EXPECT_EQ(strlen(static_cast<EkNull*>(longDup)->name.GetName()), 255u);
    // The world deletes the duplicates with their blueprints.
}

namespace {
// A two-bone arm in matrix mode: root at the origin, joint at (2, 0, 0),
// end at (2, 1.5, 0); bones along their X axes.
struct Arm {
    // Members are destroyed in reverse order, so end goes before joint and joint before root.
    EkNull root, joint, end, target, pole;
    Arm()
    {
        // The arm is posed through localRot, so its nodes leave the axis mode a null starts in.
        for (EkNull* n : {&root, &joint, &end, &target, &pole})
            n->SetMatrixRotation();
        joint.localPos = EkCoord3d(2, 0, 0);
        joint.SetParent(&root);
        end.localPos = EkCoord3d(0, 1.5f, 0);
        joint.localRot.RotateByZAxis(-1.5707964f); // joint's X along +Y
        joint.NotifyChange();
        end.SetParent(&joint);
        // Replaces the offset SetParent worked out. 1.5 along the joint's X, which points along
        // world +Y, puts the end at (2, 1.5, 0).
        end.localPos = EkCoord3d(1.5f, 0, 0);
        end.NotifyChange();
    }
    EkCoord3d EndPos()
    {
        // Asking the end brings its ancestors up to date as well, so one query is enough after any
        // change in the chain.
        end.GetWorldRelation();
        return end.world.pos;
    }
    bool AllFinite()
    {
        for (EkNull* n : {&root, &joint, &end}) {
            n->GetWorldRelation();
            if (!Finite(n->world.row0) || !Finite(n->world.row1) || !Finite(n->world.row2) ||
                !Finite(n->world.pos))
                return false;
        }
        return true;
    }
};
} // namespace

TEST(EkNullIK, ReachesTargetsAndBendsToThePole)
{
    Arm arm;
    EXPECT_TRUE(Near(arm.EndPos(), EkCoord3d(2, 1.5f, 0)));
    ASSERT_TRUE(arm.end.PrepIKControlPoint());
    EXPECT_NEAR(arm.end.lowerLength, 1.5f, 1e-6f);
    EXPECT_NEAR(arm.end.upperLength, 2.0f, 1e-6f);

    arm.end.SetControlPointData(&arm.target, EkCoord3d(0, 0, 1), &arm.pole);
    EXPECT_TRUE(arm.end.hasControlPoint);
    // With bones of 2 and 1.5 the end can reach distances from 0.5 to 3.5. These targets lie about
    // 2.5, 3, 1.73 and 2.29 from the root, so each can be met exactly.
    const EkCoord3d targets[] = {{2.5f, 0, 0}, {0, 3, 0}, {1, 1, 1}, {-1, 0.5f, -2}};
    for (const EkCoord3d& t : targets) {
        arm.target.localPos = t;
        arm.target.NotifyChange();
        arm.end.AlignToControlPoint();
        EXPECT_TRUE(Near(arm.EndPos(), t, 1e-4f));
        // The joint lies on the pole side of the root-target line.
        arm.joint.GetWorldRelation();
        EkCoord3d u = t;
        u.Normalize();
        EkCoord3d j = arm.joint.world.pos;
        // Removes the part of the joint's position along the root-target line, leaving the
        // direction of the bend. For target (2.5, 0, 0), a joint bent straight towards +Z sits at
        // (1.6, 0, 1.2) and leaves (0, 0, 1.2).
        EkCoord3d off = j - u * u.Dot(j);
        EXPECT_GT(off.z, 0.0f);
        EXPECT_NEAR(std::sqrt(arm.joint.world.pos.LengthSq()), 2.0f, 1e-4f);
    }
    arm.end.SetControlPointData(nullptr, EkCoord3d(), nullptr);
    EXPECT_FALSE(arm.end.hasControlPoint);
}

TEST(EkNullIK, StraightUnreachableAndDegenerateChains)
{
    {
        // Three positions on one line: no plane to bend in.
        Arm arm;
        arm.end.localPos = EkCoord3d(0, 0, 0);
        // Undoing the quarter turn lays the chain along X, at 0, 2 and 3.5.
        arm.joint.localRot.Reset();
        arm.joint.NotifyChange();
        arm.end.localPos = EkCoord3d(1.5f, 0, 0);
        arm.end.NotifyChange();
        EXPECT_FALSE(arm.end.PrepIKControlPoint());
        EkNull lonely;
        EXPECT_FALSE(lonely.PrepIKControlPoint());
    }
    {
        // Farther than both bones: the chain points straight at the target.
        Arm arm;
        ASSERT_TRUE(arm.end.PrepIKControlPoint());
        arm.end.SetControlPointData(&arm.target, EkCoord3d(0, 0, 1), &arm.pole);
        // The pole direction is parallel to this target line and gives no side to bend to; a fully
        // stretched chain needs none. Its end stops at 2 + 1.5 = 3.5 from the root.
        arm.target.localPos = EkCoord3d(0, 0, -10);
        arm.target.NotifyChange();
        arm.end.AlignToControlPoint();
        EXPECT_TRUE(Near(arm.EndPos(), EkCoord3d(0, 0, -3.5f), 1e-4f));
    }
    // Degenerate requests stay finite: target at the root, too close for
    // the bones, pole along the target line or zero, no pole node, bones of
    // different lengths folded.
    struct {
        EkCoord3d target;
        EkCoord3d pole;
        bool poleNode;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, true}, {{0.1f, 0, 0}, {0, 0, 1}, true}, {{3, 0, 0}, {1, 0, 0}, true},
        {{1, 1, 0}, {0, 0, 0}, false}, {{0, 0, 0}, {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        Arm arm;
        ASSERT_TRUE(arm.end.PrepIKControlPoint());
        arm.end.SetControlPointData(&arm.target, c.pole, c.poleNode ? &arm.pole : nullptr);
        arm.target.localPos = c.target;
        arm.target.NotifyChange();
        // The fully folded chain still ends 0.5 from the root, so targets at 0 and 0.1 cannot be
        // met. The checks therefore ask for finite values and intact bones, not for the end's
        // position.
        arm.end.AlignToControlPoint();
        EXPECT_TRUE(arm.AllFinite());
        // Bone lengths survive whatever the request.
        arm.joint.GetWorldRelation();
        EXPECT_NEAR(std::sqrt(arm.joint.world.pos.LengthSq()), 2.0f, 1e-3f);
        EXPECT_NEAR(std::sqrt((arm.EndPos() - arm.joint.world.pos).LengthSq()), 1.5f, 1e-3f);
    }
    {
        // Never measured: nothing moves.
        Arm arm;
        // Setting a control point does not measure the bones, so without PrepIKControlPoint the
        // arm keeps the pose its constructor gave it.
        arm.end.SetControlPointData(&arm.target, EkCoord3d(0, 0, 1), nullptr);
        arm.target.localPos = EkCoord3d(1, 1, 1);
        arm.end.AlignToControlPoint();
        EXPECT_TRUE(Near(arm.EndPos(), EkCoord3d(2, 1.5f, 0)));
    }
}
