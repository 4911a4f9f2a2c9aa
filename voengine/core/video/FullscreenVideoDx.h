#pragma once
#include "voengine/core/video/VideoDx.h"

namespace pl {
class Window;
} // namespace pl

// The intro player: takes the game window's display over (640 x 480) and
// shows a movie on it, frame by frame, with its sound; Close gives the
// display back and restores the game screen.
class FullscreenVideoDx : public VideoDx {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    FullscreenVideoDx();
    ~FullscreenVideoDx() override;

    bool OpenMovie(const char* path, pl::AudioMixer* sound) override;                // 0
    virtual bool Open(pl::Window* window, const char* path, pl::AudioMixer* sound);  // 2
    virtual void Close();                                                            // 3

    // Called once per refresh with the seconds since the last call: shows
    // the frame of the movie time and advances it. The first call after
    // opening shows nothing and does not advance.
    void Render(float seconds);
    bool IsFinished() const;

    float GetMovieTime() const { return m_movieTime; }
    const VideoSurface* GetBackBuffer() const { return m_back.get(); }

private:
    void Flip();

    float m_movieTime = -1.0f;
    pl::Window* m_window = nullptr;
    bool m_opened = false;
    bool m_finished = false;
    std::unique_ptr<VideoSurface> m_back;
};
