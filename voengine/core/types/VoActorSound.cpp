/*
 * Drives one voice of a sample: each Update moves the clock, makes the voice if there is none yet,
 * works out the fade and passes on the actor's position and speed. The voice is known only by its
 * handle and looked up through the sample every time. Stop merely switches to the fade-out, and
 * Update reports the end by returning false.
 */
#include "voengine/core/types/VoActorSound.h"

#include "ek/scene/math/EkPosition.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSound.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/core/types/VoActorSample.h"

VoActorSound::VoActorSound(NfActor* actor, VoActorSample* sample) : m_sample(sample), m_actor(actor)
{
    if (!sample)
        return;
    m_next = sample->m_sounds;
    if (m_next)
        m_next->m_prev = this;
    sample->m_sounds = this;
}

VoActorSound::~VoActorSound()
{
    // A handle of 0 means no Update has made a voice yet.
    if (m_handle && m_sample && m_sample->GetSample())
        NfSound::Destroy(m_sample->GetSample()->GetSoundByHandle(m_handle));
    if (!m_sample)
        return;
    if (m_next)
        m_next->m_prev = m_prev;
    if (m_prev)
        m_prev->m_next = m_next;
    else if (m_sample->m_sounds == this)
        m_sample->m_sounds = m_next;
}

void VoActorSound::Stop()
{
    // One clock serves both fades, so the fade-out has to start from 0. A repeated Stop must not
    // restart it, or the sound would never end.
    if (!m_fadingOut)
        m_elapsed = 0.0f;
    m_fadingIn = false;
    m_fadingOut = true;
}

bool VoActorSound::Update(float dt)
{
    if (!m_sample || !m_sample->GetSample())
        return false;
    NfSample* sample = m_sample->GetSample();
    const VoActorSample::Settings& set = m_sample->GetSettings();
    m_elapsed += dt;
    bool fresh = false;
    if (!m_handle) {
        m_handle = sample->CreateSound(true);
        if (!m_handle)
            return false;
        fresh = true;
    }
    NfSound* voice = sample->GetSoundByHandle(m_handle);
    if (!voice)
        return false;
    float v = volumeFactor;
    // With a fadeIn of 2 seconds, 0.5 elapsed and a volumeFactor of 0.8, v is 0.2. The sample's
    // own volume is multiplied in below.
    if (m_fadingIn && set.fadeIn > 0.0f) {
        if (m_elapsed > set.fadeIn)
            m_fadingIn = false;
        else
            v = m_elapsed / set.fadeIn * v;
    } else if (m_fadingOut) {
        // Without a fade-out time the sound ends at the first Update after Stop, which also keeps
        // the division below from meeting 0. With fadeOut 2 and 0.5 elapsed, v is three quarters
        // of volumeFactor.
        if (set.fadeOut <= 0.0f || m_elapsed > set.fadeOut) {
            m_fadingOut = false;
            return false;
        }
        v = (1.0f - m_elapsed / set.fadeOut) * v;
    }
    if (m_actor) {
        EkCoord3d speed = m_actor->GetSpeed();
        voice->SetSpeed(speed);
        EkPosition at;
        at = m_actor->GetPos();
        at.room = m_actor->GetRoom();
        voice->SetPosition(at);
    }
    voice->SetVolume(v * set.volume);
    voice->SetPitch(pitchFactor * set.pitch);
    if (fresh) {
        voice->SetPitch(1.0f);
        voice->SetRadius(set.minRadius, set.maxRadius);
        voice->Play(set.loop);
    }
    return true;
}
