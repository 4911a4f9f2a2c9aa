// Measures how many voices the mixer mixes in real time on one core: looping
// 22050 Hz samples (16-bit mono, some 8-bit and stereo) at their own
// frequencies, half of them placed in 3D, mixed into 44.1 kHz stereo. The
// time counted is the mixing thread's own CPU time (the best of a few
// runs), so other work on the machine does not count.
//
// Usage: mixer_bench [--rate HZ] [--seconds S]
#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"

#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Voices {
    std::unique_ptr<pl::AudioPrimary> primary;
    std::vector<std::unique_ptr<pl::AudioBuffer>> buffers;
};

std::unique_ptr<pl::AudioBuffer> Sample(pl::AudioMixer& mixer, int index)
{
    const int bits = index % 7 == 3 ? 8 : 16;
    const int channels = index % 5 == 2 ? 2 : 1;
    const bool placed = index % 2 == 1 && channels == 1;
    pl::AudioBufferDesc d;
    d.flags = pl::kAudioBufferCtrlVolume | pl::kAudioBufferCtrlFrequency |
              (placed ? pl::kAudioBufferCtrl3D | pl::kAudioBufferMute3DAtMax : pl::kAudioBufferCtrlPan);
    d.format = pl::AudioFormat::Pcm(22050, channels, bits);
    d.bytes = 22050u * d.format.blockAlign;
    std::vector<uint8_t> bytes(d.bytes);
    uint32_t seed = static_cast<uint32_t>(index) * 2654435761u + 1;
    for (uint8_t& b : bytes) {
        seed = seed * 214013u + 2531011u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    d.data = bytes.data();
    std::unique_ptr<pl::AudioBuffer> b;
    if (mixer.CreateBuffer(d, &b) != pl::AudioResult::Ok)
        return nullptr;
    b->SetVolume(-(index % 20) * 100);
    b->SetFrequency(static_cast<uint32_t>(11025 + (index * 977) % 33075));
    if (placed) {
        b->Get3D()->SetPosition({static_cast<float>(index % 17) - 8.0f, 0.0f, static_cast<float>(index % 13)}, false);
        b->Get3D()->SetMinDistance(2.0f, false);
        b->Get3D()->SetMaxDistance(60.0f, false);
        b->Get3D()->SetVelocity({1.0f, 0.0f, -2.0f}, false);
    } else {
        b->SetPan((index * 1337) % 20001 - 10000);
    }
    b->Play(pl::kAudioPlayLooping);
    return b;
}

// Seconds of CPU per second of output with `count` voices.
double Cost(int count, int rate, double seconds)
{
    pl::AudioMixer mixer;
    pl::AudioOutput out;
    out.kind = pl::AudioOutput::Null;
    out.threaded = false;
    out.rate = rate;
    if (mixer.Open(out) != pl::AudioResult::Ok)
        return 1e9;
    Voices v;
    mixer.CreatePrimaryBuffer(true, &v.primary);
    for (int i = 0; i < count; ++i)
        v.buffers.push_back(Sample(mixer, i));
    const int frames = static_cast<int>(seconds * rate);
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const double start = ThreadSeconds();
        mixer.Render(frames);
        best = std::min(best, ThreadSeconds() - start);
    }
    return best / seconds;
}

const char kUsage[] =
    "usage: mixer_bench [--rate HZ] [--seconds S]\n"
    "Finds how many voices the mixer mixes in real time on one core.\n"
    "  --rate HZ     the output rate (default 44100)\n"
    "  --seconds S   output mixed per measurement (default 1)\n"
    "  -h, --help    this text\n";

} // namespace

int main(int argc, char** argv)
{
    int hz = 44100;
    float seconds = 1.0f;
    cli::CommandLine cl(argc, argv, "mixer_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--rate"))
            cl.Int(&hz, 8000, 192000);
        else if (cl.Is("--seconds"))
            cl.Float(&seconds, 0.05f, 60.0f);
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);

    // Double until a second of output costs more than a second, then halve
    // the gap.
    int low = 0, high = 16;
    while (Cost(high, hz, seconds) < 1.0) {
        low = high;
        high *= 2;
        if (high > (1 << 20))
            break;
    }
    while (high - low > std::max(1, low / 50)) {
        const int mid = (low + high) / 2;
        if (Cost(mid, hz, seconds) < 1.0)
            low = mid;
        else
            high = mid;
    }
    const double per = Cost(std::max(low, 1), hz, seconds) / std::max(low, 1);
    printf("mixer_bench: %d Hz stereo output, one core: %d voices mixed in real time (%.2f us of CPU per voice "
           "per ms of sound)\n",
           hz, low, per * 1e3);
    return 0;
}
