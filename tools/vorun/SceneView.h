#pragma once
// A scene file drawn on the framework's render list: the world behind the
// GUI, the console and the cursor, seen from a null of the scene, turning
// slowly when asked to.
#include "ek/render/EkCamera.h"
#include "voengine/core/NfRenderObject.h"

#include <string>

class EkLoadedScene;
class EkRoot;
class EkWorld;
class GtScreen;
class GtTextureGroup;
class GtTextureBank;

namespace vorun {

class SceneView : public NfRenderObject {
public:
    SceneView() = default;
    ~SceneView() override;

    // Loads the scene (a path in the data root) with its textures on the
    // bank and places the camera at the null; false with the reason.
    bool Load(GtTextureBank* bank, const char* scene, const char* null, std::string* error);
    // Degrees a second the camera turns about the vertical axis.
    void SetSpin(float degreesPerSecond) { m_spin = degreesPerSecond; }
    // Moves the camera on to the given time in seconds.
    void SetTime(float seconds);

    void Render(GtScreen* screen) override;

private:
    EkRoot* m_root = nullptr;
    EkWorld* m_world = nullptr;
    EkLoadedScene* m_scene = nullptr;
    GtTextureGroup* m_textures = nullptr;
    EkCamera m_camera;
    GtScreen* m_screen = nullptr;
    int m_width = 0;
    int m_height = 0;
    float m_spin = 0.0f;
    float m_baseYaw = 0.0f;
};

} // namespace vorun
