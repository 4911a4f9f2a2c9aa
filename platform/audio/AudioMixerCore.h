#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioGain.h"
#include "platform/audio/AudioSink.h"

// The mixer's shared state, internal to platform/audio. The game thread
// changes it through the buffer, listener and primary handles; the mixer
// thread (or a caller of AudioMixer::Render) mixes from it.
//
// Locking: `mutex` guards every field marked "shared". The mixer holds it
// only to take a copy of what it needs for one block (a few words per
// playing buffer) and to write back the play cursors afterwards; the
// mixing itself runs unlocked on those copies. Sample bytes are immutable
// once published (a write makes a new copy and swaps it in), so the mixer
// reads them without the lock. `renderMutex` lets one renderer run at a
// time and guards the fields marked "render".
namespace pl {

// The bytes of a buffer, shared by the buffer and its duplicates.
struct AudioStore {
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // shared
};

struct MixVoice {
    // Fixed at creation.
    std::shared_ptr<AudioStore> store;
    AudioFormat format;
    uint32_t flags = 0;
    uint32_t size = 0;    // bytes
    uint32_t frames = 0;  // size / block

    // Shared.
    bool playing = false;
    bool looping = false;
    uint64_t position = 0;   // frames, 32.32 fixed point
    uint32_t generation = 0; // bumped when the game moves the cursor or stops
    long volume = 0;
    long pan = 0;
    uint32_t frequency = 0;  // 0: the format's rate
    AudioBuffer3DParams applied;
    AudioBuffer3DParams pending;
    bool pendingChanged = false;
    // Its index in AudioMixerCore::voices: a buffer's end takes its voice
    // out without a search (a battle keeps thousands of buffers).
    size_t slot = 0;

    // Render: the gains of the last block, for a ramp to the next one
    // (lastGeneration tells whether the voice went on playing since).
    float lastLeft = 0.0f;
    float lastRight = 0.0f;
    uint32_t lastGeneration = 0;
    bool hasLast = false;
};

class AudioMixerCore {
public:
    std::mutex mutex;
    // Shared.
    std::vector<std::shared_ptr<MixVoice>> voices;  // every secondary buffer
    AudioListenerParams listener;
    AudioListenerParams listenerPending;
    bool listenerChanged = false;
    long masterVolume = 0;
    int rate = 44100;
    bool open = false;

    std::mutex renderMutex;

    // Output control, from the owner's thread (the game thread): the sink
    // and the mixer thread that feeds it.
    // Takes the sink over only when it opens.
    bool StartOutput(std::unique_ptr<AudioSink>& sink, bool threaded, int rate);
    void StopOutput();
    // Reopens the sink at another rate; false (and the old rate kept) when
    // the sink cannot take it.
    bool SetRate(int rate);
    // Mixes into an unthreaded sink; false when the output is threaded or
    // closed.
    bool RenderToSink(int frames);
    const char* SinkName() const;

    // Mixes `frames` stereo frames into out (interleaved, 16 bits). Takes
    // renderMutex.
    void Render(int16_t* out, int frames);
    // What Render does to the buffers (play cursors, one-shot buffers
    // ending) for `frames` frames, without mixing a sample: for an output
    // nobody hears. Takes renderMutex.
    void Advance(int frames);
    // Applies every deferred 3D setting at once.
    void CommitDeferred();
    void Remove(const MixVoice* voice);

    static constexpr int kBlock = 256;  // frames per mixed block
    // How far the thread moves an output nobody hears at a wake-up.
    static constexpr int kUnheardStepMs = 30;

private:
    struct Take {
        std::shared_ptr<MixVoice> voice;
        std::shared_ptr<const std::vector<uint8_t>> bytes;
        uint64_t position;
        uint32_t generation;
        bool looping;
        long volume;
        long pan;
        uint32_t frequency;
        AudioBuffer3DParams params;
        bool ended;
    };
    // Render (out set) or Advance (out null): one block.
    void Process(int16_t* out, int frames);
    void RunThread();
    void StartThread();
    void StopThread();

    // Render.
    std::vector<Take> takes_;
    std::vector<float> mix_;

    // Output control.
    std::mutex controlMutex_;
    std::unique_ptr<AudioSink> sink_;
    bool threaded_ = false;
    std::thread thread_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stop_ = false;  // guarded by wakeMutex_
};

// Adds one voice's block to the mix: resamples by linear interpolation at
// `step` (source frames per output frame, 32.32), ramps the gains from the
// last block's to this one's, and advances the position. Returns false
// when a one-shot voice ran off its end.
// A stereo source with downmix set is mixed as mono (3D voices).
bool MixVoiceBlock(const uint8_t* bytes, const AudioFormat& format, uint32_t frames, bool looping,
                   uint64_t* position, uint64_t step, float left0, float right0, float left1, float right1,
                   bool downmix, float* mix, int count);
// Advances the position as MixVoiceBlock does for `count` frames, and
// returns what it would, without reading or mixing a sample.
bool AdvanceVoiceBlock(uint32_t frames, bool looping, uint64_t* position, uint64_t step, int count);

} // namespace pl
