#pragma once
// The sound and particle part of an ammunition or weapon type and of its
// instances: the part type loads the samples (and, in the derived parts,
// textures and blueprints); the part instance plays the sounds and runs the
// particle clusters at the place and orientation its owner sets each frame.
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/math/EkPosition.h"

#include <memory>

class GtTexture;
class GtTextureGroup;
class NfMain;
class NfSample;
class NfSampleBank;

// Where a positional sound is heard and how loud.
struct WpSoundSettings {
    float minRadius;
    float maxRadius;
    float volume;
};

class AmmoFxType {
public:
    explicit AmmoFxType(NfMain* main);
    virtual ~AmmoFxType();
    AmmoFxType(const AmmoFxType&) = delete;
    AmmoFxType& operator=(const AmmoFxType&) = delete;

    // The shared part of every load: the texture search paths on the owner's
    // group, a sample bank and its search paths. False without a group
    // (silently) or when the sound device gives no bank (with its line).
    // A framework without a sound device (a headless host) gets a silent
    // part: no bank, no samples, and loads go on.
    bool LoadBase(GtTextureGroup* group);
    void FreeBase();
    // A sample of the bank; a missing one writes failLine and answers false.
    // Without a bank: no sample, true.
    bool LoadSample(NfSample** out, const char* name, const char* failLine);
    // A texture of the group; a missing one writes failLine and answers
    // false.
    bool LoadTexture(GtTexture** out, const char* name, const char* failLine);

    NfMain* GetMain() const { return m_main; }
    NfSampleBank* GetBank() const { return m_bank.get(); }
    GtTextureGroup* GetGroup() const { return m_group; }
    bool IsLoaded() const { return m_loaded; }

    NfSample* eject = nullptr;
    NfSample* travel = nullptr;
    bool ejectEnabled = true;
    bool travelEnabled = true;

protected:
    NfMain* m_main;
    std::unique_ptr<NfSampleBank> m_bank;
    GtTextureGroup* m_group = nullptr;
    bool m_loaded = false;
};

class AmmoFx {
public:
    explicit AmmoFx(AmmoFxType* type);
    // Stops a looping travel sound; a one-shot sound is left to finish.
    virtual ~AmmoFx();
    AmmoFx(const AmmoFx&) = delete;
    AmmoFx& operator=(const AmmoFx&) = delete;

    virtual bool AddTime(float seconds);
    virtual void SetPosition(const EkPosition& position);
    virtual void SetOrientation(const EkMatrixRot& orientation);

    // Time the owner has flown since the part was last drawn.
    void AddPending(float seconds) { m_pending += seconds; }
    float GetPending() const { return m_pending; }
    float GetAge() const { return m_age; }
    const EkPosition& GetPosition() const { return m_position; }
    const EkMatrixRot& GetOrientation() const { return m_orientation; }
    unsigned GetEjectHandle() const { return m_ejectSound; }
    unsigned GetTravelHandle() const { return m_travelSound; }

    // A positional voice of sample at the part's position: 0 when none could
    // be made.
    unsigned PlayAt(NfSample* sample, const WpSoundSettings& settings, bool loop);
    // Moves a playing voice to the part's position.
    void Follow(NfSample* sample, unsigned handle);
    // Stops a voice and forgets its handle.
    static void Stop(NfSample* sample, unsigned* handle);

protected:
    // The eject sound once and the travel loop once, as the part allows.
    void StartSounds(const WpSoundSettings& eject, const WpSoundSettings& travel);

    AmmoFxType* m_fxType;
    EkPosition m_position;
    EkMatrixRot m_orientation;
    unsigned m_ejectSound = 0;
    unsigned m_travelSound = 0;
    bool m_ejectPlayed = false;
    bool m_travelPlayed = false;
    float m_age = 0.0f;
    float m_pending = 0.0f;
};
