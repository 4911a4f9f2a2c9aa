/*
 * Runs the base device with m_3D on and passes the listener's state to the mixer once per update.
 * Position, orientation and speed are sent only when their changed flags are set, all as deferred
 * settings, and one commit then applies them. An optional text display of the live voices is drawn
 * last.
 */
#include "voengine/core/sound/Nf3DSoundDevice.h"

#include "ek/render/image/GtFont.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioListener.h"
#include "voengine/core/console/NfCoreHost.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSound.h"

Nf3DSoundDevice::Nf3DSoundDevice(NfCoreHost* host) : NfSoundDevice(host)
{
    m_3D = true;
}

Nf3DSoundDevice::~Nf3DSoundDevice() = default;

NfSound* Nf3DSoundDevice::CreateSound(NfSample* sample, bool positional)
{
    return MakeVoice(sample, positional);
}

bool Nf3DSoundDevice::Open(pl::Window* window)
{
    return OpenDevice(window);
}

void Nf3DSoundDevice::Close()
{
    CloseDevice();
}

bool Nf3DSoundDevice::Update()
{
    if (!NfSoundDevice::Update())
        return false;
    if (m_listener) {
        if (m_positionChanged)
            m_listener->SetPosition(pl::AudioVector{m_position.x, m_position.y, m_position.z}, true);
        if (m_orientationChanged) {
            // The mixer wants two direction vectors, taken from the matrix: row2 is the front and
            // row1 the top.
            const EkCoord3d& front = m_orientation.row2;
            const EkCoord3d& top = m_orientation.row1;
            m_listener->SetOrientation(pl::AudioVector{front.x, front.y, front.z}, pl::AudioVector{top.x, top.y, top.z},
                                       true);
        }
        if (m_speedChanged)
            m_listener->SetVelocity(pl::AudioVector{m_speed.x, m_speed.y, m_speed.z}, true);
    }
    // Cleared even without a listener, so old changes do not pile up.
    m_positionChanged = false;
    m_orientationChanged = false;
    m_speedChanged = false;
    // Voices also send their 3D settings as deferred, so this must run each update even when the
    // listener itself did not move.
    if (m_listener)
        m_listener->CommitDeferredSettings();
    if (m_showSound)
        ShowSounds();
    return true;
}

void Nf3DSoundDevice::ShowSounds()
{
    // The framework root's font and screen as they stand now (its screen
    // changes with every screen mode), unless others were given.
    GtFont* font = m_font ? m_font : m_host ? m_host->GetDebugFont() : nullptr;
    GtScreen* screen = m_screen ? m_screen : m_host ? m_host->GetScreen() : nullptr;
    pl::AudioCaps caps;
    // The capabilities are not printed; the query only serves as a check that the mixer answers.
    if (!font || !screen || !m_mixer || m_mixer->GetCaps(&caps) != pl::AudioResult::Ok)
        return;
    font->SetScreen(screen);
    int n = 0;
    for (NfSound* s = m_sounds; s; s = s->m_next) {
        ++n;
        const char* kind = s->m_hardware3D ? "Real3D" : s->m_positional ? "    3D" : "    2D";
        const NfSample* sample = s->m_sample;
        const char* name = sample && sample->m_fileName ? sample->m_fileName : "";
        font->Printf(0, (n - 1) * 15, "[%2d] %s - %5d / %5d %s%s - %s", n, kind, s->GetPosition() >> 10,
                       sample ? sample->m_size >> 10 : 0, s->m_paused ? "P" : "_", s->m_stoppedByPitch ? "F" : "_",
                       name);
    }
}
