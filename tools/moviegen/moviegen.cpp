// moviegen: makes the two intro movies the game plays at start-up,
// "video\companies.avi" and "video\vorlane.avi": original animations drawn
// and scored from scratch, 640 x 480 at 10 frames a second in 16 bits with
// 22050 Hz stereo sound. Held pictures are stored as empty frames.
//   moviegen <data folder>
#include "AviWriter.h"
#include "Canvas.h"
#include "Synth.h"

#include "platform/sys/Path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

using namespace moviegen;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFps = 10;
constexpr int kRate = synth::kRate;
constexpr float kPi = 3.14159265f;

// Left and right tracks, interleaved per frame when written.
struct Stereo {
    synth::Wave left, right;

    void Add(const synth::Wave& w, float gain, float at, const std::function<float(float)>& pan)
    {
        // Works on copies because the two sides need different gains. The square roots keep left²
        // + right² at 1 wherever the sound sits: pan 0 gives about 0.71 on both sides, pan -1
        // gives left 1 and right 0. pan must stay within -1 to 1, or a root would be of a negative
        // number. It is asked in movie time, hence t + at.
        synth::Wave l = w, r = w;
        synth::Envelope(l, [&pan, at](float t) { return std::sqrt(0.5f * (1.0f - pan(t + at))); });
        synth::Envelope(r, [&pan, at](float t) { return std::sqrt(0.5f * (1.0f + pan(t + at))); });
        synth::Mix(left, l, gain, at);
        synth::Mix(right, r, gain, at);
    }
    std::vector<int16_t> Frame(int n) const
    {
        // At 22050 Hz and 10 frames a second this is 2205 pairs, so frame 3 starts at sample 6615.
        // The rate should divide evenly by kFps, or the sound would drift against the pictures.
        const size_t per = kRate / kFps;
        std::vector<int16_t> out(per * 2, 0);
        for (size_t i = 0; i < per; ++i) {
            const size_t at = static_cast<size_t>(n) * per + i;
            auto s = [](const synth::Wave& w, size_t k) {
                // Past the end of a track comes silence, so the tracks may be shorter than the
                // movie or differ in length. Clamping before the scaling keeps loud mixes from
                // wrapping round in 16 bits.
                const float v = k < w.size() ? w[k] : 0.0f;
                return static_cast<int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
            };
            out[2 * i] = s(left, at);
            out[2 * i + 1] = s(right, at);
        }
        return out;
    }
};

// Gives a note two saw waves, one wavering by 0.3% and one 0.4% sharp, so that they beat slowly
// against each other; for 220 Hz the second runs at 220.88 Hz. The level rises over swell seconds
// and falls over the last 0.4, so with 1.6 s and a swell of 0.5 it is full from 0.5 to 1.2 s.
// swell must not be zero.
synth::Wave Chord(std::initializer_list<float> notes, float seconds, float swell)
{
    synth::Wave w;
    for (float f : notes) {
        synth::Wave a = synth::Tone(seconds, synth::Shape::Saw, [f](float t) { return f * (1.0f + 0.003f * std::sin(t * 5.0f)); });
        synth::Wave b = synth::Tone(seconds, synth::Shape::Saw, f * 1.004f);
        synth::Mix(a, b, 1.0f);
        synth::Mix(w, a, 0.2f);
    }
    synth::LowPass(w, 1800.0f);
    synth::Envelope(w, [swell, seconds](float t) { return std::min(1.0f, t / swell) * std::min(1.0f, (seconds - t) / 0.4f); });
    return w;
}

// Layers a pulse wave, a saw an octave lower and band-limited noise. The level is normalized last,
// after the filter and the drive have changed it. The same seed gives the same noise on repeated
// runs.
synth::Wave Drone(float seconds, float rate, uint32_t seed)
{
    synth::Rng rng(seed);
    synth::Wave w = synth::Tone(seconds, synth::Shape::Pulse, [rate](float) { return rate; }, 0.2f);
    synth::Wave body = synth::Tone(seconds, synth::Shape::Saw, rate * 0.5f);
    synth::Mix(w, body, 0.5f);
    synth::Wave grit = synth::Noise(seconds, rng);
    synth::BandPass(grit, 900.0f, 0.8f);
    synth::Mix(w, grit, 0.2f);
    synth::LowPass(w, 1300.0f);
    synth::Drive(w, 1.6f);
    synth::Normalize(w, 1.0f);
    return w;
}

// A side view of a fighter, nose to the right, around (x, y).
void Plane(Canvas& c, float x, float y, float s, const Colour& colour)
{
    // Outlines are in units around the plane's middle with y pointing down, as on the canvas. At s
    // = 1.6 the tail lies about 99 pixels left of x and the blades about 90 to the right.
    auto at = [x, y, s](std::vector<float> p) {
        for (size_t i = 0; i < p.size(); i += 2) {
            p[i] = x + p[i] * s;
            p[i + 1] = y + p[i + 1] * s;
        }
        return p;
    };
    c.Polygon(at({-60, -4, -20, -9, 30, -8, 48, -4, 52, 0, 48, 5, 20, 8, -40, 6, -62, 2}), colour);  // fuselage
    c.Polygon(at({-8, 2, 22, 2, 14, 12, -16, 12}), colour);                                            // wing
    c.Polygon(at({-62, 0, -52, -2, -48, -22, -58, -22}), colour);                                      // fin
    c.Polygon(at({-60, 2, -40, 2, -44, 6, -62, 6}), colour);                                           // tailplane
    c.Polygon(at({8, -8, 22, -8, 18, -15, 10, -15}), Blend(colour, Colour{0.6f, 0.7f, 0.8f}, 0.5f));   // canopy
    c.Disc(x + 54 * s, y, 2.5f * s, colour);
    c.Polygon(at({54, -16, 56, -16, 56, 16, 54, 16}), colour, 0.35f);                                   // the spinning blades
}

void Propeller(Canvas& c, float cx, float cy, float radius, float angle, const Colour& colour)
{
    for (int b = 0; b < 3; ++b) {
        const float a = angle + static_cast<float>(b) * 2.0f * kPi / 3.0f;
        const float ca = std::cos(a), sa = std::sin(a);
        const float w = radius * 0.16f;
        // (ca, sa) points along the blade and (-sa, ca) across it. The tip is wider on one side (w
        // against 0.6 w), which gives the blade its skewed shape. For radius 110, w is 17.6
        // pixels.
        std::vector<float> blade = {cx - sa * w * 0.5f, cy + ca * w * 0.5f, cx + ca * radius - sa * w, cy + sa * radius + ca * w,
                                    cx + ca * radius * 1.02f, cy + sa * radius * 1.02f, cx + ca * radius + sa * w * 0.6f,
                                    cy + sa * radius - ca * w * 0.6f, cx + sa * w * 0.5f, cy - ca * w * 0.5f};
        c.Polygon(blade, colour);
    }
    // Drawn after the blades so that the hub hides their square roots.
    c.Disc(cx, cy, radius * 0.18f, Blend(colour, Colour{1, 1, 1}, 0.3f));
}

using Scene = std::function<void(Canvas&, int frame)>;

// Draws the first `moving` frames and passes an empty picture for the rest, which holds the last
// drawn one on screen while its sound goes on. The canvas is reused between frames, so draw has to
// repaint all of it; both scenes start with a full gradient.
bool WriteMovie(const std::string& path, int frames, int moving, const Scene& draw, const Stereo& sound)
{
    AviWriter avi;
    if (!avi.Open(path, kWidth, kHeight, kFps, true, kRate))
        return false;
    Canvas canvas(kWidth, kHeight);
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> picture;
        if (f < moving) {
            draw(canvas, f);
            picture = canvas.Bitmap555();
        }
        avi.Frame(picture, sound.Frame(f));
    }
    return avi.Close();
}

bool Companies(const std::string& path)
{
    const int frames = 20;
    const Colour night{0.02f, 0.03f, 0.09f}, brass{0.85f, 0.66f, 0.3f}, cream{0.95f, 0.9f, 0.78f};
    Scene draw = [&](Canvas& c, int f) {
        const float t = static_cast<float>(f) / kFps;
        c.Gradient(night, Colour{0.08f, 0.06f, 0.16f});
        // The angle in radians: the speed is 14 - 6t a second, falling from 14 to 7.4 at the last
        // drawn frame, 1.1 s in.
        const float spin = 14.0f * t - 3.0f * t * t;  // slowing down
        c.Disc(320, 200, 118, Colour{0.12f, 0.1f, 0.2f});
        Propeller(c, 320, 200, 110, spin, brass);
        c.Text("VORLANE", 320, 350, 7, cream, std::clamp((t - 0.3f) / 0.7f, 0.0f, 1.0f));
    };
    Stereo sound;
    synth::Rng rng(7);
    synth::Wave whoosh = synth::Noise(1.6f, rng);
    synth::BandPass(whoosh, 700.0f, 1.2f);
    // Pulses the noise like passing blades. The phase (9 - 3t)t slows from 9 pulses a second to a
    // standstill at 1.5 s, just before the fade reaches zero at 1.6 s.
    synth::Envelope(whoosh, [](float t) { return (0.5f + 0.5f * std::sin(2.0f * kPi * (9.0f - 3.0f * t) * t)) * std::max(0.0f, 1.0f - t / 1.6f); });
    sound.Add(whoosh, 0.5f, 0.0f, [](float) { return 0.0f; });
    // Starting at 0.4 s and lasting 1.6 s, the chord ends with the 20 frames.
    sound.Add(Chord({220.0f, 277.2f, 329.6f, 440.0f}, 1.6f, 0.5f), 0.6f, 0.4f, [](float) { return 0.0f; });
    return WriteMovie(path, frames, 12, draw, sound);
}

bool Title(const std::string& path)
{
    const int frames = 30;
    const Colour sky{0.12f, 0.25f, 0.55f}, dusk{0.95f, 0.62f, 0.38f}, dark{0.08f, 0.07f, 0.1f}, gold{1.0f, 0.86f, 0.45f};
    Scene draw = [&](Canvas& c, int f) {
        const float t = static_cast<float>(f) / kFps;
        c.Gradient(sky, dusk);
        c.Clouds(t * 40.0f, 0.8f, 21);
        // The last drawn frame is at 1.9 s, where x is 773 and even the tail is beyond the right
        // edge at 640, so the plane is gone from the held picture.
        const float x = -120.0f + t * 470.0f;
        Plane(c, x, 170.0f + 10.0f * std::sin(t * 3.0f), 1.6f, dark);
        const float k = std::clamp((t - 1.0f) / 0.8f, 0.0f, 1.0f);
        // A dark copy three pixels down and right, drawn first, serves as the shadow of the gold
        // letters.
        c.Text("VORLANE", 323, 293, 9, dark, k * 0.6f);
        c.Text("VORLANE", 320, 290, 9, gold, k);
        c.Text("WINGBRAWL", 320, 370, 5, Colour{1, 1, 1}, std::clamp((t - 1.4f) / 0.6f, 0.0f, 1.0f));
    };
    Stereo sound;
    synth::Wave engine = Drone(2.4f, 70.0f, 9);
    synth::Envelope(engine, [](float t) { return std::min(1.0f, t / 0.3f) * std::max(0.0f, 1.0f - std::max(0.0f, t - 1.9f) / 0.5f); });
    // Moves the engine from left to right along with the plane, reaching 0.9 at 2 s.
    sound.Add(engine, 0.45f, 0.0f, [](float t) { return std::clamp(-0.9f + t * 0.9f, -0.9f, 0.9f); });
    sound.Add(Chord({261.6f, 329.6f, 392.0f, 523.3f}, 1.9f, 0.3f), 0.7f, 1.1f, [](float) { return 0.0f; });
    return WriteMovie(path, frames, 20, draw, sound);
}

void Usage(FILE* out)
{
    fprintf(out,
            "usage: moviegen <data folder>\n"
            "Writes the intro movies video/companies.avi and video/vorlane.avi below the folder.\n"
            "  -h, --help this text\n");
}

} // namespace

int main(int argc, char** argv)
{
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "-h") || !strcmp(argv[i], "--help")) {
            Usage(stdout);
            return 0;
        }
        if (argv[i][0] == '-') {
            fprintf(stderr, "moviegen: unknown option %s\n", argv[i]);
            Usage(stderr);
            return 2;
        }
        if (folder) {
            fprintf(stderr, "moviegen: one data folder only (%s)\n", argv[i]);
            return 2;
        }
        folder = argv[i];
    }
    if (!folder) {
        Usage(stderr);
        return 2;
    }
    const std::string dir = std::string(folder) + "/video";
    if (!pl::MakeDirs(dir.c_str())) {
        fprintf(stderr, "moviegen: cannot make %s\n", dir.c_str());
        return 1;
    }
    struct Job {
        const char* name;
        bool (*write)(const std::string&);
    } jobs[] = {{"companies.avi", Companies}, {"vorlane.avi", Title}};
    std::vector<std::string> done;
    for (const Job& j : jobs) {
        // Each movie is written under a temporary name and renamed once complete, so a failed
        // write does not leave a broken movie under the final name. If one fails, those finished
        // earlier in this run are deleted as well, so a failed run leaves none of its own movies
        // behind.
        const std::string path = dir + "/" + j.name, temp = path + ".part";
        if (!j.write(temp) || !pl::RenameFile(temp.c_str(), path.c_str())) {
            fprintf(stderr, "moviegen: cannot write %s\n", path.c_str());
            pl::RemoveFile(temp.c_str());
            for (const std::string& d : done)
                pl::RemoveFile(d.c_str());
            return 1;
        }
        done.push_back(path);
    }
    return 0;
}
