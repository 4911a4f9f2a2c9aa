#pragma once
#include <memory>

#include "platform/movie/AviFile.h"
#include "platform/movie/AviFrameDecoder.h"

class GtTexture;

// A movie decoded frame by frame into textures (no sound).
class Video {
public:
    Video();
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    // Opens a movie (resolved like every data file); false when it does
    // not open or has no picture stream.
    bool Open(const char* path);
    void Free();

    // Copies the frame of `seconds` into the texture (top row first, the
    // texture's format) and tells the texture; a frame already shown is not
    // copied again. False past the end (then finished) or when the frame
    // cannot be read.
    bool Decompress(float seconds, GtTexture* texture);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    long GetFrameCount() const { return m_frames; }
    bool IsFinished() const { return m_finished; }
    bool IsOpen() const { return m_file != nullptr; }

protected:
    friend class FullscreenVideo;

    // A decoder for 32, 24 or 16 bits, the first one offered.
    bool OpenFrame();
    // Frame n as a bottom-up picture (null when it cannot be read), after
    // the finished checks.
    const uint8_t* Frame(float seconds, bool* same);
    // Copies the part of the picture at (x, y) (top-down coordinates) into
    // the texture.
    bool CopyInto(const uint8_t* dib, int x, int y, GtTexture* texture) const;

    std::unique_ptr<pl::AviFile> m_file;
    int m_stream = -1;
    pl::AviFrameDecoder m_frame;
    long m_lastFrame = -1;
    long m_frames = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_finished = false;
};
