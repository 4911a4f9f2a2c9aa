// Projectors: permanent decals through a box query, per-kind materials,
// materials made at attachment, and the per-frame projection drawn in the
// layer pass.
#include "RenderScene.h"

#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/mesh/EkTexLayer.h"
#include "ek/scene/mesh/EkTexLayerReference.h"

#include <gtest/gtest.h>

using namespace ekrtest;

namespace {

// Checks what a projector leaves on a small scene of flat horizontal strips, and what it draws
// each frame. Painting tests aim a projector down at a strip, call PaintProjection and count the
// texture layers hanging on the strip's polygons, then count again after layers are released or
// the projector is deleted. Rendering tests send a camera's picture to a recording screen and find
// projected triangles by their texture. A projector is set up as a local prototype, and the
// pointer that AddToRoom returns is the one to move, paint and delete.
struct EkProjectorTest : ::testing::Test {
    RenderScene w;
    EkRoom* room = w.world->CreateRoom();
    FakeTexture* mark = new FakeTexture(&w.bank);
    EkMaterial* wood = w.Colour(0.6f, 0.4f, 0.2f);
    EkMaterial* glass = w.Colour(0.8f, 0.9f, 1.0f);
    EkMaterial* water = w.Colour(0.1f, 0.2f, 0.8f);
    EkObject* floor = nullptr;   // y = 0, seen from above, wood
    EkObject* under = nullptr;   // y = -0.5, seen from below, wood
    EkObject* pane = nullptr;    // y = 0.1 strip of glass
    EkObject* pool = nullptr;    // y = 0.1 strip of water

    void SetUp() override
    {
        // These kinds are the keys that the per-kind test passes to AddMaterial: 5 selects the
        // glass strip, 15 the water strip.
        glass->kind = 5;
        water->kind = 15;
        // Floors are seen from above: towardViewer +y.
        auto strip = [&](float x0, float x1, float y, EkMaterial* m, float toward) {
            return w.Place(w.Quad(EkCoord3d(x0, y, -4), EkCoord3d(x1, y, -4), EkCoord3d(x1, y, 4),
                                  EkCoord3d(x0, y, 4), EkCoord3d(0, toward, 0), m),
                           room, EkCoord3d());
        };
        floor = strip(-4, 4, 0.0f, wood, 1);
        // At y = -0.5 this strip lies inside the box Down makes, which runs from y = 2 to y = -2,
        // so depth cannot keep decals off it; only its facing can.
        under = strip(-4, 4, -0.5f, wood, -1);
        // Glass and water stand 6 units or more from their neighbours, so a box at most 1 wide
        // over the middle of one strip cannot touch another.
        pane = strip(10, 14, 0.1f, glass, 1);
        pool = strip(20, 24, 0.1f, water, 1);
        w.world->CreateAllStaticBsp();
    }

    // A projector pointing down from height 2 over (x, z), 0.5 x 0.5 wide,
    // 4 deep.
    EkProjector* Down(float x, float z, GtTexture* t)
    {
        // The prototype dies when this function returns, so tests must work with the returned
        // projector, which they delete themselves.
        EkProjector p;
        p.position = EkCoord3d(x, 2, z);
        p.angles.FromDirection(EkCoord3d(0, -1, 0));
        p.width = p.height = 0.5f;
        p.depth = 4.0f;
        p.intensity = 0.75f;
        p.SetTexture(t);
        return p.AddToRoom(room);
    }

    // Counts layers, not polygons: a triangle that carries decals of two projectors adds 2.
    static int Layers(EkObject* o)
    {
        int n = 0;
        for (int i = 0; i < o->GetMesh()->GetNbPolygons(); ++i)
            for (EkTexLayer* l = o->GetPolygon(i)->layers; l; l = l->next)
                ++n;
        return n;
    }
};

TEST_F(EkProjectorTest, DecalsLandOnThePolygonsInsideTheBox)
{
    // The box covers x 0.05 to 0.55 and z -0.05 to 0.45, so it lies across the line x = z that
    // joins two corners of the strip.
    EkProjector* p = Down(0.3f, 0.2f, mark);
    // Switching the projector off does not stop permanent painting: the counts below are expected
    // all the same.
    p->enabled = false;
    EkTexLayerReference* chain = nullptr;
    p->PaintProjection(&chain, false);
    EXPECT_EQ(Layers(floor), 2) << "both triangles of the floor straddle the box";
    EXPECT_EQ(Layers(under), 2) << "without facing-only the underside counts too";
    int refs = 0;
    for (EkTexLayerReference* r = chain; r; r = r->next)
        ++refs;
    // One reference for each layer laid: 2 on the floor and 2 on the underside.
    EXPECT_EQ(refs, 4);
    // The layer's corners place the floor in the projector's square: the
    // box centre maps to u, v = 0.5, its start to w = 0.
    EkTexLayer* l = floor->GetPolygon(0)->layers;
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->material, p->material);
    EXPECT_FLOAT_EQ(l->intensity, 0.75f);
    // From y = 2 down to y = 0 is 2 of a depth of 4, hence w = 0.5.
    EXPECT_NEAR(l->corners[0].w, 0.5f, 1e-5f) << "the floor lies 2 of the 4 deep";
    // The layers are released while the projector still lives, so the bare floor checked below is
    // not the work of its destructor.
    for (EkTexLayerReference* r = chain; r; r = r->next)
        r->layer->Release();
    delete chain;
    EXPECT_EQ(Layers(floor), 0);
    delete p;
}

TEST_F(EkProjectorTest, FacingOnlyPaintsWhatFacesTheProjector)
{
    EkProjector* p = Down(0.3f, 0.2f, mark);
    // Without a chain the caller holds no references, yet the decals are laid just the same.
    p->PaintProjection(nullptr, true);
    EXPECT_EQ(Layers(floor), 2);
    EXPECT_EQ(Layers(under), 0);
    delete p;
}

TEST_F(EkProjectorTest, MaterialsPerKindReplaceOrSuppressTheDecal)
{
    FakeTexture* hole = new FakeTexture(&w.bank);
    EkProjector proto;
    proto.AddMaterial(5, hole);        // before attachment: made when attached
    proto.position = EkCoord3d(0, 2, 0);
    proto.angles.FromDirection(EkCoord3d(0, -1, 0));
    proto.width = proto.height = 1.0f;
    proto.depth = 4.0f;
    proto.SetTexture(mark);
    EkProjector* p = proto.AddToRoom(room);
    ASSERT_NE(p->projectorMaterials, nullptr);
    EXPECT_NE(p->projectorMaterials->material, nullptr);
    // A null texture is an entry in its own right: it stops the decal on kind 15, where a kind
    // with no entry would get the projector's own texture.
    p->AddMaterial(15, nullptr);       // after attachment: made at once
    EXPECT_NE(p->projectorMaterials->material, nullptr);

    // One attached projector visits wood, glass and water in turn; writing its position is enough,
    // with no new attachment between paintings.
    for (float x : {0.3f, 12.0f, 22.0f}) {
        p->position = EkCoord3d(x, 2, 0.2f);
        p->PaintProjection(nullptr, true);
    }
    EXPECT_EQ(Layers(floor), 2);
    EXPECT_EQ(floor->GetPolygon(0)->layers->material->texture, mark);
    EXPECT_EQ(Layers(pane), 2);
    EXPECT_EQ(pane->GetPolygon(0)->layers->material->texture, hole);
    EXPECT_EQ(Layers(pool), 0) << "kind 15 stays bare";
    delete p;
}

TEST_F(EkProjectorTest, NoTextureNoDecal)
{
    // Facing-only is off and the box covers the floor, so the missing texture alone accounts for
    // the empty count.
    EkProjector* p = Down(0.3f, 0.2f, nullptr);
    p->PaintProjection(nullptr, false);
    EXPECT_EQ(Layers(floor), 0);
    delete p;
}

TEST_F(EkProjectorTest, DecalsOfADestroyedProjectorLeaveTheirPolygons)
{
    EkProjector* p = Down(0.3f, 0.2f, mark);
    EkTexLayerReference* chain = nullptr;
    p->PaintProjection(&chain, true);
    EXPECT_EQ(Layers(floor), 2);
    delete p;
    EXPECT_EQ(Layers(floor), 0) << "its material is gone; nothing may draw with it";
    // The references outlive the projector: its deletion took the layers off the polygons, but the
    // chain's holder must still release them.
    for (EkTexLayerReference* r = chain; r; r = r->next)
        r->layer->Release();
    delete chain;
}

TEST_F(EkProjectorTest, OnlyTheDecalsOfTheProjectorThatLeavesAreDropped)
{
    // Each row: what the second projector does before it leaves; the decals
    // of the first must stay on the floor whatever the second did, the
    // second's must go.
    struct Row {
        const char* name;
        bool paints;        // lays decals before it leaves
        bool movesFirst;    // is attached anew (a new material) before leaving
        bool paintsAfterMove;
    };
    const Row rows[] = {
        {"never painted", false, false, false},
        {"painted", true, false, false},
        {"painted, then attached anew", true, true, false},
        {"attached anew, then painted", false, true, true},
    };
    for (const Row& r : rows) {
        EkProjector* first = Down(0.3f, 0.2f, mark);
        EkTexLayerReference* chain = nullptr;
        first->PaintProjection(&chain, true);
        // Taken before the second projector exists, so the later comparison shows exactly whether
        // the first one's decals survived.
        const int own = Layers(floor);
        ASSERT_GT(own, 0) << r.name;
        // This box spans x -0.55 to -0.05 and z -0.45 to 0.05. It misses the first box but lies
        // across the same x = z line, so both projectors' decals can share a triangle's layer list
        // and must be told apart there.
        EkProjector* second = Down(-0.3f, -0.2f, mark);
        if (r.paints)
            second->PaintProjection(nullptr, true);
        // In the third row the decals already laid use the material from before this call, and
        // deleting the projector must still find them.
        if (r.movesFirst)
            second->AttachToRoom(room);
        if (r.paintsAfterMove)
            second->PaintProjection(nullptr, true);
        delete second;
        EXPECT_EQ(Layers(floor), own) << r.name;
        // Both projectors are gone by the end of a row, so the next one starts with a bare floor.
        delete first;
        EXPECT_EQ(Layers(floor), 0) << r.name;
        for (EkTexLayerReference* c = chain; c; c = c->next)
            c->layer->Release();
        delete chain;
    }
}

TEST_F(EkProjectorTest, ThePerFrameProjectionFadesAlongTheBox)
{
    // The camera looks down at the floor from above.
    RecScreen screen(640, 480);
    EkCamera cam;
    SetUpCamera(cam, &screen, 640, 480, 0.25f, 100.0f);
    cam.SetRoom(room);
    cam.localPos = EkCoord3d(0, 5, 0);
    cam.axisRot.x = -1.5707963f; // looking down
    cam.NotifyChange();
    EkProjector* p = Down(0.0f, 0.0f, mark);
    p->depth = 2.0f;  // ends at the floor: t = 1 there
    p->SetPartial();
    cam.Render(true);
    int projected = 0;
    for (auto& e : screen.Triangles())
        if (e.material.texture == mark) {
            ++projected;
            for (auto& v : e.v)
                EXPECT_NEAR(v.a, 0.0f, 1e-5f) << "at the far end of the box";
        }
    // Guards the loop above, which would pass without checking anything if no projected triangle
    // were recorded; triangles of zero alpha are still expected on the screen.
    EXPECT_GT(projected, 0);
    EXPECT_EQ(p->fragments, nullptr) << "drawn and returned";

    screen.Clear();
    p->depth = 4.0f; // floor half way: alpha (1 - 0.5) x 0.75
    cam.Render(true);
    projected = 0;
    for (auto& e : screen.Triangles())
        if (e.material.texture == mark) {
            ++projected;
            // The floor is level and the projector points straight down, so every point has the
            // same depth share and one vertex is enough.
            EXPECT_NEAR(e.v[0].a, 0.375f, 1e-4f);
            EXPECT_EQ(e.material.alpha, GT_ALPHA_BLEND);
            for (auto& v : e.v) {
                EXPECT_GE(v.tex1.u, -1e-5f);
                EXPECT_LE(v.tex1.u, 1.0f + 1e-5f);
            }
        }
    EXPECT_GT(projected, 0);

    // The dynamic floor underneath is not reached (only static objects are).
    floor->isStatic = false;
    // Without this the marked triangles of the previous render would still be recorded and fail
    // the check below.
    screen.Clear();
    cam.Render(true);
    for (auto& e : screen.Triangles())
        EXPECT_NE(e.material.texture, mark);
    floor->isStatic = true;
    delete p;
}

TEST(EkProjectorPortalTest, ProjectorsOfRoomsBehindPortalsDrawNothing)
{
    RoomRow w(2);
    FakeTexture* mark = new FakeTexture(&w.bank);
    EkProjector proto;
    // The box runs along +z from 19.9 to 20.9, ahead of both camera positions used below.
    proto.position = EkCoord3d(0, 2, 19.9f);
    proto.angles.FromDirection(EkCoord3d(0, 0, 1));
    proto.width = proto.height = 2;
    proto.depth = 1;
    proto.SetTexture(mark);
    EkProjector* p = proto.AddToRoom(w.rooms[1]);
    RecScreen screen(640, 480);
    EkCamera cam;
    SetUpCamera(cam, &screen, 640, 480, 0.25f, 100.0f);
    cam.SetRoom(w.rooms[1]);
    cam.localPos = EkCoord3d(0.3f, 2, 12);
    cam.NotifyChange();
    cam.Render(true);
    int drawn = 0;
    for (auto& e : screen.Triangles())
        drawn += e.material.texture == mark;
    // Shows that this projector does draw, so that the zero expected from the other room means
    // something.
    EXPECT_GT(drawn, 0) << "from inside its room";

    cam.SetRoom(w.rooms[0]);
    cam.localPos = EkCoord3d(0.3f, 2, 2);
    cam.NotifyChange();
    screen.Clear();
    cam.Render(true);
    drawn = 0;
    for (auto& e : screen.Triangles())
        drawn += e.material.texture == mark;
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(p->fragments, nullptr);
}

} // namespace
