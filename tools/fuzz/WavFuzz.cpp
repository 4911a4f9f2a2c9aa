// Feeds arbitrary bytes to the sample bank's wave reader. A file either
// parses or fails with a reason; what parses goes into a mixer buffer when
// the mixer takes its format, and is played through a few blocks at an odd
// frequency. Anything else (a crash, a sanitizer report) is a finding.
#include "platform/audio/Audio.h"
#include "platform/sys/Log.h"
#include "voengine/core/sound/VoSound.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Quiet(const char*, void*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static pl::AudioMixer* mixer = [] {
        pl::SetLogSink(&Quiet, nullptr);
        auto* m = new pl::AudioMixer;
        pl::AudioOutput out;
        out.kind = pl::AudioOutput::Null;
        out.threaded = false;
        out.rate = 22050;
        if (m->Open(out) != pl::AudioResult::Ok)
            abort();
        return m;
    }();

    NfWaveFile wave;
    std::string why;
    const bool ok = wave.Parse(data, size, &why);
    if (ok != why.empty())
        abort();
    if (!ok || wave.data.empty() || wave.data.size() > pl::kAudioBufferMaxBytes)
        return 0;
    pl::AudioBufferDesc d;
    d.flags = pl::kAudioBufferCtrlFrequency | pl::kAudioBufferCtrlVolume | pl::kAudioBufferCtrlPan;
    d.format = wave.format;
    d.bytes = static_cast<uint32_t>(wave.data.size());
    d.data = wave.data.data();
    std::unique_ptr<pl::AudioBuffer> b;
    if (mixer->CreateBuffer(d, &b) != pl::AudioResult::Ok)
        return 0;
    b->SetFrequency(100000);
    b->SetPan(-300);
    b->Play(pl::kAudioPlayLooping);
    mixer->Render(512);
    b->SetFrequency(101);
    b->Play(0);
    mixer->Render(512);
    return 0;
}
