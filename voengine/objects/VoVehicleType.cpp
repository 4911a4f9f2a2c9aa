/*
 * Holds what the vehicles of one type share: a name, a starting health of 100 and the list of
 * skins. Load makes skins from the sub-folders of the model folder and fails unless one named
 * "textures" has a thirdperson template; Free empties the list and also serves the destructor. The
 * type owns its skins, so pointers from GetSkinByName die with Free.
 */
#include "voengine/objects/VoVehicleType.h"

#include "kivpack/KpFileInfo.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/objects/VoVehicleSkin.h"

#include <string>
#include <strings.h>

VoVehicleType::VoVehicleType(NfDatabase* database, const char* name) : NfActorType(database)
{
    if (!name) {
        if (NfMain* main = NfMain::Get())
            main->Write("\x01VoVehicle: Type name not defined\x07\n");
        name = "xDefaultTypeName";
    }
    SetName(name);
    m_health = 100.0f;
    // Owned by the type's dependency heap.
    const std::string scene = std::string("Graphics\\Models\\") + name + "\\" + name + ".ekf";
    new NfDependency(GetDependencies(), scene.c_str(), 0);
}

VoVehicleType::~VoVehicleType() { VoVehicleType::Free(); }

bool VoVehicleType::Load()
{
    if (m_loaded)
        return true;
    NfMain* main = NfMain::Get();
    const std::string folder = std::string("Graphics\\Models\\") + GetName();
    KpFileInfo info(main ? main->GetPackageList() : nullptr);
    for (info.FindFirst((folder + "\\*.*").c_str()); info.IsValid(); info.FindNext()) {
        const char* entry = info.GetFilename();
        // Names that begin with a dot are skipped, among them the "." and ".." entries.
        if (!info.IsSubDir() || !entry || entry[0] == '.')
            continue;
        auto* skin = new VoVehicleSkin(entry, GetName());
        // New skins go in front, so the list runs opposite to the folder listing and a null name
        // finds the last folder listed.
        skin->m_next = m_skins;
        m_skins = skin;
    }
    VoVehicleSkin* standard = GetSkinByName("textures");
    if (!standard || !standard->GetThirdPerson()) {
        if (main)
            main->Write("ERROR %s: 'textures' directory is missing!\n", GetName());
        // A retry lists the folders afresh.
        Free();
        return false;
    }
    m_loaded = true;
    return true;
}

void VoVehicleType::Free()
{
    m_loaded = false;
    while (VoVehicleSkin* skin = m_skins) {
        // The next skin is read before this one is deleted.
        m_skins = skin->m_next;
        delete skin;
    }
}

float VoVehicleType::GetVehicleStat(VEHICLE_STAT) { return 0.0f; }

VoVehicleSkin* VoVehicleType::GetSkinByName(const char* name)
{
    if (!name)
        return m_skins;
    for (VoVehicleSkin* skin = m_skins; skin; skin = skin->m_next)
        if (strcasecmp(skin->GetName(), name) == 0)
            return skin;
    return nullptr;
}
