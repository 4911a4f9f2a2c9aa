#pragma once
#include <atomic>
#include <cstdio>
#include <cstdint>
#include <string>

// The stand-in of the CD player: the tracks are numbered WAV files
// ("track01.wav", "Track07.wav": any letter case) in a music folder. A
// missing folder, or one without tracks, fails to open like a machine
// without a CD drive. Positions use the player's track, minute, second and
// frame (1/75 s) units. Playing goes through an output that the sound
// mixer provides; without one, Play fails and nothing is heard.
namespace pl {

// Plays one track file; made by the sound side. Finished must be called
// (from any thread) when a track played to its end.
class CdAudioOutput {
public:
    virtual ~CdAudioOutput() = default;
    virtual bool Start(const char* path) = 0;
    virtual void Stop() = 0;
};

class CdAudio {
public:
    static constexpr int kMaxTracks = 99;
    static constexpr int kFramesPerSecond = 75;

    struct Length {
        int minutes = 0;
        int seconds = 0;
        int frames = 0;
    };

    CdAudio() = default;
    ~CdAudio() { Close(); }
    CdAudio(const CdAudio&) = delete;
    CdAudio& operator=(const CdAudio&) = delete;

    // Looks for track files in the folder (relative to the data root);
    // false when there is none.
    bool Open(const char* folder);
    void Close();
    bool IsOpen() const { return m_open; }
    // The highest track number found (tracks in between may be missing).
    int GetTrackCount() const { return m_count; }
    bool HasTrack(int track) const;
    // The length of a track from its file; false when the track is missing
    // or its file is no PCM WAV file (one log line says why).
    bool GetTrackLength(int track, Length* out) const;
    // Starts a track from its beginning; false when it cannot be played.
    bool Play(int track);
    void Stop();
    int GetPlaying() const { return m_playing; }

    // The output every player plays through; null removes it. Not owned.
    static void SetOutput(CdAudioOutput* output);
    static CdAudioOutput* GetOutput();
    // The output calls this when the track it plays has ended; the owner
    // of the player takes the notice on its own thread.
    static void Finished();
    // True once after a track ended.
    static bool TakeNotice();

private:
    std::string m_folder;
    std::string m_files[kMaxTracks + 1];
    bool m_open = false;
    int m_count = 0;
    int m_playing = 0;
};

// The length of a WAV file's PCM data in milliseconds; false (and why) for
// a file that is no PCM WAV file or whose fields do not hold together.
bool WavDurationMs(const char* path, int64_t* ms, std::string* error);
// The same for an open file, from its start.
bool WavDurationMs(FILE* file, int64_t* ms, std::string* error);

} // namespace pl
