// Single play: closed to other peers, and the ten cheat words acting on the
// local player's vehicle: their messages and console lines, the three-step
// destroy-all, the refill, and nothing while paused or on foot.
#include "ModesTestKit.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "modes/solo/SoloCheats.h"
#include "modes/solo/SoloMission.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/console/VoCheat.h"
#include "voengine/core/console/VoCheatCode.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/mission/MissionTestKit.h"
#include "voengine/objects/ObjectsTestKit.h"

#include <cstring>

using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

// A type whose files are verified.
template <class T> T* Verified(T* type)
{
    EXPECT_TRUE(type->GetDependencies()->VerifyFiles()) << type->GetName();
    // A type that already holds a positive id keeps it; the rest obtain one here, after the file
    // check.
    if (type->GetTypeID() <= 0)
        type->ObtainID();
    return type;
}

// Type and model file share one name: "AcSolo" gets Graphics/Models/AcSolo/AcSolo.ekf below the
// scratch data root. The file is written before Verified runs, because the check of the type's
// files comes straight after it.
class Vehicles : public UnitType {
public:
    Vehicles(NfDatabase* database, const char* name, UnitKind kind) : UnitType(database, name, kind)
    {
        const std::string model = std::string("Graphics/Models/") + name + "/" + name + ".ekf";
        EXPECT_TRUE(ScratchDir::Write(model, "model"));
        Verified(this);
    }
};

// A weapon of 100 rounds at most, on mounts of its own name.
class Weapon : public objtest::Gun {
public:
    using objtest::Gun::Gun;
};
// One class stands in for every weapon the refill knows; name and mount tell the types apart,
// while the ammo name is the same for all. The mount string is kept as a pointer, so it must
// outlive the type; the tests pass literals.
class WeaponType : public VoWeaponType {
public:
    WeaponType(NfDatabase* database, const char* name, const char* mount) : VoWeaponType(database), mount(mount)
    {
        SetName(name);
        SetModulePath(NfType::kInternal);
        Verified(this);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Weapon(heap, main, this); }
    bool IsLastTypeOfModule() override { return false; }
    const char* GetAmmoName() override { return "WpTest"; }
    const char* GetMountName() override { return mount; }
    const char* mount;
};

// The game program's commands the cheats run, recorded.
class GameCommands : public NfConsoleCallback {
public:
    // The id is the number given to AddCommand in SetUp, 0 or 1. The line is rebuilt from that
    // name and the arguments, so time_scale with the single argument 0.4 is recorded as
    // "time_scale 0.4".
    bool ConsoleCommand(unsigned id, int argc, char** argv, bool) override
    {
        std::string line = id == 0 ? "time_scale" : "invoke_update";
        for (int i = 0; i < argc; ++i)
            line += std::string(" ") + argv[i];
        lines.push_back(line);
        return true;
    }
    // Grows over the whole test, so a test clears it before the step whose lines it compares.
    std::vector<std::string> lines;
};

// A hull with a single child node, "mgun0". The refill test relies on this: its weapons ask for
// the mount "mgun", except one that asks for "bombbay", which no node here is named after.
EkNamedSrtNode* Model()
{
    auto* hull = new EkNamedSrtNode;
    hull->name.SetName("thirdperson");
    auto* mount = new EkNamedSrtNode;
    mount->name.SetName("mgun0");
    mount->SetParent(hull);
    return hull;
}

// Hosts a game, makes a solo mission current and puts the local player in an aircraft. Tests then
// type words into the root's cheat input and read the results from the message history, the
// recorded commands and the vehicle.
class SoloGame : public modestest::ModeGame {
protected:
    void SetUp() override
    {
        ModeGame::SetUp();
        Host();
        // The console keeps a pointer to the recorder. That holds because TearDown deletes the
        // root before the fixture's members go.
        ASSERT_TRUE(console->AddCommand("time_scale", &game, 0, NFCMD_PLAIN));
        ASSERT_TRUE(console->AddCommand("invoke_update", &game, 1, NFCMD_PLAIN));
        aircraft = new Vehicles(database, "AcSolo", UnitKind::kAircraft);
        // The root deletes the mission, so the fixture keeps only a plain pointer to it.
        mission = Start(new SoloMission(main.get(), nullptr));
        vehicle = Board(aircraft);
    }
    // The local player's new vehicle of that type.
    Unit* Board(UnitType* type)
    {
        // The unit gets its model first and is then made the player's primary actor by an event,
        // not by a direct call. The event's handle carries the player's id in its top eight bits:
        // id 1 would give 0x01000000.
        NfPlayer* local = server->GetLocalPlayer();
        auto* unit = static_cast<Unit*>(type->CreatePublicInstance(local));
        EXPECT_NE(unit, nullptr);
        unit->SetModel(Model());
        NfEventUID fly(local->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
        fly.SetUID(unit->GetUID());
        fly.Process(main.get());
        EXPECT_EQ(local->GetPrimaryActor(), unit);
        return unit;
    }
    void Type(const char* word)
    {
        // The letters go in one by one, as from a keyboard; the closing zero is not sent.
        for (const char* c = word; *c; ++c)
            main->GetCheat()->Input(*c);
    }
    std::string LastMessage()
    {
        // The history is ordered oldest first, so the newest message is at the back. With no
        // message the result is an empty string.
        const std::vector<std::string> h = History(mission);
        return h.empty() ? "" : h.back();
    }
    int Count(const std::vector<uint32_t>& codes, uint32_t code)
    {
        int n = 0;
        for (uint32_t c : codes)
            n += c == code;
        return n;
    }
    int Medals()
    {
        int n = 0;
        const int id = VoChunk::MakeID("MEDA");
        // Passing the chunk found last continues the search behind it, until null ends the count.
        for (VoChunk* c = main->GetPilotChunks()->GetChunkByID(id); c; c = main->GetPilotChunks()->GetChunkByID(id, c))
            ++n;
        return n;
    }

    GameCommands game;
    Vehicles* aircraft = nullptr;
    SoloMission* mission = nullptr;
    // Dangles once the vehicle is deleted, so tests in which that can happen keep its id and look
    // it up again.
    Unit* vehicle = nullptr;
};

} // namespace

TEST_F(SoloGame, NobodyMayJoin)
{
    EXPECT_FALSE(mission->AllowConnections());
}

TEST_F(SoloGame, EachWordShowsItsMessageAndRunsItsLines)
{
    // The id also serves as the index of the word in kSoloCheatWords. An empty list of lines means
    // that the word must run no command at all.
    struct Case {
        unsigned id;
        int text; // 0: none
        std::vector<std::string> lines;
    };
    // The order matters, since all cases act on one mission and one vehicle. The autopilot stands
    // here twice because its second entry switches it off again.
    const Case cases[] = {
        {kCheatImmortal, kTextImmortal, {}},
        {kCheatSlowMotion, kTextSlowMotion, {"time_scale 0.4"}},
        {kCheatFastMotion, kTextFastMotion, {"time_scale 2.0"}},
        {kCheatTechLevel, kTextTechLevel, {}},
        {kCheatMedals, kTextMedals, {}},
        {kCheatAutopilot, kTextAutopilotOn, {}},
        {kCheatAutopilot, kTextAutopilotOff, {}},
        {kCheatTeslaCoil, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kSoloCheatWords[c.id]);
        const size_t messages = History(mission).size();
        game.lines.clear();
        Type(kSoloCheatWords[c.id]);
        if (c.text) {
            EXPECT_EQ(LastMessage(), Text(c.text));
            // Exactly one message more, so a word that shows its text twice fails too.
            EXPECT_EQ(History(mission).size(), messages + 1);
        } else {
            EXPECT_EQ(History(mission).size(), messages);
        }
        EXPECT_EQ(game.lines, c.lines);
    }
    // The loop typed this word once, which leaves the vehicle immortal; the entry below is the
    // second and takes it back.
    EXPECT_TRUE(vehicle->IsImmortal());
    Type("walrus");
    EXPECT_FALSE(vehicle->IsImmortal()) << "the word toggles";
    // The loop typed the medal word once, and this is the total expected after that single entry.
    EXPECT_EQ(Medals(), 2 * kSoloMedalCount);
    EXPECT_EQ(Count(vehicle->codes, EVENT_WEAPON_SETTECHLEVEL), 1);
    EXPECT_EQ(Count(vehicle->codes, EVENT_AI_ACTIVATE), 1) << "on";
    EXPECT_EQ(Count(vehicle->codes, EVENT_AI_DEACTIVATE), 1) << "then off";
    EXPECT_FALSE(mission->IsAutopilotOn());
}

TEST_F(SoloGame, TheGroundVehicleWordSpawnsTheGroundUnitWhereItsTypeExists)
{
    // The type has to be in the database before the word is typed, because the spawn depends on
    // it.
    new Vehicles(database, kSoloGroundVehicle, UnitKind::kGround);
    // The aircraft is deleted by the spawn: its block may be handed to the
    // ground unit, so the two are told apart by their ids.
    const unsigned aircraftId = vehicle->GetUID();
    Type("speedbuggy");
    NfActor* now = server->GetLocalPlayer()->GetPrimaryActor();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now->GetUID(), aircraftId);
    EXPECT_EQ(server->GetUID(aircraftId), nullptr) << "the aircraft is gone";
    EXPECT_STREQ(server->GetLocalPlayer()->GetType()->GetName(), kSoloGroundVehicle);
}

TEST_F(SoloGame, DestroyAllTakesThreeEntriesAndDestroysEveryVehicleOnce)
{
    UnitType* ground = new Vehicles(database, "GuTarget", UnitKind::kGround);
    // Vehicles of the mission, and an object of it that is none.
    std::vector<unsigned> targets;
    for (int i = 0; i < 3; ++i) {
        // Made for no player, the unit lands on the mission's heap. The top eight bits of an id
        // tell the heap: 0xFE000001 >> 24 is 254.
        Unit* unit = static_cast<Unit*>(ground->CreatePublicInstance(nullptr));
        ASSERT_NE(unit, nullptr);
        ASSERT_EQ(unit->GetUID() >> 24, 254u) << "on the mission's heap";
        // Ids are kept instead of pointers, because a destroyed unit may be deleted.
        targets.push_back(unit->GetUID());
    }
    auto* crate = new missiontest::RecorderType(database, "Crate");
    crate->ObtainID();
    ASSERT_NE(crate->CreatePublicInstance(nullptr), nullptr);
    const unsigned ownId = vehicle->GetUID();

    Type("crypt");
    EXPECT_EQ(LastMessage(), Text(kTextDestroyFirst));
    // The step runs 0, 2, 3 and back to 0: it names the entry expected next, and 0 means that none
    // has begun.
    EXPECT_EQ(mission->GetDestroyStep(), 2);
    Type("crypt");
    EXPECT_EQ(LastMessage(), Text(kTextDestroySecond));
    EXPECT_EQ(mission->GetDestroyStep(), 3);
    for (unsigned id : targets)
        ASSERT_NE(mission->GetUID(id), nullptr) << "nothing destroyed yet";
    // Cleared here so that the list holds only what the third entry runs.
    game.lines.clear();
    Type("crypt");
    EXPECT_EQ(LastMessage(), Text(kTextDestroyDone));
    EXPECT_EQ(mission->GetDestroyStep(), 0);
    EXPECT_EQ(game.lines, (std::vector<std::string>{"invoke_update"}));
    for (unsigned id : targets) {
        // A unit may be gone or still be there as a wreck, and both are accepted. One that is
        // still found must have been destroyed exactly once.
        auto* unit = dynamic_cast<Unit*>(mission->GetUID(id));
        if (unit) {
            EXPECT_EQ(unit->destroys, 1) << id;
            EXPECT_TRUE(unit->IsDestroyed()) << id;
        }
    }
    // The player's own vehicle is on another heap, so it is looked up through the server, under
    // the same rule as the targets.
    auto* own = dynamic_cast<Unit*>(server->GetUID(ownId));
    if (own) {
        EXPECT_EQ(own->destroys, 1);
    }
    // A fourth entry starts again.
    Type("crypt");
    EXPECT_EQ(LastMessage(), Text(kTextDestroyFirst));
    EXPECT_EQ(mission->GetDestroyStep(), 2);
}

TEST_F(SoloGame, TheRefillAddsWhatIsMissingAndFillsWhatTheVehicleCarries)
{
    std::vector<WeaponType*> types;
    for (const char* name : kSoloRefillWeapons)
        // The atomic bomb needs a mount the aircraft lacks.
        types.push_back(new WeaponType(database, name, std::strcmp(name, "WpABomb") == 0 ? "bombbay" : "mgun"));
    ASSERT_TRUE(vehicle->AddWeapon("WpCannon"));
    VoWeapon* cannon = vehicle->GetWeaponByName("WpCannon");
    ASSERT_NE(cannon, nullptr);
    // Leaves 7 rounds whatever the weapon began with: from 100, adding -93 gives 7. The full count
    // expected later can then only come from the refill.
    cannon->AddAmmo(-cannon->GetAmmo() + 7);
    Type("forgehand");
    // The front is the oldest message, so whatever the refill reports besides comes after this
    // text.
    EXPECT_EQ(History(mission).front(), Text(kTextRefill)) << "the message comes first";
    for (const char* name : kSoloRefillWeapons) {
        SCOPED_TRACE(name);
        VoWeapon* weapon = vehicle->GetWeaponByName(name);
        if (std::strcmp(name, "WpABomb") == 0) {
            EXPECT_EQ(weapon, nullptr);
            continue;
        }
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->GetAmmo(), weapon->GetMaxAmmo());
    }
    EXPECT_EQ(vehicle->GetWeaponByName("WpCannon"), cannon) << "kept, not added again";
    int count = 0;
    for (VoWeapon* w = vehicle->GetFirstWeapon(); w; w = w->GetNextWeapon())
        ++count;
    // The cannon carried from the start is one of the seven; a second copy of it would make eight.
    EXPECT_EQ(count, 7);
}

TEST_F(SoloGame, NoCheatActsWhilePausedOrWithoutAVehicle)
{
    mission->Pause(true);
    ASSERT_TRUE(mission->IsPaused());
    Type("walrus");
    Type("crypt");
    EXPECT_FALSE(vehicle->IsImmortal());
    EXPECT_EQ(mission->GetDestroyStep(), 0);
    // Resumed before the second half, so that there only the missing vehicle can hold the cheats
    // back.
    mission->Pause(false);
    // On foot: the player's actor is no vehicle.
    auto* walker = new missiontest::RecorderType(database, "Walker");
    walker->ObtainID();
    NfTypeInstance* body = walker->CreatePublicInstance(server->GetLocalPlayer());
    ASSERT_NE(body, nullptr);
    // The same event as in Board, sent by hand because this body is no Unit and gets no model.
    NfEventUID fly(server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
    fly.SetUID(body->GetUID());
    fly.Process(main.get());
    Type("walrus");
    Type("drift");
    EXPECT_FALSE(vehicle->IsImmortal());
    // Nothing was cleared during this test, so the empty lists cover the words typed while paused
    // as well.
    EXPECT_TRUE(game.lines.empty());
    EXPECT_TRUE(History(mission).empty());
}

TEST_F(SoloGame, TheWordsLiveExactlyAsLongAsTheMission)
{
    int words = 0;
    for (VoCheatCode* c = main->GetCheat()->GetFirstCheat(); c; c = c->GetNext())
        ++words;
    main->SetMission(nullptr);
    int left = 0;
    for (VoCheatCode* c = main->GetCheat()->GetFirstCheat(); c; c = c->GetNext())
        ++left;
    // Comparing the difference leaves room for words that are not the mission's: 12 before and 2
    // after would still give 10.
    EXPECT_EQ(words - left, int(kCheatCount));
    // Typed now, they reach nobody.
    Type("walrus");
    // The vehicle was created for the local player, not for the mission, and is still read here;
    // the mission pointer must not be used any more.
    EXPECT_FALSE(vehicle->IsImmortal());
}
