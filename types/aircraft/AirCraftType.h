#pragma once
#include "types/aircraft/AirCraftModels.h"
#include "voengine/objects/vehicles/VoVehicles.h"

class NfSample;

// The engine and dive sounds of an aircraft type, by actor sample id.
enum AirCraftSound : int {
    kSoundEngineOn = 26,
    kSoundEngineIdle = 27,
    kSoundEngineTurn = 28,
    kSoundEngineStart = 29,
    kSoundEngineStop = 30,
    kSoundEngineDive = 32,
};

// One aircraft model. All four are this class with other constructor
// values; the framework never reads a "game.ini" section for them, so the
// values given here are final. Every instance is an AirCraftVehicle.
class AirCraftType : public VoVehicleType {
public:
    AirCraftType(NfDatabase* database, const AirCraftModel& model);
    ~AirCraftType() override;

    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override;
    float GetVehicleStat(VEHICLE_STAT stat) override;
    AirCraftType* IsAirCraftType() override { return this; }

    // The live aircraft types of this module (every type adds itself).
    static int LiveTypeCount();

    float GetThrustFactor() const { return m_thrustFactor; }
    float GetTurnFactor() const { return m_turnFactor; }
    float GetSizeFactor() const { return m_sizeFactor; }
    float GetAngularDamping() const { return m_angularDamping; }
    int GetTeam() const { return m_team; }
    NfSample* GetImpactSample() const { return m_impactSample; }
    bool IsOwnLoaded() const { return m_ownLoaded; }

private:
    bool m_ownLoaded = false;
    float m_stat5;
    float m_turnFactor;
    float m_sizeFactor;
    int m_team;
    float m_stickerSize;
    float m_tailStickerSize;
    float m_thrustFactor;
    float m_angularDamping = 6.0f;
    NfSample* m_impactSample = nullptr;
};
