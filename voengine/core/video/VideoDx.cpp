/*
 * Draws movie frames onto a surface and keeps a looping sound buffer filled alongside. OpenMovie
 * prepares the file, the optional sound buffer and the decoder; Decompress then maps a time to a
 * frame, draws it if it is new and calls StreamSound. That method starts, stops and aligns the
 * buffer, and uses FillStream to replace what has been played. The read position counts samples in
 * the movie, while the write position is a byte offset that wraps within the buffer.
 */
#include "voengine/core/video/VideoDx.h"

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioMixer.h"
#include "platform/sys/Log.h"

#include <cassert>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Seconds to whole milliseconds; times before the start or past any movie
// give -1.
long Milliseconds(float seconds)
{
    const float ms = seconds * 1000.0f;
    // Written as a negation so that NaN is refused too. The upper limit keeps the cast within a
    // 32-bit long; 1.5 seconds gives 1500.
    if (!(ms >= 0.0f) || ms >= 2.0e9f)
        return -1;
    return static_cast<long>(ms);
}

} // namespace

VideoDx::VideoDx() = default;

// A virtual call in a destructor reaches this class's own CloseMovie, not an override in a derived
// player.
VideoDx::~VideoDx()
{
    CloseMovie();
}

void VideoDx::SetConsole(VideoConsoleOut output, VideoConsoleOut execute, void* user)
{
    m_output = output;
    m_execute = execute;
    m_consoleUser = user;
}

void VideoDx::Write(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (m_output)
        m_output(line, m_consoleUser);
    else
        pl::Log("%s", line);
}

void VideoDx::Execute(const char* line)
{
    if (m_execute)
        m_execute(line, m_consoleUser);
}

bool VideoDx::OpenMovie(const char* path, pl::AudioMixer* sound)
{
    CloseMovie();
    // CloseMovie does not reset these. A read position of zero tells StreamSound to fill and start
    // the buffer, and a resync count of zero permits the one alignment, so both must be cleared
    // for each movie.
    m_readPosition = 0;
    m_writePosition = 0;
    m_lastPlay = 0;
    m_resyncCount = 0;
    m_resyncTime = -1.0f;
    m_file = std::make_unique<pl::AviFile>();
    if (!path || !m_file->Open(path)) {
        CloseMovie();
        return false;
    }
    m_width = m_file->GetWidth();
    m_height = m_file->GetHeight();
    m_videoStream = m_file->FindStream(pl::kAviVideo);
    if (m_videoStream < 0) {
        CloseMovie();
        return false;
    }
    m_audioStream = m_file->FindStream(pl::kAviAudio);
    if (sound && m_audioStream >= 0) {
        if (!m_audio.Open(m_file.get(), m_audioStream, 22050)) {
            // Sound in a form we do not read: the picture plays silently.
            pl::Log("VideoDx: %s: the sound is not PCM; playing without it", path);
        } else {
            pl::AudioBufferDesc d;
            d.flags = pl::kAudioBufferCtrlVolume | pl::kAudioBufferAccuratePosition;
            d.format = pl::AudioFormat::Pcm(22050, 2, 16);
            d.bytes = kStreamBytes;
            // The buffer is created without data; the first StreamSound fills it before playing
            // it.
            if (sound->CreateBuffer(d, &m_buffer) != pl::AudioResult::Ok) {
                CloseMovie();
                return false;
            }
            m_bufferSize = kStreamBytes;
        }
    }
    if (!OpenFrame()) {
        CloseMovie();
        return false;
    }
    return true;
}

bool VideoDx::OpenFrame()
{
    for (int bits : {32, 24, 16, 15, 8})
        if (m_frame.Open(m_file.get(), m_videoStream, bits))
            return true;
    return false;
}

// Also clears up after a failed OpenMovie, so it copes with members that were never set. The
// decoder and the sound reader are closed before the file they were opened on is released.
void VideoDx::CloseMovie()
{
    m_frame.Close();
    m_audio.Close();
    m_file.reset();
    m_videoStream = m_audioStream = -1;
    m_width = m_height = 0;
    m_lastFrame = -1;
    if (m_buffer)
        m_buffer->Stop();
    m_buffer.reset();
    m_bufferSize = 0;
}

bool VideoDx::Decompress(float seconds, VideoSurface* surface)
{
    // Cleared first, so that after an early return IsNewFrame does not report the frame of a
    // previous call.
    m_newFrame = false;
    if (!m_file || m_videoStream < 0)
        return false;
    const long frame = m_file->TimeToSample(m_videoStream, Milliseconds(seconds));
    if (frame < 0)
        return false;
    // A repeated frame returns before StreamSound, so the sound is topped up at most once per new
    // frame.
    if (frame == m_lastFrame)
        return true;
    const uint8_t* dib = m_frame.Decode(frame);
    if (!dib)
        return false;
    m_lastFrame = static_cast<int>(frame);
    // Without a surface the frame still counts as new and the sound still advances.
    if (surface) {
        // Bottom-up rows of 32 bits (the first depth OpenFrame asks for,
        // which the decoder makes from every picture it reads), drawn
        // unscaled at the top left.
        assert(m_frame.GetBitCount() == 32);
        // Takes the smaller size on both axes: a 640 x 480 movie on a 320 x 200 surface shows its
        // top left part, and a smaller movie leaves the other pixels as they were.
        const int w = std::min(m_frame.GetWidth(), surface->width);
        const int h = std::min(m_frame.GetHeight(), surface->height);
        const int stride = m_frame.GetStride();
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = dib + static_cast<size_t>(m_frame.GetHeight() - 1 - y) * stride;
            uint32_t* dst = surface->pixels.data() + static_cast<size_t>(y) * surface->width;
            for (int x = 0; x < w; ++x)
                dst[x] = 0xFF000000u | static_cast<uint32_t>(src[4 * x + 2]) << 16 |
                         static_cast<uint32_t>(src[4 * x + 1]) << 8 | src[4 * x];
        }
    }
    m_newFrame = true;
    StreamSound(seconds);
    return true;
}

// Works in whole samples of four bytes. StreamSound can pass a range that runs over the end of the
// buffer, such as 22052 bytes at 430000, so it depends on Write to wrap round.
void VideoDx::FillStream(uint32_t at, uint32_t bytes)
{
    // The movie's sound from the read position; silence after its end, so
    // that the looping buffer does not play old sound again.
    const uint32_t frames = bytes / 4;
    m_fill.assign(static_cast<size_t>(frames) * 2, 0);
    m_audio.Read(m_readPosition, static_cast<int>(frames), m_fill.data());
    std::vector<uint8_t> le(static_cast<size_t>(frames) * 4);
    for (size_t i = 0; i < m_fill.size(); ++i) {
        le[2 * i] = static_cast<uint8_t>(m_fill[i]);
        le[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(m_fill[i]) >> 8);
    }
    m_buffer->Write(at, le.data(), frames * 4);
    // Advances by what was asked for, not by what was read, so the position keeps moving through
    // the silence after the end.
    m_readPosition += frames;
}

void VideoDx::StreamSound(float t)
{
    if (!m_buffer)
        return;
    uint32_t status = 0;
    m_buffer->GetStatus(&status);
    const bool playing = (status & pl::kAudioStatusPlaying) != 0;
    // Nothing has been streamed since opening. Filling all 441000 bytes moves the read position to
    // 110250, so this branch is not taken again for the movie. The write position returns to 0
    // because a full buffer ends where it began.
    if (m_readPosition == 0) {
        m_buffer->Stop();
        m_buffer->SetCurrentPosition(0);
        FillStream(0, m_bufferSize);
        m_buffer->Play(pl::kAudioPlayLooping);
        m_writePosition = 0;
        // Time zero holds the sound still; the branch below resumes it from the same place once
        // time moves on.
        m_lastPlay = 0;
    } else if (playing && t == 0.0f) {
        m_buffer->Stop();
        return;
    } else if (!playing && t > 0.0f) {
        m_buffer->Play(pl::kAudioPlayLooping);
    }

    uint32_t play = 0;
    m_buffer->GetCurrentPosition(&play);
    // The resync time starts at -1, so a first time of zero or more passes the 0.2 second test,
    // and the count then blocks further jumps.
    if (std::fabs(t - m_resyncTime) > 0.2f && m_resyncCount == 0) {
        // Once after opening: the sound is put where the picture is.
        const double at = std::fmod(static_cast<double>(t) * kBytesPerSecond, static_cast<double>(m_bufferSize));
        // Cleared to a multiple of four so that playing starts on a whole stereo sample and not in
        // the middle of one. A time of 1.5 seconds gives byte 132300.
        const uint32_t byte = at >= 0.0 ? static_cast<uint32_t>(at) & ~3u : 0u;
        m_buffer->SetCurrentPosition(byte);
        m_buffer->GetCurrentPosition(&play);
        m_resyncTime = t;
        ++m_resyncCount;
    }
    m_lastPlay = play;

    // Bytes already played since the last refill, allowing for the wrap. With play at 10000 and
    // write at 420000 it is 10000 + 441000 - 420000 = 31000, enough to refill. Equal positions
    // give 0 and mean a full buffer.
    const uint32_t free = play >= m_writePosition ? play - m_writePosition : play + m_bufferSize - m_writePosition;
    if (free < kRefill)
        return;
    FillStream(m_writePosition, free);
    // Wraps with the buffer: 430000 + 22052 continues at 11052.
    m_writePosition = (m_writePosition + free) % m_bufferSize;
}
