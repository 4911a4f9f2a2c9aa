#pragma once
#include "types/pickups/PuPickup.h"

// The row's weapon, or a pickup's worth of its ammunition when the vehicle carries it already.
class PuWeaponPickup : public PuPickup {
public:
    using PuPickup::PuPickup;
    bool OnPickedUp(NfActor* actor) override;
};
