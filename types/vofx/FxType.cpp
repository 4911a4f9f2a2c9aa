/*
 * Gives an effect type its private world, texture group and optional sample bank, all made by Load
 * and dropped by Free. A concrete type calls the base Load first and then fetches through Texture,
 * Template, Sample and Scene, which answer null while the object they draw on is absent. m_loaded
 * keeps the objects from being built twice, and Free clears it so that a later Load starts afresh.
 */
#include "types/vofx/FxType.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/lights/EkSpriteTemplate.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/sound/VoSound.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <cstdio>

FxType::FxType(NfDatabase* database, const char* name, void* module, const char* path) : NfType(database)
{
    SetName(name);
    SetModulePath(path);
    SetModule(module);
}

// The qualified call stays with this class's Free: the derived part is already gone by now, so a
// derived destructor has to release its own share itself.
FxType::~FxType() { FxType::Free(); }

bool FxType::Load()
{
    if (m_loaded)
        return true;
    NfMain* main = GetMain();
    NfDatabase* database = GetDatabase();
    // Checked before anything is made, so a false return leaves nothing half built.
    if (!main || !database || !database->GetEkRoot() || !main->GetTextureBank())
        return false;
    main->Write("Loading %s...\n", GetName());
    m_world = new EkWorld(database->GetEkRoot());
    m_world->name.SetName(GetName());
    m_textures = new GtTextureGroup(main->GetTextureBank());
    m_textures->AddSearchPath("%s", kTexturePath);
    // Sound is optional: without a device or a bank m_samples stays null and Load still succeeds.
    if (NfSoundDevice* sound = main->GetSoundDevice()) {
        m_samples = sound->CreateSampleBank();
        if (m_samples)
            m_samples->AddSearchPath("%s", kSoundPath);
    }
    m_loaded = true;
    return true;
}

void FxType::Free()
{
    // Templates and blueprints live in the world and go with it.
    delete m_samples;
    // Nulling each pointer lets Free run twice, as it does when a failed CreateInstance is
    // followed by the destructor.
    m_samples = nullptr;
    delete m_textures;
    m_textures = nullptr;
    delete m_world;
    m_world = nullptr;
    m_loaded = false;
}

void FxType::Need(std::initializer_list<const char*> paths)
{
    for (const char* path : paths)
        new NfDependency(GetDependencies(), path, 0); // the heap owns it
}

void FxType::Complain(const char* what, const char* arg) const
{
    NfMain* main = GetMain();
    if (!main)
        return;
    char line[256];
    // The text in what is itself the format; a longer result is cut to 255 characters.
    std::snprintf(line, sizeof line, what, arg ? arg : "");
    main->Write("%s: %s\n", GetName(), line);
}

GtTextureReference* FxType::Texture(const char* name)
{
    return m_textures ? m_textures->AddTexture(name, false, false) : nullptr;
}

EkSpriteTemplate* FxType::Template(GtTextureReference* texture, GT_ALPHA alpha)
{
    if (!texture || !m_world)
        return nullptr;
    auto* t = new EkSpriteTemplate(m_world);
    t->SetTexture(texture->GetTexture());
    t->SetAlphaMode(alpha);
    return t;
}

NfSample* FxType::Sample(const char* name, bool* missing)
{
    *missing = false;
    if (!m_samples)
        return nullptr;
    NfSample* s = m_samples->AddSample(name);
    *missing = s == nullptr;
    return s;
}

EkLoadedScene* FxType::Scene(const char* path)
{
    return m_world ? m_world->LoadScene(path, m_textures, kBlueprintScene, nullptr) : nullptr;
}
