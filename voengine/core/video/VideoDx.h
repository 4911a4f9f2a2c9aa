#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/movie/AviAudioReader.h"
#include "platform/movie/AviFile.h"
#include "platform/movie/AviFrameDecoder.h"

namespace pl {
class AudioBuffer;
class AudioMixer;
} // namespace pl

// A picture a movie is drawn on: ARGB8888 pixels, top row first.
struct VideoSurface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    void Create(int w, int h)
    {
        width = w;
        height = h;
        pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFF000000u);
    }
};

// Where the movie players send their console lines and the console lines
// they run ("screen 640 480 0" when they give the display back).
using VideoConsoleOut = void (*)(const char* text, void* user);

// Plays an AVI movie frame by frame onto a surface, its sound streamed
// through the mixer into a five-second looping buffer that is refilled
// after drawn frames and re-aligned with the picture once.
class VideoDx {
public:
    static constexpr uint32_t kStreamBytes = 441000;  // 5 s of 22050 Hz 16-bit stereo
    static constexpr uint32_t kBytesPerSecond = 88200;
    static constexpr uint32_t kRefill = 22050;        // a quarter second

    VideoDx();
    virtual ~VideoDx();
    VideoDx(const VideoDx&) = delete;
    VideoDx& operator=(const VideoDx&) = delete;

    // Opens a movie (resolved like every data file); with a mixer, a movie
    // with sound streams it. False when it does not open.
    virtual bool OpenMovie(const char* path, pl::AudioMixer* sound);  // 0
    virtual void CloseMovie();                                        // 1

    // Draws the frame of `seconds` unscaled at the surface's top left when
    // it is another frame than last time, and streams the sound. False
    // without a picture stream or past the movie's end.
    bool Decompress(float seconds, VideoSurface* surface);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool IsNewFrame() const { return m_newFrame; }
    int GetLastFrame() const { return m_lastFrame; }
    const pl::AudioBuffer* GetStreamBuffer() const { return m_buffer.get(); }
    int GetResyncCount() const { return m_resyncCount; }

    // Where console lines go (the log when unset) and how console lines are
    // run (not at all when unset).
    void SetConsole(VideoConsoleOut output, VideoConsoleOut execute, void* user);

protected:
    // A decoder for the movie's frames: 32, 24, 16 or 15 bits, or 8 with a
    // palette, the first one offered.
    bool OpenFrame();
    void StreamSound(float t);
    void FillStream(uint32_t at, uint32_t bytes);
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Execute(const char* line);

    std::unique_ptr<pl::AviFile> m_file;
    int m_videoStream = -1;
    int m_audioStream = -1;
    pl::AviFrameDecoder m_frame;
    pl::AviAudioReader m_audio;
    int m_lastFrame = -1;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<pl::AudioBuffer> m_buffer;
    uint32_t m_bufferSize = 0;
    uint64_t m_readPosition = 0;   // samples of four bytes
    uint32_t m_writePosition = 0;  // bytes
    uint32_t m_lastPlay = 0;       // bytes
    int m_resyncCount = 0;
    float m_resyncTime = -1.0f;
    bool m_skipNextRender = false;
    bool m_newFrame = false;

    VideoConsoleOut m_output = nullptr;
    VideoConsoleOut m_execute = nullptr;
    void* m_consoleUser = nullptr;
    std::vector<int16_t> m_fill;
};
