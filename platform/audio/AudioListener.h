#pragma once
#include <memory>

#include "platform/audio/AudioGain.h"
#include "platform/audio/AudioResult.h"
#include "platform/audio/AudioVector.h"

namespace pl {

class AudioMixerCore;

// The one listener of the 3D world. Deferred changes (of the listener and
// of every 3D buffer) take effect together at CommitDeferredSettings.
class AudioListener {
public:
    AudioListener(const AudioListener&) = delete;
    AudioListener& operator=(const AudioListener&) = delete;

    AudioResult SetPosition(const AudioVector& position, bool deferred);
    AudioResult SetVelocity(const AudioVector& velocity, bool deferred);
    // front: where the listener looks; top: up from its head.
    AudioResult SetOrientation(const AudioVector& front, const AudioVector& top, bool deferred);
    AudioResult SetDistanceFactor(float factor, bool deferred);
    AudioResult SetRolloffFactor(float factor, bool deferred);  // 0..10
    AudioResult SetDopplerFactor(float factor, bool deferred);  // 0..10
    AudioResult CommitDeferredSettings();

    // The settings in effect.
    AudioListenerParams GetParams() const;

private:
    friend class AudioPrimary;
    explicit AudioListener(std::shared_ptr<AudioMixerCore> core);
    template <typename Change> AudioResult Set(bool deferred, Change change);

    std::shared_ptr<AudioMixerCore> core_;
};

} // namespace pl
