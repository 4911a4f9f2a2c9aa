/*
 * Provides the shared base of projectile effects: a type that holds textures and samples, and an
 * effect that plays an eject and a travel sound. LoadBase must come first, since LoadSample and
 * LoadTexture draw on the bank and group it sets. Effects keep sound handles, with 0 for none, and
 * look the sound up again at each use. They also use their type when destroyed, so it must outlive
 * them.
 */
#include "AmmoFx.h"

#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/sound/VoSound.h"

AmmoFxType::AmmoFxType(NfMain* main) : m_main(main) {}

AmmoFxType::~AmmoFxType() = default;

bool AmmoFxType::LoadBase(GtTextureGroup* group)
{
    if (!group)
        return false;
    m_group = group;
    group->AddSearchPath("Graphics\\Textures");
    group->AddSearchPath("Graphics\\Effects\\Textures");
    NfSoundDevice* device = m_main ? m_main->GetSoundDevice() : nullptr;
    // Running without sound is allowed: no bank is made, LoadSample then succeeds with a null
    // sample, and PlayAt answers 0 for it.
    if (!device)
        return true;
    // A bank left from an earlier call is used again.
    if (!m_bank)
        m_bank.reset(device->CreateSampleBank());
    if (!m_bank) {
        if (m_main)
            m_main->Write("AmmoFxType: Unable to create sample bank!\n");
        return false;
    }
    m_bank->AddSearchPath("Sound\\Ingame\\Effects");
    m_bank->AddSearchPath("Sound\\Ingame\\Weapons\\Standard");
    m_bank->AddSearchPath("Sound\\Ingame\\Weapons\\Special");
    return true;
}

bool AmmoFxType::LoadSample(NfSample** out, const char* name, const char* failLine)
{
    *out = nullptr;
    if (!m_bank)
        return true;
    *out = m_bank->AddSample(name);
    // With a bank present, a sample that cannot be added is a failure.
    if (*out)
        return true;
    if (m_main)
        m_main->Write("%s", failLine);
    return false;
}

bool AmmoFxType::LoadTexture(GtTexture** out, const char* name, const char* failLine)
{
    // Unlike a sample, a texture is required: without a group this ends in the failure below.
    GtTextureReference* ref = m_group ? m_group->AddTexture(name, false, false) : nullptr;
    *out = GtTextureReference::GetTexture(ref);
    if (*out)
        return true;
    if (m_main)
        m_main->Write("%s", failLine);
    return false;
}

void AmmoFxType::FreeBase()
{
    // The samples came from the bank, so their pointers are cleared before the bank goes.
    eject = nullptr;
    travel = nullptr;
    m_loaded = false;
    m_group = nullptr;
    m_bank.reset();
}

AmmoFx::AmmoFx(AmmoFxType* type) : m_fxType(type) {}

AmmoFx::~AmmoFx()
{
    // Only the travel sound loops and needs stopping; the eject sound is played once and left to
    // finish.
    if (m_fxType)
        Stop(m_fxType->travel, &m_travelSound);
}

bool AmmoFx::AddTime(float seconds)
{
    m_age += seconds;
    return true;
}

void AmmoFx::SetPosition(const EkPosition& position) { m_position = position; }

void AmmoFx::SetOrientation(const EkMatrixRot& orientation) { m_orientation = orientation; }

unsigned AmmoFx::PlayAt(NfSample* sample, const WpSoundSettings& settings, bool loop)
{
    if (!sample)
        return 0;
    NfSound* sound = sample->GetSoundByHandle(sample->CreateSound(true));
    if (!sound)
        return 0;
    sound->SetRadius(settings.minRadius, settings.maxRadius);
    sound->SetVolume(settings.volume);
    sound->SetPosition(m_position);
    sound->Play(loop);
    return sound->GetHandle();
}

void AmmoFx::Follow(NfSample* sample, unsigned handle)
{
    // A sound that can no longer be found by its handle is skipped.
    if (NfSound* sound = sample && handle ? sample->GetSoundByHandle(handle) : nullptr)
        sound->SetPosition(m_position);
}

void AmmoFx::Stop(NfSample* sample, unsigned* handle)
{
    if (sample && *handle)
        if (NfSound* sound = sample->GetSoundByHandle(*handle))
            sound->Stop(false);
    *handle = 0;
}

void AmmoFx::StartSounds(const WpSoundSettings& eject, const WpSoundSettings& travel)
{
    if (!m_fxType)
        return;
    // The played flag is set even when PlayAt fails, so the sound is tried once per effect and not
    // at each call. It also keeps a sound from restarting after Stop has zeroed its handle.
    if (!m_ejectSound && m_fxType->ejectEnabled && !m_ejectPlayed) {
        m_ejectSound = PlayAt(m_fxType->eject, eject, false);
        m_ejectPlayed = true;
    }
    if (!m_travelSound && m_fxType->travelEnabled && !m_travelPlayed) {
        m_travelSound = PlayAt(m_fxType->travel, travel, true);
        m_travelPlayed = true;
    }
}
