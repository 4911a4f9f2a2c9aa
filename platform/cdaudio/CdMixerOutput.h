#pragma once
#include "platform/cdaudio/CdAudio.h"

#include <memory>
#include <string>

namespace pl {

class AudioBuffer;
class AudioMixer;

// The CD player's sound through the game's mixer: a track file is read
// whole into one mixer buffer and played once from its start; Poll tells
// the player when it has played to its end. The track last played stays
// loaded, so a track that loops (played again when it ends) is read once.
// Used on one thread (the game's); the mixer must outlive it. Going, it
// stops being the player's output when it is.
class CdMixerOutput : public CdAudioOutput {
public:
    explicit CdMixerOutput(AudioMixer* mixer) : m_mixer(mixer) {}
    ~CdMixerOutput() override;
    CdMixerOutput(const CdMixerOutput&) = delete;
    CdMixerOutput& operator=(const CdMixerOutput&) = delete;

    // False (one log line says why) for a track that cannot be read or
    // played: no PCM WAV file, a format the mixer does not play, more data
    // than one buffer holds, or a closed mixer.
    bool Start(const char* path) override;
    void Stop() override;
    // Reports the end of the track it started (CdAudio::Finished), once.
    void Poll() override;

    // The mixer buffer of the loaded track; null before the first track.
    const AudioBuffer* GetBuffer() const { return m_buffer.get(); }
    bool IsPlaying() const;

private:
    bool Load(const char* path);

    AudioMixer* m_mixer;
    std::unique_ptr<AudioBuffer> m_buffer;
    std::string m_path;
    // Started and its end not yet reported.
    bool m_started = false;
};

} // namespace pl
