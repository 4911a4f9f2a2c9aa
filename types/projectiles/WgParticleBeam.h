#pragma once
// The particle beam: while the trigger is held a beam from the emitter to
// the first thing ahead (or the locked target) that damages and pushes what
// it touches.
#include "ParticleBeamAmmoFx.h"
#include "WgBeamWeapon.h"

class WgParticleBeamType : public WgBeamWeaponType {
public:
    explicit WgParticleBeamType(NfDatabase* database);
    ParticleBeamAmmoFxType& Part() { return m_part; }

protected:
    NfTypeInstance* MakeWeapon(NfUIDHeap* heap, NfMain* main) override;
    bool LoadPart() override { return m_part.Load(m_textures); }
    void FreePart() override { m_part.Free(); }

private:
    ParticleBeamAmmoFxType m_part;
};

class WgParticleBeam : public WgBeamWeapon {
public:
    static constexpr float kDamagePerCharge = 4.0f;
    static constexpr float kPush = 150.0f;

    WgParticleBeam(NfUIDHeap* heap, NfMain* main, WgParticleBeamType* type);
    ~WgParticleBeam() override;
    void ProcessEvent(NfEvent* event) override;
    void Refresh(int64_t elapsed) override;
    void Fire(bool on) override;
    void WeaponPreRender() override;
    ParticleBeamAmmoFx& Part() { return m_part; }
    // One hit of that charge on the connected actor.
    void Hit(float charge);

private:
    ParticleBeamAmmoFx m_part;
};
