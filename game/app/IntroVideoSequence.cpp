/*
 * Plays the movies of a fixed list one after another through a single player object. The engine's
 * time heap drives Refresh, which asks IsFinished before it renders, and IsFinished itself moves
 * on to the next movie through Next. If the first movie does not open, the player is dropped, and
 * a null player counts as finished everywhere.
 */
#include "app/IntroVideoSequence.h"

#include "voengine/core/video/VoVideo.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/sound/VoSound.h"

namespace {

const char* const kMovieFiles[IntroVideoSequence::kMovies] = {"video\\companies.avi", "video\\vorlane.avi"};

void ConsoleLine(const char* text, void* user) { static_cast<NfMain*>(user)->Write("%s", text); }

void ConsoleRun(const char* line, void* user)
{
    if (NfConsole* console = static_cast<NfMain*>(user)->GetConsole())
        console->Execute("%s", line);
}

} // namespace

const char* IntroVideoSequence::MovieAt(int index)
{
    return index >= 0 && index < kMovies ? kMovieFiles[index] : nullptr;
}

IntroVideoSequence::IntroVideoSequence(NfMain* main, pl::Window* window)
    : NfTimeDependant(main->GetEngine() ? main->GetEngine()->GetTimeHeap() : nullptr), m_main(main),
      m_player(new FullscreenVideoDx)
{
    m_player->SetConsole(&ConsoleLine, &ConsoleRun, main);
    if (!m_player->Open(window, MovieAt(0), Sound()))
        m_player.reset();
}

IntroVideoSequence::~IntroVideoSequence()
{
    if (m_player)
        m_player->Close();
}

pl::AudioMixer* IntroVideoSequence::Sound() const
{
    NfSoundDevice* sound = m_main->GetSoundDevice();
    return sound ? sound->GetIDirectSound() : nullptr;
}

void IntroVideoSequence::Refresh(int64_t elapsed)
{
    // This call may already have opened the next movie, so the frame rendered can belong to that
    // one.
    if (!IsFinished())
        m_player->Render(float(elapsed) * 0.001f);
}

bool IntroVideoSequence::IsFinished()
{
    // Next runs only when the current movie has ended; its failure ends the sequence.
    if (m_player && m_player->IsFinished() && !Next())
        return true;
    return !MovieAt(m_index) || !m_player || m_player->IsFinished();
}

bool IntroVideoSequence::Next()
{
    if (!MovieAt(m_index))
        return false;
    // The index moves on even if the movie then fails to open. The check above stops it at
    // kMovies, so further calls cannot raise it.
    ++m_index;
    if (!MovieAt(m_index) || !m_player)
        return false;
    m_player->CloseMovie();
    if (m_player->OpenMovie(MovieAt(m_index), Sound()))
        return true;
    m_player->CloseMovie();
    return false;
}
