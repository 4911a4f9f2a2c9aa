#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/AudioMixer.h"
#include "voengine/core/video/VideoDx.h"

namespace pl {
class AudioBuffer;
class AudioMixer;
class Window;
} // namespace pl

// The second full-screen player: the movie runs on its own clock from
// Play, its sound on a mixer of its own (the platform's default output),
// and Render shows whatever frame the clock has reached, waiting for it
// when it is not due yet.
class VideoDShow {
public:
    VideoDShow();
    virtual ~VideoDShow();                                       // 0
    VideoDShow(const VideoDShow&) = delete;
    VideoDShow& operator=(const VideoDShow&) = delete;

    virtual bool Open(pl::Window* window, const char* path);    // 1
    virtual void Close();                                        // 2
    virtual bool Play();                                         // 3
    virtual void Stop();                                         // 4

    void Render(float seconds);
    bool IsFinished() const;

    // Where console lines go and how they are run (as VideoDx).
    void SetConsole(VideoConsoleOut output, VideoConsoleOut execute, void* user);
    // The sound output (the platform's default unless set; tests record it).
    void SetOutput(const pl::AudioOutput& output);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const VideoSurface* GetBackBuffer() const { return m_back.get(); }
    long GetShownFrame() const { return m_shown; }

private:
    bool Fail(const char* message);
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Flip();

    pl::Window* m_window = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<VideoSurface> m_back;
    std::unique_ptr<pl::AviFile> m_file;
    int m_stream = -1;
    pl::AviFrameDecoder m_frame;
    std::unique_ptr<pl::AudioMixer> m_mixer;
    std::unique_ptr<pl::AudioBuffer> m_sound;
    std::unique_ptr<pl::AudioOutput> m_output;  // null: the default
    bool m_playing = false;
    bool m_finished = false;
    bool m_opened = false;
    bool m_tookDisplay = false;  // ever: the game screen needs restoring
    int64_t m_start = 0;         // clock at Play
    long m_shown = -1;

    VideoConsoleOut m_consoleOut = nullptr;
    VideoConsoleOut m_execute = nullptr;
    void* m_consoleUser = nullptr;
};
