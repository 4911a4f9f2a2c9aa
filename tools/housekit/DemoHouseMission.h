#pragma once

// The demo dogfight's level: the house scene loaded into the mission's
// world, its textures found in the scene's folder and its "Textures"
// folder. Programs and tests that need the house and nothing of a real
// mission (no script, no players' starts) load it as their mission.
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/mission/NfMission.h"

class EkLoadedScene;
class GtTextureBank;

class DemoHouseMission : public NfMission {
public:
    DemoHouseMission(NfMain* main, GtTextureBank* bank);
    // The world's materials hold the group's textures: the world goes
    // before the group.
    ~DemoHouseMission() override;

    void Refresh(int64_t) override {}
    void ProcessEvent(NfEvent*) override {}
    bool Load() override;

    // The scene file the house is read from, within the data root.
    static const char* ScenePath();

private:
    GtTextureGroup m_textures;
    EkLoadedScene* m_scene = nullptr;
};
