#pragma once
// The tesla coil: while the trigger is held, lightning that jumps from the
// first target to the nearest further vehicles, up to eight links, each
// taking less damage than the one before.
#include "TeslaCoilAmmoFx.h"
#include "WgBeamWeapon.h"

class WgTeslaCoilType : public WgBeamWeaponType {
public:
    explicit WgTeslaCoilType(NfDatabase* database);
    TeslaCoilAmmoFxType& Part() { return m_part; }

protected:
    NfTypeInstance* MakeWeapon(NfUIDHeap* heap, NfMain* main) override;
    bool LoadPart() override { return m_part.Load(m_textures); }
    void FreePart() override { m_part.Free(); }

private:
    TeslaCoilAmmoFxType m_part;
};

class WgTeslaCoil : public WgBeamWeapon {
public:
    static constexpr float kDamagePerCharge = 5.0f;
    static constexpr float kLinkFalloff = 0.3f;
    static constexpr float kPush = 120.0f;
    static constexpr float kRange = 100.0f;

    WgTeslaCoil(NfUIDHeap* heap, NfMain* main, WgTeslaCoilType* type);
    ~WgTeslaCoil() override;
    void ProcessEvent(NfEvent* event) override;
    void Refresh(int64_t elapsed) override;
    void Fire(bool on) override;
    void WeaponPreRender() override;
    TeslaCoilAmmoFx& Part() { return m_part; }
    // One hit of that charge along the chain.
    void Hit(float charge);

private:
    TeslaCoilAmmoFx m_part;
};
