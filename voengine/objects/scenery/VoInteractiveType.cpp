/*
 * Loads and frees what the instances of an interactive scenery type share: a texture group, a
 * sample bank and, for a type with its own model, a private world with the scene that supplies the
 * blueprint. Load returns at once when it has already succeeded. Free undoes it and also cleans up
 * after a scene that did not load. A missing sample bank or blueprint is reported through the main
 * object, if there is one, but does not fail the load.
 */
#include "voengine/objects/scenery/VoInteractiveType.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/sound/NfSoundDevice.h"

#include <cstdio>

VoInteractiveType::VoInteractiveType(NfDatabase* database, const char* name) : NfActorType(database)
{
    if (!name)
        return;
    SetName(name);
    char path[512];
    std::snprintf(path, sizeof path, "Graphics\\Models\\%s\\%s.ekf", name, name);
    new NfDependency(GetDependencies(), path, 0); // the heap owns it
}

// A virtual call from a destructor reaches this class's Free, not a subclass override, so a
// subclass must release its own extras itself.
VoInteractiveType::~VoInteractiveType() { Free(); }

void VoInteractiveType::Free()
{
    m_loaded = false;
    // Blueprint and shadow texture come from the world and the texture group deleted below, so
    // they are cleared here, not deleted.
    m_blueprint = nullptr;
    m_shadow = nullptr;
    delete m_world;
    m_world = nullptr;
    FreeSounds();
    delete m_textures;
    m_textures = nullptr;
}

bool VoInteractiveType::Load()
{
    if (m_loaded)
        return true;
    NfMain* main = GetMain();
    GtTextureBank* bank = main ? main->GetTextureBank() : nullptr;
    if (bank && !m_textures) {
        m_textures = new GtTextureGroup(bank);
        m_textures->AddSearchPath("Graphics\\Models\\%s\\Textures", GetName());
    }
    if (!m_sampleBank) {
        NfSoundDevice* sound = main ? main->GetSoundDevice() : nullptr;
        m_sampleBank.reset(sound ? sound->CreateSampleBank() : nullptr);
        if (m_sampleBank)
            m_sampleBank->AddSearchPath("Sound\\Ingame\\Interactives");
        else if (main)
            main->Write("VoInteractiveType: Unable to create sample bank!\n");
    }
    if (m_ownModel) {
        NfDatabase* database = GetDatabase();
        EkRoot* root = database ? database->GetEkRoot() : nullptr;
        if (root) {
            m_world = new EkWorld(root);
            m_world->name.SetName(GetName());
        }
        char path[512];
        std::snprintf(path, sizeof path, "Graphics\\Models\\%s\\%s.ekf", GetName(), GetName());
        EkLoadedScene* scene = m_world ? m_world->LoadScene(path, m_textures, 0x2000, nullptr) : nullptr;
        if (!scene) {
            if (main)
                main->Write("\x01VoInteractive: Unable to load %s scene\x07\n", GetName());
            Free();
            return false;
        }
        m_blueprint = scene->GetBlueprintByName("thirdperson");
        // A scene without this blueprint still counts as loaded, so GetBlueprint can return null
        // after a successful Load.
        if (!m_blueprint && main)
            main->Write("\x01VoInteractive: Unable to find all objects in %s scene\x07\n", GetName());
        delete scene;
        if (m_textures) {
            char shadow[160];
            // A type named "crate" asks for the texture "crateshadow".
            std::snprintf(shadow, sizeof shadow, "%sshadow", GetName());
            m_shadow = m_textures->AddTexture(shadow, false, false);
        }
    }
    m_loaded = true;
    return true;
}
