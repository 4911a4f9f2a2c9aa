#pragma once
#include <cstdint>
#include <memory>

struct EkCoord3d;
class EkPosition;
class KpFile;
class NfSampleBank;
class NfSound;
class NfSoundDevice;

namespace pl {
class AudioBuffer;
} // namespace pl

// One wave file held in a mixer buffer, and the voices playing it. Voices
// share the sample's bytes through duplicated buffers. Play operations
// return the new voice's handle, 0 when no voice could be made (device
// closed, or the sample has no buffer).
class NfSample {
public:
    ~NfSample();
    NfSample(const NfSample&) = delete;
    NfSample& operator=(const NfSample&) = delete;

    // A voice, not started.
    unsigned CreateSound(bool positional);
    unsigned PlaySoundA(bool loop, bool positional);
    unsigned Play2DSound(float volume, float pitch, bool loop);
    unsigned Play3DSound(EkPosition& position, bool loop);
    unsigned Play3DSound(EkPosition& position, float volume, float pitch, bool loop);
    unsigned Play3DSound(EkPosition& position, EkCoord3d& speed, bool loop);
    unsigned Play3DSound(EkPosition& position, EkCoord3d& speed, float volume, float pitch, bool loop);
    unsigned Play3DSound(EkPosition& position, EkCoord3d& speed, float minDistance, float maxDistance, float volume,
                         float pitch, bool loop);

    // This sample's voice with that handle; null once it has ended.
    NfSound* GetSoundByHandle(unsigned handle) const;
    NfSound* GetNextSound(NfSound* previous) const;
    const char* GetFilename() const { return m_fileName; }
    int GetSize() const { return m_size; }
    int GetRate() const { return m_rate; }
    NfSampleBank* GetBank() const { return m_bank; }
    NfSample* GetNext() const { return m_next; }
    bool HasBuffer() const { return m_buffer != nullptr; }

protected:
    friend class NfSampleBank;
    friend class NfSound;
    friend class NfSoundDevice;
    friend class Nf2DSoundDevice;
    friend class Nf3DSoundDevice;

    explicit NfSample(NfSampleBank* bank);
    void Link(NfSampleBank* bank);
    bool Load(const char* path);
    void Free();
    // Samples made from memory: not supported; false.
    bool Create(void* data, int size, int rate, bool stereo);

    NfSampleBank* m_bank = nullptr;
    NfSample* m_next = nullptr;
    NfSample* m_prev = nullptr;
    NfSound* m_sounds = nullptr;
    NfSoundDevice* m_device = nullptr;
    std::unique_ptr<pl::AudioBuffer> m_buffer;
    char* m_fileName = nullptr;
    int32_t m_size = 0;
    int32_t m_rate = 0;
    KpFile* m_reading = nullptr;  // only while loading
};
