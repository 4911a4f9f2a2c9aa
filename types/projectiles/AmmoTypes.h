#pragma once
// The ammunition types: one per family and tech level. Each loads its model
// scene into a scene world of its own, finds the shot's blueprint and loads
// its sound and particle part; the factory makes the family's shot.
#include "AmmoFxParts.h"
#include "WpModule.h"

#include "voengine/objects/weapons/VoWeapons.h"

// What a family's Load does when its blueprint is missing.
enum class WpMissingModel { kGoOn, kFail, kFallBack };

// Where a family's model comes from.
struct WpModelSource {
    const char* world;     // the scene world's name
    const char* scene;     // the scene file
    const char* textures;  // the model's texture folder; null: none
};

class WpAmmoType : public VoAmmoType, public wp::Counted {
public:
    ~WpAmmoType() override;
    // Loads (when needed) and makes the family's shot; a type that does
    // not load is freed and makes nothing.
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override { return wp::Counted::IsLast(); }
    void SetStrength(float s) { m_strength = s; }

protected:
    WpAmmoType(NfDatabase* database, int level, float strength);
    virtual WpModelSource Source() const = 0;
    // The blueprint's name.
    virtual const char* ModelName() const = 0;
    virtual WpMissingModel OnMissingModel() const { return WpMissingModel::kGoOn; }
    // The "not found" line (without colour bytes and newline).
    virtual void MissingModelLine(char* out, size_t size) const;
    // The "scene missing" line (without colour bytes and newline).
    virtual void MissingSceneLine(char* out, size_t size) const;
    virtual bool LoadPart() = 0;
    virtual void FreePart() = 0;
    virtual NfTypeInstance* MakeShot(NfUIDHeap* heap, NfMain* main) = 0;
    // After everything else loaded.
    virtual void AfterLoad() {}
    void WriteRed(const char* line) const;
};

class MGunAmmoType : public WpAmmoType {
public:
    static constexpr float kGroundProximity = 0.07f;
    // Strength by level: 3 .. 7 (ground: 3).
    MGunAmmoType(NfDatabase* database, int level, bool ground);
    bool IsGround() const { return m_ground; }
    float GetProximitySq() const { return m_proximitySq; }
    MGunAmmoFxType& Part() { return m_part; }

protected:
    WpModelSource Source() const override;
    const char* ModelName() const override { return "mguntracer"; }
    void MissingModelLine(char* out, size_t size) const override;
    bool LoadPart() override { return m_part.Load(m_textures); }
    void FreePart() override { m_part.Free(); }
    NfTypeInstance* MakeShot(NfUIDHeap* heap, NfMain* main) override;
    void AfterLoad() override;

private:
    bool m_ground;
    float m_proximitySq;
    MGunAmmoFxType m_part;
};

class RocketAmmoType : public WpAmmoType {
public:
    RocketAmmoType(NfDatabase* database, int level);
    RocketAmmoFxType& Part() { return m_part; }
    int GetLevelCopy() const { return m_level; }

protected:
    WpModelSource Source() const override;
    const char* ModelName() const override { return m_model + 2; }
    WpMissingModel OnMissingModel() const override { return WpMissingModel::kFallBack; }
    void MissingModelLine(char* out, size_t size) const override;
    bool LoadPart() override { return m_part.Load(m_textures); }
    void FreePart() override { m_part.Free(); }
    NfTypeInstance* MakeShot(NfUIDHeap* heap, NfMain* main) override;

private:
    int m_level;
    char m_model[32];
    RocketAmmoFxType m_part;
};

class BombAmmoType : public WpAmmoType {
public:
    BombAmmoType(NfDatabase* database, int level);
    BombAmmoFxType& Part() { return m_part; }

protected:
    WpModelSource Source() const override;
    const char* ModelName() const override { return m_model; }
    WpMissingModel OnMissingModel() const override { return WpMissingModel::kFail; }
    bool LoadPart() override { return m_part.Load(m_textures); }
    void FreePart() override { m_part.Free(); }
    NfTypeInstance* MakeShot(NfUIDHeap* heap, NfMain* main) override;

private:
    char m_model[32];
    BombAmmoFxType m_part;
};

class CannonAmmoType : public WpAmmoType {
public:
    CannonAmmoType(NfDatabase* database, int level, bool ground);
    bool IsGround() const { return m_ground; }
    CannonAmmoFxType& Part() { return m_part; }

protected:
    WpModelSource Source() const override;
    const char* ModelName() const override { return "cannon1null"; }
    WpMissingModel OnMissingModel() const override { return WpMissingModel::kFail; }
    bool LoadPart() override { return m_part.Load(m_textures); }
    void FreePart() override { m_part.Free(); }
    NfTypeInstance* MakeShot(NfUIDHeap* heap, NfMain* main) override;

private:
    bool m_ground;
    CannonAmmoFxType m_part;
};

class MissileAmmoType : public WpAmmoType {
public:
    explicit MissileAmmoType(NfDatabase* database);
    RocketAmmoFxType& Part() { return m_part; }

protected:
    WpModelSource Source() const override;
    const char* ModelName() const override { return "hmissilenull"; }
    void MissingModelLine(char* out, size_t size) const override;
    bool LoadPart() override { return m_part.Load(m_textures); }
    void FreePart() override { m_part.Free(); }
    NfTypeInstance* MakeShot(NfUIDHeap* heap, NfMain* main) override;

private:
    RocketAmmoFxType m_part;
};

class ParaMineAmmoType : public WpAmmoType {
public:
    explicit ParaMineAmmoType(NfDatabase* database);
    ParaMineAmmoFxType& Part() { return m_part; }

protected:
    WpModelSource Source() const override;
    const char* ModelName() const override { return "paramine"; }
    void MissingSceneLine(char* out, size_t size) const override;
    bool LoadPart() override { return m_part.Load(m_textures); }
    void FreePart() override { m_part.Free(); }
    NfTypeInstance* MakeShot(NfUIDHeap* heap, NfMain* main) override;

private:
    ParaMineAmmoFxType m_part;
};

class ABombAmmoType : public WpAmmoType {
public:
    explicit ABombAmmoType(NfDatabase* database);
    BombAmmoFxType& Part() { return m_part; }

protected:
    WpModelSource Source() const override;
    const char* ModelName() const override { return "abombnull"; }
    bool LoadPart() override { return m_part.Load(m_textures); }
    void FreePart() override { m_part.Free(); }
    NfTypeInstance* MakeShot(NfUIDHeap* heap, NfMain* main) override;

private:
    BombAmmoFxType m_part;
};
