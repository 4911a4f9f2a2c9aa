#pragma once
#include "types/pickups/PuPickup.h"

// An invisible zone that heals (2 health a second, up to the vehicle's
// maximum) and refuels (a full tank a second) whatever vehicle touches it;
// it is never taken.
class PuRepairZone : public PuPickup {
public:
    static constexpr float kHealthPerSecond = 2.0f;
    // Share of the tank per step.
    static constexpr float kFuelShare = 0.05f;

    using PuPickup::PuPickup;
    bool OnPickedUp(NfActor* actor) override;
};
