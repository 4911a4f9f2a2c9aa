#pragma once
#include "voengine/objects/NfActorType.h"

class VoVehicleSkin;

// Rating index 0 to 8 that the aircraft screens ask a vehicle type for:
// 0 speed, 1 control, 3 armour, 4 fuel, 6 wing sticker size, 7 tail
// sticker size; the others are the plug-ins' own.
using VEHICLE_STAT = int;

// The type of every controllable unit: its model in several paint schemes
// (one per sub-folder of "Graphics\Models\<type>", "textures" being the
// default one) and the ratings the screens show.
class VoVehicleType : public NfActorType {
public:
    // A null name is reported and replaced by "xDefaultTypeName".
    VoVehicleType(NfDatabase* database, const char* name);
    ~VoVehicleType() override;

    VoVehicleType* IsVehicleType() override { return this; }
    // Lists and loads the skins; false (nothing kept) without a "textures"
    // skin holding a "thirdperson" template.
    bool Load() override;
    void Free() override;
    // 0 for every stat; the plug-ins answer their own.
    virtual float GetVehicleStat(VEHICLE_STAT stat);

    // Null gives the first skin of the list; names compare without case.
    VoVehicleSkin* GetSkinByName(const char* name);
    bool IsLoaded() const { return m_loaded; }

private:
    VoVehicleSkin* m_skins = nullptr;
    bool m_loaded = false;
};
