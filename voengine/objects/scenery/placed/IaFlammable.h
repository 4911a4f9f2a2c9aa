#pragma once
#include "voengine/objects/scenery/placed/IaPlaced.h"

// An object that catches fire when first hit: every peer starts a fire
// effect ("FxFire") at the null; the host tells the mission of the hit.
// The parameter is the fire's radius in twelfths.
class IaFlammableType : public IaPlacedType {
public:
    explicit IaFlammableType(NfDatabase* database);
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
};

class IaFlammable : public IaPlaced {
public:
    static constexpr const char* kFireType = "FxFire";

    IaFlammable(NfUIDHeap* heap, NfMain* main, IaFlammableType* type);

    void ProcessEvent(NfEvent* event) override;
    void OnTargetHit() override;

    float GetRadius() const { return m_radius; }
    bool IsBurning() const { return m_burning; }
    // The id of the fire this peer started (0: none).
    unsigned GetFireUID() const { return m_fireUid; }

private:
    float m_radius = 0.0f;
    bool m_burning = false;
    unsigned m_fireUid = 0;
};
