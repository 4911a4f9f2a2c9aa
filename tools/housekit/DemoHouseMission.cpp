/*
 * Loads the demo house into the mission's world through a texture group of its own, and takes the
 * scene down before the world.
 */
#include "DemoHouseMission.h"

#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkWorld.h"

DemoHouseMission::DemoHouseMission(NfMain* main, GtTextureBank* bank) : NfMission(main, nullptr), m_textures(bank) {}

DemoHouseMission::~DemoHouseMission()
{
    FreeUIDs();
    delete m_scene;
    delete m_world;
    // The base class's destructor still runs after this one and must not find the deleted world.
    m_world = nullptr;
}

const char* DemoHouseMission::ScenePath() { return "Game\\Worlds\\Dogfights\\df_1.ekf"; }

bool DemoHouseMission::Load()
{
    m_textures.AddSearchPath("%s", "Game\\Worlds\\Dogfights");
    m_textures.AddSearchPath("%s", "Game\\Worlds\\Dogfights\\Textures");
    m_scene = m_world ? m_world->LoadScene(ScenePath(), &m_textures, 0, nullptr) : nullptr;
    return m_scene != nullptr;
}
