#pragma once
#include "types/pickups/PuPickup.h"

// Ammunition for every weapon of a known kind the vehicle carries; taken even when it gave nothing.
class PuAmmo : public PuPickup {
public:
    using PuPickup::PuPickup;
    bool OnPickedUp(NfActor* actor) override;
};
