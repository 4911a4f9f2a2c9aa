/*
 * Creates the three kinds of interactive prop and loads the mower's sounds. Each CreateInstance
 * loads its type on first use and returns null if that fails. The shared base class counts living
 * types, so that the module can tell when only one is left.
 */
#include "types/interactive/InteractiveTypes.h"

#include "types/interactive/IaLawnMower.h"
#include "types/interactive/IaLowGravityBody.h"
#include "types/interactive/IaRigidBody.h"

#include "voengine/core/types/VoTypeDatabase.h"

namespace {

int g_liveTypes = 0;

// One mower sound: the id that IaLawnMower plays it by, a short name without folder or extension,
// and its playback settings.
struct SampleRow {
    IaLawnMowerType::Sample id;
    const char* file;
    bool loop;
    float fade;
    bool flag;
};
const SampleRow kMowerSamples[] = {
    {IaLawnMowerType::kSampleStart, "lawnmoverstart", false, 0.0f, true},
    {IaLawnMowerType::kSampleRunning, "lawnmoveron", true, 1.0f, false},
    {IaLawnMowerType::kSampleStop, "lawnmoverstop", false, 0.0f, true},
};
const char* const kMowerFiles[] = {
    "Sound\\Ingame\\Interactives\\lawnmoveron.wav",
    "Sound\\Ingame\\Interactives\\lawnmoverstart.wav",
    "Sound\\Ingame\\Interactives\\lawnmoverstop.wav",
};

} // namespace

IaInteractiveTypeBase::IaInteractiveTypeBase(NfDatabase* database, const char* name)
    : VoInteractiveType(database, name)
{
    m_ownModel = true;
    ++g_liveTypes;
}

IaInteractiveTypeBase::~IaInteractiveTypeBase() { --g_liveTypes; }

// True while exactly one type is alive. The count drops only in the destructor, so the last type
// has to ask before it is destroyed.
bool IaInteractiveTypeBase::IsLastTypeOfModule() { return g_liveTypes == 1; }

int IaInteractiveTypeBase::LiveTypeCount() { return g_liveTypes; }

NfTypeInstance* IaRigidBodyType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!IsLoaded() && !Load())
        return nullptr;
    return new IaRigidBody(heap, main, this);
}

NfTypeInstance* IaLowGravityBodyType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!IsLoaded() && !Load())
        return nullptr;
    return new IaLowGravityBody(heap, main, this);
}

IaLawnMowerType::IaLawnMowerType(NfDatabase* database, const char* name) : IaInteractiveTypeBase(database, name)
{
    // Full file paths are registered at construction, before any sound is loaded.
    for (const char* file : kMowerFiles)
        new NfDependency(GetDependencies(), file, 0); // the heap owns it
}

bool IaLawnMowerType::Load()
{
    // A second call returns early; otherwise the samples would be added twice.
    if (m_mowerLoaded)
        return true;
    if (!VoInteractiveType::Load())
        return false;
    for (const SampleRow& row : kMowerSamples) {
        VoActorSample::Settings s;
        s.minRadius = 15.0f;
        s.maxRadius = 40.0f;
        s.loop = row.loop;
        s.volume = 1.0f;
        // One value serves both fades: the running loop fades in and out with 1, while the start
        // and stop sounds use 0.
        s.fadeIn = row.fade;
        s.fadeOut = row.fade;
        s.flag = row.flag;
        s.pitch = 1.0f;
        new VoActorSample(this, row.file, row.id, s); // the type's sample list owns it
    }
    m_mowerLoaded = true;
    return true;
}

void IaLawnMowerType::Free()
{
    VoInteractiveType::Free();
    // Clearing the flag makes the next Load create the samples again.
    m_mowerLoaded = false; // the samples went with the sounds
}

NfTypeInstance* IaLawnMowerType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    // Tests the mower's own flag, which is set only once the samples exist, not just the base
    // type's loaded state.
    if (!m_mowerLoaded && !Load())
        return nullptr;
    return new IaLawnMower(heap, main, this);
}
