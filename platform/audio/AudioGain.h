#pragma once
#include "platform/audio/AudioVector.h"

// The level laws of the mixer: buffer volume and pan in hundredths of a
// decibel, and the 3D law that turns a position relative to the listener
// into a level, a left/right balance and a Doppler pitch factor.
namespace pl {

constexpr long kAudioVolumeMin = -10000;  // silence
constexpr long kAudioVolumeMax = 0;       // the recorded level
constexpr long kAudioPanLeft = -10000;    // right channel silent
constexpr long kAudioPanRight = 10000;    // left channel silent

// 10^(hundredths / 2000); kAudioVolumeMin and below give exactly 0.
float VolumeToGain(long hundredths);

// A pan attenuates one side only: a positive pan lowers the left channel by
// pan hundredths of a decibel, a negative one the right channel.
void PanToGains(long pan, float* left, float* right);

// The listener's frame and the factors its 3D world applies.
struct AudioListenerParams {
    AudioVector position;
    AudioVector velocity;
    AudioVector front{0.0f, 0.0f, 1.0f};
    AudioVector top{0.0f, 1.0f, 0.0f};
    float distanceFactor = 1.0f;  // metres per unit, for the Doppler shift
    float rolloffFactor = 1.0f;   // 0: no attenuation by distance
    float dopplerFactor = 1.0f;   // 0: no Doppler shift
};

enum AudioMode3D : int {
    kAudio3DNormal = 0,        // position in the world
    kAudio3DHeadRelative = 1,  // position relative to the listener
    kAudio3DDisable = 2,       // no 3D processing: plays as a plain buffer
};

struct AudioBuffer3DParams {
    AudioVector position;
    AudioVector velocity;
    float minDistance = 1.0f;
    float maxDistance = 1000000000.0f;
    int mode = kAudio3DNormal;
};

struct AudioLevel3D {
    float gain = 1.0f;   // distance attenuation
    float left = 1.0f;   // balance
    float right = 1.0f;
    float pitch = 1.0f;  // Doppler factor on the frequency
};

// The 3D law. Up to the minimum distance the level is full; beyond it falls
// by rolloff x 6 dB per doubling of the distance (inverse distance); beyond
// the maximum distance it stays at the level of the maximum distance, or is
// silent with muteBeyondMax. The balance is an equal-power split by the
// sideways part of the direction (the listener's right is top x front), so
// a sound straight ahead plays at full level on both sides. The Doppler
// factor is (c - vL) / (c - vS) with c = 343 m/s and vL, vS the listener's
// and the source's speeds towards each other, kept within 0.5..2.
AudioLevel3D Compute3DLevel(const AudioBuffer3DParams& buffer, const AudioListenerParams& listener,
                            bool muteBeyondMax);

} // namespace pl
