#pragma once
#include "voengine/core/time/VoTime.h"

#include <memory>

class FullscreenVideoDx;
class NfMain;

namespace pl {
class AudioMixer;
class Window;
}

// The intro: "video\companies.avi", then "video\vorlane.avi", each played
// full screen with its sound on the game time of the engine. A movie that
// cannot be opened ends the sequence there.
class IntroVideoSequence : public NfTimeDependant {
public:
    static constexpr int kMovies = 2;
    static const char* MovieAt(int index);

    // Opens the first movie; the sequence is finished at once when it
    // cannot.
    IntroVideoSequence(NfMain* main, pl::Window* window);
    ~IntroVideoSequence() override;

    // Shows the movie's frame for the elapsed game time.
    void Refresh(int64_t elapsed) override;
    // Starts the next movie when the current one has ended; true once no
    // movie plays any more.
    bool IsFinished();
    // Skips to the next movie; false when there is none or it cannot open.
    bool Next();
    int GetIndex() const { return m_index; }

private:
    pl::AudioMixer* Sound() const;

    NfMain* m_main;
    int m_index = 0;
    std::unique_ptr<FullscreenVideoDx> m_player;
};
