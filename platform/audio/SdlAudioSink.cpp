#include "platform/audio/AudioSink.h"

#include <SDL.h>

#include <cstring>

namespace pl {

namespace {

// SDL's queue is kept about 50 ms full: short enough for the game's
// sounds to follow its events, long enough to ride out a busy frame.
class SdlAudioSink : public AudioSink {
public:
    ~SdlAudioSink() override { Close(); }

    bool Open(int rate) override
    {
        Close();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error_ = SDL_GetError();
            return false;
        }
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = nullptr;  // queued output
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            error_ = SDL_GetError();
            Close();
            return false;
        }
        target_ = rate / 20;
        // SDL's dummy driver (a machine or a test run without a sound
        // card) takes the frames at the card's pace and drops them.
        const char* driver = SDL_GetCurrentAudioDriver();
        heard_ = !(driver && std::strcmp(driver, "dummy") == 0);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Close() override
    {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        if (initialised_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            initialised_ = false;
        }
    }

    int Room() override
    {
        if (device_ == 0)
            return 0;
        const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / 4);
        return queued < target_ ? target_ - queued : 0;
    }

    void Write(const int16_t* frames, int count) override
    {
        if (device_ != 0 && count > 0)
            SDL_QueueAudio(device_, frames, static_cast<Uint32>(count) * 4);
    }

    const char* Name() const override { return "SDL2"; }
    bool Heard() const override { return heard_; }
    std::string Error() const override { return error_; }

private:
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
    int target_ = 0;
    bool heard_ = true;
    std::string error_;
};

} // namespace

std::unique_ptr<AudioSink> MakeSdlAudioSink()
{
    return std::make_unique<SdlAudioSink>();
}

} // namespace pl
