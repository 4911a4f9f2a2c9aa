/*
 * Forwards opening, closing and voice creation to the base device with m_3D off.
 */
#include "voengine/core/sound/Nf2DSoundDevice.h"

#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSound.h"

Nf2DSoundDevice::Nf2DSoundDevice(NfCoreHost* host) : NfSoundDevice(host)
{
    m_3D = false;
}

Nf2DSoundDevice::~Nf2DSoundDevice() = default;

NfSound* Nf2DSoundDevice::CreateSound(NfSample* sample, bool positional)
{
    return MakeVoice(sample, positional);
}

bool Nf2DSoundDevice::Open(pl::Window* window)
{
    return OpenDevice(window);
}

void Nf2DSoundDevice::Close()
{
    CloseDevice();
}

bool Nf2DSoundDevice::Update()
{
    if (!NfSoundDevice::Update())
        return false;
    // Voices read the position and orientation flags in their own update, so they stay set when
    // the base update fails.
    m_positionChanged = false;
    m_orientationChanged = false;
    m_speedChanged = false;
    return true;
}
