#pragma once
#include "voengine/objects/scenery/VoInteractiveType.h"

// The type of the bathtubs of the house: a built-in interactive type
// ("IaBathtub", module path "$Internal") without a model of its own, with
// the sounds of running water, draining water and the knobs. The type
// database makes it (new IaBathtubType(database)) and owns it from then on.
class IaBathtubType : public VoInteractiveType {
public:
    static constexpr const char* kName = "IaBathtub";
    // The actor sample ids of its sounds.
    enum Sound : int { kWaterIn = 16, kWaterOut = 17, kKnobTurn = 18 };

    explicit IaBathtubType(NfDatabase* database);

    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool IsLastTypeOfModule() override { return false; }
    // The interactive type's load, then once the three sounds.
    bool Load() override;
    void Free() override;

private:
    bool m_samplesCreated = false;
};
