/*
 * Loads and releases the resources that the pickups of one type share. Load makes the world,
 * texture group and sample bank first, because LoadScene and LoadSprite, reached through OnLoad,
 * need the world and the textures; it returns at once when the type is already loaded. Free is the
 * way back: the destructor and a failed Load both go through it.
 */
#include "voengine/objects/pickups/VoPickupType.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/lights/EkSpriteTemplate.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/sound/NfSoundDevice.h"
#include "voengine/core/types/NfDatabase.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Scene load flags of pickup models.
constexpr int kSceneFlags = 8192;
constexpr size_t kPrefixLength = 2;
} // namespace

// The name takes effect in Load, so a type with another sound has to set it before then.
VoPickupType::VoPickupType(NfDatabase* database) : NfType(database) { SetSampleName(kDefaultSample); }

VoPickupType::~VoPickupType() { Free(); }

void VoPickupType::SetSampleName(const char* name)
{
    // At most 255 characters are kept, and null becomes the empty name that makes Load skip the
    // sample.
    std::snprintf(m_sampleName, sizeof m_sampleName, "%s", name ? name : "");
}

const char* VoPickupType::GetItemName() const
{
    const char* name = GetName();
    // The result points into the type's own name: "AbStar" gives "Star" and "A" gives "".
    return std::strlen(name) >= kPrefixLength ? name + kPrefixLength : "";
}

void VoPickupType::Complain(const char* what) const
{
    if (NfMain* main = GetMain())
        main->Write("%s: %s\n", GetName(), what);
}

bool VoPickupType::Load()
{
    if (m_loaded)
        return true;
    NfMain* main = GetMain();
    NfDatabase* database = GetDatabase();
    if (!m_world && database && database->GetEkRoot()) {
        m_world = new EkWorld(database->GetEkRoot());
        m_world->name.SetName(GetName());
    }
    if (!m_textures && main && main->GetTextureBank())
        m_textures = new GtTextureGroup(main->GetTextureBank());
    // Without a sound device (sound switched off) the type is silent; with
    // one, a missing sound is an error.
    NfSoundDevice* sound = main ? main->GetSoundDevice() : nullptr;
    if (sound && !m_sampleBank) {
        m_sampleBank = sound->CreateSampleBank();
        if (!m_sampleBank) {
            Complain("Unable to create sample bank!");
            // Releases the world and textures made above, so that a later Load starts afresh.
            Free();
            return false;
        }
    }
    if (m_sampleBank && !m_sample && m_sampleName[0]) {
        m_sampleBank->AddSearchPath("Sound\\Ingame\\Pickups");
        m_sample = m_sampleBank->AddSample(m_sampleName);
        if (!m_sample) {
            Complain("Unable to load sample!");
            Free();
            return false;
        }
    }
    OnLoad();
    m_loaded = true;
    return true;
}

void VoPickupType::Free()
{
    // A failed Load comes here too, so everything is released whether the
    // type finished loading or not.
    m_loaded = false;
    // The sample came from the bank, so only the pointer is dropped. The sprite template goes
    // before the world it was made with, and the world before the textures its scene was loaded
    // with.
    m_sample = nullptr;
    delete m_sampleBank;
    m_sampleBank = nullptr;
    delete m_spriteTemplate;
    m_spriteTemplate = nullptr;
    m_spriteTexture = nullptr;
    m_blueprint = nullptr;
    delete m_world;
    m_world = nullptr;
    delete m_textures;
    m_textures = nullptr;
}

bool VoPickupType::OnLoad() { return LoadScene(nullptr, nullptr, nullptr); }

// With null arguments a type "AbStar" loads Graphics\Models\AbStar\AbStar.ekf and tries
// "Star_null", "Starnull" and "AbStar_null" in that order.
bool VoPickupType::LoadScene(const char* directory, const char* file, const char* nullName)
{
    const char* dir = directory ? directory : GetName();
    const char* base = file ? file : GetName();
    if (m_textures)
        m_textures->AddSearchPath("Graphics\\Models\\%s\\Textures", dir);
    const std::string path = std::string("Graphics\\Models\\") + dir + "\\" + base + ".ekf";
    EkLoadedScene* scene = m_world ? m_world->LoadScene(path.c_str(), m_textures, kSceneFlags, nullptr) : nullptr;
    if (!scene) {
        Complain("Unable to load scene!");
        return false;
    }
    EkBlueprint* print = nullName ? scene->GetBlueprintByName(nullName) : nullptr;
    const std::string item = GetItemName();
    const std::string candidates[] = {item + "_null", item + "null", std::string(GetName()) + "_null"};
    for (const std::string& name : candidates)
        if (!print)
            print = scene->GetBlueprintByName(name.c_str());
    // The name search has to be finished before this: the scene object is needed only for it,
    // while the blueprint found stays in use.
    delete scene;
    m_blueprint = print;
    if (!print) {
        Complain("Unable to find blueprint!");
        return false;
    }
    return true;
}

bool VoPickupType::LoadSprite()
{
    if (m_textures) {
        m_textures->AddSearchPath("Graphics\\");
        m_spriteTexture = m_textures->AddTexture(GetName(), false, false);
    }
    if (!m_spriteTexture || !m_world) {
        Complain("Unable to load texture!");
        return false;
    }
    // A second call replaces the earlier template; on the first call the pointer is null and the
    // delete does nothing.
    delete m_spriteTemplate;
    m_spriteTemplate = new EkSpriteTemplate(m_world);
    m_spriteTemplate->SetTexture(m_spriteTexture->GetTexture());
    return true;
}
