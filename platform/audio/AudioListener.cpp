/*
 * Checks each listener setting and stores it in the mixer core under the core's mutex, where the
 * next mixed block picks it up. The setters share one path, Set, which works on a live and a
 * pending copy. A deferred change waits in the pending copy until the commit.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioMixerCore.h"

#include <cmath>

namespace pl {

namespace {

bool Factor(float f, float max)
{
    return std::isfinite(f) && f >= 0.0f && f <= max;
}

} // namespace

AudioListener::AudioListener(std::shared_ptr<AudioMixerCore> core) : core_(std::move(core)) {}

// The pending copy gets every change, refreshed first from the live one if nothing is outstanding,
// so a commit cannot bring back old values. For example, a deferred position followed by an
// immediate rolloff of 2 leaves both in pending but only the rolloff live; the commit then adds
// the position and keeps 2.
template <typename Change> AudioResult AudioListener::Set(bool deferred, Change change)
{
    std::lock_guard<std::mutex> lock(core_->mutex);
    if (!core_->listenerChanged)
        core_->listenerPending = core_->listener;
    change(core_->listenerPending);
    if (deferred)
        core_->listenerChanged = true;
    else
        change(core_->listener);
    return AudioResult::Ok;
}

AudioResult AudioListener::SetPosition(const AudioVector& position, bool deferred)
{
    if (!Finite(position))
        return AudioResult::InvalidParam;
    return Set(deferred, [&](AudioListenerParams& p) { p.position = position; });
}

AudioResult AudioListener::SetVelocity(const AudioVector& velocity, bool deferred)
{
    if (!Finite(velocity))
        return AudioResult::InvalidParam;
    return Set(deferred, [&](AudioListenerParams& p) { p.velocity = velocity; });
}

AudioResult AudioListener::SetOrientation(const AudioVector& front, const AudioVector& top, bool deferred)
{
    if (!Finite(front) || !Finite(top))
        return AudioResult::InvalidParam;
    // Both vectors go in one change, so no block is mixed with the new front and the old top.
    return Set(deferred, [&](AudioListenerParams& p) {
        p.front = front;
        p.top = top;
    });
}

AudioResult AudioListener::SetDistanceFactor(float factor, bool deferred)
{
    // Zero is refused here, while the rolloff and Doppler factors accept it.
    if (!std::isfinite(factor) || factor <= 0.0f)
        return AudioResult::InvalidParam;
    return Set(deferred, [&](AudioListenerParams& p) { p.distanceFactor = factor; });
}

AudioResult AudioListener::SetRolloffFactor(float factor, bool deferred)
{
    if (!Factor(factor, 10.0f))
        return AudioResult::InvalidParam;
    return Set(deferred, [&](AudioListenerParams& p) { p.rolloffFactor = factor; });
}

AudioResult AudioListener::SetDopplerFactor(float factor, bool deferred)
{
    if (!Factor(factor, 10.0f))
        return AudioResult::InvalidParam;
    return Set(deferred, [&](AudioListenerParams& p) { p.dopplerFactor = factor; });
}

AudioResult AudioListener::CommitDeferredSettings()
{
    // Takes no lock here: CommitDeferred locks the same non-recursive mutex itself.
    core_->CommitDeferred();
    return AudioResult::Ok;
}

AudioListenerParams AudioListener::GetParams() const
{
    std::lock_guard<std::mutex> lock(core_->mutex);
    return core_->listener;
}

} // namespace pl
