#include "Music.h"

#include <cmath>

using namespace synth;

namespace soundgen {

namespace {

// What sets one track apart from the others.
struct Style {
    int key;           // MIDI note of the tonic
    bool minor;
    float tempo;       // beats a minute
    const int* chords; // scale degrees (0-based) of the four bars' chords
    bool drums;
    float melodyDensity; // chance of a note on each eighth
    unsigned seed;
};

float NoteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

// The note a scale degree falls on, octaves included.
int Degree(const Style& s, int degree)
{
    static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    static const int kMinor[] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = s.minor ? kMinor : kMajor;
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return s.key + 12 * octave + scale[degree - 7 * octave];
}

// A soft sustained chord: detuned triangles, rounded off.
Wave Pad(const Style& s, int root, float seconds)
{
    Wave pad;
    for (int voice = 0; voice < 3; ++voice) {
        const float hz = NoteHz(float(Degree(s, root + 2 * voice)));
        Mix(pad, Tone(seconds, Shape::Triangle, hz), 0.22f);
        Mix(pad, Tone(seconds, Shape::Triangle, hz * 1.004f), 0.12f);
    }
    LowPass(pad, 1800.0f);
    const float attack = 0.08f, release = 0.25f;
    Envelope(pad, [=](float t) { return std::fmin(1.0f, std::fmin(t / attack, (seconds - t) / release)); });
    return pad;
}

// A plucked note: a bright saw that darkens as it dies away.
Wave Pluck(float hz, float seconds, float brightness)
{
    Wave w = Tone(seconds, Shape::Saw, hz);
    Mix(w, Tone(seconds, Shape::Sine, hz * 2.0f), 0.3f);
    LowPass(w, brightness);
    Percussive(w, 0.004f, seconds * 0.22f);
    return w;
}

Wave Bass(float hz, float seconds)
{
    Wave w = Tone(seconds, Shape::Sine, hz);
    Mix(w, Tone(seconds, Shape::Triangle, hz * 2.0f), 0.25f);
    Percussive(w, 0.006f, seconds * 0.35f);
    return w;
}

Wave Kick()
{
    Wave w = Tone(0.25f, Shape::Sine, [](float t) { return 45.0f + 90.0f * std::exp(-t * 30.0f); });
    Percussive(w, 0.002f, 0.05f);
    return w;
}

Wave Hat(Rng& rng)
{
    Wave w = Noise(0.06f, rng);
    HighPass(w, 6000.0f);
    Percussive(w, 0.001f, 0.012f);
    return w;
}

Wave Compose(const Style& s)
{
    constexpr int kBars = 4;
    const float beat = 60.0f / s.tempo;
    const float bar = 4.0f * beat;
    Rng rng(s.seed);
    Wave music;
    int previous = 4; // the melody walks from the fifth
    for (int b = 0; b < kBars; ++b) {
        const float start = float(b) * bar;
        const int root = s.chords[b];
        Mix(music, Pad(s, root, bar), 0.5f, start);
        for (int half = 0; half < 2; ++half)
            Mix(music, Bass(NoteHz(float(Degree(s, root) - 24)), 2.0f * beat), 0.55f, start + float(half) * 2.0f * beat);
        // Eighths of a melody that moves by small steps and leans on the
        // chord's notes on the beats.
        for (int e = 0; e < 8; ++e) {
            if (rng.Uniform() > s.melodyDensity && e != 0)
                continue;
            int degree;
            if (e % 2 == 0) {
                const int chordTones[] = {root, root + 2, root + 4};
                degree = chordTones[int(rng.Uniform() * 2.999f)] + 7;
            } else {
                degree = previous + int(rng.Uniform() * 4.999f) - 2;
            }
            while (degree < 5)
                degree += 7;
            while (degree > 15)
                degree -= 7;
            previous = degree;
            const float length = beat * (e == 7 ? 1.0f : 0.5f) * 1.6f;
            Mix(music, Pluck(NoteHz(float(Degree(s, degree))), length, 2600.0f), 0.32f, start + float(e) * beat * 0.5f);
        }
        if (s.drums) {
            for (int k = 0; k < 4; ++k) {
                Mix(music, Kick(), 0.6f, start + float(k) * beat);
                Mix(music, Hat(rng), 0.18f, start + (float(k) + 0.5f) * beat);
            }
        }
    }
    // Exactly four bars: the next play starts on the beat.
    music.resize(size_t(Frames(float(kBars) * bar)), 0.0f);
    Normalize(music, 0.7f);
    FadeIn(music, 0.01f);
    FadeOut(music, 0.05f);
    return music;
}

const int kHopeful[] = {0, 4, 5, 3};  // I V vi IV
const int kGentle[] = {0, 3, 4, 0};   // I IV V I
const int kBright[] = {0, 5, 3, 4};   // I vi IV V
const int kDark[] = {0, 5, 2, 6};     // i VI III VII
const int kSad[] = {0, 3, 5, 4};      // i iv VI v

Wave MakeTrack(int number)
{
    static const Style kStyles[] = {
        {60, false, 96.0f, kHopeful, false, 0.55f, 2},  // 2: front end
        {62, false, 84.0f, kGentle, false, 0.45f, 3},   // 3: credits
        {57, true, 90.0f, kDark, false, 0.4f, 4},       // 4: pilot screens
        {65, false, 120.0f, kBright, true, 0.7f, 5},    // 5: mission won
        {55, true, 72.0f, kSad, false, 0.35f, 6},       // 6: mission lost
        {62, true, 132.0f, kDark, true, 0.65f, 7},      // 7..11: in the levels
        {64, false, 126.0f, kHopeful, true, 0.6f, 8},
        {59, true, 138.0f, kSad, true, 0.7f, 9},
        {67, false, 124.0f, kBright, true, 0.6f, 10},
        {61, true, 128.0f, kDark, true, 0.75f, 11},
    };
    return Compose(kStyles[number - 2]);
}

} // namespace

std::vector<MusicTrack> AllTracks()
{
    std::vector<MusicTrack> tracks;
    for (int n = 2; n <= 11; ++n)
        tracks.push_back({n, std::string(n < 10 ? "Track0" : "Track") + std::to_string(n) + ".wav", &MakeTrack});
    return tracks;
}

} // namespace soundgen
