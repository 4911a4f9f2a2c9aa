// The object picker's preview on the demo catalogue: every object of every
// type stays whole in the view as the camera circles it and as the player
// tilts it every way with the pointer (the fixed camera cut the chair at
// the top and bottom), tilting about its middle, which stays where the
// camera looks.
#include "HouseViewKit.h"
#include "ObjectPanelKit.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkVertex.h"
#include "ek/scene/nodes/EkObject.h"
#include "voengine/core/root/GtNullScreen.h"
#include "voengine/gui/screens/PreviewFit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Seen {
    float across = 0.0f, up = 0.0f;
    bool behind = false;
};

// Every shown vertex of node, seen from the camera looking at the origin,
// as shares of the view's half width and height.
Seen Look(EkNamedSrtNode* node, const EkCamera& camera, const EkCoord2d& size)
{
    const EkCoord3d eye = camera.localPos;
    const float tanAcross = std::tan(camera.fov * 3.14159265f / 360.0f), tanUp = tanAcross * size.y / size.x;
    Seen seen;
    for (const EkCoord3d& p : previewfit::ShownVertices(node)) {
        const EkCoord3d e = previewfit::SeenFrom(eye, EkCoord3d(0, 0, 0), p);
        if (!(e.z > 0.0f)) {
            seen.behind = true;
            continue;
        }
        seen.across = std::max(seen.across, std::fabs(e.x) / e.z / tanAcross);
        seen.up = std::max(seen.up, std::fabs(e.y) / e.z / tanUp);
    }
    return seen;
}

void Send(ObjectPreview& preview, uint32_t kind, int code)
{
    InputEvent e;
    e.kind = kind;
    e.code = code;
    preview.Input(&e);
}

TEST(ObjectPreviewFit, EveryDemoObjectStaysWholeAsItTurnsAndIsTiltedEveryWay)
{
    housekit::DemoHouse house;
    ASSERT_EQ(house.Open(housekit::kDrivers[0], false), "");
    panelkit::Owner owner;
    auto panel = std::make_unique<ObjectPanel>(house.main.get(), owner);
    GtNullScreen layout;
    int objects = 0;
    for (const ObjectType type : {ObjectType::kFurniture, ObjectType::kAccessory, ObjectType::kToy}) {
        for (ObjectCatalogEntry* e = panel->GetCatalog().GetEntries(type); e; e = e->GetNext()) {
            SCOPED_TRACE(e->GetPath());
            HeSelectObject* picker = panel->GetPicker() ? panel->GetPicker() : panel->OpenPicker(type);
            ASSERT_NE(picker, nullptr);
            if (!panelkit::Pick(*picker, e))
                continue;  // a hidden object has no row
            for (int i = 0; i < 20 && !picker->IsPreviewAdded(); ++i)
                picker->Refresh(50);
            ASSERT_TRUE(picker->IsPreviewAdded());
            ++objects;
            ObjectPreview* preview = picker->GetPreview();
            EkNamedSrtNode* node = preview->GetLentNode();
            ASSERT_NE(node, nullptr);
            house.main->RenderWindows(&layout);
            const EkCoord2d corner = preview->GetClientScreenPos(), size = preview->GetSize();
            // Drags of the pointer (counts up and down), each followed by
            // the camera circling the object once.
            for (const int drag : {0, 40, 117, 157, -300, 90, 628}) {
                SCOPED_TRACE(drag);
                house.main->SetMousePos(corner.x + size.x * 0.5f, corner.y + size.y * 0.5f);
                Send(*preview, INPUT_MOUSE_DOWN, 0);
                ASSERT_TRUE(preview->IsDragging());
                Send(*preview, INPUT_MOUSE_Y, drag);
                Send(*preview, INPUT_MOUSE_UP, 0);
                node->GetWorldRelation();
                const EkCoord3d middle = preview->GetPivot().Transform(node->world);
                EXPECT_LT(std::sqrt(middle.LengthSq()), 1e-4f) << "it tilts about its middle";
                float widest = 0.0f;
                for (int step = 0; step < 24; ++step) {
                    preview->UpdatePreview(6.2831853f / 24.0f);
                    const Seen seen = Look(node, *preview->GetCamera(), size);
                    EXPECT_FALSE(seen.behind);
                    EXPECT_LE(seen.across, 1.0f) << step;
                    EXPECT_LE(seen.up, 1.0f) << step;
                    widest = std::max({widest, seen.across, seen.up});
                }
                EXPECT_GT(widest, 0.4f) << "not lost in the view";
            }
        }
        if (panel->GetPicker())
            panel->GetPicker()->Destroy();
        if (VoDesk* desk = VoDesk::Of(house.main.get()))
            desk->DeleteClosed();
    }
    EXPECT_GE(objects, 3);
    panel.reset();
}

} // namespace
