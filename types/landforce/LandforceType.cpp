#include "types/landforce/LandforceType.h"

#include "types/landforce/LandforceVehicle.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/sound/VoSound.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <new>

namespace {

int g_liveTypes = 0;

} // namespace

LandforceType::LandforceType(NfDatabase* database, const char* name) : VoVehicleType(database, name)
{
    m_health = kHealth;
    m_fuelCapacity = kFuel;
    m_mass = kMass;
    ++g_liveTypes;
}

LandforceType::~LandforceType()
{
    // The framework's destructor frees only its own part; the samples go
    // before the bank that holds their data.
    FreeSounds();
    m_engineSampleLoaded = false;
    --g_liveTypes;
}

int LandforceType::LiveTypeCount() { return g_liveTypes; }

bool LandforceType::IsLastTypeOfModule() { return g_liveTypes == 1; }

NfTypeInstance* LandforceType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!m_engineSampleLoaded && !Load())
        return nullptr;
    return new (std::nothrow) LandforceVehicle(this, heap, main);
}

bool LandforceType::Load() { return LoadBase(true); }

bool LandforceType::LoadBase(bool withEngineSound)
{
    if (!VoVehicleType::Load())
        return false;
    if (!withEngineSound || m_engineSampleLoaded)
        return true;
    NfMain* main = GetMain();
    if (!m_sampleBank) {
        if (NfSoundDevice* device = main ? main->GetSoundDevice() : nullptr)
            m_sampleBank.reset(device->CreateSampleBank());
    }
    if (m_sampleBank) {
        m_sampleBank->AddSearchPath("Sound\\Ingame\\Models\\%s", GetName());
        m_sampleBank->AddSearchPath("Sound\\Ingame\\Models\\Gu");
    }
    VoActorSample::Settings engine;
    engine.minRadius = 1.0f;
    engine.maxRadius = 15.0f;
    engine.loop = true;
    engine.volume = 0.5f;
    engine.fadeIn = 1.0f;
    engine.fadeOut = 1.0f;
    engine.flag = false;
    engine.pitch = 1.0f;
    // A sample that cannot be loaded is reported by the sample itself and
    // leaves the unit silent; the type loads all the same.
    new VoActorSample(this, "engineon", kLandforceSoundEngine, engine); // links itself into the type
    m_engineSampleLoaded = true;
    return true;
}

void LandforceType::Free()
{
    FreeSounds();
    VoVehicleType::Free();
    m_engineSampleLoaded = false;
}
