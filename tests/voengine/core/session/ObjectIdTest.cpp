// Object ids: heaps, the free queue, forced ids, moving between heaps and
// deaths announced to the server object.
#include "voengine/core/CoreTestKit.h"
#include "LogCapture.h"
#include "platform/ScratchDir.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/ids/NfUIDHeap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using coretest::TestMain;
using coretest::TestMission;
using coretest::TestObject;

namespace {
constexpr unsigned kPlayer3 = 3u << 24;
} // namespace

TEST(VoObjectIds, HeapsCountTheirSerialsFromOne)
{
    NfUIDHeap heap(nullptr, 3, true);
    NfUIDHeap mission(nullptr, 254, true);
    TestObject* a = new TestObject(&heap);
    TestObject* b = new TestObject(&heap);
    TestObject* c = new TestObject(&heap);
    TestObject* m = new TestObject(&mission);
    for (TestObject* o : {a, b, c, m})
        o->ObtainUID();
    EXPECT_EQ(a->GetUID(), kPlayer3 + 1);
    EXPECT_EQ(b->GetUID(), kPlayer3 + 2);
    EXPECT_EQ(c->GetUID(), kPlayer3 + 3);
    EXPECT_EQ(m->GetUID(), (254u << 24) + 1);
    // Newest first.
    EXPECT_EQ(heap.GetNextUID(nullptr), c);
    EXPECT_EQ(heap.GetNextUID(c), b);
    EXPECT_EQ(heap.GetNextUID(a), nullptr);
    EXPECT_EQ(heap.GetUID(kPlayer3 + 2), b);
    EXPECT_EQ(heap.GetUID(kPlayer3 + 9), nullptr);
    // An id once given stays.
    b->ObtainUID();
    EXPECT_EQ(b->GetUID(), kPlayer3 + 2);
}

TEST(VoObjectIds, FreedIdsComeBackOnlyOnceMoreThan256Wait)
{
    NfUIDHeap heap(nullptr, 3, true);
    std::vector<TestObject*> objects;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(new TestObject(&heap));
        objects.back()->ObtainUID();
    }
    // Free 256 ids, oldest object first: the first freed is kPlayer3 + 1.
    for (int i = 0; i < 256; ++i)
        delete objects[size_t(i)];
    EXPECT_EQ(heap.GetFreeCount(), 256);
    TestObject* fresh = new TestObject(&heap);
    fresh->ObtainUID();
    EXPECT_EQ(fresh->GetUID(), kPlayer3 + 301) << "256 waiting: a new serial";

    delete objects[256];
    EXPECT_EQ(heap.GetFreeCount(), 257);
    TestObject* reused = new TestObject(&heap);
    reused->ObtainUID();
    EXPECT_EQ(reused->GetUID(), kPlayer3 + 1) << "257 waiting: the id freed first";
    EXPECT_EQ(heap.GetFreeCount(), 256);
    TestObject* next = new TestObject(&heap);
    next->ObtainUID();
    EXPECT_EQ(next->GetUID(), kPlayer3 + 302);
}

TEST(VoObjectIds, ForcedIdsMoveTheCounterOnlyForward)
{
    NfUIDHeap heap(nullptr, 3, false);
    TestObject* a = new TestObject(&heap);
    a->ForceUID(kPlayer3 + 16);
    EXPECT_EQ(a->GetUID(), kPlayer3 + 16);
    EXPECT_EQ(heap.GetNextID(), kPlayer3 + 17);
    TestObject* b = new TestObject(&heap);
    b->ForceUID(kPlayer3 + 5);
    EXPECT_EQ(b->GetUID(), kPlayer3 + 5);
    EXPECT_EQ(heap.GetNextID(), kPlayer3 + 17);
    // An object that has an id keeps it.
    b->ForceUID(kPlayer3 + 40);
    EXPECT_EQ(b->GetUID(), kPlayer3 + 5);
    EXPECT_EQ(heap.GetNextID(), kPlayer3 + 17);
    // Id 0 means: take the next one.
    TestObject* c = new TestObject(&heap);
    c->ForceUID(0);
    EXPECT_EQ(c->GetUID(), kPlayer3 + 17);
    // Forcing never takes from the free queue.
    delete a;
    EXPECT_EQ(heap.GetFreeCount(), 1);
    TestObject* d = new TestObject(&heap);
    d->ForceUID(kPlayer3 + 16);
    EXPECT_EQ(heap.GetFreeCount(), 1);
}

// Forcing at the counter's edge: an id just below the next one leaves the
// counter, the next one itself and the one after move it past the forced
// id, so the next object made never gets an id that is taken.
TEST(VoObjectIds, ForcingTheNextIdNeverHandsItOutTwice)
{
    struct ForceCase {
        int offset;     // from the heap's next id
        int nextAfter;  // the next id afterwards, from the same base
    };
    const ForceCase cases[] = {{-1, 0}, {0, 1}, {1, 2}};
    for (const ForceCase& c : cases) {
        NfUIDHeap heap(nullptr, 3, false);
        for (int i = 0; i < 3; ++i)
            (new TestObject(&heap))->ObtainUID();
        const unsigned base = heap.GetNextID();
        if (c.offset < 0)
            delete heap.GetUID(base + unsigned(c.offset)); // frees the id to force again
        TestObject* forced = new TestObject(&heap);
        forced->ForceUID(base + unsigned(c.offset));
        EXPECT_EQ(forced->GetUID(), base + unsigned(c.offset)) << c.offset;
        EXPECT_EQ(heap.GetNextID(), base + unsigned(c.nextAfter)) << c.offset;
        TestObject* made = new TestObject(&heap);
        made->ObtainUID();
        EXPECT_NE(made->GetUID(), forced->GetUID()) << c.offset;
    }
}

TEST(VoObjectIds, AHeapWhoseSerialsAreUsedUpGivesNoMoreIds)
{
    LogCapture log;
    NfUIDHeap heap(nullptr, 3, true);
    TestObject* last = new TestObject(&heap);
    last->ForceUID(kPlayer3 + 0xFFFFFF);
    TestObject* beyond = new TestObject(&heap);
    beyond->ObtainUID();
    EXPECT_EQ(beyond->GetUID(), 0u) << "never an id of owner 4";
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(VoObjectIds, DeletingAHeapDeletesEveryObjectAndQueuesTheirIds)
{
    int deaths = 0;
    auto heap = std::make_unique<NfUIDHeap>(nullptr, 3, true);
    for (int i = 0; i < 4; ++i)
        (new TestObject(heap.get(), 0, &deaths))->ObtainUID();
    heap->FreeUIDs();
    EXPECT_EQ(deaths, 4);
    EXPECT_EQ(heap->GetNextUID(nullptr), nullptr);
    EXPECT_EQ(heap->GetFreeCount(), 4) << "the free queue stays";
    (new TestObject(heap.get(), 0, &deaths))->ObtainUID();
    heap.reset();
    EXPECT_EQ(deaths, 5);
}

TEST(VoObjectIds, AnObjectMadeWithAnIdKeepsIt)
{
    NfUIDHeap heap(nullptr, 3, true);
    TestObject* o = new TestObject(&heap, kPlayer3 + 77);
    EXPECT_EQ(o->GetUID(), kPlayer3 + 77);
    EXPECT_EQ(heap.GetNextID(), kPlayer3 + 1);
    EXPECT_EQ(heap.GetUID(kPlayer3 + 77), o);
    EXPECT_TRUE(o->IsLocal());
}

// The heap finds objects by id through every change of id: reuse, release,
// moving within the heap, two objects claiming one id (the newest wins, the
// other is found again once it goes) and objects without an id.
TEST(VoObjectIds, LookupFollowsEveryChangeOfId)
{
    NfUIDHeap heap(nullptr, 3, true);
    TestObject* a = new TestObject(&heap);
    a->ObtainUID();
    EXPECT_EQ(heap.GetUID(kPlayer3 + 1), a);
    a->ReleaseUID();
    EXPECT_EQ(heap.GetUID(kPlayer3 + 1), nullptr);
    EXPECT_EQ(heap.GetUID(0), a) << "the object without an id";
    a->ForceUID(kPlayer3 + 40);
    EXPECT_EQ(heap.GetUID(kPlayer3 + 40), a);
    a->SetUID(kPlayer3 + 41);
    EXPECT_EQ(heap.GetUID(kPlayer3 + 40), nullptr);
    EXPECT_EQ(heap.GetUID(kPlayer3 + 41), a);

    TestObject* older = new TestObject(&heap, kPlayer3 + 50);
    TestObject* newer = new TestObject(&heap, kPlayer3 + 50);
    EXPECT_EQ(heap.GetUID(kPlayer3 + 50), newer);
    delete newer;
    EXPECT_EQ(heap.GetUID(kPlayer3 + 50), older);
    delete older;
    EXPECT_EQ(heap.GetUID(kPlayer3 + 50), nullptr);

    // Thousands of live objects: each is found, and gone once deleted.
    std::vector<TestObject*> many;
    for (int i = 0; i < 3000; ++i) {
        many.push_back(new TestObject(&heap));
        many.back()->ObtainUID();
    }
    for (TestObject* o : many)
        ASSERT_EQ(heap.GetUID(o->GetUID()), o);
    const unsigned last = many.back()->GetUID();
    delete many.back();
    EXPECT_EQ(heap.GetUID(last), nullptr);
}

namespace {

// A hosted game with the local player 1 and a remote player 2.
class VoObjectIdsInAGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        main.reset(new TestMain);
        server = main->HostLocalGame();
        NfEventPlayerClient create(0xFD000000u, EVENT_PLAYER_CREATE);
        create.SetPlayerID(2);
        create.SetConnection(5);
        create.Process(main.get());
        local = server->GetPlayerByID(1);
        remote = server->GetPlayerByID(2);
        ASSERT_NE(local, nullptr);
        ASSERT_NE(remote, nullptr);
        EXPECT_TRUE(local->IsLocalHeap());
        EXPECT_FALSE(remote->IsLocalHeap());
    }
    void TearDown() override { main.reset(); }

    ScratchDir dir;
    std::unique_ptr<TestMain> main;
    NfServer* server = nullptr;
    NfPlayer* local = nullptr;
    NfPlayer* remote = nullptr;
};

} // namespace

TEST_F(VoObjectIdsInAGame, TheServerFindsHeapsAndObjectsById)
{
    TestObject* o = new TestObject(remote);
    o->ForceUID(0x02000009u);
    EXPECT_EQ(server->GetUIDHeapByID(2), remote);
    EXPECT_EQ(server->GetUIDHeapByID(254), nullptr) << "no mission";
    EXPECT_EQ(server->GetUIDHeapByID(9), nullptr);
    EXPECT_EQ(server->GetUID(0x02000009u), o);
    EXPECT_EQ(server->GetUID(0x09000009u), nullptr);
    TestMission* mission = new TestMission(main.get());
    main->SetMission(mission);
    EXPECT_EQ(server->GetUIDHeapByID(254), mission);
    EXPECT_TRUE(mission->IsLocalHeap()) << "the host owns the mission's heap";
}

TEST_F(VoObjectIdsInAGame, SetOwnerMovesToTheNewOwnersHeapWithANewId)
{
    TestObject* o = new TestObject(local);
    o->ObtainUID();
    ASSERT_EQ(o->GetUID(), 0x01000001u);
    o->SetOwner(0x02000000u);
    EXPECT_EQ(o->GetHeap(), remote);
    EXPECT_EQ(o->GetUID(), 0x02000001u);
    EXPECT_EQ(local->GetNextUID(nullptr), nullptr);
    EXPECT_EQ(local->GetFreeCount(), 1);
    // The same owner again: nothing.
    o->SetOwner(0x02000055u);
    EXPECT_EQ(o->GetUID(), 0x02000001u);
    // No heap for that owner: detached, no id.
    o->SetOwner(0x09000000u);
    EXPECT_EQ(o->GetHeap(), nullptr);
    EXPECT_EQ(o->GetUID(), 0u);
    EXPECT_EQ(remote->GetNextUID(nullptr), nullptr);
    delete o;
}

TEST_F(VoObjectIdsInAGame, SetUIDTakesExactlyThatIdAndLeavesTheOldListFirst)
{
    TestObject* o = new TestObject(local);
    o->SetUID(0x02000010u);
    EXPECT_EQ(o->GetHeap(), remote);
    EXPECT_EQ(o->GetUID(), 0x02000010u);
    EXPECT_EQ(local->GetNextUID(nullptr), nullptr) << "not in two lists";
    EXPECT_EQ(remote->GetNextID(), 0x02000001u) << "the counter is not moved";
    o->SetUID(0x02000011u);
    EXPECT_EQ(o->GetHeap(), remote);
    EXPECT_EQ(remote->GetUID(0x02000011u), o);
}

TEST_F(VoObjectIdsInAGame, TheHostDeletesAnObjectNamedInEVENT_DELUID)
{
    int deaths = 0;
    TestObject* o = new TestObject(remote, 0, &deaths);
    o->ForceUID(0x02000003u);
    // From player 2 itself, as the host stamps it on receipt.
    NfEventUID gone(0xFD000000u, EVENT_DELUID);
    gone.SetUID(0x02000003u);
    gone.SetSender(0x02000000u);
    gone.Process(main.get());
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(server->GetUID(0x02000003u), nullptr);
    // An unknown id is no harm.
    gone.Process(main.get());
    EXPECT_EQ(deaths, 1);
}

TEST_F(VoObjectIdsInAGame, APeerCannotDeleteWhatItDoesNotOwn)
{
    int deaths = 0;
    TestObject* o = new TestObject(local, 0, &deaths);
    o->ObtainUID();
    NfEventUID gone(0xFD000000u, EVENT_DELUID);
    gone.SetUID(o->GetUID());
    gone.SetSender(0x02000000u);
    gone.Process(main.get());
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(coretest::ConsoleShows(main->GetConsole(), "may not delete"));
    delete o;
}

TEST_F(VoObjectIdsInAGame, DeletingAPlayerDeletesItsObjects)
{
    int deaths = 0;
    for (int i = 0; i < 3; ++i)
        (new TestObject(remote, 0, &deaths))->ObtainUID();
    server->DestroyPlayer(2);
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(server->GetPlayerByID(2), nullptr);
    EXPECT_EQ(server->GetUIDHeapByID(2), nullptr);
}

// An object made without a heap starts detached whatever id it is given:
// no heap, no id, not local, nothing to take an id from, and it goes
// cleanly; one made on a heap is listed there with its id.
TEST(VoObjectIds, AnObjectMadeWithoutAHeapStartsDetached)
{
    struct Case {
        bool onHeap;
        unsigned id;
        unsigned expectedId;
    };
    const Case cases[] = {
        {false, 0, 0},
        {false, kPlayer3 + 5, 0},
        {false, 0xFFFFFFFFu, 0},
        {true, 0, 0},
        {true, kPlayer3 + 5, kPlayer3 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.onHeap) + " " + std::to_string(c.id));
        NfUIDHeap heap(nullptr, 3, true);
        int deaths = 0;
        auto* o = new TestObject(c.onHeap ? &heap : nullptr, c.id, &deaths);
        EXPECT_EQ(o->GetHeap(), c.onHeap ? &heap : nullptr);
        EXPECT_EQ(o->GetUID(), c.expectedId);
        EXPECT_EQ(o->IsLocal(), c.onHeap);
        EXPECT_EQ(heap.GetNextUID(nullptr), c.onHeap ? o : nullptr);
        if (!c.onHeap) {
            o->ObtainUID();
            o->ForceUID(kPlayer3 + 9);
            EXPECT_EQ(o->GetUID(), 0u) << "no heap to take an id from";
            o->ReleaseUID();
            EXPECT_EQ(heap.GetFreeCount(), 0);
        }
        delete o;
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(heap.GetNextUID(nullptr), nullptr);
        EXPECT_EQ(heap.GetFreeCount(), c.expectedId ? 1 : 0) << "a listed id waits for reuse";
    }
}
