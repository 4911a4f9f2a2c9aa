/*
 * Shows 3D objects in a window through a world, room and camera of its own. An object is either an
 * instance made from a blueprint in this world, or a node lent by the caller, which moves into the
 * room and goes back when another is lent or the scene is destroyed. Either way its box is
 * measured and Aim places the camera accordingly, ready for Render.
 */
#include "voengine/gui/GadScene.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfMain.h"

#include <cmath>

namespace {
// Loads only the templates of a scene file (its objects, nulls and lights
// stay out of the world).
constexpr int kTemplatesOnly = 8192;
} // namespace

GadScene::GadScene(float x, float y, float w, float h, unsigned parentHandle, VoWindowCallback* callback)
    : VoWindow(VOWINDOWSTYLE_PANEL, callback, parentHandle)
{
    SetPos(EkCoord2d(x, y));
    SetSize(EkCoord2d(w, h));
    m_layoutName = "GadScene";
    NfMain* main = NfMain::Get();
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    // Without a database root there is no world or room: blueprints then give null and Render
    // draws nothing. The camera is made regardless, so Aim can use it unchecked.
    if (database && database->GetEkRoot()) {
        m_world = std::make_unique<EkWorld>(database->GetEkRoot());
        m_room = m_world->CreateRoom();
        if (m_room)
            m_room->name.SetName("GadSceneRoom");
    }
    m_camera = std::make_unique<EkCamera>();
    m_camera->localPos = EkCoord3d(0.0f, 0.0f, 0.0f);
    m_camera->NotifyChange();
    if (main && main->GetTextureBank())
        m_textures = std::make_unique<GtTextureGroup>(main->GetTextureBank());
}

GadScene::~GadScene()
{
    // The cast picks the node overload, as a bare nullptr would fit two. A lent node must return
    // to its own room before this world goes.
    AddObject(static_cast<EkNamedSrtNode*>(nullptr));
    m_camera.reset();
    m_world.reset();
    m_textures.reset();
}

bool GadScene::ReqActivate() { return false; }

void GadScene::Aim(float x, float y, float z)
{
    m_camera->SetAxisRotation();
    // The position is set and notified before PointAt, because the direction to the origin depends
    // on it.
    m_camera->localPos = EkCoord3d(x, y, z);
    m_camera->NotifyChange();
    m_camera->PointAt(EkCoord3d(0.0f, 0.0f, 0.0f), 0.0f);
    m_camera->NotifyChange();
}

EkNamedSrtNode* GadScene::AddObject(const char* file, const char* dir, const char* name)
{
    if (!m_world || !m_room || !m_textures || !file || !dir)
        return nullptr;
    m_textures->AddSearchPath("%s", dir);
    // The loaded scene is released on return, so the instance is made while it still exists.
    // Without a name the first blueprint is taken.
    std::unique_ptr<EkLoadedScene> scene(m_world->LoadScene(file, m_textures.get(), kTemplatesOnly, nullptr));
    if (!scene)
        return nullptr;
    EkBlueprint* blueprint = name ? scene->GetBlueprintByName(name) : scene->GetNextBlueprint(nullptr);
    return AddObject(blueprint);
}

EkNamedSrtNode* GadScene::AddObject(EkBlueprint* blueprint)
{
    if (!blueprint || !m_world || !m_room)
        return nullptr;
    EkNamedSrtNode* node = blueprint->MakeInstance(m_world.get(), true);
    if (!node)
        return nullptr;
    EkCoord3d half, centre;
    node->CalcBox(half, centre, true);
    node->Unhide(true);
    node->localPos = EkCoord3d(0.0f, 0.0f, 0.0f);
    node->SetRoom(m_room, true);
    node->NotifyChange();
    Aim(-centre.x, -centre.y, -1.05f * std::sqrt(half.LengthSq()) - centre.z);
    return node;
}

void GadScene::AddObject(EkNamedSrtNode* node)
{
    if (m_lent) {
        // Only the room is restored; the position and rotations reset below are not saved, so a
        // lender that needs them must keep them.
        m_lent->SetRoom(m_lentRoom, true);
        m_lent->NotifyChange();
    }
    m_lent = node;
    // Read after the return above, so lending the same node twice still records its original room.
    m_lentRoom = node ? node->GetRoom() : nullptr;
    if (!node || !m_room)
        return;
    node->localRot.Reset();
    node->axisRot = EkAxisRot();
    node->localPos = EkCoord3d(0.0f, 0.0f, 0.0f);
    // The cleared transform is notified before CalcBox, so the box is measured unturned and at the
    // origin; the negated centre then moves its middle there.
    node->NotifyChange();
    EkCoord3d half, centre;
    node->CalcBox(half, centre, true);
    node->localPos = EkCoord3d(-centre.x, -centre.y, -centre.z);
    node->SetRoom(m_room, true);
    node->NotifyChange();
    // Half sizes of 3, 4 and 0 have a diagonal of 5, so the camera stands at z = -5.25, just
    // outside the box.
    Aim(0.0f, 0.0f, -1.05f * std::sqrt(half.LengthSq()));
}

void GadScene::Render(GtScreen* screen)
{
    if (!screen || !m_camera || !m_room)
        return;
    const EkCoord2d at = GetClientScreenPos(), size = GetSize();
    // Clears depth in this rectangle, so that what was drawn there earlier does not hide the
    // object.
    screen->ClearZ(at.x, at.y, size.x, size.y);
    m_camera->SetScreen(screen);
    m_camera->SetWindow(at.x, at.y, at.x + size.x, at.y + size.y);
    m_camera->SetCentre(at.x + size.x * 0.5f, at.y + size.y * 0.5f);
    // A lent object reaches at most 2.05 half diagonals from the camera, so it stays within the
    // far limit up to a half diagonal of about 975.
    m_camera->SetClippingDist(0.02f, 2000.0f);
    m_camera->SetRoom(m_room);
    m_camera->Render(true);
}
