#include "platform/audio/AudioGain.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pl {

namespace {

float Dot(const AudioVector& a, const AudioVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

AudioVector Sub(const AudioVector& a, const AudioVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

AudioVector Cross(const AudioVector& a, const AudioVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

AudioVector Unit(const AudioVector& v, const AudioVector& fallback)
{
    const float len = std::sqrt(Dot(v, v));
    if (!(len > 1e-20f) || !std::isfinite(len))
        return fallback;
    return {v.x / len, v.y / len, v.z / len};
}

constexpr float kSpeedOfSound = 343.0f;

} // namespace

float VolumeToGain(long hundredths)
{
    if (hundredths <= kAudioVolumeMin)
        return 0.0f;
    if (hundredths >= kAudioVolumeMax)
        return 1.0f;
    // The mixer asks for every playing voice's gain on every block: a pow
    // each time was a tenth of a busy battle's processor time on the
    // mixer's core. Volumes are whole hundredths, so every gain there is
    // is worked out once, with the same expression.
    constexpr long kSteps = kAudioVolumeMax - kAudioVolumeMin - 1;
    static const std::array<float, kSteps> kGains = [] {
        std::array<float, kSteps> gains{};
        for (long i = 0; i < kSteps; ++i)
            gains[size_t(i)] = static_cast<float>(std::pow(10.0, static_cast<double>(kAudioVolumeMin + 1 + i) / 2000.0));
        return gains;
    }();
    return kGains[size_t(hundredths - kAudioVolumeMin - 1)];
}

void PanToGains(long pan, float* left, float* right)
{
    *left = pan > 0 ? VolumeToGain(-pan) : 1.0f;
    *right = pan < 0 ? VolumeToGain(pan) : 1.0f;
}

AudioLevel3D Compute3DLevel(const AudioBuffer3DParams& buffer, const AudioListenerParams& listener,
                            bool muteBeyondMax)
{
    AudioLevel3D out;
    if (buffer.mode == kAudio3DDisable)
        return out;

    const AudioVector front = Unit(listener.front, AudioVector{0.0f, 0.0f, 1.0f});
    const AudioVector top = Unit(listener.top, AudioVector{0.0f, 1.0f, 0.0f});
    const AudioVector right = Unit(Cross(top, front), AudioVector{1.0f, 0.0f, 0.0f});

    // The source relative to the listener in world axes, and the two speeds.
    AudioVector rel;
    AudioVector sourceVelocity;
    AudioVector listenerVelocity;
    if (buffer.mode == kAudio3DHeadRelative) {
        // Head-relative coordinates: x right, y up, z front; the source moves
        // with the head, so only its own velocity counts.
        const AudioVector& p = buffer.position;
        const AudioVector& v = buffer.velocity;
        rel = {right.x * p.x + top.x * p.y + front.x * p.z, right.y * p.x + top.y * p.y + front.y * p.z,
               right.z * p.x + top.z * p.y + front.z * p.z};
        sourceVelocity = {right.x * v.x + top.x * v.y + front.x * v.z, right.y * v.x + top.y * v.y + front.y * v.z,
                          right.z * v.x + top.z * v.y + front.z * v.z};
    } else {
        rel = Sub(buffer.position, listener.position);
        sourceVelocity = buffer.velocity;
        listenerVelocity = listener.velocity;
    }
    const float dist = std::sqrt(Dot(rel, rel));
    if (!std::isfinite(dist))
        return AudioLevel3D{0.0f, 0.0f, 0.0f, 1.0f};

    const float minDist = buffer.minDistance > 0.0f ? buffer.minDistance : 1e-6f;
    const float maxDist = std::max(buffer.maxDistance, minDist);
    if (dist > maxDist && muteBeyondMax) {
        out.gain = 0.0f;
    } else if (dist > minDist && listener.rolloffFactor > 0.0f) {
        const float d = std::min(dist, maxDist);
        out.gain = std::pow(minDist / d, listener.rolloffFactor);
    }
    if (!(dist > 1e-6f))
        return out;

    const float side = std::clamp(Dot(rel, right) / dist, -1.0f, 1.0f);
    out.left = std::min(1.0f, std::sqrt(1.0f - side));
    out.right = std::min(1.0f, std::sqrt(1.0f + side));

    if (listener.dopplerFactor > 0.0f) {
        // u points from the listener to the source.
        const AudioVector u{rel.x / dist, rel.y / dist, rel.z / dist};
        const float scale = listener.distanceFactor * listener.dopplerFactor;
        const float listenerCloses = Dot(listenerVelocity, u) * scale;
        const float sourceRecedes = Dot(sourceVelocity, u) * scale;
        const float num = kSpeedOfSound + listenerCloses;
        const float den = kSpeedOfSound + sourceRecedes;
        // Faster than sound towards each other or apart: the ends of the range.
        if (!(den > 0.0f))
            out.pitch = 2.0f;
        else if (!(num > 0.0f))
            out.pitch = 0.5f;
        else
            out.pitch = std::clamp(num / den, 0.5f, 2.0f);
    }
    return out;
}

} // namespace pl
