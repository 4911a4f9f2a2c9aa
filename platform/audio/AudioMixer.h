#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioPrimary.h"
#include "platform/audio/AudioResult.h"

namespace pl {

class AudioMixerCore;

// Where a mixer sends its output.
struct AudioOutput {
    enum Kind {
        Sdl,      // the sound card; a paced null output when none opens
        Null,     // nothing, paced like a sound card
        WavFile,  // a recording at `path`
    };
    Kind kind = Sdl;
    std::string path;
    // True: a thread of the mixer's own feeds the output in real time.
    // False: nothing plays until AudioMixer::Render is called (tests,
    // offline recordings).
    bool threaded = true;
    int rate = 22050;  // until the primary buffer's format sets another
};

struct AudioCaps {
    int freeMixingBuffers = 0;  // voices the mixer can still start
    int free3DBuffers = 0;
};

// The mixer: our stand-in for the platform's sound object. It makes the
// primary buffer (output format, master volume, listener) and secondary
// buffers, and mixes every playing buffer into the output. Buffers hold the
// mixer's state alive; after Close (or the mixer's end) they keep their
// settings but nothing plays.
class AudioMixer {
public:
    static constexpr int kVoices = 256;  // what the caps report

    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Starts the output. Failed when it cannot open (an SDL output falls
    // back to a null one instead, with a log line).
    AudioResult Open(const AudioOutput& output);
    void Close();
    bool IsOpen() const;

    AudioResult GetCaps(AudioCaps* caps) const;
    AudioResult CreatePrimaryBuffer(bool with3D, std::unique_ptr<AudioPrimary>* out);
    AudioResult CreateBuffer(const AudioBufferDesc& desc, std::unique_ptr<AudioBuffer>* out);
    AudioResult DuplicateBuffer(const AudioBuffer& original, std::unique_ptr<AudioBuffer>* out);

    int GetOutputRate() const;
    // "SDL2", "null" or "WAV file"; "" while closed.
    const char* GetOutputName() const;
    // Mixes and outputs `frames` frames now; only for unthreaded outputs.
    bool Render(int frames);

private:
    std::shared_ptr<AudioMixerCore> core_;
};

} // namespace pl
