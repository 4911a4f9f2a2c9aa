#include "voengine/objects/scenery/IaBathtubType.h"

#include "voengine/core/types/VoActorSample.h"
#include "voengine/objects/scenery/IaBathtub.h"

IaBathtubType::IaBathtubType(NfDatabase* database) : VoInteractiveType(database, nullptr)
{
    SetName(kName);
    // Like every built-in scenery type it declares no files for the type
    // database to verify: a data root without the tub's sounds must still
    // start a game (the tub then runs silent), and the game's data has them.
    SetModulePath(NfType::kInternal);
}

NfTypeInstance* IaBathtubType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!m_samplesCreated && !Load())
        return nullptr;
    return new IaBathtub(heap, main, this);
}

bool IaBathtubType::Load()
{
    if (!VoInteractiveType::Load())
        return false;
    if (m_samplesCreated)
        return true;
    VoActorSample::Settings s;
    s.minRadius = 7.0f;
    s.maxRadius = 30.0f;
    s.loop = true;
    s.volume = 0.7f;
    s.fadeIn = 2.0f;
    s.fadeOut = 4.0f;
    new VoActorSample(this, "waterin", kWaterIn, s); // the type owns its samples
    s.fadeOut = 2.0f;
    new VoActorSample(this, "waterout", kWaterOut, s);
    s.loop = false;
    s.volume = 1.0f;
    s.fadeIn = s.fadeOut = 0.0f;
    new VoActorSample(this, "knobturn", kKnobTurn, s);
    m_samplesCreated = true;
    return true;
}

void IaBathtubType::Free()
{
    VoInteractiveType::Free();
    m_samplesCreated = false; // the samples went with the sounds
}
