#pragma once
#include "types/pickups/PuPickup.h"

// Half the maximum health back, up to the maximum; left in place for an undamaged actor.
class PuRepairs : public PuPickup {
public:
    using PuPickup::PuPickup;
    bool OnPickedUp(NfActor* actor) override;
};
