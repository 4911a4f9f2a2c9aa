/*
 * Turns one row of model values into an aircraft type that loads its sounds, creates vehicles and
 * grades its own figures. The constructor only stores values and lists file dependencies; Load
 * builds the samples, and CreateInstance calls it on demand. m_ownLoaded records that the samples
 * exist, so they are built once until Free clears it. A counter shared by the types tells when a
 * single one is left.
 */
#include "types/aircraft/AirCraftType.h"

#include "types/aircraft/AirCraftVehicle.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/sound/VoSound.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <new>

namespace {

int g_liveTypes = 0;

const char* const kDependencies[] = {
    "Sound\\Ingame\\Models\\Ac\\engineon.wav",    "Sound\\Ingame\\Models\\Ac\\engineidle.wav",
    "Sound\\Ingame\\Models\\Ac\\enginestart.wav", "Sound\\Ingame\\Models\\Ac\\enginestop.wav",
    "Sound\\Ingame\\Models\\Ac\\engineturn.wav",
};

struct SampleDef {
    AirCraftSound id;
    const char* file;
    bool loop;
    float fadeIn;
    float fadeOut;
    bool flag;
};

// Created in this order; all share radii 4..30, volume 0.5 and pitch 1.
const SampleDef kSamples[] = {
    {kSoundEngineStart, "enginestart", false, 0.0f, 0.8f, false},
    {kSoundEngineStop, "enginestop", false, 0.0f, 0.0f, true},
    {kSoundEngineOn, "engineon", true, 0.5f, 0.5f, false},
    {kSoundEngineIdle, "engineidle", true, 0.5f, 0.5f, false},
    {kSoundEngineTurn, "engineturn", true, 0.0f, 0.0f, false},
    {kSoundEngineDive, "enginedive", true, 0.0f, 0.0f, false},
};

// Grades strictly above each threshold climb one step.
float Grade(float value, float low, float mid, float high)
{
    // The comparisons are strict, so a value on a threshold stays in the lower grade: with 75, 100
    // and 150, a health of 75 gives 0.25, 100 gives 0.5 and 150 gives 0.75.
    if (value > high)
        return 1.0f;
    if (value > mid)
        return 0.75f;
    if (value > low)
        return 0.5f;
    return 0.25f;
}

} // namespace

AirCraftType::AirCraftType(NfDatabase* database, const AirCraftModel& model)
    : VoVehicleType(database, model.name),
      m_stat5(model.stat5 * 0.01f),
      m_turnFactor(model.turn * 0.01f),
      m_sizeFactor(model.sizeFactor),
      m_team(model.team),
      m_stickerSize(model.stickerTopBottom),
      m_tailStickerSize(model.stickerTail),
      m_thrustFactor(model.thrust * 0.01f)
{
    // These three members belong to the base class, so they can't stand in the initialiser list.
    m_health = model.health;
    m_fuelCapacity = model.fuel;
    m_mass = model.mass;
    ++g_liveTypes;
    for (const char* path : kDependencies)
        new NfDependency(GetDependencies(), path, 0); // the list owns it
}

AirCraftType::~AirCraftType()
{
    // The framework's destructor frees only its own part.
    FreeSounds();
    m_impactSample = nullptr;
    m_ownLoaded = false;
    --g_liveTypes;
}

int AirCraftType::LiveTypeCount() { return g_liveTypes; }

// The type being asked still counts itself, so this has to be called before its destructor lowers
// the counter.
bool AirCraftType::IsLastTypeOfModule() { return g_liveTypes == 1; }

NfTypeInstance* AirCraftType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    // The first instance triggers loading if nobody called Load before. The caller gets null both
    // when loading fails and when memory runs out.
    if (!m_ownLoaded && !Load())
        return nullptr;
    return new (std::nothrow) AirCraftVehicle(this, heap, main);
}

bool AirCraftType::Load()
{
    if (!VoVehicleType::Load())
        return false;
    // The base Load runs on every call, but a second pass below would add another set of samples
    // to the type.
    if (m_ownLoaded)
        return true;
    NfMain* main = GetMain();
    if (!m_sampleBank) {
        // Without a sound device there is no bank, yet loading still succeeds; m_impactSample then
        // stays null, so users of GetImpactSample must expect that.
        if (NfSoundDevice* device = main ? main->GetSoundDevice() : nullptr)
            m_sampleBank.reset(device->CreateSampleBank());
    }
    if (m_sampleBank) {
        // The model's own folder is added ahead of the one shared by the aircraft.
        m_sampleBank->AddSearchPath("Sound\\Ingame\\Models\\%s", GetName());
        m_sampleBank->AddSearchPath("Sound\\Ingame\\Models\\Ac");
    }
    for (const SampleDef& s : kSamples) {
        VoActorSample::Settings settings;
        settings.minRadius = 4.0f;
        settings.maxRadius = 30.0f;
        settings.loop = s.loop;
        settings.volume = 0.5f;
        settings.fadeIn = s.fadeIn;
        settings.fadeOut = s.fadeOut;
        settings.flag = s.flag;
        settings.pitch = 1.0f;
        new VoActorSample(this, s.file, s.id, settings); // links itself into the type
    }
    if (m_sampleBank) {
        m_sampleBank->AddSearchPath("Sound\\Ingame\\Impact");
        m_impactSample = m_sampleBank->AddSample("wood4");
    }
    m_ownLoaded = true;
    return true;
}

void AirCraftType::Free()
{
    // The samples go before the framework drops the bank that holds their
    // sounds' data.
    FreeSounds();
    // The sample came from the bank that the base class is about to drop, so the pointer must not
    // outlive it.
    m_impactSample = nullptr;
    VoVehicleType::Free();
    // Lets a later Load or CreateInstance build the samples again.
    m_ownLoaded = false;
}

float AirCraftType::GetVehicleStat(VEHICLE_STAT stat)
{
    switch (stat) {
    case 0:
        // The constructor turned the percentage into a factor, so it is scaled back to match
        // thresholds given in percent. Health and fuel below are stored unscaled and graded
        // directly.
        return Grade(m_thrustFactor * 100.0f, 75.0f, 90.0f, 115.0f);
    case 1:
        return Grade(m_turnFactor * 100.0f, 75.0f, 90.0f, 115.0f);
    case 2:
        // Read by no screen: the unscaled turn factor in thirds.
        if (m_turnFactor > 100.0f)
            return 1.0f;
        return m_turnFactor > 75.0f ? 2.0f / 3.0f : 1.0f / 3.0f;
    case 3:
        return Grade(m_health, 75.0f, 100.0f, 150.0f);
    case 4:
        return Grade(m_fuelCapacity, 75.0f, 100.0f, 150.0f);
    case 5:
        return Grade(m_stat5 * 100.0f, 75.0f, 100.0f, 150.0f);
    case 6:
        // From here on the plain value is returned, not a grade between 0.25 and 1.
        return m_stickerSize;
    case 7:
        return m_tailStickerSize;
    case 8:
        return float(m_team);
    default:
        return 0.0f;
    }
}
