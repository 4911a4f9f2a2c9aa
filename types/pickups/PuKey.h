#pragma once
#include "types/pickups/PuPickup.h"

// A door key of the row's colour; left in place for a vehicle that has it.
class PuKey : public PuPickup {
public:
    using PuPickup::PuPickup;
    bool OnPickedUp(NfActor* actor) override;
};
