/*
 * Builds mono waves in memory and writes them out as 16-bit sound files. A generator creates a
 * wave from an oscillator or from random draws, the shaping functions then alter it in place, and
 * Mix or Concat joins waves before Save converts them. Samples are plain floats that may pass 1
 * along the way, as only Save clamps them. Random results depend on the order of draws from the
 * Rng passed in, so reordering calls changes the sound.
 */
#include "Synth.h"

#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// A direct-form biquad with the usual cookbook coefficients.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The history starts at zero, so each filter call treats the wave as if silence came before
    // it.
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    float Run(float x)
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    // Dividing by a0 here lets Run leave that term out.
    void Set(float nb0, float nb1, float nb2, float a0, float na1, float na2)
    {
        b0 = nb0 / a0;
        b1 = nb1 / a0;
        b2 = nb2 / a0;
        a1 = na1 / a0;
        a2 = na2 / a0;
    }
};

float Clamp(float f, float lo, float hi) { return std::max(lo, std::min(hi, f)); }

} // namespace

// Rounds to the nearest sample, and a negative time gives 0: 0.5 s is 11025 samples.
int Frames(float seconds)
{
    return std::max(0, static_cast<int>(std::lround(seconds * kRate)));
}

float Seconds(const Wave& w)
{
    return static_cast<float>(w.size()) / kRate;
}

float Rng::Uniform()
{
    // Unsigned wraparound is part of the generator. Bits 16 to 30 form the result: state 1 becomes
    // 2745024, which gives 41 / 32767, about 0.00125.
    state_ = state_ * 214013u + 2531011u;
    return static_cast<float>((state_ >> 16) & 0x7FFF) / 32767.0f;
}

float Rng::Signed()
{
    return Uniform() * 2.0f - 1.0f;
}

Wave Tone(float seconds, enum Shape shape, const std::function<float(float)>& freq, float duty)
{
    Wave w(static_cast<size_t>(Frames(seconds)));
    // Phase counts cycles and stays in 0..1; double keeps the rounding error of long sums small.
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float p = static_cast<float>(phase);
        float v = 0.0f;
        switch (shape) {
        case Shape::Sine: v = std::sin(kTwoPi * p); break;
        case Shape::Triangle: v = 1.0f - 4.0f * std::fabs(p - 0.5f); break;
        case Shape::Saw: v = 2.0f * p - 1.0f; break;
        case Shape::Square: v = p < 0.5f ? 1.0f : -1.0f; break;
        case Shape::Pulse: v = p < duty ? 1.0f : -1.0f; break;
        }
        w[i] = v;
        // Summing freq(t) step by step keeps the wave continuous while the pitch moves;
        // sin(freq(t) * t) would bend the sweep.
        phase += static_cast<double>(freq(t)) / kRate;
        phase -= std::floor(phase);
    }
    return w;
}

Wave Tone(float seconds, enum Shape shape, float freq)
{
    return Tone(seconds, shape, [freq](float) { return freq; });
}

Wave Noise(float seconds, Rng& rng)
{
    Wave w(static_cast<size_t>(Frames(seconds)));
    for (float& s : w)
        s = rng.Signed();
    return w;
}

Wave Brown(float seconds, Rng& rng)
{
    Wave w(static_cast<size_t>(Frames(seconds)));
    float y = 0.0f;
    for (float& s : w) {
        // The 0.995 leak pulls the running sum back towards zero, so it stays within 20 before
        // being normalized.
        y = y * 0.995f + rng.Signed() * 0.1f;
        s = y;
    }
    Normalize(w, 1.0f);
    return w;
}

Wave Crackle(float seconds, float density, Rng& rng)
{
    Wave w(static_cast<size_t>(Frames(seconds)));
    // Chance per sample: a density of 100 gives about 0.0045.
    const float chance = density / kRate;
    for (size_t i = 0; i < w.size(); ++i) {
        if (rng.Uniform() >= chance)
            continue;
        // A click: a few samples of a decaying spike of random sign.
        const float a = rng.Signed();
        // Overlapping clicks add up, and one near the end is cut off there.
        for (size_t k = 0; k < 24 && i + k < w.size(); ++k)
            w[i + k] += a * std::exp(-static_cast<float>(k) * 0.35f);
    }
    return w;
}

void Envelope(Wave& w, const std::function<float(float)>& gain)
{
    for (size_t i = 0; i < w.size(); ++i)
        w[i] *= gain(static_cast<float>(i) / kRate);
}

// Both branches meet at gain 1 when t equals attack. A zero attack skips the division and starts
// at full level.
void Percussive(Wave& w, float attack, float halfLife)
{
    Envelope(w, [attack, halfLife](float t) {
        if (t < attack)
            return t / attack;
        return std::exp2(-(t - attack) / halfLife);
    });
}

void FadeIn(Wave& w, float seconds)
{
    Envelope(w, [seconds](float t) { return t < seconds ? t / seconds : 1.0f; });
}

// Measured back from the current end, so call it once the length is final.
void FadeOut(Wave& w, float seconds)
{
    const float end = Seconds(w);
    Envelope(w, [seconds, end](float t) { return t > end - seconds ? (end - t) / seconds : 1.0f; });
}

void LowPass(Wave& w, float cutoff, float q)
{
    // The upper limit, 9922.5 Hz, stays below half the sample rate, where these formulas stop
    // working.
    const float f = Clamp(cutoff, 10.0f, kRate * 0.45f);
    const float c = std::cos(kTwoPi * f / kRate), a = std::sin(kTwoPi * f / kRate) / (2.0f * q);
    Biquad b;
    b.Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
    for (float& s : w)
        s = b.Run(s);
}

void HighPass(Wave& w, float cutoff, float q)
{
    const float f = Clamp(cutoff, 10.0f, kRate * 0.45f);
    const float c = std::cos(kTwoPi * f / kRate), a = std::sin(kTwoPi * f / kRate) / (2.0f * q);
    Biquad b;
    // The three feed-forward terms sum to zero, which removes any constant offset.
    b.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
    for (float& s : w)
        s = b.Run(s);
}

void BandPass(Wave& w, float centre, float q)
{
    const float f = Clamp(centre, 10.0f, kRate * 0.45f);
    const float c = std::cos(kTwoPi * f / kRate), a = std::sin(kTwoPi * f / kRate) / (2.0f * q);
    Biquad b;
    // Gain is 1 at the centre whatever q is.
    b.Set(a, 0, -a, 1 + a, -2 * c, 1 - a);
    for (float& s : w)
        s = b.Run(s);
}

void Resonate(Wave& w, float freq, float halfLife, float mix)
{
    // A two-pole resonator whose ring halves every halfLife seconds.
    const float r = std::exp2(-1.0f / (halfLife * kRate));
    const float c = 2.0f * r * std::cos(kTwoPi * Clamp(freq, 10.0f, kRate * 0.45f) / kRate);
    float y1 = 0, y2 = 0;
    // Scales the input down as the ring gets longer, which offsets the build-up.
    const float norm = (1.0f - r) * 2.0f;
    for (float& s : w) {
        const float y = s * norm + c * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        s = s * (1.0f - mix) + y * mix;
    }
}

// Dividing by tanh(amount) keeps full scale at 1: with amount 2, 0.5 becomes about 0.79.
void Drive(Wave& w, float amount)
{
    for (float& s : w)
        s = std::tanh(s * amount) / std::tanh(amount);
}

void Mix(Wave& into, const Wave& from, float gain, float at)
{
    const size_t start = static_cast<size_t>(Frames(at));
    if (into.size() < start + from.size())
        into.resize(start + from.size(), 0.0f);
    for (size_t i = 0; i < from.size(); ++i)
        into[start + i] += from[i] * gain;
}

void Normalize(Wave& w, float peak)
{
    float top = 0.0f;
    for (float s : w)
        top = std::max(top, std::fabs(s));
    // A silent wave is left alone, avoiding a division by zero.
    if (top > 0.0f)
        for (float& s : w)
            s *= peak / top;
}

void Loop(Wave& w, float seconds, float crossfade)
{
    const size_t n = static_cast<size_t>(Frames(seconds));
    const size_t x = static_cast<size_t>(Frames(crossfade));
    if (w.size() < n + x)
        w.resize(n + x, 0.0f);
    // The part past the loop's end fades into its start, so the end runs
    // on into the start without a step.
    for (size_t i = 0; i < x; ++i) {
        // At i = 0 the sample is wholly w[n], the natural successor of w[n - 1], which ends the
        // loop.
        const float k = static_cast<float>(i) / static_cast<float>(x);
        w[i] = w[i] * k + w[n + i] * (1.0f - k);
    }
    w.resize(n);
}

Wave Concat(const Wave& a, const Wave& b)
{
    Wave out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

bool Save(const std::string& path, const Wave& w)
{
    pl::WavWriter writer;
    if (!writer.Open(path, pl::AudioFormat::Pcm(kRate, 1, 16)))
        return false;
    std::vector<int16_t> pcm(w.size());
    // Clamping first keeps loud mixes from overflowing 16 bits.
    for (size_t i = 0; i < w.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lrint(Clamp(w[i], -1.0f, 1.0f) * 32767.0f));
    writer.WriteSamples(pcm.data(), pcm.size());
    return writer.Close();
}

} // namespace synth
