#pragma once
#include <memory>

#include "platform/audio/AudioGain.h"
#include "platform/audio/AudioResult.h"
#include "platform/audio/AudioVector.h"

namespace pl {

class AudioMixerCore;
struct MixVoice;

// The 3D part of a buffer: where the sound is, how it moves and its
// distance range (AudioGain.h gives the law). With deferred set a change
// waits for AudioListener::CommitDeferredSettings; otherwise it applies at
// once (and drops what was deferred for that value).
class AudioBuffer3D {
public:
    AudioBuffer3D(const AudioBuffer3D&) = delete;
    AudioBuffer3D& operator=(const AudioBuffer3D&) = delete;

    AudioResult SetPosition(const AudioVector& position, bool deferred);
    AudioResult SetVelocity(const AudioVector& velocity, bool deferred);
    // Positive, finite distances.
    AudioResult SetMinDistance(float distance, bool deferred);
    AudioResult SetMaxDistance(float distance, bool deferred);
    AudioResult SetMode(int mode, bool deferred);  // AudioMode3D

    // The settings in effect (not those still deferred).
    AudioBuffer3DParams GetParams() const;

private:
    friend class AudioBuffer;
    AudioBuffer3D(std::shared_ptr<AudioMixerCore> core, std::shared_ptr<MixVoice> voice);
    template <typename Change> AudioResult Set(bool deferred, Change change);

    std::shared_ptr<AudioMixerCore> core_;
    std::shared_ptr<MixVoice> voice_;
};

} // namespace pl
