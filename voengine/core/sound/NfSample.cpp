/*
 * Loads a wave file into one mixer buffer and starts voices on it. A sample sits in its bank's
 * list and takes its device from the bank, so it must be linked before loading. The play functions
 * share one path: create a voice through the device, find it again by handle, apply its settings,
 * then start it. Voices hang in the sample's own list and are deleted before the buffer they use.
 */
#include "voengine/core/sound/NfSample.h"

#include "kivpack/KpFile.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/sys/Log.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/sound/NfSound.h"
#include "voengine/core/sound/NfSoundDevice.h"
#include "voengine/core/console/NfText.h"
#include "voengine/core/sound/NfWaveFile.h"

#include <cstring>
#include <string>

NfSample::NfSample(NfSampleBank* bank)
{
    Link(bank);
}

NfSample::~NfSample()
{
    Free();
    // Leaving the list also moves the bank's head pointer on, which is what ends the delete loop
    // in the bank's destructor.
    Link(nullptr);
}

// Leaves the current bank, if there is one, and joins the new one at its head, so the newest
// sample comes first. Null only unlinks and also clears the device.
void NfSample::Link(NfSampleBank* bank)
{
    if (m_bank) {
        if (m_prev)
            m_prev->m_next = m_next;
        else
            m_bank->m_samples = m_next;
        if (m_next)
            m_next->m_prev = m_prev;
    }
    m_next = m_prev = nullptr;
    m_bank = bank;
    m_device = bank ? bank->m_device : nullptr;
    if (bank) {
        m_next = bank->m_samples;
        if (m_next)
            m_next->m_prev = this;
        bank->m_samples = this;
    }
}

bool NfSample::Load(const char* path)
{
    NfWaveFile wave;
    std::string why;
    // The file is read before anything is freed, so a failed load leaves the current buffer, name
    // and voices as they were.
    if (!wave.Load(path, m_device ? m_device->GetPackages() : nullptr, &why)) {
        if (!why.empty())
            pl::Log("Sound: %s %s", path, why.c_str());
        return false;
    }
    Free();
    if (!m_device || !m_device->m_primary) {
        // Sound off or closed: the sample is known but makes no voices.
        m_fileName = nftext::CopyText(path);
        m_size = static_cast<int32_t>(wave.data.size());
        m_rate = static_cast<int32_t>(wave.format.samplesPerSec);
        return true;
    }
    pl::AudioBufferDesc desc;
    // A 3D device needs buffers with 3D control, while the other device sets the pan itself and
    // needs pan control. NfSound checks the pan flag before it centres a buffer.
    desc.flags = m_device->Is3D()
                     ? pl::kAudioBufferStatic | pl::kAudioBufferCtrl3D | pl::kAudioBufferCtrlFrequency |
                           pl::kAudioBufferCtrlVolume | pl::kAudioBufferMute3DAtMax | pl::kAudioBufferLocDefer
                     : pl::kAudioBufferStatic | pl::kAudioBufferCtrlPan | pl::kAudioBufferCtrlFrequency |
                           pl::kAudioBufferCtrlVolume | pl::kAudioBufferLocDefer;
    desc.bytes = static_cast<uint32_t>(wave.data.size());
    desc.format = wave.format;
    desc.data = wave.data.data();
    const pl::AudioResult made = m_device->m_mixer->CreateBuffer(desc, &m_buffer);
    if (made != pl::AudioResult::Ok) {
        // The file loads, but as a sample without sound.
        pl::Log("Sound: %s cannot be played (%s)", path, pl::AudioResultName(made));
        // Free has already cleared name, size and rate, so GetFilename gives null for such a
        // sample although the load counts as successful.
        m_buffer.reset();
        return true;
    }
    m_fileName = nftext::CopyText(path);
    m_size = static_cast<int32_t>(wave.data.size());
    m_rate = static_cast<int32_t>(wave.format.samplesPerSec);
    return true;
}

void NfSample::Free()
{
    delete m_reading;
    m_reading = nullptr;
    // Each voice takes itself off m_sounds in its destructor, so the head moves on until the list
    // is empty. The buffer must go after the voices, because one of them may be using it directly
    // and stops it when deleted.
    while (m_sounds)
        delete m_sounds;
    m_buffer.reset();
    delete[] m_fileName;
    m_fileName = nullptr;
    m_size = 0;
    m_rate = 0;
}

bool NfSample::Create(void*, int, int, bool)
{
    return false;
}

unsigned NfSample::CreateSound(bool positional)
{
    // Without a device the answer is 0, which GetSoundByHandle turns into null, so the play
    // functions need just one check.
    if (!m_device)
        return 0;
    NfSound* sound = m_device->CreateSound(this, positional);
    return sound ? sound->m_handle : 0;
}

unsigned NfSample::PlaySoundA(bool loop, bool positional)
{
    NfSound* sound = GetSoundByHandle(CreateSound(positional));
    if (!sound)
        return 0;
    sound->Play(loop);
    return sound->m_handle;
}

unsigned NfSample::Play2DSound(float volume, float pitch, bool loop)
{
    NfSound* sound = GetSoundByHandle(CreateSound(false));
    if (!sound)
        return 0;
    sound->SetVolume(volume);
    sound->SetPitch(pitch);
    sound->Play(loop);
    return sound->m_handle;
}

unsigned NfSample::Play3DSound(EkPosition& position, bool loop)
{
    NfSound* sound = GetSoundByHandle(CreateSound(true));
    if (!sound)
        return 0;
    // Settings come before Play because Play runs the voice's update at once. Set afterwards, they
    // would reach the mixer one update late and the sound would begin with the defaults.
    sound->SetPosition(position);
    sound->Play(loop);
    return sound->m_handle;
}

unsigned NfSample::Play3DSound(EkPosition& position, float volume, float pitch, bool loop)
{
    NfSound* sound = GetSoundByHandle(CreateSound(true));
    if (!sound)
        return 0;
    sound->SetPosition(position);
    sound->SetVolume(volume);
    sound->SetPitch(pitch);
    sound->Play(loop);
    return sound->m_handle;
}

unsigned NfSample::Play3DSound(EkPosition& position, EkCoord3d& speed, bool loop)
{
    NfSound* sound = GetSoundByHandle(CreateSound(true));
    if (!sound)
        return 0;
    sound->SetPosition(position);
    sound->SetSpeed(speed);
    sound->Play(loop);
    return sound->m_handle;
}

unsigned NfSample::Play3DSound(EkPosition& position, EkCoord3d& speed, float volume, float pitch, bool loop)
{
    NfSound* sound = GetSoundByHandle(CreateSound(true));
    if (!sound)
        return 0;
    sound->SetPosition(position);
    sound->SetSpeed(speed);
    sound->SetVolume(volume);
    sound->SetPitch(pitch);
    sound->Play(loop);
    return sound->m_handle;
}

unsigned NfSample::Play3DSound(EkPosition& position, EkCoord3d& speed, float minDistance, float maxDistance,
                               float volume, float pitch, bool loop)
{
    NfSound* sound = GetSoundByHandle(CreateSound(true));
    if (!sound)
        return 0;
    sound->SetPosition(position);
    sound->SetSpeed(speed);
    // Without this call a voice keeps the default radius of 10 to 100.
    sound->SetRadius(minDistance, maxDistance);
    sound->SetVolume(volume);
    sound->SetPitch(pitch);
    sound->Play(loop);
    return sound->m_handle;
}

// Searches only this sample's voices, so a handle from another sample is not looked up elsewhere.
// The cost grows with the number of voices.
NfSound* NfSample::GetSoundByHandle(unsigned handle) const
{
    if (handle == 0)
        return nullptr;
    for (NfSound* s = m_sounds; s; s = s->m_sampleNext)
        if (s->m_handle == handle)
            return s;
    return nullptr;
}

NfSound* NfSample::GetNextSound(NfSound* previous) const
{
    // Null starts the walk at the newest voice. Fetch the next voice before deleting the current
    // one, since its link is read here.
    return previous ? previous->m_sampleNext : m_sounds;
}
