/*
 * Finds numbered track files in a folder and plays them through one output shared by every player.
 * Open fills a table indexed by track number, which the other calls look tracks up in. The output
 * and the end-of-track notice are static atomics, so the sound side can report an end from another
 * thread while the player's owner polls for it.
 */
#include "platform/cdaudio/CdAudio.h"

#include "platform/sys/FindFile.h"
#include "platform/sys/Log.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace pl {
namespace {

std::atomic<CdAudioOutput*> g_output{nullptr};
std::atomic<bool> g_notice{false};

// The number of a track file's name, "track" and one to three digits and
// ".wav" in any case; 0 for other names.
int TrackNumber(const char* name)
{
    // The shortest match, "track1.wav", has 10 characters.
    if (std::strlen(name) < 10)
        return 0;
    const char* p = name;
    for (const char* word = "track"; *word; ++word, ++p)
        if (std::tolower(static_cast<unsigned char>(*p)) != *word)
            return 0;
    int n = 0, digits = 0;
    // Leading zeros do not matter, so "track007.wav" is 7; a fourth digit is left over and fails
    // the ".wav" comparison.
    for (; std::isdigit(static_cast<unsigned char>(*p)) && digits < 3; ++p, ++digits)
        n = n * 10 + (*p - '0');
    if (digits == 0)
        return 0;
    const char* ext = ".wav";
    for (; *ext; ++ext, ++p)
        if (std::tolower(static_cast<unsigned char>(*p)) != *ext)
            return 0;
    return *p == '\0' ? n : 0;
}

} // namespace

bool CdAudio::Open(const char* folder)
{
    Close();
    if (!folder)
        return false;
    FindFile find;
    const std::string pattern = std::string(folder) + "/*.wav";
    if (find.FindFirst(pattern.c_str())) {
        do {
            const int n = find.IsDirectory() ? 0 : TrackNumber(find.Name());
            // Number 0 is refused, and when two names give the same number, such as "track1.wav"
            // and "track01.wav", the first one found is kept.
            if (n >= 1 && n <= kMaxTracks && m_files[n].empty()) {
                m_files[n] = std::string(folder) + "/" + find.Name();
                if (n > m_count)
                    m_count = n;
            }
        } while (find.FindNext());
    }
    if (m_count == 0)
        return false;
    m_folder = folder;
    m_open = true;
    return true;
}

void CdAudio::Close()
{
    Stop();
    for (std::string& f : m_files)
        f.clear();
    m_folder.clear();
    m_count = 0;
    m_open = false;
}

bool CdAudio::HasTrack(int track) const
{
    return m_open && track >= 1 && track <= kMaxTracks && !m_files[track].empty();
}

bool CdAudio::GetTrackLength(int track, Length* out) const
{
    if (!HasTrack(track))
        return false;
    int64_t ms = 0;
    std::string error;
    if (!WavDurationMs(m_files[track].c_str(), &ms, &error)) {
        Log("CD audio: track %d (%s): %s", track, m_files[track].c_str(), error.c_str());
        return false;
    }
    if (out) {
        // Rounds down to whole frames: 125500 ms is 9412 frames, which splits into 2 minutes, 5
        // seconds and 37 frames.
        const int64_t frames = ms * kFramesPerSecond / 1000;
        out->frames = int(frames % kFramesPerSecond);
        out->seconds = int(frames / kFramesPerSecond % 60);
        out->minutes = int(frames / kFramesPerSecond / 60);
    }
    return true;
}

bool CdAudio::Play(int track)
{
    Stop();
    CdAudioOutput* output = g_output.load();
    if (!HasTrack(track) || !output)
        return false;
    if (!output->Start(m_files[track].c_str()))
        return false;
    // Set only once the output has started, so after a failed Play no track counts as playing. A
    // track's natural end does not clear it; Stop or the next Play does.
    m_playing = track;
    return true;
}

void CdAudio::Stop()
{
    if (m_playing == 0)
        return;
    if (CdAudioOutput* output = g_output.load())
        output->Stop();
    m_playing = 0;
}

void CdAudio::SetOutput(CdAudioOutput* output) { g_output.store(output); }

CdAudioOutput* CdAudio::GetOutput() { return g_output.load(); }

void CdAudio::Finished() { g_notice.store(true); }

// Reads and clears in one step, so a notice is taken once; several ends before a call merge into
// one.
bool CdAudio::TakeNotice() { return g_notice.exchange(false); }

} // namespace pl
