#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioResult.h"

namespace pl {

class AudioBuffer3D;
class AudioMixerCore;
struct MixVoice;

// Buffer capabilities, asked for at creation.
enum AudioBufferFlags : uint32_t {
    kAudioBufferStatic = 0x0002,          // filled once and played many times
    kAudioBufferCtrl3D = 0x0010,          // has a 3D part (AudioBuffer::Get3D)
    kAudioBufferCtrlFrequency = 0x0020,
    kAudioBufferCtrlPan = 0x0040,
    kAudioBufferCtrlVolume = 0x0080,
    kAudioBufferAccuratePosition = 0x10000,  // every play cursor is exact here
    kAudioBufferMute3DAtMax = 0x20000,    // silent beyond the maximum distance
    kAudioBufferLocDefer = 0x40000,       // placement decided at play time
};

enum AudioPlayFlags : uint32_t {
    kAudioPlayLooping = 0x01,
    // Lets a voice-managed 3D buffer be ended for one that is nearer; the
    // mixer never runs out of voices, so nothing is ended.
    kAudioPlayTerminateByDistance = 0x10,
};

enum AudioStatusFlags : uint32_t {
    kAudioStatusPlaying = 0x01,
    kAudioStatusLooping = 0x04,
};

struct AudioBufferDesc {
    uint32_t flags = 0;
    uint32_t bytes = 0;       // kAudioBufferMinBytes..kAudioBufferMaxBytes
    AudioFormat format;
    const void* data = nullptr;  // initial contents (bytes long); silence when null
};

constexpr uint32_t kAudioBufferMinBytes = 4;
constexpr uint32_t kAudioBufferMaxBytes = 0x0FFFFFFF;

// A secondary buffer: sample bytes the mixer plays with its own volume, pan,
// frequency, play cursor and looping. Duplicates share the bytes (a write
// shows in all of them) and have cursors and settings of their own. Made by
// AudioMixer; usable from one thread at a time (the game's).
class AudioBuffer {
public:
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    // Starts from the play cursor (or goes on playing, taking the new
    // looping flag).
    AudioResult Play(uint32_t flags);
    // Stops where it is; Play continues from there.
    AudioResult Stop();
    AudioResult SetCurrentPosition(uint32_t byte);
    // The play cursor in bytes; 0 after a one-shot buffer ended.
    AudioResult GetCurrentPosition(uint32_t* playByte) const;
    AudioResult GetStatus(uint32_t* status) const;

    // Hundredths of a decibel, kAudioVolumeMin..kAudioVolumeMax.
    AudioResult SetVolume(long volume);
    AudioResult GetVolume(long* volume) const;
    // kAudioPanLeft..kAudioPanRight.
    AudioResult SetPan(long pan);
    AudioResult GetPan(long* pan) const;
    // Samples per second, AudioFormat::kMinRate..kMaxRate; 0 restores the
    // format's own rate.
    AudioResult SetFrequency(uint32_t frequency);
    AudioResult GetFrequency(uint32_t* frequency) const;

    // Copies bytes in at offset, wrapping around the end of the buffer (the
    // two parts a lock of that range would give). The mixer keeps playing
    // meanwhile: it sees the old bytes or the new, never a mixture.
    AudioResult Write(uint32_t offset, const void* data, uint32_t bytes);
    // The mixer's buffers are never lost; Ok.
    AudioResult Restore();

    // The 3D part; null without kAudioBufferCtrl3D.
    AudioBuffer3D* Get3D() const { return part3D_.get(); }

    uint32_t GetSize() const;
    const AudioFormat& GetFormat() const;
    uint32_t GetFlags() const;

private:
    friend class AudioMixer;
    AudioBuffer(std::shared_ptr<AudioMixerCore> core, std::shared_ptr<MixVoice> voice);

    std::shared_ptr<AudioMixerCore> core_;
    std::shared_ptr<MixVoice> voice_;
    std::unique_ptr<AudioBuffer3D> part3D_;
};

} // namespace pl
