#pragma once
#include <memory>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioResult.h"

namespace pl {

class AudioListener;
class AudioMixerCore;

// The mixer's output as a buffer: its format (the output rate), the master
// volume, and, when made with 3D, the listener.
class AudioPrimary {
public:
    ~AudioPrimary();
    AudioPrimary(const AudioPrimary&) = delete;
    AudioPrimary& operator=(const AudioPrimary&) = delete;

    // The output runs at the format's rate (always 16-bit stereo).
    AudioResult SetFormat(const AudioFormat& format);
    // Hundredths of a decibel on everything the mixer plays.
    AudioResult SetVolume(long volume);
    AudioResult GetVolume(long* volume) const;
    // Null unless made with 3D.
    AudioListener* GetListener() const { return listener_.get(); }

private:
    friend class AudioMixer;
    AudioPrimary(std::shared_ptr<AudioMixerCore> core, bool with3D);

    std::shared_ptr<AudioMixerCore> core_;
    std::unique_ptr<AudioListener> listener_;
};

} // namespace pl
