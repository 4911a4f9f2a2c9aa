/*
 * Builds small scene files in memory as nested chunks, writes them to a temporary folder, loads
 * them through a room and checks the materials, meshes and objects that come out. Begin opens a
 * chunk and End closes it, so the calls must balance and their nesting is the nesting of the file.
 * OlderFile supplies the well-formed scene, and Load turns bytes into an owned EkLoadedScene. The
 * last test feeds in damaged chunks and expects a null scene, one log line and a world left empty.
 */
#include "SceneDump.h"
#include "SceneFileTestUtil.h"

#include "ek/render/device/GtTexture.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/file/EkSceneFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace EkSceneFormat;
using scenetest::Bytes;
using scenetest::TestWorld;

namespace {

// A body that is only characters (names and texture names of the format).
Bytes& Text(Bytes& b, unsigned id, const char* text)
{
    // The + 1 makes the terminating zero part of the body: "stone" takes six bytes.
    return b.Begin(id).Raw(text, strlen(text) + 1).End();
}

// Material 7 "stone" (textured, coloured, half transparent) and a mesh
// "slab" of four vertices and two triangles with mapping and colours.
Bytes OlderFile(bool mappingFirst = false)
{
    // 0x1000 stays open throughout: the material part closes 0x3100 and 0x3000, the mesh part
    // 0x4100 and 0x4000, and the last End closes the root.
    Bytes b;
    b.Begin(0x1000);
    b.Begin(0x3000).Begin(0x3100);
    b.Begin(0x3110).I32(7).End();
    Text(b, 0x3130, "stone");
    b.Begin(0x3140).F32(0.5f).End();
    // The first three floats end up in baseColor and the last three in diffuseColor, hence the
    // expected baseColor.g 0.3 and diffuseColor.b 0.7.
    b.Begin(0x3150).F32(0.2f).F32(0.3f).F32(0.4f).F32(0.9f).F32(0.8f).F32(0.7f).End();
    b.Begin(0x3160).I32(2).End();
    Text(b, 0x8001, "stone_mat");
    b.End().End();
    b.Begin(0x4000).Begin(0x4100);
    Text(b, 0x8001, "slab");
    b.Begin(0x4120).F32(1).F32(2).F32(3).End();
    // Twelve floats, a pair for each corner of two triangles, with no count in front. The lambda
    // appends to b when it is called, which lets mappingFirst move the chunk ahead of vertices and
    // triangles.
    auto mapping = [&b] {
        b.Begin(0x4160);
        for (int t = 0; t < 2; ++t)
            b.F32(0).F32(0).F32(1).F32(0).F32(1).F32(1);
        b.End();
    };
    if (mappingFirst)
        mapping();
    b.Begin(0x4130).I32(4).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(1).F32(0).F32(1).F32(0).F32(0).F32(1).End();
    // After the count, a triangle is four integers: the material reference and three vertex
    // indices. Both use material 7, with corners 0, 2, 1 and 0, 3, 2.
    b.Begin(0x4150).I32(2).I32(7).I32(0).I32(2).I32(1).I32(7).I32(0).I32(3).I32(2).End();
    if (!mappingFirst)
        mapping();
    b.Begin(0x4170);
    for (int v = 0; v < 4; ++v)
        b.F32(1).F32(0.5f).F32(0.25f);
    b.End();
    b.End().End();
    b.End();
    return b;
}

// The caller owns the returned scene and must check it for null, which is a refused load. The file
// name is fixed, so calls that share a folder share the file. The target may also be the world
// itself.
std::unique_ptr<EkLoadedScene> Load(EkRoom* room, const scenetest::TempFolder& dir, const Bytes& b, int flags,
                                    GtTextureGroup* group = nullptr)
{
    EXPECT_NE(dir.Write("old.l3d", b.b), "");
    return std::unique_ptr<EkLoadedScene>(room->LoadScene(dir.File("old.l3d").c_str(), group, flags, nullptr));
}

} // namespace

TEST(EkL3dRead, MaterialsAndMeshes)
{
    scenetest::TempFolder dir;
    ASSERT_TRUE(scenetest::WriteTexture(dir.Path(), "stone"));
    scenetest::Textures tex(dir.Path());
    TestWorld t;
    EkRoom* room = t.world->CreateRoom();
    auto s = Load(room, dir, OlderFile(), kL3dPlaceObjects, &tex.group);
    ASSERT_TRUE(s);
    EkMaterial* m = s->GetMaterialByReference(7);
    ASSERT_TRUE(m);
    EXPECT_STREQ(m->name.GetName(), "stone_mat");
    ASSERT_TRUE(m->texture);
    EXPECT_STREQ(m->texture->GetName(), "stone");
    EXPECT_EQ(m->alphaValue, 0.5f);
    EXPECT_EQ(m->baseColor.g, 0.3f);
    EXPECT_EQ(m->diffuseColor.b, 0.7f);
    EXPECT_EQ(m->lightingMode, 2);
    EXPECT_EQ(m->gouraud, 1);

    EkMesh* mesh = s->GetMeshByName("slab");
    ASSERT_TRUE(mesh);
    // The mesh chunk carries no reference number, and a lookup by 0 finds it.
    EXPECT_EQ(s->GetMeshByReference(0), mesh);
    EXPECT_EQ(s->blueprints, nullptr); // no blueprint records
    EXPECT_EQ(mesh->GetNbVertices(), 4);
    ASSERT_EQ(mesh->GetNbPolygons(), 2);
    EXPECT_EQ(mesh->GetPolygon(1)->material, m);
    ASSERT_TRUE(mesh->GetPolygon(1)->mapping);
    EXPECT_EQ(mesh->GetPolygon(1)->mapping->u2, 1.0f);
    EXPECT_EQ(mesh->GetVertex(0)->color, nullptr); // colours only with flag 4
    // Called for its effect: world is read directly below and must be current by then.
    mesh->GetWorldRelation();
    EXPECT_TRUE(ektest::Near(mesh->world.pos, EkCoord3d(1, 2, 3)));
    EXPECT_EQ(mesh->GetType(), EK_MESH_NORMAL);

    EkObject* o = s->GetObjectByName("slab");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->room, room);
    EXPECT_EQ(o->GetMesh(), mesh);
}

TEST(EkL3dRead, FlagsChunkOrderAndMerging)
{
    scenetest::TempFolder dir;
    {
        TestWorld t;
        auto s = Load(t.world, dir, OlderFile(), kL3dVertexColours | kL3dBackdrop | kL3dPortal, nullptr);
        ASSERT_TRUE(s);
        EkMaterial* m = s->GetMaterialByReference(7);
        EXPECT_EQ(m->texture, nullptr); // no group: the name is ignored
        EXPECT_EQ(m->baseColor.r, 0.0f); // flag 4 blackens the base colour
        EkMesh* mesh = s->GetMeshByName("slab");
        ASSERT_TRUE(mesh->GetVertex(2)->color);
        EXPECT_EQ(mesh->GetVertex(2)->color->g, 0.5f);
        EXPECT_TRUE(mesh->backdrop);
        EXPECT_TRUE(mesh->portal);
        EXPECT_EQ(s->objects, nullptr); // objects only with flag 1
    }
    {
        // A mapping chunk before the triangles maps nothing.
        TestWorld t;
        auto s = Load(t.world, dir, OlderFile(true), 0);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->GetMeshByName("slab")->GetPolygon(0)->mapping, nullptr);
    }
    // Blending and shading in either order.
    struct Case {
        std::vector<std::pair<unsigned, int32_t>> chunks;
        int lighting;
        int gouraud;
        GT_ALPHA alpha;
        bool envMap;
    };
    // In the first two rows the later chunk decides the lighting: 0x3180 then 0x3160, both with 2,
    // ends at lighting 2, the reverse order at 0. Additive blending and gouraud come out the same
    // either way.
    const Case cases[] = {
        {{{0x3180, 2}, {0x3160, 2}}, 2, 1, GT_ALPHA_ADD, false},
        {{{0x3160, 2}, {0x3180, 2}}, 0, 1, GT_ALPHA_ADD, false},
        {{{0x3160, 1}, {0x3180, 5}}, 0, 0, GT_ALPHA_BLEND, false},
        {{{0x3160, 9}, {0x3180, 1}}, 0, 1, GT_ALPHA_BLEND, false},
        {{{0x3160, 3}, {0x3180, 7}}, 1, 1, GT_ALPHA_NONE, false},
        {{{0x3170, 3}}, 0, 0, GT_ALPHA_NONE, true},
    };
    ASSERT_TRUE(scenetest::WriteTexture(dir.Path(), "env"));
    scenetest::Textures tex(dir.Path());
    for (const Case& c : cases) {
        Bytes b;
        b.Begin(0x1000).Begin(0x3000).Begin(0x3100);
        // The name is the same in each case, but with 0x3170 the texture lands in envMap and
        // texture stays null, so the last two checks are opposites.
        Text(b, 0x3130, "env");
        for (const auto& chunk : c.chunks)
            b.Begin(chunk.first).I32(chunk.second).End();
        b.End().End().End();
        TestWorld t;
        auto s = Load(t.world, dir, b, 0, &tex.group);
        ASSERT_TRUE(s);
        EkMaterial* m = s->GetMaterialByReference(0);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->lightingMode, c.lighting);
        EXPECT_EQ(m->gouraud, c.gouraud);
        EXPECT_EQ(m->alpha, c.alpha);
        EXPECT_EQ(m->envMap != nullptr, c.envMap);
        EXPECT_EQ(m->texture != nullptr, !c.envMap);
    }
    {
        // Two equal materials merge with flag 8.
        Bytes b;
        b.Begin(0x1000).Begin(0x3000);
        // The two differ only in their references, 1 and 2, which does not keep them from merging.
        for (int i = 1; i <= 2; ++i)
            b.Begin(0x3100).Begin(0x3110).I32(i).End().Begin(0x3140).F32(0.25f).End().End();
        b.End().End();
        TestWorld t;
        auto s = Load(t.world, dir, b, kOptimizeMaterials);
        ASSERT_TRUE(s);
        EXPECT_EQ(t.world->GetNextMaterial(t.world->GetNextMaterial(nullptr)), nullptr);
    }
}

TEST(EkL3dRead, ForeignAndDamagedFiles)
{
    scenetest::TempFolder dir;
    {
        Bytes b;
        b.Begin(0x2000).End();
        TestWorld t;
        auto s = Load(t.world, dir, b, 0);
        ASSERT_TRUE(s); // not an older scene: an empty index
        EXPECT_EQ(s->materials, nullptr);
    }
    struct Case {
        const char* what;
        const char* says;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Wraps what body writes in 0x1000, 0x4000 and 0x4100, so a case spells out just the chunks it
    // is about.
    auto mesh = [](std::function<void(Bytes&)> body) {
        Bytes b;
        b.Begin(0x1000).Begin(0x4000).Begin(0x4100);
        body(b);
        b.End().End().End();
        return b;
    };
    // Three vertices need nine floats; the chunk holds three.
    cases.push_back({"vertex count past the chunk", "do not fit",
                     mesh([](Bytes& b) { b.Begin(0x4130).I32(3).F32(0).F32(0).F32(0).End(); })});
    cases.push_back({"negative triangle count", "do not fit", mesh([](Bytes& b) { b.Begin(0x4150).I32(-1).End(); })});
    // The triangle chunk reads as count 1, material 0, corners 0, 0, 5. With one vertex, 0 is the
    // highest valid index.
    cases.push_back({"corner beyond the vertices", "names vertex 5", mesh([](Bytes& b) {
                         b.Begin(0x4130).I32(1).F32(0).F32(0).F32(0).End();
                         b.Begin(0x4150).I32(1).I32(0).I32(0).I32(0).I32(5).End();
                     })});
    // One triangle needs six mapping floats and gets one.
    cases.push_back({"mapping of fewer triangles", "mapping of 1", mesh([](Bytes& b) {
                         b.Begin(0x4130).I32(1).F32(0).F32(0).F32(0).End();
                         b.Begin(0x4150).I32(1).I32(0).I32(0).I32(0).I32(0).End();
                         b.Begin(0x4160).F32(0).End();
                     })});
    {
        Bytes b;
        b.Begin(0x1000).Begin(0x3000).Begin(0x3100).Begin(0x8001);
        std::string longName(2000, 'x');
        b.Raw(longName.data(), longName.size()).End().End().End().End();
        cases.push_back({"name too long", "name of 2000 bytes", b});
    }
    // Each case has its own world, folder and log capture, so the line count and the empty lists
    // speak for that case alone. The capture must exist before Load runs.
    for (const Case& c : cases) {
        TestWorld t;
        scenetest::TempFolder d;
        ektest::LogCapture log;
        EXPECT_EQ(Load(t.world, d, c.bytes, kL3dPlaceObjects), nullptr) << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_NE(log.Lines()[0].find(c.says), std::string::npos) << c.what << ": " << log.Lines()[0];
        // Objects were asked for by the flag, yet a refused file leaves no material, blueprint or
        // object in the world.
        EXPECT_EQ(t.world->GetNextMaterial(nullptr), nullptr) << c.what;
        EXPECT_EQ(t.world->GetNextBlueprint(nullptr), nullptr) << c.what;
        EXPECT_EQ(t.world->objects, nullptr) << c.what;
    }
    TestWorld t;
    EXPECT_EQ(t.world->LoadSceneL3d(dir.File("missing.l3d").c_str(), nullptr, 0), nullptr);
}
