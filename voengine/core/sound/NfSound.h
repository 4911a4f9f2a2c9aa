#pragma once
#include <cstdint>
#include <memory>

#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkPosition.h"

class NfSample;
class NfSoundDevice;

namespace pl {
class AudioBuffer;
class AudioBuffer3D;
} // namespace pl

// A voice: one playing instance of a sample with its own volume, pitch,
// loop flag and, when positional, position, speed and audible radius.
// Callers keep handles, not pointers: the device deletes a voice once it
// has ended, and its handle then finds nothing.
//
// Every operation has a static form that takes the voice as its first
// argument and accepts null (then it does nothing and answers false or 0):
//     NfSound::Play(sample->GetSoundByHandle(handle), false);
// A voice without buffer behaves the same.
class NfSound {
public:
    NfSound(const NfSound&) = delete;
    NfSound& operator=(const NfSound&) = delete;

    // Starts from the beginning (a paused voice continues where it was).
    bool Play(bool loop);
    void Pause();
    // soft: no more looping, the voice ends at its end; otherwise it stops
    // at once (and goes at the device's next Update).
    void Stop(bool soft);
    void Destroy();
    // 0..1 (values outside are limited).
    void SetVolume(float volume);
    // A factor on the sample's rate.
    void SetPitch(float pitch);
    // Full volume up to min, silent beyond max.
    void SetRadius(float minDistance, float maxDistance);
    void SetPosition(EkPosition& position);
    void SetSpeed(EkCoord3d& speed);
    // Paused and stopped-by-pitch voices count as playing.
    bool IsPlaying() const;
    // The play cursor in bytes; 0 when it cannot be read.
    int GetPosition() const;
    NfSample* GetSample() const { return m_sample; }

    static bool Play(NfSound* sound, bool loop);
    static void Pause(NfSound* sound);
    static void Stop(NfSound* sound, bool soft);
    static void Destroy(NfSound* sound);
    static void SetVolume(NfSound* sound, float volume);
    static void SetPitch(NfSound* sound, float pitch);
    static void SetRadius(NfSound* sound, float minDistance, float maxDistance);
    static void SetPosition(NfSound* sound, EkPosition& position);
    static void SetSpeed(NfSound* sound, EkCoord3d& speed);
    static bool IsPlaying(const NfSound* sound);
    static int GetPosition(const NfSound* sound);
    static NfSample* GetSample(const NfSound* sound);

    unsigned GetHandle() const { return m_handle; }
    bool IsPositional() const { return m_positional; }
    bool IsHardware3D() const { return m_hardware3D; }
    bool IsPaused() const { return m_paused; }
    bool IsStoppedByPitch() const { return m_stoppedByPitch; }
    bool IsLooping() const { return m_loop; }
    float GetVolume() const { return m_volume; }
    float GetPitch() const { return m_pitch; }
    NfSound* GetNext() const { return m_next; }
    NfSound* GetNextOfSample() const { return m_sampleNext; }
    const pl::AudioBuffer* GetBuffer() const;

protected:
    friend class NfSample;
    friend class NfSoundDevice;
    friend class Nf2DSoundDevice;
    friend class Nf3DSoundDevice;

    NfSound(NfSample* sample, bool positional);
    ~NfSound();
    // Sends what changed to the mixer; called by Play and every frame by
    // the device.
    void Update();

    NfSoundDevice* m_device = nullptr;
    NfSound* m_next = nullptr;
    NfSound* m_prev = nullptr;
    NfSample* m_sample = nullptr;
    NfSound* m_sampleNext = nullptr;
    NfSound* m_samplePrev = nullptr;
    uint32_t m_handle = 0;
    bool m_positional = false;
    bool m_hardware3D = false;
    bool m_ownBuffer = false;
    pl::AudioBuffer* m_buffer = nullptr;  // the sample's, or m_duplicate
    std::unique_ptr<pl::AudioBuffer> m_duplicate;
    pl::AudioBuffer3D* m_buffer3D = nullptr;
    bool m_loop = false;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    float m_minDistance = 10.0f;
    float m_maxDistance = 100.0f;
    EkPosition m_position;
    EkCoord3d m_speed;
    bool m_paused = false;
    bool m_stoppedByPitch = false;
    bool m_playRequest = false;
    bool m_volumeChanged = true;
    bool m_pitchChanged = true;
    bool m_radiusChanged = true;
    bool m_positionChanged = true;
    bool m_speedChanged = true;
};
