#include "voengine/mission/NfRadarMotion.h"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.2831853f;
}

void NfRadarMotion::Advance(float s)
{
    if (!std::isfinite(s) || s <= 0.0f)
        return;
    // A long pause (a breakpoint, a loading level) turns many times over:
    // the remainder keeps the angle in range without a loop per turn.
    sweep -= std::fmod(s * kSweepSpeed, kTwoPi);
    while (sweep < 0.0f)
        sweep += kTwoPi;
    if (sweep >= kTwoPi)
        sweep = 0.0f;
    const float span = kPulseHigh - kPulseLow;
    pulse += std::fmod(s * kPulseSpeed, span);
    while (pulse > kPulseHigh)
        pulse -= span;
}
