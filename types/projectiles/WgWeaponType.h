#pragma once
// The weapon types: a family's constants, its crosshair and, for some,
// the parts and models of their own. The weapons they make derive from
// WgWeapon (the shooting families) or are the two beams.
#include "WpModule.h"

#include "voengine/objects/weapons/VoWeapons.h"

class GtTexture;

// What a weapon family is, fixed per family.
struct WgConstants {
    const char* ammoName;
    const char* mountName;
    const char* crosshair; // null: none
    int techLevels;
    int pickupAmmo;
    int maxAmmo;
    bool hanging;
    bool keepModels;
    bool targetLock;
    bool allMountsAtOnce;
};

namespace wgfamily {
extern const WgConstants kMGun;
extern const WgConstants kRocket;
extern const WgConstants kBomb;
extern const WgConstants kCannon;
extern const WgConstants kMissile;
extern const WgConstants kParaMine;
extern const WgConstants kABomb;
extern const WgConstants kParticleBeam;
extern const WgConstants kTeslaCoil;
} // namespace wgfamily

class WgWeaponType : public VoWeaponType, public wp::Counted {
public:
    ~WgWeaponType() override;
    // Loads (when needed) and makes the weapon; a type that fails to load
    // is freed and makes nothing.
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override { return wp::Counted::IsLast(); }
    const char* GetAmmoName() override { return m_constants.ammoName; }
    const char* GetMountName() override { return m_constants.mountName; }
    const WgConstants& Constants() const { return m_constants; }
    bool IsTypeLoaded() const { return m_typeLoaded; }

protected:
    WgWeaponType(NfDatabase* database, const WgConstants& constants);
    virtual NfTypeInstance* MakeWeapon(NfUIDHeap* heap, NfMain* main) = 0;
    // What the family loads beyond the crosshair.
    virtual bool LoadOwn() { return true; }
    virtual void FreeOwn() {}

    const WgConstants& m_constants;
    bool m_typeLoaded = false;
};

// The five families whose weapons are plain WgWeapon shooters.
class WgRocketType : public WgWeaponType {
public:
    explicit WgRocketType(NfDatabase* database) : WgWeaponType(database, wgfamily::kRocket) {}

protected:
    NfTypeInstance* MakeWeapon(NfUIDHeap* heap, NfMain* main) override;
};

class WgBombType : public WgWeaponType {
public:
    explicit WgBombType(NfDatabase* database) : WgWeaponType(database, wgfamily::kBomb) {}

protected:
    NfTypeInstance* MakeWeapon(NfUIDHeap* heap, NfMain* main) override;
};

class WgCannonType : public WgWeaponType {
public:
    explicit WgCannonType(NfDatabase* database) : WgWeaponType(database, wgfamily::kCannon) {}

protected:
    NfTypeInstance* MakeWeapon(NfUIDHeap* heap, NfMain* main) override;
};

class WgMissileType : public WgWeaponType {
public:
    explicit WgMissileType(NfDatabase* database) : WgWeaponType(database, wgfamily::kMissile) {}

protected:
    NfTypeInstance* MakeWeapon(NfUIDHeap* heap, NfMain* main) override;
};

class WgParaMineType : public WgWeaponType {
public:
    explicit WgParaMineType(NfDatabase* database) : WgWeaponType(database, wgfamily::kParaMine) {}

protected:
    NfTypeInstance* MakeWeapon(NfUIDHeap* heap, NfMain* main) override;
};

class WgABombType : public WgWeaponType {
public:
    explicit WgABombType(NfDatabase* database) : WgWeaponType(database, wgfamily::kABomb) {}

protected:
    NfTypeInstance* MakeWeapon(NfUIDHeap* heap, NfMain* main) override;
};
