// The interactive plug-in's classes over scenes the tests make: props that
// fall onto a floor, and a lawn mower with four wheels that drives a
// recorded path when hit.
#include "types/interactive/IaLawnMower.h"
#include "types/interactive/IaLowGravityBody.h"
#include "types/interactive/IaRigidBody.h"
#include "types/interactive/InteractiveTypes.h"

#include "ek/TestWorld.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkNull.h"
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/mission/files/VoPathRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the props through events, in fixed ticks of 12 ms. A test writes the model, and for a
// moving mower also the path, into the scratch data root, makes an object from a type, and then
// advances it with refresh events, mostly after placing it with position and room events. The
// fixture's server, mission and room are shared by the helpers. Model files have to be there when
// the type loads, and the mower looks for its path by its first tick.
constexpr int kStepMs = 12;
const EkCoord3d kPathStart(-5.0f, 0.5f, 0.0f);
// Fifty samples of 0.2 carry the mower from x = -5 to x = 5, inside the room's walls at -10 and
// 10, while the heading grows to 50 * 0.005 = 0.25.
constexpr int kPathSamples = 50;
constexpr float kPathStepX = 0.2f;
constexpr float kPathTurn = 0.005f;

// Graphics/Models/<type>/<type>.ekf: a "thirdperson" box, with the four
// wheel nodes when asked.
bool WriteModel(const std::string& type, const EkCoord3d& half, bool wheels)
{
    ektest::TestWorld scene;
    EkMesh* body = scene.BoxMesh(half, "thirdperson");
    if (wheels) {
        for (const char* name : IaLawnMower::kWheelNames) {
            EkNull* n = new EkNull;
            n->name.SetName(name);
            n->SetMatrixRotation();
            // The sixth letter of the name picks the side and the seventh the end: with half
            // extents (0.6, 0.4, 0.8), 'L' and 'F' give (-0.6, -0.4, 0.8). The height is the
            // underside of the box.
            n->localPos = EkCoord3d(name[5] == 'L' ? -half.x : half.x, -half.y, name[6] == 'F' ? half.z : -half.z);
            n->NotifyChange();
            n->MakeBlueprint(scene.world);
            n->SetParent(body);
            body->noDescend = false;
        }
    }
    const std::string dir = "Graphics/Models/" + type;
    // The empty file is written for the sake of its folders, which must exist before the scene is
    // saved beside them.
    if (!ScratchDir::Write(dir + "/Textures/keep", ""))
        return false;
    return scene.world->SaveSceneEkf(ScratchDir::Full(dir + "/" + type + ".ekf").c_str(), 0) == 1;
}

// The mower's path: straight along +x, turning a little each sample.
bool WritePath()
{
    if (!ScratchDir::Write("game/missions/keep", ""))
        return false;
    VoPathRecord record(IaLawnMower::kPathInterval);
    record.InitRecord(kPathStart, EkAxisRot());
    EkCoord3d pos = kPathStart;
    EkAxisRot rot;
    // InitRecord has taken the start itself, so the first sample here is already one step on, at x
    // = -4.8 with a turn of 0.005. One whole interval is handed over before each sample, to space
    // them evenly.
    for (int i = 0; i < kPathSamples; ++i) {
        pos.x += kPathStepX;
        rot.y += kPathTurn;
        record.NeedUpdate(IaLawnMower::kPathInterval);
        record.Record(pos, rot);
    }
    return record.Save(IaLawnMower::kPathFile);
}

// A mower that keeps what it plays and stops.
class ListeningMower : public IaLawnMower {
public:
    using IaLawnMower::IaLawnMower;
    // Notes the call without passing it to the base class. Plays and stops share one list, so a
    // test can compare their order as well as their number.
    void PlaySoundA(int id) override { sounds.push_back("play " + std::to_string(id)); }
    void StopSound(int id) override { sounds.push_back("stop " + std::to_string(id)); }
    std::vector<std::string> sounds;
};

// Holds one local game with a single closed room. When a check in SetUp fails, gtest skips the
// test body but still runs TearDown, which therefore has to cope with a server that was not made.
class InteractiveObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        main.reset(new coretest::TestMain);
        database = main->MakeDatabase();
        main->MakeEngine();
        server = main->HostLocalGame();
        mission = new coretest::TestMission(main.get());
        main->SetMission(mission);
        kit.world = mission->GetWorld();
        EkMaterial m;
        kit.material = m.AddToWorld(kit.world);
        room = kit.world->CreateRoom();
        // The shell's floor lies at y = 0, so a box of half height 0.5 rests with its centre at y
        // = 0.5. The height limits in the tests build on this.
        kit.Place(kit.ShellMesh(EkCoord3d(-10, 0, -10), EkCoord3d(10, 6, 10), false, false), room, EkCoord3d());
        kit.BuildBsps();
    }
    // The objects go before the mission's world, as the game stops a
    // mission.
    void TearDown() override
    {
        // The server is used here for the last time, so this has to come before main goes.
        if (server)
            server->FreePlayerUIDs();
        main.reset();
    }

    // Makes an object the way the game does, through its type, and gives null when the type cannot
    // load. The cast is unchecked: T must be the class that this type creates. An id is obtained
    // just once, so one type can make several objects.
    template <class T>
    T* Make(VoInteractiveType* type)
    {
        if (type->GetTypeID() <= 0)
            type->ObtainID();
        return static_cast<T*>(type->CreatePublicInstance(server->GetLocalPlayer()));
    }
    // Does by hand the steps Make leaves to the type, because the listening subclass is known to
    // this test alone. The type must load first; then the mower gets its UID, is linked under it
    // and is initialized. The UID is what later events are addressed to.
    ListeningMower* MakeMower(IaLawnMowerType* type)
    {
        if (!type->Load())
            return nullptr;
        auto* m = new ListeningMower(server->GetLocalPlayer(), main.get(), type);
        m->ObtainUID();
        m->LinkPublic();
        m->Initialize();
        return m;
    }
    void Place(NfActor* a, const EkCoord3d& at)
    {
        NfEventCoord3d pos(a->GetUID(), EVENT_SETPOS);
        pos.SetValue(at);
        pos.Process(main.get());
        NfEventInteger in(a->GetUID(), EVENT_SETROOM);
        in.SetValue(room->GetRoomId());
        in.Process(main.get());
    }
    // Sends one event per tick instead of one long one, so the motion is integrated in the same
    // small steps throughout.
    void Step(NfActor* a, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i) {
            NfEventInt64 tick(a->GetUID(), EVENT_REFRESH_LOCAL);
            tick.SetValue(kStepMs);
            tick.Process(main.get());
        }
    }
    // Rounds to whole ticks, so times are slightly off: 1 s is 83 ticks or 996 ms, 1.1 s is 92
    // ticks or 1104 ms, and 0.5 s is 42 ticks or 504 ms.
    static int Ticks(float seconds) { return int(std::lround(seconds * 1000.0f / kStepMs)); }

    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    NfDatabase* database = nullptr;
    NfServer* server = nullptr;
    coretest::TestMission* mission = nullptr;
    EkRoom* room = nullptr;
    ektest::TestWorld kit;
};

TEST_F(InteractiveObjects, TypesCountThemselvesAndNeedTheirModel)
{
    // Types made elsewhere may be alive already, so the counts are compared with this one. The
    // crate is the module's last type just when this is zero.
    const int before = IaInteractiveTypeBase::LiveTypeCount();
    auto* crate = new IaRigidBodyType(database, "IaCrate");
    EXPECT_EQ(IaInteractiveTypeBase::LiveTypeCount(), before + 1);
    EXPECT_EQ(crate->IsLastTypeOfModule(), before == 0);
    EXPECT_TRUE(crate->HasOwnModel());
    EXPECT_EQ(Make<IaRigidBody>(crate), nullptr) << "no model file";
    ASSERT_TRUE(WriteModel("IaCrate", EkCoord3d(0.5f, 0.5f, 0.5f), false));
    // The same type that failed a moment ago now succeeds: a failed load is not final.
    IaRigidBody* body = Make<IaRigidBody>(crate);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->IsStatic());
    EXPECT_FLOAT_EQ(body->GetMass(), 100.0f);
    EXPECT_DOUBLE_EQ(body->GetRigidBody().mass, 100.0);
    EXPECT_FLOAT_EQ(body->GetRigidBody().angularDamping, 6.0f);
    // The object goes before its type, and both types go before the last count, which must be back
    // where it began.
    delete body;
    auto* mower = new IaLawnMowerType(database, "IaMower");
    EXPECT_FALSE(mower->IsLastTypeOfModule());
    EXPECT_FALSE(mower->Load());
    EXPECT_FALSE(mower->IsMowerLoaded());
    delete mower;
    delete crate;
    EXPECT_EQ(IaInteractiveTypeBase::LiveTypeCount(), before);
}

TEST_F(InteractiveObjects, ARigidBodyDroppedOnTheFloorBouncesAndComesToRest)
{
    ASSERT_TRUE(WriteModel("IaCrate", EkCoord3d(0.5f, 0.5f, 0.5f), false));
    auto* type = new IaRigidBodyType(database, "IaCrate");
    IaRigidBody* body = Make<IaRigidBody>(type);
    ASSERT_NE(body, nullptr);
    Place(body, EkCoord3d(0.0f, 3.0f, 0.0f));
    bool landed = false, bounced = false;
    for (int t = 0; t < Ticks(6.0f); ++t) {
        Step(body);
        const float vy = body->GetSpeed().y;
        // Landed means within 0.1 of the resting height. A bounce counts only after that, and
        // needs an upward speed, which the fall itself cannot give.
        landed |= body->GetPos().y < 0.6f;
        bounced |= landed && vy > 0.3f;
        // A centre at 0.3 would put the underside 0.2 below the floor. Checking at each tick names
        // the first one that fails.
        ASSERT_GT(body->GetPos().y, 0.3f) << "through the floor at tick " << t;
    }
    EXPECT_TRUE(landed);
    EXPECT_TRUE(bounced) << "restitution 0.5";
    EXPECT_NEAR(body->GetPos().y, 0.5f, 0.1f);
    EXPECT_LT(body->GetSpeed().LengthSq(), 0.01f) << "at rest";
    const float y = body->GetPos().y;
    Step(body, Ticks(1.0f));
    EXPECT_NEAR(body->GetPos().y, y, 0.02f) << "and stays";
}

TEST_F(InteractiveObjects, ALowGravityBodyFallsAtHalfTheRateAndSettlesWithoutBouncing)
{
    ASSERT_TRUE(WriteModel("IaCrate", EkCoord3d(0.5f, 0.5f, 0.5f), false));
    ASSERT_TRUE(WriteModel("IaBalloon", EkCoord3d(0.5f, 0.5f, 0.5f), false));
    auto* heavy = new IaRigidBodyType(database, "IaCrate");
    auto* light = new IaLowGravityBodyType(database, "IaBalloon");
    IaRigidBody* a = Make<IaRigidBody>(heavy);
    IaLowGravityBody* b = Make<IaLowGravityBody>(light);
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(b->GetMass(), 15.0f);
    EXPECT_DOUBLE_EQ(b->GetRigidBody().mass, 15.0);
    // Both start at the same height and from rest, but six units apart, so they do not touch.
    Place(a, EkCoord3d(-3.0f, 5.0f, 0.0f));
    Place(b, EkCoord3d(3.0f, 5.0f, 0.0f));
    const int ticks = Ticks(0.5f);
    for (int t = 0; t < ticks; ++t) {
        Step(a);
        Step(b);
    }
    const float fallA = 5.0f - a->GetPos().y;
    const float fallB = 5.0f - b->GetPos().y;
    // Makes sure the divisor below is well away from zero. From rest and over equal time, distance
    // and speed both grow in proportion to the acceleration, so both ratios must be one half.
    ASSERT_GT(fallA, 0.5f);
    EXPECT_NEAR(fallB / fallA, 0.5f, 0.02f);
    EXPECT_NEAR(b->GetSpeed().y / a->GetSpeed().y, 0.5f, 0.02f);
    bool landed = false;
    float highestRebound = 0.0f;
    for (int t = 0; t < Ticks(6.0f); ++t) {
        Step(b);
        landed |= b->GetPos().y < 0.6f;
        // Speeds before the landing are left out, and the start value of zero means a body that
        // merely sinks or rests scores no rebound.
        if (landed)
            highestRebound = std::max(highestRebound, b->GetSpeed().y);
        ASSERT_GT(b->GetPos().y, 0.3f) << "through the floor at tick " << t;
        // Printing is opt-in through the environment and changes nothing in the simulation.
        if (std::getenv("VO_PROP_TRACE"))
            std::printf("%d y %.3f v %.3f %.3f %.3f\n", t, b->GetPos().y, b->GetSpeed().x, b->GetSpeed().y,
                        b->GetSpeed().z);
    }
    EXPECT_TRUE(landed);
    EXPECT_LT(highestRebound, 0.1f) << "no bounce";
    EXPECT_NEAR(b->GetPos().y, 0.5f, 0.1f);
    const EkCoord3d rest = b->GetPos();
    Step(b, Ticks(1.0f));
    // Compares the whole position, so sliding counts too; the squared limit of 1e-4 is a distance
    // of 0.01.
    EXPECT_LT((b->GetPos() - rest).LengthSq(), 1e-4f) << "at rest on the floor";
}

TEST_F(InteractiveObjects, TheMowerStartsFollowsThePathStopsAndIgnoresHitsMeanwhile)
{
    ASSERT_TRUE(WriteModel("IaMower", EkCoord3d(0.6f, 0.4f, 0.8f), true));
    ASSERT_TRUE(WritePath());
    auto* type = new IaLawnMowerType(database, "IaMower");
    ListeningMower* m = MakeMower(type);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsStatic()) << "not simulated";
    ASSERT_TRUE(m->HasWheels());
    // Placed well away from the path on purpose: the first tick loads the path and must move the
    // mower to its start.
    Place(m, EkCoord3d(4.0f, 0.5f, 4.0f));
    Step(m);
    ASSERT_TRUE(m->IsPathLoaded());
    ASSERT_TRUE(m->HasPath());
    EXPECT_NEAR(m->GetPos().x, kPathStart.x, 1e-4f) << "placed at the path's start";
    Step(m, 10);
    EXPECT_NEAR(m->GetPos().x, kPathStart.x, 1e-4f) << "still while off";
    EXPECT_EQ(m->GetSpeed().y, 1.0f);

    m->ProjectileCollision(nullptr);
    EXPECT_TRUE(m->IsStarting() && m->IsRunning());
    // The speed factor climbs from 0 to 1 in about two seconds, so 996 ms gives roughly 0.5. The
    // further 1104 ms below bring the total to 2100 ms, just past the end of the climb.
    Step(m, Ticks(1.0f));
    EXPECT_NEAR(m->GetSpeedFactor(), 0.5f, 0.01f);
    m->ProjectileCollision(nullptr);
    EXPECT_TRUE(m->IsStarting()) << "a hit while starting is ignored";
    Step(m, Ticks(1.1f));
    EXPECT_FALSE(m->IsStarting());
    EXPECT_EQ(m->GetSpeedFactor(), 1.0f);
    // Had the second hit been taken as a new start or a stop, the list would hold further entries.
    EXPECT_EQ(m->sounds, (std::vector<std::string>{"play 19", "play 20"}));
    const float x = m->GetPos().x;
    EXPECT_GT(x, kPathStart.x + 0.5f) << "driving along +x";
    EXPECT_NEAR(m->GetPos().z, kPathStart.z, 0.01f);
    // Front wheels steer, all four spin.
    for (int i = 0; i < IaLawnMower::kWheels; ++i) {
        EkNamedSrtNode* w = m->GetWheel(i);
        EXPECT_LT(w->axisRot.z, -0.1f) << IaLawnMower::kWheelNames[i];
        const bool front = i == IaLawnMower::kWheelFL || i == IaLawnMower::kWheelFR;
        // The rest steering is the wheel's own angle without any turn. Front wheels must differ
        // from it and rear wheels must match it exactly, and one comparison with the flag covers
        // both cases.
        EXPECT_EQ(w->axisRot.y != m->GetRestSteering(i), front) << IaLawnMower::kWheelNames[i];
    }
    EXPECT_GT(m->GetSteering(), 0.0f);

    m->ProjectileCollision(nullptr);
    EXPECT_TRUE(m->IsStopping());
    // This hit falls into the slowing down and must be ignored; otherwise the mower could be
    // running again when the 2.1 s are over.
    m->ProjectileCollision(nullptr);
    Step(m, Ticks(2.1f));
    EXPECT_FALSE(m->IsRunning());
    EXPECT_FALSE(m->IsStopping());
    EXPECT_EQ(m->GetSpeedFactor(), 0.0f);
    EXPECT_EQ(m->sounds, (std::vector<std::string>{"play 19", "play 20", "stop 20", "play 21"}));
    const float stopped = m->GetPos().x;
    Step(m, Ticks(1.0f));
    // Exact equality is right here, since a mower that is off must not be moved at all.
    EXPECT_EQ(m->GetPos().x, stopped);
    // The next start goes on from there.
    m->ProjectileCollision(nullptr);
    Step(m, Ticks(0.5f));
    EXPECT_GT(m->GetPos().x, stopped);
    delete m;
}

TEST_F(InteractiveObjects, TwoMowersSteerOnlyTheirOwnWheels)
{
    ASSERT_TRUE(WriteModel("IaMower", EkCoord3d(0.6f, 0.4f, 0.8f), true));
    ASSERT_TRUE(WritePath());
    auto* type = new IaLawnMowerType(database, "IaMower");
    ListeningMower* a = MakeMower(type);
    // Both mowers come from one type and so from one model. If they shared wheel nodes, the
    // steering of the first would show up in the second.
    ListeningMower* b = MakeMower(type);
    ASSERT_TRUE(a && b);
    Step(a);
    Step(b);
    a->ProjectileCollision(nullptr);
    for (int t = 0; t < Ticks(3.0f); ++t) {
        Step(a);
        // The second mower gets the same ticks but no hit, so its steering must stay at exactly
        // zero.
        Step(b);
    }
    EXPECT_GT(a->GetSteering(), 0.0f);
    EXPECT_EQ(b->GetSteering(), 0.0f);
    EXPECT_EQ(b->GetWheel(IaLawnMower::kWheelFL)->axisRot.y, b->GetRestSteering(IaLawnMower::kWheelFL));
    delete a;
    delete b;
}

TEST_F(InteractiveObjects, AMowerWithoutPathOrWheelsSoundsButStaysStill)
{
    ASSERT_TRUE(WriteModel("IaMower", EkCoord3d(0.6f, 0.4f, 0.8f), false));
    auto* type = new IaLawnMowerType(database, "IaMower");
    ListeningMower* m = MakeMower(type);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->HasWheels());
    Place(m, EkCoord3d(2.0f, 0.5f, 2.0f));
    Step(m);
    // The flag says that the path has been looked for, not that it was found; HasPath tells the
    // two apart.
    EXPECT_TRUE(m->IsPathLoaded());
    EXPECT_FALSE(m->HasPath());
    m->ProjectileCollision(nullptr);
    Step(m, Ticks(3.0f));
    EXPECT_TRUE(m->IsRunning());
    EXPECT_EQ(m->sounds, (std::vector<std::string>{"play 19", "play 20"}));
    // Without a path there is no start to jump to, so the mower stays where it was placed,
    // although it counts as running.
    EXPECT_FLOAT_EQ(m->GetPos().x, 2.0f);
    EXPECT_FLOAT_EQ(m->GetPos().z, 2.0f);
    delete m;
}

} // namespace
