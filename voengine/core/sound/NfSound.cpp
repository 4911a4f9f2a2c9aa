/*
 * Plays one instance of a sample. The setters only store values and raise changed flags; Update
 * compares nothing itself but sends what is flagged, in a fixed order: rewind, placement and
 * volume, pitch, then start. Placement has three forms: by the mixer in 3D, by volume and pan
 * computed here, or none. Each voice is in two lists, its sample's and its device's, and leaves
 * both when deleted.
 */
#include "voengine/core/sound/NfSound.h"

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioBuffer3D.h"
#include "platform/audio/AudioGain.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSoundDevice.h"

#include <cmath>

namespace {

constexpr int kRetries = 8;  // restores of a lost buffer before Play gives up

// A float result turned into a platform value: truncated, NaN and
// out-of-range values limited to lo..hi (NaN gives lo).
long Limit(float v, long lo, long hi)
{
    // Written as a negated test so that NaN, which fails every comparison, ends up here too.
    if (!(v > static_cast<float>(lo)))
        return lo;
    if (v >= static_cast<float>(hi))
        return hi;
    return static_cast<long>(v);
}

pl::AudioVector Vector(const EkCoord3d& v)
{
    return pl::AudioVector{v.x, v.y, v.z};
}

} // namespace

NfSound::NfSound(NfSample* sample, bool positional)
    : m_device(sample->m_device), m_sample(sample), m_positional(positional)
{
    // A positional voice on a device without 3D keeps this false and is placed by Update's own
    // arithmetic.
    m_hardware3D = positional && m_device && m_device->Is3D();
    // Newest first in both lists.
    m_sampleNext = sample->m_sounds;
    if (m_sampleNext)
        m_sampleNext->m_samplePrev = this;
    sample->m_sounds = this;
    if (m_device) {
        m_next = m_device->m_sounds;
        if (m_next)
            m_next->m_prev = this;
        m_device->m_sounds = this;
    }

    if (m_device && m_device->GetIDirectSound() && sample->m_buffer) {
        // Only a voice that finds the sample's list empty takes the original buffer; others get a
        // duplicate, so no two voices share a play cursor. If duplication fails, the voice exists
        // without a buffer and Update does nothing.
        if (!m_sampleNext) {
            m_buffer = sample->m_buffer.get();
            m_ownBuffer = true;
        } else if (m_device->GetIDirectSound()->DuplicateBuffer(*sample->m_buffer, &m_duplicate) ==
                   pl::AudioResult::Ok) {
            m_buffer = m_duplicate.get();
        } else {
            m_device->Write("Sound: Unable to duplicate sound buffer.\n");
        }
        // A buffer keeps the pan an earlier voice gave it, and nothing sends
        // a pan for a voice that is not placed: start centred.
        if (m_buffer && (m_buffer->GetFlags() & pl::kAudioBufferCtrlPan))
            m_buffer->SetPan(0);
        // Fetched for voices that are not positional as well, because Update needs it to switch
        // their 3D processing off.
        if (m_buffer && m_device->Is3D()) {
            m_buffer3D = m_buffer->Get3D();
            if (!m_buffer3D)
                m_device->Write("Sound: Unable to obtain 3d interface.\n");
        }
    }
}

NfSound::~NfSound()
{
    if (m_samplePrev)
        m_samplePrev->m_sampleNext = m_sampleNext;
    else if (m_sample)
        m_sample->m_sounds = m_sampleNext;
    if (m_sampleNext)
        m_sampleNext->m_samplePrev = m_samplePrev;
    if (m_prev)
        m_prev->m_next = m_next;
    else if (m_device)
        m_device->m_sounds = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    m_buffer3D = nullptr;
    // The sample's buffer outlives the voice and would play on, so it is stopped here; a duplicate
    // goes away with the voice.
    if (m_ownBuffer && m_buffer)
        m_buffer->Stop();
    m_buffer = nullptr;
    m_duplicate.reset();
}

const pl::AudioBuffer* NfSound::GetBuffer() const
{
    return m_buffer;
}

bool NfSound::Play(bool loop)
{
    m_loop = loop;
    m_playRequest = true;
    // Updating at once starts the voice now instead of at the device's next update.
    Update();
    return true;
}

void NfSound::Pause()
{
    if (m_paused)
        return;
    if (m_buffer)
        m_buffer->Stop();
    m_paused = true;
}

void NfSound::Stop(bool soft)
{
    if (!m_buffer)
        return;
    if (soft) {
        uint32_t status = 0;
        if (m_buffer->GetStatus(&status) == pl::AudioResult::Ok && (status & pl::kAudioStatusPlaying))
            m_buffer->Play(0);  // on to the end, once
        // Matters when a voice halted by its pitch resumes, since Update restarts it with this
        // flag.
        m_loop = false;
    } else {
        // Paused or waiting for its pitch, the voice would never end.
        m_buffer->Stop();
        m_paused = false;
        m_stoppedByPitch = false;
    }
}

void NfSound::Destroy()
{
    // The pointer is dead after this call.
    delete this;
}

void NfSound::SetVolume(float volume)
{
    if (volume == m_volume)
        return;
    // NaN passes through both comparisons unchanged, so it is turned into silence separately.
    m_volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
    if (std::isnan(volume))
        m_volume = 0.0f;
    m_volumeChanged = true;
}

void NfSound::SetPitch(float pitch)
{
    if (pitch != m_pitch) {
        m_pitch = pitch;
        m_pitchChanged = true;
    }
}

void NfSound::SetRadius(float minDistance, float maxDistance)
{
    if (minDistance != m_minDistance || maxDistance != m_maxDistance) {
        m_minDistance = minDistance;
        m_maxDistance = maxDistance;
        m_radiusChanged = true;
    }
}

void NfSound::SetPosition(EkPosition& position)
{
    if (position.x != m_position.x || position.y != m_position.y || position.z != m_position.z) {
        m_position.x = position.x;
        m_position.y = position.y;
        m_position.z = position.z;
        m_position.room = position.room;
        m_positionChanged = true;
    }
}

void NfSound::SetSpeed(EkCoord3d& speed)
{
    if (speed.x != m_speed.x || speed.y != m_speed.y || speed.z != m_speed.z) {
        m_speed = speed;
        m_speedChanged = true;
    }
}

bool NfSound::IsPlaying() const
{
    if (m_paused || m_stoppedByPitch)
        return true;
    uint32_t status = 0;
    if (!m_buffer || m_buffer->GetStatus(&status) != pl::AudioResult::Ok)
        return false;
    return (status & pl::kAudioStatusPlaying) != 0;
}

int NfSound::GetPosition() const
{
    uint32_t at = 0;
    if (!m_buffer || m_buffer->GetCurrentPosition(&at) != pl::AudioResult::Ok)
        return 0;
    return static_cast<int>(at);
}

void NfSound::Update()
{
    if (!m_buffer || !m_device)
        return;
    NfSoundDevice& device = *m_device;
    // A paused voice skips the rewind and so continues from its cursor.
    if (m_playRequest && !m_paused) {
        m_buffer->Stop();
        m_buffer->SetCurrentPosition(0);
    }

    if (m_hardware3D) {
        if (m_buffer3D) {
            if (m_positionChanged)
                m_buffer3D->SetPosition(Vector(m_position), true);
            if (m_speedChanged)
                m_buffer3D->SetVelocity(Vector(m_speed), true);
            if (m_radiusChanged) {
                m_buffer3D->SetMinDistance(m_minDistance, true);
                m_buffer3D->SetMaxDistance(m_maxDistance, true);
            }
        }
        if (m_volumeChanged)
            m_buffer->SetVolume(NfSoundDevice::CalcVolume(m_volume));
        m_positionChanged = m_speedChanged = m_radiusChanged = m_volumeChanged = false;
    } else if (m_positional) {
        // A listener that moved or turned changes the result as much as the voice itself does. The
        // voice's speed plays no part here.
        if (device.m_positionChanged || device.m_orientationChanged || m_positionChanged || m_radiusChanged ||
            m_volumeChanged) {
            const EkCoord3d d = m_position - device.m_position;
            const float dist = std::sqrt(d.Dot(d));
            const long v = NfSoundDevice::CalcVolume(m_volume);
            long volume;
            if (dist <= m_minDistance)
                volume = v;
            else if (dist > m_maxDistance)
                volume = -10000;
            else
                volume = Limit(static_cast<float>(v) + (dist - m_minDistance) / (m_maxDistance - m_minDistance) *
                                                           (-10000.0f - static_cast<float>(v)),
                               -10000, 0);
            long pan = 0;
            // Closer than this the direction means little and the division could blow up, so the
            // voice stays centred.
            if (dist > 0.1f) {
                // h is the cosine between the direction to the voice and the listener's row0 axis,
                // given that the row has unit length. The further h is from 0, the stronger the
                // pan: h near 0.866 leaves rest at 0.25, whose log2 is -2, so the pan is about
                // 2000. A negative h gives the same amount on the other side, and h at 1 gives the
                // full 10000.
                const float h = d.Dot(device.m_orientation.row0) / dist;
                const float rest = 1.0f - h * h;
                const long l = rest > 0.0f ? Limit(-1000.0f * std::log2(rest), 0, 10000) : 10000;
                pan = h > 0.0f ? l : -l;
            }
            m_buffer->SetVolume(volume);
            m_buffer->SetPan(pan);
        }
        m_volumeChanged = m_radiusChanged = m_positionChanged = false;
    } else {
        if (m_volumeChanged)
            m_buffer->SetVolume(NfSoundDevice::CalcVolume(m_volume));
        m_volumeChanged = false;
    }

    if (m_pitchChanged || device.m_pitchChanged) {
        // A rate of 22050 with factors 1 and 2 gives 44100. With a voice factor of 0.004 it gives
        // 88, below 100, and the voice is halted; results over 100000 are capped.
        const long f = Limit(static_cast<float>(m_sample->m_rate) * device.m_pitch * m_pitch, 0, 0x7FFFFFFF);
        if (f < 100) {
            m_buffer->Stop();
            m_stoppedByPitch = true;
        } else {
            m_buffer->SetFrequency(static_cast<uint32_t>(f < 100000 ? f : 100000));
            if (m_stoppedByPitch) {
                m_stoppedByPitch = false;
                // Raised after the rewind step above, so the voice resumes where its pitch halted
                // it.
                m_playRequest = true;
            }
        }
        m_pitchChanged = false;
    }

    if (m_playRequest) {
        // A request made while the pitch is too low is dropped here; the pitch step raises it
        // again once the frequency reaches 100.
        if (!m_stoppedByPitch) {
            if (m_buffer3D)
                m_buffer3D->SetMode(m_hardware3D ? pl::kAudio3DNormal : pl::kAudio3DDisable, true);
            m_buffer->SetFrequency(0);
            // The line above replaced any frequency sent earlier in this call, so the next Update
            // has to send the pitch again.
            m_pitchChanged = true;
            const uint32_t flags = (m_loop ? pl::kAudioPlayLooping : 0u) | pl::kAudioPlayTerminateByDistance;
            // Allows at most 8 restores and therefore 9 attempts to play; a failed restore ends
            // the loop early.
            for (int i = 0; m_buffer->Play(flags) == pl::AudioResult::BufferLost && i < kRetries; ++i)
                if (m_buffer->Restore() != pl::AudioResult::Ok)
                    break;
        }
        m_playRequest = false;
        m_paused = false;
    }
}

bool NfSound::Play(NfSound* sound, bool loop)
{
    return sound && sound->m_buffer ? sound->Play(loop) : false;
}

void NfSound::Pause(NfSound* sound)
{
    if (sound && sound->m_buffer)
        sound->Pause();
}

void NfSound::Stop(NfSound* sound, bool soft)
{
    if (sound && sound->m_buffer)
        sound->Stop(soft);
}

void NfSound::Destroy(NfSound* sound)
{
    // Unlike the other operations this one does not ask for a buffer, so a voice that failed to
    // get one can still be deleted.
    if (sound)
        sound->Destroy();
}

void NfSound::SetVolume(NfSound* sound, float volume)
{
    if (sound && sound->m_buffer)
        sound->SetVolume(volume);
}

void NfSound::SetPitch(NfSound* sound, float pitch)
{
    if (sound && sound->m_buffer)
        sound->SetPitch(pitch);
}

void NfSound::SetRadius(NfSound* sound, float minDistance, float maxDistance)
{
    if (sound && sound->m_buffer)
        sound->SetRadius(minDistance, maxDistance);
}

void NfSound::SetPosition(NfSound* sound, EkPosition& position)
{
    if (sound && sound->m_buffer)
        sound->SetPosition(position);
}

void NfSound::SetSpeed(NfSound* sound, EkCoord3d& speed)
{
    if (sound && sound->m_buffer)
        sound->SetSpeed(speed);
}

bool NfSound::IsPlaying(const NfSound* sound)
{
    return sound && sound->m_buffer && sound->IsPlaying();
}

int NfSound::GetPosition(const NfSound* sound)
{
    return sound && sound->m_buffer ? sound->GetPosition() : 0;
}

NfSample* NfSound::GetSample(const NfSound* sound)
{
    // The sample is set at construction, so this works without a buffer too.
    return sound ? sound->m_sample : nullptr;
}
