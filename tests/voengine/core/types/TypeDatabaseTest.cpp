// The type database: finding and loading type plug-ins and mode modules
// (only from the program's own module folders, the version read before any
// module code runs), type lookups, the host's type ids and its answers to
// clients, dependency checks, paths and the scene dump.
#include "TypesTestKit.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"
#include "kivpack/KpWriter.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventType.h"
#include "voengine/core/types/NfMissionInfo.h"
#include "voengine/core/session/NfPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <sys/stat.h>

using coretest::ConsoleShows;
using coretest::TestMain;
using coretest::TestMission;
using typestest::InstallModule;
using typestest::ThingType;

namespace {

// Opening is left to each test, because module files, packages and loose files mostly have to lie
// in the scratch data root before the framework looks for them. A test calls Open once, with true
// for a hosting peer or false for one that does not host; database and server are null before that
// and must not be used after main is reset.
class VoTypeDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        // The environment belongs to the whole process, so a value left by an earlier test or by
        // the shell would look as if the old-version module had run. It is cleared before each
        // test.
        unsetenv("VO_TEST_OLD_MODULE_RAN");
    }
    void TearDown() override { main.reset(); }

    // The framework as opening it makes it: database, engine, hosting server.
    void Open(bool host = true)
    {
        main.reset(new TestMain);
        // The loop below asks for the head of the list each time. It ends because Release takes
        // that type out of the list, so the next call finds another head and at last null.
        database = main->MakeDatabase();
        // These tests look at plug-in and test types alone: the built-in
        // scenery types the database makes are set aside.
        while (NfType* builtIn = database->GetNextType(nullptr))
            builtIn->Release();
        main->MakeEngine();
        server = host ? main->HostLocalGame() : main->MakeServer();
    }
    bool Shows(const std::string& text) { return ConsoleShows(main->GetConsole(), text); }
    // The module at this data-root path is loaded in the process.
    bool Loaded(const std::string& path)
    {
        // RTLD_NOLOAD makes dlopen a pure question: it hands back a handle only if the module is
        // already in the process, and never loads it.
        void* handle = dlopen((dir.Path() + "/" + path).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return false;
        // A successful dlopen raises the module's reference count even with RTLD_NOLOAD. Without
        // this dlclose the check itself would keep the module in memory, and every later test for
        // unloading would fail.
        dlclose(handle);
        return true;
    }
    std::vector<std::string> TypeNames()
    {
        // Names are copied in list order, which is newest first: the type created last comes at
        // index 0.
        std::vector<std::string> names;
        for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t))
            names.push_back(t->GetName());
        return names;
    }

    // Declared before main so that it is destroyed after it; the framework never outlives the
    // folder it works in.
    ScratchDir dir;
    std::unique_ptr<TestMain> main;
    NfDatabase* database = nullptr;
    NfServer* server = nullptr;
};

} // namespace

// AddTypes answers false both when the folder is absent and when it holds no file with the right
// ending, and neither case sets the TypesAdded flag.
TEST_F(VoTypeDatabase, WithoutTypeFilesNothingIsAdded)
{
    Open();
    EXPECT_FALSE(database->AddTypes(nullptr)) << "no type folder";
    ASSERT_TRUE(ScratchDir::Write("game/types/readme.txt", "not a module"));
    EXPECT_FALSE(database->AddTypes(nullptr)) << "no .type file";
    EXPECT_FALSE(database->TypesAdded());
    EXPECT_FALSE(database->AddMissions(nullptr));
    EXPECT_FALSE(database->MissionsAdded());
    EXPECT_EQ(database->GetNextType(nullptr), nullptr);
}

// One usable plug-in out of four is enough for AddTypes to return true. The three others fail at
// different stages: the version check, the search for the export, and the plug-in's own refusal.
// Each must also be out of the process afterwards.
TEST_F(VoTypeDatabase, PluginsLoadByTheirExportsAndTheRestAreTurnedAway)
{
    for (const char* m : {"good", "oldversion", "noexport", "refusing"})
        ASSERT_TRUE(InstallModule(std::string(m) + ".type", std::string("game/types/") + m + ".type")) << m;
    Open();
    EXPECT_TRUE(database->AddTypes(nullptr));
    EXPECT_TRUE(database->TypesAdded());
    EXPECT_EQ(TypeNames(), (std::vector<std::string>{"TestBarrel", "TestCrate"}));

    NfType* crate = database->GetType("testCRATE", false);
    ASSERT_NE(crate, nullptr) << "names match in any case";
    // Module paths are kept relative to the data root and with backslashes, whatever the separator
    // of the disk is. Compare them in that form, not with the path used to install the file.
    EXPECT_STREQ(crate->GetModulePath(), "game\\types\\good.type");
    EXPECT_NE(crate->GetModule(), nullptr);
    EXPECT_EQ(crate->GetTypeID(), NfType::kNoID);
    // With true as second argument the lookup only returns types whose files have been verified,
    // which happens in Sync. The same name was found with false just above, and LoadType applies
    // the stricter rule.
    EXPECT_EQ(database->GetType("TestCrate", true), nullptr) << "its files are not verified yet";
    EXPECT_FALSE(database->LoadType("TestCrate"));

    EXPECT_TRUE(Loaded("game/types/good.type"));
    EXPECT_FALSE(Loaded("game/types/oldversion.type"));
    EXPECT_EQ(getenv("VO_TEST_OLD_MODULE_RAN"), nullptr) << "no code of a module of another version runs";
    EXPECT_TRUE(Shows("Type plug-in game\\types\\oldversion.type is not loaded: version 100, not 101"));
    EXPECT_FALSE(Loaded("game/types/noexport.type"));
    EXPECT_TRUE(Shows("Type plug-in game\\types\\noexport.type is not loaded: no typeCreate"));
    EXPECT_FALSE(Loaded("game/types/refusing.type"));
    EXPECT_EQ(database->GetType("TestHalfMade", false), nullptr)
        << "a plug-in that gives up leaves no type behind";
}

// The plug-in makes two types and has to stay loaded as long as either is alive, since their code
// lies in it. Releasing the crate brings the count from 2 to 1 and keeps the module; releasing the
// barrel unloads it.
TEST_F(VoTypeDatabase, APluginGoesWithItsLastType)
{
    ASSERT_TRUE(InstallModule("good.type", "game/types/good.type"));
    Open();
    ASSERT_TRUE(database->AddTypes(nullptr));
    // The exported symbol liveTypes is itself a pypointer to the counter, so dlsym gives an int**
    // and one dereference yields the int*. The counter is read only while a type still holds the
    // module; after the last Release the address may no longer be mapped.
    int* live = static_cast<int*>(*static_cast<int**>(dlsym(database->GetType("TestCrate", false)->GetModule(), "liveTypes")));
    EXPECT_EQ(*live, 2);
    database->GetType("TestCrate", false)->Release();
    EXPECT_EQ(*live, 1);
    EXPECT_TRUE(Loaded("game/types/good.type"));
    database->GetType("TestBarrel", false)->Release();
    EXPECT_FALSE(Loaded("game/types/good.type"));

    ASSERT_TRUE(database->AddTypes(nullptr)) << "loads again";
    EXPECT_TRUE(Loaded("game/types/good.type"));
    // Loaded needs only the folder, not the framework, so it can still be asked after main is
    // gone. The second reset in TearDown then finds a null pointer and does nothing.
    main.reset();
    EXPECT_FALSE(Loaded("game/types/good.type")) << "the database's end releases every type";
}

// Equal names are not merged: two plug-ins with two types each give four list entries. A lookup
// starts at the newest type, so b.type, loaded after a.type, hides the types of the first without
// removing them.
TEST_F(VoTypeDatabase, OfTwoPluginsWithOneTypeNameTheLastLoadedIsFound)
{
    ASSERT_TRUE(InstallModule("good.type", "game/types/a.type"));
    ASSERT_TRUE(InstallModule("good.type", "game/types/b.type"));
    Open();
    ASSERT_TRUE(database->AddTypes(nullptr));
    EXPECT_EQ(TypeNames().size(), 4u);
    EXPECT_STREQ(database->GetType("TestCrate", false)->GetModulePath(), "game\\types\\b.type");
}

// Only the file name of the pattern counts; its folder is dropped and the type folder put in its
// place. So cache\game\types\good.type loads game\types\good.type, while fetched.type is not
// found, although it exists at exactly the path that was given.
TEST_F(VoTypeDatabase, APatternLoadsThatFileOfTheTypeFolderOnly)
{
    ASSERT_TRUE(InstallModule("good.type", "game/types/good.type"));
    ASSERT_TRUE(InstallModule("good.type", "cache/game/types/fetched.type"));
    Open();
    EXPECT_FALSE(database->AddTypes("cache\\game\\types\\fetched.type")) << "not in the type folder";
    EXPECT_FALSE(Loaded("cache/game/types/fetched.type"));
    EXPECT_EQ(database->GetNextType(nullptr), nullptr);
    EXPECT_TRUE(database->AddTypes("cache\\game\\types\\good.type"));
    EXPECT_STREQ(database->GetType("TestCrate", false)->GetModulePath(), "game\\types\\good.type");
    EXPECT_FALSE(Loaded("cache/game/types/good.type"));
}

TEST_F(VoTypeDatabase, ModuleFoldersOutsideTheProgramsOwnAreRefused)
{
    ASSERT_TRUE(InstallModule("good.type", "game/types/good.type"));
    // A working plug-in lies in the refused folder, so a false for cache\types comes from the
    // folder check and not from an empty folder.
    ASSERT_TRUE(InstallModule("good.type", "cache/types/good.type"));
    ASSERT_TRUE(InstallModule("good.type", "mods/types/good.type"));
    Open();
    // This names the very folder that is accepted in its relative form. It is refused for being
    // absolute, though a good plug-in lies in it.
    const std::string absolute = dir.Path() + "/game/types";
    for (const std::string& folder : {std::string("..\\") + "x\\types", std::string("cache\\types"),
                                      std::string(".\\CACHE\\types"), absolute, std::string("C:\\types"),
                                      std::string("game\\..\\..\\types")}) {
        main->GetConsole()->Execute("set typepath \"%s\"", folder.c_str());
        EXPECT_FALSE(database->AddTypes(nullptr)) << folder;
        EXPECT_TRUE(Shows("is no module folder of this program")) << folder;
        main->GetConsole()->Execute("set missionpath \"%s\"", folder.c_str());
        EXPECT_FALSE(database->AddMissions(nullptr)) << folder;
    }
    EXPECT_EQ(database->GetNextType(nullptr), nullptr);
    // A relative folder under mods is accepted, which shows that the earlier refusals left the
    // database usable and that the rule is not limited to game.
    main->GetConsole()->Execute("set typepath mods\\types");
    EXPECT_TRUE(database->AddTypes(nullptr));
    EXPECT_STREQ(database->GetType("TestCrate", false)->GetModulePath(), "mods\\types\\good.type");
}

// Listing a mode loads its module just long enough to read what it says about itself, then lets it
// go. The descriptor has to keep its own data, because it is read here with GetModule null and the
// file no longer in the process.
TEST_F(VoTypeDatabase, ModeModulesAreListedAndUnloadedAgain)
{
    for (const char* m : {"versus", "single", "nameless"})
        ASSERT_TRUE(InstallModule(std::string(m) + ".mode", std::string("game/modes/") + m + ".mode")) << m;
    // The old-version type plug-in is installed under a .mode name, to show that the version check
    // before any module code also guards the mode folder.
    ASSERT_TRUE(InstallModule("oldversion.type", "game/modes/old.mode"));
    Open();
    EXPECT_TRUE(database->AddMissions(nullptr));
    EXPECT_TRUE(database->MissionsAdded());
    // The lookup goes by the file name without its ending, in any case, and not by the display
    // name: VERSUS finds the mode that calls itself Versus Test.
    NfMissionInfo* versus = database->GetMission("VERSUS");
    ASSERT_NE(versus, nullptr);
    EXPECT_STREQ(versus->GetName(), "Versus Test");
    EXPECT_STREQ(versus->GetDllName(), "versus");
    EXPECT_STREQ(versus->GetPath(), "game\\modes\\versus.mode");
    EXPECT_TRUE(versus->IsMultiplayer());
    EXPECT_EQ(versus->GetModule(), nullptr);
    NfMissionInfo* single = database->GetMission("single");
    ASSERT_NE(single, nullptr);
    EXPECT_STREQ(single->GetName(), "Single Test");
    EXPECT_FALSE(single->IsMultiplayer()) << "no bMultiplayer: a single-player mode";
    EXPECT_EQ(database->GetMission("nameless"), nullptr);
    EXPECT_EQ(database->GetMission("old"), nullptr);
    EXPECT_EQ(getenv("VO_TEST_OLD_MODULE_RAN"), nullptr);
    for (const char* m : {"versus", "single", "nameless", "old"})
        EXPECT_FALSE(Loaded(std::string("game/modes/") + m + ".mode")) << m;
    int listed = 0;
    for (NfMissionInfo* i = database->GetNextMission(nullptr); i; i = database->GetNextMission(i))
        ++listed;
    // Of the four modules, nameless and old leave no descriptor at all, not even an empty one.
    EXPECT_EQ(listed, 2);
}

// AddMissions does not look for an earlier entry of the same file, whether the pattern comes with
// a folder or without. The new descriptor goes to the head, so GetMission finds it first, and the
// older one stays valid behind it.
TEST_F(VoTypeDatabase, AModeListedTwiceHasTwoDescriptorsAndTheNewerIsFound)
{
    ASSERT_TRUE(InstallModule("versus.mode", "game/modes/versus.mode"));
    Open();
    ASSERT_TRUE(database->AddMissions("versus.mode"));
    NfMissionInfo* first = database->GetMission("versus");
    ASSERT_TRUE(database->AddMissions("game\\modes\\versus.mode"));
    NfMissionInfo* second = database->GetMission("versus");
    EXPECT_NE(first, second);
    EXPECT_EQ(database->GetNextMission(nullptr), second);
    EXPECT_EQ(database->GetNextMission(second), first);
    EXPECT_FALSE(database->AddMissions("other.mode"));
}

TEST_F(VoTypeDatabase, TheHostsSyncGivesIdsOneToNInListOrderOnce)
{
    ASSERT_TRUE(InstallModule("good.type", "game/types/good.type"));
    Open();
    // Constructing a type links it into the database, which releases it at its end, so the pointer
    // need not be kept. Made before the plug-in loads, Thing ends up last in the list and so gets
    // the highest id.
    new ThingType(database, "Thing");
    ASSERT_TRUE(database->AddTypes(nullptr));
    ASSERT_EQ(TypeNames(), (std::vector<std::string>{"TestBarrel", "TestCrate", "Thing"}));
    ASSERT_TRUE(database->Sync());
    EXPECT_TRUE(Shows("Syncronizing database."));
    // Ids follow the list from its head: TestBarrel 1, TestCrate 2, Thing 3. Each must be found by
    // its number and also by the lookup for verified types only.
    int expected = 1;
    for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t)) {
        EXPECT_EQ(t->GetTypeID(), expected) << t->GetName();
        EXPECT_EQ(database->GetType(expected), t);
        EXPECT_EQ(database->GetType(t->GetName(), true), t);
        ++expected;
    }
    // Types that already have an id are passed over, so the counter stays at 4. Ids that moved on
    // a repeated sync would no longer match the ones already given to clients.
    ASSERT_TRUE(database->Sync());
    EXPECT_EQ(database->GetType("Thing", true)->GetTypeID(), 3) << "a second sync gives no new ids";
    EXPECT_EQ(database->GetNextTypeID(), 4);
    EXPECT_TRUE(database->LoadType("TestCrate"));
}

// The variables are named for the order in which Sync meets them, which is the reverse of their
// creation: Before, Broken, After. The work done up to the failure is kept, so Before has id 1 and
// is verified although Sync as a whole returns false.
TEST_F(VoTypeDatabase, SyncStopsAtTheFirstTypeThatFails)
{
    Open();
    ThingType* after = new ThingType(database, "After");
    ThingType* broken = new ThingType(database, "Broken");
    ThingType* before = new ThingType(database, "Before");
    // The size 0 leaves the length open, so this dependency fails only because the file does not
    // exist.
    new NfDependency(broken->GetDependencies(), "Game\\missing.ekf", 0);
    EXPECT_FALSE(database->Sync());
    EXPECT_TRUE(Shows("Dependency failure:"));
    EXPECT_TRUE(Shows("* Game\\missing.ekf"));
    EXPECT_TRUE(Shows("Error: Failed to verify 'Broken'."));
    EXPECT_EQ(before->GetTypeID(), 1);
    EXPECT_EQ(broken->GetTypeID(), NfType::kNoID);
    EXPECT_EQ(after->GetTypeID(), NfType::kNoID) << "the types after it keep their state";
    EXPECT_EQ(database->GetType("Broken", true), nullptr);
    EXPECT_EQ(database->GetType("Before", true), before);
}

TEST_F(VoTypeDatabase, DependenciesPassBySizeAndAreCheckedAgainAfterAFailure)
{
    ASSERT_TRUE(ScratchDir::Write("data/ten.bin", "0123456789"));
    ASSERT_TRUE(ScratchDir::Write("data/empty.bin", ""));
    Open();
    // Size 0 accepts any length but zero: an empty file fails just like a missing one. A given
    // size is compared with the file's, so for ten bytes 10 passes and 11 does not. Paths match in
    // any case.
    struct Case {
        const char* path;
        int size;
        bool passes;
    } cases[] = {
        {"data\\ten.bin", 0, true},     {"DATA\\TEN.BIN", 10, true}, {"data\\ten.bin", 11, false},
        {"data\\empty.bin", 0, false}, {"data\\none.bin", 0, false},
    };
    for (const Case& c : cases) {
        NfDependencyHeap heap(main.get());
        new NfDependency(&heap, c.path, c.size);
        EXPECT_EQ(heap.VerifyFiles(), c.passes) << c.path << " " << c.size;
        EXPECT_EQ(heap.IsVerified(), c.passes);
    }
    // A passed check is remembered until a dependency is added, while a failed one is not:
    // VerifyFiles looks at the disk again and passes once late.bin has been written.
    NfDependencyHeap heap(main.get());
    new NfDependency(&heap, "data\\ten.bin", 10);
    EXPECT_TRUE(heap.VerifyFiles());
    new NfDependency(&heap, "data\\late.bin", 0);
    EXPECT_FALSE(heap.IsVerified()) << "a new dependency needs a new check";
    EXPECT_FALSE(heap.VerifyFiles());
    ASSERT_TRUE(ScratchDir::Write("data/late.bin", "x"));
    EXPECT_TRUE(heap.VerifyFiles()) << "a failed check runs again";
    // Unlike types, dependencies keep the order in which they were added. Deleting one takes it
    // out of the heap, and the next becomes the first.
    EXPECT_STREQ(heap.GetFirst()->GetPath(), "data\\ten.bin");
    EXPECT_STREQ(heap.GetFirst()->GetNext()->GetPath(), "data\\late.bin");
    delete heap.GetFirst();
    EXPECT_STREQ(heap.GetFirst()->GetPath(), "data\\late.bin");
}

// A flush marks the type with kUnknownID, which differs from kNoID: it stands for an answered
// question, so Sync succeeds without handing out a number and both kinds of instance stay refused.
// The counter does go back to 1.
TEST_F(VoTypeDatabase, FlushedIdsRefuseInstancesUntilIdsAreGivenAgain)
{
    Open();
    main->SetMission(new TestMission(main.get()));
    ThingType* thing = new ThingType(database, "Thing");
    ASSERT_TRUE(database->Sync());
    EXPECT_NE(thing->CreatePublicInstance(nullptr), nullptr);
    // A remote player may not reset the ids of the host's game.
    NfEvent fromPeer(0xFB000000u, EVENT_DATABASE_FLUSHIDS);
    // The top byte of a sender is a player's id, and 0x2A is not the local player's. The flush
    // below sets no sender and is obeyed.
    fromPeer.SetSender(0x2A000000u);
    fromPeer.Process(main.get());
    EXPECT_EQ(thing->GetTypeID(), 1);
    NfEvent flush(0xFB000000u, EVENT_DATABASE_FLUSHIDS);
    flush.Process(main.get());
    EXPECT_EQ(thing->GetTypeID(), NfType::kUnknownID);
    EXPECT_EQ(database->GetNextTypeID(), 1);
    EXPECT_EQ(thing->CreatePublicInstance(nullptr), nullptr);
    EXPECT_EQ(thing->CreatePrivateInstance(nullptr), nullptr);
    // The lookup by number compares ids as they are, so the marker finds a type too. A hit does
    // not prove that the type can make instances.
    EXPECT_EQ(database->GetType(NfType::kUnknownID), thing);
    EXPECT_TRUE(database->Sync()) << "-1 counts as an answer: no new id is asked for";
    EXPECT_EQ(thing->GetTypeID(), NfType::kUnknownID);
}

// A request travels the whole way within one process: the host looks the name up, reports it and
// sends the id to the asking player. That player is the host's own, so the answer is handled here
// as well.
TEST_F(VoTypeDatabase, TheHostAnswersTypeIdRequestsOfItsPlayers)
{
    Open();
    ThingType* thing = new ThingType(database, "Thing");
    ASSERT_TRUE(database->Sync());
    const unsigned local = server->GetLocalPlayer()->GetID() << 24;
    struct Case {
        const char* name;
        unsigned sender;
        const char* shown;
    } cases[] = {
        {"Thing", local, "TypeID Request for Thing"},
        {"Nothing", local, "TypeID Request for unknown type"},
    };
    for (const Case& c : cases) {
        NfEventString ask(0xFB000000u, EVENT_TYPE_REQID);
        ask.SetString(c.name);
        ask.SetSender(c.sender);
        ask.Process(main.get());
        EXPECT_TRUE(Shows(c.shown)) << c.name;
    }
    // The answer came back here, the asking player's peer.
    EXPECT_TRUE(Shows("Got TypeID for Thing"));
    EXPECT_EQ(thing->GetTypeID(), 1);

    // The console is compared by its number of lines, because the texts from the earlier requests
    // are still in it and looking for them would prove nothing. Even the notice of a request must
    // not appear.
    const size_t lines = coretest::ConsoleLines(main->GetConsole()).size();
    NfEventString stranger(0xFB000000u, EVENT_TYPE_REQID);
    stranger.SetString("Thing");
    stranger.SetSender(0x77000000u);
    stranger.Process(main.get());
    EXPECT_EQ(coretest::ConsoleLines(main->GetConsole()).size(), lines) << "a sender that is no player gets nothing";
}

TEST_F(VoTypeDatabase, AClientTakesTheHostsIdsButNoPluginFromIt)
{
    Open(false); // a peer that does not host
    ThingType* thing = new ThingType(database, "Thing");
    ASSERT_TRUE(ScratchDir::Write("present.txt", "x"));
    new NfDependency(thing->GetDependencies(), "present.txt", 0);
    ASSERT_TRUE(thing->GetDependencies()->VerifyFiles());

    NfEventType answer(0xFB000000u, EVENT_TYPE_SETID);
    // The name comes in lower case, unlike the type's own. The type is matched regardless, and the
    // console repeats the spelling that was received.
    answer.SetName("thing");
    answer.SetTypeID(12);
    answer.Process(main.get());
    EXPECT_EQ(thing->GetTypeID(), 12);
    EXPECT_TRUE(Shows("Got TypeID for thing"));

    // The host names a plug-in: nothing is fetched, nothing is loaded, even
    // when a file of that name lies in the type folder.
    ASSERT_TRUE(InstallModule("good.type", "game/types/good.type"));
    NfEventString plugin(0xFB000000u, EVENT_TYPE_SETDLL);
    plugin.SetString("game\\types\\good.type");
    plugin.Process(main.get());
    EXPECT_TRUE(Shows("plug-ins are never downloaded"));
    EXPECT_FALSE(Loaded("game/types/good.type"));
    EXPECT_EQ(database->GetType("TestCrate", false), nullptr);
    // Modules are refused by the kind of file asked for, and 0 is the answer for a file that was
    // not fetched.
    EXPECT_EQ(database->DownloadFile("game\\types\\other.type", false), 0);
    EXPECT_TRUE(Shows("game\\types\\other.type is a module; modules are never downloaded"));
}

// The request names a type and the host replies with the path of the plug-in that made it. Sent by
// the local player, the reply comes back to the host, whose receiving side only reports it and
// loads nothing.
TEST_F(VoTypeDatabase, TheHostNamesThePluginOfAKnownTypeAndDownloadsNothing)
{
    ASSERT_TRUE(InstallModule("good.type", "game/types/good.type"));
    Open();
    ASSERT_TRUE(database->AddTypes(nullptr));
    ASSERT_TRUE(database->Sync());
    NfEventString ask(0xFB000000u, EVENT_TYPE_REQDLL);
    ask.SetString("TestBarrel");
    ask.SetSender(server->GetLocalPlayer()->GetID() << 24);
    ask.Process(main.get());
    // The answer reached this peer itself.
    EXPECT_TRUE(Shows("Type plug-in game\\types\\good.type of the host is not installed here"));
    EXPECT_EQ(database->DownloadType("TestBarrel"), nullptr) << "the host downloads nothing";
    EXPECT_EQ(database->DownloadFile("anything.txt", false), 0);
}

TEST_F(VoTypeDatabase, LoadAndFreeReachTheTypesByName)
{
    Open();
    ThingType* thing = new ThingType(database, "Thing");
    ThingType* theme = new ThingType(database, "Theme");
    ThingType* other = new ThingType(database, "Other");
    // The refusal comes before the type is asked, so its load counter stays at 0.
    EXPECT_FALSE(database->LoadType("Thing")) << "not verified";
    EXPECT_EQ(thing->loads, 0);
    ASSERT_TRUE(database->Sync());
    EXPECT_TRUE(database->LoadType("thing"));
    thing->loadResult = false;
    EXPECT_FALSE(database->LoadType("Thing"));
    // The counter goes up with each attempt, including the one that returned false. LoadType
    // passes the type's own result on.
    EXPECT_EQ(thing->loads, 2);
    EXPECT_FALSE(database->LoadType("Nothing"));
    // Free takes the beginning of a name, in any case: TH reaches Thing and Theme but not Other.
    // Null reaches every type, which brings Thing to 2 and Other to 1.
    database->Free("TH");
    EXPECT_EQ(thing->frees, 1);
    EXPECT_EQ(theme->frees, 1);
    EXPECT_EQ(other->frees, 0);
    database->Free(nullptr);
    EXPECT_EQ(thing->frees, 2);
    EXPECT_EQ(other->frees, 1);
}

TEST_F(VoTypeDatabase, FilesAreFoundOnDiskAndInPackagesAndPathsAreMade)
{
    KpWriter writer;
    ASSERT_TRUE(writer.AddFile("Packed\\five.txt", "12345", 5, KpEncoding::Store));
    ASSERT_TRUE(writer.Write("content.kp"));
    ASSERT_TRUE(ScratchDir::Write("loose.txt", "123"));
    Open();
    // FileExist returns the size and not a flag: 5 from the package, 3 from the loose file, 0 when
    // there is none.
    EXPECT_EQ(database->FileExist("packed\\FIVE.txt"), 5);
    EXPECT_EQ(database->FileExist("loose.txt"), 3);
    EXPECT_EQ(database->FileExist("none.txt"), 0);

    // Both kinds of slash separate folders, and missing ones are made at every level. What follows
    // the last separator is taken for a file name and not created.
    database->CreatePath("made\\deeper/deepest\\file.txt");
    struct stat st;
    EXPECT_EQ(stat(ScratchDir::Full("made/deeper/deepest").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_NE(stat(ScratchDir::Full("made/deeper/deepest/file.txt").c_str(), &st), 0)
        << "a file path gets its folders only";
    // 250 characters, a separator, six more, another separator and one last letter make 259, over
    // the limit of 255.
    database->CreatePath((std::string(250, 'd') + "\\xxxxxx\\f").c_str());
    EXPECT_TRUE(Shows("CreatePath: a path of more than 255 characters is refused"));
}

TEST_F(VoTypeDatabase, TheSceneDumpListsWorldsRoomsObjectsLightsAndMaterials)
{
    const std::string data = VO_TEST_DATA_DIR;
    // A link made by symlink succeeds even if its target is missing. Without the demo package the
    // failure shows only further down, when LoadScene returns null.
    ASSERT_EQ(symlink((data + "/demo.kp").c_str(), ScratchDir::Full("demo.kp").c_str()), 0)
        << "the demo data is built with the tests";
    Open();
    EkWorld* world = new EkWorld(database->GetEkRoot());
    world->name.SetName("house");
    EkLoadedScene* scene = world->LoadScene("Game\\Worlds\\Dogfights\\df_1.ekf", nullptr, 0, nullptr);
    ASSERT_NE(scene, nullptr);
    // Only the record of the loading is deleted. The rooms, objects and materials stay with the
    // world, and the dump below reads them from there.
    delete scene;
    database->DumpEkInfo();
    EXPECT_TRUE(Shows("[World: house]"));
    // The leading blanks are part of the check, as they show the depth: none for the world, one
    // for rooms and materials, two for objects.
    for (const char* room : {" [Room: livingroom]", " [Room: hall]", " [Room: kitchen]"})
        EXPECT_TRUE(Shows(room)) << room;
    EXPECT_TRUE(Shows("  [Object: "));
    EXPECT_TRUE(Shows(" [Material: "));
}
