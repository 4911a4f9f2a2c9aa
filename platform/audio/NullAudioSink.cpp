/*
 * Discards the mixer's output while still accepting it at the pace of real time, or without limit,
 * so that mixing can run with no sound device.
 */
#include "platform/audio/AudioPacer.h"
#include "platform/audio/AudioSink.h"

namespace pl {

namespace {

class NullAudioSink : public AudioSink {
public:
    explicit NullAudioSink(bool paced) : paced_(paced) {}
    bool Open(int rate) override
    {
        pacer_.Start(rate);
        return true;
    }
    void Close() override {}
    // Unpaced, the same 1048576 frames are offered at each call, whatever was written before.
    int Room() override { return paced_ ? pacer_.Room() : 1 << 20; }
    void Write(const int16_t*, int count) override { pacer_.Wrote(count); }
    const char* Name() const override { return "null"; }
    bool Heard() const override { return false; }

private:
    bool paced_;
    AudioPacer pacer_;
};

} // namespace

std::unique_ptr<AudioSink> MakeNullAudioSink(bool paced)
{
    return std::make_unique<NullAudioSink>(paced);
}

} // namespace pl
