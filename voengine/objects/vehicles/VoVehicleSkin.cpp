/*
 * Loads a vehicle type's scene with one skin's textures and keeps the blueprints found in it.
 * Without a root only the name and texture group are set.
 */
#include "voengine/objects/vehicles/VoVehicleSkin.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cstdio>
#include <cstring>

VoVehicleSkin::VoVehicleSkin(const char* skinName, const char* typeName, EkRoot* root, GtTextureBank* bank)
{
    std::snprintf(m_name, sizeof m_name, "%s", skinName ? skinName : "");
    if (bank) {
        m_textures = new GtTextureGroup(bank);
        m_textures->AddSearchPath("Graphics\\Models\\%s\\%s", typeName, m_name);
    }
    if (!root)
        return;
    m_world = new EkWorld(root);
    m_world->name.SetName(typeName);
    char path[512];
    std::snprintf(path, sizeof path, "Graphics\\Models\\%s\\%s.ekf", typeName, typeName);
    EkLoadedScene* scene = m_world->LoadScene(path, m_textures, 8192, nullptr);
    if (!scene)
        return;
    m_thirdPerson = scene->GetBlueprintByName("thirdperson");
    m_damaged = scene->GetBlueprintByName("damaged");
    m_destroyed = scene->GetBlueprintByName("destroyed");
    // The blueprint pointers are used after this delete, so they must not belong to the scene
    // object.
    delete scene;
}

VoVehicleSkin::~VoVehicleSkin()
{
    // The world goes first because its scene was loaded with the texture group.
    delete m_world;
    delete m_textures;
}
