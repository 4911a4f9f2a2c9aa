/*
 * Builds what all vehicles of one type share out of the packed files under the type's name, and
 * gives it back again. The constructor only registers a dependency and sets defaults; Load does
 * the heavy work and does nothing once it has succeeded. It fills the skin list, texture group,
 * sample bank and world first, then takes the shadow, the sample and the HUD icons from them. Both
 * failure exits go through Free, which also serves the destructor, so Free has to cope with a
 * half-built type.
 */
#include "voengine/objects/vehicles/VoVehicleType.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkWorld.h"
#include "kivpack/KpFileInfo.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/sound/NfSoundDevice.h"
#include "voengine/objects/vehicles/VoVehicleSkin.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

VoVehicleType::VoVehicleType(NfDatabase* database, const char* name) : NfActorType(database)
{
    if (!name) {
        if (NfMain* main = GetMain())
            main->Write("\x01VoVehicle: Type name not defined\x07\n");
        name = "xDefaultTypeName";
    }
    SetName(name);
    // The name is used for both folder and file: "Tank" gives Graphics\Models\Tank\Tank.ekf. A
    // path that does not fit is cut to 511 characters.
    char path[512];
    std::snprintf(path, sizeof path, "Graphics\\Models\\%s\\%s.ekf", name, name);
    new NfDependency(GetDependencies(), path, 0); // the heap owns it
    m_health = 100.0f;
    m_mass = 50.0f;
}

// Inside a destructor the call reaches this class's Free even when a derived type overrides it, so
// a derived type has to release its own things in its own destructor.
VoVehicleType::~VoVehicleType() { Free(); }

VoVehicleSkin* VoVehicleType::GetSkinByName(const char* name) const
{
    if (!name)
        return m_skins;
    for (VoVehicleSkin* s = m_skins; s; s = s->m_next)
        if (strcasecmp(s->GetName(), name) == 0)
            return s;
    return nullptr;
}

void VoVehicleType::Free()
{
    m_loaded = false;
    while (m_skins) {
        // The link is read before the delete, because it lives in the skin that goes away.
        VoVehicleSkin* next = m_skins->m_next;
        delete m_skins;
        m_skins = next;
    }
    delete m_world;
    m_world = nullptr;
    m_techSample = nullptr; // the bank owns it
    m_sampleBank.reset();
    delete m_textures;
    m_textures = nullptr;
    // The shadow and HUD references came from the group just deleted, so they are dropped and not
    // freed one by one. Setting both icon counts to zero is enough to make the icon getters answer
    // null.
    m_shadow = nullptr;
    for (GtTextureReference*& h : m_hud)
        h = nullptr;
    m_weaponIconCount = 0;
    m_aircraftIconCount = 0;
}

bool VoVehicleType::Load()
{
    if (m_loaded)
        return true;
    NfMain* main = GetMain();
    NfDatabase* database = GetDatabase();
    EkRoot* root = database ? database->GetEkRoot() : nullptr;
    GtTextureBank* bank = main ? main->GetTextureBank() : nullptr;
    // Whatever an earlier failed load left goes first: a retry would
    // otherwise add every skin again.
    Free();

    char path[512];
    std::snprintf(path, sizeof path, "Graphics\\Models\\%s\\*.*", GetName());
    KpFileInfo find(main ? main->GetPackageList() : nullptr);
    for (find.FindFirst(path); find.IsValid(); find.FindNext()) {
        const char* entry = find.GetFilename();
        // Only sub-folders become skins; the dot test also drops the "." and ".." entries.
        if (!find.IsSubDir() || !entry || entry[0] == '.')
            continue;
        VoVehicleSkin* skin = new VoVehicleSkin(entry, GetName(), root, bank);
        // Each skin goes in at the head, so folders found as A, B, C end up in the list as C, B,
        // A.
        skin->m_next = m_skins;
        m_skins = skin;
    }
    // Without a texture bank the group stays null, and the shadow and HUD steps further down are
    // skipped without failing the load.
    if (bank) {
        m_textures = new GtTextureGroup(bank);
        m_textures->AddSearchPath("Graphics\\Models\\%s\\Textures", GetName());
    }
    if (NfSoundDevice* sound = main ? main->GetSoundDevice() : nullptr)
        m_sampleBank.reset(sound->CreateSampleBank());
    if (root) {
        m_world = new EkWorld(root);
        m_world->name.SetName(GetName());
    }
    if (m_textures) {
        char shadow[160];
        std::snprintf(shadow, sizeof shadow, "%sshadow", GetName());
        m_shadow = m_textures->AddTexture(shadow, false, false);
    }
    // Without sound there is no bank and nothing to play: the type loads
    // without its sample rather than not at all.
    if (m_sampleBank) {
        m_sampleBank->AddSearchPath("Sound\\Ingame\\Pickups");
        m_techSample = m_sampleBank->AddSample("Techlevel1");
        if (!m_techSample) {
            if (main)
                main->Write("%s: Unable to load sample!\n", GetName());
            Free();
            return false;
        }
    }
    if (m_textures)
        LoadHUDGraphics(m_textures);
    VoVehicleSkin* standard = GetSkinByName("textures");
    // This folder is the one part of the model that must exist. The lookup ignores case, so a
    // folder called "Textures" serves as well.
    if (!standard || !standard->GetThirdPerson()) {
        if (main)
            main->Write("ERROR %s: 'textures' directory is missing!\n", GetName());
        Free();
        return false;
    }
    if (m_world) {
        if (EkNamedSrtNode* model = standard->GetThirdPerson()->MakeInstance(m_world, true)) {
            model->CreateDynamicBsp(true);
            model->DeleteHierarchy();
        }
    }
    // Set last, so that a load that failed half way is tried again and not taken for a finished
    // one.
    m_loaded = true;
    return true;
}

int VoVehicleType::LoadIcons(GtTextureGroup* group, const char* pattern, int skip, Icon* icons)
{
    NfMain* main = GetMain();
    KpFileInfo find(main ? main->GetPackageList() : nullptr);
    int count = 0;
    // The count test keeps the writes inside the caller's array, which must have room for
    // kMaxIcons entries; further files are ignored.
    for (find.FindFirst(pattern); find.IsValid() && count < kMaxIcons; find.FindNext()) {
        const char* file = find.GetFilename();
        // The last four characters are taken as the extension, such as ".gti", so a name needs at
        // least five to leave something over.
        const size_t length = file ? std::strlen(file) : 0;
        if (length <= 4 || find.IsSubDir())
            continue;
        // The texture under the file name without its extension; the entry
        // under that name less the prefix, both cut to the field's size.
        char texture[256];
        std::snprintf(texture, sizeof texture, "%.*s", int(length - 4), file);
        Icon& icon = icons[count++];
        // With a skip of 7, "weapon_gun.gti" gives the texture "weapon_gun" and the icon name
        // "gun". The skip is held to the text's length, so a shorter name gives an empty string
        // and no read past its end.
        const size_t from = std::strlen(texture) > size_t(skip) ? size_t(skip) : std::strlen(texture);
        std::snprintf(icon.name, sizeof icon.name, "%s", texture + from);
        icon.texture = group->AddTexture(texture, false, false);
    }
    return count;
}

void VoVehicleType::LoadHUDGraphics(GtTextureGroup* group)
{
    if (!group)
        return;
    // The path is added before the textures because their names carry no folder.
    group->AddSearchPath("Graphics\\Ingame\\HUD");
    for (int i = 0; i < kHudCount; ++i)
        m_hud[i] = group->AddTexture(kHudNames[i], false, false);
    m_aircraftIconCount = LoadIcons(group, "Graphics\\Ingame\\HUD\\Ac*.gti", 0, m_aircraftIcons);
    // 7 is the length of "weapon_"; the aircraft icons above skip nothing and keep their "Ac".
    m_weaponIconCount = LoadIcons(group, "Graphics\\Ingame\\HUD\\weapon_*.gti", 7, m_weaponIcons);
}
