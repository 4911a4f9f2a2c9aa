/*
 * Ties a loaded sample to the sounds that actors play from it. The constructor puts it at the head
 * of its type's list; sounds then link themselves into m_sounds, and the calls here walk that list
 * for one actor. Stopping only starts a fade, and a later UpdateSound deletes the sound when it
 * has ended, whereas RemoveSound deletes at once.
 */
#include "voengine/core/types/VoActorSample.h"

#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/types/NfActorType.h"
#include "voengine/core/types/NfTypeHost.h"
#include "voengine/core/types/VoActorSound.h"

VoActorSample::VoActorSample(NfActorType* type, const char* file, int id, const Settings& settings)
    : m_id(id), m_settings(settings), m_type(type)
{
    if (!type)
        return;
    m_next = type->m_samples;
    if (m_next)
        m_next->m_prev = this;
    type->m_samples = this;
    // The sample is in the type's list by now, so it stays there even when loading fails; IsValid
    // tells the difference.
    if (NfSampleBank* bank = type->GetSampleBank()) {
        m_sample = file ? bank->AddSample(file) : nullptr;
        if (!m_sample)
            if (NfTypeHost* host = type->GetHost())
                host->Write("%s - VoActorSound: Unable to load sample %s\n", type->GetName(), file ? file : "");
    }
}

VoActorSample::~VoActorSample()
{
    // Each sound's destructor moves m_sounds on to the next one, which ends the loop. It also
    // reads this sample, so the sounds must go first.
    while (m_sounds)
        delete m_sounds;
    if (m_next)
        m_next->m_prev = m_prev;
    if (m_prev)
        m_prev->m_next = m_next;
    else if (m_type && m_type->m_samples == this)
        m_type->m_samples = m_next;
}

void VoActorSample::UpdateSound(float dt, NfActor* actor)
{
    for (VoActorSound* s = m_sounds; s;) {
        // Taken before the sound may be deleted.
        VoActorSound* next = s->m_next;
        if (s->m_actor == actor && !s->Update(dt))
            delete s;
        s = next;
    }
}

void VoActorSample::StopSound(NfActor* actor)
{
    for (VoActorSound* s = m_sounds; s; s = s->m_next)
        if (!actor || s->m_actor == actor)
            s->Stop();
}

void VoActorSample::RemoveSound(NfActor* actor)
{
    for (VoActorSound* s = m_sounds; s;) {
        VoActorSound* next = s->m_next;
        if (!actor || s->m_actor == actor)
            delete s;
        s = next;
    }
}

void VoActorSample::SetSoundParam(NfActor* actor, ACTORSAMPLE_PARAM param, float value)
{
    for (VoActorSound* s = m_sounds; s; s = s->m_next) {
        if (actor && s->m_actor != actor)
            continue;
        // Only stored here; the sound applies the factor in its next Update.
        if (param == ACTORSAMPLE_PARAM_VOLUME)
            s->volumeFactor = value;
        else if (param == ACTORSAMPLE_PARAM_PITCH)
            s->pitchFactor = value;
    }
}
