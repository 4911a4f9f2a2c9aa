/*
 * Records the mixer's stereo output into a WAV file, leaving the file format to the writer and the
 * timing to the pacer. Each write goes to both, so a paced recording advances in real time.
 */
#include "platform/audio/AudioPacer.h"
#include "platform/audio/AudioSink.h"
#include "platform/audio/WavWriter.h"
#include "platform/sys/Log.h"

namespace pl {

namespace {

class WavFileAudioSink : public AudioSink {
public:
    WavFileAudioSink(const std::string& path, bool paced) : path_(path), paced_(paced) {}
    ~WavFileAudioSink() override { Close(); }

    bool Open(int rate) override
    {
        // Completes an earlier recording first, since opening the same path again replaces the
        // file.
        Close();
        if (!writer_.Open(path_, AudioFormat::Pcm(static_cast<uint32_t>(rate), 2, 16))) {
            error_ = "cannot write " + path_;
            return false;
        }
        pacer_.Start(rate);
        return true;
    }
    void Close() override
    {
        // The writer's Close also returns false when no file is open, so IsOpen keeps that case
        // out of the log.
        if (writer_.IsOpen() && !writer_.Close())
            Log("Audio: the recording %s is incomplete", path_.c_str());
    }
    int Room() override { return paced_ ? pacer_.Room() : 1 << 20; }
    void Write(const int16_t* frames, int count) override
    {
        // A frame is two samples, left and right, while the pacer counts frames.
        writer_.WriteSamples(frames, static_cast<size_t>(count) * 2);
        pacer_.Wrote(count);
    }
    const char* Name() const override { return "WAV file"; }
    std::string Error() const override { return error_; }

private:
    std::string path_;
    bool paced_;
    WavWriter writer_;
    AudioPacer pacer_;
    std::string error_;
};

} // namespace

std::unique_ptr<AudioSink> MakeWavFileAudioSink(const std::string& path, bool paced)
{
    return std::make_unique<WavFileAudioSink>(path, paced);
}

} // namespace pl
