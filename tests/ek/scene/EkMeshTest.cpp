/*
 * Builds small meshes by hand and checks what each stage leaves behind. While a mesh is in its
 * build state it accepts vertices and polygons and takes over the color and mapping data hanging
 * off them. SetBuildState(false) ends that stage: polygons become readable by index, and vertices
 * get normals where a polygon's material calls for them. Limbs, moving into a world and cloning
 * are then checked on top of that sequence.
 */
#include "ek/TestWorld.h"
#include "ek/collision/EkBspTree.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/mesh/EkPolyPaintTri.h"

#include <gtest/gtest.h>

#include <cmath>

using ektest::TestWorld;

namespace {
// Both settings together qualify a polygon for vertex normals in the tests below; a default
// material does not.
void MakeLitGouraud(EkMaterial& m)
{
    m.lightingMode = 1;
    m.gouraud = 1;
}
} // namespace

TEST(EkMesh, BuildStateIndicesAndRadius)
{
    EkMesh m;
    EkVertex v(3, 4, 0);
    EXPECT_EQ(m.AddVertex(v), 0);
    // The radius already follows the vertices during building: sqrt(3 * 3 + 4 * 4) = 5 from the
    // origin.
    EXPECT_FLOAT_EQ(m.GetRadius(), 5.0f);
    EkVertex w(0, 0, 1);
    w.SetColor(EkColorFlt(1, 0, 0));
    EXPECT_EQ(m.AddVertex(w), 1);
    EXPECT_EQ(w.color, nullptr); // moved into the mesh
    EkVertex x(0, 1, 0);
    EXPECT_EQ(x.AddToMesh(m), 2);
    EkPolygon p(0, 1, 2);
    p.SetMappingCoord(1, 0.5f, 0.25f);
    EXPECT_EQ(m.AddPolygon(p), 0);
    EXPECT_EQ(p.mapping, nullptr);
    EXPECT_EQ(m.GetPolygon(0), nullptr); // still building
    m.SetBuildState(false);
    ASSERT_NE(m.GetPolygon(0), nullptr);
    EXPECT_FLOAT_EQ(m.GetPolygon(0)->GetMappingCoords()->u1, 0.5f);
    // Only corner 1 was given a coordinate; corner 0 must read as zero, not as leftover memory.
    EXPECT_EQ(m.GetPolygon(0)->GetMappingCoords()->u0, 0.0f);
    EXPECT_EQ(m.GetVertex(3), nullptr);
    EXPECT_EQ(m.GetVertex(-1), nullptr);
    EXPECT_NE(m.GetVertex(1)->color, nullptr);

    // A built mesh refuses more, and says so with -1 (0 is a valid index).
    EkVertex late(9, 9, 9);
    EkPolygon latePoly(0, 1, 2);
    EXPECT_EQ(m.AddVertex(late), -1);
    EXPECT_EQ(m.AddPolygon(latePoly), -1);
    EXPECT_EQ(m.GetNbVertices(), 3);
    m.SetBuildState(true); // never returns to accepting vertices through lists
    EXPECT_EQ(m.GetNbPolygons(), 1);
}

TEST(EkMesh, EmptyMeshAndTypes)
{
    EkMesh m;
    m.SetBuildState(false);
    EXPECT_EQ(m.vertexArray, nullptr);
    EXPECT_EQ(m.CalcSphere(), 0.0f);
    EXPECT_EQ(m.GetType(), EK_MESH_NORMAL);
    m.SetBackdrop();
    EXPECT_EQ(m.GetType(), EK_MESH_BACKDROP);
    m.SetPortal();
    EXPECT_EQ(m.GetType(), EK_MESH_PORTAL);
    EXPECT_FALSE(m.backdrop);
    m.backdrop = true; // both flags, as a file may give them
    // When both flags are set, the portal one decides.
    EXPECT_EQ(m.GetType(), EK_MESH_PORTAL);
}

TEST(EkMesh, VertexNormalsFromQualifyingPolygonsOnly)
{
    EkMaterial lit;
    MakeLitGouraud(lit);
    EkMaterial unlit;
    EkMaterial env;
    env.envMap = reinterpret_cast<GtTexture*>(&env); // any non-NULL texture
    EkMesh m;
    // Two triangles sharing vertex 0: one small in the xy plane, one large
    // in the xz plane; vertex 4 only on an unlit triangle; 5..7 env-mapped.
    const float pts[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 100}, {5, 5, 5},
                            {0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    for (auto& p : pts) {
        EkVertex v(p[0], p[1], p[2]);
        m.AddVertex(v);
    }
    EkPolygon a(0, 1, 2, &lit), b(0, 3, 1, &lit), c(4, 1, 2, &unlit), d(5, 6, 7, &env);
    m.AddPolygon(a);
    m.AddPolygon(b);
    m.AddPolygon(c);
    m.AddPolygon(d);
    m.SetBuildState(false);

    // Face normal (P2 - P0) x (P1 - P0): for a it is -z, for b it is -y.
    ASSERT_NE(m.GetVertex(0)->normal, nullptr);
    const EkCoord3d n0 = *m.GetVertex(0)->normal;
    // The unit normals (0, 0, -1) and (0, -1, 0) add up to a vector of length sqrt(2), hence h.
    // Weighting by area would let b, 100 times larger than a, pull the result almost onto -y.
    const float h = 1.0f / std::sqrt(2.0f);
    EXPECT_TRUE(ektest::NearVec(n0, EkCoord3d(0, -h, -h))); // equal weights, whatever the areas
    // Triangle c also uses vertex 2, but its unlit material keeps it out of the sum.
    EXPECT_TRUE(ektest::NearVec(*m.GetVertex(2)->normal, EkCoord3d(0, 0, -1)));
    EXPECT_EQ(m.GetVertex(4)->normal, nullptr);
    EXPECT_NE(m.GetVertex(6)->normal, nullptr);

    // Inverting turns the corner order 0, 1, 2 so that vertex 2 comes second; doing it twice
    // restores the order.
    m.InvertNormals();
    EXPECT_EQ(m.GetPolygon(0)->vertices[1], 2);
    m.InvertNormals();
    EXPECT_EQ(m.GetPolygon(0)->vertices[1], 1);
}

TEST(EkMesh, LimbsOnlyBelowTheMeshAndLimbVerticesInMeshSpace)
{
    EkMesh m;
    EkNull* child = new EkNull;
    EkNull* grandchild = new EkNull;
    EkNull sibling;
    child->SetParent(&m);
    grandchild->SetParent(child);
    // Set after SetParent, which rewrites the local position to keep the node where it stood in
    // the world.
    grandchild->localPos = EkCoord3d(10, 0, 0);
    grandchild->NotifyChange();
    // Limb numbers start at 1, which leaves 0 free to mean refused.
    EXPECT_EQ(m.AddLimb(grandchild), 1);
    EXPECT_EQ(grandchild->GetLimbIndex(), 1);
    EXPECT_EQ(m.AddLimb(&sibling), 0);
    EXPECT_EQ(m.limbCount, 1);

    EkVertex onLimb(1, 0, 0);
    onLimb.limb = 1;
    EkVertex beyond(1, 0, 0);
    beyond.limb = 2; // no such limb: treated as no limb
    m.AddVertex(onLimb);
    m.AddVertex(beyond);
    m.SetBuildState(false);
    // The limb sits at x = 10 and its vertex 1 further on, so the farthest point is 11 away; the
    // vertex with the unknown limb stays at 1.
    EXPECT_FLOAT_EQ(m.CalcSphere(), 11.0f);
    EXPECT_TRUE(ektest::NearVec(m.GetMeshPos(1), EkCoord3d(1, 0, 0)));
    // The deeper node goes first: DeleteHierarchy takes a whole subtree, so deleting child first
    // would leave grandchild dangling.
    grandchild->DeleteHierarchy();
    child->DeleteHierarchy();
}

TEST(EkMesh, CloneCopiesGeometryAndPaintWithoutBlueprint)
{
    TestWorld tw;
    EkMaterial litProto;
    MakeLitGouraud(litProto);
    EkMaterial* lit = litProto.AddToWorld(tw.world);
    EkMesh proto;
    proto.name.SetName("wing");
    for (int i = 0; i < 3; ++i) {
        EkVertex v(float(i == 1), float(i == 2), 0);
        proto.AddVertex(v);
    }
    EkPolygon p(0, 1, 2, lit);
    p.SetMappingCoords(0, 0, 1, 0, 0, 1);
    EkColorInt red(0xffff0000u);
    p.SetPaint(new EkPolyPaintTri(red, red, red));
    proto.AddPolygon(p);
    proto.SetPortal();
    proto.rangeEnabled = true;
    proto.rangeMax = 50.0f;
    // AddToWorld moves rather than copies: the returned mesh holds the geometry and the name, and
    // proto is left without them.
    EkMesh* m = proto.AddToWorld(tw.world);
    EXPECT_EQ(proto.GetNbPolygons(), 0);
    EXPECT_EQ(proto.name.GetName(), nullptr);
    ASSERT_NE(m->GetBlueprint(), nullptr);
    EXPECT_EQ(m->GetBlueprint()->GetMesh(), m);
    EXPECT_EQ(tw.world->GetNextBlueprint(nullptr), m->GetBlueprint());

    EkMesh* c = m->Clone();
    EXPECT_EQ(c->GetBlueprint(), nullptr);
    EXPECT_FALSE(c->buildState);
    EXPECT_STREQ(c->name.GetName(), "wing");
    EXPECT_EQ(c->GetType(), EK_MESH_PORTAL);
    EXPECT_TRUE(c->rangeEnabled);
    EXPECT_EQ(c->rangeMax, 50.0f);
    ASSERT_EQ(c->GetNbPolygons(), 1);
    EkPolygon* cp = c->GetPolygon(0);
    // Paint and mapping need their own copies, since deleting c would otherwise free what m still
    // uses.
    EXPECT_NE(cp->paint, m->GetPolygon(0)->paint);
    ASSERT_EQ(cp->paint->GetPaintType(), 3);
    EXPECT_EQ(static_cast<EkPolyPaintTri*>(cp->paint)->color[2].r, 255);
    EXPECT_NE(cp->mapping, m->GetPolygon(0)->mapping);
    EXPECT_EQ(cp->mapping->u1, 1.0f);
    EXPECT_NE(c->GetVertex(0)->normal, nullptr); // lit gouraud: normals recomputed
    delete c;
}
