// The demo data the build generates (content/): every scene in the package
// loads through the package chain, and the house and the aircraft hold what
// the game looks for.
#include "SceneFileTestUtil.h"

#include "ek/collision/PhLine.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/file/EkPackageList.h"
#include "ek/scene/mesh/EkPolyPaint.h"
#include "kivpack/KpFile.h"
#include "kivpack/KpPackage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kAircraft[] = {"AcHurricane", "AcFw190", "AcBf109", "ZeDareziz"};
const char* const kGroundUnits[] = {"GuTiger", "GuChurchill", "GuM20AA", "GuGunEmplacement"};
const char* const kPickups[] = {"PuRepairs",  "PuFuel",     "PuAmmo",     "PuStar",      "PuCross",    "PuKeyBlue",
                                "PuStar10",   "PuCross10",  "PuKeyGreen", "PuKeyBrown",  "PuKeyPink",  "PuKeyWhite",
                                "PuKeyYellow", "PuPaint",   "PuKit",      "PuGlue",      "PuPlans",    "PuSchem",
                                "PuABomb",    "PuBomb",     "PuCannon",   "PuHMissile",  "PuParamine", "PuParticlebeam",
                                "PuRocket",   "PuTeslacoil"};

// The demo package as the engine's package chain while a test runs.
class EkDemoContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        package = new KpPackage(VO_DATA_DIR "/demo.kp", nullptr);
        ASSERT_TRUE(package->IsOpen()) << "the build makes " VO_DATA_DIR "/demo.kp";
        previous = EkGetPackageList();
        EkSetPackageList(package);
    }
    void TearDown() override
    {
        EkSetPackageList(previous);
        KpPackage::Destroy(package);
    }

    std::vector<std::string> Scenes()
    {
        std::vector<std::string> out;
        KpHashEntry* dirs = package->GetDirectory(nullptr);
        for (unsigned d = 0; d < package->GetNoDirs(); ++d) {
            for (uint32_t f = 0; f < dirs[d].size; ++f) {
                const std::string name = dirs[d].first[f].name;
                if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".ekf") == 0)
                    out.push_back(std::string(dirs[d].name) + "\\" + name);
            }
        }
        return out;
    }

    KpPackage* package = nullptr;
    KpPackage* previous = nullptr;
};

int Count(EkLoadedEntity* list)
{
    int n = 0;
    for (; list; list = list->next)
        ++n;
    return n;
}

// The user bytes of a placed interactive object: tag, type, parameters.
void ExpectPlacement(EkNull* n, const char* type, const char* parameters)
{
    ASSERT_TRUE(n);
    ASSERT_GE(n->userDataSize, 133);
    EXPECT_EQ(memcmp(n->userData, "INS3", 4), 0);
    EXPECT_STREQ(n->userData + 4, type);
    EXPECT_STREQ(n->userData + 132, parameters);
    EXPECT_EQ(n->userData[n->userDataSize - 1], 0);
}

} // namespace

TEST_F(EkDemoContent, EveryScenePackedLoads)
{
    const std::vector<std::string> scenes = Scenes();
    // The house, the aircraft, the pickups, the stool the levels place, the
    // pieces a window breaks into, the enemy ground base, the twin-engined
    // test aircraft, the house editor's catalogue (furniture, things and
    // markers), the ground units
    // and their muzzle flames; the weapons' twelve (seven shots, two beam weapons with their
    // segments, the empty case); the three effect objects (shock wave,
    // debris, ricochet and splash).
    const size_t weaponScenes = 12;
    const size_t effectScenes = 3;
    EXPECT_EQ(scenes.size(), 9u + sizeof kAircraft / sizeof kAircraft[0] + sizeof kPickups / sizeof kPickups[0] +
                                 sizeof kGroundUnits / sizeof kGroundUnits[0] + weaponScenes + effectScenes);
    for (const std::string& path : scenes) {
        scenetest::TestWorld t;
        ektest::LogCapture log;
        std::unique_ptr<EkLoadedScene> s(t.world->LoadScene(path.c_str(), nullptr, 0, nullptr));
        ASSERT_TRUE(s) << path;
        EXPECT_TRUE(s->materials) << path;
        EXPECT_TRUE(s->blueprints) << path;
        EXPECT_TRUE(log.Lines().empty()) << path << ": " << log.Lines()[0];
    }
}

TEST_F(EkDemoContent, HouseHasRoomsPortalsLightsAndNulls)
{
    scenetest::TestWorld t;
    GtTextureBank bank;
    GtTextureGroup group(&bank);
    group.AddSearchPath("Game\\Worlds\\Dogfights\\Textures");
    std::unique_ptr<EkLoadedScene> s(t.world->LoadScene("Game\\Worlds\\Dogfights\\df_1.ekf", &group, 0, nullptr));
    ASSERT_TRUE(s);
    EkWorld* w = t.world;

    EkRoom* living = s->GetRoomByName("livingroom");
    EkRoom* hall = s->GetRoomByName("hall");
    EkRoom* kitchen = s->GetRoomByName("kitchen");
    ASSERT_TRUE(living && hall && kitchen);
    EXPECT_EQ(Count(s->rooms), 4); // with the world's own room

    // Every textured material found its texture in the package.
    for (EkMaterial* m = s->GetNextMaterial(nullptr); m; m = s->GetNextMaterial(m)) {
        const char* n = m->name.GetName();
        // Portals, switch plates and the plain colours of the scenery have
        // no texture.
        if (n && strcmp(n, "portal") && strncmp(n, "switch", 6) && strncmp(n, "plain_", 6)) {
            EXPECT_TRUE(m->texture) << n;
        }
    }

    // Two openings, a portal from each side, each leading to the other room.
    int portals = 0;
    for (EkObject* p = w->GetNextGlobalPortal(nullptr); p; p = w->GetNextGlobalPortal(p)) {
        ++portals;
        EXPECT_EQ(p->GetPortalType(), EK_PORTAL_NORMAL);
        ASSERT_TRUE(p->GetPortalRoom());
        EXPECT_NE(p->GetPortalRoom(), p->room);
    }
    EXPECT_EQ(portals, 4);
    // Through the doorway, through the window, and not through a wall (off
    // the openings' diagonals, which a ray along an edge would meet).
    EXPECT_EQ(living->TracePortals(EkCoord3d(0, 1, 12.4f), EkCoord3d(18, 1, 12.4f), 0), hall);
    EXPECT_EQ(hall->TracePortals(EkCoord3d(18, 3, 12), EkCoord3d(18, 3, 32), 0), kitchen);
    EXPECT_EQ(hall->TracePortals(EkCoord3d(18, -2, 12), EkCoord3d(18, -2, 32), 0), nullptr);

    // Static BSPs: a ray down from the middle of each room hits its floor.
    for (EkRoom* r : {living, hall, kitchen}) {
        ASSERT_TRUE(r->GetStaticBsp()) << r->name.GetName();
        ASSERT_TRUE(r->GetPortalBsp()) << r->name.GetName();
    }
    PhLine down;
    down.start = EkCoord3d(-5.5f, 2, 6.7f);
    down.end = EkCoord3d(-5.5f, -10, 6.7f);
    down.room = living;
    ASSERT_TRUE(down.GetBspCollision());
    EXPECT_NEAR(down.start.y + (down.end.y - down.start.y) * down.t, -3.0f, 1e-3f);

    // A lamp in every room, baked into the static geometry.
    EXPECT_EQ(Count(s->lights), 3);
    for (EkRoom* r : {living, hall, kitchen}) {
        EkLight* l = r->GetNextLight(nullptr);
        ASSERT_TRUE(l) << r->name.GetName();
        EXPECT_TRUE(l->paintsVertices);
        EXPECT_LE(l->intensity, 1.0f);
    }
    EkObject* shell = s->GetObjectByName("livingroom_shell");
    ASSERT_TRUE(shell && shell->isStatic);
    int painted = 0;
    for (int i = 0; i < shell->GetMesh()->GetNbPolygons(); ++i)
        painted += shell->GetMesh()->GetPolygon(i)->paint != nullptr;
    EXPECT_EQ(painted, shell->GetMesh()->GetNbPolygons());

    // Start points, the house editor's view of each room, and the scenery.
    for (const char* n : {"start0", "start1", "start2", "start3", "livingroom_aim", "livingroom_cam", "hall_aim",
                          "hall_cam", "kitchen_aim", "kitchen_cam"})
        EXPECT_TRUE(w->GetNullByName(n, nullptr)) << n;
    EkNull* door = w->GetNullByName("door1", nullptr);
    ExpectPlacement(door, "IaDoor", "90");
    EXPECT_TRUE(door->GetByName("door", true));
    EkNull* sw = w->GetNullByName("switch1", nullptr);
    ExpectPlacement(sw, "IaLightSwitch", "");
    ASSERT_TRUE(sw->GetByName("on", true) && sw->GetByName("off", true));
    EXPECT_TRUE(static_cast<EkObject*>(sw->GetByName("on", true))->visible);
    EXPECT_FALSE(static_cast<EkObject*>(sw->GetByName("off", true))->visible);
    EXPECT_EQ(sw->room, living);
}

TEST_F(EkDemoContent, HouseWorldFileNamesTheScene)
{
    KpFile file("Game\\Worlds\\Dogfights\\df_1.world", package, KPFILE_NORMAL);
    ASSERT_TRUE(file.IsValid());
    std::vector<char> bytes(file.GetSize());
    ASSERT_EQ(file.Read(bytes.data(), 1, unsigned(bytes.size())), bytes.size());
    ASSERT_GE(bytes.size(), 8u);
    uint32_t total;
    memcpy(&total, bytes.data() + 4, 4);
    EXPECT_EQ(total + 8, bytes.size());
    std::vector<std::string> texts;
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t n;
        memcpy(&n, bytes.data() + at + 4, 4);
        ASSERT_LE(at + 8 + n, bytes.size());
        const std::string id(bytes.data() + at, 4);
        if (id == "TEXU" || id == "EKFF")
            texts.push_back(id + "=" + std::string(bytes.data() + at + 8));
        at += 8 + n;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"TEXU=Game\\Worlds\\Dogfights\\Textures",
                                               "EKFF=Game\\Worlds\\Dogfights\\df_1.ekf"}));
}

TEST_F(EkDemoContent, AircraftHaveTheNodesTheGameLooksFor)
{
    for (const char* type : kAircraft) {
        SCOPED_TRACE(type);
        scenetest::TestWorld t;
        GtTextureBank bank;
        GtTextureGroup group(&bank);
        group.AddSearchPath("Graphics\\Models\\%s\\textures", type);
        const std::string path = std::string("Graphics\\Models\\") + type + "\\" + type + ".ekf";
        // Models are loaded as templates only, like the game does.
        std::unique_ptr<EkLoadedScene> s(t.world->LoadScene(path.c_str(), &group, 0x2000, nullptr));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->objects, nullptr);
        for (const char* b : {"thirdperson", "damaged", "destroyed"})
            EXPECT_TRUE(s->GetBlueprintByName(b)) << b;
        EXPECT_TRUE(GtTextureReference::GetTexture(group.AddTexture((std::string(type) + "shadow").c_str(), 0, 0)));

        EkRoom* room = t.world->CreateRoom();
        EkNamedSrtNode* model = s->GetBlueprintByName("thirdperson")->MakeInstance(room, true);
        ASSERT_TRUE(model && model->IsObject());
        EXPECT_TRUE(static_cast<EkObject*>(model)->GetMesh()->GetPolygon(0)->material->texture);
        EkNamedSrtNode* propeller = model->GetByName("propeller", true);
        ASSERT_TRUE(propeller);
        for (const char* p : {"prop1", "prop2", "prop3"}) {
            EkNamedSrtNode* n = propeller->GetByName(p, true);
            ASSERT_TRUE(n && n->parent == propeller) << p;
        }
        EXPECT_TRUE(static_cast<EkObject*>(propeller->GetByName("prop1", true))->visible);
        EXPECT_FALSE(static_cast<EkObject*>(propeller->GetByName("prop2", true))->visible);
        for (const char* n : {"mgun_left0", "mgun_right0", "rocket_left0", "rocket_right0", "bomb0", "special0",
                              "special_left0", "special_right0", "cannon_left0", "cannon_right0", "vapor_left1", "vapor_right1",
                              "vapor_left2", "vapor_right2", "stickertop_1", "stickertop_2", "stickerbot_1",
                              "stickerbot_2", "stickertail_1", "stickertail_2"})
            EXPECT_TRUE(model->GetByName(n, true)) << n;
        // The nose points along -z: the propeller is in front.
        propeller->GetWorldRelation();
        EXPECT_LT(propeller->world.pos.z, -0.5f);
        // A sticker place looks out of its surface: up on the top wing.
        EkNamedSrtNode* top = model->GetByName("stickertop_1", true);
        top->GetWorldRelation();
        EXPECT_NEAR(top->world.row2.y, 1.0f, 1e-5f);
    }
}
