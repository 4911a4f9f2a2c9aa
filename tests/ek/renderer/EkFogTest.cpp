// Fog volumes: made visible once per frame for the first fog of each drawn
// room, boxes in camera space, the "Fog" material and blueprints.
#include "RenderScene.h"

#include "ek/collision/PhOBB.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkFog.h"

#include <gtest/gtest.h>

using namespace ekrtest;

namespace {

// Notes the fogs visible while the room is drawn.
class FogProbe : public Probe {
public:
    std::vector<std::vector<EkFog*>> lists;
    int Prepare(EkCamera* camera, EkScreenClip* clip) override
    {
        std::vector<EkFog*> l;
        for (EkFog* f = camera->visibleFogs; f; f = f->nextVisible)
            l.push_back(f);
        lists.push_back(l);
        return Probe::Prepare(camera, clip);
    }
};

EkFog* AddFog(EkRoom* r, const EkCoord3d& pos, GtTexture* sprite = nullptr)
{
    EkFog f;
    f.localPos = pos;
    f.halfSize = EkCoord3d(1, 2, 3);
    f.SetFogSprite(sprite);
    f.NotifyChange();
    return f.AddToRoom(r);
}

TEST(EkFogTest, FirstFogOfEachDrawnRoomIsVisibleOncePerFrame)
{
    RenderScene w;
    EkRoom* r = w.world->CreateRoom();
    EkFog* second = AddFog(r, EkCoord3d(0, 0, 20));
    EkFog* first = AddFog(r, EkCoord3d(0, 0, 10)); // the list's head
    EkFog* global = AddFog(w.world, EkCoord3d(0, 0, 30));
    FogProbe* probe = new FogProbe;
    probe->AddToRoom(r);
    probe->localPos = EkCoord3d(0, 0, 5);
    probe->NotifyChange();
    // A mirror of the room in itself: the room is drawn twice in a frame.
    w.PlacePortal(w.PortalMesh(2, 2), r, r, EkCoord3d(0, 0, 8), false, EK_PORTAL_MIRROR);

    RecScreen screen(640, 480);
    EkCamera cam;
    SetUpCamera(cam, &screen, 640, 480);
    cam.SetRoom(r);
    cam.Render(true);
    ASSERT_EQ(probe->lists.size(), 2u);
    for (auto& l : probe->lists) {
        ASSERT_EQ(l.size(), 2u);
        EXPECT_TRUE((l[0] == first && l[1] == global) || (l[0] == global && l[1] == first));
    }
    EXPECT_EQ(second->visibleFor, nullptr);
    EXPECT_EQ(cam.visibleFogs, nullptr) << "the marks go at the end of the frame";
    EXPECT_EQ(first->visibleFor, nullptr);

    // The box in camera space, made when the fog was first marked: the
    // direct view's (marks are kept for the frame).
    ASSERT_NE(first->box, nullptr);
    EXPECT_FLOAT_EQ(first->box->extents.y, 2.0f);
    EXPECT_TRUE(std::fabs(first->box->centre.z) == 10.0f);
    delete probe;
}

TEST(EkFogTest, SpriteMaterialFollowsTheSpriteAndBlueprintsRefuseRooms)
{
    RenderScene w;
    EkRoom* r = w.world->CreateRoom();
    FakeTexture* t = new FakeTexture(&w.bank);
    EkFog* f = AddFog(r, EkCoord3d(), t);
    ASSERT_NE(f->material, nullptr);
    EXPECT_EQ(f->material->alpha, GT_ALPHA_BLEND);
    EXPECT_TRUE(f->material->name.CmpName("Fog", true));
    f->SetFogSprite(nullptr);
    EXPECT_EQ(f->material, nullptr);
    f->SetFogSprite(t);
    ASSERT_NE(f->material, nullptr);
    EXPECT_EQ(f->material->texture, t);

    EkFog proto;
    proto.halfSize = EkCoord3d(4, 5, 6);
    EkBlueprint* bp = proto.MakeBlueprint(w.world);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(f->MakeBlueprint(w.world), nullptr) << "a fog in a room";
    EXPECT_EQ(proto.AttachToRoom(r), 0);
    EXPECT_EQ(proto.GetRoom(), nullptr);
    EkNamedSrtNode* inst = bp->MakeInstance(r, false);
    ASSERT_NE(inst, nullptr);
    EkFog* made = static_cast<EkFog*>(inst);
    EXPECT_EQ(made->GetRoom(), r);
    EXPECT_EQ(made->halfSize.z, 6.0f);
    EXPECT_EQ(r->fogs, made);
    // The proto's destructor deletes its blueprint; the room its fogs.
}

} // namespace
