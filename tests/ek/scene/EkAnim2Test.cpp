/*
 * Plays keyed vertex animations on a box named "flag" and checks where its vertices end up. The
 * tests give an EkAnim2 named entries with timed keys, then call Attach, which matches entries to
 * the object by name and returns a thread. Apply on that thread puts the blended positions into
 * the object's transformVertices list, which is read back and compared. The animation keeps its
 * threads in a linked list and deletes those still on it when it goes.
 */
#include "ek/TestWorld.h"
#include "ek/scene/anim/EkAnim2.h"
#include "ek/scene/anim/EkAnim2Key.h"
#include "ek/scene/anim/EkAnim2Object.h"
#include "ek/scene/anim/EkAnim2Thread.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkTransformVertex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Moved {
    int index;
    float x, y, z;
};

std::vector<Moved> Vertices(const EkObject* o)
{
    std::vector<Moved> out;
    for (const EkTransformVertex* v = o->transformVertices; v; v = v->next)
        out.push_back({v->index, v->x, v->y, v->z});
    return out;
}

void Key(EkAnim2Object* o, float time, std::initializer_list<Moved> vs)
{
    EkAnim2Key* k = o->AddKey(time);
    for (const Moved& m : vs) {
        EkTransformVertex* v = k->AddVertex();
        v->index = m.index;
        v->x = m.x;
        v->y = m.y;
        v->z = m.z;
    }
}

// The room must stay declared before the flag, since members initialise in order and Place needs
// the room. The name "flag" is what the animation entries match.
struct FlagWorld : ektest::TestWorld {
    EkRoom* room = world->CreateRoom();
    EkObject* flag = Place(BoxMesh(EkCoord3d(1, 1, 1)), room, EkCoord3d(), false, "flag");
};

} // namespace

TEST(EkAnim2, VerticesMoveBetweenKeysAndHoldOutsideThem)
{
    FlagWorld w;
    EkAnim2 anim;
    EkAnim2Object* entry = anim.AddObject("flag");
    anim.AddObject("pole"); // names nothing in the model
    Key(entry, 0.0f, {{0, 0, 0, 0}, {3, 1, 1, 1}});
    Key(entry, 2.0f, {{0, 2, 4, 6}, {3, 3, 1, -1}});
    Key(entry, 3.0f, {{0, 5, 5, 5}, {3, 0, 0, 0}});

    EkAnim2Thread* thread = anim.Attach(*w.flag);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(anim.threads, thread);

    struct Case {
        float t;
        Moved v0, v3;
    } cases[] = {
        {1.0f, {0, 1, 2, 3}, {3, 2, 1, 0}},  // halfway between the first two keys
        {2.5f, {0, 3.5f, 4.5f, 5.5f}, {3, 1.5f, 0.5f, -0.5f}},
        {-1.0f, {0, 0, 0, 0}, {3, 1, 1, 1}}, // before the first key
        {3.0f, {0, 5, 5, 5}, {3, 0, 0, 0}},  // at the last key
        {9.0f, {0, 5, 5, 5}, {3, 0, 0, 0}},
    };
    // One thread serves all the times, and they jump backwards too, so Apply may not depend on the
    // previous call. At t 2.5, halfway from key 2 to key 3, vertex 0 goes from (2, 4, 6) towards
    // (5, 5, 5) and lands on (3.5, 4.5, 5.5).
    for (const Case& c : cases) {
        thread->Apply(c.t);
        std::vector<Moved> got = Vertices(w.flag);
        // Still two after repeated calls: Apply updates the list rather than adding to it.
        ASSERT_EQ(got.size(), 2u) << "t " << c.t;
        for (int i = 0; i < 2; ++i) {
            const Moved& want = i == 0 ? c.v0 : c.v3;
            EXPECT_EQ(got[i].index, want.index);
            EXPECT_FLOAT_EQ(got[i].x, want.x) << "t " << c.t;
            EXPECT_FLOAT_EQ(got[i].y, want.y) << "t " << c.t;
            EXPECT_FLOAT_EQ(got[i].z, want.z) << "t " << c.t;
        }
    }
}

TEST(EkAnim2, KeysOfDifferentLengthsStayInBounds)
{
    FlagWorld w;
    EkAnim2 anim;
    EkAnim2Object* entry = anim.AddObject("flag");
    Key(entry, 0.0f, {{0, 0, 0, 0}, {1, 2, 2, 2}, {2, 4, 4, 4}});
    // Vertices 1 and 2 are missing here, so at 0.5 only vertex 0 has two ends to blend: x 0 and 2
    // give 1.
    Key(entry, 1.0f, {{0, 2, 0, 0}});
    EkAnim2Thread* thread = anim.Attach(*w.flag);
    ASSERT_NE(thread, nullptr);
    thread->Apply(0.5f);
    std::vector<Moved> got = Vertices(w.flag);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FLOAT_EQ(got[0].x, 1.0f);
    EXPECT_FLOAT_EQ(got[2].x, 4.0f); // no partner: stays at the earlier key
}

TEST(EkAnim2, AttachNeedsANamedObjectAndThreadsLeaveWithTheAnimation)
{
    FlagWorld w;
    EkAnim2 anim;
    anim.AddObject("nothing");
    // With no matching entry, Attach returns null and leaves the thread list empty.
    EXPECT_EQ(anim.Attach(*w.flag), nullptr);
    EXPECT_EQ(anim.threads, nullptr);
    EXPECT_FALSE(anim.Save("anything.anm"));

    EkAnim2* owned = new EkAnim2;
    owned->AddObject("flag")->AddKey(0.0f)->AddVertex();
    EkAnim2Thread* first = owned->Attach(*w.flag);
    EkAnim2Thread* second = owned->Attach(*w.flag);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(owned->threads, second); // new threads go to the head
    EXPECT_EQ(second->next, first);
    // Deleting a thread must also unlink it, or the animation would delete it a second time below.
    delete first;
    EXPECT_EQ(owned->threads, second);
    EXPECT_EQ(second->next, nullptr);
    delete owned; // deletes the remaining thread; the sanitizers see leaks
}
