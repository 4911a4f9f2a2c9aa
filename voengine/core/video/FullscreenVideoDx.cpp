/*
 * Plays a movie into a back surface and presents it in the game's window. Open closes whatever ran
 * before, opens the file and makes the surface; each Render then decodes the frame for the current
 * movie time, shows it if it is new and moves the time on. A failed decode marks the movie as
 * finished.
 */
#include "voengine/core/video/FullscreenVideoDx.h"

#include "platform/video/Window.h"

#include <new>

FullscreenVideoDx::FullscreenVideoDx() = default;

FullscreenVideoDx::~FullscreenVideoDx()
{
    Close();
}

bool FullscreenVideoDx::OpenMovie(const char* path, pl::AudioMixer* sound)
{
    m_movieTime = 0.0f;
    m_finished = false;
    // The first Render only clears this flag, so the seconds passed to it are not added to the
    // movie time.
    m_skipNextRender = true;
    return VideoDx::OpenMovie(path, sound);
}

bool FullscreenVideoDx::Open(pl::Window* window, const char* path, pl::AudioMixer* sound)
{
    Close();
    m_window = window;
    if (!OpenMovie(path, sound)) {
        Write("FullscreenVideoDx: Unable to open %s\n", path ? path : "");
        // Called directly because m_opened is still false here, and Close runs this command only
        // for an opened movie.
        Execute("screen 640 480 0");
        return false;
    }
    // Set before the surface is made, so that the Close in the failure path below runs the screen
    // command too.
    m_opened = true;
    // The display is the game's window: its frames are shown there at
    // 640 x 480 (the window scales them to its size).
    const char* failure = nullptr;
    if (!m_window)
        failure = "FullscreenVideoDx: DirectDrawCreateEx() failed!\n";
    else if (!m_window->IsOpen())
        failure = "FullscreenVideoDx: SetCooperativeLevel() failed!\n";
    if (!failure) {
        m_back.reset(new (std::nothrow) VideoSurface);
        if (!m_back)
            failure = "FullscreenVideoDx: CreateSurface() failed!\n";
        else
            m_back->Create(kWidth, kHeight);
    }
    if (failure) {
        Write("%s", failure);
        Close();
        return false;
    }
    m_skipNextRender = true;
    return true;
}

void FullscreenVideoDx::Close()
{
    CloseMovie();
    m_back.reset();
    if (m_opened)
        Execute("screen 640 480 0");
    m_opened = false;
}

void FullscreenVideoDx::Render(float seconds)
{
    if (m_skipNextRender) {
        m_skipNextRender = false;
        return;
    }
    if (!m_back)
        return;
    const float t = m_movieTime < 0.0f ? 0.0f : m_movieTime;
    if (Decompress(t, m_back.get())) {
        if (m_newFrame)
            Flip();
        // Added after decoding, so the first frame shown is the one for time 0. With 0.04 passed
        // each time, the second Render decodes 0 and the third 0.04.
        m_movieTime += seconds;
    } else {
        m_finished = true;
    }
}

void FullscreenVideoDx::Flip()
{
    // The back buffer keeps the frame: the next one covers the same
    // rectangle, so there is nothing to swap.
    if (m_window && m_window->IsOpen())
        m_window->Present(m_back->pixels.data(), m_back->width, m_back->height, m_back->width);
}

bool FullscreenVideoDx::IsFinished() const
{
    // Also true before Open and after Close, when there is no back surface.
    return !(m_back && m_file && !m_finished);
}
