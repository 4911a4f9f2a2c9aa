#pragma once

class NfActor;
class NfActorType;
class NfSample;
class VoActorSound;

// The volume (0) and pitch (1) factors of a playing actor sound.
enum ACTORSAMPLE_PARAM : int { ACTORSAMPLE_PARAM_VOLUME = 0, ACTORSAMPLE_PARAM_PITCH = 1 };

// One sound an actor type's instances can make: a sample of the type's bank
// with its playback settings. It owns the voices playing it (one
// VoActorSound each) and links itself into its type's sample list.
class VoActorSample {
public:
    struct Settings {
        float minRadius = 1.0f;
        float maxRadius = 10.0f;
        bool loop = false;
        float volume = 1.0f;
        float fadeIn = 0.0f;  // seconds, 0 or less: none
        float fadeOut = 0.0f; // seconds, 0 or less: none
        bool flag = false;    // kept with the sample; playback does not read it
        float pitch = 1.0f;
    };

    // Loads file from the type's bank when it has one ("%s - VoActorSound:
    // Unable to load sample %s" when that fails).
    VoActorSample(NfActorType* type, const char* file, int id, const Settings& settings);
    // Deletes its sounds and leaves the type's list.
    ~VoActorSample();
    VoActorSample(const VoActorSample&) = delete;
    VoActorSample& operator=(const VoActorSample&) = delete;

    bool IsValid() const { return m_sample != nullptr; }
    // Updates the actor's sounds of this sample, deleting those that ended.
    void UpdateSound(float dt, NfActor* actor);
    // Null actor: every sound.
    void StopSound(NfActor* actor);
    void RemoveSound(NfActor* actor);
    void SetSoundParam(NfActor* actor, ACTORSAMPLE_PARAM param, float value);

    int GetID() const { return m_id; }
    NfSample* GetSample() const { return m_sample; }
    const Settings& GetSettings() const { return m_settings; }
    VoActorSample* GetNext() const { return m_next; }
    VoActorSound* GetFirstSound() const { return m_sounds; }

private:
    friend class VoActorSound;

    NfSample* m_sample = nullptr;
    int m_id;
    Settings m_settings;
    VoActorSound* m_sounds = nullptr;
    NfActorType* m_type;
    VoActorSample* m_prev = nullptr;
    VoActorSample* m_next = nullptr;
};
