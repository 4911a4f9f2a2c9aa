// Types and their instances: the type list, network type ids, public,
// private and slave instances, names, serials, the public list and the
// instance's own events.
#include "TypesTestKit.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/session/NfPlayer.h"

#include <gtest/gtest.h>

#include <memory>

using coretest::ConsoleShows;
using coretest::TestMain;
using coretest::TestMission;
using typestest::Thing;
using typestest::ThingType;

namespace {

// A type whose slaves come out with an id of their own making.
class StubbornType : public ThingType {
public:
    using ThingType::ThingType;
    // The requested uid is dropped on purpose and the instance then moved to another one, so that
    // CreateSlaveInstance meets an instance whose id is not the one it asked for.
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main, unsigned uid) override
    {
        NfTypeInstance* made = ThingType::CreateInstance(heap, main);
        static_cast<Thing*>(made)->ForceFresh();
        (void)uid;
        return made;
    }
};

// Each test starts on a hosting peer with one type, Thing, which has no id yet, and without a
// mission. A test that wants public or private instances must first give the type an id;
// StartMission is needed when they should live in the mission's heap.
class VoTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        main.reset(new TestMain);
        database = main->MakeDatabase();
        // The list of types here is the test's own: the built-in scenery
        // types the database makes are set aside.
        while (NfType* builtIn = database->GetNextType(nullptr))
            builtIn->Release();
        engine = main->MakeEngine();
        server = main->HostLocalGame();
        // The type links itself into the database, which releases it when main goes. A test may
        // delete it earlier, but must not touch this pointer afterwards.
        type = new ThingType(database, "Thing");
    }
    void TearDown() override { main.reset(); }

    void StartMission() { main->SetMission(new TestMission(main.get())); }
    bool Shows(const char* text) { return ConsoleShows(main->GetConsole(), text); }

    ScratchDir dir;
    std::unique_ptr<TestMain> main;
    NfDatabase* database = nullptr;
    NfEngine* engine = nullptr;
    NfServer* server = nullptr;
    ThingType* type = nullptr;
};

} // namespace

// Deletion is tried in the middle, at the head and on the only entry, since each mends the links
// differently. The path $Internal marks types that come from the program and not from a plug-in.
TEST_F(VoTypes, TypesLinkNewestFirstAndLeaveTheListFromAnyPlace)
{
    ThingType* second = new ThingType(database, "Second");
    ThingType* third = new ThingType(database, "Third");
    EXPECT_EQ(database->GetNextType(nullptr), third);
    EXPECT_EQ(database->GetNextType(third), second);
    EXPECT_EQ(database->GetNextType(second), type);
    EXPECT_EQ(database->GetNextType(type), nullptr);
    EXPECT_EQ(type->GetTypeID(), NfType::kNoID);
    EXPECT_FALSE(type->IsNew());
    EXPECT_STREQ(type->GetModulePath(), "$Internal");
    delete second;
    EXPECT_EQ(database->GetNextType(third), type);
    delete third;
    EXPECT_EQ(database->GetNextType(nullptr), type);
    delete type;
    EXPECT_EQ(database->GetNextType(nullptr), nullptr);
}

// Here ids follow the order of asking and not the list: Second asks first and gets 1. The counter
// always holds the next free number.
TEST_F(VoTypes, TheHostGivesTypeIdsInTurn)
{
    ThingType* second = new ThingType(database, "Second");
    EXPECT_TRUE(second->ObtainID());
    EXPECT_TRUE(type->ObtainID());
    EXPECT_EQ(second->GetTypeID(), 1);
    EXPECT_EQ(type->GetTypeID(), 2);
    EXPECT_EQ(database->GetNextTypeID(), 3);
}

TEST_F(VoTypes, AClientReportsWhatTheHostSaidAboutAType)
{
    // A second framework runs beside the fixture's hosting one. Its types and console are its own,
    // so the host's state cannot answer for it.
    TestMain client;
    NfDatabase* db = client.MakeDatabase();
    client.MakeServer(); // never joined anything: not the host
    ThingType* known = new ThingType(db, "Known");
    ThingType* unknown = new ThingType(db, "Unknown");
    // The answer is in before the wait begins.
    known->SetTypeID(7);
    // kUnknownID is an answer from the host, namely that it does not know the type, so ObtainID
    // still returns true. Only the making of instances fails later.
    unknown->SetTypeID(NfType::kUnknownID);
    EXPECT_TRUE(known->ObtainID());
    EXPECT_TRUE(ConsoleShows(client.GetConsole(), "Requesting UID for Known, OK."));
    EXPECT_TRUE(unknown->ObtainID()) << "the type exists, but makes no instances";
    EXPECT_TRUE(ConsoleShows(client.GetConsole(), "Requesting UID for Unknown, Unknown."));
    EXPECT_EQ(unknown->CreatePublicInstance(nullptr), nullptr);
}

TEST_F(VoTypes, AClientWithoutAnAnswerGivesUpAfterFiveSeconds)
{
    TestMain client;
    NfDatabase* db = client.MakeDatabase();
    client.MakeServer();
    ThingType* silent = new ThingType(db, "Silent");
    // With no answer the type keeps kNoID and not kUnknownID, so it still counts as never answered
    // and a later attempt can ask again.
    EXPECT_FALSE(silent->ObtainID());
    EXPECT_TRUE(ConsoleShows(client.GetConsole(), "Requesting UID for Silent, Failed."));
    EXPECT_EQ(silent->GetTypeID(), NfType::kNoID);
}

TEST_F(VoTypes, PublicInstancesOfTheHostGoToTheMissionHeapNamedAndListed)
{
    StartMission();
    type->SetTypeID(1);
    Thing* thing = static_cast<Thing*>(type->CreatePublicInstance(nullptr));
    ASSERT_NE(thing, nullptr);
    // A null heap means the current mission's. The heap's number stands in the top byte of the uid
    // and a running number below it, so the first instance is 0xFE000001, and its name is that uid
    // in hex behind a dollar sign.
    EXPECT_EQ(thing->GetHeap(), static_cast<NfUIDHeap*>(main->GetCurrentMission()));
    EXPECT_EQ(thing->GetUID(), 0xFE000001u);
    EXPECT_STREQ(thing->GetName().GetString(), "$fe000001");
    EXPECT_EQ(thing->calls, "IT") << "Initialize, then SetThirdPerson without a camera";
    EXPECT_EQ(engine->GetPublicInstanceByUID(thing->GetUID()), thing);
    EXPECT_EQ(engine->GetFirstPublicInstance(), thing);
    EXPECT_EQ(thing->GetType(), type);
    EXPECT_EQ(thing->GetTimeHeap(), engine->GetTimeHeap());
    EXPECT_TRUE(thing->IsActive());
    EXPECT_FALSE(thing->IsImportant());
    EXPECT_TRUE(thing->IsServer());
    EXPECT_FALSE(Shows("**Warning**"));
}

// The instance is still made, but its uid now begins with the local player's number: player 1,
// first instance, 0x01000001. The warning tells this apart from the normal case.
TEST_F(VoTypes, WithoutAMissionAPublicInstanceGoesToTheLocalPlayerWithAWarning)
{
    type->SetTypeID(1);
    NfTypeInstance* thing = type->CreatePublicInstance(nullptr);
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->GetHeap(), static_cast<NfUIDHeap*>(server->GetLocalPlayer()));
    EXPECT_EQ(thing->GetUID(), 0x01000001u);
    EXPECT_TRUE(Shows("**Warning** CreatePublicInstance: Thing (Heap forced to LocalPlayer)"));
}

// The rows run in order on one server, and the one without a player has to come last because
// DestroyPlayers is not undone. The id is checked first of all: neither kNoID nor kUnknownID makes
// anything even with a heap at hand.
TEST_F(VoTypes, TypesWithoutAValidIdOrAHeapMakeNoInstances)
{
    struct Case {
        int id;
        bool player;
        bool made;
    } cases[] = {{NfType::kNoID, true, false}, {NfType::kUnknownID, true, false}, {1, true, true}, {1, false, false}};
    for (const Case& c : cases) {
        if (!c.player)
            server->DestroyPlayers();
        type->SetTypeID(c.id);
        NfTypeInstance* pub = type->CreatePublicInstance(nullptr);
        NfTypeInstance* priv = type->CreatePrivateInstance(nullptr);
        EXPECT_EQ(pub != nullptr, c.made) << c.id << " " << c.player;
        EXPECT_EQ(priv != nullptr, c.made) << c.id << " " << c.player;
    }
    // A heap given by the caller needs no player.
    StartMission();
    EXPECT_NE(type->CreatePrivateInstance(main->GetCurrentMission()), nullptr);
    // When the type's own creation fails, both calls pass the null on, although the id and the
    // heap are in order.
    type->refuse = true;
    EXPECT_EQ(type->CreatePublicInstance(main->GetCurrentMission()), nullptr);
    EXPECT_EQ(type->CreatePrivateInstance(main->GetCurrentMission()), nullptr);
}

// A private instance gets a uid and a name like a public one, but the engine's public lookup does
// not find it. With a null heap it goes to the local player, which here is no fallback and so
// gives no warning.
TEST_F(VoTypes, PrivateInstancesStayOutOfThePublicList)
{
    type->SetTypeID(1);
    Thing* thing = static_cast<Thing*>(type->CreatePrivateInstance(nullptr));
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->GetHeap(), static_cast<NfUIDHeap*>(server->GetLocalPlayer()));
    EXPECT_STREQ(thing->GetName().GetString(), "$01000001");
    EXPECT_EQ(thing->calls, "IT");
    EXPECT_FALSE(thing->IsPublicLinked());
    EXPECT_EQ(engine->GetPublicInstanceByUID(thing->GetUID()), nullptr);
    EXPECT_FALSE(Shows("**Warning**"));
}

// The type has no id in this test: a slave is made all the same, as it mirrors an instance that
// exists elsewhere. The top byte 0xFE selects the mission's heap, and the rest of the uid is taken
// over as given.
TEST_F(VoTypes, SlavesTakeTheIdTheyMirror)
{
    StartMission();
    Thing* slave = static_cast<Thing*>(type->CreateSlaveInstance(0xFE000123u));
    ASSERT_NE(slave, nullptr);
    EXPECT_EQ(slave->GetUID(), 0xFE000123u);
    EXPECT_EQ(slave->calls, "IT");
    EXPECT_FALSE(slave->IsPublicLinked());
    EXPECT_EQ(server->GetUID(0xFE000123u), slave);
    EXPECT_EQ(slave->GetName().GetLength(), 0) << "the name comes with EVENT_SETNAME";
}

// Three of the four failures return null: the uid is taken, no heap has the number 0x2A, or the
// type refuses. The mismatch is only reported, and the instance is kept under the id it chose.
TEST_F(VoTypes, SlaveFailuresSayWhatWentWrong)
{
    StartMission();
    ASSERT_NE(type->CreateSlaveInstance(0xFE000005u), nullptr);
    EXPECT_EQ(type->CreateSlaveInstance(0xFE000005u), nullptr);
    EXPECT_TRUE(Shows("*ERROR* NfType::CreateSlaveInstance: Duplicate Instance - uid: fe000005!"));

    EXPECT_EQ(type->CreateSlaveInstance(0x2A000001u), nullptr);
    EXPECT_TRUE(Shows("*ERROR* NfType::CreateSlaveInstance: Can't find heap - uid: 2a000001!"));

    type->refuse = true;
    EXPECT_EQ(type->CreateSlaveInstance(0xFE000006u), nullptr);
    EXPECT_TRUE(Shows("*ERROR* NfType::CreateSlaveInstance: CreateInstance failed - uid: fe000006, type: Thing"));

    // A new type is needed here, because refuse is still set on the fixture's.
    StubbornType* stubborn = new StubbornType(database, "Stubborn");
    NfTypeInstance* odd = stubborn->CreateSlaveInstance(0xFE000040u);
    ASSERT_NE(odd, nullptr) << "kept, though its id differs";
    EXPECT_NE(odd->GetUID(), 0xFE000040u);
    char line[128];
    // The assigned id is not fixed in advance, so the expected line is built from the one the
    // instance really has.
    std::snprintf(line, sizeof line,
                  "*ERROR* NfType::CreateSlaveInstance: UID mismatch - requested: fe000040, assigned: %08x",
                  odd->GetUID());
    EXPECT_TRUE(Shows(line));
}

// The list starts as c, b, a. Taking b out with false joins c to a; linking it again puts it at
// the head, giving b, c, a. Unlinking the head with true then drops the whole list, and c and a
// must know that they are no longer linked.
TEST_F(VoTypes, UnlinkingThePublicHeadWithFollowersEmptiesTheList)
{
    type->SetTypeID(1);
    StartMission();
    NfTypeInstance* a = type->CreatePublicInstance(nullptr);
    NfTypeInstance* b = type->CreatePublicInstance(nullptr);
    NfTypeInstance* c = type->CreatePublicInstance(nullptr);
    ASSERT_EQ(engine->GetFirstPublicInstance(), c);
    b->UnlinkPublic(false);
    EXPECT_EQ(c->GetNextPublic(), a);
    EXPECT_FALSE(b->IsPublicLinked());
    b->UnlinkPublic(true); // not linked: nothing
    b->LinkPublic();
    EXPECT_EQ(engine->GetFirstPublicInstance(), b);
    b->UnlinkPublic(true);
    EXPECT_EQ(engine->GetFirstPublicInstance(), nullptr);
    for (NfTypeInstance* i : {a, b, c})
        EXPECT_FALSE(i->IsPublicLinked());
}

TEST_F(VoTypes, DeletedInstancesLeaveThePublicList)
{
    type->SetTypeID(1);
    StartMission();
    NfTypeInstance* a = type->CreatePublicInstance(nullptr);
    NfTypeInstance* b = type->CreatePublicInstance(nullptr);
    delete b;
    EXPECT_EQ(engine->GetFirstPublicInstance(), a);
    // The mission's heap owns the instance, so the pointer a is dead after this line. Only the
    // engine's list may be asked.
    main->SetMission(nullptr); // its heap deletes a
    EXPECT_EQ(engine->GetFirstPublicInstance(), nullptr);
}

TEST_F(VoTypes, SerialsNeverGoBackAndNeverGiveZero)
{
    StartMission();
    NfTypeInstance* thing = type->CreateSlaveInstance(0xFE000001u);
    ASSERT_NE(thing, nullptr);
    // Each row builds on the serial stored by the one before. A serial is taken if it is higher
    // than the stored one, or if it is 0, which starts over: after 0 even 3 is taken. There is no
    // wrap on this side, so 1 after 0xFFFFFFFF is refused.
    struct Case {
        unsigned serial;
        bool taken;
        unsigned stored;
    } cases[] = {
        {5, true, 5}, {5, false, 5}, {4, false, 5}, {6, true, 6}, {0, true, 0}, {3, true, 3},
        {0xFFFFFFFFu, true, 0xFFFFFFFFu}, {1, false, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(thing->CheckSerial(c.serial), c.taken) << c.serial;
        EXPECT_EQ(thing->GetSerial(), c.stored) << c.serial;
    }
    // The sender's side does wrap, but skips 0, because the receiver would read that as a restart.
    EXPECT_EQ(thing->ObtainSerial(), 1u) << "after 0xffffffff comes 1";
    EXPECT_EQ(thing->ObtainSerial(), 2u);
    thing->ResetSerial();
    EXPECT_EQ(thing->GetSerial(), 0u);
    EXPECT_TRUE(thing->CheckSerial(1));
}

TEST_F(VoTypes, TheBaseHandlerKeepsNameAndTimeAndAnswersAJoiningPlayer)
{
    StartMission();
    Thing* thing = static_cast<Thing*>(type->CreateSlaveInstance(0xFE000001u));
    ASSERT_NE(thing, nullptr);
    NfEventString name(thing->GetUID(), EVENT_SETNAME);
    name.SetString("door_12");
    name.Process(main.get());
    EXPECT_STREQ(thing->GetName().GetString(), "door_12");

    NfEventInt64 time(thing->GetUID(), EVENT_TIME_SET);
    time.SetValue(4321);
    time.Process(main.get());
    EXPECT_EQ(thing->GetLastRefresh(), 4321);

    // A player asks: the instance's time goes to that player, here this
    // peer's own, and so comes straight back.
    thing->codes.clear();
    NfEvent ask(thing->GetUID(), EVENT_INIT_REQ);
    ask.SetSender(server->GetLocalPlayer()->GetID() << 24);
    ask.Process(main.get());
    ASSERT_EQ(thing->codes.size(), 2u);
    EXPECT_EQ(thing->codes[1], uint32_t(EVENT_TIME_SET));
    EXPECT_EQ(thing->GetLastRefresh(), 4321);
}

// The sender's number belongs to no player, so there is nobody to send the time to and it goes
// into the open event record instead.
TEST_F(VoTypes, AnInitRequestFromNoPlayerGoesIntoTheEventRecord)
{
    StartMission();
    NfTypeInstance* thing = type->CreateSlaveInstance(0xFE000001u);
    ASSERT_NE(thing, nullptr);
    ASSERT_TRUE(main->GetEventRecord().Open("record.rec"));
    NfEvent ask(thing->GetUID(), EVENT_INIT_REQ);
    ask.SetSender(0x7A000000u);
    ask.Process(main.get());
    // The record is closed before the file is read, so that everything written is on disk.
    main->GetEventRecord().Close();
    const std::string bytes = ScratchDir::Read("record.rec");
    // The file is exactly one 64-bit event long: the answer is recorded, the request is not.
    ASSERT_EQ(bytes.size(), size_t(NfEventInt64::kLength));
    // The event starts with another type and target 0, so the checks below can only pass if Decode
    // has filled in both.
    NfEvent recorded(0, EVENT_DELUID);
    ASSERT_TRUE(NfEvent::Decode(bytes.data(), bytes.size(), &recorded));
    EXPECT_EQ(recorded.GetType(), EVENT_TIME_SET);
    EXPECT_EQ(recorded.GetTarget(), thing->GetUID());
}

TEST_F(VoTypes, ActivationFlagsAndImportance)
{
    StartMission();
    NfTypeInstance* thing = type->CreateSlaveInstance(0xFE000001u);
    ASSERT_NE(thing, nullptr);
    thing->Deactivate();
    EXPECT_FALSE(thing->IsActive());
    thing->Activate();
    EXPECT_TRUE(thing->IsActive());
    thing->SetImportant(true);
    EXPECT_TRUE(thing->IsImportant());
    // These two return a pointer and not a flag; null says that this instance is neither an actor
    // nor a projectile.
    EXPECT_EQ(thing->IsActor(), nullptr);
    EXPECT_EQ(thing->IsProjectile(), nullptr);
}
