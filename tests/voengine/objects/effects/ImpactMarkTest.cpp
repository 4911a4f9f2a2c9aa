/*
 * Checks how impact marks are painted on walls, age and vanish, and how debris particles carry
 * their models. A painter is fed a point, a room, a normal and a size; it projects a texture onto
 * the walls there, and the store keeps one item per feed with references to the texture layers it
 * made. Updating the store ages its marks together, faster the more there are, and takes the
 * layers of an expired mark off the walls again. The store works on the mission's world, so the
 * fixture drops its store before the main object. The particle tests use the same room but no
 * marks.
 */
#include "ParticleKit.h"

#include "ek/render/image/GtImage.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/mesh/EkTexLayer.h"
#include "ek/scene/mesh/EkTexLayerReference.h"
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/objects/effects/VoEffects.h"
#include "voengine/objects/effects/VoImpactMark.h"
#include "voengine/objects/effects/VoImpactMarkItem.h"
#include "voengine/objects/effects/VoScaledObjectParticle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A small opaque texture file below the data root.
bool WriteTexture(const std::string& name)
{
    // The empty file is written for the sake of its directory, which the image is then saved into.
    const std::string dir = "Graphics/Effects/Textures";
    if (!ScratchDir::Write(dir + "/keep", ""))
        return false;
    GtImage image;
    if (!image.Create(8, 8, GT_FMT_ARGB8888))
        return false;
    // 8 x 8 pixels of 32 bits make the 64 values filled below; the top byte 0xff is the alpha,
    // hence opaque.
    uint32_t* p = reinterpret_cast<uint32_t*>(image.GetImagePtr());
    for (int i = 0; i < 64; ++i)
        p[i] = 0xff402010u;
    const std::string path = ScratchDir::Full(dir + "/" + name + ".gti");
    // The checksum is written only if the image was saved, and a failure of either makes the
    // result false.
    return image.Save(path.c_str()) && image.SaveChecksum(path.c_str());
}

// Projectors hang in a list per room, so the total for the world needs a walk over all rooms.
int CountProjectors(EkWorld* world)
{
    int n = 0;
    for (EkRoom* r = world->rooms; r; r = r->nextRoom)
        for (EkProjector* p = r->projectors; p; p = p->next)
            ++n;
    return n;
}

// A mission world with one room: walls of the surface kinds the marks care
// about, facing the room's centre, each a 4 x 4 quad 3 units away.
struct MarkFixture : ::testing::Test {
    // Declared first and so destroyed last: the texture files outlive the objects that may read
    // them.
    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    // Not owned here: main takes the mission over in SetMission and deletes it when another one is
    // set.
    coretest::TestMission* mission = nullptr;
    ektest::TestWorld kit;
    EkRoom* room = nullptr;
    // A store of the fixture's own, besides the one the mission brings along. The tests that go
    // through the mission use GetVoEffects() instead, and the two do not share their counts.
    std::unique_ptr<VoEffects> effects;
    // The centre of a wall and its normal, ready to be passed to Feed, with the object whose
    // layers show whether anything was painted.
    struct Wall {
        int kind;
        EkCoord3d point, normal;
        EkObject* object;
    };
    std::vector<Wall> walls;

    // The order matters: the textures exist before a store can look for them, the mission supplies
    // the world, and the walls need the room. The tests rely on the order of the walls, with
    // walls[0] the wood-like one and walls[1] the glass.
    void SetUp() override
    {
        ASSERT_TRUE(WriteTexture("vo_scorchmark"));
        ASSERT_TRUE(WriteTexture("vo_glasshole_big"));
        ASSERT_TRUE(WriteTexture("vo_glasshole"));
        main.reset(new coretest::TestMain);
        main->MakeDatabase();
        main->MakeEngine();
        mission = new coretest::TestMission(main.get());
        main->SetMission(mission);
        kit.world = mission->GetWorld();
        room = kit.world->CreateRoom();
        // kind, outward normal of the wall (into the room)
        AddWall(3, EkCoord3d(1, 0, 0));   // wood-like: scorched
        // The normal points from the wall to the middle, so this wall stands at x = 3 and the one
        // before it at x = -3.
        AddWall(5, EkCoord3d(-1, 0, 0));  // glass: a hole
        AddWall(0, EkCoord3d(0, 0, 1));   // plain: nothing
        AddWall(15, EkCoord3d(0, 0, -1)); // water: nothing
        // Has to follow the last AddWall, as it works on the walls placed by then.
        kit.BuildBsps();
        effects.reset(new VoEffects(main.get(), mission));
    }
    // The store goes first because it still refers to layers and a projector in the world, which
    // goes with the mission when main is deleted.
    void TearDown() override
    {
        effects.reset();
        main.reset();
    }
    // For n = (1, 0, 0) the centre c is (-3, 2, 0), and side = n x (0, 1, 0) * 2 = (0, 0, 2). The
    // quad therefore runs from z = -2 to 2 and from y = 0 to 4, upright and centred at the height
    // of 2.
    void AddWall(int kind, const EkCoord3d& n)
    {
        // The surface kind reaches the mark code through the wall's material, so each wall gets a
        // material of its own kind.
        EkMaterial m;
        m.kind = kind;
        EkMaterial* mat = m.AddToWorld(kit.world);
        const EkCoord3d c = n * -3.0f + EkCoord3d(0, 2, 0);
        const EkCoord3d up(0, 2, 0);
        const EkCoord3d side = n.Cross(EkCoord3d(0, 1, 0)) * 2.0f;
        ektest::TriSoup s;
        s.Quad(c - side - up, c + side - up, c + side + up, c - side + up, n.Negate());
        EkObject* o = kit.Place(kit.Mesh(s, "wall", mat), room, EkCoord3d());
        walls.push_back({kind, c, n, o});
    }
    // Counts the decals from the side of the wall. One mark may leave layers on more than one
    // polygon, so the tests compare with zero rather than with a number of marks.
    int Layers(EkObject* o)
    {
        int n = 0;
        for (int i = 0; i < o->mesh->polygonCount; ++i)
            for (EkTexLayer* l = o->polygons[i]->layers; l; l = l->next)
                ++n;
        return n;
    }
    // A debris piece's model: a box 0.2 on a side.
    EkMesh* DebrisBox()
    {
        ektest::TriSoup s;
        s.Box(EkCoord3d(-0.1f, -0.1f, -0.1f), EkCoord3d(0.1f, 0.1f, 0.1f), true);
        return kit.Mesh(s, "debris");
    }
    // The room's point 2 above its middle, where the debris starts.
    EkPosition Above() const
    {
        EkPosition at;
        at = EkCoord3d(0, 2, 0);
        at.room = room;
        return at;
    }
    // Counts from the side of the mark: the layers its item refers to, zero when it painted
    // nothing.
    static int ChainLength(const VoImpactMarkItem* item)
    {
        int n = 0;
        for (EkTexLayerReference* r = item->GetLayers(); r; r = r->next)
            ++n;
        return n;
    }
};

TEST_F(MarkFixture, AgeingSpeedsUpWithTheCount)
{
    struct Case {
        int n;
        float factor;
    };
    // The values follow 1 + (0.09 n)^2: for n = 10 that is 1 + 0.81 = 1.81, for n = 40 it is 1 +
    // 12.96 = 13.96.
    const Case cases[] = {{0, 1.0f}, {1, 1.0081f}, {10, 1.81f}, {20, 4.24f}, {30, 8.29f}, {40, 13.96f}};
    for (const Case& c : cases)
        EXPECT_NEAR(VoEffects::AgeingFactor(c.n), c.factor, 1e-4f) << c.n;
}

TEST_F(MarkFixture, EveryMissionHasAStoreThatNamesItsTextures)
{
    // This mission is never handed to main; its store and the list of files are there from
    // construction.
    coretest::TestMission other(main.get());
    ASSERT_NE(other.GetVoEffects(), nullptr);
    std::vector<std::string> paths;
    for (NfDependency* d = other.GetDependencies()->GetFirst(); d; d = d->GetNext())
        paths.push_back(d->GetPath());
    EXPECT_EQ(paths, (std::vector<std::string>{"Graphics\\Effects\\Textures\\vo_scorchmark.gti",
                                               "Graphics\\Effects\\Textures\\vo_glasshole.gti",
                                               "Graphics\\Effects\\Textures\\vo_glasshole_big.gti"}));
    EXPECT_TRUE(other.GetDependencies()->VerifyFiles()) << "the files exist";
}

TEST_F(MarkFixture, TheMissionAgesItsMarksAndClearsThemOnReset)
{
    VoEffects* store = mission->GetVoEffects();
    ASSERT_NE(store, nullptr);
    // The painter works on the mission's own store, since the fixture's one is not aged by the
    // mission.
    VoImpactMark painter(store, main.get());
    painter.Feed(walls[0].point, room, walls[0].normal, 1.0f);
    painter.Feed(walls[1].point, room, walls[1].normal, 1.0f);
    ASSERT_EQ(store->GetMarkCount(), 2);
    // Calling the base version by name gets past the override in the test mission. One second with
    // two marks gives an age of 1 x 1.0324.
    mission->NfMission::Refresh(1000); // the test mission skips its own
    EXPECT_NEAR(store->GetFirstMark()->GetAge(), VoEffects::AgeingFactor(2), 1e-5f);
    // Reset has to empty the store and also take the layers off the walls, so both sides are
    // checked.
    mission->Reset();
    EXPECT_EQ(store->GetMarkCount(), 0);
    EXPECT_EQ(Layers(walls[0].object), 0);
    EXPECT_EQ(Layers(walls[1].object), 0);
}

TEST_F(MarkFixture, WhatEachSurfacePaints)
{
    VoImpactMark painter(effects.get(), main.get());
    ASSERT_NE(painter.GetProjector(), nullptr);
    // Each wall gets one feed at its centre. Kinds 3 and 5 must show layers, 0 and 15 none, yet
    // the store counts all four.
    for (const Wall& w : walls) {
        painter.Feed(w.point, room, w.normal, 1.0f);
        const bool painted = w.kind == 3 || w.kind == 5;
        EXPECT_EQ(Layers(w.object) > 0, painted) << "kind " << w.kind;
    }
    EXPECT_EQ(effects->GetMarkCount(), 4) << "marks that paint nothing still count";
    // The glass hole is the replacement texture, the scorch the default.
    EkTexLayer* scorch = walls[0].object->polygons[0]->layers;
    EkTexLayer* hole = walls[1].object->polygons[0]->layers;
    ASSERT_TRUE(scorch && hole);
    EXPECT_NE(scorch->material, hole->material);
    // The default texture is the one the shared projector holds; the hole has a material of its
    // own, so the two marks must differ.
    EXPECT_EQ(scorch->material->texture, painter.GetProjector()->texture);
}

TEST_F(MarkFixture, OneMarkFadesOutInAboutThirtySeconds)
{
    VoImpactMark painter(effects.get(), main.get());
    painter.Feed(walls[0].point, room, walls[0].normal, 1.0f);
    const VoImpactMarkItem* mark = effects->GetFirstMark();
    ASSERT_NE(mark, nullptr);
    ASSERT_GT(ChainLength(mark), 0);
    // 100 updates of 100 ms are 10 s, which one mark lives through at a factor of 1.0081, giving
    // an age of 10.081.
    for (int i = 0; i < 100; ++i)
        effects->UpdateAllEffects(100);
    const float age = 10.0f * 1.0081f;
    EXPECT_NEAR(mark->GetAge(), age, 1e-3f);
    // The intensity falls in a straight line from 1 to 0 over 30 effect seconds; at 10.081 it is
    // about 0.664.
    EXPECT_NEAR(mark->GetLayers()->layer->intensity, (30.0f - age) / 30.0f, 1e-4f);
    int steps = 100;
    // The limit of 1000 ends the loop if a mark should never expire; the check on the step count
    // then fails instead of the test hanging.
    while (effects->GetMarkCount() > 0 && steps < 1000) {
        effects->UpdateAllEffects(100);
        ++steps;
    }
    // After 297 steps the age is 29.7 x 1.0081 = 29.94, just short; step 298 brings it to 30.04.
    EXPECT_EQ(steps, 298) << "30 / 1.0081 = 29.76 s";
    EXPECT_EQ(Layers(walls[0].object), 0) << "an expired mark leaves the wall";
}

TEST_F(MarkFixture, ManyMarksAgeFaster)
{
    VoImpactMark painter(effects.get(), main.get());
    // All 30 marks sit on the same spot, as only their number matters. The factor is 1 + 7.29 =
    // 8.29, so one second ages each by 8.29, far from expiring.
    for (int i = 0; i < 30; ++i)
        painter.Feed(walls[0].point, room, walls[0].normal, 0.5f);
    effects->UpdateAllEffects(1000);
    for (VoImpactMarkItem* m = effects->GetFirstMark(); m; m = m->GetNext())
        EXPECT_NEAR(m->GetAge(), 8.29f, 1e-3f);
}

TEST_F(MarkFixture, AMarkExpiresAtThirtyEffectSeconds)
{
    // A mark is expired at exactly 30: one at 29.9 expires, a fresh one stays.
    VoImpactMark painter(effects.get(), main.get());
    painter.Feed(walls[0].point, room, walls[0].normal, 1.0f);
    effects->UpdateAllEffects(29600); // 29.6 x 1.0081 = 29.84
    EXPECT_EQ(effects->GetMarkCount(), 1);
    // The second mark raises the factor from 1.0081 to 1.0324 for both, so each update of 0.1 s
    // now adds 0.103.
    painter.Feed(walls[1].point, room, walls[1].normal, 1.0f);
    effects->UpdateAllEffects(100); // x 1.0324: the first reaches 29.94
    EXPECT_EQ(effects->GetMarkCount(), 2);
    // 29.94 + 0.103 = 30.05 takes the first mark over the limit. The second has reached only about
    // 0.21, which is how the last check tells the survivor from the expired one.
    effects->UpdateAllEffects(100);
    EXPECT_EQ(effects->GetMarkCount(), 1) << "the oldest expired at 30";
    EXPECT_LT(effects->GetFirstMark()->GetAge(), 1.0f);
}

TEST_F(MarkFixture, RemoveAllTakesEveryDecalOff)
{
    VoImpactMark painter(effects.get(), main.get());
    // Three rounds over four walls give 12 marks, half of which painted nothing; removal has to
    // cope with both sorts.
    for (int i = 0; i < 3; ++i)
        for (const Wall& w : walls)
            painter.Feed(w.point, room, w.normal, 1.0f);
    EXPECT_EQ(effects->GetMarkCount(), 12);
    effects->RemoveAllEffects();
    EXPECT_EQ(effects->GetMarkCount(), 0);
    EXPECT_EQ(effects->GetFirstMark(), nullptr);
    for (const Wall& w : walls)
        EXPECT_EQ(Layers(w.object), 0) << w.kind;
}

TEST_F(MarkFixture, PaintersShareOneProjector)
{
    // Counted before the first painter, because the store's projector appears only once a painter
    // needs it.
    const int before = CountProjectors(kit.world);
    // The painter of each round is destroyed at its end, while the projector and the marks stay
    // with the store for the next one.
    for (int i = 0; i < 10; ++i) {
        VoImpactMark painter(effects.get(), main.get());
        painter.Feed(walls[0].point, room, walls[0].normal, 1.0f);
    }
    EXPECT_EQ(CountProjectors(kit.world), before + 1) << "one per store, not one per explosion";
    effects.reset();
    EXPECT_EQ(CountProjectors(kit.world), before) << "the store takes it out of the world";
    EXPECT_EQ(Layers(walls[0].object), 0);
}

// A mission of a program that deletes its world in its own destructor,
// before the base's store goes.
class WorldFirstMission : public coretest::TestMission {
public:
    using coretest::TestMission::TestMission;
    // A derived destructor runs before that of its base, so the world is gone by the time the base
    // part is destroyed. The pointer is set to null so that the base finds no world instead of a
    // deleted one.
    ~WorldFirstMission() override
    {
        FreeUIDs();
        delete m_world;
        m_world = nullptr;
    }
};

TEST_F(MarkFixture, AStoreOutlivingItsWorldLetsGoSafely)
{
    // Setting another mission deletes the old one with its world. The fixture's store refers to
    // that world and must be gone before, and the walls, world, material and room kept by the
    // fixture are replaced afterwards because they pointed into it.
    effects.reset();
    auto* other = new WorldFirstMission(main.get());
    main->SetMission(other); // the fixture's mission goes
    mission = nullptr;
    walls.clear();
    kit.world = other->GetWorld();
    EkMaterial m;
    kit.material = m.AddToWorld(kit.world);
    room = kit.world->CreateRoom();
    AddWall(3, EkCoord3d(1, 0, 0));
    kit.BuildBsps();
    VoImpactMark painter(other->GetVoEffects(), main.get());
    painter.Feed(walls[0].point, room, walls[0].normal, 1.0f);
    // Makes sure the store really holds references into the world when that is deleted; without
    // them the test would prove nothing.
    ASSERT_GT(ChainLength(other->GetVoEffects()->GetFirstMark()), 0);
    main->SetMission(nullptr); // world, then store: nothing is touched twice
}

TEST_F(MarkFixture, MissingTexturesPaintNothingButStillAge)
{
    // The old store goes before the data root changes, and a new one is made under the empty root
    // so that it cannot have found the textures earlier.
    effects.reset();
    ScratchDir empty; // a data root without the textures
    effects.reset(new VoEffects(main.get(), mission));
    VoImpactMark painter(effects.get(), main.get());
    painter.Feed(walls[0].point, room, walls[0].normal, 1.0f);
    EXPECT_EQ(ChainLength(effects->GetFirstMark()), 0);
    // 31 s x 1.0081 is above 30, so a single long update is enough to expire the mark.
    effects->UpdateAllEffects(31000);
    EXPECT_EQ(effects->GetMarkCount(), 0);
}

TEST_F(MarkFixture, ScaledObjectParticleTumblesWithItsSpin)
{
    EkMesh* debris = DebrisBox();
    NfParticleCluster cluster(main.get());
    const EkPosition at = Above();
    cluster.SetPosition(at);
    // One particle with a model and one with a null blueprint go through the same steps, so that
    // moving and dying are shown not to depend on the model.
    auto* p = new VoScaledObjectParticle(&cluster, debris->blueprint, 1.5f);
    auto* plain = new VoScaledObjectParticle(&cluster, nullptr, 1.0f);
    ASSERT_NE(p->GetModel(), nullptr);
    EXPECT_EQ(plain->GetModel(), nullptr);
    EXPECT_FLOAT_EQ(p->GetScale(), 1.5f);
    EXPECT_EQ(p->GetModel()->GetRoom(), room);
    for (VoScaledObjectParticle* q : {p, plain}) {
        q->position = at;
        q->velocity = EkCoord3d(1, 0, 0);
        // With acceleration off the velocity stays at 1, so 20 ms move the piece by exactly 0.02.
        q->accelerated = false;
        q->spin = 3.0f;
        q->SetLife(5.0f);
        EXPECT_TRUE(q->Refresh(20));
        EXPECT_NEAR(q->position.x, 0.02f, 1e-6f) << "moves like a plain particle";
    }
    EkNamedSrtNode* model = p->GetModel();
    EXPECT_NEAR(model->localPos.x, 0.02f, 1e-6f);
    // 0.06 rad about X, 0.03 about Y, -0.03 about Z: about 0.0735 rad in all.
    const EkMatrixRot& m = model->localRot;
    // The trace of a rotation matrix is 1 + 2 cos(angle), from which the total angle is recovered.
    // For turns this small the three angles add up like the sides of a box, sqrt(0.0036 + 0.0018)
    // = 0.0735; that is only nearly exact, hence the tolerance.
    const float trace = m.row0.x + m.row1.y + m.row2.z;
    EXPECT_NEAR(std::acos((trace - 1.0f) * 0.5f), std::sqrt(0.06f * 0.06f + 2 * 0.03f * 0.03f), 2e-3f);
    // The row must keep length 1, or the model would be scaled or sheared as it tumbles.
    EXPECT_NEAR(m.row1.z * m.row1.z + m.row1.y * m.row1.y + m.row1.x * m.row1.x, 1.0f, 1e-5f);
    // The 20 ms already lived and these 5000 ms exceed the life of 5 s.
    EXPECT_FALSE(p->Refresh(5000)) << "dies like a plain particle";
}

// The model turns every frame exactly as three turns by the frame's angles
// would turn it, whether a frame repeats the last one's length and spin or
// changes either (a zero spin of either sign among them).
TEST_F(MarkFixture, ScaledObjectParticleTurnsByEachFramesAngles)
{
    EkMesh* debris = DebrisBox();
    NfParticleCluster cluster(main.get());
    const EkPosition at = Above();
    cluster.SetPosition(at);
    auto* p = new VoScaledObjectParticle(&cluster, debris->blueprint, 1.0f);
    ASSERT_NE(p->GetModel(), nullptr);
    p->position = at;
    p->accelerated = false;
    p->SetLife(100.0f);
    struct Frame {
        int64_t ms;
        float spin;
    };
    // The list changes the length alone (16 to 17 and back), the spin alone (3 to -2.5, then to
    // zeros of either sign) and both at once (33 and 7), with repeats in between.
    const Frame frames[] = {{16, 3.0f},  {16, 3.0f}, {16, 3.0f},  {17, 3.0f}, {16, 3.0f}, {16, -2.5f},
                            {16, -2.5f}, {16, 0.0f}, {16, -0.0f}, {16, 0.0f}, {33, 7.0f}, {33, 7.0f}};
    // Starts from the rotation the model already has and then collects the same turns beside it,
    // so an error in one frame would show in the later ones too.
    EkMatrixRot expected = p->GetModel()->localRot;
    int step = 0;
    for (const Frame& f : frames) {
        p->spin = f.spin;
        ASSERT_TRUE(p->Refresh(f.ms)) << step;
        // The angles are computed in this order of operations, and the turns made about X, Y, Z in
        // this sequence, because the results are compared bit by bit and regrouping could change
        // the last bit.
        const float t = float(f.ms) * 0.001f;
        expected.RotateByXAxis(t * f.spin);
        expected.RotateByYAxis(0.5f * t * f.spin);
        expected.RotateByZAxis(-0.5f * t * f.spin);
        const EkMatrixRot& m = p->GetModel()->localRot;
        const EkCoord3d rows[3][2] = {
            {m.row0, expected.row0}, {m.row1, expected.row1}, {m.row2, expected.row2}};
        for (const auto& r : rows) {
            // memcmp compares the bits, so a difference in the last place or between 0 and -0
            // fails, which a comparison with == or a tolerance could miss.
            EXPECT_EQ(std::memcmp(&r[0].x, &r[1].x, sizeof(float)), 0) << step;
            EXPECT_EQ(std::memcmp(&r[0].y, &r[1].y, sizeof(float)), 0) << step;
            EXPECT_EQ(std::memcmp(&r[0].z, &r[1].z, sizeof(float)), 0) << step;
        }
        ++step;
    }
}

// The model and every node below it follow the piece from room to room and
// stay shown, however often the piece stays in one room or comes back.
TEST_F(MarkFixture, ScaledObjectParticleModelFollowsItsRoomsAndStaysShown)
{
    EkMesh* debris = DebrisBox();
    EkRoom* other = kit.world->CreateRoom();
    NfParticleCluster cluster(main.get());
    const EkPosition at = Above();
    cluster.SetPosition(at);
    auto* p = new VoScaledObjectParticle(&cluster, debris->blueprint, 1.0f);
    auto* model = dynamic_cast<EkObject*>(p->GetModel());
    ASSERT_NE(model, nullptr);
    auto* child = dynamic_cast<EkObject*>(debris->blueprint->MakeInstance(room, true));
    ASSERT_NE(child, nullptr);
    // As a blueprint's instance with parts is made.
    child->SetParent(model);
    // With noDescend off, hiding the model reaches its child. Both start hidden, so being visible
    // later must come from Refresh.
    model->noDescend = false;
    model->Hide(true);
    EXPECT_FALSE(child->visible);
    p->position = at;
    p->accelerated = false;
    p->spin = 1.0f;
    p->SetLife(100.0f);
    // Covers staying in a room, changing, staying again and coming back, first after one frame and
    // then after several.
    EkRoom* const path[] = {room, room, other, other, other, room, other, room};
    int step = 0;
    for (EkRoom* r : path) {
        // Only the particle's room is set here; Refresh has to take the model and its child along.
        p->position.room = r;
        ASSERT_TRUE(p->Refresh(16)) << step;
        EXPECT_EQ(model->GetRoom(), r) << step;
        EXPECT_EQ(child->GetRoom(), r) << step;
        EXPECT_TRUE(model->visible) << step;
        EXPECT_TRUE(child->visible) << step;
        ++step;
    }
}

} // namespace
