/*
 * Checks the scene file writer and reader from three sides: worlds built in code, saved and loaded
 * again; files assembled from raw bytes without the writer; and loads or saves that have to fail.
 * A round-trip test saves a TestWorld into a temporary folder, loads the file into another and
 * compares dumps, counts or pointers. A load returns an index, held in a unique_ptr declared after
 * its world and so destroyed before it. The hand-made scene serves twice, as a file that must load
 * exactly and as the good bytes that the damage cases patch.
 */
#include "FixtureScene.h"
#include "SceneDump.h"
#include "SceneFileTestUtil.h"
#include "SceneKit.h"

#include "ek/collision/EkBspNode.h"
#include "ek/collision/EkBspNodePoly.h"
#include "ek/collision/EkBspTree.h"
#include "ek/collision/PhLine.h"
#include "ek/render/device/GtTexture.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLensFlare.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolyPaintTriF.h"
#include "ek/scene/file/EkSceneFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace EkSceneFormat;
using scenetest::Bytes;
using scenetest::DumpWorld;
using scenetest::TestWorld;

namespace {

// The fixture world saved once per test, with its textures.
struct SavedFixture {
    // Members are initialised in the order declared: the folder must exist before the texture
    // group is given its path. Destruction runs the other way, so the group goes before the
    // folder.
    scenetest::TempFolder dir;
    scenetest::Textures textures{dir.Path()};
    std::string path;
    std::string dump;

    // Writes the texture files, then builds the world against the group, saves it and dumps it.
    // The source world is local and gone when the constructor returns, so tests compare a load
    // with the dump, not with live objects.
    SavedFixture()
    {
        scenetest::WriteFixtureTextures(dir.Path().c_str());
        TestWorld t;
        scenetest::BuildFixtureWorld(t.world, &textures.group);
        path = dir.File("fixture.ekf");
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // do not compile in a constructor. After a failed save the constructor still goes on to
        // take the dump.
        EXPECT_EQ(t.world->SaveSceneEkf(path.c_str(), 0), 1);
        dump = DumpWorld(t.world);
    }
};

int CountEntities(EkLoadedEntity* list)
{
    int n = 0;
    for (; list; list = list->next)
        ++n;
    return n;
}

// Counts the rooms listed under the world. The world is a room itself but is not in this list: the
// fixture gives 2 here and 3 records in the index.
int Rooms(EkWorld* w)
{
    int n = 0;
    for (EkRoom* r = w->GetFirstRoom(); r; r = r->nextRoom)
        ++n;
    return n;
}

// Counts the nodes standing in one room. Objects are spread over three lists, so room->objects
// alone would fall short; lights are chained by next, the others by nextInRoom.
int Nodes(EkRoom* r)
{
    int n = 0;
    for (EkObject* list : {r->objects, r->backdrops, r->portals})
        for (EkObject* o = list; o; o = o->nextInRoom)
            ++n;
    for (EkNull* x = r->nulls; x; x = x->nextInRoom)
        ++n;
    for (EkLight* l = r->lights; l; l = l->next)
        ++n;
    return n;
}

} // namespace

TEST(EkSceneFileRoundTrip, WholeWorldLoadsBackTheSame)
{
    SavedFixture f;
    TestWorld back;
    // The returned index is the caller's to delete, hence the unique_ptr. kNameWorld makes the new
    // world take the saved name, and the fixture's own group is passed so that texture names
    // resolve to the same textures.
    std::unique_ptr<EkLoadedScene> scene(back.world->LoadSceneEkf(f.path.c_str(), &f.textures.group, kNameWorld, nullptr));
    ASSERT_TRUE(scene);
    EXPECT_EQ(DumpWorld(back.world), f.dump);

    // A second generation: the loaded world saved and loaded again. (Lists
    // are newest first, so the files differ in order, not in content.)
    const std::string second = f.dir.File("second.ekf");
    ASSERT_EQ(back.world->SaveSceneEkf(second.c_str(), 0), 1);
    TestWorld third;
    std::unique_ptr<EkLoadedScene> s3(third.world->LoadSceneEkf(second.c_str(), &f.textures.group, kNameWorld, nullptr));
    ASSERT_TRUE(s3);
    EXPECT_EQ(DumpWorld(third.world), f.dump);
}

namespace {

// What the scaled and renamed nodes of the fixture look like to the game:
// placement, radius, and where a segment through the moving plinth hits it.
struct ScaleProbe {
    EkCoord3d vase, tip;
    float plinthRadius = 0.0f, vaseRadius = 0.0f;
    // Stays -1, with hitName empty, when the segment meets nothing or a polygon without an owner
    // object; the tests compare the name before this number.
    float hit = -1.0f;
    std::string hitName;
    bool barrelFound = false, barrelListed = false;

    // Takes the same measurements in whichever world it is given, so a built and a loaded one can
    // be compared. If the room or a needed node is not found it returns early with the defaults,
    // and the empty hitName then fails the caller's check.
    explicit ScaleProbe(EkWorld* w)
    {
        EkName den;
        den.SetName("den");
        EkRoom* room = w->GetRoomByName(den);
        EkObject* plinth = nullptr;
        EkObject* vaseObject = nullptr;
        EkNull* tipNull = nullptr;
        for (EkObject* o = room ? room->objects : nullptr; o; o = o->nextInRoom) {
            if (o->name.CmpName("plinth", true))
                plinth = o;
            if (o->name.CmpName("vase", true))
                vaseObject = o;
        }
        for (EkNull* n = room ? room->nulls : nullptr; n; n = n->nextInRoom)
            if (n->name.CmpName("tip", true))
                tipNull = n;
        if (!plinth || !vaseObject || !tipNull)
            return;
        // Called for its effect on the node's world placement; world.pos is read only after it,
        // here and for the tip.
        vaseObject->GetWorldRelation();
        vase = vaseObject->world.pos;
        tipNull->GetWorldRelation();
        tip = tipNull->world.pos;
        plinthRadius = plinth->GetCurrentRadius();
        vaseRadius = vaseObject->GetCurrentRadius();
        PhLine line;
        // The segment runs along z from 6 to 10 at x = 3 and y = 0.5, through the plinth's place
        // in the fixture. With testStatic off the static BSP is left out, so the hit has to come
        // from a moving object.
        line.start = EkCoord3d(3, 0.5f, 6);
        line.end = EkCoord3d(3, 0.5f, 10);
        line.room = room;
        line.testStatic = false;
        if (line.GetBspCollision() && line.polygon && line.polygon->GetOwnerObject()) {
            hit = line.t;
            hitName = line.polygon->GetOwnerObject()->name.GetName();
        }
        // The barrel stands in the world's own room, not in the den, so this walks the world's
        // object list. The |= keeps a positive answer should several objects carry the name.
        for (EkObject* o = w->objects; o; o = o->nextInRoom) {
            if (!o->name.CmpName("floating_barrel", true))
                continue;
            barrelFound = true;
            barrelListed |= w->dynamicSpheres.Holds(*o);
        }
    }
};

} // namespace

TEST(EkSceneFileRoundTrip, ScaledNodesKeepPlacementRadiusAndCollision)
{
    SavedFixture f;
    TestWorld before;
    scenetest::BuildFixtureWorld(before.world, &f.textures.group);
    const ScaleProbe was(before.world);
    // Fatal, because without a hit in the built world the comparisons further down would set one
    // default against another and prove nothing.
    ASSERT_EQ(was.hitName, "plinth") << "the segment hits the plinth of the fixture";
    // The expected value is the length of (0.25, 0.25, 0.25), about 0.433, times 2 for the scaled
    // plinth: about 0.866. The built world is checked against plain arithmetic before the loaded
    // one is compared with it.
    EXPECT_NEAR(was.plinthRadius, 2.0f * std::sqrt(3.0f) * 0.25f, 1e-4f);
    EXPECT_TRUE(was.barrelFound && was.barrelListed);

    TestWorld back;
    std::unique_ptr<EkLoadedScene> scene(back.world->LoadSceneEkf(f.path.c_str(), &f.textures.group, 0, nullptr));
    ASSERT_TRUE(scene);
    const ScaleProbe now(back.world);
    EXPECT_TRUE(ektest::Near(now.vase, was.vase)) << "a child of a scaled node stays where it was";
    EXPECT_TRUE(ektest::Near(now.tip, was.tip));
    EXPECT_NEAR(now.plinthRadius, was.plinthRadius, 1e-4f);
    EXPECT_NEAR(now.vaseRadius, was.vaseRadius, 1e-4f);
    EXPECT_EQ(now.hitName, "plinth") << "the scaled object's dynamic BSP is still hit";
    EXPECT_NEAR(now.hit, was.hit, 1e-4f);
    EXPECT_TRUE(now.barrelFound) << "an object keeps its own name, not its mesh's";
    EXPECT_TRUE(now.barrelListed) << "a moving object of the world's own room is on its dynamic-BSP list";
}

TEST(EkSceneFileRoundTrip, IndexFindsWhatTheFileBrought)
{
    SavedFixture f;
    TestWorld back;
    std::unique_ptr<EkLoadedScene> s(back.world->LoadSceneEkf(f.path.c_str(), &f.textures.group, 0, nullptr));
    ASSERT_TRUE(s);
    EXPECT_EQ(CountEntities(s->rooms), 3);
    EkName den;
    den.SetName("DEN");
    EXPECT_EQ(s->GetRoomByName("den"), back.world->GetRoomByName(den));
    EXPECT_TRUE(s->GetBlueprintByName("arm"));
    EXPECT_TRUE(s->GetBlueprintByName("lamp_tpl"));
    EXPECT_TRUE(s->GetMeshByName("crate"));
    EXPECT_TRUE(s->GetMaterialByName("unused"));
    ASSERT_TRUE(s->GetLightByName("hall_lamp"));
    EXPECT_EQ(s->GetLightByName("hall_lamp")->room, s->GetRoomByName("hall"));
    EXPECT_TRUE(s->GetNullByName("door1"));
    EXPECT_TRUE(s->GetSrtNodeByName("door")->IsObject());
    EXPECT_EQ(s->GetSrtNodeByName("door")->parent, s->GetNullByName("door1"));
    // The reloaded light template keeps its light map; a template has no
    // material of its own.
    EkLight* tpl = s->GetBlueprintByName("lamp_tpl")->GetLight();
    ASSERT_TRUE(tpl->lightMap);
    EXPECT_STREQ(tpl->lightMap->GetName(), "glow");
    EXPECT_EQ(tpl->lightMapMaterial, nullptr);
    EXPECT_EQ(tpl->parent, s->GetBlueprintByName("rig")->GetNode());
    // Static BSP polygons point at the polygons of the loaded objects.
    EkRoom* hall = s->GetRoomByName("hall");
    ASSERT_TRUE(hall->staticBsp && hall->staticBsp->root);
    EkBspNodePoly* p = hall->staticBsp->root->polys;
    ASSERT_TRUE(p && p->polygon);
    // The owner is asked for its polygon number p->index and has to give back the same pointer,
    // which proves that the stored index and the resolved pointer agree.
    EXPECT_EQ(p->polygon->GetOwnerObject()->room, hall);
    EXPECT_EQ(p->polygon, p->polygon->GetOwnerObject()->GetPolygon(p->index));
    // Limb tables are rebuilt.
    EkObject* arm = s->GetObjectByName("arm");
    ASSERT_TRUE(arm);
    EXPECT_EQ(arm->limbCount, 2);
    EXPECT_STREQ(arm->limbs[1]->name.GetName(), "wrist");
}

TEST(EkSceneFileRoundTrip, PaintAlphaAndLightMapNamesSurvive)
{
    scenetest::TempFolder dir;
    ASSERT_TRUE(scenetest::WriteTexture(dir.Path(), "map"));
    scenetest::Textures tex(dir.Path());
    GtTexture* map = GtTextureReference::GetTexture(tex.group.AddTexture("map", false, false));
    TestWorld t;
    EkRoom* room = t.world->CreateRoom();
    EkMaterial* m = scenekit::Material(t.world, "m", nullptr, 0, true);
    scenekit::MeshBuilder b("tri");
    b.Tri(EkCoord3d(0, 0, 0), EkCoord3d(1, 0, 0), EkCoord3d(0, 0, 1), EkCoord3d(0, 1, 0), m);
    EkMesh* mesh = b.Finish(t.world);
    // The corners get different alphas, 0.4, 0.8 and 0.5, so a value that is dropped or swapped
    // between the first two shows in the checks after the load.
    mesh->GetPolygon(0)->SetPaint(new EkPolyPaintTriF(EkColorFltA(0.1f, 0.2f, 0.3f, 0.4f),
                                                      EkColorFltA(0.5f, 0.6f, 0.7f, 0.8f),
                                                      EkColorFltA(0.9f, 1.0f, 0.0f, 0.5f)));
    scenekit::Place(mesh, room, EkCoord3d());
    // This light gets no name, so after the load it is fetched as the first light of the index.
    // Being declared after the TestWorld, it is destroyed before the world.
    EkLight temp;
    temp.SetLightMap(map, GT_ALPHA_ADD);
    temp.AddToRoom(room);
    const std::string path = dir.File("alpha.ekf");
    ASSERT_EQ(t.world->SaveSceneEkf(path.c_str(), 0), 1);

    TestWorld back;
    std::unique_ptr<EkLoadedScene> s(back.world->LoadSceneEkf(path.c_str(), &tex.group, 0, nullptr));
    ASSERT_TRUE(s);
    EkPolygon* p = s->GetMeshByName("tri")->GetPolygon(0);
    // Type 4 is the class that the next line casts to; any other type has to stop the test before
    // its memory is read as one.
    ASSERT_TRUE(p->paint && p->paint->GetPaintType() == 4);
    const EkColorFltA* c = static_cast<EkPolyPaintTriF*>(p->paint)->color;
    EXPECT_EQ(c[0].a, 0.4f);
    EXPECT_EQ(c[1].a, 0.8f);
    EXPECT_EQ(c[2].g, 1.0f);
    EkLight* l = s->GetNextLight(nullptr);
    ASSERT_TRUE(l && l->lightMap);
    EXPECT_STREQ(l->lightMap->GetName(), "map");
    ASSERT_TRUE(l->lightMapMaterial);
    EXPECT_EQ(l->lightMapMaterial->alpha, GT_ALPHA_ADD);
}

TEST(EkSceneFileRoundTrip, LightsShareTheirLensFlareAgain)
{
    scenetest::TempFolder dir;
    ASSERT_TRUE(scenetest::WriteTexture(dir.Path(), "star"));
    ASSERT_TRUE(scenetest::WriteTexture(dir.Path(), "flare"));
    scenetest::Textures tex(dir.Path());
    GtTexture* star = GtTextureReference::GetTexture(tex.group.AddTexture("star", false, false));
    GtTexture* flare = GtTextureReference::GetTexture(tex.group.AddTexture("flare", false, false));
    TestWorld t;
    EkRoom* room = t.world->CreateRoom();
    for (const char* name : {"a", "b"}) {
        EkLight* l = scenekit::PlaceLight(room, name, EkCoord3d(), EkColorFlt(1, 1, 1), 1, 0, 10);
        l->lensFlare = EkLensFlare::Create(t.world, star, flare);
        l->starSize = 2.0f;
    }
    const std::string path = dir.File("flares.ekf");
    ASSERT_EQ(t.world->SaveSceneEkf(path.c_str(), 0), 1);

    TestWorld back;
    // The load gets the same texture group, which is why the flare's textures can be compared by
    // pointer below.
    std::unique_ptr<EkLoadedScene> s(back.world->LoadSceneEkf(path.c_str(), &tex.group, 0, nullptr));
    ASSERT_TRUE(s);
    EkLight* a = s->GetLightByName("a");
    EkLight* b = s->GetLightByName("b");
    ASSERT_TRUE(a && b && a->lensFlare);
    EXPECT_EQ(a->lensFlare, b->lensFlare);
    EXPECT_EQ(a->lensFlare->GetStarTexture(), star);
    EXPECT_EQ(a->lensFlare->GetFlareTexture(), flare);
    EXPECT_EQ(a->starSize, 2.0f);
}

TEST(EkSceneFileRoundTrip, OneRoomSavesWithoutTheRoomSection)
{
    TestWorld t;
    EkRoom* a = t.world->CreateRoom();
    EkRoom* b = t.world->CreateRoom();
    EkMaterial* m = scenekit::Material(t.world, "m", nullptr, 0, false);
    // Three meshes for three situations: only_b is used in the other room, unused in no room, and
    // in_a in the room that is saved.
    scenekit::MeshBuilder onlyB("only_b"), unused("unused"), inA("in_a");
    for (scenekit::MeshBuilder* mb : {&onlyB, &unused, &inA})
        mb->Box(EkCoord3d(), EkCoord3d(1, 1, 1), m);
    scenekit::Place(onlyB.Finish(t.world), b, EkCoord3d());
    unused.Finish(t.world);
    scenekit::Place(inA.Finish(t.world), a, EkCoord3d(1, 2, 3));
    scenekit::PlaceNull(a, "n", EkCoord3d(0, 1, 0));
    scenetest::TempFolder dir;
    const std::string path = dir.File("room.ekf");
    // Saving a room writes its own nodes, the meshes they use and the meshes that no object uses,
    // but not those used solely in another room: in_a and unused come back below, only_b does not.
    ASSERT_EQ(a->SaveSceneEkf(path.c_str(), 0), 1);

    TestWorld back;
    EkRoom* target = back.world->CreateRoom();
    std::unique_ptr<EkLoadedScene> s(target->LoadSceneEkf(path.c_str(), nullptr, 0, nullptr));
    ASSERT_TRUE(s);
    // Without room records the nodes go to the room the load was called on, and the world still
    // has just that one room.
    EXPECT_EQ(s->rooms, nullptr);
    EXPECT_EQ(Rooms(back.world), 1);
    EXPECT_TRUE(s->GetMeshByName("in_a"));
    EXPECT_TRUE(s->GetMeshByName("unused"));
    EXPECT_FALSE(s->GetMeshByName("only_b"));
    EXPECT_EQ(s->GetObjectByName("in_a")->room, target);
    EXPECT_EQ(s->GetNullByName("n")->room, target);
    EXPECT_EQ(CountEntities(s->materials), 1); // every material of the world
}

TEST(EkSceneFileFlags, EachFlagLeavesOutItsPart)
{
    SavedFixture f;
    struct Case {
        int flags;
        int rooms, blueprints, objects, nulls, lights, materials;
    };
    // What each part holds is counted from the unflagged load.
    TestWorld full;
    // Counting a load without flags keeps the table independent of the fixture's size. The two
    // fixed numbers below make sure that there really are rooms and lights to leave out.
    std::unique_ptr<EkLoadedScene> all(full.world->LoadSceneEkf(f.path.c_str(), nullptr, 0, nullptr));
    ASSERT_TRUE(all);
    const int rooms = CountEntities(all->rooms), blueprints = CountEntities(all->blueprints),
              objects = CountEntities(all->objects), nulls = CountEntities(all->nulls),
              lights = CountEntities(all->lights), materials = CountEntities(all->materials);
    ASSERT_EQ(rooms, 3);
    ASSERT_EQ(lights, 2);
    // Two rows reach beyond one list: without blueprints the objects go too, since an object needs
    // its mesh, and kSkipNodes empties objects, nulls and lights together. Skipping rooms leaves
    // the node counts alone, because those nodes are placed elsewhere, not dropped.
    const Case cases[] = {
        {kSkipRooms, 0, blueprints, objects, nulls, lights, materials},
        {kSkipBlueprints, rooms, 0, 0, nulls, lights, materials},
        {kSkipObjects, rooms, blueprints, 0, nulls, lights, materials},
        {kSkipLights, rooms, blueprints, objects, nulls, 0, materials},
        {kSkipNulls, rooms, blueprints, objects, 0, lights, materials},
        {kSkipNodes, rooms, blueprints, 0, 0, 0, materials},
    };
    for (const Case& c : cases) {
        TestWorld t;
        std::unique_ptr<EkLoadedScene> s(t.world->LoadSceneEkf(f.path.c_str(), nullptr, c.flags, nullptr));
        ASSERT_TRUE(s) << c.flags;
        EXPECT_EQ(CountEntities(s->rooms), c.rooms) << c.flags;
        EXPECT_EQ(CountEntities(s->blueprints), c.blueprints) << c.flags;
        EXPECT_EQ(CountEntities(s->objects), c.objects) << c.flags;
        EXPECT_EQ(CountEntities(s->nulls), c.nulls) << c.flags;
        EXPECT_EQ(CountEntities(s->lights), c.lights) << c.flags;
        EXPECT_EQ(CountEntities(s->materials), c.materials) << c.flags;
    }

    // Mesh kinds: the objects of skipped meshes are not made.
    struct MeshCase {
        // The mesh in gone is of the skipped kind and the one in kept of another, which shows that
        // the flag did not take everything.
        int flags;
        const char* gone;
        const char* kept;
    };
    const MeshCase meshCases[] = {
        {kSkipNormalMeshes, "crate", "sky"},
        {kSkipPortalMeshes, "doorway", "crate"},
        {kSkipBackdropMeshes, "sky", "doorway"},
    };
    for (const MeshCase& c : meshCases) {
        TestWorld t;
        std::unique_ptr<EkLoadedScene> s(t.world->LoadSceneEkf(f.path.c_str(), nullptr, c.flags, nullptr));
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->GetMeshByName(c.gone)) << c.flags;
        EXPECT_FALSE(s->GetObjectByName(c.gone)) << c.flags;
        EXPECT_TRUE(s->GetObjectByName(c.kept)) << c.flags;
    }

    // Without the room section every node lands in the room loaded into.
    {
        TestWorld t;
        EkRoom* target = t.world->CreateRoom();
        std::unique_ptr<EkLoadedScene> s(target->LoadSceneEkf(f.path.c_str(), nullptr, kSkipRooms, nullptr));
        ASSERT_TRUE(s);
        // The left side walks the room's own lists, the right side adds up the index counts of the
        // full load. Equality means that the nodes of the fixture's different rooms all ended up
        // in this one.
        EXPECT_EQ(Nodes(target), objects + nulls + lights);
    }
    // The world's name, dynamic BSPs, merged materials.
    {
        TestWorld t;
        std::unique_ptr<EkLoadedScene> s(
            t.world->LoadSceneEkf(f.path.c_str(), nullptr, kNameWorld | kCreateDynamicBsp | kOptimizeMaterials, nullptr));
        ASSERT_TRUE(s);
        EXPECT_STREQ(t.world->name.GetName(), "fixture");
        EXPECT_STREQ(t.world->name.GetPrefix(), "fx");
        EXPECT_TRUE(s->GetObjectByName("door")->dynamicBsp);
        EXPECT_FALSE(s->GetObjectByName("sign")->dynamicBsp); // static
        // "unused" and "portal" are equal but for the name; merged and nameless.
        EXPECT_EQ(CountEntities(s->materials), materials - 1);
        for (EkMaterial* m = s->GetNextMaterial(nullptr); m; m = s->GetNextMaterial(m))
            EXPECT_EQ(m->name.GetName(), nullptr);
    }
}

TEST(EkSceneFileLoad, TwiceIntoOneWorldReusesTheRooms)
{
    SavedFixture f;
    TestWorld t;
    // Same file, same world, two live indexes: rooms are found by name and reused, while
    // blueprints are made anew, so the world ends with 2 rooms but also with 2 crates.
    std::unique_ptr<EkLoadedScene> a(t.world->LoadSceneEkf(f.path.c_str(), nullptr, 0, nullptr));
    std::unique_ptr<EkLoadedScene> b(t.world->LoadSceneEkf(f.path.c_str(), nullptr, 0, nullptr));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Rooms(t.world), 2);
    EXPECT_EQ(a->GetRoomByName("hall"), nullptr); // the record moved to the newer index
    EXPECT_NE(b->GetMeshByName("crate"), a->GetMeshByName("crate"));
    int crates = 0;
    for (EkBlueprint* bp = t.world->GetNextBlueprint(nullptr); bp; bp = bp->GetNext())
        crates += bp->GetName() && bp->GetName()->CmpName("crate", true);
    EXPECT_EQ(crates, 2);
}

TEST(EkSceneFileLoad, ExtensionChoosesTheReaderAndProgressIsReported)
{
    SavedFixture f;
    // An upper-case extension has to select the same reader. The rename leaves no lower-case file
    // behind, so the load cannot succeed through that one.
    const std::string upper = f.dir.File("UPPER.EKF");
    ASSERT_EQ(rename(f.path.c_str(), upper.c_str()), 0);
    // Static because a lambda converts to a plain function pointer only when it captures nothing.
    // The clear matters when the test is repeated in one process, since the vector outlives a run.
    static std::vector<std::pair<int, std::string>> calls;
    calls.clear();
    auto progress = [](int percent, char* text) { calls.emplace_back(percent, text); };
    TestWorld t;
    std::unique_ptr<EkLoadedScene> s(t.world->LoadScene(upper.c_str(), nullptr, 0, progress));
    ASSERT_TRUE(s);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], std::make_pair(0, "Loading " + upper));
    EXPECT_EQ(calls[1].second, "Processing " + upper);
    // The opening call is checked above and left out here. From then on the percentage may stay
    // level but not fall, and must not pass 100.
    int last = 0;
    for (size_t i = 1; i < calls.size(); ++i) {
        EXPECT_GE(calls[i].first, last);
        EXPECT_LE(calls[i].first, 100);
        last = calls[i].first;
    }
    // An unsupported extension, no extension, and a proper extension on a file that is not there:
    // the result is null in each case, with no index to free.
    EXPECT_EQ(t.world->LoadScene(f.dir.File("scene.txt").c_str(), nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(t.world->LoadScene(f.dir.File("noextension").c_str(), nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(t.world->LoadScene(f.dir.File("missing.ekf").c_str(), nullptr, 0, nullptr), nullptr);
}

// A file assembled by hand, byte by byte, in the layout of the format:
// nothing of the writer is involved.
namespace {
// Builds a small but complete scene. Begin opens a chunk and End closes the innermost open one, so
// the two must balance. A chunk starts with a 2-byte id and a 4-byte length, which puts its body 6
// bytes in. Records name one another by the number that follows their name. The loading test looks
// these numbers up and the damage test patches bytes found by pattern or position, so a change
// here has to be carried over to both.
std::vector<unsigned char> HandMadeScene()
{
    Bytes b;
    b.Header().Begin(0x0001);
    // Rooms: the world's own room (its name chunk read whatever its id),
    // then "attic" with fog and a one-node static BSP.
    b.Begin(0x1000);
    b.Begin(0x1100).Begin(0xF011).Str("house").Str(nullptr).End().I32(1).End();
    b.Begin(0x1100).Name("attic").I32(2);
    b.Begin(0x1101).I32(1).F32(3.0f).F32(40.0f).Col(0.25f, 0.5f, 0.75f).End();
    // The two zeros say that no child nodes follow; in the nested case of the damage test a 1
    // announces a child.
    b.Begin(0x1200).Begin(0xF0C0).I32(0).I32(0).Vec(0, 1, 0).Vec(0, 0, 0);
    // The closing pair 1, 20 names polygon 1 of object 20. That object comes later in the file, so
    // the link can be resolved only once the nodes have been read.
    b.Begin(0xF0C1).Vec(0, 2, 0).Vec(0, 1, 0).Vec(0, 0, 0).Vec(2, 0, 0).Vec(-2, 0, 2).I32(1).I32(20).End();
    b.End().End(); // node, static BSP
    b.End();       // room
    b.Begin(0x7777).I32(42).End(); // unknown: skipped
    b.End();                       // rooms
    // Materials.
    b.Begin(0x2000);
    // The first string is the name and the second its prefix; 10 is the reference by which the
    // polygons below name their material.
    b.Begin(0x2100).Name("plank", "wood").I32(10);
    b.Begin(0x2110).Str("wood").End();
    b.Begin(0x2140).Col(0.5f, 0.4f, 0.3f).Col(1, 1, 1).F32(0.5f).End();
    b.Begin(0x2150).U8(2).U8(1).I32(3).End();
    b.Begin(0x2151).U8(1).End();
    b.Begin(0x2152).I32(15).F32(0.1f).F32(0.2f).End();
    b.End().End();
    // Blueprints: a quad mesh and a null template with user bytes.
    b.Begin(0x3000);
    b.Begin(0x3100).Name("plank").I32(11).U8(0).U8(0).I32(0).At(0, 0, 0);
    const float corners[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
    // The vertices form a square of side 2 with one corner at the origin. The farthest, (2, 0, 2),
    // is sqrt(4 + 4) = sqrt(8) away, which is the radius the loading test expects.
    for (const auto& c : corners)
        b.Begin(0x3110).Vec(c[0], c[1], c[2]).Begin(0x4500).I32(0).End().End();
    // Three vertex numbers, then the material reference. With four vertices the valid numbers are
    // 0 to 3; the damage test overwrites the first one with 4 and with -2.
    b.Begin(0x3120).I32(0).I32(2).I32(1).I32(10);
    b.Begin(0xF060).F32(0).F32(0).F32(1).F32(1).F32(1).F32(0).End();
    b.Begin(0xF090).I32(4).Col(1, 0, 0).Col(0, 1, 0).Col(0, 0, 1).End();
    b.End();
    b.Begin(0x3120).I32(0).I32(3).I32(2).I32(10).Begin(0xF090).I32(2).Col(1, 1, 1).End().End();
    b.Begin(0xF0A0).I32(1).End();
    b.Begin(0xF0B2).U8(1).End();
    b.End(); // mesh
    b.Begin(0x4200).Name("socket").I32(12).I32(0).I32(0).At(1, 1, 1);
    // The byte count precedes the bytes and must fit the chunk. It is 3 here, and the damage test
    // turns it into 4 and -1.
    b.Begin(0x4210).I32(3).U8('a').U8('b').U8('c').End();
    b.End();
    b.End(); // blueprints
    // Nodes: the plank object in the attic, a tagged null parented to it, a
    // null whose parent is a template (no parent), and a spot light.
    b.Begin(0x4000);
    // After the name come the object's own reference 20, its mesh 11, its room 2 and 0 for no
    // parent. The name differs from the mesh's "plank", so a reader that took the mesh's name
    // would be caught.
    b.Begin(0x4100).Name("whatever").I32(20).I32(11).I32(2).I32(0).U8(1).I32(-1).I32(0).At(5, 0, 0);
    b.Begin(0xF0B0).I32(1).End().Begin(0xF0B1).I32(1).End();
    b.End();
    std::vector<char> rec = scenekit::PlacementRecord("IaLightSwitch", "1");
    // A null lists its own reference, its room and its parent: 21, 2 and 20. The position is a
    // world position: under the object at (5, 0, 0) this null still loads at (6, 1, 1), not at
    // (11, 1, 1).
    b.Begin(0x4200).Name("switch1").I32(21).I32(2).I32(20).At(6, 1, 1);
    b.Begin(0x4210).I32(int32_t(rec.size())).Raw(rec.data(), rec.size()).End();
    b.End();
    b.Begin(0x4200).Name("orphan").I32(22).I32(99).I32(12).At(0, 0, 0).End();
    b.Begin(0x4300).Name("bulb").I32(23).I32(2).I32(0).At(1, 3, 1);
    b.Begin(0x4310).F32(0.75f).Col(1, 0.5f, 0.25f).F32(1.0f).F32(8.0f).End();
    b.Begin(0x4320).F32(1).F32(2).F32(3).F32(4).End();
    b.Begin(0x4330).Vec(0, -1, 0).F32(0.3f).F32(0.6f).End();
    b.Begin(0xF0B0).I32(1).End();
    b.End();
    b.End(); // nodes
    b.End(); // root
    return b.b;
}
} // namespace

TEST(EkSceneFileHandMade, LoadsAsTheFormatSays)
{
    scenetest::TempFolder dir;
    ASSERT_TRUE(scenetest::WriteTexture(dir.Path(), "wood"));
    ASSERT_NE(dir.Write("hand.ekf", HandMadeScene()), "");
    scenetest::Textures tex(dir.Path());
    TestWorld t;
    // Capturing starts before the load, so the empty log also shows that the unknown chunk and the
    // orphan's unusable room and parent pass without a message.
    ektest::LogCapture log;
    std::unique_ptr<EkLoadedScene> s(
        t.world->LoadSceneEkf(dir.File("hand.ekf").c_str(), &tex.group, kNameWorld, nullptr));
    ASSERT_TRUE(s);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_STREQ(t.world->name.GetName(), "house");
    EXPECT_EQ(s->GetRoomByReference(1), t.world);
    EkRoom* attic = s->GetRoomByReference(2);
    ASSERT_TRUE(attic && attic != t.world);
    EXPECT_STREQ(attic->name.GetName(), "attic");
    bool fogOn;
    float start, end;
    EkColorFlt fog;
    attic->GetFog(fogOn, start, end, fog);
    EXPECT_TRUE(fogOn);
    EXPECT_EQ(end, 40.0f);
    EXPECT_EQ(fog.b, 0.75f);

    EkMaterial* m = s->GetMaterialByReference(10);
    ASSERT_TRUE(m);
    EXPECT_STREQ(m->name.GetName(), "plank");
    EXPECT_STREQ(m->name.GetPrefix(), "wood");
    ASSERT_TRUE(m->texture);
    EXPECT_STREQ(m->texture->GetName(), "wood");
    EXPECT_EQ(m->lightingMode, 2);
    EXPECT_EQ(m->gouraud, 1);
    EXPECT_EQ(m->alpha, GT_ALPHA_BLEND);
    EXPECT_EQ(m->fog, 1);
    EXPECT_EQ(m->kind, 15);
    EXPECT_EQ(m->alphaValue, 0.5f);
    EXPECT_EQ(m->kindParams[1], 0.2f);

    EkMesh* mesh = s->GetMeshByReference(11);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(s->GetBlueprintByReference(11)->GetMesh(), mesh);
    ASSERT_EQ(mesh->GetNbPolygons(), 2);
    EXPECT_EQ(mesh->GetVampireMode(), EK_VAMPIRE_NOT_IN_PASS);
    EXPECT_EQ(mesh->GetPolygon(0)->material, m);
    ASSERT_TRUE(mesh->GetPolygon(0)->paint);
    EXPECT_EQ(mesh->GetPolygon(0)->paint->GetPaintType(), 4);
    EXPECT_EQ(mesh->GetPolygon(0)->mapping->u1, 1.0f);
    EXPECT_EQ(mesh->GetPolygon(1)->paint, nullptr); // paint type 2 gives none
    EXPECT_NEAR(mesh->GetRadius(), std::sqrt(8.0f), 1e-5f);

    EkNull* socket = s->GetBlueprintByReference(12)->GetNull();
    ASSERT_TRUE(socket);
    ASSERT_EQ(socket->userDataSize, 3);
    EXPECT_EQ(memcmp(socket->userData, "abc", 3), 0);

    // The object keeps the name the file gives it, not its mesh's; it sits
    // in the attic.
    EkObject* o = s->GetObjectByReference(20);
    ASSERT_TRUE(o);
    EXPECT_STREQ(o->name.GetName(), "whatever");
    EXPECT_EQ(o->room, attic);
    EXPECT_TRUE(o->isStatic);
    o->GetWorldRelation();
    EXPECT_TRUE(ektest::Near(o->world.pos, EkCoord3d(5, 0, 0)));
    // The BSP polygon finds polygon 1 of object 20.
    ASSERT_TRUE(attic->staticBsp && attic->staticBsp->root);
    EXPECT_EQ(attic->staticBsp->root->polys->polygon, o->GetPolygon(1));

    EkNull* sw = s->GetNullByName("switch1");
    ASSERT_TRUE(sw);
    EXPECT_EQ(sw->parent, o);
    EXPECT_EQ(sw->room, attic);
    // The checks below read a tag in the first 4 bytes, one string from offset 4 and another from
    // 132, which leaves 128 bytes for the first.
    ASSERT_GE(sw->userDataSize, 132);
    EXPECT_EQ(memcmp(sw->userData, "INS3", 4), 0);
    EXPECT_STREQ(sw->userData + 4, "IaLightSwitch");
    EXPECT_STREQ(sw->userData + 132, "1");
    sw->GetWorldRelation();
    EXPECT_TRUE(ektest::Near(sw->world.pos, EkCoord3d(6, 1, 1)));
    // Unknown room: the room loaded into; a template parent: no parent.
    EkNull* orphan = s->GetNullByName("orphan");
    EXPECT_EQ(orphan->room, t.world);
    EXPECT_EQ(orphan->parent, nullptr);

    EkLight* bulb = s->GetLightByReference(23);
    ASSERT_TRUE(bulb);
    EXPECT_EQ(bulb->room, attic);
    EXPECT_EQ(bulb->intensity, 0.75f);
    EXPECT_EQ(bulb->color.g, 0.5f);
    EXPECT_EQ(bulb->range, 8.0f);
    EXPECT_EQ(bulb->flareIntensity, 4.0f);
    EXPECT_EQ(bulb->outerCone, 0.6f);
    EXPECT_TRUE(bulb->paintsVertices);
    EXPECT_EQ(s->GetSrtNodeByReference(23), bulb);
}

namespace {

// `count` nulls, each but the first linked to a parent in a binary tree
// when `linked` is set; the same records without links otherwise.
std::vector<unsigned char> ManyNulls(int count, bool linked)
{
    Bytes b;
    b.Header().Begin(0x0001).Begin(0x4000);
    for (int i = 0; i < count; ++i) {
        // Node i hangs under node (i - 1) / 2, and references start at 100: i = 777 gives 388, so
        // parent reference 488. The first node gets 0, no parent. With 30,000 nodes this tree is
        // only 14 links deep, while a chain would break the limit of 256 levels.
        const int parent = linked && i ? 100 + (i - 1) / 2 : 0;
        b.Begin(0x4200).Name("n").I32(100 + i).I32(0).I32(parent).At(float(i), 0, 0).End();
    }
    b.End().End();
    return b.b;
}

} // namespace

TEST(EkSceneFileHandMade, ManyLinkedNodesLoadInTimeThatGrowsWithTheFile)
{
    // Resolving each parent link by walking every node made the links cost
    // the square of their number: 30,000 of them took several times as
    // long as the nodes themselves. Through an index they cost a fraction
    // of it. The same nodes without links are the yardstick, so the bound
    // does not depend on the machine.
    const int kNodes = 30000;
    scenetest::TempFolder dir;
    ASSERT_NE(dir.Write("plain.ekf", ManyNulls(kNodes, false)), "");
    ASSERT_NE(dir.Write("linked.ekf", ManyNulls(kNodes, true)), "");
    auto timed = [&](const char* file, TestWorld& t, std::unique_ptr<EkLoadedScene>& s) {
        const auto start = std::chrono::steady_clock::now();
        s.reset(t.world->LoadSceneEkf(dir.File(file).c_str(), nullptr, 0, nullptr));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    TestWorld plainWorld, linkedWorld;
    std::unique_ptr<EkLoadedScene> plain, s;
    const double plainSeconds = timed("plain.ekf", plainWorld, plain);
    const double linkedSeconds = timed("linked.ekf", linkedWorld, s);
    ASSERT_TRUE(plain && s);
    // The factor 2.5 leaves room for the work on the links, and the fixed quarter second keeps
    // timer noise from deciding the result when both loads are very short.
    EXPECT_LT(linkedSeconds, 2.5 * plainSeconds + 0.25) << "nodes alone took " << plainSeconds << " s";
    for (int i : {1, 2, 777, kNodes - 1}) {
        EkNull* n = s->GetNullByReference(100 + i);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->parent, s->GetNullByReference(100 + (i - 1) / 2)) << i;
        n->GetWorldRelation();
        EXPECT_TRUE(ektest::Near(n->world.pos, EkCoord3d(float(i), 0, 0))) << i;
    }
    EXPECT_EQ(s->GetNullByReference(100)->parent, nullptr);
}

TEST(EkSceneFileHandMade, EmptyAndForeignFiles)
{
    scenetest::TempFolder dir;
    // Only a material section.
    Bytes mat;
    mat.Header().Begin(0x0001).Begin(0x2000).Begin(0x2100).Name(nullptr).I32(5).End().End().End();
    ASSERT_NE(dir.Write("mat.ekf", mat.b), "");
    TestWorld t;
    std::unique_ptr<EkLoadedScene> s(t.world->LoadSceneEkf(dir.File("mat.ekf").c_str(), nullptr, 0, nullptr));
    ASSERT_TRUE(s);
    EXPECT_EQ(CountEntities(s->materials), 1);
    EXPECT_EQ(s->GetMaterialByReference(5)->name.GetName(), nullptr); // length 0: no string
    EXPECT_EQ(s->rooms, nullptr);
    EXPECT_EQ(s->meshes, nullptr);

    // Not a scene file or no root chunk: an empty index and one line.
    Bytes magic, root;
    // One file has other opening bytes, the other a proper header followed by 0x0002 where the
    // root chunk 0x0001 belongs. Neither is treated as damage: the load still returns an index,
    // though an empty one, where a damaged file gives null.
    magic.Raw("EkFg", 4).I32(int32_t(0x98092901u)).Begin(0x0001).End();
    root.Header().Begin(0x0002).End();
    for (auto* bytes : {&magic, &root}) {
        ASSERT_NE(dir.Write("foreign.ekf", bytes->b), "");
        ektest::LogCapture log;
        TestWorld w;
        std::unique_ptr<EkLoadedScene> e(w.world->LoadSceneEkf(dir.File("foreign.ekf").c_str(), nullptr, 0, nullptr));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->materials, nullptr);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

// Damaged files: each fails the load with one log line and leaves the
// world as it was.
TEST(EkSceneFileDamaged, FailsCleanlyAndLeavesNothingBehind)
{
    const std::vector<unsigned char> good = HandMadeScene();
    // Locates a field by its bytes, so the patches follow when the scene grows in front of it. The
    // first match counts; for 0x4210 that is the socket's chunk with its 3 bytes, not the
    // switch's.
    auto find = [&good](const std::vector<unsigned char>& pattern) {
        auto it = std::search(good.begin(), good.end(), pattern.begin(), pattern.end());
        EXPECT_NE(it, good.end());
        return size_t(it - good.begin());
    };
    // Little-endian bytes, as the format stores integers. Negative values are passed as two's
    // complement: 0xfffffffe is -2.
    auto le = [](uint32_t v) {
        return std::vector<unsigned char>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    // Offsets of a few fields of the hand-made file.
    const size_t userData = find({0x10, 0x42}) + 6;       // 0x4210 chunk body: its length
    // The length sits 4 bytes before the text and counts the closing zero, so "wood" has 5. The
    // first match is the material's prefix, the last string of its name chunk, and a length of 6
    // already overruns that chunk.
    const size_t wood = find({'w', 'o', 'o', 'd', 0}) - 4; // string length of "wood"
    const size_t firstCorner = find({0x20, 0x31}) + 6;     // 0x3120 body: corner 0
    struct Case {
        const char* what;
        const char* says; // part of the log line
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    // Overwrites in place and keeps the file's size, so the bytes around the patched field stay as
    // they were in the good file.
    auto patched = [&](const char* what, const char* says, size_t at, const std::vector<unsigned char>& with) {
        std::vector<unsigned char> b = good;
        std::copy(with.begin(), with.end(), b.begin() + long(at));
        cases.push_back(Case{what, says, b});
    };
    patched("user data longer than its chunk", "user data of 4 bytes", userData, le(4));
    patched("negative user data", "user data of -1 bytes", userData, le(0xffffffffu));
    patched("string longer than its chunk", "string of 6 bytes", wood, le(6));
    patched("negative string", "string of -2147483648", wood, le(0x80000000u));
    patched("corner beyond the vertices", "names vertex 4 of 4", firstCorner, le(4));
    patched("negative corner", "names vertex -2 of 4", firstCorner, le(0xfffffffeu));
    // 8 bytes of file header, 6 of root chunk header and 2 of id lead to the length of the room
    // section. The large value overruns the root. A length includes the chunk's own 6-byte header,
    // so 3 is too small even for an empty chunk.
    patched("chunk longer than its parent", "runs past", 8 + 6 + 2, le(0x7fffffff));
    patched("chunk shorter than its header", "shorter than its header", 8 + 6 + 2, le(3));
    // Dropping the last 40 bytes leaves the stored chunk lengths unchanged, so the root chunk now
    // claims more than the file holds.
    cases.push_back(Case{"cut short", "past the end of the file",
                         std::vector<unsigned char>(good.begin(), good.end() - 40)});
    {
        // A colour record with two floats where a paint reads three.
        Bytes b;
        b.Header().Begin(0x0001).Begin(0x3000).Begin(0x3100).Name("m").I32(1).U8(0).U8(0).I32(0).At(0, 0, 0);
        b.Begin(0x3110).Vec(0, 0, 0).End();
        b.Begin(0x3120).I32(0).I32(0).I32(0).I32(0).Begin(0xF090).I32(1);
        // Two floats make 8 bytes where a colour takes 12. The chunk's own length is correct, so
        // the damage shows only when the third float is read.
        b.Begin(0xF030).F32(1).F32(1).End().End().End();
        b.End().End().End();
        cases.push_back(Case{"field past its chunk", "runs past its chunk", b.b});
    }
    {
        Bytes b;
        b.Header().Begin(0x0001).Begin(0x4000).Begin(0x4200).Name("n").I32(1);
        b.End().End().End();
        cases.push_back(Case{"record ends early", "runs past its chunk", b.b});
    }
    {
        Bytes b;
        b.Header().Begin(0x0001).Begin(0x3000).Begin(0x3100).Name("m").I32(1).U8(0).U8(0).I32(0).At(0, 0, 0);
        // The chunk holds nothing but the count, so the count has to be checked against the bytes
        // that are left.
        b.Begin(0x4501).I32(1000000).End();
        b.End().End().End();
        cases.push_back(Case{"limb count without its references", "limb count 1000000", b.b});
    }
    {
        // A light whose flare the load made, then a damaged record.
        Bytes b;
        b.Header().Begin(0x0001).Begin(0x4000).Begin(0x4300).Name("l").I32(1).I32(0).I32(0).At(0, 0, 0);
        // The two texture names after the four numbers give the light a flare. The damaged null
        // comes later, so the failing load has to take back the flare too, which the lensFlares
        // check below covers.
        b.Begin(0x4320).F32(1).F32(1).F32(1).F32(1).Str("star").Str("flare").End().End();
        b.Begin(0x4200).Name("n").I32(2).End();
        b.End().End();
        cases.push_back(Case{"flare made before the damage", "runs past its chunk", b.b});
    }
    {
        // Each null the parent of the next, deeper than allowed.
        Bytes b;
        b.Header().Begin(0x0001).Begin(0x4000);
        // The first null gets parent 0, none, and becomes the top of a chain of 300, which is more
        // than the 256 levels allowed.
        for (int i = 1; i <= 300; ++i)
            b.Begin(0x4200).Name("n").I32(i).I32(0).I32(i - 1).At(0, 0, 0).End();
        b.End().End();
        cases.push_back(Case{"parents too deep", "node hierarchy deeper than 256", b.b});
    }
    {
        // Nested BSP nodes, each with a back child, deeper than allowed.
        Bytes b;
        b.Header().Begin(0x0001).Begin(0x1000).Begin(0x1100).Name("w").I32(1).Begin(0x1200);
        // 5000 is above the limit of 4096. In the first loop a 1 announces a child and the next
        // Begin nests it in the open chunk; the second loop closes the nodes from the inside out,
        // with 0 for no other child. The planes are left out, since the depth has to stop the load
        // before they would be read.
        const int depth = 5000;
        for (int i = 0; i < depth; ++i)
            b.Begin(0xF0C0).I32(1);
        for (int i = 0; i < depth; ++i)
            b.I32(0).End();
        b.End().End().End().End();
        cases.push_back(Case{"BSP nested too deep", "deeper than 4096", b.b});
    }

    scenetest::TempFolder dir;
    for (const Case& c : cases) {
        ASSERT_NE(dir.Write("bad.ekf", c.bytes), "");
        TestWorld t;
        EkRoom* room = t.world->CreateRoom();
        room->name.SetName("attic"); // reused by the file, then restored
        scenekit::PlaceNull(room, "resident", EkCoord3d(1, 2, 3));
        // Taken once the room and its null are in place, so the dump shows whether a failed load
        // changed or removed what was already there.
        const std::string before = DumpWorld(t.world);
        ektest::LogCapture log;
        EXPECT_EQ(t.world->LoadSceneEkf(dir.File("bad.ekf").c_str(), nullptr, 0, nullptr), nullptr) << c.what;
        // Fatal, because the next check reads the first line of the log.
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_NE(log.Lines()[0].find(c.says), std::string::npos) << c.what << ": " << log.Lines()[0];
        EXPECT_EQ(DumpWorld(t.world), before) << c.what;
        // The index of a failed load must not stay linked to the world, and neither may a flare
        // that the load made.
        EXPECT_EQ(t.world->loadedScenes, nullptr) << c.what;
        EXPECT_EQ(t.world->lensFlares, nullptr) << c.what;
    }
}

// Files the fuzzer found (tools/fuzz): each loads or fails, and a failed
// load leaves the world as it was, with either reader.
TEST(EkSceneFileDamaged, FuzzFindingsStayFixed)
{
    const std::string dir = std::string(VO_TEST_SOURCE_DIR) + "/fuzz";
    DIR* d = opendir(dir.c_str());
    ASSERT_TRUE(d);
    int files = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        ++files;
        const std::string path = dir + "/" + e->d_name;
        // Both readers get the same bytes, each with a fresh world. A load that succeeds is not
        // examined further: getting through it and through the teardown is the test.
        for (bool older : {false, true}) {
            TestWorld t;
            EkRoom* room = t.world->CreateRoom();
            room->name.SetName("attic");
            const std::string before = DumpWorld(t.world);
            ektest::LogCapture log;
            std::unique_ptr<EkLoadedScene> s(older ? t.world->LoadSceneL3d(path.c_str(), nullptr, 0x0005)
                                                   : t.world->LoadSceneEkf(path.c_str(), nullptr, 0, nullptr));
            if (!s) {
                EXPECT_EQ(DumpWorld(t.world), before) << e->d_name;
                EXPECT_EQ(t.world->lensFlares, nullptr) << e->d_name;
                // Unlike the damage cases above, a failure without a log line is accepted here.
                EXPECT_LE(log.Lines().size(), 1u) << e->d_name;
            }
        }
    }
    closedir(d);
    // Without this an empty folder would let the test pass although nothing was read.
    EXPECT_GT(files, 0);
}

TEST(EkSceneFileWrite, FailureKeepsTheOldFile)
{
    SavedFixture f;
    const std::vector<unsigned char> old = ektest::ReadAll(f.path);
    TestWorld t;
    scenekit::PlaceNull(t.world, "new", EkCoord3d());
    {
        // The temporary file cannot be made.
        const std::string temp = f.path + ".$$$";
        // The writer first fills a file with this suffix beside the target. A folder of the same
        // name keeps that file from being opened for writing.
        ASSERT_EQ(mkdir(temp.c_str(), 0777), 0);
        ektest::LogCapture log;
        EXPECT_EQ(t.world->SaveSceneEkf(f.path.c_str(), 0), 0);
        EXPECT_EQ(log.Lines().size(), 1u);
        rmdir(temp.c_str());
    }
    {
        // The disk is full.
        const std::string temp = f.path + ".$$$";
        // Opening the link succeeds, but writes to /dev/full fail for lack of space. With buffered
        // output the error may appear only at the flush, so the save has to heed errors up to that
        // point.
        ASSERT_EQ(symlink("/dev/full", temp.c_str()), 0);
        ektest::LogCapture log;
        EXPECT_EQ(t.world->SaveSceneEkf(f.path.c_str(), 0), 0);
        EXPECT_FALSE(log.Lines().empty());
        // access follows links and /dev/full exists, so a failure here means that the writer
        // removed the link. The unlink tidies up if it did not.
        EXPECT_NE(access(temp.c_str(), F_OK), 0);
        unlink(temp.c_str());
    }
    EXPECT_EQ(ektest::ReadAll(f.path), old);
    {
        ektest::LogCapture log;
        EXPECT_EQ(t.world->SaveSceneEkf(f.dir.File("no/such/folder/x.ekf").c_str(), 0), 0);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    EXPECT_EQ(t.world->SaveSceneEkf(f.path.c_str(), 0), 1);
    // Shows that the new world does produce different bytes; otherwise the equality after the
    // failed saves would prove nothing.
    EXPECT_NE(ektest::ReadAll(f.path), old);
}
