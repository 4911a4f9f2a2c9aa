/*
 * Draws one scene through a camera standing at a named null. Load builds the world, reads the
 * scene into it and places the camera; SetTime then turns that camera and Render draws what it
 * sees. Until a scene is loaded, Render does nothing.
 */
#include "SceneView.h"

#include "ek/render/GtScreen.h"
#include "ek/render/GtTextureGroup.h"
#include "ek/scene/EkLoadedScene.h"
#include "ek/scene/EkNull.h"
#include "ek/scene/EkRoom.h"
#include "ek/scene/EkRoot.h"
#include "ek/scene/EkWorld.h"

namespace vorun {

SceneView::~SceneView()
{
    // Reverse of the order in Load: the scene goes before the world it was loaded into, and the
    // world before its root.
    delete m_scene;
    delete m_world;
    delete m_root;
    delete m_textures;
}

bool SceneView::Load(GtTextureBank* bank, const char* scene, const char* null, std::string* error)
{
    m_root = new EkRoot;
    m_world = new EkWorld(m_root);
    m_textures = new GtTextureGroup(bank);
    // Textures lie beside the scene and in its Textures folder.
    std::string dir = scene;
    const size_t slash = dir.find_last_of("/\\");
    // "a\b\c" gives "a\b"; a bare file name gives ".".
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
    m_textures->AddSearchPath("%s", dir.c_str());
    m_textures->AddSearchPath("%s\\Textures", dir.c_str());
    m_scene = m_world->LoadScene(scene, m_textures, 0, nullptr);
    if (!m_scene) {
        *error = std::string("cannot load the scene ") + scene;
        return false;
    }
    m_camera.SetWorld(m_world);
    EkNull* n = m_world->GetNullByName(null, nullptr);
    if (!n) {
        *error = std::string("the scene has no null named ") + null;
        return false;
    }
    n->GetWorldRelation();
    EkMatrixRot rotation = n->world;
    // Scale is taken out first, so that the angles come from rotation alone.
    rotation.ScaleTo(1.0f);
    EkAxisRot angles;
    angles.FromMatrixRot(rotation);
    m_camera.SetAxisRotation();
    m_camera.axisRot = angles;
    m_baseYaw = angles.y;
    m_camera.localPos = n->world.pos;
    m_camera.NotifyChange();
    EkRoom* room = n->GetRoom();
    // A null in no room leaves the camera in the world itself.
    m_camera.SetRoom(room ? room : m_world);
    return true;
}

void SceneView::SetTime(float seconds)
{
    if (m_spin == 0.0f)
        return;
    // Worked out from the starting yaw, not added up, so equal times give equal views: a spin of
    // 90 at 2 seconds is half a turn.
    m_camera.axisRot.y = m_baseYaw + m_spin * 3.14159265f / 180.0f * seconds;
    m_camera.NotifyChange();
}

void SceneView::Render(GtScreen* screen)
{
    if (!screen || !m_scene)
        return;
    // A new screen (the console's "screen" and "device" commands) gets
    // the camera anew.
    if (screen != m_screen || screen->width != m_width || screen->height != m_height) {
        m_screen = screen;
        m_width = screen->width;
        m_height = screen->height;
        m_camera.SetScreen(screen);
        m_camera.SetClippingDist(0.25f, 200.0f);
        m_camera.SetFov(90.0f);
        m_camera.SetWindow(0.0f, 0.0f, screen->fwidth, screen->fheight);
        m_camera.SetCentre(screen->fwidth * 0.5f, screen->fheight * 0.5f);
    }
    m_camera.Render(true);
}

} // namespace vorun
