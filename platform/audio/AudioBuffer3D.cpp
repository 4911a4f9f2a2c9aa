/*
 * Changes a voice's 3D settings: each setter checks its value and hands Set a small function that
 * writes one field. Set runs it on the pending copy, and on the applied copy too unless the change
 * is deferred. GetParams reads the applied copy.
 */
#include "platform/audio/AudioBuffer3D.h"

#include "platform/audio/AudioMixerCore.h"

#include <cmath>

namespace pl {

namespace {

// Rejects zero, negative, infinite and NaN distances.
bool Distance(float d)
{
    return std::isfinite(d) && d > 0.0f;
}

} // namespace

AudioBuffer3D::AudioBuffer3D(std::shared_ptr<AudioMixerCore> core, std::shared_ptr<MixVoice> voice)
    : core_(std::move(core)), voice_(std::move(voice))
{
}

template <typename Change> AudioResult AudioBuffer3D::Set(bool deferred, Change change)
{
    std::lock_guard<std::mutex> lock(core_->mutex);
    MixVoice& v = *voice_;
    // The pending copy takes immediate changes too: position A deferred, then B at once, leaves B
    // in both copies, so a later commit does not bring A back.
    change(v.pending);
    if (deferred) {
        v.pendingChanged = true;
    } else {
        change(v.applied);
    }
    return AudioResult::Ok;
}

AudioResult AudioBuffer3D::SetPosition(const AudioVector& position, bool deferred)
{
    if (!Finite(position))
        return AudioResult::InvalidParam;
    return Set(deferred, [&](AudioBuffer3DParams& p) { p.position = position; });
}

AudioResult AudioBuffer3D::SetVelocity(const AudioVector& velocity, bool deferred)
{
    if (!Finite(velocity))
        return AudioResult::InvalidParam;
    return Set(deferred, [&](AudioBuffer3DParams& p) { p.velocity = velocity; });
}

// No check against the maximum is made here; Compute3DLevel raises a maximum that is below the
// minimum.
AudioResult AudioBuffer3D::SetMinDistance(float distance, bool deferred)
{
    if (!Distance(distance))
        return AudioResult::InvalidParam;
    return Set(deferred, [&](AudioBuffer3DParams& p) { p.minDistance = distance; });
}

AudioResult AudioBuffer3D::SetMaxDistance(float distance, bool deferred)
{
    if (!Distance(distance))
        return AudioResult::InvalidParam;
    return Set(deferred, [&](AudioBuffer3DParams& p) { p.maxDistance = distance; });
}

AudioResult AudioBuffer3D::SetMode(int mode, bool deferred)
{
    if (mode != kAudio3DNormal && mode != kAudio3DHeadRelative && mode != kAudio3DDisable)
        return AudioResult::InvalidParam;
    return Set(deferred, [&](AudioBuffer3DParams& p) { p.mode = mode; });
}

AudioBuffer3DParams AudioBuffer3D::GetParams() const
{
    std::lock_guard<std::mutex> lock(core_->mutex);
    return voice_->applied;
}

} // namespace pl
