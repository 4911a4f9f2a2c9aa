#pragma once
#include "voengine/core/types/NfType.h"

#include <memory>

class NfLegalPickup;
class NfSampleBank;
class VoActorSample;
class VoVehicleType;

// Type of the objects with a body in the world. It adds the actor values of
// its "game.ini" section (read by Load, which derived vehicle and scenery
// types do not call), the type's sample bank and its actor sounds.
class NfActorType : public NfType {
public:
    // The "game.ini" keys Load reads, in the order it reads them.
    static constexpr const char* kKeys[] = {"health", "mass", "grade", "cold", "slug", "energy", "explosive"};

    NfActorType* IsActorType() override { return this; }
    ~NfActorType() override;

    // Reads the section "<type name>:" of the type's "game.ini": each key's
    // value is token 1 of the first line of that section that begins with
    // the key; a key missing from the section reads 0 (never a line of the
    // next section). No section: a console line and false.
    bool Load() override;

    virtual bool IsPrimate() { return false; }
    virtual VoVehicleType* IsVehicleType() { return nullptr; }
    // The first sample of the type with that id, or null.
    virtual VoActorSample* GetSample(int id);

    float GetHealth() const { return m_health; }
    float GetSlug() const { return m_slug; }
    float GetCold() const { return m_cold; }
    float GetExplosive() const { return m_explosive; }
    float GetEnergy() const { return m_energy; }
    float GetMass() const { return m_mass; }
    float GetGrade() const { return m_grade; }
    NfLegalPickup* GetLegalPickups() const { return m_legalPickups.get(); }
    NfSampleBank* GetSampleBank() const { return m_sampleBank.get(); }
    VoActorSample* GetFirstSample() const { return m_samples; }

protected:
    explicit NfActorType(NfDatabase* database);

    // Deletes every sample of the type (and so their sounds), then the bank.
    void FreeSounds();

    std::unique_ptr<NfLegalPickup> m_legalPickups;
    float m_health = 0.0f;
    float m_slug = 0.0f;
    float m_cold = 0.0f;
    float m_explosive = 0.0f;
    float m_energy = 0.0f;
    float m_mass = 0.0f;
    float m_grade = 0.0f;
    std::unique_ptr<NfSampleBank> m_sampleBank;

private:
    friend class VoActorSample;
    // Newest first; each sample links itself in and out.
    VoActorSample* m_samples = nullptr;
};
