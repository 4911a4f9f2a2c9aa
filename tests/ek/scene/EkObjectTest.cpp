#include "ek/TestWorld.h"
#include "ek/collision/EkBspTree.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/nodes/EkCustomObject.h"
#include "ek/scene/file/EkLoadedObject.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkObjVertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using ektest::TestWorld;
using ektest::TriSoup;

namespace {
TriSoup OneTriangle(float x = 0)
{
    TriSoup s;
    s.Tri(EkCoord3d(x, 0, 0), EkCoord3d(x + 1, 0, 0), EkCoord3d(x, 1, 0), EkCoord3d(0, 0, 1));
    return s;
}
} // namespace

TEST(EkObject, SetMeshRefusalsAndLitBuffers)
{
    TestWorld tw;
    EkObject o;
    EXPECT_EQ(o.SetMesh(nullptr), 0);
    EkMesh building;
    EXPECT_EQ(o.SetMesh(&building), 0);

    EkMaterial gouraudProto;
    gouraudProto.lightingMode = 1;
    gouraudProto.gouraud = 1;
    EkMaterial* gouraud = gouraudProto.AddToWorld(tw.world);
    EkMaterial flatProto;
    flatProto.lightingMode = 2;
    EkMaterial* flat = flatProto.AddToWorld(tw.world);
    TriSoup s = OneTriangle();
    s.Tri(EkCoord3d(5, 0, 0), EkCoord3d(6, 0, 0), EkCoord3d(5, 1, 0), EkCoord3d(0, 0, 1));
    EkMesh proto;
    for (auto& v : s.verts) {
        EkVertex x(v.x, v.y, v.z);
        proto.AddVertex(x);
    }
    EkPolygon p0(0, 1, 2, gouraud), p1(3, 4, 5, flat);
    proto.AddPolygon(p0);
    proto.AddPolygon(p1);
    EkMesh* mesh = proto.AddToWorld(tw.world);
    mesh->visible = false;

    EXPECT_EQ(o.SetMesh(mesh), 1);
    EXPECT_EQ(o.SetMesh(mesh), 0); // the first mesh stays
    EXPECT_FALSE(o.visible);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(o.GetVertex(i)->light, nullptr);
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(o.GetVertex(i)->light, nullptr);
    EXPECT_EQ(o.GetPolygon(0)->light, nullptr);
    EXPECT_NE(o.GetPolygon(1)->light, nullptr);
    EXPECT_EQ(o.GetPolygon(2), nullptr);
}

TEST(EkObject, AddToRoomMovesEverythingAndLeavesAnEmptySource)
{
    TestWorld tw;
    EkRoom* room = tw.world->CreateRoom();
    EkMesh* mesh = tw.Mesh(OneTriangle(), "tri");
    EkObject o;
    ASSERT_EQ(o.SetMesh(mesh), 1);
    o.localPos = EkCoord3d(1, 2, 3);
    o.SetObjectID(77, false);
    EkObject* placed = o.AddToRoom(room);
    EXPECT_NE(placed, &o);
    EXPECT_EQ(o.GetMesh(), nullptr);
    EXPECT_EQ(o.name.GetName(), nullptr);
    EXPECT_EQ(o.GetRoom(), nullptr);
    EXPECT_EQ(placed->GetRoom(), room);
    EXPECT_EQ(room->GetNextObject(nullptr), placed);
    EXPECT_EQ(room->GetNextObject(placed), nullptr);
    EXPECT_EQ(mesh->instances, placed);
    EXPECT_EQ(placed->GetPolygon(0)->GetOwnerObject(), placed);
    EXPECT_STREQ(placed->name.GetName(), "tri");
    EXPECT_EQ(placed->objectId, 77u);
    EXPECT_EQ(tw.world->GetObjectByName("TRI", nullptr), placed);
    EXPECT_EQ(tw.world->GetNextGlobalObject(nullptr), placed);
    EXPECT_EQ(tw.world->GetNextGlobalObject(placed), nullptr);

    // Deleting the mesh leaves the object in its room without geometry.
    mesh->GetBlueprint()->Delete();
    EXPECT_EQ(placed->GetMesh(), nullptr);
    EXPECT_EQ(placed->GetPolygon(0), nullptr);
    EXPECT_EQ(room->GetNextObject(nullptr), placed);
}

TEST(EkObject, PortalsTypesAndLists)
{
    TestWorld tw;
    EkRoom* a = tw.world->CreateRoom();
    EkRoom* b = tw.world->CreateRoom();
    EkObject* p = tw.PlacePortal(tw.PortalMesh(1, 1), a, b, EkCoord3d(), false, EK_PORTAL_MIRROR);
    EXPECT_EQ(a->GetNextPortal(nullptr), p);
    EXPECT_EQ(a->GetNextObject(nullptr), nullptr);
    EXPECT_EQ(p->GetPortalType(), EK_PORTAL_MIRROR);
    EXPECT_EQ(p->GetPolygon(0)->GetPortalType(), EK_PORTAL_MIRROR);
    EXPECT_EQ(p->GetPolygon(1)->GetPortalRoom(), b);
    EXPECT_EQ(p->GetPolygon(0)->GetMeshType(), EK_MESH_PORTAL);
    EXPECT_EQ(tw.world->GetNextGlobalPortal(nullptr), p);

    // A portal type on a mesh that is no portal reads -1.
    EkObject* plain = tw.Place(tw.Mesh(OneTriangle()), a, EkCoord3d());
    plain->SetPortalType(EK_PORTAL_MIRROR);
    EXPECT_EQ(plain->GetPortalType(), EK_PORTAL_NONE);
}

TEST(EkObject, VisibilityTintXRayAndIdsFollowTheirFlags)
{
    TestWorld tw;
    EkRoom* room = tw.world->CreateRoom();
    EkMesh* mesh = tw.Mesh(OneTriangle());
    EkObject* parent = tw.Place(mesh, room, EkCoord3d());
    EkObject* child = tw.Place(mesh, room, EkCoord3d());
    child->SetParent(parent);

    parent->Hide(true); // noDescend is set: the parent only
    EXPECT_FALSE(parent->visible);
    EXPECT_TRUE(child->visible);
    parent->noDescend = false;
    parent->Hide(true);
    EXPECT_FALSE(child->visible);
    EXPECT_FALSE(child->GetPolygon(0)->GetObjectVisible());
    parent->Unhide(true);
    EXPECT_TRUE(child->visible);

    parent->noDescend = true;
    parent->SetObjectID(5, true); // children whatever their no-descend flag
    EXPECT_EQ(child->objectId, 5u);

    EkColorFltA ghost(1, 0, 0, 0);
    parent->SetXRay(ghost, true);
    EXPECT_FALSE(child->xRayOn);
    EXPECT_EQ(child->xRayColor.r, 1.0f);
    EkColorFltA tint(0, 0, 0, 0);
    child->SetColor(tint, false);
    EXPECT_TRUE(child->tintSet); // cannot be undone
}

TEST(EkObject, CalcBoxSpansTheWorldVertices)
{
    TestWorld tw;
    EkRoom* room = tw.world->CreateRoom();
    TriSoup s;
    s.Tri(EkCoord3d(1, 0, 0), EkCoord3d(2, 0, 0), EkCoord3d(1, 1, 0), EkCoord3d(0, 0, 1));
    EkObject* o = tw.Place(tw.Mesh(s), room, EkCoord3d(0, 0, 4));
    EkCoord3d half, centre;
    o->CalcBox(half, centre, true);
    EXPECT_TRUE(ektest::NearVec(centre, EkCoord3d(1.5f, 0.5f, 4)));
    EXPECT_TRUE(ektest::NearVec(half, EkCoord3d(0.5f, 0.5f, 0)));
}

TEST(EkObject, BlueprintInstanceGetsItsLimbs)
{
    TestWorld tw;
    EkRoom* room = tw.world->CreateRoom();
    EkMesh* mesh = tw.Mesh(OneTriangle(), "plane");
    EkNull* limbTemplate = new EkNull;
    limbTemplate->name.SetName("prop");
    limbTemplate->SetParent(mesh);
    mesh->noDescend = false;
    limbTemplate->MakeBlueprint(tw.world);
    EXPECT_EQ(mesh->AddLimb(limbTemplate), 1);

    EkNamedSrtNode* inst = mesh->GetBlueprint()->MakeInstance(room, true);
    ASSERT_NE(inst, nullptr);
    ASSERT_TRUE(inst->IsObject());
    EkObject* o = static_cast<EkObject*>(inst);
    ASSERT_EQ(o->limbCount, 1);
    EXPECT_NE(o->limbs[0], limbTemplate);
    EXPECT_STREQ(o->limbs[0]->name.GetName(), "prop");
    EXPECT_EQ(o->limbs[0]->parent, o);
    EXPECT_EQ(o->GetLimb(1), o->limbs[0]);
}

TEST(EkObject, DuplicatedTreesTearDownCleanly)
{
    // Under the sanitizers: every clone mesh, duplicate and limb table is
    // owned by someone and freed with the world.
    TestWorld tw;
    EkRoom* room = tw.world->CreateRoom();
    EkMesh* mesh = tw.Mesh(OneTriangle(), "body");
    EkObject* src = tw.Place(mesh, room, EkCoord3d(2, 0, 0), false, "body");
    EkObject* wing = tw.Place(mesh, room, EkCoord3d(0, 1, 0), false, "wing");
    wing->SetParent(src);
    EkNull proto;
    proto.name.SetName("gun");
    EkNull* gun = proto.AddToRoom(room);
    gun->SetParent(wing);
    EXPECT_EQ(src->AddLimb(gun), 1);
    src->CreateDynamicBsp(true);
    EXPECT_NE(src->GetDynamicBsp(), nullptr);

    EkSrtNode* d = src->Duplicate(nullptr, true, "_2");
    ASSERT_NE(d, nullptr);
    EkObject* dup = static_cast<EkObject*>(d);
    EXPECT_STREQ(dup->name.GetName(), "body_2");
    EXPECT_STREQ(dup->GetMesh()->name.GetName(), "body_2");
    EXPECT_NE(dup->GetMesh(), mesh);
    EXPECT_NE(dup->GetMesh()->GetBlueprint(), nullptr); // owned by the world
    EXPECT_NE(dup->GetDynamicBsp(), nullptr);
    EXPECT_NE(dup->GetDynamicBsp(), src->GetDynamicBsp());
    EXPECT_EQ(dup->GetRoom(), room);
    EXPECT_TRUE(ektest::NearVec(dup->localPos, EkCoord3d(2, 0, 0)));
    ASSERT_EQ(dup->limbCount, 1);
    EXPECT_STREQ(dup->limbs[0]->name.GetName(), "gun_2");
    EXPECT_NE(dup->limbs[0], gun);

    // Without children the copy has no limbs.
    EkObject* lone = static_cast<EkObject*>(src->Duplicate(nullptr, false, nullptr));
    EXPECT_EQ(lone->limbCount, 0);
    EXPECT_EQ(lone->firstChild, nullptr);
    delete lone;
    // The rest goes with the world.
}

TEST(EkObject, ADuplicateSharingTheMeshLeavesTheMeshName)
{
    // No room and a mesh of no world: the copy can only share the mesh.
    EkMesh mesh;
    for (const EkCoord3d& c : {EkCoord3d(0, 0, 0), EkCoord3d(1, 0, 0), EkCoord3d(0, 1, 0)}) {
        EkVertex v(c.x, c.y, c.z);
        mesh.AddVertex(v);
    }
    EkPolygon p(0, 1, 2, nullptr);
    mesh.AddPolygon(p);
    mesh.SetBuildState(false);
    mesh.name.SetName("body");
    EkObject src;
    ASSERT_EQ(src.SetMesh(&mesh), 1);

    std::unique_ptr<EkSrtNode> copy(src.Duplicate(nullptr, false, "_2"));
    EkObject* dup = static_cast<EkObject*>(copy.get());
    EXPECT_EQ(dup->GetMesh(), &mesh);
    EXPECT_STREQ(dup->name.GetName(), "body_2");
    EXPECT_STREQ(mesh.name.GetName(), "body");
}

namespace {
class Marker : public EkCustomObject {
public:
    int Prepare(EkCamera*, EkScreenClip*) override { return 1; }
    void PostSort(void*) override {}
};
} // namespace

TEST(EkObject, CustomObjectsAndLoadedRecordsFollowTheirThings)
{
    TestWorld tw;
    EkRoom* a = tw.world->CreateRoom();
    EkRoom* b = tw.world->CreateRoom();
    Marker* m = new Marker;
    m->AddToRoom(a);
    EXPECT_EQ(a->customObjects, m);
    m->AddToRoom(b);
    EXPECT_EQ(a->customObjects, nullptr);
    EXPECT_EQ(b->customObjects, m);

    EkLoadedScene* scene = new EkLoadedScene(tw.world, "x.ekf");
    EkObject o;
    o.SetMesh(tw.Mesh(OneTriangle()));
    o.name.SetName("lamp");
    o.CreateLoadedEntity(scene, 3);
    EkObject* placed = o.AddToRoom(a);
    EXPECT_EQ(scene->GetSrtNodeByName("lamp"), placed);
    EXPECT_EQ(scene->GetSrtNodeByReference(3), placed);
    delete placed;
    EXPECT_EQ(scene->GetSrtNodeByName("lamp"), nullptr);
    delete scene;
    // The marker goes with room b.
}

TEST(EkObject, InstanceRecordsFollowTheMeshWhateverItsSize)
{
    // One triangle, a box, and a strip of many triangles: each record
    // stands for its own mesh vertex or polygon, keeps its place through
    // the move into a room, and goes with the object (the sanitizers see
    // any record freed twice or left behind).
    for (int triangles : {1, 12, 300}) {
        TestWorld tw;
        EkRoom* room = tw.world->CreateRoom();
        TriSoup s;
        for (int i = 0; i < triangles; ++i)
            s.Tri(EkCoord3d(float(i), 0, 0), EkCoord3d(float(i) + 1, 0, 0), EkCoord3d(float(i), 1, 0),
                  EkCoord3d(0, 0, 1));
        EkMesh* mesh = tw.Mesh(s, "strip");
        EkObject o;
        ASSERT_EQ(o.SetMesh(mesh), 1);
        std::vector<EkObjVertex*> vertices;
        std::vector<EkObjPolygon*> polygons;
        for (int i = 0; i < mesh->vertexCount; ++i)
            vertices.push_back(o.GetVertex(i));
        for (int i = 0; i < mesh->polygonCount; ++i)
            polygons.push_back(o.GetPolygon(i));
        EkObject* placed = o.AddToRoom(room);
        ASSERT_EQ(mesh->polygonCount, triangles) << triangles;
        for (int i = 0; i < mesh->vertexCount; ++i) {
            ASSERT_EQ(placed->GetVertex(i), vertices[size_t(i)]) << triangles << " vertex " << i;
            EXPECT_EQ(placed->GetVertex(i)->index, i) << triangles;
        }
        for (int i = 0; i < mesh->polygonCount; ++i) {
            ASSERT_EQ(placed->GetPolygon(i), polygons[size_t(i)]) << triangles << " polygon " << i;
            EXPECT_EQ(placed->GetPolygon(i)->GetMeshPoly(), mesh->polygonArray[i]) << triangles;
            EXPECT_EQ(placed->GetPolygon(i)->GetOwnerObject(), placed) << triangles;
        }
        EXPECT_EQ(placed->GetVertex(mesh->vertexCount), nullptr);
        EXPECT_EQ(placed->GetPolygon(mesh->polygonCount), nullptr);
        // A copy has records of its own.
        EkObject* copy = static_cast<EkObject*>(placed->Duplicate(nullptr, false, nullptr));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->GetPolygon(0), placed->GetPolygon(0));
        EXPECT_EQ(copy->GetPolygon(0)->GetOwnerObject(), copy);
        delete copy;
        delete placed;
    }
}

namespace {
enum class Shade { kUnlit, kFlat, kGouraud, kEnvUnlit, kEnvGouraud };

// A strip of triangles over shared corners (triangle i has corners i, i + 1,
// i + 2) with the given shadings in turn.
struct ShadeCase {
    const char* name;
    std::vector<Shade> triangles;
};
} // namespace

TEST(EkObject, LitAndEnvironmentRecordsMatchTheRuleAndAreFreedOnce)
{
    // Never drawn: SetMesh only asks whether a material has an environment map.
    alignas(16) unsigned char envTexture[16] = {};
    const std::vector<ShadeCase> cases = {
        {"unlit only", {Shade::kUnlit, Shade::kUnlit}},
        {"gouraud sharing corners", {Shade::kGouraud, Shade::kGouraud, Shade::kGouraud}},
        {"flat then unlit", {Shade::kFlat, Shade::kUnlit}},
        {"flat next to gouraud", {Shade::kFlat, Shade::kGouraud, Shade::kFlat}},
        {"environment only", {Shade::kEnvUnlit, Shade::kUnlit}},
        {"environment and gouraud", {Shade::kEnvGouraud, Shade::kGouraud, Shade::kEnvUnlit, Shade::kFlat}},
        {"long gouraud strip", std::vector<Shade>(300, Shade::kEnvGouraud)},
    };
    for (const ShadeCase& c : cases) {
        TestWorld tw;
        EkRoom* room = tw.world->CreateRoom();
        auto material = [&](int lightingMode, bool gouraud, bool env) {
            EkMaterial proto;
            proto.lightingMode = lightingMode;
            proto.gouraud = gouraud ? 1 : 0;
            EkMaterial* m = proto.AddToWorld(tw.world);
            m->envMap = env ? reinterpret_cast<GtTexture*>(envTexture) : nullptr;
            return m;
        };
        EkMaterial* byShade[] = {material(0, false, false), material(2, false, false), material(1, true, false),
                                 material(0, false, true), material(1, true, true)};
        const int nt = int(c.triangles.size()), nv = nt + 2;
        EkMesh proto;
        for (int i = 0; i < nv; ++i) {
            EkVertex v(float(i), float(i % 2), 0.0f);
            proto.AddVertex(v);
        }
        for (int i = 0; i < nt; ++i) {
            EkPolygon p(i, i + 1, i + 2, byShade[int(c.triangles[size_t(i)])]);
            proto.AddPolygon(p);
        }
        EkMesh* mesh = proto.AddToWorld(tw.world);
        ASSERT_NE(mesh, nullptr) << c.name;

        // The plain rule: a corner of a gouraud-lit polygon has a lit colour,
        // a corner of an environment-mapped one environment coordinates, a
        // flat-lit polygon a lit colour of its own.
        std::vector<bool> vertexLit(size_t(nv), false), vertexEnv(size_t(nv), false), polygonLit(size_t(nt), false);
        for (int i = 0; i < nt; ++i) {
            const Shade s = c.triangles[size_t(i)];
            for (int k = 0; k < 3; ++k) {
                vertexLit[size_t(i + k)] = vertexLit[size_t(i + k)] || s == Shade::kGouraud || s == Shade::kEnvGouraud;
                vertexEnv[size_t(i + k)] = vertexEnv[size_t(i + k)] || s == Shade::kEnvUnlit || s == Shade::kEnvGouraud;
            }
            polygonLit[size_t(i)] = s == Shade::kFlat;
        }

        EkObject o;
        ASSERT_EQ(o.SetMesh(mesh), 1) << c.name;
        std::vector<const void*> seen;
        for (int i = 0; i < nv; ++i) {
            EkObjVertex* v = o.GetVertex(i);
            EXPECT_EQ(v->light != nullptr, vertexLit[size_t(i)]) << c.name << " vertex " << i;
            EXPECT_EQ(v->env != nullptr, vertexEnv[size_t(i)]) << c.name << " vertex " << i;
            if (v->light) {
                *v->light = EkColorFlt(float(i), 0.5f, 0.25f); // every one writable, none overlapping
                seen.push_back(v->light);
            }
            if (v->env) {
                v->env->x = float(i);
                seen.push_back(v->env);
            }
        }
        for (int i = 0; i < nt; ++i) {
            EkObjPolygon* p = o.GetPolygon(i);
            EXPECT_EQ(p->light != nullptr, polygonLit[size_t(i)]) << c.name << " polygon " << i;
            if (p->light) {
                *p->light = EkColorFlt(-float(i), 0.0f, 0.0f);
                seen.push_back(p->light);
            }
        }
        std::vector<const void*> distinct = seen;
        std::sort(distinct.begin(), distinct.end(), std::less<const void*>());
        EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << c.name << ": a record shared";

        // The records keep their blocks through the move into a room.
        EkObject* placed = o.AddToRoom(room);
        for (int i = 0; i < nv; ++i) {
            if (placed->GetVertex(i)->light) {
                EXPECT_EQ(placed->GetVertex(i)->light->r, float(i)) << c.name << " vertex " << i;
            }
            if (placed->GetVertex(i)->env) {
                EXPECT_EQ(placed->GetVertex(i)->env->x, float(i)) << c.name << " vertex " << i;
            }
        }
        // The renderer gives any record it lights later a block of its own,
        // which the record frees (the sanitizers see a leak or a double free).
        for (int i = 0; i < nv; ++i)
            if (!placed->GetVertex(i)->light)
                placed->GetVertex(i)->light = new EkColorFlt;
        for (int i = 0; i < nt; ++i)
            if (!placed->GetPolygon(i)->light)
                placed->GetPolygon(i)->light = new EkColorFlt;

        // A copy has blocks of its own.
        EkObject* copy = static_cast<EkObject*>(placed->Duplicate(nullptr, false, nullptr));
        ASSERT_NE(copy, nullptr) << c.name;
        for (int i = 0; i < nv; ++i) {
            if (copy->GetVertex(i)->light) {
                EXPECT_NE(copy->GetVertex(i)->light, placed->GetVertex(i)->light) << c.name << " vertex " << i;
            }
        }
        delete copy;
        // Deleting the mesh drops the records while the object stays.
        mesh->GetBlueprint()->Delete();
        EXPECT_EQ(placed->GetVertex(0), nullptr) << c.name;
        delete placed;
    }
}

namespace {
// Every node of the subtree under root, root included, by the plain walk.
void Subtree(EkSrtNode* root, std::vector<EkSrtNode*>& out)
{
    out.push_back(root);
    for (EkSrtNode* c = root->firstChild; c; c = c->nextSibling)
        Subtree(c, out);
}

bool Below(EkSrtNode* node, EkSrtNode* root)
{
    for (EkSrtNode* n = node; n; n = n->parent)
        if (n == root)
            return true;
    return false;
}
} // namespace

TEST(EkObject, ASubtreeCollisionSwitchReachesEveryObjectBelowWhateverTheTreeBecame)
{
    // Objects and plain nodes are made, moved, dropped and switched one by
    // one in a fixed random order; after every step a switch of a whole
    // subtree must reach exactly the objects the plain walk finds below it,
    // however deep and however recently they came.
    std::mt19937 random(1234);
    std::vector<EkSrtNode*> nodes;
    auto pick = [&]() { return nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(random)]; };
    auto make = [&](EkSrtNode* under) {
        EkSrtNode* n = random() % 2 ? static_cast<EkSrtNode*>(new EkObject) : new EkNull;
        if (under)
            n->SetParent(under);
        nodes.push_back(n);
    };
    // The edges first: a lone object, an object deep below plain nodes, plain
    // nodes without any object.
    make(nullptr);
    for (int i = 0; i < 24; ++i)
        make(nodes.empty() || random() % 4 == 0 ? nullptr : pick());
    EkNull* top = new EkNull;
    EkNull* middle = new EkNull;
    middle->SetParent(top);
    EkObject* deep = new EkObject;
    deep->SetParent(middle);
    EkNull* bare = new EkNull;
    bare->SetParent(top);
    nodes.insert(nodes.end(), {top, middle, deep, bare});

    for (int step = 0; step < 2000; ++step) {
        const unsigned op = random() % 6;
        if (op == 0 && nodes.size() < 80) {
            make(random() % 3 == 0 ? nullptr : pick());
        } else if (op == 1) {
            // A new parent (never one from the node's own subtree).
            EkSrtNode* n = pick();
            EkSrtNode* p = random() % 4 == 0 ? nullptr : pick();
            if (!p || !Below(p, n))
                n->SetParent(p);
        } else if (op == 2 && nodes.size() > 4) {
            // Dropping a node hands its children to its parent.
            EkSrtNode* n = pick();
            nodes.erase(std::find(nodes.begin(), nodes.end(), n));
            delete n;
        } else if (op == 3) {
            // One object switched alone.
            EkSrtNode* n = pick();
            if (random() % 2)
                n->DisableDynamicBsp(false);
            else
                n->EnableDynamicBsp(false);
        } else {
            EkSrtNode* root = pick();
            const bool on = random() % 2 == 0;
            std::vector<bool> before;
            for (EkSrtNode* n : nodes) {
                auto* o = dynamic_cast<EkObject*>(n);
                before.push_back(o && o->dynamicBspEnabled);
            }
            if (on)
                root->EnableDynamicBsp(true);
            else
                root->DisableDynamicBsp(true);
            std::vector<EkSrtNode*> below;
            Subtree(root, below);
            for (size_t i = 0; i < nodes.size(); ++i) {
                auto* o = dynamic_cast<EkObject*>(nodes[i]);
                if (!o)
                    continue;
                const bool inside = std::find(below.begin(), below.end(), o) != below.end();
                ASSERT_EQ(o->dynamicBspEnabled, inside ? on : bool(before[i])) << "step " << step << " node " << i;
            }
        }
    }
    for (EkSrtNode* n : nodes)
        n->SetParent(nullptr);
    for (EkSrtNode* n : nodes)
        delete n;
}

TEST(EkObject, ASubtreeSwitchAfterTheTreeChangedReachesTheObjectsBelowItNow)
{
    // The tree a vehicle switches: a root object, plain limb nodes, an
    // object below a limb. It is switched once, so that whatever it learnt
    // of its subtree is there to go stale; then one change each, and the
    // next switch must reach the objects below it now, the new ones
    // included and the gone ones left alone.
    struct Tree {
        EkObject root;
        EkNull limb;
        EkNull deepLimb;
        EkObject onLimb;
        EkNull elsewhere;
        EkObject outside;
        Tree()
        {
            limb.SetParent(&root);
            deepLimb.SetParent(&limb);
            onLimb.SetParent(&limb);
            outside.SetParent(&elsewhere);
        }
    };
    struct Case {
        const char* name;
        // Changes the tree; the objects it makes it hands back for deleting.
        std::function<void(Tree&, std::vector<std::unique_ptr<EkSrtNode>>&)> change;
    };
    const Case cases[] = {
        {"an object made below a deep limb",
         [](Tree& t, auto& made) {
             made.emplace_back(new EkObject);
             made.back()->SetParent(&t.deepLimb);
         }},
        {"an object moved in from outside", [](Tree& t, auto&) { t.outside.SetParent(&t.deepLimb); }},
        {"a plain branch with an object moved in",
         [](Tree& t, auto&) { t.elsewhere.SetParent(&t.limb); }},
        {"an object moved out", [](Tree& t, auto&) { t.onLimb.SetParent(&t.elsewhere); }},
        {"a limb with its object moved out", [](Tree& t, auto&) { t.limb.SetParent(&t.elsewhere); }},
        {"an object deleted",
         [](Tree& t, auto& made) {
             made.emplace_back(new EkObject);
             made.back()->SetParent(&t.deepLimb);
             t.root.DisableDynamicBsp(true); // learnt with it
             made.clear();
         }},
        {"nothing", [](Tree&, auto&) {}},
    };
    for (const Case& c : cases) {
        for (const bool on : {false, true}) {
            Tree t;
            std::vector<std::unique_ptr<EkSrtNode>> made;
            t.root.EnableDynamicBsp(true);
            t.root.DisableDynamicBsp(true);
            t.root.EnableDynamicBsp(true);
            c.change(t, made);
            std::vector<EkObject*> all = {&t.root, &t.onLimb, &t.outside};
            for (const auto& m : made)
                all.push_back(static_cast<EkObject*>(m.get()));
            // Everything the opposite way first, so that a switch that
            // misses an object shows.
            for (EkObject* o : all)
                on ? o->DisableDynamicBsp(false) : o->EnableDynamicBsp(false);
            on ? t.root.EnableDynamicBsp(true) : t.root.DisableDynamicBsp(true);
            for (size_t i = 0; i < all.size(); ++i)
                EXPECT_EQ(all[i]->dynamicBspEnabled, Below(all[i], &t.root) ? on : !on)
                    << c.name << (on ? ", on" : ", off") << ": object " << i;
            for (auto& m : made)
                m->SetParent(nullptr);
            t.outside.SetParent(nullptr);
            t.onLimb.SetParent(nullptr);
            t.deepLimb.SetParent(nullptr);
            t.limb.SetParent(nullptr);
            t.elsewhere.SetParent(nullptr);
        }
    }
}
