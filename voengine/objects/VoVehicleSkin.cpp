/*
 * Loads one paint scheme of a vehicle type and keeps its three model templates. The constructor
 * builds a texture group, then a world whose scene is loaded with those textures; if either can't
 * be made, the template pointers stay null. World and textures are owned and live as long as the
 * skin.
 */
#include "voengine/objects/VoVehicleSkin.h"

#include "ek/render/GtTextureGroup.h"
#include "ek/scene/EkLoadedScene.h"
#include "ek/scene/EkWorld.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfMain.h"

#include <cstdio>
#include <string>

namespace {
// Only the templates of the model scene are wanted.
constexpr int kTemplatesOnly = 8192;
} // namespace

VoVehicleSkin::VoVehicleSkin(const char* skinName, const char* typeName)
{
    // Longer folder names are cut, as the record that carries them is.
    std::snprintf(m_name, sizeof m_name, "%s", skinName ? skinName : "");
    NfMain* main = NfMain::Get();
    if (!main || !typeName)
        return;
    if (GtTextureBank* bank = main->GetTextureBank()) {
        m_textures = new GtTextureGroup(bank);
        // The path takes the full name, while m_name may be cut.
        m_textures->AddSearchPath("Graphics\\Models\\%s\\%s", typeName, skinName ? skinName : "");
    }
    NfDatabase* database = main->GetDatabase();
    if (!database || !database->GetEkRoot() || !m_textures)
        return;
    m_world = new EkWorld(database->GetEkRoot());
    const std::string scene = std::string("Graphics\\Models\\") + typeName + "\\" + typeName + ".ekf";
    EkLoadedScene* loaded = m_world->LoadScene(scene.c_str(), m_textures, kTemplatesOnly, nullptr);
    if (!loaded)
        return;
    m_thirdPerson = loaded->GetBlueprintByName("thirdperson");
    m_damaged = loaded->GetBlueprintByName("damaged");
    m_destroyed = loaded->GetBlueprintByName("destroyed");
    delete loaded;
}

VoVehicleSkin::~VoVehicleSkin()
{
    // The world goes first because its models were loaded with the textures.
    delete m_world;
    delete m_textures;
}
