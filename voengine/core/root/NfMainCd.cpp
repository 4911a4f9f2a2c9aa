// CD audio: the player of numbered track files in the "Music" folder.
#include "voengine/core/root/NfMain.h"

#include "platform/cdaudio/CdAudio.h"
#include "voengine/core/console/NfConsole.h"

namespace {
const char* const kMusicFolder = "Music";

// The variable "cd", when registered, switches CD audio off with false.
bool CdAllowed(NfConsole* console)
{
    return !console || !console->GetVariable("cd") || console->GetBooleanVariable("cd");
}
} // namespace

bool NfMain::CdInit()
{
    CdExit();
    auto cd = std::make_unique<pl::CdAudio>();
    if (!cd->Open(kMusicFolder))
        return false;
    m_cd = std::move(cd);
    m_cdTrack = 0;
    return true;
}

void NfMain::CdExit()
{
    CdStop();
    if (m_cd) {
        m_cd->Close();
        m_cd.reset();
    }
}

void NfMain::CdPlay(int track)
{
    if (!CdAllowed(m_console.get()))
        return;
    // Silence would leave the player guessing: say why there is no music.
    if (!m_cd) {
        Write("CD audio: no music tracks in the folder %s.\n", kMusicFolder);
        return;
    }
    CdStop();
    pl::CdAudio::Length length;
    if (!m_cd->GetTrackLength(track, &length)) {
        Write("CD audio: no track %d in the folder %s.\n", track, kMusicFolder);
        return;
    }
    Write("Track %d length: %02d:%02d:%02d\n", track, length.minutes, length.seconds, length.frames);
    if (m_cd->Play(track))
        m_cdTrack = track;
}

void NfMain::CdStop()
{
    if (!CdAllowed(m_console.get()) || !m_cd)
        return;
    m_cd->Stop();
    m_cdTrack = 0;
}

void NfMain::CdNotify()
{
    Write("CdNotify(%d)\n", m_cdTrack);
    if (m_cdTrack && m_cd && !m_cd->Play(m_cdTrack))
        m_cdTrack = 0;
}
