#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A small synthesiser for the game's sound effects: mono signals at the
// samples' rate, built from oscillators and noise, shaped by envelopes and
// filters, and mixed. Everything is deterministic: the same seed gives the
// same file on every build.
namespace synth {

constexpr int kRate = 22050;

using Wave = std::vector<float>;

int Frames(float seconds);
float Seconds(const Wave& w);

// The classic generator (seed * 214013 + 2531011), as floats.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed) {}
    float Uniform();  // 0..1
    float Signed();   // -1..1

private:
    uint32_t state_;
};

enum class Shape { Sine, Triangle, Saw, Square, Pulse };

// An oscillator whose frequency (Hz) follows freq(t) over `seconds`.
Wave Tone(float seconds, Shape shape, const std::function<float(float)>& freq, float duty = 0.5f);
Wave Tone(float seconds, Shape shape, float freq);
// White noise.
Wave Noise(float seconds, Rng& rng);
// Brown (integrated) noise: rumbles and roars.
Wave Brown(float seconds, Rng& rng);
// Sparse clicks: crackle, gravel, rain; density per second.
Wave Crackle(float seconds, float density, Rng& rng);

// Multiplies by a gain curve g(t).
void Envelope(Wave& w, const std::function<float(float)>& gain);
// Attack (linear rise), then exponential fall with the given half-life.
void Percussive(Wave& w, float attack, float halfLife);
void FadeIn(Wave& w, float seconds);
void FadeOut(Wave& w, float seconds);

// Filters (biquads and one-pole sections), run in place.
void LowPass(Wave& w, float cutoff, float q = 0.707f);
void HighPass(Wave& w, float cutoff, float q = 0.707f);
void BandPass(Wave& w, float centre, float q);
// A ringing resonance excited by the signal: metal, glass, wood.
void Resonate(Wave& w, float freq, float halfLife, float mix);
// Soft clipping: grit and weight.
void Drive(Wave& w, float amount);

// Adds `from` x gain into `into` starting at `at` seconds, growing `into`.
void Mix(Wave& into, const Wave& from, float gain = 1.0f, float at = 0.0f);
// Scales so that the largest sample is `peak`.
void Normalize(Wave& w, float peak);
// Makes a seamless loop of `seconds`: the wave must be longer by the
// crossfade, whose tail is blended into the head.
void Loop(Wave& w, float seconds, float crossfade);
Wave Concat(const Wave& a, const Wave& b);

// 16-bit mono PCM at kRate; false when the file cannot be written whole.
bool Save(const std::string& path, const Wave& w);

} // namespace synth
