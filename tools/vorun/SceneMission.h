#pragma once
// A scene of the data root played as a mission's level: the scene is
// loaded into the mission's world, and the local player's actor is a
// viewpoint standing at a null of the scene. The world container draws the
// world through its game camera, which follows the viewpoint by the camera
// presets ("camera", "togglecamera", "fov", "glowbox", "fog_*" ... work as
// in a game).
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "voengine/mission/VoMission.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

#include <memory>
#include <string>

class EkCamera;
class EkLoadedScene;
class GtTextureBank;

namespace vorun {

class SceneryCommands;

// What the local player flies: a still body whose chase camera stands
// behind and above it by its camera offset, looking where it looks.
class ViewPoint : public VoVehicle {
public:
    ViewPoint(NfUIDHeap* heap, NfMain* main, NfType* type) : VoVehicle(heap, main, type, 0) {}

    void Refresh(int64_t) override {}
    void ProcessEvent(NfEvent* event) override;
    void SetFirstPerson(EkCamera* camera) override { m_camera = camera; }
    void SetThirdPerson(EkCamera* camera) override { m_camera = camera; }
    void SetThirdPerson() override { m_camera = nullptr; }
    PhOBB GetBody() override;
    EkCoord3d GetPos() override { return pos; }
    EkRoom* GetRoom() override { return room; }

    EkCoord3d pos;
    EkMatrixRot rot;
    EkRoom* room = nullptr;

private:
    void Follow();
    EkCamera* m_camera = nullptr;
};

class ViewPointType : public NfType {
public:
    static constexpr const char* kName = "ViewPoint";
    explicit ViewPointType(NfDatabase* database);
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

class SceneMission : public NfMission {
public:
    // The scene (a path in the data root) and the null the viewpoint
    // stands at; nothing is loaded before Load. Its textures come from the
    // mission's texture group.
    SceneMission(NfMain* main, const char* scene, const char* null);
    ~SceneMission() override;

    // Loads the scene, makes an object of every tagged null (the house's
    // scenery) and puts the local player's viewpoint at the null; false
    // with the reason in GetError.
    bool Load() override;
    // The viewpoint turns about the vertical by this many degrees a second
    // of game time.
    void SetSpin(float degreesPerSecond) { m_spin = degreesPerSecond; }
    const std::string& GetError() const { return m_error; }

    // Turns the viewpoint by the spin over the elapsed milliseconds.
    void Refresh(int64_t elapsed) override;
    void ProcessEvent(NfEvent*) override {}

private:
    bool Fail(const std::string& why);

    std::string m_scenePath;
    std::string m_null;
    std::string m_error;
    EkLoadedScene* m_scene = nullptr;
    ViewPoint* m_view = nullptr;
    EkMatrixRot m_base;
    float m_spin = 0.0f;
    double m_turned = 0.0; // radians about the vertical so far
    // The console's way to the scene's interactive scenery.
    std::unique_ptr<SceneryCommands> m_scenery;
};

} // namespace vorun
