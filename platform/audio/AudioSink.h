#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace pl {

// Where the mixer's output goes: interleaved stereo 16-bit frames at the
// rate given to Open. The mixer thread asks Room how many frames the sink
// takes now and writes at most that many; a sink that paces itself by the
// clock (null, WAV file) lets the output run in real time, as a sound card
// would.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Starts (or restarts, at another rate) the output. False when it
    // cannot; Error then tells why.
    virtual bool Open(int rate) = 0;
    virtual void Close() = 0;
    // Frames that can be written now without getting ahead of the output.
    virtual int Room() = 0;
    virtual void Write(const int16_t* frames, int count) = 0;
    // "SDL2", "null" or "WAV file"; for log lines.
    virtual const char* Name() const = 0;
    // False when what is written reaches nobody (the null output, SDL's
    // dummy driver): the mixer's thread then only moves the play cursors
    // on, as mixing would, and writes silence.
    virtual bool Heard() const { return true; }
    virtual std::string Error() const { return std::string(); }
};

// The sound card through SDL2's queued audio output.
std::unique_ptr<AudioSink> MakeSdlAudioSink();
// Drops everything. Paced: takes frames at the rate of real time; unpaced:
// takes any amount at once.
std::unique_ptr<AudioSink> MakeNullAudioSink(bool paced);
// Records the output into a 16-bit stereo WAV file (made or replaced at
// Open, completed at Close).
std::unique_ptr<AudioSink> MakeWavFileAudioSink(const std::string& path, bool paced);

} // namespace pl
