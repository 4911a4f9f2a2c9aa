#pragma once
#include "types/pickups/PuPickup.h"

// Half a tank; left in place when the tank is full.
class PuFuel : public PuPickup {
public:
    using PuPickup::PuPickup;
    bool OnPickedUp(NfActor* actor) override;
};
