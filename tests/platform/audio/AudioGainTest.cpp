/*
 * Checks the arithmetic that turns sound settings into factors for the mixer. Volume and pan, in
 * hundredths of a decibel, become linear gains; the places and speeds of a source and the listener
 * become a distance gain, a left and right balance and a pitch. Each call gets its inputs as
 * arguments, so the tests need no setup and can run in any order.
 */
#include "platform/audio/AudioGain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct VolumeCase {
    long hundredths;
    float gain;
};

// A source at the given place. The fields not set here keep their defaults, so it stands still
// unless a test gives it a velocity.
pl::AudioBuffer3DParams At(float x, float y, float z, float minD = 1.0f, float maxD = 100.0f)
{
    pl::AudioBuffer3DParams p;
    p.position = {x, y, z};
    p.minDistance = minD;
    p.maxDistance = maxD;
    return p;
}

} // namespace

TEST(AudioGain, VolumeIsHundredthsOfADecibel)
{
    // The gain is 10 to the power of hundredths / 2000: -600 gives 10^-0.3, about 0.501. From
    // -10000 down it is silence, and above 0 it stays at 1, as sound is not amplified.
    const VolumeCase cases[] = {
        {0, 1.0f},          {-600, 0.501187f}, {-2000, 0.1f}, {-6000, 0.001f},
        {-9999, 1.00116e-5f}, {-10000, 0.0f},  {-20000, 0.0f}, {500, 1.0f},
    };
    // The tolerance grows with the gain, so small gains are held as tightly as large ones; the
    // added 1e-9 covers the cases where the gain is 0.
    for (const VolumeCase& c : cases)
        EXPECT_NEAR(pl::VolumeToGain(c.hundredths), c.gain, c.gain * 1e-4f + 1e-9f) << c.hundredths;
}

// Every volume a buffer can hold, and one past each end, against the law
// itself: a gain taken from the wrong step would be off by 0.01 dB.
TEST(AudioGain, EveryWholeVolumeGivesTheLawsGain)
{
    for (long h = pl::kAudioVolumeMin - 1; h <= pl::kAudioVolumeMax + 1; ++h) {
        // The power is taken in double and then rounded to float, and the comparison is exact, so
        // VolumeToGain must round the same way. At the minimum the power would still be slightly
        // above zero, hence the separate branch for silence.
        const float law = h <= pl::kAudioVolumeMin ? 0.0f
                          : h >= pl::kAudioVolumeMax ? 1.0f
                                                     : static_cast<float>(std::pow(10.0, static_cast<double>(h) / 2000.0));
        ASSERT_EQ(pl::VolumeToGain(h), law) << h;
    }
}

TEST(AudioGain, PanAttenuatesTheOtherSideOnly)
{
    float l = 0, r = 0;
    pl::PanToGains(0, &l, &r);
    EXPECT_EQ(l, 1.0f);
    EXPECT_EQ(r, 1.0f);
    // A positive pan moves the sound to the right by lowering the left side: 600 takes 6 dB off, a
    // factor of about 0.5, and the right side stays full.
    pl::PanToGains(600, &l, &r);
    EXPECT_NEAR(l, 0.501187f, 1e-5f);
    EXPECT_EQ(r, 1.0f);
    pl::PanToGains(-2000, &l, &r);
    EXPECT_EQ(l, 1.0f);
    EXPECT_NEAR(r, 0.1f, 1e-6f);
    pl::PanToGains(10000, &l, &r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 1.0f);
    pl::PanToGains(-10000, &l, &r);
    EXPECT_EQ(l, 1.0f);
    EXPECT_EQ(r, 0.0f);
}

TEST(AudioGain, DistanceFallsSixDecibelsPerDoublingBetweenMinAndMax)
{
    // The default listener sits at the origin. Up to the minimum distance the gain is 1, then it
    // is minimum / distance: with a minimum of 2, distance 4 gives 0.5 and 8 gives 0.25.
    const pl::AudioListenerParams ear;
    EXPECT_FLOAT_EQ(pl::Compute3DLevel(At(0, 0, 0.5f, 2, 50), ear, false).gain, 1.0f);
    EXPECT_FLOAT_EQ(pl::Compute3DLevel(At(0, 0, 2, 2, 50), ear, false).gain, 1.0f);
    EXPECT_FLOAT_EQ(pl::Compute3DLevel(At(0, 0, 4, 2, 50), ear, false).gain, 0.5f);
    EXPECT_FLOAT_EQ(pl::Compute3DLevel(At(0, 0, 8, 2, 50), ear, false).gain, 0.25f);
    // Beyond the maximum the level of the maximum distance holds...
    EXPECT_FLOAT_EQ(pl::Compute3DLevel(At(0, 0, 500, 2, 50), ear, false).gain, 2.0f / 50.0f);
    // ...or the buffer falls silent.
    EXPECT_EQ(pl::Compute3DLevel(At(0, 0, 50.5f, 2, 50), ear, true).gain, 0.0f);
    EXPECT_FLOAT_EQ(pl::Compute3DLevel(At(0, 0, 50, 2, 50), ear, true).gain, 2.0f / 50.0f);

    pl::AudioListenerParams flat;
    // A rolloff factor of 0 switches the fall with distance off.
    flat.rolloffFactor = 0.0f;
    EXPECT_EQ(pl::Compute3DLevel(At(0, 0, 40, 2, 50), flat, false).gain, 1.0f);
    pl::AudioListenerParams steep;
    steep.rolloffFactor = 2.0f;
    // Factor 2 gives 0.25 at distance 4, the square of the 0.5 found above with the default
    // factor.
    EXPECT_FLOAT_EQ(pl::Compute3DLevel(At(0, 0, 4, 2, 50), steep, false).gain, 0.25f);
}

TEST(AudioGain, BalanceFollowsTheListenersRightHandSide)
{
    pl::AudioListenerParams ear;
    // The default listener looks along +z with +x to its right. A source straight ahead leaves
    // both sides at 1; they are not halved.
    pl::AudioLevel3D ahead = pl::Compute3DLevel(At(0, 0, 5), ear, false);
    EXPECT_FLOAT_EQ(ahead.left, 1.0f);
    EXPECT_FLOAT_EQ(ahead.right, 1.0f);
    pl::AudioLevel3D right = pl::Compute3DLevel(At(5, 0, 0), ear, false);
    EXPECT_FLOAT_EQ(right.left, 0.0f);
    EXPECT_FLOAT_EQ(right.right, 1.0f);
    // Turned to look along +x, the same source is straight ahead, and one
    // at -z is on the right.
    ear.front = {1, 0, 0};
    EXPECT_NEAR(pl::Compute3DLevel(At(5, 0, 0), ear, false).left, 1.0f, 1e-6f);
    pl::AudioLevel3D turned = pl::Compute3DLevel(At(0, 0, -5), ear, false);
    EXPECT_NEAR(turned.left, 0.0f, 1e-3f);
    EXPECT_NEAR(turned.right, 1.0f, 1e-6f);
    // The listener's own position counts.
    ear = pl::AudioListenerParams();
    ear.position = {10, 0, 0};
    // Seen from x = 10, the source at x = 5 lies 5 to the left, so nothing reaches the right side.
    EXPECT_FLOAT_EQ(pl::Compute3DLevel(At(5, 0, 0), ear, false).right, 0.0f);
}

TEST(AudioGain, HeadRelativeAndDisabledModes)
{
    pl::AudioListenerParams ear;
    // Placed far off and turned round so that using either would show: from here the source would
    // be 98 away, with a gain near 0.01. Taken relative to the head it is 2 to the right, which
    // gives 1 / 2 and a silent left side.
    ear.position = {100, 0, 0};
    ear.front = {-1, 0, 0};
    pl::AudioBuffer3DParams p = At(2, 0, 0);
    p.mode = pl::kAudio3DHeadRelative;
    const pl::AudioLevel3D rel = pl::Compute3DLevel(p, ear, false);
    EXPECT_FLOAT_EQ(rel.gain, 0.5f);
    EXPECT_NEAR(rel.left, 0.0f, 1e-3f);
    p.mode = pl::kAudio3DDisable;
    // With 3D switched off each factor is neutral, whatever the listener's place and direction.
    const pl::AudioLevel3D off = pl::Compute3DLevel(p, ear, true);
    EXPECT_EQ(off.gain, 1.0f);
    EXPECT_EQ(off.left, 1.0f);
    EXPECT_EQ(off.right, 1.0f);
    EXPECT_EQ(off.pitch, 1.0f);
}

TEST(AudioGain, DopplerRaisesApproachingAndLowersRecedingSources)
{
    pl::AudioListenerParams ear;
    pl::AudioBuffer3DParams p = At(0, 0, 100);
    // The pitch is 343 / (343 - speed towards the listener): 343 / 308.7 is about 1.11. Moving
    // away adds the speed instead, and 343 / 377.3 is about 0.91.
    p.velocity = {0, 0, -34.3f};  // towards the listener at a tenth of sound
    EXPECT_NEAR(pl::Compute3DLevel(p, ear, false).pitch, 343.0f / (343.0f - 34.3f), 1e-4f);
    p.velocity = {0, 0, 34.3f};
    EXPECT_NEAR(pl::Compute3DLevel(p, ear, false).pitch, 343.0f / (343.0f + 34.3f), 1e-4f);
    p.velocity = {0, 0, -1000.0f};  // faster than sound: held at the top
    // 343 - 1000 is negative, so the formula has no usable answer here and the pitch is held at
    // its upper limit of 2.
    EXPECT_EQ(pl::Compute3DLevel(p, ear, false).pitch, 2.0f);
    ear.dopplerFactor = 0.0f;
    // The velocity is still the one above; a doppler factor of 0 alone brings the pitch back to 1.
    EXPECT_EQ(pl::Compute3DLevel(p, ear, false).pitch, 1.0f);
    // Sideways motion does not shift.
    ear = pl::AudioListenerParams();
    // The source lies along z and moves along x, so no part of its speed points at the listener.
    p.velocity = {30, 0, 0};
    EXPECT_FLOAT_EQ(pl::Compute3DLevel(p, ear, false).pitch, 1.0f);
}

TEST(AudioGain, NonFinitePositionsAreSilent)
{
    // Comparisons with NaN are false, so limits on the distance alone need not catch it. The gain
    // has to be 0 and not NaN, which would spread through whatever it is multiplied with.
    const pl::AudioLevel3D l = pl::Compute3DLevel(At(NAN, 0, 0), pl::AudioListenerParams(), false);
    EXPECT_EQ(l.gain, 0.0f);
}
