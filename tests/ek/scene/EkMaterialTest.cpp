#include "ek/TestWorld.h"
#include "ek/render/clip/EkPolyVertex.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkPolyPaintFlat.h"
#include "ek/scene/mesh/EkPolyPaintTri.h"
#include "ek/scene/mesh/EkPolyPaintTriF.h"
#include "ek/scene/mesh/EkTexLayer.h"
#include "ek/scene/mesh/EkTexLayerReference.h"

#include <gtest/gtest.h>

using ektest::TestWorld;

TEST(EkMaterial, EqualityIgnoresNameButNotKindParameters)
{
    EkMaterial a, b;
    a.name.SetName("one");
    b.name.SetName("two");
    a.baseColor = b.baseColor = EkColorFlt(0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(a == b);
    b.kindParams[1] = 0.25f;
    EXPECT_FALSE(a == b);
    b.kindParams[1] = a.kindParams[1];
    b.alpha = GT_ALPHA_ADD;
    EXPECT_FALSE(a == b);
}

TEST(EkMaterial, AddToWorldMovesAndResetsThePrototype)
{
    TestWorld tw;
    EkMaterial proto;
    proto.name.SetName("Stone");
    proto.kind = 15;
    proto.lightingMode = 1;
    EkMaterial* m = proto.AddToWorld(tw.world);
    EXPECT_EQ(tw.world->GetNextMaterial(nullptr), m);
    EXPECT_EQ(tw.world->GetNextMaterial(m), tw.material);
    EXPECT_STREQ(m->name.GetName(), "Stone");
    EXPECT_EQ(m->kind, 15);
    EXPECT_FALSE(m->unattached);
    EXPECT_EQ(proto.name.GetName(), nullptr);
    EXPECT_EQ(proto.kind, 0);
    EXPECT_TRUE(proto.unattached);

    // Attaching twice does nothing; deleting unlinks from the world.
    m->AttachToWorld(tw.world);
    EXPECT_EQ(tw.world->GetNextMaterial(m), tw.material);
    delete m;
    EXPECT_EQ(tw.world->GetNextMaterial(nullptr), tw.material);
    EXPECT_EQ(tw.world->GetNextMaterial(tw.material), nullptr);
}

TEST(EkMaterial, TexLayerLifetimes)
{
    // A layer without references dies at its first Release.
    {
        EkObjPolygon poly(nullptr);
        EkTexLayer* l = new EkTexLayer(&poly);
        EXPECT_EQ(poly.layers, l);
        l->Release();
        EXPECT_EQ(poly.layers, nullptr);
    }
    // A referenced layer survives one Release.
    {
        EkObjPolygon poly(nullptr);
        EkTexLayer* l = new EkTexLayer(&poly);
        l->AddReference();
        l->AddReference();
        l->Release();
        EXPECT_EQ(poly.layers, l);
        l->Release();
        EXPECT_EQ(poly.layers, nullptr);
    }
    // The polygon dies first: an unreferenced layer goes with it, a held
    // one is detached and dies at its last Release.
    EkTexLayer* held;
    {
        EkObjPolygon poly(nullptr);
        new EkTexLayer(&poly);
        held = new EkTexLayer(&poly);
        held->AddReference();
    }
    EXPECT_EQ(held->polygon, nullptr);
    held->Release(); // the sanitizers catch a double free or a leak here
}

TEST(EkMaterial, ReferenceChainHoldsItsLayersAcrossPolygonDeath)
{
    // The usual decal way: the chain takes a reference per layer, so a
    // polygon destroyed before the owner releases does not free the layers
    // under the owner's feet.
    EkTexLayerReference* chain = nullptr;
    {
        EkObjPolygon poly(nullptr);
        for (int i = 0; i < 3; ++i)
            new EkTexLayerReference(new EkTexLayer(&poly), &chain);
        EXPECT_EQ(chain->layer->references, 1);
    }
    int n = 0;
    for (EkTexLayerReference* r = chain; r; r = r->next, ++n) {
        EXPECT_EQ(r->layer->polygon, nullptr);
        r->layer->Release();
    }
    EXPECT_EQ(n, 3);
    delete chain; // deletes links only
}

TEST(EkMaterial, ReferenceChainDeletionLeavesLayersAlone)
{
    EkObjPolygon poly(nullptr);
    EkTexLayerReference* chain = nullptr;
    EkTexLayer* l = new EkTexLayer(&poly);
    new EkTexLayerReference(l, &chain);
    delete chain;
    EXPECT_EQ(poly.layers, l);
    EXPECT_EQ(l->references, 1);
    l->Release();
    EXPECT_EQ(poly.layers, nullptr);
}

TEST(EkPolyPaint, ByteConversionsAndAlphaHandling)
{
    EkPolyVertex v[3];
    for (auto& x : v)
        x.gt.a = 0.5f;

    EkPolyPaintFlat flat(EkColorFlt(1.0f, 0.999f, 0.0f));
    EXPECT_EQ(flat.color.r, 255);
    EXPECT_EQ(flat.color.g, 254); // toward zero, not rounded
    EXPECT_EQ(flat.color.a, 0);
    EXPECT_EQ(flat.GetPaintType(), 1);
    flat.PaintPoly(v[0], v[1], v[2]);
    for (auto& x : v) {
        EXPECT_FLOAT_EQ(x.gt.r, 1.0f);
        EXPECT_EQ(x.gt.g, 254 * 0.003921569f);
        EXPECT_FLOAT_EQ(x.gt.g, 0.99607849f);
        EXPECT_EQ(x.gt.a, 0.5f); // PaintPoly leaves alpha alone
    }
    flat.PaintPolyA(v[0], v[1], v[2]);
    EXPECT_EQ(v[2].gt.a, 0.0f);

    EkPolyPaintTri tri(EkColorFltA(0, 0, 1, 1), EkColorFltA(0, 1, 0, 0.5f), EkColorFltA(1, 0, 0, 0));
    EXPECT_EQ(tri.GetPaintType(), 3);
    EXPECT_EQ(tri.color[1].a, 127);
    tri.PaintPolyA(v[0], v[1], v[2]);
    EXPECT_FLOAT_EQ(v[0].gt.b, 1.0f);
    EXPECT_FLOAT_EQ(v[1].gt.a, 127 * 0.003921569f);
    EXPECT_FLOAT_EQ(v[2].gt.r, 1.0f);

    EkColorInt c(0x80FF4000u);
    EkPolyPaintTriF fromInt(c, c, c);
    EXPECT_EQ(fromInt.GetPaintType(), 4);
    EXPECT_FLOAT_EQ(fromInt.color[0].a, 128 * 0.003921569f);
    EkPolyPaintTriF fromFlt(EkColorFlt(1, 1, 1), EkColorFlt(1, 1, 1), EkColorFlt(1, 1, 1));
    fromFlt.PaintPolyA(v[0], v[1], v[2]);
    EXPECT_EQ(v[0].gt.a, 0.0f);

    // Out-of-range channels keep the low byte and never overflow.
    EXPECT_EQ(EkPolyPaint::FloatToByte(2.0f), 254);
    EXPECT_EQ(EkPolyPaint::FloatToByte(1e30f), 255);
    EXPECT_EQ(EkPolyPaint::FloatToByte(-1e30f), 0);
}
