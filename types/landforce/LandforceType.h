#pragma once
#include "voengine/objects/vehicles/VoVehicles.h"

class GtTextureGroup;

// The looping engine sound of a ground unit, by actor sample id.
enum LandforceSound : int { kLandforceSoundEngine = 26 };

// Common type of the ground units: the values every unit starts with (the
// framework reads no "game.ini" section for vehicle types, so these are
// final) and the engine sound. Every type of the plug-in counts itself in
// the module's type count, whatever its subclass.
class LandforceType : public VoVehicleType {
public:
    static constexpr float kHealth = 100.0f;
    static constexpr float kFuel = 100.0f;
    static constexpr float kMass = 100.0f;
    static constexpr float kEnginePower = 100.0f;
    static constexpr float kAngularDamping = 6.0f;

    LandforceType(NfDatabase* database, const char* name);
    ~LandforceType() override;

    // Loads the type first when its engine sound is not loaded yet; null
    // when that fails.
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    // The framework's vehicle resources, then the engine sound once.
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override;
    LandforceType* IsLandforceType() override { return this; }

    // The live types of this module.
    static int LiveTypeCount();

    float GetEnginePower() const { return m_enginePower; }
    float GetAngularDamping() const { return m_angularDamping; }
    bool IsEngineSampleLoaded() const { return m_engineSampleLoaded; }

protected:
    // The framework's vehicle loading plus the engine sound (false only
    // when the framework's part fails).
    bool LoadBase(bool withEngineSound);

private:
    float m_enginePower = kEnginePower;
    float m_angularDamping = kAngularDamping;
    bool m_engineSampleLoaded = false;
};
