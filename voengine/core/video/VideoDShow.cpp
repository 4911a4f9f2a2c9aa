/*
 * Plays a movie full screen against the performance counter. Open loads the file, puts its sound
 * into one buffer on a private mixer, makes the back buffer and ends in Play, which starts clock
 * and sound together. Render then turns elapsed time into a frame number, decodes that frame into
 * the back buffer and has Flip present it. A frame that cannot be had ends the movie, while Close
 * releases everything and can be called at any stage.
 */
#include "voengine/core/video/VideoDShow.h"

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioMixer.h"
#include "platform/movie/AviAudioReader.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/video/Window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// The most sound one movie holds in memory: about six minutes.
constexpr uint64_t kMaxSoundBytes = 32u << 20;

} // namespace

VideoDShow::VideoDShow() = default;

VideoDShow::~VideoDShow()
{
    // Close leaves m_tookDisplay set, so the game screen is restored once, here, however many
    // movies were played.
    Close();
    if (m_tookDisplay && m_execute)
        m_execute("screen 640 480 0", m_consoleUser);
}

void VideoDShow::SetConsole(VideoConsoleOut output, VideoConsoleOut execute, void* user)
{
    m_consoleOut = output;
    m_execute = execute;
    m_consoleUser = user;
}

void VideoDShow::SetOutput(const pl::AudioOutput& output)
{
    m_output = std::make_unique<pl::AudioOutput>(output);
}

void VideoDShow::Write(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (m_consoleOut)
        m_consoleOut(line, m_consoleUser);
    else
        pl::Log("%s", line);
}

// Releases whatever Open had built so far and returns false, so that Open can leave with a single
// return statement. The message goes through "%s", so a percent sign in it is not read as a
// format.
bool VideoDShow::Fail(const char* message)
{
    Write("%s", message);
    Close();
    return false;
}

bool VideoDShow::Open(pl::Window* window, const char* path)
{
    // This test stands before Close: a call with a null or empty path leaves a movie that is
    // already open untouched.
    if (!path || !*path)
        return false;
    Close();
    m_window = window;
    m_opened = true;
    if (!m_window)
        return Fail("VideoDShow: DirectDrawCreateEx() failed!\n");
    m_file = std::make_unique<pl::AviFile>();
    if (!m_file->Open(path))
        return Fail("VideoDShow: IAMMultiMediaStream::OpenFile() failed!\n");
    m_stream = m_file->FindStream(pl::kAviVideo);
    if (m_stream < 0)
        return Fail("VideoDShow: IAMMultiMediaStream::GetMediaStream() failed!\n");
    if (!m_frame.Open(m_file.get(), m_stream, 32))
        return Fail("VideoDShow: IAMMultiMediaStream::QueryInterface() failed!\n");

    // The sound, whole, on a mixer of the player's own.
    const int audio = m_file->FindStream(pl::kAviAudio);
    pl::AviAudioReader reader;
    if (audio >= 0 && reader.Open(m_file.get(), audio, 22050) && reader.GetLength() > 0) {
        m_mixer = std::make_unique<pl::AudioMixer>();
        pl::AudioOutput out = m_output ? *m_output : pl::AudioOutput();
        if (m_mixer->Open(out) != pl::AudioResult::Ok)
            return Fail("VideoDShow: IAMMultiMediaStream::AddMediaStream() failed!\n");
        // A stereo 16-bit sample takes four bytes, so the limit is 33554432 / 4 = 8388608 samples,
        // about 380 seconds at 22050 Hz. Longer sound is cut there, which also keeps the count
        // within the int that Read takes.
        const uint64_t frames = std::min<uint64_t>(reader.GetLength(), kMaxSoundBytes / 4);
        std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
        const int got = reader.Read(0, static_cast<int>(frames), pcm.data());
        std::vector<uint8_t> le(static_cast<size_t>(got) * 4);
        // Stores the low byte first whatever the byte order of the machine: -2 is 0xFFFE and
        // becomes FE, FF.
        for (size_t i = 0; i < static_cast<size_t>(got) * 2; ++i) {
            le[2 * i] = static_cast<uint8_t>(pcm[i]);
            le[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(pcm[i]) >> 8);
        }
        pl::AudioBufferDesc d;
        d.flags = pl::kAudioBufferCtrlVolume;
        d.format = pl::AudioFormat::Pcm(22050, 2, 16);
        d.bytes = static_cast<uint32_t>(le.size());
        d.data = le.data();
        // When nothing was read, m_sound stays null and the movie plays silently; Play and Stop
        // test for that.
        if (got > 0 && m_mixer->CreateBuffer(d, &m_sound) != pl::AudioResult::Ok)
            return Fail("VideoDShow: IAMMultiMediaStream::AddMediaStream() failed!\n");
    }

    if (!m_window->IsOpen())
        return Fail("VideoDShow: IDirectDraw::SetCooperativeLevel() failed!\n");
    m_width = m_frame.GetWidth();
    m_height = m_frame.GetHeight();
    m_tookDisplay = true;
    // Two sizes exist: a 320 x 200 movie gets a 320 x 200 buffer, but 320 x 240 gets 640 x 480
    // because 240 exceeds 200. Create fills it with opaque black, which remains wherever the movie
    // does not reach.
    const bool large = m_width > 320 || m_height > 200;
    m_back = std::make_unique<VideoSurface>();
    m_back->Create(large ? 640 : 320, large ? 480 : 200);
    // No frame has this number, so frame 0 counts as new in the first Render.
    m_shown = -1;
    m_finished = false;
    return Play();
}

// The order matters: the sound goes before the mixer that made it, and the decoder is closed
// before the file it was opened on. The calls also work on a half-opened player, as Fail needs.
void VideoDShow::Close()
{
    Stop();
    m_sound.reset();
    m_mixer.reset();
    m_frame.Close();
    m_file.reset();
    m_stream = -1;
    m_back.reset();
    m_opened = false;
}

bool VideoDShow::Play()
{
    // A second call while playing must not restart the clock. After Stop, however, Play begins
    // again at time zero, since no position is kept.
    if (m_playing)
        return true;
    if (!m_file) {
        Write("VideoDShow: IAMMultiMediaStream::SetState() failed!\n");
        return false;
    }
    m_playing = true;
    m_start = pl::PerfCounter();
    if (m_sound) {
        m_sound->SetCurrentPosition(0);
        m_sound->Play(0);
    }
    return true;
}

void VideoDShow::Stop()
{
    if (!m_playing)
        return;
    if (m_sound)
        m_sound->Stop();
    m_playing = false;
}

// The seconds passed in are ignored; the time comes from the counter alone. A late call therefore
// skips frames instead of slowing the movie down.
void VideoDShow::Render(float)
{
    if (m_finished || !m_back || !m_file || !m_playing)
        return;
    const pl::AviStream* s = m_file->GetStream(m_stream);
    // The frame the clock has reached; a frame shown already waits for
    // the next one (at most one frame time).
    const int64_t elapsedUs = pl::PerfCounter() - m_start;
    long frame = m_file->TimeToSample(m_stream, static_cast<long>(elapsedUs / 1000));
    if (frame >= 0 && frame == m_shown) {
        // The time in microseconds at which the next frame is due. At rate 25, scale 1 and start
        // 0, frame 9 gives 10 * 1000000 / 25 = 400000; with 365000 elapsed, 35000 remain and the
        // sleep is 36 ms. Multiplying before dividing keeps the fraction.
        const uint64_t next = static_cast<uint64_t>(frame + 1 + s->start) * s->scale * 1000000u / s->rate;
        const int64_t waitUs = static_cast<int64_t>(next) - elapsedUs;
        // The extra millisecond makes up for the division rounding down, and the limit of 250
        // keeps a very slow movie from holding up the caller for longer.
        if (waitUs > 0)
            pl::SleepMs(static_cast<int>(std::min<int64_t>(waitUs / 1000 + 1, 250)));
        frame = m_file->TimeToSample(m_stream, static_cast<long>((pl::PerfCounter() - m_start) / 1000));
        if (frame == m_shown)
            return;  // still busy: the next call shows it
    }
    const uint8_t* dib = frame >= 0 ? m_frame.Decode(frame) : nullptr;
    // Covers both a time outside the movie and a frame that does not decode; the sound is stopped
    // with the picture.
    if (!dib) {
        Stop();
        m_finished = true;
        return;
    }
    const int w = std::min(m_width, m_back->width), h = std::min(m_height, m_back->height);
    const int stride = m_frame.GetStride();
    for (int y = 0; y < h; ++y) {
        // The picture is stored bottom row first: for a height of 200, screen row 0 is stored row
        // 199. Its pixels are blue, green, red and a fourth byte, which is replaced by full alpha.
        const uint8_t* src = dib + static_cast<size_t>(m_height - 1 - y) * stride;
        uint32_t* dst = m_back->pixels.data() + static_cast<size_t>(y) * m_back->width;
        for (int x = 0; x < w; ++x)
            dst[x] = 0xFF000000u | static_cast<uint32_t>(src[4 * x + 2]) << 16 |
                     static_cast<uint32_t>(src[4 * x + 1]) << 8 | src[4 * x];
    }
    m_shown = frame;
    Flip();
}

void VideoDShow::Flip()
{
    // With the window closed the frame is still drawn and counted, just not presented.
    if (m_window && m_window->IsOpen())
        m_window->Present(m_back->pixels.data(), m_back->width, m_back->height, m_back->width);
}

// Also true before Open and after Close, so a caller that waits for the end does not hang on a
// movie that failed to open.
bool VideoDShow::IsFinished() const
{
    return !(m_file && m_back && !m_finished);
}
