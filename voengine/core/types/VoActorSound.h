#pragma once

class NfActor;
class VoActorSample;

// One playing 3D voice of an actor sample that follows its actor and fades
// in and out. The voice is made by the first Update.
class VoActorSound {
public:
    // Linked at the head of the sample's sound list.
    VoActorSound(NfActor* actor, VoActorSample* sample);
    // Destroys the voice and leaves the sample's list.
    ~VoActorSound();
    VoActorSound(const VoActorSound&) = delete;
    VoActorSound& operator=(const VoActorSound&) = delete;

    // False when the sound has ended (its owner deletes it then).
    bool Update(float dt);
    // Starts the fade-out; a second call keeps the elapsed time.
    void Stop();

    NfActor* GetActor() const { return m_actor; }
    unsigned GetHandle() const { return m_handle; }
    VoActorSound* GetNext() const { return m_next; }
    float volumeFactor = 1.0f;
    float pitchFactor = 1.0f;

private:
    friend class VoActorSample;

    unsigned m_handle = 0;
    VoActorSample* m_sample;
    NfActor* m_actor;
    float m_elapsed = 0.0f;
    bool m_fadingIn = true;
    bool m_fadingOut = false;
    VoActorSound* m_prev = nullptr;
    VoActorSound* m_next = nullptr;
};
